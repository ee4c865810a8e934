// SPDX-License-Identifier: MIT
// The editor without a mouse: focus, the palette's and the map's keys, and
// what assistive technology is told. A mouse user must see none of it.
#include "editorfixture.h"
#include "mainwindowparts.h"
#include "windowsupport.h"

#include "stage/chips.h"
#include "stage/stagedocument.h"
#include "tests/platform/mousesteps.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class Keyboard : public EditorFixture
{
protected:
    void SetUp() override
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    MapView *map() const { return windowparts::mapView(*window); }

    /// The cursor's cell as (column, row).
    QPoint cursor() const { return {map()->currentIndex().column(), map()->currentIndex().row()}; }

    void keys(QWidget *to, const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> &presses)
    {
        for (const auto &[key, modifiers] : presses)
            QTest::keyClick(to, key, modifiers);
    }

    QImage stagePicture() const { return ::stagePicture(window->document().grid()); }
};

TEST_F(Keyboard, TabGoesRoundTheMapThePaletteAtItsChosenChipAndThePathField)
{
    // The window opens with the map focused, but not by a key: nothing shows it.
    ASSERT_EQ(QApplication::focusWidget(), map());
    EXPECT_FALSE(map()->showsCursor());
    EXPECT_EQ(shownFrame(), stagePicture());

    pick(6);
    const std::vector<QWidget *> round
        = {windowparts::palettePicture(*window, 6), windowparts::pathField(*window), map()};
    for (QWidget *expected : round) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    EXPECT_TRUE(map()->showsCursor());
    for (auto it = round.rbegin() + 1; it != round.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), *it) << (*it)->objectName().toStdString();
    }
}

TEST_F(Keyboard, AClickGivesNoFocusAndDrawsNoCursor)
{
    QTest::keyClick(map(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, 0));
    clickMap(QPointF(45, 45));
    pick(5);
    EXPECT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, 5))
        << "the focus follows the pick within the palette";
    QTest::mouseClick(windowparts::pathField(*window), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, 5));
    EXPECT_FALSE(map()->showsCursor());
    EXPECT_EQ(shownFrame(), stagePicture());
}

struct MoveRow {
    std::string name;
    QPoint from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QPoint to;
};

void PrintTo(const MoveRow &row, std::ostream *os)
{
    *os << row.name;
}

class CursorMoves : public Keyboard, public ::testing::WithParamInterface<MoveRow>
{
};

TEST_P(CursorMoves, AsTheKeySays)
{
    const MoveRow &row = GetParam();
    map()->setCurrentIndex(window->document().index(row.from.y(), row.from.x()));
    QTest::keyClick(map(), row.key, row.modifiers);
    EXPECT_EQ(cursor(), row.to);
    EXPECT_EQ(window->document().grid(), stage::StageDocument().grid()) << "moving changed the stage";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CursorMoves,
    ::testing::Values(MoveRow{"Right", {3, 4}, Qt::Key_Right, {}, {4, 4}},
                      MoveRow{"Left", {3, 4}, Qt::Key_Left, {}, {2, 4}},
                      MoveRow{"Up", {3, 4}, Qt::Key_Up, {}, {3, 3}},
                      MoveRow{"Down", {3, 4}, Qt::Key_Down, {}, {3, 5}},
                      MoveRow{"RightAtTheEdgeStays", {21, 4}, Qt::Key_Right, {}, {21, 4}},
                      MoveRow{"UpAtTheTopStays", {3, 0}, Qt::Key_Up, {}, {3, 0}},
                      MoveRow{"HomeToTheRowsStart", {7, 9}, Qt::Key_Home, {}, {0, 9}},
                      MoveRow{"EndToTheRowsEnd", {7, 9}, Qt::Key_End, {}, {21, 9}},
                      MoveRow{"CtrlHomeToTheTopLeft", {7, 9}, Qt::Key_Home, Qt::ControlModifier, {0, 0}},
                      MoveRow{"CtrlEndToTheBottomRight", {7, 9}, Qt::Key_End, Qt::ControlModifier, {21, 21}},
                      MoveRow{"ALetterDoesNothing", {7, 9}, Qt::Key_G, {}, {7, 9}}),
    [](const auto &info) { return info.param.name; });

TEST_F(Keyboard, SpaceAndReturnPlaceAsAClickThereDoes)
{
    QTest::keyClick(map(), Qt::Key_Tab, Qt::NoModifier); // to the palette
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_EQ(window->document().selectedChip(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), map());

    keys(map(), {{Qt::Key_Right, {}}, {Qt::Key_Down, {}}, {Qt::Key_Space, {}}});
    keys(map(), {{Qt::Key_8, {}}, {Qt::Key_Right, {}}, {Qt::Key_Return, {}}});
    keys(map(), {{Qt::Key_Right, {}}, {Qt::Key_Enter, Qt::KeypadModifier}});
    keys(map(), {{Qt::Key_Right, {}}, {Qt::Key_Space, Qt::ControlModifier}});

    // The same by mouse, in a window of its own.
    MainWindow reference;
    auto click = [](QWidget *widget, QPointF at) {
        sendMouseSteps(*widget, {{Press, at, Qt::LeftButton}, {Release, at, Qt::LeftButton}});
    };
    click(windowparts::palettePicture(reference, 1), QPointF(5, 5));
    click(windowparts::mapView(reference)->viewport(), QPointF(1 * 20 + 5, 1 * 20 + 5));
    click(windowparts::palettePicture(reference, 8), QPointF(5, 5));
    click(windowparts::mapView(reference)->viewport(), QPointF(2 * 20 + 5, 1 * 20 + 5));
    click(windowparts::mapView(reference)->viewport(), QPointF(3 * 20 + 5, 1 * 20 + 5));
    EXPECT_EQ(window->document().grid(), reference.document().grid());
    EXPECT_EQ(window->document().chipAt(4, 1), 3) << "Ctrl+Space placed a chip";
    // The cursor is drawn over its cell, and only there.
    const QImage shown = shownFrame();
    const QImage stage = stagePicture();
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            EXPECT_EQ(cellOf(shown, c, r) == cellOf(stage, c, r), QPoint(c, r) != QPoint(4, 1))
                << "cell " << c << ", " << r;
}

TEST_F(Keyboard, TheCursorStaysWhereItWasThroughANewStage)
{
    keys(map(), {{Qt::Key_End, {}}, {Qt::Key_Down, {}}});
    ASSERT_EQ(cursor(), QPoint(21, 1));
    windowparts::action(*window, "newStageAction")->trigger();
    EXPECT_EQ(cursor(), QPoint(21, 1));
    QTest::keyClick(map(), Qt::Key_Left);
    EXPECT_EQ(cursor(), QPoint(20, 1));
}

TEST_F(Keyboard, ArrowsAndDigitsPickInThePaletteRoundAtTheEnds)
{
    QTest::keyClick(map(), Qt::Key_Tab);
    const std::vector<std::pair<Qt::Key, int>> steps = {
        {Qt::Key_Left, 9}, {Qt::Key_Right, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0},
        {Qt::Key_7, 7},    {Qt::Key_Right, 8}, {Qt::Key_0, 0},
    };
    for (const auto &[key, code] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(window->document().selectedChip(), code);
        EXPECT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, code));
        EXPECT_TRUE(windowparts::palettePicture(*window, code)->isChecked());
        EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), stage::chipName(code));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(window->document().selectedChip(), 0);
    EXPECT_EQ(window->document().grid(), stage::StageDocument().grid());
}

// What assistive technology reads. (What it is told as things change
// needs a real accessibility bridge: the real-window tests listen to it.)
using Accessibility = Keyboard;

TEST_F(Accessibility, TheMapIsATableOfCellsNamedByTheirChips)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(map());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), u"ステージのマップ"_s);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 22);
    EXPECT_EQ(cells->columnCount(), 22);
    QAccessibleInterface *cell = cells->cellAt(6, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), u"氷チップ"_s);
    EXPECT_EQ(cell->text(QAccessible::Description), u"7行 5列"_s);
    EXPECT_EQ(cells->cellAt(0, 21)->text(QAccessible::Name), u"雪だるま"_s);

    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(windowparts::pathField(*window));
    EXPECT_TRUE(field->state().readOnly);
    EXPECT_FALSE(field->state().editable);
    ASSERT_NE(field->textInterface(), nullptr);
}

} // namespace
