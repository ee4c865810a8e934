// SPDX-License-Identifier: MIT
#include "platform/picturelist.h"

#include "platform/drawarea.h"
#include "stage/stagegrid.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace {

// Checks how picture items cut a sheet into patterns and draw them with black left out. Small
// pictures are spelled as rows of colour letters, which picture() turns into images; the
// parameterised test draws one pattern onto a white target and compares the whole target with the
// expected letters. The map test takes the tile sheet through a list, a frame and the widget, then
// compares the grabbed pixels with the sheet. The last test looks items up by name.
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGreen = 0xff00ff00u;
constexpr QRgb kBlue = 0xff0000ffu;

// An unknown letter fails the test without stopping it and yields a colour that no letter stands
// for, so the comparison cannot pass by chance.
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
    // The first row sets the width, so the list must not be empty and no later row may be shorter.
    // RGB32 matches the target's format, which QImage's comparison requires.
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

// GoogleTest finds this by argument lookup and prints the row's name on a failure instead of its
// raw bytes.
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
    const platform::PictureItem sheet(QStringLiteral("sheet"), picture(kSheet), 4, 3);
    // The 12 x 3 sheet cut into 4 x 3 pieces gives three patterns, numbered 0 to 2.
    ASSERT_EQ(sheet.patternCount(), 3);

    QImage target(6, 5, QImage::Format_RGB32);
    target.fill(kWhite);
    QPainter painter(&target);
    sheet.draw(painter, row.at, row.pattern);
    painter.end();

    EXPECT_EQ(target, picture(row.expected));
}

// At (-1, -1) target pixel (2, 0) takes pattern pixel (3, 1), which is red, while (0, 0) and (1,
// 0) fall on the black hole and stay white. INT_MAX and INT_MIN are pattern numbers that would
// overflow an int if multiplied by the pattern width.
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

// The map's own frame, drawn as the window draws it, through to the widget:
// every cell shows exactly its pattern of the tile sheet, black pixels left
// out over the black frame.
TEST(PictureListMapFrame, DefaultStageShowsTheSheetCellByCell)
{
    const QImage sheet(QStringLiteral(":/images/maptip.png"));
    // An image that failed to load has size 0 x 0 and stops the test here.
    ASSERT_EQ(sheet.size(), QSize(200, 20));
    platform::PictureList list;
    list.add(QStringLiteral("maptip"), sheet, 20, 20);
    const platform::PictureItem *maptip = list.find(QStringLiteral("maptip"));
    ASSERT_NE(maptip, nullptr);

    stage::Grid grid{};
    stage::applyDefaultLayout(grid);
    platform::DrawArea area(QSize(440, 440));
    area.resize(440, 440);
    {
        // The inner block ends the painter before present() is called.
        QPainter painter(&area.frame());
        for (int r = 0; r < stage::kStageSize; ++r)
            for (int c = 0; c < stage::kStageSize; ++c)
                maptip->draw(painter, QPoint(c * 20, r * 20), grid[c][r]);
    }
    ASSERT_TRUE(area.present());

    // Both sides are converted to RGB32 because images of different formats compare unequal.
    const QImage shown = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rgbSheet = sheet.convertToFormat(QImage::Format_RGB32);
    ASSERT_NE(rgbSheet.copy(3 * 20, 0, 20, 20), rgbSheet.copy(4 * 20, 0, 20, 20))
        << "the test cannot tell snowmen from ice";
    for (int r = 0; r < stage::kStageSize; ++r) {
        for (int c = 0; c < stage::kStageSize; ++c) {
            // The outermost cells show pattern 4, cut from x = 80 of the sheet, and the inner ones
            // pattern 3, from x = 60.
            const bool ring = c == 0 || r == 0 || c == stage::kStageSize - 1 || r == stage::kStageSize - 1;
            ASSERT_EQ(shown.copy(c * 20, r * 20, 20, 20), rgbSheet.copy((ring ? 4 : 3) * 20, 0, 20, 20))
                << "cell " << c << ", " << r;
        }
    }
}

TEST(PictureList, FindsItemsByName)
{
    platform::PictureList list;
    list.add(QStringLiteral("maptip"), picture({"RG"}), 1, 1);
    list.add(QStringLiteral("other"), picture({"B"}), 1, 1);
    ASSERT_NE(list.find(QStringLiteral("maptip")), nullptr);
    EXPECT_EQ(list.find(QStringLiteral("maptip"))->patternCount(), 2);
    EXPECT_EQ(list.find(QStringLiteral("other"))->patternCount(), 1);
    // Lookup is case-sensitive; a name not in the list gives a null pointer.
    EXPECT_EQ(list.find(QStringLiteral("Maptip")), nullptr);
}

} // namespace
