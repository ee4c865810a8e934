// SPDX-License-Identifier: MIT
#include "stage/chips.h"
#include "stagetestdata.h"

#include <gtest/gtest.h>

namespace {

// The names the palette shows, in the standard C++ core and through its Qt
// face alike.
TEST(ChipNames, EveryCodeHasItsExactName)
{
    static_assert(stage::kChipNames.size() == stagetest::kChipNames.size());
    for (std::int32_t code = 0; code < stage::kChipCount; ++code) {
        SCOPED_TRACE(code);
        const QString name = stagetest::kChipNames[static_cast<std::size_t>(code)];
        EXPECT_EQ(stage::chipName(code), name);
        EXPECT_EQ(QString::fromUtf8(stage::kChipNames[static_cast<std::size_t>(code)]), name);
    }
}

TEST(ChipNames, OnlyZeroToNineAreCodes)
{
    for (std::int32_t code = 0; code <= 9; ++code)
        EXPECT_TRUE(stage::isChipCode(code)) << code;
    for (const std::int32_t code : {-1, 10, 42, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(stage::isChipCode(code)) << code;
}

} // namespace
