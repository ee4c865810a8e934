// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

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

/// The name shown for a chip. Precondition: isChipCode(code).
QString chipName(std::int32_t code);

} // namespace stage
