// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"
#include "windowsupport.h"

#include "stage/stagedocument.h"
#include "stage/stagefile.h"
#include "tests/stage/stagetestdata.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool isWall(int c, int r)
{
    return c == 0 || c == 21 || r == 0 || r == 21;
}

TEST_F(EditorFixture, ShowsTheDefaultStageAndTheSelectedChipFromTheStart)
{
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), u"GO!チップ"_s);
    const QImage shown = shownFrame();
    ASSERT_EQ(shown.size(), QSize(440, 440));
    for (int r = 0; r < 22; ++r) {
        for (int c = 0; c < 22; ++c) {
            // Snowmen round the edge, ice inside.
            ASSERT_EQ(cellOf(shown, c, r), sheetPattern(isWall(c, r) ? 4 : 3)) << "cell " << c << ", " << r;
        }
    }
}

// Each cell shows its own chip's tile, exactly: the map and the stage
// pictures draw with the one rule from a code to its tile
// (pictures::tileForCode), so what is left to go wrong here is where and
// how the view puts each tile.
TEST_F(EditorFixture, EveryCodeIsDrawnWithItsOwnPattern)
{
    QRandomGenerator random(17);
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            window->document().setChipAt(c, r, static_cast<int>(random.bounded(10)));
    const QImage shown = shownFrame();
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            ASSERT_EQ(cellOf(shown, c, r), sheetPattern(window->document().chipAt(c, r)))
                << "cell " << c << ", " << r;
}

class CodesWithoutAPattern : public EditorFixture, public ::testing::WithParamInterface<int>
{
};

// The cell showed a chip before; with a code the sheet has no pattern for
// it must come out black, not keep the old chip.
TEST_P(CodesWithoutAPattern, DrawBlackAndLeaveNothingOver)
{
    ASSERT_EQ(cellOf(shownFrame(), 5, 7), sheetPattern(3));
    window->document().setChipAt(5, 7, GetParam());
    window->document().setChipAt(0, 0, GetParam());

    const QImage shown = shownFrame();
    EXPECT_TRUE(cellIsBlack(shown, 5, 7));
    EXPECT_TRUE(cellIsBlack(shown, 0, 0));
    EXPECT_EQ(cellOf(shown, 6, 7), sheetPattern(3));
    EXPECT_EQ(cellOf(shown, 1, 0), sheetPattern(4));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodesWithoutAPattern, ::testing::Values(-1, 10, 99, INT_MIN, INT_MAX));

struct ChipRow {
    int code;
    QString name;
};

void PrintTo(const ChipRow &row, std::ostream *os)
{
    *os << "chip" << row.code;
}

class PalettePick : public EditorFixture, public ::testing::WithParamInterface<ChipRow>
{
};

TEST_P(PalettePick, SelectsTheChipAndTheLabelAndPaletteFollow)
{
    const ChipRow &row = GetParam();
    const stage::Grid before = window->document().grid();

    pick(row.code);
    EXPECT_EQ(window->document().selectedChip(), row.code);
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), row.name);
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(windowparts::palettePicture(*window, code)->isChecked(), code == row.code) << code;
    EXPECT_EQ(window->document().grid(), before) << "picking a chip changed the stage";
}

INSTANTIATE_TEST_SUITE_P(
    Chips, PalettePick, ::testing::ValuesIn([] {
        std::vector<ChipRow> rows;
        for (int code = 0; code < 10; ++code)
            rows.push_back({code, stagetest::kChipNames[static_cast<std::size_t>(code)]});
        return rows;
    }()),
    [](const auto &info) { return "chip" + std::to_string(info.param.code); });

class SelectionOutsideTheChipCodes : public EditorFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(SelectionOutsideTheChipCodes, LeavesTheLabelChoosesNoPictureAndStillDraws)
{
    pick(4);
    ASSERT_EQ(windowparts::selectedChipLabel(*window)->text(), u"雪だるま"_s);

    window->document().selectChip(GetParam());
    window->document().setChipAt(3, 3, 7);
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), u"雪だるま"_s);
    for (int code = 0; code < 10; ++code)
        EXPECT_FALSE(windowparts::palettePicture(*window, code)->isChecked()) << code;
    EXPECT_EQ(cellOf(shownFrame(), 3, 3), sheetPattern(7));
}

INSTANTIATE_TEST_SUITE_P(Values, SelectionOutsideTheChipCodes, ::testing::Values(-1, 10, INT_MIN, INT_MAX));

// What can change the map or the label.
enum class Change {
    Pick,
    Placement,
    NewStage,
    OpenFromMenu,
    OpenFromCommandLine,
    Drop,
    FailedOpen,
};

struct ChangeRow {
    std::string name;
    Change change;
    bool active; // false: another program is active throughout
};

void PrintTo(const ChangeRow &row, std::ostream *os)
{
    *os << row.name;
}

// The window shown on the (offscreen) screen, as it is there: what the
// window last put on the screen, not what it would paint if asked now.
class ShownWindow : public EditorFixture, public ::testing::WithParamInterface<ChangeRow>
{
protected:
    QImage mapOnScreen() const
    {
        const QPoint at = windowparts::mapView(*window)->mapTo(window.get(), QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), 440, 440)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QImage stagePicture() const { return ::stagePicture(window->document().grid()); }
};

TEST_P(ShownWindow, ShowsTheStageAndTheSelectedChipAfterEveryChange)
{
    const ChangeRow &row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A stage unlike the default one, with chip 8 in cell (5, 7).
    const QString other = folder.filePath(u"other.st2"_s);
    {
        stage::Grid grid = stagetest::gridFromRows(stagetest::kDefaultRows);
        grid[5][7] = 8;
        grid[0][0] = 1;
        ASSERT_TRUE(stagetest::writeBytes(other, stage::stageLine(grid)));
    }
    const QString broken = folder.filePath(u"broken.st2"_s);
    ASSERT_TRUE(stagetest::writeBytes(broken, QByteArray("not a stage")));

    window->show();
    QWidget elsewhere;
    elsewhere.setWindowTitle(u"another window"_s);
    if (row.active) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    } else {
        // Another program has the focus: the editor's windows are all
        // inactive, and so is the editor itself. (Offscreen there is no
        // other program; a window of the test's own stands in for it, and
        // the application is told it is inactive, as it would be.)
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Something to change from: chip 9 picked and placed.
    pick(9);
    clickMap(QPointF(6 * 20 + 3, 7 * 20 + 3));
    QCoreApplication::processEvents();
    ASSERT_EQ(mapOnScreen(), stagePicture());

    switch (row.change) {
    case Change::Pick: pick(5); break;
    case Change::Placement: clickMap(QPointF(2 * 20 + 3, 3 * 20 + 3)); break;
    case Change::NewStage: windowparts::action(*window, "newStageAction")->trigger(); break;
    case Change::OpenFromMenu:
        dialogs.answers.push_back(other);
        windowparts::action(*window, "openStageAction")->trigger();
        break;
    case Change::OpenFromCommandLine: window->openStageFile(other); break;
    case Change::Drop: {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        ASSERT_TRUE(QTest::qWaitFor([this, &other] { return window->document().fileName() == other; }));
        break;
    }
    case Change::FailedOpen: window->openStageFile(broken); break;
    }

    // The event loop settles: what the change posted (the repaint among
    // it) is handled, and what that posted in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow() == window.get(), row.active)
        << "the test changed the active window";
    const QImage shown = mapOnScreen();
    const QImage expected = stagePicture();
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            ASSERT_EQ(cellOf(shown, c, r), cellOf(expected, c, r)) << "cell " << c << ", " << r;
    const std::int32_t selected = window->document().selectedChip();
    EXPECT_EQ(windowparts::selectedChipLabel(*window)->text(), stage::chipName(selected));
    if (row.change == Change::FailedOpen) {
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(window->document().chipAt(6, 7), 9) << "the failed open changed the stage";
    } else {
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

std::vector<ChangeRow> changeRows()
{
    const std::pair<const char *, Change> changes[] = {
        {"Pick", Change::Pick},
        {"Placement", Change::Placement},
        {"NewStage", Change::NewStage},
        {"OpenFromMenu", Change::OpenFromMenu},
        {"OpenFromCommandLine", Change::OpenFromCommandLine},
        {"Drop", Change::Drop},
        {"FailedOpen", Change::FailedOpen},
    };
    std::vector<ChangeRow> rows;
    for (bool active : {true, false})
        for (const auto &[name, change] : changes)
            rows.push_back({std::string(name) + (active ? "WhileActive" : "WhileAnotherWindowIsActive"),
                            change, active});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Changes, ShownWindow, ::testing::ValuesIn(changeRows()),
                         [](const auto &info) { return info.param.name; });

// The map is a picture of the stage: a right-to-left layout (-reverse)
// mirrors the window's texts, not the map.
TEST(RightToLeft, TheMapStillDrawsColumnZeroOnTheLeft)
{
    struct Direction {
        Direction() { QApplication::setLayoutDirection(Qt::RightToLeft); }
        ~Direction() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } reversed;
    MainWindow window;
    ASSERT_EQ(window.layoutDirection(), Qt::RightToLeft);
    // Nothing on the stage is symmetric once these are placed.
    window.document().setChipAt(0, 3, 9);
    window.document().setChipAt(1, 3, 5);
    window.document().setChipAt(6, 10, 2);

    MapView *map = windowparts::mapView(window);
    const QImage shown = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, stagePicture(window.document().grid()));
    EXPECT_EQ(cellOf(shown, 0, 3), sheetPattern(9));

    // A click and the keys act on the cell drawn there.
    QTest::mouseClick(windowparts::palettePicture(window, 7), Qt::LeftButton);
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, QPoint(25, 65));
    EXPECT_EQ(window.document().chipAt(1, 3), 7);
    QTest::keyClick(map, Qt::Key_Right);
    EXPECT_EQ(map->currentIndex().column(), 2);
}

} // namespace
