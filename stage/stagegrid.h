// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace stage {

/// Side of the stage in cells.
inline constexpr int kStageSize = 22;
/// Side of the stored grid: one spare column and row beyond the stage that
/// nothing draws, saves, loads or resets.
inline constexpr int kGridSize = 23;
/// Number of stage cells (22 x 22).
inline constexpr int kCellCount = kStageSize * kStageSize;

/// Chip codes, indexed [column][row]. Stage cells are 0 <= c, r < kStageSize.
using Grid = std::array<std::array<std::int32_t, kGridSize>, kGridSize>;

/// Puts the default layout into the stage cells: a ring of snowmen (4) on
/// the outermost cells around ice (3). The spare column and row are left
/// as they are.
void applyDefaultLayout(Grid &grid);

/// True when (c, r) is a stage cell.
constexpr bool isStageCell(int c, int r)
{
    return c >= 0 && c < kStageSize && r >= 0 && r < kStageSize;
}

} // namespace stage
