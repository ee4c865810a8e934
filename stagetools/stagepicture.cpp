// SPDX-License-Identifier: MIT
#include "stagetools/stagepicture.h"

#include "pictures/tilepixels.h"

#include <algorithm>
#include <cassert>

namespace stagetools {

using pictures::kTileSide;
using pictures::tileForCode;

namespace {

/// The opaque pixel the sums of a reduced picture's channels go into.
constexpr std::uint32_t kOpaque = 0xff000000u;

/// The map with cells of `cell` pixels, each tile pixel sampled at the
/// centre of the picture pixel it lands on, made a row at a time.
class CrispMap
{
public:
    CrispMap(const stage::Grid &grid, int cell)
        : m_grid(grid), m_cell(cell), m_source(static_cast<std::size_t>(cell))
    {
        for (int i = 0; i < cell; ++i)
            m_source[static_cast<std::size_t>(i)] = (2 * i + 1) * kTileSide / (2 * cell);
    }

    int side() const { return stage::kStageSize * m_cell; }

    /// Fills `out` with the side() pixels of row `y`.
    void row(int y, std::uint32_t *out) const
    {
        const int tileRow = m_source[static_cast<std::size_t>(y % m_cell)];
        for (int column = 0; column < stage::kStageSize; ++column) {
            std::uint32_t *cell = out + static_cast<std::ptrdiff_t>(column) * m_cell;
            const std::uint32_t *line = &tileForCode(m_grid[column][y / m_cell])[tileRow * kTileSide];
            for (int x = 0; x < m_cell; ++x)
                cell[x] = line[m_source[static_cast<std::size_t>(x)]];
        }
    }

private:
    const stage::Grid &m_grid;
    int m_cell;
    std::vector<int> m_source;
};

StagePicture crispPicture(const CrispMap &map)
{
    StagePicture picture;
    picture.side = map.side();
    picture.pixels.resize(static_cast<std::size_t>(picture.side) * picture.side);
    for (int y = 0; y < picture.side; ++y)
        map.row(y, &picture.pixels[static_cast<std::size_t>(y) * picture.side]);
    return picture;
}

/// For each of `to` output pixels, the source pixels of a line of `from`
/// it covers and by how much, in units of 1 / to of a source pixel: the
/// weights of one output pixel add up to `from`.
struct Coverage {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

std::vector<Coverage> coverage(int from, int to)
{
    std::vector<Coverage> result(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // Output pixel i spans [i * from, (i + 1) * from) and source pixel j
        // spans [j * to, (j + 1) * to), both in units of 1 / to.
        const long begin = static_cast<long>(i) * from;
        const long end = begin + from;
        Coverage &c = result[i];
        c.first = static_cast<int>(begin / to);
        for (long j = c.first; j * to < end; ++j) {
            const long overlap = std::min(end, (j + 1) * to) - std::max(begin, j * to);
            c.weights.push_back(static_cast<std::uint32_t>(overlap));
        }
    }
    return result;
}

/// Reduces `source` to `side` pixels by area averaging: for each output
/// row, the source rows it covers are summed down, then each output pixel
/// sums that line across.
StagePicture reduced(const CrispMap &source, int side)
{
    const int from = source.side();
    const std::vector<Coverage> cover = coverage(from, side);
    const std::uint64_t total = static_cast<std::uint64_t>(from) * from;

    StagePicture picture;
    picture.side = side;
    picture.pixels.resize(static_cast<std::size_t>(side) * side);
    // At most from * 255 a channel, well inside 32 bits.
    std::vector<std::uint32_t> line(static_cast<std::size_t>(from) * 3);
    std::vector<std::uint32_t> sourceRow(static_cast<std::size_t>(from));
    const std::uint32_t *in = sourceRow.data();
    for (int y = 0; y < side; ++y) {
        std::fill(line.begin(), line.end(), 0u);
        const Coverage &down = cover[y];
        for (std::size_t k = 0; k < down.weights.size(); ++k) {
            source.row(down.first + static_cast<int>(k), sourceRow.data());
            const std::uint32_t weight = down.weights[k];
            for (int x = 0; x < from; ++x) {
                std::uint32_t *sum = &line[static_cast<std::size_t>(x) * 3];
                sum[0] += weight * ((in[x] >> 16) & 0xff);
                sum[1] += weight * ((in[x] >> 8) & 0xff);
                sum[2] += weight * (in[x] & 0xff);
            }
        }
        for (int x = 0; x < side; ++x) {
            const Coverage &across = cover[x];
            std::uint64_t sums[3] = {0, 0, 0};
            for (std::size_t k = 0; k < across.weights.size(); ++k) {
                const std::uint32_t *sum = &line[(static_cast<std::size_t>(across.first) + k) * 3];
                for (int channel = 0; channel < 3; ++channel)
                    sums[channel] += static_cast<std::uint64_t>(across.weights[k]) * sum[channel];
            }
            std::uint32_t pixel = kOpaque;
            for (int channel = 0; channel < 3; ++channel)
                pixel |= static_cast<std::uint32_t>((sums[channel] + total / 2) / total)
                    << (16 - 8 * channel);
            picture.pixels[static_cast<std::size_t>(y) * side + x] = pixel;
        }
    }
    return picture;
}

} // namespace

StagePicture stagePicture(const stage::Grid &grid, int side)
{
    assert(side >= 1 && side <= kMaxPictureSide);
    if (side % stage::kStageSize == 0)
        return crispPicture(CrispMap(grid, side / stage::kStageSize));
    const int cell = std::max(kTileSide, side / stage::kStageSize + 1);
    return reduced(CrispMap(grid, cell), side);
}

int pictureSide(std::string_view text)
{
    // Decimal digits alone: no sign, no spaces, no "128px".
    int side = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return 0;
        side = 10 * side + (digit - '0');
        if (side > kMaxPictureSide)
            return 0;
    }
    return side;
}

} // namespace stagetools
