// SPDX-License-Identifier: MIT
#include "platform/drawarea.h"

#include "mousesteps.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Tests a widget that shows a frame the caller draws into, in three parts. The first draws into
// the frame, calls present() and checks its result, the count of shown frames and the pixels the
// widget then paints. The second renders the widget at several device pixel ratios and looks for
// blended colours. The third sends mouse events and compares the reported click position with the
// expected one. The colours are opaque, so they equal pixels read back from RGB32 images.
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGreen = 0xff00ff00u;

class DrawAreaFrames : public ::testing::Test
{
protected:
    // Reads what the widget paints, by way of grab(), and not the frame behind it, so a test can
    // tell a drawn pixel from a shown one.
    QRgb shownAt(int x, int y) { return area.grab().toImage().pixel(x, y); }

    // Built anew for each test, so the count of shown frames does not carry over from another
    // test.
    platform::DrawArea area{QSize(40, 30)};
};

TEST_F(DrawAreaFrames, PresentShowsAChangedFrameAndSkipsAnEqualOne)
{
    ASSERT_TRUE(area.canDraw());
    // (39, 29) is the last pixel of the 40 x 30 frame.
    EXPECT_EQ(area.frame().pixel(39, 29), kBlack) << "a new frame is not black";

    area.frame().fill(kGreen);
    EXPECT_TRUE(area.present());
    EXPECT_EQ(area.shownFrames(), 1u);
    EXPECT_EQ(shownAt(5, 5), kGreen);

    EXPECT_FALSE(area.present());
    EXPECT_EQ(area.shownFrames(), 1u) << "an equal frame was sent again";

    // The frame keeps what was drawn: the next one is drawn over it.
    area.frame().setPixel(39, 29, kRed);
    EXPECT_EQ(area.frame().pixel(38, 29), kGreen);
    EXPECT_TRUE(area.present());
    EXPECT_EQ(area.shownFrames(), 2u);
    EXPECT_EQ(shownAt(39, 29), kRed);
    EXPECT_EQ(shownAt(38, 29), kGreen);

    // An equal frame drawn afresh (not merely left alone) is still equal,
    // and a change back to an earlier frame is a change.
    area.frame().fill(kBlack);
    // These three calls rebuild the picture last presented, so present() must judge by the final
    // pixels and not by whether anything was written.
    area.frame().fill(kGreen);
    area.frame().setPixel(39, 29, kRed);
    EXPECT_FALSE(area.present());
    area.frame().fill(kGreen);
    EXPECT_TRUE(area.present());
    EXPECT_EQ(shownAt(39, 29), kGreen);
    // Three changed frames were shown: green, green with a red corner, and green again. The two
    // refused calls added nothing.
    EXPECT_EQ(area.shownFrames(), 3u);
}

// A checkerboard of single red and green pixels: any smoothing would show
// colours in between.
class DrawAreaScale : public ::testing::TestWithParam<qreal>
{
};

TEST_P(DrawAreaScale, EnlargesPixelForPixelWithoutSmoothing)
{
    const qreal scale = GetParam();
    platform::DrawArea area(QSize(40, 30));
    // One widget unit for each frame pixel, so the enlargement comes from the device pixel ratio
    // alone.
    area.resize(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            area.frame().setPixel(x, y, (x + y) % 2 ? kRed : kGreen);
    area.present();

    // The image is sized in device pixels: a scale of 1.5 gives 60 x 45.
    QImage device((QSizeF(40, 30) * scale).toSize(), QImage::Format_RGB32);
    device.setDevicePixelRatio(scale);
    // Black is neither colour of the checkerboard, so a device pixel that render() leaves
    // unpainted fails the colour check below.
    device.fill(kBlack);
    area.render(&device);

    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QRgb pixel = device.pixel(x, y);
            ASSERT_TRUE(pixel == kRed || pixel == kGreen) << "device pixel " << x << ", " << y;
            // At a whole scale each frame pixel becomes a square block.
            if (scale == std::floor(scale)) {
                // Dividing and cutting off the fraction finds the source pixel: at scale 2, device
                // columns 6 and 7 both come from frame column 3. At 1.5 the blocks cannot all be
                // equally wide, so there only the colours are checked.
                ASSERT_EQ(pixel, area.frame().pixel(int(x / scale), int(y / scale)))
                    << "device pixel " << x << ", " << y;
            }
        }
    }
}

// Test names may not contain a dot, so the scale is multiplied by ten: 1.5 becomes Times15.
INSTANTIATE_TEST_SUITE_P(Scales, DrawAreaScale, ::testing::Values(1.0, 1.5, 2.0, 3.0),
                         [](const auto &info) { return "Times" + std::to_string(int(info.param * 10)); });

struct ClickRow {
    std::string name;
    std::vector<MouseStep> events;
    std::optional<QPointF> clickedAt; // nothing: no click
};

void PrintTo(const ClickRow &row, std::ostream *os)
{
    *os << row.name;
}

class DrawAreaClicks : public ::testing::TestWithParam<ClickRow>
{
};

TEST_P(DrawAreaClicks, ReportOnlyALeftPressAndReleaseInside)
{
    const ClickRow &row = GetParam();
    platform::DrawArea area(QSize(440, 440));
    area.resize(440, 440);
    QSignalSpy clicks(&area, &platform::DrawArea::clicked);

    sendMouseSteps(area, row.events);

    if (row.clickedAt) {
        // Stops the test here when there is no click, since first() needs a non-empty list.
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.first().first().toPointF(), *row.clickedAt);
    } else {
        EXPECT_EQ(clicks.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawAreaClicks,
    ::testing::Values(
        ClickRow{"LeftClick",
                 {{Press, {10, 12}, Qt::LeftButton}, {Release, {10, 12}, Qt::LeftButton}},
                 QPointF(10, 12)},
        ClickRow{"ReleaseElsewhereInside",
                 {{Press, {10, 12}, Qt::LeftButton}, {Release, {305, 77}, Qt::LeftButton}},
                 QPointF(305, 77)},
        ClickRow{"FractionalPositionKeptAsItIs",
                 {{Press, {3.25, 4.5}, Qt::LeftButton}, {Release, {19.75, 0.5}, Qt::LeftButton}},
                 QPointF(19.75, 0.5)},
        ClickRow{"LastPixel",
                 {{Press, {439, 439}, Qt::LeftButton}, {Release, {439, 439}, Qt::LeftButton}},
                 QPointF(439, 439)},
        ClickRow{"InsideTheLastPixel",
                 {{Press, {439.6, 439.6}, Qt::LeftButton}, {Release, {439.6, 439.6}, Qt::LeftButton}},
                 QPointF(439.6, 439.6)},
        ClickRow{"ReleasedRightOfTheArea",
                 {{Press, {10, 10}, Qt::LeftButton}, {Release, {440, 10}, Qt::LeftButton}},
                 {}},
        ClickRow{"ReleasedBelowTheArea",
                 {{Press, {10, 10}, Qt::LeftButton}, {Release, {10, 440}, Qt::LeftButton}},
                 {}},
        ClickRow{"ReleasedJustLeftOfTheArea",
                 {{Press, {10, 10}, Qt::LeftButton}, {Release, {-0.25, 10}, Qt::LeftButton}},
                 {}},
        ClickRow{"ReleasedAboveTheArea",
                 {{Press, {10, 10}, Qt::LeftButton}, {Release, {10, -5}, Qt::LeftButton}},
                 {}},
        ClickRow{
            "RightButton", {{Press, {10, 10}, Qt::RightButton}, {Release, {10, 10}, Qt::RightButton}}, {}},
        ClickRow{
            "MiddleButton", {{Press, {10, 10}, Qt::MiddleButton}, {Release, {10, 10}, Qt::MiddleButton}}, {}},
        ClickRow{"ReleaseWithoutPress", {{Release, {10, 10}, Qt::LeftButton}}, {}},
        ClickRow{"RightPressThenLeftRelease",
                 {{Press, {10, 10}, Qt::RightButton}, {Release, {10, 10}, Qt::LeftButton}},
                 {}},
        ClickRow{"SecondReleaseIsNoClick",
                 {{Press, {10, 10}, Qt::LeftButton},
                  {Release, {10, 10}, Qt::LeftButton},
                  {Release, {20, 20}, Qt::LeftButton}},
                 QPointF(10, 10)}),
    [](const auto &info) { return info.param.name; });

} // namespace
