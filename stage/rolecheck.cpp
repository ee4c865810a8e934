// SPDX-License-Identifier: MIT
#include "stage/rolecheck.h"

#include "stage/chipcodes.h"

#include <array>

namespace stage {

// Tallies the chips of the stage cells by code, then turns the counts into warnings, pushed in a
// fixed order: start, stove, drop point. Where a chip lies does not matter, only how often it
// occurs.
std::vector<std::string> roleWarnings(const Grid &grid)
{
    std::array<int, kChipCount> count{};
    for (int c = 0; c < kStageSize; ++c) {
        for (int r = 0; r < kStageSize; ++r) {
            // Guards the index below: a code such as -1 or 12 would fall outside the ten counters.
            if (isChipCode(grid[c][r]))
                ++count[grid[c][r]];
        }
    }

    // The chips by the names the palette shows.
    const auto name = [](chip::Code code) { return std::string(kChipNames[code]); };
    std::vector<std::string> warnings;
    if (count[chip::Go] == 0)
        warnings.push_back(name(chip::Go) + "がありません (開始位置がありません)");
    else if (count[chip::Go] > 1)
        warnings.push_back(name(chip::Go) + "が " + std::to_string(count[chip::Go])
                           + " 個あります (開始位置は一つだけです)");
    // At most one stove warning. Two unlit stoves without kerosene give the second one; a single
    // lit stove added to them silences both.
    if (count[chip::StoveUnlit] == 0 && count[chip::StoveLit] == 0)
        warnings.push_back("ストーブがありません (クリアできません)");
    else if (count[chip::StoveLit] == 0 && count[chip::Kerosene] == 0)
        warnings.push_back(name(chip::StoveUnlit) + "だけで" + name(chip::Kerosene)
                           + "がありません (クリアできません)");
    if (count[chip::Spring] > 0 && count[chip::DropPoint] == 0)
        warnings.push_back(name(chip::Spring) + "があって" + name(chip::DropPoint)
                           + "がありません (ジャンプの着地点がありません)");
    return warnings;
}

} // namespace stage
