// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"
#include "windowsupport.h"

#include "platform/drawarea.h"
#include "platform/idletimer.h"
#include "stage/stagedocument.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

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
    EXPECT_EQ(frontFrame(), backFrame());
    for (int r = 0; r < 22; ++r) {
        for (int c = 0; c < 22; ++c) {
            // Snowmen round the edge, ice inside.
            ASSERT_EQ(cellOf(backFrame(), c, r), sheetPattern(isWall(c, r) ? 4 : 3))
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
            ASSERT_EQ(cellOf(frontFrame(), c, r), sheetPattern((c + 3 * r) % 10))
                << "cell " << c << ", " << r;
}

TEST_F(EditorFixture, ChangedCellShowsAtTheNextTickNotBefore)
{
    tick();
    pick(9);
    clickMap(QPointF(5 * 20 + 7, 7 * 20 + 7));
    ASSERT_EQ(window->document().chipAt(5, 7), 9);
    EXPECT_EQ(cellOf(frontFrame(), 5, 7), sheetPattern(3));
    EXPECT_EQ(cellOf(backFrame(), 5, 7), sheetPattern(3));

    tick();
    EXPECT_EQ(cellOf(frontFrame(), 5, 7), sheetPattern(9));
    EXPECT_EQ(cellOf(frontFrame(), 4, 7), sheetPattern(3));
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
    ASSERT_EQ(cellOf(frontFrame(), 5, 7), sheetPattern(3));
    window->document().setChipAt(5, 7, GetParam());
    window->document().setChipAt(0, 0, GetParam());

    tick();
    EXPECT_TRUE(cellIsBlack(frontFrame(), 5, 7));
    EXPECT_TRUE(cellIsBlack(frontFrame(), 0, 0));
    EXPECT_EQ(cellOf(frontFrame(), 6, 7), sheetPattern(3));
    EXPECT_EQ(cellOf(frontFrame(), 1, 0), sheetPattern(4));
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
    EXPECT_EQ(cellOf(frontFrame(), 3, 3), sheetPattern(7));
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return cellOf(frontFrame(), 10, 10) == sheetPattern(5); }));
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
    EXPECT_EQ(cellOf(frontFrame(), 5, 7), sheetPattern(3));
    EXPECT_EQ(cellOf(windowparts::mapView(*window)->grab().toImage(), 5, 7), sheetPattern(3));
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), label);

    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(QTest::qWaitFor([this] { return cellOf(frontFrame(), 5, 7) == sheetPattern(9); }));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return windowparts::selectedChipLabel(*window)->text() == u"コンクリート柱"_s; }));
}

} // namespace
