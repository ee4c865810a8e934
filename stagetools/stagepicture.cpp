// SPDX-License-Identifier: MIT
#include "stagetools/stagepicture.h"

#include "stagetools/tilepixels.h"

#include <algorithm>
#include <cassert>

namespace stagetools {

namespace {

constexpr std::uint32_t kBlack = 0xff000000u;

/// Cells of `cell` pixels, each tile pixel sampled at the centre of the
/// picture pixel it lands on.
StagePicture crispPicture(const stage::Grid &grid, int cell)
{
    const std::span<const TilePixels> tiles = tilePixels();
    StagePicture picture;
    picture.side = stage::kStageSize * cell;
    picture.pixels.resize(static_cast<std::size_t>(picture.side) * picture.side);
    std::vector<int> source(static_cast<std::size_t>(cell));
    for (int i = 0; i < cell; ++i)
        source[i] = (2 * i + 1) * kTileSide / (2 * cell);

    for (int row = 0; row < stage::kStageSize; ++row) {
        for (int column = 0; column < stage::kStageSize; ++column) {
            const std::int32_t code = grid[column][row];
            const TilePixels *tile = code >= 0 && static_cast<std::size_t>(code) < tiles.size()
                ? &tiles[static_cast<std::size_t>(code)]
                : nullptr;
            for (int y = 0; y < cell; ++y) {
                std::uint32_t *out = &picture.pixels[(static_cast<std::size_t>(row) * cell + y) * picture.side
                                                     + static_cast<std::size_t>(column) * cell];
                for (int x = 0; x < cell; ++x)
                    out[x] = tile ? (*tile)[source[y] * kTileSide + source[x]] : kBlack;
            }
        }
    }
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
StagePicture reduced(const StagePicture &source, int side)
{
    const int from = source.side;
    const std::vector<Coverage> cover = coverage(from, side);
    const std::uint64_t total = static_cast<std::uint64_t>(from) * from;

    StagePicture picture;
    picture.side = side;
    picture.pixels.resize(static_cast<std::size_t>(side) * side);
    // At most from * 255 a channel, well inside 32 bits.
    std::vector<std::uint32_t> line(static_cast<std::size_t>(from) * 3);
    for (int y = 0; y < side; ++y) {
        std::fill(line.begin(), line.end(), 0u);
        const Coverage &down = cover[y];
        for (std::size_t k = 0; k < down.weights.size(); ++k) {
            const std::uint32_t *in = &source.pixels[(static_cast<std::size_t>(down.first) + k) * from];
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
                const std::uint32_t *in = &line[(static_cast<std::size_t>(across.first) + k) * 3];
                for (int channel = 0; channel < 3; ++channel)
                    sums[channel] += static_cast<std::uint64_t>(across.weights[k]) * in[channel];
            }
            std::uint32_t pixel = kBlack;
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
        return crispPicture(grid, side / stage::kStageSize);
    const int cell = std::max(kTileSide, side / stage::kStageSize + 1);
    return reduced(crispPicture(grid, cell), side);
}

} // namespace stagetools
