// SPDX-License-Identifier: MIT
#include "platform/clickablepicture.h"

#include "mousesteps.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks which sequences of mouse events make a 20 x 20 picture widget emit its clicked signal.
// Each row holds a name, the events to send and the number of clicks expected from them. The test
// body sends the events straight to a fresh widget and counts signals with a spy, so rows do not
// affect one another.
struct PickRow {
    std::string name;
    std::vector<MouseStep> events;
    int clicks;
};

void PrintTo(const PickRow &row, std::ostream *os)
{
    *os << row.name;
}

class ClickablePictureClicks : public ::testing::TestWithParam<PickRow>
{
};

TEST_P(ClickablePictureClicks, CountOnlyALeftPressAndReleaseOnThePicture)
{
    const PickRow &row = GetParam();
    platform::ClickablePicture picture;
    picture.resize(20, 20);
    QSignalSpy clicks(&picture, &platform::ClickablePicture::clicked);
    sendMouseSteps(picture, row.events);
    EXPECT_EQ(clicks.count(), row.clicks);
}

// The picture covers 0 up to but not including 20. Releases at 19.6 and -0.3 catch rounding: to
// whole pixels they would become 20, outside, and 0, inside.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClickablePictureClicks,
    ::testing::Values(
        PickRow{"LeftClick", {{Press, {10, 10}, Qt::LeftButton}, {Release, {10, 10}, Qt::LeftButton}}, 1},
        PickRow{"InsideTheLastPixel",
                {{Press, {10, 10}, Qt::LeftButton}, {Release, {19.6, 19.6}, Qt::LeftButton}},
                1},
        PickRow{"ReleasedOffThePicture",
                {{Press, {10, 10}, Qt::LeftButton}, {Release, {20, 10}, Qt::LeftButton}},
                0},
        PickRow{"ReleasedJustLeftOfIt",
                {{Press, {10, 10}, Qt::LeftButton}, {Release, {-0.3, 10}, Qt::LeftButton}},
                0},
        PickRow{"RightButton", {{Press, {10, 10}, Qt::RightButton}, {Release, {10, 10}, Qt::RightButton}}, 0},
        PickRow{"ReleaseWithoutPress", {{Release, {10, 10}, Qt::LeftButton}}, 0}),
    [](const auto &info) { return info.param.name; });

} // namespace
