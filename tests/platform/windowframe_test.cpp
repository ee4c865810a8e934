// SPDX-License-Identifier: MIT
#include "platform/windowframe.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct PlaceRow {
    std::string name;
    QRect outer;
    QRect available;
    QPoint placed;
};

void PrintTo(const PlaceRow &row, std::ostream *os)
{
    *os << row.name;
}

class WindowPlacement : public ::testing::TestWithParam<PlaceRow>
{
};

TEST_P(WindowPlacement, MovesAWindowOntoTheAreaWithoutResizingIt)
{
    const PlaceRow &row = GetParam();
    EXPECT_EQ(platform::placedWithin(row.outer, row.available), row.placed);
}

// The main window's outer edge is about 642 x 505 at (202, 103).
INSTANTIATE_TEST_SUITE_P(
    Rows, WindowPlacement,
    ::testing::Values(
        PlaceRow{"FitsWhereItIs", {202, 103, 642, 505}, {0, 0, 1280, 1024}, {202, 103}},
        PlaceRow{"ExactlyToTheEdges", {202, 103, 642, 505}, {0, 0, 844, 608}, {202, 103}},
        PlaceRow{"PastTheRightAndBottomEdges", {202, 103, 642, 505}, {0, 0, 800, 600}, {158, 95}},
        PlaceRow{"PastTheBottomOnly", {202, 103, 642, 505}, {0, 0, 960, 540}, {202, 35}},
        PlaceRow{"PastTheRightOnly", {202, 103, 642, 505}, {0, 0, 731, 640}, {89, 103}},
        // A panel along the top or left takes part of the screen.
        PlaceRow{"BeforeTheAreasTopLeft", {202, 103, 642, 505}, {250, 120, 1030, 904}, {250, 120}},
        PlaceRow{"OnASecondScreen", {202, 103, 642, 505}, {1280, 0, 800, 600}, {1280, 95}},
        // Too large for the area: its top-left corner on it, and no further.
        PlaceRow{"TooWide", {202, 103, 642, 505}, {0, 0, 600, 800}, {0, 103}},
        PlaceRow{"TooTall", {202, 103, 642, 505}, {0, 30, 1280, 480}, {202, 30}},
        PlaceRow{"TooLargeEitherWay", {-50, 700, 642, 505}, {10, 20, 320, 240}, {10, 20}}),
    [](const ::testing::TestParamInfo<PlaceRow> &info) { return info.param.name; });

} // namespace
