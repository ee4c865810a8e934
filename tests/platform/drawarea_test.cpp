// SPDX-License-Identifier: MIT
#include "platform/drawarea.h"

#include "mousesteps.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGreen = 0xff00ff00u;

class DrawAreaFrames : public ::testing::Test
{
protected:
    DrawAreaFrames()
    {
        // Black deliberately not first, so "cleared" cannot mean "zeroed".
        area.setColorTable({kRed, kBlack, kGreen});
    }

    QRgb shownAt(int x, int y) { return area.grab().toImage().pixel(x, y); }

    platform::DrawArea area{QSize(40, 30)};
};

TEST_F(DrawAreaFrames, PresentShowsAChangedFrameAndSkipsAnEqualOne)
{
    area.backBuffer().fill(2); // green
    area.present();
    EXPECT_EQ(area.shownFrames(), 1u);
    EXPECT_EQ(area.frontBuffer(), area.backBuffer());
    EXPECT_EQ(shownAt(5, 5), kGreen);

    area.present();
    EXPECT_EQ(area.shownFrames(), 1u) << "an equal frame was sent again";

    area.backBuffer().setPixel(39, 29, 0); // the last pixel turns red
    area.present();
    EXPECT_EQ(area.shownFrames(), 2u);
    EXPECT_EQ(area.frontBuffer(), area.backBuffer());
    EXPECT_EQ(shownAt(39, 29), kRed);
    EXPECT_EQ(shownAt(38, 29), kGreen);

    // Drawing alone shows nothing until the next present.
    area.backBuffer().fill(0);
    EXPECT_EQ(shownAt(5, 5), kGreen);
    EXPECT_EQ(area.frontBuffer().pixel(5, 5), kGreen);
}

TEST_F(DrawAreaFrames, ClearPaintsTheBackBufferBlack)
{
    area.backBuffer().fill(0);
    area.clear();
    for (QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(17, 11)})
        EXPECT_EQ(area.backBuffer().pixel(p), kBlack) << p.x() << "," << p.y();
}

TEST(DrawAreaColorTable, GainsBlackWhenTheTableLacksIt)
{
    platform::DrawArea area(QSize(4, 4));
    EXPECT_FALSE(area.canDraw());
    area.setColorTable({kRed, kGreen});
    EXPECT_TRUE(area.canDraw());
    EXPECT_EQ(area.colorTable(), (QList<QRgb>{kRed, kGreen, kBlack}));

    QList<QRgb> full;
    for (int i = 0; i < 256; ++i)
        full.append(qRgb(i, 255 - i, 9));
    area.setColorTable(full);
    EXPECT_EQ(area.colorTable().size(), 256);
    EXPECT_EQ(area.colorTable().last(), kBlack);
    area.clear();
    EXPECT_EQ(area.backBuffer().pixel(2, 2), kBlack);
}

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
