// SPDX-License-Identifier: MIT
// The stage's picture and its PNG file at every size a thumbnail takes, read
// back by Qt's own PNG reader.
#include "pictures/tilepixels.h"
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"
#include "tests/stage/stagetestdata.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

namespace {

/// The first pixel where `decoded` differs from `picture`, if any.
testing::AssertionResult holdsThePicture(const QImage &decoded, const stagetools::StagePicture &picture)
{
    if (decoded.isNull())
        return testing::AssertionFailure() << "Qt cannot read the file";
    if (decoded.width() != picture.side || decoded.height() != picture.side) {
        return testing::AssertionFailure()
            << "Qt reads " << decoded.width() << " x " << decoded.height() << ", not " << picture.side;
    }
    if (decoded.hasAlphaChannel())
        return testing::AssertionFailure() << "the file has an alpha channel";
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.side; ++y) {
        for (int x = 0; x < picture.side; ++x) {
            if (rgb.pixel(x, y) != picture.pixel(x, y)) {
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") reads " << std::hex
                                                   << rgb.pixel(x, y) << ", drawn " << picture.pixel(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(StagePictureFile, QtReadsBackEveryPixelAtEverySize)
{
    // Every chip code in many places, so that rows or columns swapped,
    // shifted or cut short show at any size.
    const stage::Grid grid = stagetest::randomGrid(25);
    std::vector<int> sides(300);
    std::iota(sides.begin(), sides.end(), 1);
    sides.push_back(stagetools::kMaxPictureSide);
    for (const int side : sides) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        const stagetools::StagePicture picture = stagetools::stagePicture(grid, side);
        ASSERT_EQ(picture.side, side);
        ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(side) * side);
        // Thumbnails are packed fast; files the user asks for, small.
        for (const auto packing : {stagetools::PngPacking::Fast, stagetools::PngPacking::Small}) {
            SCOPED_TRACE(packing == stagetools::PngPacking::Fast ? "fast" : "small");
            ASSERT_TRUE(holdsThePicture(
                QImage::fromData(stagetools::pngFile(stagetools::StagePicture(picture), packing), "PNG"),
                picture));
        }
    }
}

// A cell whose code has no tile is black at every size, and its
// neighbours keep their tiles: a code past the tiles, or a negative one,
// must not reach other pixels.
TEST(StagePicture, DrawsACellWithoutATileBlackAtEverySize)
{
    stage::Grid grid = stagetest::randomGrid(7);
    const std::int32_t codes[] = {-1, 10, INT_MIN, INT_MAX};
    for (int i = 0; i < 4; ++i)
        grid[2 + 5 * i][3] = codes[i];
    const stagetools::StagePicture map = stagetools::stagePicture(grid, stagetools::kMapSide);
    for (int i = 0; i < 4; ++i) {
        const int column = 2 + 5 * i;
        SCOPED_TRACE(testing::Message() << "code " << codes[i]);
        for (int y = 60; y < 80; ++y)
            for (int x = 20 * column; x < 20 * column + 20; ++x)
                ASSERT_EQ(map.pixel(x, y), 0xff000000u) << x << ", " << y;
        // The cell to its right is its own tile.
        const pictures::TilePixels &right = pictures::tilePixels()[grid[column + 1][3]];
        for (int k = 0; k < 400; ++k)
            ASSERT_EQ(map.pixel(20 * (column + 1) + k % 20, 60 + k / 20), right[k]) << "pixel " << k;
    }
    // At 22 pixels, one a cell, the cell is a black pixel; reduced to 128,
    // the pixels wholly inside it too.
    EXPECT_EQ(stagetools::stagePicture(grid, 22).pixel(2, 3), 0xff000000u);
    const stagetools::StagePicture small = stagetools::stagePicture(grid, 128);
    EXPECT_EQ(small.pixel(2 * 128 / 22 + 1, 3 * 128 / 22 + 1), 0xff000000u);
}

} // namespace
