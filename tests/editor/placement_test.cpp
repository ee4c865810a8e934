// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"

#include "editor/mapview.h"
#include "stage/stagedocument.h"
#include "tests/platform/mousesteps.h"
#include "tests/stage/stagetestdata.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PlaceRow {
    std::string name;
    std::vector<MouseStep> events; // delivered to the map view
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
    return {std::move(name), leftClick(pos), cell};
}

class Placement : public EditorFixture, public ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P(Placement, PutsTheSelectedChipIntoTheCellUnderTheClick)
{
    const PlaceRow &row = GetParam();
    pick(9);
    const stage::Grid before = window->document().grid();

    MapView *map = windowparts::mapView(*window);
    std::vector<QPoint> asked;
    QObject::connect(map, &MapView::placeRequested,
                     [&asked](int column, int row) { asked.emplace_back(column, row); });
    sendMouseSteps(*map->viewport(), row.events);
    // The view asks in cells, once, and only for a cell of the stage.
    EXPECT_EQ(asked, row.cell ? std::vector<QPoint>{*row.cell} : std::vector<QPoint>{});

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
                 {{Press, {25, 25}, Qt::LeftButton}, {Release, {105, 65}, Qt::LeftButton}},
                 QPoint(5, 3)},
        PlaceRow{"PressInsideReleaseOutside",
                 {{Press, {25, 25}, Qt::LeftButton}, {Release, {445, 25}, Qt::LeftButton}},
                 std::nullopt},
        PlaceRow{"RightButton",
                 {{Press, {110, 150}, Qt::RightButton}, {Release, {110, 150}, Qt::RightButton}},
                 std::nullopt},
        PlaceRow{"MiddleButton",
                 {{Press, {110, 150}, Qt::MiddleButton}, {Release, {110, 150}, Qt::MiddleButton}},
                 std::nullopt},
        // Outside is outside, also in the first 20 pixels left of or above
        // the area, where truncating toward zero would give cell 0.
        click("NineteenLeftOfTheArea", {-19.5, 10}, std::nullopt),
        click("JustAboveTheArea", {10, -0.01}, std::nullopt), click("FarAway", {-1e9, 1e9}, std::nullopt),
        click("BeyondAnyInt", {1e12, 10}, std::nullopt),
        click("NotANumber", {std::nan(""), 10}, std::nullopt)),
    [](const auto &info) { return info.param.name; });

TEST_F(EditorFixture, ADoubleClickPlacesTwiceWhereEachReleaseIs)
{
    pick(6);
    std::vector<QPoint> asked;
    MapView *map = windowparts::mapView(*window);
    QObject::connect(map, &MapView::placeRequested,
                     [&asked](int column, int row) { asked.emplace_back(column, row); });
    sendMouseSteps(*map->viewport(),
                   {{Press, {45, 45}, Qt::LeftButton},
                    {Release, {45, 45}, Qt::LeftButton},
                    {DoubleClick, {45, 45}, Qt::LeftButton},
                    {Release, {65, 45}, Qt::LeftButton}});
    EXPECT_EQ(asked, (std::vector<QPoint>{{2, 2}, {3, 2}}));
    EXPECT_EQ(window->document().chipAt(2, 2), 6);
    EXPECT_EQ(window->document().chipAt(3, 2), 6);
}

struct PressRow {
    std::string name;
    // Left clicks through the window system, each at a time in ms, on the
    // map or on another window over the same point of the screen.
    std::vector<std::pair<bool, int>> clicks; // (on the map, time)
    int placed;
};

void PrintTo(const PressRow &row, std::ostream *os)
{
    *os << row.name;
}

class PressesInTime : public EditorFixture, public ::testing::WithParamInterface<PressRow>
{
};

// Qt makes two quick presses a double click, whichever windows they went
// to: no press of a quick sequence begun elsewhere places anything, presses
// that all land on the map place each.
TEST_P(PressesInTime, PlaceUnlessTheDoubleClickBeganElsewhere)
{
    const PressRow &row = GetParam();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MapView *map = windowparts::mapView(*window);
    const QPoint onMap(45, 45); // cell (2, 2)
    const QPoint global = map->viewport()->mapToGlobal(onMap);
    // A box of the program's over the map, as an error box or a menu is.
    QWidget box(window.get(), Qt::Dialog);
    box.setGeometry(QRect(global - QPoint(30, 30), QSize(60, 60)));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    std::vector<QPoint> asked;
    QObject::connect(map, &MapView::placeRequested,
                     [&asked](int column, int row) { asked.emplace_back(column, row); });

    for (const auto &[onTheMap, time] : row.clicks) {
        QWindow *target = onTheMap ? window->windowHandle() : box.windowHandle();
        const QPointF local = target->mapFromGlobal(QPointF(global));
        qt_handleMouseEvent(target, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, time);
        QCoreApplication::processEvents();
        qt_handleMouseEvent(target, local, QPointF(global), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, time + 10);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(asked, std::vector<QPoint>(row.placed, QPoint(2, 2)));
}

// 100 ms apart is within any double-click time; 3 s is beyond it.
INSTANTIATE_TEST_SUITE_P(
    Clicks, PressesInTime,
    ::testing::Values(
        PressRow{"TwoQuickOnTheMap", {{true, 1000}, {true, 1100}}, 2},
        PressRow{"TwoSlowOnTheMap", {{true, 1000}, {true, 4000}}, 2},
        PressRow{"QuickAfterOneOnABox", {{false, 1000}, {true, 1100}}, 0},
        PressRow{"SlowAfterOneOnABox", {{false, 1000}, {true, 4000}}, 1},
        // The second makes a double click on the box; the third is a press.
        PressRow{"MapBoxMapQuickly", {{true, 1000}, {false, 1100}, {true, 1200}}, 2},
        PressRow{"MapQuicklyAfterADoubleClickOnTheMap", {{true, 1000}, {true, 1100}, {true, 1200}}, 3},
        // A triple click begun on the box: Qt pairs the first two presses
        // only, and the third comes as a press of its own.
        PressRow{"TwoQuickAfterOneOnABox", {{false, 1000}, {true, 1100}, {true, 1200}}, 0},
        PressRow{"ThreeQuickAfterOneOnABox", {{false, 1000}, {true, 1100}, {true, 1200}, {true, 1300}}, 0},
        // Beyond the double-click time, a click of its own again.
        PressRow{
            "SlowAfterATripleBegunOnABox", {{false, 1000}, {true, 1100}, {true, 1200}, {true, 4000}}, 1}),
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
