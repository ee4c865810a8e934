// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"
#include "windowsupport.h"

#include "platform/drawarea.h"
#include "platform/idletimer.h"
#include "stage/stagedocument.h"

#include <QApplication>
#include <QExposeEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

bool isWall(int c, int r)
{
    return c == 0 || c == 21 || r == 0 || r == 21;
}

TEST_F(EditorFixture, FirstTickDrawsTheDefaultStageFromTheSheet)
{
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), u"GOチップ"_s);
    EXPECT_EQ(windowparts::mapView(*window)->shownFrames(), 0u);

    tick();
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), u"GO!チップ"_s);
    EXPECT_EQ(windowparts::mapView(*window)->shownFrames(), 1u);
    for (int r = 0; r < 22; ++r) {
        for (int c = 0; c < 22; ++c) {
            // Snowmen round the edge, ice inside.
            ASSERT_EQ(cellOf(shownFrame(), c, r), sheetPattern(isWall(c, r) ? 4 : 3))
                << "cell " << c << ", " << r;
        }
    }
}

TEST_F(EditorFixture, EveryCodeIsDrawnWithItsOwnPattern)
{
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            window->document().setChipAt(c, r, (c + 3 * r) % 10);
    tick();
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            ASSERT_EQ(cellOf(shownFrame(), c, r), sheetPattern((c + 3 * r) % 10))
                << "cell " << c << ", " << r;
}

TEST_F(EditorFixture, ChangedCellShowsAtTheNextTickNotBefore)
{
    tick();
    pick(9);
    clickMap(QPointF(5 * 20 + 7, 7 * 20 + 7));
    ASSERT_EQ(window->document().chipAt(5, 7), 9);
    EXPECT_EQ(cellOf(shownFrame(), 5, 7), sheetPattern(3));

    tick();
    EXPECT_EQ(cellOf(shownFrame(), 5, 7), sheetPattern(9));
    EXPECT_EQ(cellOf(shownFrame(), 4, 7), sheetPattern(3));
    EXPECT_EQ(windowparts::mapView(*window)->shownFrames(), 2u);
}

class CodesWithoutAPattern : public EditorFixture, public ::testing::WithParamInterface<int>
{
};

// The cell showed a chip in the frame before; with a code the sheet has no
// pattern for it must come out black, not keep the old chip.
TEST_P(CodesWithoutAPattern, DrawNothingAndLeaveNothingOver)
{
    tick();
    ASSERT_EQ(cellOf(shownFrame(), 5, 7), sheetPattern(3));
    window->document().setChipAt(5, 7, GetParam());
    window->document().setChipAt(0, 0, GetParam());

    tick();
    EXPECT_TRUE(cellIsBlack(shownFrame(), 5, 7));
    EXPECT_TRUE(cellIsBlack(shownFrame(), 0, 0));
    EXPECT_EQ(cellOf(shownFrame(), 6, 7), sheetPattern(3));
    EXPECT_EQ(cellOf(shownFrame(), 1, 0), sheetPattern(4));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodesWithoutAPattern, ::testing::Values(-1, 10, 99, INT_MIN, INT_MAX));

struct ChipRow {
    int code;
    QString name;
};

void PrintTo(const ChipRow &row, std::ostream *os)
{
    *os << "tip" << row.code;
}

class PalettePick : public EditorFixture, public ::testing::WithParamInterface<ChipRow>
{
};

TEST_P(PalettePick, SelectsTheChipAndTheLabelFollowsAtTheNextTick)
{
    const ChipRow &row = GetParam();
    tick();
    const stage::Grid before = window->document().grid();

    pick(row.code);
    EXPECT_EQ(window->document().selectedChip(), row.code);
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), u"GO!チップ"_s)
        << "the label changed at the click";
    EXPECT_EQ(window->document().grid(), before) << "picking a chip changed the stage";

    tick();
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), row.name);
    EXPECT_EQ(window->document().selectedChip(), row.code);
}

INSTANTIATE_TEST_SUITE_P(Chips, PalettePick,
                         ::testing::Values(ChipRow{0, u"GO!チップ"_s}, ChipRow{1, u"ストーブ(消灯)"_s},
                                           ChipRow{2, u"ストーブ(点灯)"_s}, ChipRow{3, u"氷チップ"_s},
                                           ChipRow{4, u"雪だるま"_s}, ChipRow{5, u"灯油"_s},
                                           ChipRow{6, u"バネ"_s}, ChipRow{7, u"湯たんぽ"_s},
                                           ChipRow{8, u"落下点"_s}, ChipRow{9, u"コンクリート柱"_s}),
                         [](const auto &info) { return "tip" + std::to_string(info.param.code); });

class SelectionOutsideTheChipCodes : public EditorFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(SelectionOutsideTheChipCodes, LeavesTheLabelButStillDraws)
{
    pick(4);
    tick();
    ASSERT_EQ(windowparts::selectedChipLabel(*window)->text(), u"雪だるま"_s);

    window->document().selectChip(GetParam());
    window->document().setChipAt(3, 3, 7);
    tick();
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), u"雪だるま"_s);
    EXPECT_EQ(cellOf(shownFrame(), 3, 3), sheetPattern(7));
}

INSTANTIATE_TEST_SUITE_P(Values, SelectionOutsideTheChipCodes, ::testing::Values(-1, 10, INT_MIN, INT_MAX));

// With the real timer running: the window ticks by itself while the
// application is active, and not at all while it is inactive.
class LiveMapView : public EditorFixture
{
protected:
    void SetUp() override
    {
        windowparts::redrawTimer(*window)->setEnabled(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return windowparts::mapView(*window)->shownFrames() > 0; }));
    }
};

TEST_F(LiveMapView, TicksByItselfAndShowsTheFrameInTheWindow)
{
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return windowparts::selectedChipLabel(*window)->text() == u"GO!チップ"_s; }));
    const QImage shown = windowparts::mapView(*window)->grab().toImage();
    EXPECT_EQ(cellOf(shown, 0, 0), sheetPattern(4));
    EXPECT_EQ(cellOf(shown, 10, 10), sheetPattern(3));

    pick(5);
    clickMap(QPointF(10 * 20 + 3, 10 * 20 + 3));
    EXPECT_TRUE(QTest::qWaitFor([this] { return cellOf(shownFrame(), 10, 10) == sheetPattern(5); }));
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return windowparts::selectedChipLabel(*window)->text() == u"灯油"_s; }));
}

TEST_F(LiveMapView, NothingChangesOnScreenWhileInactive)
{
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    const quint64 frames = windowparts::mapView(*window)->shownFrames();
    const QString label = windowparts::selectedChipLabel(*window)->text();

    pick(9);
    clickMap(QPointF(5 * 20 + 10, 7 * 20 + 10));
    ASSERT_EQ(window->document().chipAt(5, 7), 9);
    QTest::qWait(100);
    EXPECT_EQ(windowparts::mapView(*window)->shownFrames(), frames);
    EXPECT_EQ(cellOf(shownFrame(), 5, 7), sheetPattern(3));
    EXPECT_EQ(cellOf(windowparts::mapView(*window)->grab().toImage(), 5, 7), sheetPattern(3));
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), label);

    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(QTest::qWaitFor([this] { return cellOf(shownFrame(), 5, 7) == sheetPattern(9); }));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return windowparts::selectedChipLabel(*window)->text() == u"コンクリート柱"_s; }));
}

// What can change the map or the label, and how it reaches the window.
enum class Change {
    Placement,
    Pick,
    NewStage,
    OpenStage,
    // The stage changed behind the window's back, then:
    Shown,
    Activated,
    Exposed,
    MovedToAnotherScreen,
};

struct WakeRow {
    std::string name;
    Change change;
    QPoint cell; // that shows `pattern` afterwards
    int pattern;
    QString label;
};

void PrintTo(const WakeRow &row, std::ostream *os)
{
    *os << row.name;
}

class LiveMapViewWakes : public LiveMapView, public ::testing::WithParamInterface<WakeRow>
{
protected:
    bool paused() const
    {
        const platform::IdleTimer *timer = windowparts::redrawTimer(*window);
        return timer->isPaused() && !timer->isTicking();
    }
};

// Once the screen is up to date the timer pauses, so that the program does
// not wake while nothing changes; each kind of change wakes it, and shows at
// the next tick.
TEST_P(LiveMapViewWakes, PausesWhileNothingChangesAndTheChangeWakesIt)
{
    const WakeRow &row = GetParam();
    pick(9);
    clickMap(QPointF(5 * 20 + 10, 7 * 20 + 10));
    ASSERT_TRUE(QTest::qWaitFor([this] { return cellOf(shownFrame(), 5, 7) == sheetPattern(9); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return paused(); }));
    QSignalSpy ticks(windowparts::redrawTimer(*window), &platform::IdleTimer::timer);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("other.st2"));
    switch (row.change) {
    case Change::Placement: clickMap(QPointF(row.cell * 20 + QPoint(3, 3))); break;
    case Change::Pick: pick(5); break;
    case Change::NewStage: windowparts::action(*window, "Open1")->trigger(); break;
    case Change::OpenStage: {
        stage::StageDocument other;
        other.setChipAt(row.cell.x(), row.cell.y(), row.pattern);
        other.saveAs(path);
        dialogs.answers.push_back(path);
        windowparts::action(*window, "Open2")->trigger();
        break;
    }
    default: {
        window->document().setChipAt(row.cell.x(), row.cell.y(), row.pattern);
        QTest::qWait(50);
        ASSERT_EQ(ticks.count(), 0) << "the paused timer ticked";
        ASSERT_EQ(cellOf(shownFrame(), row.cell.x(), row.cell.y()), sheetPattern(3));
        if (row.change == Change::Shown) {
            window->hide();
            window->show();
        } else if (row.change == Change::Activated) {
            QEvent activation(QEvent::ActivationChange);
            QApplication::sendEvent(window.get(), &activation);
        } else if (row.change == Change::Exposed) {
            QExposeEvent expose(QRegion(0, 0, 640, 480));
            QApplication::sendEvent(window->windowHandle(), &expose);
        } else {
            emit window->windowHandle()->screenChanged(window->screen());
        }
    }
    }

    // Waits for both, then says which is missing.
    (void)QTest::qWaitFor([&] {
        return cellOf(shownFrame(), row.cell.x(), row.cell.y()) == sheetPattern(row.pattern)
            && windowparts::selectedChipLabel(*window)->text() == row.label;
    });
    EXPECT_EQ(cellOf(shownFrame(), row.cell.x(), row.cell.y()), sheetPattern(row.pattern));
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), row.label);
    EXPECT_TRUE(QTest::qWaitFor([this] { return paused(); })) << "it did not pause again";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LiveMapViewWakes,
    ::testing::Values(
        WakeRow{"Placement", Change::Placement, {6, 7}, 9, u"コンクリート柱"_s},
        WakeRow{"Pick", Change::Pick, {5, 7}, 9, u"灯油"_s},
        WakeRow{"NewStage", Change::NewStage, {5, 7}, 3, u"GO!チップ"_s},
        WakeRow{"OpenStage", Change::OpenStage, {5, 7}, 8, u"GO!チップ"_s},
        WakeRow{"Shown", Change::Shown, {6, 7}, 7, u"コンクリート柱"_s},
        WakeRow{"Activated", Change::Activated, {6, 7}, 7, u"コンクリート柱"_s},
        WakeRow{"Exposed", Change::Exposed, {6, 7}, 7, u"コンクリート柱"_s},
        WakeRow{"MovedToAnotherScreen", Change::MovedToAnotherScreen, {6, 7}, 7, u"コンクリート柱"_s}),
    [](const auto &info) { return info.param.name; });

} // namespace
