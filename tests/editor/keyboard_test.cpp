// SPDX-License-Identifier: MIT
// The editor without a mouse: focus, the palette's and the map's keys, and
// what assistive technology is told. A mouse user must see none of it.
#include "editorfixture.h"
#include "mainwindowparts.h"
#include "windowsupport.h"

#include "editor/announcer.h"
#include "files/filename.h"
#include "stage/chips.h"
#include "stage/stagedocument.h"
#include "tests/platform/mousesteps.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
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
    // The click gave the picture the focus; the round starts from the map.
    map()->setFocus(Qt::OtherFocusReason);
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

// A click, as the window system delivers it, gives the focus to what it
// lands on, and shows no cursor or frame there: a key afterwards acts where
// the click was and shows it.
TEST_F(Keyboard, AClickGivesTheFocusAndDrawsNoCursorUntilAKey)
{
    QTest::keyClick(map(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, 0));
    pick(5);
    EXPECT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, 5));
    QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, QPoint(45, 85));
    ASSERT_EQ(QApplication::focusWidget(), map());
    EXPECT_FALSE(map()->showsCursor());
    EXPECT_EQ(cursor(), QPoint(2, 4));
    EXPECT_EQ(window->document().chipAt(2, 4), 5);
    const QImage clicked = shownFrame();

    QTest::keyClick(map(), Qt::Key_Down);
    EXPECT_EQ(cursor(), QPoint(2, 5));
    EXPECT_TRUE(map()->showsCursor());
    EXPECT_NE(shownFrame(), clicked);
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

TEST_F(Keyboard, DigitsPickInThePaletteAndTheFocusFollows)
{
    QTest::keyClick(map(), Qt::Key_Tab);
    for (const auto &[key, code] :
         std::vector<std::pair<Qt::Key, int>>{{Qt::Key_7, 7}, {Qt::Key_0, 0}, {Qt::Key_9, 9}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(window->document().selectedChip(), code);
        EXPECT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, code));
        EXPECT_TRUE(windowparts::palettePicture(*window, code)->isChecked());
        EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), stage::chipName(code));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(window->document().selectedChip(), 9);
    EXPECT_EQ(window->document().grid(), stage::StageDocument().grid());
}

// The palette as drawn: two rows of five.
//   0 1 2 3 4
//   5 6 7 8 9
struct PaletteArrow {
    Qt::Key key;
    const char *name;
    std::array<int, 10> to; // the chip picked from chip 0, 1, ... 9
};

const std::array<PaletteArrow, 4> kPaletteArrows = {{
    // Along the row, on to the next row at its end, round at the ends.
    {Qt::Key_Left, "Left", {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {Qt::Key_Right, "Right", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    // To the chip drawn above or below; with two rows, the other row.
    {Qt::Key_Up, "Up", {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
    {Qt::Key_Down, "Down", {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
}};

class PaletteArrows : public Keyboard, public ::testing::WithParamInterface<std::tuple<int, int>>
{
};

TEST_P(PaletteArrows, PickTheChipDrawnThatWay)
{
    const auto [from, arrow] = GetParam();
    const PaletteArrow &row = kPaletteArrows[static_cast<std::size_t>(arrow)];
    const int to = row.to[static_cast<std::size_t>(from)];
    pick(from);
    // The click gave the picture the focus; the arrows act as they do when
    // Tab brings it there.
    map()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(map(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, from));

    QTest::keyClick(QApplication::focusWidget(), row.key);
    EXPECT_EQ(window->document().selectedChip(), to);
    EXPECT_EQ(QApplication::focusWidget(), windowparts::palettePicture(*window, to));
    EXPECT_TRUE(windowparts::palettePicture(*window, to)->isChecked());
    EXPECT_FALSE(windowparts::palettePicture(*window, from)->isChecked());

    // And so on the screen: up and down keep the column, left and right
    // the row unless they go round to the other one.
    const QPoint start = windowparts::palettePicture(*window, from)->pos();
    const QPoint end = windowparts::palettePicture(*window, to)->pos();
    if (row.key == Qt::Key_Up || row.key == Qt::Key_Down) {
        EXPECT_EQ(end.x(), start.x());
        EXPECT_NE(end.y(), start.y());
    } else if (end.y() == start.y()) {
        EXPECT_EQ(end.x() - start.x(), row.key == Qt::Key_Right ? 32 : -32);
    }
}

INSTANTIATE_TEST_SUITE_P(EachChipEachArrow, PaletteArrows,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, 4)),
                         [](const auto &info) {
                             return "Chip" + std::to_string(std::get<0>(info.param)) + "_"
                                 + kPaletteArrows[static_cast<std::size_t>(std::get<1>(info.param))].name;
                         });

// A click moves the cursor: the keys go on from the clicked cell.
struct ClickThenKeyRow {
    std::string name;
    QPointF click; // in the map's pixels
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QPoint to; // the cursor, (column, row)
};

void PrintTo(const ClickThenKeyRow &row, std::ostream *os)
{
    *os << row.name;
}

class ClickThenKey : public Keyboard, public ::testing::WithParamInterface<ClickThenKeyRow>
{
};

TEST_P(ClickThenKey, GoesOnFromTheClickedCell)
{
    const ClickThenKeyRow &row = GetParam();
    // The window opened with the map focused, but not by a key.
    ASSERT_EQ(QApplication::focusWidget(), map());
    pick(9);
    clickMap(row.click);
    // Still no cursor for a mouse user.
    EXPECT_FALSE(map()->showsCursor());
    EXPECT_EQ(shownFrame(), stagePicture());

    QTest::keyClick(map(), row.key, row.modifiers);
    EXPECT_EQ(cursor(), row.to);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClickThenKey,
    // Each key's move is CursorMoves'; these are where a click puts the cursor.
    ::testing::Values(ClickThenKeyRow{"MiddleOfACellThenRight", {110, 110}, Qt::Key_Right, {}, {6, 5}},
                      // The release decides, on the cell's last pixel too.
                      ClickThenKeyRow{"LastPixelOfTheCellThenDown", {439.5, 19.9}, Qt::Key_Down, {}, {21, 1}},
                      ClickThenKeyRow{"TopRightCornerThenRightStays", {430, 5}, Qt::Key_Right, {}, {21, 0}},
                      // A click outside the map moves nothing.
                      ClickThenKeyRow{"OutsideThenRight", {-0.5, 110}, Qt::Key_Right, {}, {1, 0}}),
    [](const auto &info) { return info.param.name; });

TEST_F(Keyboard, AClickWhileThePaletteHasTheFocusLeavesTheCursorThereForLater)
{
    QTest::keyClick(map(), Qt::Key_Tab);
    QWidget *palette = QApplication::focusWidget();
    clickMap(QPointF(65, 85));
    EXPECT_EQ(QApplication::focusWidget(), palette) << "a click took the focus";
    QTest::keyClick(palette, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), map());
    EXPECT_EQ(cursor(), QPoint(3, 4));
    EXPECT_TRUE(map()->showsCursor());
    const QImage shown = shownFrame();
    EXPECT_NE(cellOf(shown, 3, 4), cellOf(stagePicture(), 3, 4)) << "no cursor drawn on the clicked cell";
    EXPECT_EQ(cellOf(shown, 0, 0), cellOf(stagePicture(), 0, 0));
}

// The menu bar takes the focus while a menu opened from the keyboard is
// open, and hands it back with a reason of its own when the menu closes: a
// cursor or focus frame the keyboard showed before shows again.
TEST_F(Keyboard, TheCursorAndTheFocusFrameShowAgainAfterAMenu)
{
    // Alt+F, then Escape out of the menu and Escape out of the menu bar;
    // with `item`, that item's access key instead.
    const auto throughTheFileMenu = [](std::optional<Qt::Key> item) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
        QTest::keyClick(menu, item.value_or(Qt::Key_Escape));
        if (!item) {
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    };
    QTest::keyClick(map(), Qt::Key_Down);
    const QImage withCursor = shownFrame();
    ASSERT_NE(withCursor, stagePicture());
    for (const std::optional<Qt::Key> item : {std::optional<Qt::Key>(), std::optional(Qt::Key_N)}) {
        SCOPED_TRACE(item ? "New" : "Escape");
        throughTheFileMenu(item);
        ASSERT_EQ(QApplication::focusWidget(), map());
        EXPECT_TRUE(map()->showsCursor());
        EXPECT_EQ(shownFrame(), withCursor);
    }

    QTest::keyClick(map(), Qt::Key_Tab);
    QWidget *picture = windowparts::palettePicture(*window, 0);
    ASSERT_EQ(QApplication::focusWidget(), picture);
    const QImage framed = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_NE(framed, sheetPattern(0));
    throughTheFileMenu(std::nullopt);
    ASSERT_EQ(QApplication::focusWidget(), picture);
    EXPECT_EQ(picture->grab().toImage().convertToFormat(QImage::Format_RGB32), framed);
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

    // The path is read once, whole, as the field's text: not again as its
    // description (the tool tip) nor first as a selection Tab made.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"ice3.st2"_s);
    stage::StageDocument().saveAs(path);
    window->openStageFile(path);
    QTest::keyClick(map(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), windowparts::pathField(*window));
    EXPECT_EQ(windowparts::pathField(*window)->toolTip(), path);
    EXPECT_EQ(field->text(QAccessible::Value), path);
    EXPECT_EQ(field->text(QAccessible::Description), QString());
    EXPECT_EQ(field->textInterface()->selectionCount(), 0);
    int start = -1;
    int end = -1;
    field->textInterface()->attributes(3, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, static_cast<int>(path.size())));
}

/// What the announcer shows, message by message: each time it appears, a
/// screen reader reads it. (That it is read needs a real accessibility
/// bridge, which Qt's offscreen platform has not: the real-window tests
/// listen to it.)
class Said : public QObject
{
public:
    explicit Said(Announcer *announcer) : m_announcer(announcer) { announcer->installEventFilter(this); }

    /// The messages shown since the last call.
    QStringList take()
    {
        QCoreApplication::processEvents();
        return std::exchange(m_said, {});
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_said << m_announcer->message();
        return false;
    }

private:
    Announcer *m_announcer;
    QStringList m_said;
};

// The map's cells are its only children, each at its place in the table,
// and each has one action, which places the picked chip there as a click
// does and is said as a click's placement is.
TEST_F(Accessibility, TheCellsAreTheMapsChildrenAndTheirActionPlacesThePickedChip)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(map());
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(table->childCount(), 22 * 22) << "no header cells";
    for (const QPoint at : {QPoint(0, 0), QPoint(3, 5), QPoint(21, 0), QPoint(0, 21), QPoint(21, 21)}) {
        SCOPED_TRACE(testing::Message() << "column " << at.x() << ", row " << at.y());
        QAccessibleInterface *cell = cells->cellAt(at.y(), at.x());
        ASSERT_NE(cell, nullptr);
        const int index = at.y() * 22 + at.x();
        EXPECT_EQ(table->child(index), cell);
        EXPECT_EQ(table->indexOfChild(cell), index);
        EXPECT_EQ(cell->parent(), table);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), at.y());
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), at.x());
        EXPECT_TRUE(cell->state().focusable);
        const QRect shown = map()->visualRect(window->document().index(at.y(), at.x()));
        EXPECT_EQ(cell->rect(), shown.translated(map()->viewport()->mapToGlobal(QPoint(0, 0))));
    }
    EXPECT_EQ(table->child(22 * 22), nullptr);

    auto *announcer = window->findChild<Announcer *>(u"announcer"_s);
    ASSERT_NE(announcer, nullptr);
    Said said(announcer);
    QTest::keyClick(map(), Qt::Key_5);
    said.take();
    QAccessibleInterface *cell = cells->cellAt(5, 3);
    QAccessibleActionInterface *action = cell->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{u"置く"_s});
    action->doAction(u"置く"_s);
    EXPECT_EQ(window->document().chipAt(3, 5), 5);
    EXPECT_EQ(cell->text(QAccessible::Name), u"灯油"_s);
    EXPECT_EQ(said.take(), QStringList{u"灯油を置きました 6行 4列"_s});
    action->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(said.take(), QStringList()) << "another action did something";
}

TEST(Announcements, SayTheChipAndTheCellInTheMapsOwnWords)
{
    EXPECT_EQ(placedMessage(5, 2, 4), u"灯油を置きました 5行 3列"_s);
    EXPECT_EQ(placedMessage(0, 21, 0), u"GO!チップを置きました 1行 22列"_s);
    EXPECT_EQ(pickedMessage(9), u"コンクリート柱を選びました"_s);
    // A code that names no chip is said as its number.
    EXPECT_EQ(pickedMessage(12), u"12を選びました"_s);
    // A file is named by the last part of its path; the name is taken as
    // it is, even where it looks like a placeholder.
    EXPECT_EQ(openedStageMessage(u"/stages/ice3.st2"_s), u"ice3.st2 を開きました GO!チップを選びました"_s);
    EXPECT_EQ(savedStageMessage(u"/stages/%1 %2.st2"_s), u"%1 %2.st2 を保存しました"_s);
    // The same words as the cell's own description.
    stage::StageDocument document;
    const QString where = document.index(4, 2).data(Qt::AccessibleDescriptionRole).toString();
    EXPECT_TRUE(placedMessage(5, 2, 4).endsWith(u" "_s + where)) << where.toStdString();
}

TEST_F(Accessibility, EachPlacementPickOnTheMapNewOpenAndSaveIsSaidOnce)
{
    auto *announcer = window->findChild<Announcer *>(u"announcer"_s);
    ASSERT_NE(announcer, nullptr);
    Said said(announcer);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"opened.st2"_s);
    stage::StageDocument().saveAs(file);
    // A name from Japanese Windows, in CP932 bytes: said as the path field shows it.
    const QString windowsName = files::decodeFileName(QFile::encodeName(folder.path())
                                                      + "/\x83X\x83"
                                                        "e\x81[\x83W1.st2");
    // Qt's file classes, which QTemporaryDir removes with, cannot reach it.
    const auto removeIt
        = qScopeGuard([&windowsName] { ::unlink(files::encodeFileName(windowsName).constData()); });
    const auto saveAs = [&](std::optional<QString> answer) {
        dialogs.answers.push_back(std::move(answer));
        windowparts::action(*window, "saveStageAsAction")->trigger();
    };

    const struct {
        const char *what;
        std::function<void()> act;
        QStringList said;
    } steps[] = {
        {"Space",
         [&] {
             keys(map(), {{Qt::Key_Right, {}}, {Qt::Key_Down, {}}, {Qt::Key_Space, {}}});
         },
         {u"GO!チップを置きました 2行 2列"_s}},
        {"a digit on the map", [&] { QTest::keyClick(map(), Qt::Key_5); }, {u"灯油を選びました"_s}},
        {"Return",
         [&] {
             keys(map(), {{Qt::Key_Down, {}}, {Qt::Key_Return, {}}});
         },
         {u"灯油を置きました 3行 2列"_s}},
        {"the same again",
         [&] { QTest::keyClick(map(), Qt::Key_Enter, Qt::KeypadModifier); },
         {u"灯油を置きました 3行 2列"_s}},
        {"a click", [&] { clickMap(QPointF(110, 150)); }, {u"灯油を置きました 8行 6列"_s}},
        {"a click outside", [&] { clickMap(QPointF(10, 440)); }, {}},
        {"arrows alone",
         [&] {
             keys(map(), {{Qt::Key_Left, {}}, {Qt::Key_End, {}}});
         },
         {}},
        {"New",
         [&] { windowparts::action(*window, "newStageAction")->trigger(); },
         {u"新しいステージ GO!チップを選びました"_s}},
        {"an Open that fails", [&] { window->openStageFile(folder.filePath(u"missing.st2"_s)); }, {}},
        {"an Open",
         [&] { window->openStageFile(file); },
         {u"opened.st2 を開きました GO!チップを選びました"_s}},
        {"Save",
         [&] { windowparts::action(*window, "saveStageAction")->trigger(); },
         {u"opened.st2 を保存しました"_s}},
        {"Save As", [&] { saveAs(windowsName); }, {u"ステージ1.st2 を保存しました"_s}},
        {"a Save As cancelled", [&] { saveAs(std::nullopt); }, {}},
        {"a Save As that fails", [&] { saveAs(folder.filePath(u"missing/stage.st2"_s)); }, {}},
        {"an Open of the Windows name",
         [&] { window->openStageFile(windowsName); },
         {u"ステージ1.st2 を開きました GO!チップを選びました"_s}},
        // In the palette the focus moves to the chip picked, which is read:
        // nothing more is said.
        {"Tab and picks in the palette",
         [&] {
             QTest::keyClick(map(), Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
         },
         {}},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(said.take(), step.said) << step.what;
    }
    EXPECT_EQ(window->document().selectedChip(), 3);
    EXPECT_EQ(window->document().chipAt(5, 7), 3) << "the Open did not happen";
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(Accessibility, TheAnnouncerIsANotificationThatNeverTakesTheFocus)
{
    auto *announcer = window->findChild<Announcer *>(u"announcer"_s);
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(announcer->size().isEmpty());
    // Shown to be heard, never claimed to be on the screen.
    announcer->say(u"灯油を選びました"_s);
    EXPECT_TRUE(iface->state().invisible);
    // Not a stop for Tab either.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), announcer);
    }
}

} // namespace
