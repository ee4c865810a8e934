// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace stagetools {

/// Side of a tile in pixels, as in the program's tile sheet.
inline constexpr int kTileSide = 20;

/// One tile's pixels, row by row from the top, each 0xffRRGGBB.
using TilePixels = std::array<std::uint32_t, kTileSide * kTileSide>;

/// The program's tile sheet (resources/images/maptip.png), one tile for each
/// chip code, code 0 first. Made at build time by maketilepixels, through
/// the same TileSheet the map view draws with, so the pixels are the view's;
/// held as plain data so that pictures can be made without QtGui, whose
/// loading would take most of a thumbnail's time.
std::span<const TilePixels> tilePixels();

} // namespace stagetools
