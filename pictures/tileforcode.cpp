// SPDX-License-Identifier: MIT
#include "pictures/tilepixels.h"

namespace pictures {

namespace {

constexpr TilePixels blackTile()
{
    TilePixels pixels{};
    pixels.fill(0xff000000u);
    return pixels;
}

constexpr TilePixels kNoTile = blackTile();

} // namespace

const TilePixels &tileForCode(std::int32_t code, std::span<const TilePixels> tiles)
{
    // Compared as unsigned, a negative code is past every tile.
    if (static_cast<std::uint32_t>(code) >= tiles.size())
        return kNoTile;
    return tiles[static_cast<std::size_t>(code)];
}

} // namespace pictures
