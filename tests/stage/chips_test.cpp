// SPDX-License-Identifier: MIT
#include "stage/chips.h"
#include "stagetestdata.h"

#include <gtest/gtest.h>

namespace {

struct ChipRow {
    std::int32_t code;
    const char *name;
};

// The names the selected-chip label shows, to the character; the
// parentheses of the stoves are ASCII.
const ChipRow kChips[] = {
    {stage::chip::Go, "GO!チップ"},
    {stage::chip::StoveUnlit, "ストーブ(消灯)"},
    {stage::chip::StoveLit, "ストーブ(点灯)"},
    {stage::chip::Ice, "氷チップ"},
    {stage::chip::Snowman, "雪だるま"},
    {stage::chip::Kerosene, "灯油"},
    {stage::chip::Spring, "バネ"},
    {stage::chip::HotWaterBottle, "湯たんぽ"},
    {stage::chip::DropPoint, "落下点"},
    {stage::chip::Pillar, "コンクリート柱"},
};

TEST(ChipNames, EveryCodeHasItsExactName)
{
    ASSERT_EQ(std::size(kChips), static_cast<std::size_t>(stage::kChipCount));
    for (std::size_t i = 0; i < std::size(kChips); ++i) {
        SCOPED_TRACE(kChips[i].name);
        EXPECT_EQ(kChips[i].code, static_cast<std::int32_t>(i));
        EXPECT_EQ(stage::chipName(kChips[i].code), QString::fromUtf8(kChips[i].name));
    }
}

TEST(ChipNames, StoveParenthesesAreAscii)
{
    for (const std::int32_t code : {stage::chip::StoveUnlit, stage::chip::StoveLit}) {
        const QString name = stage::chipName(code);
        EXPECT_TRUE(name.contains(u'(') && name.contains(u')')) << code;
        EXPECT_FALSE(name.contains(u'（') || name.contains(u'）')) << code;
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
