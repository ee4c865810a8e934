// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The chips in standard C++, for programs without Qt: their codes and the
// names the palette shows. The editor's Qt face is stage/chips.h.

namespace stage {

/// The ten chip codes. A code is also the pattern number in the tile sheet,
/// the palette picture that selects it and the digit in a stage file.
namespace chip {
enum Code : std::int32_t {
    Go = 0,             ///< the player's starting position
    StoveUnlit = 1,     ///< clears the stage when reached carrying kerosene
    StoveLit = 2,       ///< clears the stage when reached
    Ice = 3,            ///< the ordinary floor, on which the player slides
    Snowman = 4,        ///< an obstacle that throws a fast player back
    Kerosene = 5,       ///< to be carried to an unlit stove
    Spring = 6,         ///< jumps the player to the drop point
    HotWaterBottle = 7, ///< a bonus when the score is settled
    DropPoint = 8,      ///< where a spring jump lands
    Pillar = 9,         ///< an obstacle that cannot be moved
};
} // namespace chip

inline constexpr int kChipCount = 10;

/// True for the codes 0-9 that name a chip.
constexpr bool isChipCode(std::int32_t code)
{
    return code >= 0 && code < kChipCount;
}

/// The names shown for the chips, by code, in UTF-8. The parentheses are
/// ASCII on purpose: the game shows them that way.
inline constexpr std::array<std::string_view, kChipCount> kChipNames = {
    "GO!チップ", "ストーブ(消灯)", "ストーブ(点灯)", "氷チップ", "雪だるま",
    "灯油",      "バネ",           "湯たんぽ",       "落下点",   "コンクリート柱",
};

} // namespace stage
