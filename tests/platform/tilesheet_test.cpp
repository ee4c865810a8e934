// SPDX-License-Identifier: MIT
#include "platform/tilesheet.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

namespace {

// A sheet of three 20 x 20 tiles, each with its own colour and a pixel of
// another in its top-left corner, so that a tile cut from the wrong place
// or drawn smoothed shows.
QImage threeTileSheet()
{
    QImage sheet(60, 20, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 0)};
    for (int t = 0; t < 3; ++t) {
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                sheet.setPixel(t * 20 + x, y, colours[t]);
        sheet.setPixel(t * 20, 0, qRgb(255, 255, 255));
    }
    return sheet;
}

TEST(TileSheet, CutsOneOpaqueTileForEachCodeLeftToRight)
{
    const QImage sheet = threeTileSheet();
    const platform::TileSheet tiles(sheet);
    ASSERT_EQ(tiles.count(), 3);
    for (int code = 0; code < 3; ++code)
        EXPECT_EQ(tiles.tile(code), sheet.copy(code * 20, 0, 20, 20)) << "code " << code;
    for (int code : {-1, 3, INT_MIN, INT_MAX})
        EXPECT_TRUE(tiles.tile(code).isNull()) << "code " << code;
}

TEST(TileSheet, DrawsCrispAtAnyScaleAndBlackForACodeWithoutATile)
{
    const platform::TileSheet tiles(threeTileSheet());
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
