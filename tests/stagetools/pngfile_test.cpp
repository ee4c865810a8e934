// SPDX-License-Identifier: MIT
// The stage's picture and its PNG file at every size a thumbnail takes, read
// back by Qt's own PNG reader.
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"
#include "tests/stage/stagetestdata.h"

#include <QImage>

#include <gtest/gtest.h>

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
        // Thumbnails are stored; files the user asks for, deflated.
        for (const auto packing : {stagetools::PngPacking::Fast, stagetools::PngPacking::Small}) {
            SCOPED_TRACE(packing == stagetools::PngPacking::Fast ? "stored" : "deflated");
            ASSERT_TRUE(
                holdsThePicture(QImage::fromData(stagetools::pngFile(picture, packing), "PNG"), picture));
        }
    }
}

} // namespace
