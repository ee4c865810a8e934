// SPDX-License-Identifier: MIT
#include "platform/tilesheet.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Three tiles, each with its own colour and a white pixel in its top-left
// corner, so that a tile drawn smoothed or from the wrong place shows. The
// sheet reads them where they are, so they live as long as the program.
std::span<const pictures::TilePixels> threeTiles()
{
    static const auto tiles = [] {
        std::array<pictures::TilePixels, 3> made{};
        const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 0)};
        for (std::size_t t = 0; t < made.size(); ++t) {
            made[t].fill(colours[t]);
            made[t][0] = qRgb(255, 255, 255);
        }
        return made;
    }();
    return tiles;
}

TEST(TileSheet, TheProgramsTilesAreThoseOfTheSheetsPicture)
{
    // The picture a person edits, decoded here by Qt: the program itself
    // decodes none and draws with the pixels the build took out of it.
    const QImage sheet = QImage(QStringLiteral(TILE_SHEET_FILE)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(sheet.isNull()) << TILE_SHEET_FILE;
    ASSERT_EQ(sheet.height(), 20);
    const platform::TileSheet tiles;
    ASSERT_EQ(tiles.count(), sheet.width() / 20);
    ASSERT_EQ(tiles.count(), 10);
    for (int code = 0; code < tiles.count(); ++code)
        EXPECT_EQ(tiles.tile(code), sheet.copy(code * 20, 0, 20, 20)) << "code " << code;
}

// Each code's own tile, and black for every code the sheet has none for:
// a negative code must not reach before the tiles, nor a large one past them.
TEST(TileSheet, GivesEachCodeItsOwnTileAndBlackOutsideThem)
{
    const platform::TileSheet tiles(threeTiles());
    ASSERT_EQ(tiles.count(), 3);
    const pictures::TilePixels black = [] {
        pictures::TilePixels pixels;
        pixels.fill(qRgb(0, 0, 0));
        return pixels;
    }();
    for (const int code : {0, 1, 2, -1, 3, 10, INT_MIN, INT_MAX}) {
        const QImage tile = tiles.tile(code);
        ASSERT_EQ(tile.size(), QSize(20, 20)) << "code " << code;
        const pictures::TilePixels &expected = code >= 0 && code < 3 ? threeTiles()[code] : black;
        for (int i = 0; i < 400; ++i)
            ASSERT_EQ(tile.pixel(i % 20, i / 20), expected[i]) << "code " << code << ", pixel " << i;
    }
}

TEST(TileSheet, DrawsCrispAtAnyScaleAndBlackForACodeWithoutATile)
{
    const platform::TileSheet tiles(threeTiles());
    QImage target(60, 40, QImage::Format_RGB32);
    target.fill(Qt::gray);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        tiles.draw(painter, QRect(0, 0, 40, 40), 1);
        tiles.draw(painter, QRect(40, 0, 20, 20), 7);
        EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform)) << "the painter's hint is kept";
    }
    // Doubled pixel for pixel: the corner pixel is a 2 x 2 block, and its
    // neighbours keep the tile's colour exactly.
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 200, 0));
    EXPECT_EQ(target.pixel(39, 39), qRgb(0, 200, 0));
    EXPECT_EQ(target.pixel(45, 5), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(45, 25), QColor(Qt::gray).rgb()) << "drew outside its square";
}

} // namespace
