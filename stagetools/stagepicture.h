// SPDX-License-Identifier: MIT
#pragma once

#include "pictures/tilepixels.h"
#include "stage/stagegrid.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace stagetools {

/// Side of the map in pixels, as the editor's map view shows it and as
/// --render draws it by default: a tile for each of the 22 cells a side.
inline constexpr int kMapSide = stage::kStageSize * pictures::kTileSide;
/// The largest picture made: 100 pixels a cell.
inline constexpr int kMaxPictureSide = stage::kStageSize * 100;

/// A square picture, row by row from the top, each pixel 0xffRRGGBB (the
/// layout of QImage::Format_RGB32).
struct StagePicture {
    int side = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * side + x]; }
};

/// The stage's map, `side` pixels square, each cell drawn with
/// pictures::tileForCode(), as the editor's map view draws it. Precondition:
/// 1 <= side <= kMaxPictureSide.
/// - kMapSide gives the map view's picture, pixel for pixel.
/// - Any other multiple of 22 gives cells of side / 22 pixels, each tile
///   enlarged or reduced to nearest neighbour, so every cell stays crisp.
/// - Any other side is the crisp picture at the next multiple of 22 at or
///   above it (never below kMapSide, so no tile pixel is dropped) reduced by
///   averaging the area each output pixel covers: small pictures stay
///   legible instead of losing whole rows of tile pixels.
StagePicture stagePicture(const stage::Grid &grid, int side);

/// Parses a picture size as the command lines take it: a whole number from
/// 1 to kMaxPictureSide in decimal digits, or 0 for anything else.
int pictureSide(std::string_view text);

} // namespace stagetools
