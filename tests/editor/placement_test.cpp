// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"

#include "editor/mapview.h"
#include "stage/stagedocument.h"
#include "tests/platform/mousesteps.h"
#include "tests/stage/stagetestdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Via {
    Mouse,   // press and release delivered to the map view
    Handler, // the map view's clicked signal sent with the position, as if the view had let it through
};

struct PlaceRow {
    std::string name;
    Via via;
    std::vector<MouseStep> events; // Via::Handler: the release's position is passed
    std::optional<QPoint> cell;    // the cell that receives the chip, or none
};

void PrintTo(const PlaceRow &row, std::ostream *os)
{
    *os << row.name;
}

std::vector<MouseStep> leftClick(QPointF pos)
{
    return {{Press, pos, Qt::LeftButton}, {Release, pos, Qt::LeftButton}};
}

PlaceRow click(std::string name, QPointF pos, std::optional<QPoint> cell)
{
    return {std::move(name), Via::Mouse, leftClick(pos), cell};
}

PlaceRow handler(std::string name, QPointF pos, std::optional<QPoint> cell)
{
    return {std::move(name), Via::Handler, leftClick(pos), cell};
}

class Placement : public EditorFixture, public ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P(Placement, PutsTheSelectedChipIntoTheCellUnderTheClick)
{
    const PlaceRow &row = GetParam();
    pick(9);
    const stage::Grid before = window->document().grid();

    if (row.via == Via::Mouse)
        sendMouseSteps(*windowparts::mapView(*window)->viewport(), row.events);
    else
        emit windowparts::mapView(*window)->clickedAt(row.events.back().pos);

    stage::Grid expected = before;
    if (row.cell)
        expected[row.cell->x()][row.cell->y()] = 9;
    EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), expected));
    EXPECT_EQ(window->document().selectedChip(), 9) << "clicking the map changed the selected chip";
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, Placement,
    ::testing::Values(
        click("InsideACell", {110.5, 150.2}, QPoint(5, 7)),
        click("FirstPixelOfACell", {60, 80}, QPoint(3, 4)), click("LastPixelOfACell", {79, 99}, QPoint(3, 4)),
        click("FirstPixelOfTheNextCell", {80, 100}, QPoint(4, 5)),
        click("TopLeftCornerOverwritesTheWall", {0, 0}, QPoint(0, 0)),
        click("LastPixelOfTheArea", {439, 439}, QPoint(21, 21)),
        click("FractionalInsideTheLastPixel", {439.9, 439.5}, QPoint(21, 21)),
        click("FractionalJustBeforeACellBorder", {19.999, 20.0}, QPoint(0, 1)),
        click("RightOfTheArea", {440, 10}, std::nullopt), click("BelowTheArea", {10, 440}, std::nullopt),
        click("JustLeftOfTheArea", {-0.5, 10}, std::nullopt), click("AboveTheArea", {10, -19}, std::nullopt),
        PlaceRow{"PressOnOneCellReleaseOnAnother",
                 Via::Mouse,
                 {{Press, {25, 25}, Qt::LeftButton}, {Release, {105, 65}, Qt::LeftButton}},
                 QPoint(5, 3)},
        PlaceRow{"PressInsideReleaseOutside",
                 Via::Mouse,
                 {{Press, {25, 25}, Qt::LeftButton}, {Release, {445, 25}, Qt::LeftButton}},
                 std::nullopt},
        PlaceRow{"RightButton",
                 Via::Mouse,
                 {{Press, {110, 150}, Qt::RightButton}, {Release, {110, 150}, Qt::RightButton}},
                 std::nullopt},
        PlaceRow{"MiddleButton",
                 Via::Mouse,
                 {{Press, {110, 150}, Qt::MiddleButton}, {Release, {110, 150}, Qt::MiddleButton}},
                 std::nullopt},
        // The handler's own bounds, whatever reaches it: outside is outside,
        // also in the first 20 pixels left of or above the area.
        handler("HandlerLastPixel", {439.99, 0}, QPoint(21, 0)),
        handler("HandlerJustLeft", {-0.5, 10}, std::nullopt),
        handler("HandlerNineteenLeft", {-19.5, 10}, std::nullopt),
        handler("HandlerJustAbove", {10, -1}, std::nullopt),
        handler("HandlerRightEdge", {440, 10}, std::nullopt),
        handler("HandlerBottomEdge", {10, 440}, std::nullopt),
        handler("HandlerFarAway", {-1e9, 1e9}, std::nullopt),
        handler("HandlerBeyondAnyInt", {1e12, 10}, std::nullopt),
        handler("HandlerNotANumber", {std::nan(""), 10}, std::nullopt)),
    [](const auto &info) { return info.param.name; });

TEST_F(EditorFixture, SameChipTwiceChangesNothingMoreAndAnotherChipReplacesIt)
{
    pick(6);
    clickMap(QPointF(45, 45));
    const stage::Grid once = window->document().grid();
    EXPECT_EQ(window->document().chipAt(2, 2), 6);
    clickMap(QPointF(45, 45));
    EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), once));

    pick(0);
    clickMap(QPointF(45, 45));
    EXPECT_EQ(window->document().chipAt(2, 2), 0);
}

} // namespace
