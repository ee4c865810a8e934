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
/// centre of the picture pixel it lands on.
class CrispMap
{
public:
    CrispMap(const stage::Grid &grid, int cell)
        : m_grid(grid), m_cell(cell), m_picks(static_cast<std::size_t>(cell))
    {
        for (int i = 0; i < cell; ++i)
            m_picks[static_cast<std::size_t>(i)] = (2 * i + 1) * kTileSide / (2 * cell);
    }

    int cell() const { return m_cell; }
    int side() const { return stage::kStageSize * m_cell; }

    /// The line of kTileSide tile pixels that row `y` of the picture shows
    /// in `column` of the stage; picks() says which of them each of the
    /// cell's pixels shows.
    const std::uint32_t *tileLine(int column, int y) const
    {
        return &tileForCode(
            m_grid[column][y / m_cell])[m_picks[static_cast<std::size_t>(y % m_cell)] * kTileSide];
    }

    /// For each pixel of a cell, the tile pixel it shows.
    const std::vector<int> &picks() const { return m_picks; }

private:
    const stage::Grid &m_grid;
    int m_cell;
    std::vector<int> m_picks;
};

StagePicture crispPicture(const CrispMap &map)
{
    StagePicture picture;
    picture.side = map.side();
    picture.pixels.resize(static_cast<std::size_t>(picture.side) * picture.side);
    std::uint32_t *out = picture.pixels.data();
    for (int y = 0; y < picture.side; ++y) {
        for (int column = 0; column < stage::kStageSize; ++column) {
            const std::uint32_t *line = map.tileLine(column, y);
            for (const int pick : map.picks())
                *out++ = line[pick];
        }
    }
    return picture;
}

/// For each of `to` output pixels, the source pixels of a line of `from`
/// it covers and by how much, in units of 1 / to of a source pixel: the
/// weights of one output pixel add up to `from`. Every output pixel has the
/// same number of weights, the last ones 0 where it covers fewer, so that
/// the sums run without a branch.
struct Coverage {
    std::size_t taps = 0;
    /// The first source pixel of each output pixel.
    std::vector<std::size_t> first;
    /// `taps` weights for each output pixel.
    std::vector<std::uint32_t> weights;
};

Coverage coverage(int from, int to)
{
    Coverage result;
    // A span of from / to source pixels meets at most one more of them than
    // that, rounded up.
    result.taps = static_cast<std::size_t>((from + to - 1) / to + 1);
    result.first.resize(static_cast<std::size_t>(to));
    result.weights.resize(result.taps * static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // Output pixel i spans [i * from, (i + 1) * from) and source pixel j
        // spans [j * to, (j + 1) * to), both in units of 1 / to.
        const long begin = static_cast<long>(i) * from;
        const long end = begin + from;
        const long first = begin / to;
        result.first[static_cast<std::size_t>(i)] = static_cast<std::size_t>(first);
        std::uint32_t *weights = &result.weights[static_cast<std::size_t>(i) * result.taps];
        for (long j = first; j * to < end; ++j)
            weights[j - first]
                = static_cast<std::uint32_t>(std::min(end, (j + 1) * to) - std::max(begin, j * to));
    }
    return result;
}

/// The largest side a reduced picture is made from.
constexpr std::uint64_t kLargestSource = kMaxPictureSide + stage::kStageSize;
// The weights of an output pixel add up to from * from, which is below 2^23;
// a channel's sum, below 256 times that, fits 32 bits.
static_assert(kLargestSource * kLargestSource < (std::uint64_t{1} << 23));

/// Red and blue side by side in the two 32-bit halves of a word, so that one
/// multiplication weighs both and no sum reaches the other half.
constexpr std::uint64_t redAndBlue(std::uint32_t pixel)
{
    return (std::uint64_t{(pixel >> 16) & 0xffu} << 32) | (pixel & 0xffu);
}

/// Sums the `count` rows whose tile lines in one column are `lines` down,
/// each times its weight, into the cell's sums.
void sumCellDown(const CrispMap &source, const std::uint32_t *const *lines, const std::uint64_t *weights,
                 std::size_t count, std::uint64_t *redsAndBlues, std::uint64_t *greens)
{
    for (const int pick : source.picks()) {
        std::uint64_t redBlue = 0;
        std::uint64_t green = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t pixel = lines[k][pick];
            redBlue += weights[k] * redAndBlue(pixel);
            green += weights[k] * ((pixel >> 8) & 0xffu);
        }
        *redsAndBlues++ = redBlue;
        *greens++ = green;
    }
}

/// Reduces `source` to `side` pixels by area averaging: for each output
/// row, the source rows it covers are summed down, then each output pixel
/// sums that line across.
StagePicture reduced(const CrispMap &source, int side)
{
    const int from = source.side();
    const Coverage cover = coverage(from, side);
    const auto total = static_cast<std::uint64_t>(from) * static_cast<std::uint64_t>(from);
    // (sum + total / 2) / total, rounded to nearest, as a multiplication:
    // with the sum below 255 * total and total below 2^23, the quotient's
    // error stays under 1 / total and its floor is exact.
    constexpr int kShift = 54;
    const std::uint64_t reciprocal = (std::uint64_t{1} << kShift) / total + 1;
    const auto level = [total, reciprocal](std::uint64_t sum) {
        return static_cast<std::uint32_t>(((sum + total / 2) * reciprocal) >> kShift);
    };

    StagePicture picture;
    picture.side = side;
    picture.pixels.resize(static_cast<std::size_t>(side) * side);
    // Room past the end for the 0-weighted taps of the last pixels.
    const std::size_t length = static_cast<std::size_t>(from) + cover.taps;
    std::vector<std::uint64_t> redsAndBlues(length);
    std::vector<std::uint64_t> greens(length);
    // The rows a picture row covers, and their tile lines in one column.
    std::vector<int> rows;
    std::vector<std::uint64_t> rowWeights;
    std::vector<const std::uint32_t *> lines;
    for (int y = 0; y < side; ++y) {
        rows.clear();
        rowWeights.clear();
        const std::size_t down = cover.first[static_cast<std::size_t>(y)];
        for (std::size_t k = 0; k < cover.taps && down + k < static_cast<std::size_t>(from); ++k) {
            if (const std::uint32_t weight = cover.weights[static_cast<std::size_t>(y) * cover.taps + k]) {
                rows.push_back(static_cast<int>(down + k));
                rowWeights.push_back(weight);
            }
        }
        const std::size_t count = rows.size();
        lines.resize(stage::kStageSize * count);
        const auto cell = static_cast<std::size_t>(source.cell());
        for (int column = 0; column < stage::kStageSize; ++column) {
            const std::size_t at = static_cast<std::size_t>(column) * cell;
            const std::uint32_t **const lineOf = &lines[static_cast<std::size_t>(column) * count];
            for (std::size_t k = 0; k < count; ++k)
                lineOf[k] = source.tileLine(column, rows[k]);
            // A column that shows the same tile lines as one before it sums
            // the same: a stage has few kinds of chips.
            int same = 0;
            while (same < column
                   && !std::equal(lineOf, lineOf + count, &lines[static_cast<std::size_t>(same) * count]))
                ++same;
            if (same < column) {
                const std::size_t sameAt = static_cast<std::size_t>(same) * cell;
                std::copy_n(&redsAndBlues[sameAt], cell, &redsAndBlues[at]);
                std::copy_n(&greens[sameAt], cell, &greens[at]);
            } else {
                sumCellDown(source, lineOf, rowWeights.data(), count, &redsAndBlues[at], &greens[at]);
            }
        }
        std::uint32_t *out = &picture.pixels[static_cast<std::size_t>(y) * side];
        for (int x = 0; x < side; ++x) {
            const std::size_t first = cover.first[static_cast<std::size_t>(x)];
            const std::uint32_t *weights = &cover.weights[static_cast<std::size_t>(x) * cover.taps];
            std::uint64_t redBlue = 0;
            std::uint64_t green = 0;
            for (std::size_t k = 0; k < cover.taps; ++k) {
                redBlue += weights[k] * redsAndBlues[first + k];
                green += weights[k] * greens[first + k];
            }
            out[x] = kOpaque | level(redBlue >> 32) << 16 | level(green) << 8 | level(redBlue & 0xffffffffu);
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
