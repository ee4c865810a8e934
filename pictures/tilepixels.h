// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pictures {

/// Side of a tile in pixels, as in the program's tile sheet.
inline constexpr int kTileSide = 20;

/// One tile's pixels, row by row from the top, each 0xffRRGGBB.
using TilePixels = std::array<std::uint32_t, kTileSide * kTileSide>;

/// The program's tiles, one for each chip code, code 0 first: the one source
/// of the map's pixels, for the editor's map view and palette as for the
/// pictures the command-line tools make. Taken out of the tile sheet's
/// picture (resources/images/maptip.png) at build time by makepixels and
/// held as plain data, so that nothing decodes a picture at run time and
/// the tools can draw without QtGui, whose loading would take most of a
/// thumbnail's time.
std::span<const TilePixels> tilePixels();

/// The pixels of a cell that holds `code`: its tile in `tiles`, or all
/// black for a code that has none there (no chip). The one rule from a code
/// to its picture, for the editor's map and palette as for the pictures the
/// command-line tools make.
const TilePixels &tileForCode(std::int32_t code, std::span<const TilePixels> tiles = tilePixels());

} // namespace pictures
