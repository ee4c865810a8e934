// SPDX-License-Identifier: MIT
#include "platform/picturelist.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace {

constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGreen = 0xff00ff00u;
constexpr QRgb kBlue = 0xff0000ffu;

QRgb colorOf(QChar ch)
{
    switch (ch.unicode()) {
    case u'K': return kBlack;
    case u'W': return kWhite;
    case u'R': return kRed;
    case u'G': return kGreen;
    case u'B': return kBlue;
    }
    ADD_FAILURE() << "no colour for " << ch.toLatin1();
    return 0xff123456u;
}

// A picture written as rows of colour letters (K black, W white, R, G, B).
QImage picture(const QStringList &rows)
{
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colorOf(rows[y][x]));
    return image;
}

// Three 4 x 3 patterns side by side: a red ring round a black hole, a green
// diamond on black, and solid blue.
const QStringList kSheet = {
    "RRRRKGGKBBBB",
    "RKKRGKKGBBBB",
    "RRRRKGGKBBBB",
};

struct DrawRow {
    std::string name;
    QPoint at;
    int pattern;
    QStringList expected; // the 6 x 5 target afterwards
};

void PrintTo(const DrawRow &row, std::ostream *os)
{
    *os << row.name;
}

const QStringList kUntouched = {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"};

class PictureItemDraw : public ::testing::TestWithParam<DrawRow>
{
};

TEST_P(PictureItemDraw, LeavesBlackOutAndClipsAtTheEdges)
{
    const DrawRow &row = GetParam();
    platform::PictureList list;
    list.add(QStringLiteral("sheet"), picture(kSheet), 4, 3);
    // A second picture brings white into the shared table for the backdrop.
    list.add(QStringLiteral("backdrop"), picture({"W"}), 1, 1);
    const QList<QRgb> table = list.buildColorTable();

    QImage target(6, 5, QImage::Format_Indexed8);
    target.setColorTable(table);
    target.fill(uint(table.indexOf(kWhite)));

    const platform::PictureItem *sheet = list.find(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->patternCount(), 3);
    sheet->draw(target, row.at, row.pattern);

    EXPECT_EQ(target.convertToFormat(QImage::Format_RGB32), picture(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PictureItemDraw,
    ::testing::Values(
        DrawRow{"BlackHoleKeepsTheBackdrop", {0, 0}, 0, {"RRRRWW", "RWWRWW", "RRRRWW", "WWWWWW", "WWWWWW"}},
        DrawRow{"OnlyTheDiamondIsDrawn", {1, 1}, 1, {"WWWWWW", "WWGGWW", "WGWWGW", "WWGGWW", "WWWWWW"}},
        DrawRow{"ThirdPatternFromTheSheet", {1, 2}, 2, {"WWWWWW", "WWWWWW", "WBBBBW", "WBBBBW", "WBBBBW"}},
        DrawRow{"ClippedAtLeftAndTop", {-1, -1}, 0, {"WWRWWW", "RRRWWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
        DrawRow{"SolidPatternClippedAtLeftAndTop",
                {-2, -1},
                2,
                {"BBWWWW", "BBWWWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
        DrawRow{"ClippedAtRightAndBottom", {4, 3}, 2, {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWBB", "WWWWBB"}},
        DrawRow{"OnlyTheLastColumnInside", {-3, 2}, 1, {"WWWWWW", "WWWWWW", "WWWWWW", "GWWWWW", "WWWWWW"}},
        DrawRow{"WhollyLeftOfTheTarget", {-4, 0}, 2, kUntouched},
        DrawRow{"WhollyAboveTheTarget", {0, -3}, 2, kUntouched},
        DrawRow{"WhollyRightOfTheTarget", {6, 0}, 2, kUntouched},
        DrawRow{"WhollyBelowTheTarget", {0, 5}, 2, kUntouched},
        DrawRow{"FarAway", {-100000, 100000}, 2, kUntouched},
        DrawRow{"PatternMinusOne", {0, 0}, -1, kUntouched},
        DrawRow{"PatternOnePastTheLast", {0, 0}, 3, kUntouched},
        DrawRow{"PatternTen", {0, 0}, 10, kUntouched}, DrawRow{"PatternIntMax", {0, 0}, INT_MAX, kUntouched},
        DrawRow{"PatternIntMin", {0, 0}, INT_MIN, kUntouched}),
    [](const auto &info) { return info.param.name; });

struct TableRow {
    std::string name;
    QList<QRgb> palette;  // of an 8-bit picture
    QList<QRgb> expected; // the list's colour table
};

QList<QRgb> greyRamp(int count)
{
    QList<QRgb> ramp;
    for (int i = 1; i <= count; ++i)
        ramp.append(qRgb(i % 256, i / 256, 7));
    return ramp;
}

void PrintTo(const TableRow &row, std::ostream *os)
{
    *os << row.name;
}

class PictureListColorTable : public ::testing::TestWithParam<TableRow>
{
};

TEST_P(PictureListColorTable, KeepsThePaletteOrderAndHasBlack)
{
    const TableRow &row = GetParam();
    const int count = int(row.palette.size());
    // The pixels run backwards through the palette, so a table built in the
    // order colours are met in the picture would come out reversed.
    QImage indexed(count, 1, QImage::Format_Indexed8);
    indexed.setColorTable(row.palette);
    for (int x = 0; x < count; ++x)
        indexed.setPixel(x, 0, uint(count - 1 - x));

    platform::PictureList list;
    list.add(QStringLiteral("strip"), indexed, 1, 1);
    const QList<QRgb> table = list.buildColorTable();
    EXPECT_EQ(table, row.expected);

    // Kept in palette order, a picture's pixels are drawn with the indices
    // they had (black ones are left out, over a black target).
    QImage target(count, 1, QImage::Format_Indexed8);
    target.setColorTable(table);
    target.fill(uint(table.indexOf(kBlack)));
    const platform::PictureItem *strip = list.find(QStringLiteral("strip"));
    ASSERT_NE(strip, nullptr);
    for (int x = 0; x < count; ++x)
        strip->draw(target, QPoint(x, 0), x);
    for (int x = 0; x < count; ++x) {
        const int index = count - 1 - x;
        if (index < int(table.size()) && table[index] == row.palette[index]) {
            EXPECT_EQ(target.pixelIndex(x, 0), index) << "pixel " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PictureListColorTable,
    ::testing::Values(
        TableRow{"BlackAddedAtTheEnd", {kRed, kGreen, kBlue, kWhite}, {kRed, kGreen, kBlue, kWhite, kBlack}},
        TableRow{"BlackAlreadyThere", {kRed, kBlack, kGreen}, {kRed, kBlack, kGreen}},
        TableRow{"FullPaletteGivesItsLastPlaceToBlack", greyRamp(256), greyRamp(255) << kBlack}),
    [](const auto &info) { return info.param.name; });

TEST(PictureList, FindsItemsByName)
{
    platform::PictureList list;
    list.add(QStringLiteral("maptip"), picture({"RG"}), 1, 1);
    list.add(QStringLiteral("other"), picture({"B"}), 1, 1);
    ASSERT_NE(list.find(QStringLiteral("maptip")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("maptip"))->patternCount(), 2);
    EXPECT_EQ(list.find(QStringLiteral("other"))->patternCount(), 1);
    EXPECT_EQ(list.find(QStringLiteral("Maptip")), nullptr);
}

} // namespace
