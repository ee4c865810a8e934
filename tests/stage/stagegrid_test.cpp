// SPDX-License-Identifier: MIT
#include "stage/chips.h"
#include "stage/stagegrid.h"
#include "stagetestdata.h"

#include <gtest/gtest.h>

namespace {

using stage::Grid;
using stage::kGridSize;
using stage::kStageSize;

// Checks that `applyDefaultLayout` puts Snowman on the border of the playable square and Ice
// inside, whatever the grid held before, and leaves the spare last column and row untouched. Grids
// are indexed column first, then row.
TEST(DefaultLayout, RingOfSnowmenAroundIce)
{
    Grid grid{};
    stage::applyDefaultLayout(grid);

    int snowmen = 0;
    int ice = 0;
    for (int r = 0; r < kStageSize; ++r) {
        for (int c = 0; c < kStageSize; ++c) {
            const bool edge = c == 0 || c == kStageSize - 1 || r == 0 || r == kStageSize - 1;
            EXPECT_EQ(grid[c][r], edge ? stage::chip::Snowman : stage::chip::Ice) << c << ", " << r;
            (grid[c][r] == stage::chip::Snowman ? snowmen : ice) += 1;
        }
    }
    // With a side of 22 the border has 4 * 21 = 84 cells and the inside 20 * 20 = 400, together
    // 484.
    EXPECT_EQ(snowmen, 84);
    EXPECT_EQ(ice, 400);
    EXPECT_TRUE(stagetest::sameGrid(grid, stagetest::gridFromRows(stagetest::kDefaultRows)));
}

TEST(DefaultLayout, ReplacesAnyStageAndIsIdempotent)
{
    Grid once = stagetest::randomGrid(3, 17);
    stage::applyDefaultLayout(once);
    // Copied before the second call, so the last comparison shows anything that call changes.
    Grid twice = once;
    stage::applyDefaultLayout(twice);

    EXPECT_TRUE(stagetest::sameGrid(once, stagetest::gridFromRows(stagetest::kDefaultRows, 17)));
    EXPECT_TRUE(stagetest::sameGrid(twice, once));
}

TEST(DefaultLayout, LeavesSpareColumnAndRowAlone)
{
    Grid grid{};
    for (int i = 0; i < kGridSize; ++i) {
        // Each spare cell gets its own value, so a shifted or swapped write shows too. At i = 22
        // both lines hit the shared corner and the second wins, leaving 222.
        grid[kGridSize - 1][i] = 100 + i;
        grid[i][kGridSize - 1] = 200 + i;
    }
    stage::applyDefaultLayout(grid);

    // Stops short of the corner, where 100 + i no longer holds.
    for (int i = 0; i < kGridSize - 1; ++i) {
        EXPECT_EQ(grid[kGridSize - 1][i], 100 + i) << "column 22, row " << i;
        EXPECT_EQ(grid[i][kGridSize - 1], 200 + i) << "row 22, column " << i;
    }
    EXPECT_EQ(grid[kGridSize - 1][kGridSize - 1], 200 + kGridSize - 1);
}

} // namespace
