// SPDX-License-Identifier: MIT
#include "stage/stagegrid.h"

#include "stage/chips.h"

namespace stage {

// Overwrites every stage cell, whatever it held, choosing its code from its position alone; the
// corners count as edge.
void applyDefaultLayout(Grid &grid)
{
    for (int r = 0; r < kStageSize; ++r) {
        for (int c = 0; c < kStageSize; ++c) {
            const bool edge = c == 0 || c == kStageSize - 1 || r == 0 || r == kStageSize - 1;
            grid[c][r] = edge ? chip::Snowman : chip::Ice;
        }
    }
}

} // namespace stage
