// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QImage>

namespace platform {

class TileSheet;

/// Side of the map's picture at scale 1: 22 cells of 20 pixels.
inline constexpr int kMapPixels = stage::kStageSize * 20;

/// The stage's map as the map view shows it at scale 1: 440 x 440, each
/// cell the tile of its chip, black where a cell holds no chip code.
QImage stageImage(const stage::Grid &grid, const TileSheet &tiles);

} // namespace platform
