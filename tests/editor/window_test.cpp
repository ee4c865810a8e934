// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"
#include "windowsupport.h"

#include "editor/mapview.h"
#include "platform/panel.h"
#include "stage/stagedocument.h"
#include "stage/stagefile.h"
#include "tests/stage/stagetestdata.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Checks the editor's main window as it is built and painted: control positions, texts and
// colours, the palette pictures, the path field, the menus, and leaving the program. One
// parameterised test runs once per row of a layout table, while the others are plain fixture
// tests. They all reach the window through the fixture's `window` and find widgets by object name,
// directly or through `windowparts`, so renaming an object breaks them. Tests that judge painting
// grab a widget into an RGB32 image and look at its pixels instead of trusting properties alone.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// One expected control. An unset optional means the property is not checked at all, which differs
// from an empty value: `pathField` gives an empty text, so its text is read and must be empty,
// while `mapView` gives none and `textOf` is never called for it.
struct ControlRow {
    std::string name;
    const char *parent; // "clientArea": the window's client area
    // QRect counts as empty when either side is zero or less, so QRect(24, 16, 0, 0) still carries
    // a position to check, (24, 16), but no size. This suits a label whose size depends on the
    // font.
    QRect geometry;     // relative to the parent; an empty size: sized to its contents
    std::optional<QString> text;
    std::optional<QColor> background;
    std::optional<QColor> foreground;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ControlRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const ControlRow &row, std::ostream *os)
{
    *os << row.name;
}

// Tries each supported widget class in turn, because the caption sits behind a different getter in
// each. A new kind of control with a text in the table needs a branch here.
QString textOf(const QWidget *w)
{
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (auto *panel = qobject_cast<const platform::Panel *>(w))
        return panel->caption();
    // The empty result alone could pass for a row that expects an empty text, so the failure is
    // recorded explicitly. It doesn't throw or abort; the caller carries on with its comparison.
    ADD_FAILURE() << "no text to read from " << w->objectName().toStdString();
    return {};
}

class WindowControls : public EditorFixture, public ::testing::WithParamInterface<ControlRow>
{
};

// Looks up the row's control anywhere below the window, then insists on its direct parent, since
// the geometry is only meaningful relative to that. The two ASSERTs stop the test before a null
// pointer is used; the later EXPECTs let one run report every mismatch in a row.
TEST_P(WindowControls, SitWhereTheLayoutSays)
{
    const ControlRow &row = GetParam();
    auto *w = window->findChild<QWidget *>(QString::fromStdString(row.name));
    ASSERT_NE(w, nullptr);
    // The view compares characters; comparing the two `const char *` directly would compare
    // addresses.
    const QWidget *parent = QByteArrayView(row.parent) == "clientArea"
        ? window->centralWidget()
        : window->findChild<QWidget *>(QString::fromLatin1(row.parent));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(w->parentWidget(), parent);

    if (row.geometry.isEmpty()) {
        EXPECT_EQ(w->pos(), row.geometry.topLeft());
    } else {
        EXPECT_EQ(w->geometry(), row.geometry);
    }
    if (row.text) {
        EXPECT_EQ(textOf(w), *row.text);
    }

    // A disabled control paints with its disabled colours.
    const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (row.background) {
        // A child widget paints its palette background only when this flag is set, so the right
        // palette colour alone wouldn't prove that the background shows.
        EXPECT_TRUE(w->autoFillBackground());
        // The colour is read through the widget's own role, so the check holds whichever palette
        // role the control uses for its background.
        EXPECT_EQ(w->palette().color(group, w->backgroundRole()), *row.background);
    }
    if (row.foreground) {
        EXPECT_EQ(w->palette().color(group, w->foregroundRole()), *row.foreground);
    }
}

// Builds the row for one 20 by 20 palette picture, positioned inside `chipPictures`. For example,
// tipRow(6, 56, 64) expects `chipButton6` at (56, 64), with no text or colours checked.
ControlRow tipRow(int code, int left, int top)
{
    return {"chipButton" + std::to_string(code), "chipPictures", QRect(left, top, 20, 20), {}, {}, {}};
}

// Row names become test names, so they must be unique and contain only letters, digits or
// underscores. The numbers depend on each other: the last picture starts at (152, 64) and is 20
// wide and high, which gives `chipPictures` its 172 by 84. The side panel starts at x 441 and runs
// past the 640 wide client area, leaving 199 columns visible, enough for boxes that end at x 197.
INSTANTIATE_TEST_SUITE_P(
    Layout, WindowControls,
    ::testing::Values(
        ControlRow{"mapView", "clientArea", QRect(0, 0, 440, 440), {}, {}, {}},
        ControlRow{"sidePanel", "clientArea", QRect(441, 0, 640, 440), u"Panel1"_s, kBlack, {}},
        ControlRow{"logo", "sidePanel", QRect(56, 376, 100, 48), {}, {}, {}},
        ControlRow{"paletteBox", "sidePanel", QRect(1, 1, 197, 104), u"チップリスト"_s, {}, kWhite},
        tipRow(0, 24, 24), tipRow(1, 56, 24), tipRow(2, 88, 24), tipRow(3, 120, 24), tipRow(4, 152, 24),
        tipRow(5, 24, 64), tipRow(6, 56, 64), tipRow(7, 88, 64), tipRow(8, 120, 64), tipRow(9, 152, 64),
        ControlRow{"selectedChipBox", "sidePanel", QRect(1, 105, 197, 40), u"選択中のチップ"_s, {}, kWhite},
        ControlRow{"selectedChipLabel", "selectedChipBox", QRect(24, 16, 0, 0), u"GO!チップ"_s, kBlack,
                   kWhite},
        ControlRow{"pathField", "clientArea", QRect(0, 440, 641, 20), u""_s, kBlack, kWhite},
        // The pictures' own area starts at their box's corner, so they sit where they would in it.
        ControlRow{"chipPictures", "paletteBox", QRect(0, 0, 172, 84), {}, {}, {}}),
    [](const auto &info) { return info.param.name; });

TEST_F(EditorFixture, MainWindowIsAFixedClientAreaBelowTheMenuBar)
{
    EXPECT_EQ(window->objectName(), u"mainWindow"_s);
    EXPECT_EQ(window->windowTitle(), u"The ペルモアVarnholt ver.3.0"_s);
    EXPECT_EQ(window->pos(), QPoint(202, 103));
    // Equal minimum and maximum sizes are how a fixed size shows up in Qt.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window can be resized";

    // The menu bar and client area get their final geometry from the window's layout once it is
    // shown, so the sizes are measured only after exposure. The position is checked again at the
    // end because showing must not move the window.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QWidget *client = window->centralWidget();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->size(), QSize(640, 460));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a menu bar 22
    // high, bottom() is 21, the client area starts at 22 and the window is 482 high.
    EXPECT_EQ(client->y(), window->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(window->size(), QSize(640, 460 + window->menuBar()->height()));
    EXPECT_EQ(window->pos(), QPoint(202, 103));
}

TEST_F(EditorFixture, PalettePicturesAreTheSheetsPatterns)
{
    for (int code = 0; code < 10; ++code) {
        ASSERT_NE(windowparts::palettePicture(*window, code), nullptr);
        EXPECT_EQ(windowparts::palettePicture(*window, code)->objectName(),
                  QStringLiteral("chipButton%1").arg(code));
        // Converting to RGB32 drops alpha and any difference in pixel format, so the comparison is
        // about visible colours only.
        EXPECT_EQ(windowparts::palettePicture(*window, code)
                      ->grab()
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32),
                  sheetPattern(code))
            << "tip" << code;
    }
    // The logo is its picture's, pixel for pixel.
    EXPECT_EQ(
        windowparts::logo(*window)->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
        QImage(QStringLiteral(RESOURCES_FOLDER "/images/logo.png")).convertToFormat(QImage::Format_RGB32));
}

// The picked chip is framed in the gap around its picture, whichever way it
// was picked; around the others lies the bare ground. (The pictures
// themselves stay the tiles: see above, with chip 0 picked.)
TEST_F(EditorFixture, OnlyThePickedChipIsFramedAroundItsPicture)
{
    // Two parents up from a picture is the palette box: picture, `chipPictures`, `paletteBox`.
    // Grabbing the box captures whatever is drawn around the pictures, which grabbing a picture
    // would miss.
    QWidget *box = windowparts::palettePicture(*window, 0)->parentWidget()->parentWidget();
    // The colours within four pixels around chip `code`'s picture.
    const auto around = [this, box](int code) {
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QWidget *picture = windowparts::palettePicture(*window, code);
        const QRect own(picture->mapTo(box, QPoint(0, 0)), picture->size());
        // Pictures are 32 apart horizontally and 20 wide, leaving a gap of 12, so a reach of 4 on
        // each side never overlaps a neighbour's reach. A frame drawn wider than that could spill
        // into the next chip's sample.
        const QRect reach = own.adjusted(-4, -4, 4, 4);
        QSet<QRgb> colours;
        for (int y = reach.top(); y <= reach.bottom(); ++y)
            for (int x = reach.left(); x <= reach.right(); ++x)
                if (!own.contains(x, y))
                    colours.insert(shown.pixel(x, y));
        return colours;
    };
    // Chip 9 serves as the reference for bare ground, so it must not be picked here, nor be added
    // to the list of picks below. The single colour asserted next shows that nothing is drawn
    // around it.
    const QSet<QRgb> ground = around(9);
    ASSERT_EQ(ground.size(), 1);
    // Moving from 0 to 7 to 3 also shows that the frame leaves the previous chip. After picking 7,
    // chip 0 must be back to plain ground and only chip 7 may differ.
    for (const int picked : {0, 7, 3}) {
        if (picked == 3)
            window->document().selectChip(picked); // as a digit key picks
        else
            pick(picked);
        for (int code = 0; code < 10; ++code)
            EXPECT_EQ(around(code) == ground, code != picked)
                << "chip " << code << ", chip " << picked << " picked";
    }
}

TEST_F(EditorFixture, PathFieldIsAnEmptyReadOnlyFieldThatAClickDoesNotFocus)
{
    EXPECT_TRUE(windowparts::pathField(*window)->isReadOnly());
    EXPECT_FALSE(windowparts::pathField(*window)->focusPolicy() & Qt::ClickFocus);
    EXPECT_TRUE(windowparts::pathField(*window)->text().isEmpty());

    // White text on black, as it is painted.
    windowparts::pathField(*window)->setText(u"/stages/面1.st2"_s);
    // The background is sampled near the right edge, which the short text doesn't reach, and the
    // glyphs are counted in the left quarter, where the text begins.
    const QImage shot
        = windowparts::pathField(*window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 5, shot.height() / 2)), kBlack);
    // Smoothed glyphs are grey at their edges; only white text has pixels
    // this light at their cores.
    int light = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width() / 4; ++x)
            light += qGray(shot.pixel(x, y)) >= 224;
    EXPECT_GT(light, 5) << "no white text";
}

// An entry without a caption stands for a separator; the test below relies on this to decide both
// what kind of action to expect and whether to compare its text.
struct MenuEntry {
    const char *name;
    QString caption; // empty for the separator
};

TEST_F(EditorFixture, MenuBarHoldsTwoMenusInOrderWithoutShortcuts)
{
    const std::vector<std::pair<MenuEntry, std::vector<MenuEntry>>> expected = {
        {{"fileMenu", u"ファイル(&F)"_s},
         {{"newStageAction", u"新規作成(&N)"_s},
          {"openStageAction", u"開く(&O)"_s},
          {"saveStageAction", u"上書き保存(&S)"_s},
          {"saveStageAsAction", u"名前を付けて保存(&A)"_s},
          {"quitSeparator", {}},
          {"quitAction", u"終了(&X)"_s}}},
        {{"otherMenu", u"その他(&O)"_s},
         {{"readMeAction", u"ReadMe(&R)"_s}, {"aboutAction", u"バージョン情報(&V)"_s}}},
    };

    const QList<QAction *> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), qsizetype(expected.size()));
    int separators = 0;
    for (std::size_t m = 0; m < expected.size(); ++m) {
        const auto &[menuEntry, items] = expected[m];
        QMenu *menu = menus[qsizetype(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(menuEntry.name));
        EXPECT_EQ(menu->title(), menuEntry.caption);
        const QList<QAction *> actions = menu->actions();
        // The sizes must match before the loop indexes `actions` by the position in `items`.
        ASSERT_EQ(actions.size(), qsizetype(items.size())) << menuEntry.name;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QAction *action = actions[qsizetype(i)];
            EXPECT_EQ(action->objectName(), QString::fromLatin1(items[i].name));
            EXPECT_EQ(action->isSeparator(), items[i].caption.isEmpty()) << items[i].name;
            if (!action->isSeparator()) {
                EXPECT_EQ(action->text(), items[i].caption);
            }
            separators += action->isSeparator();
        }
    }
    EXPECT_EQ(separators, 1);

    // The public pointers are the menu's own items.
    EXPECT_EQ(windowparts::menu(*window, "fileMenu")->menuAction(), menus[0]);
    EXPECT_EQ(windowparts::menu(*window, "otherMenu")->menuAction(), menus[1]);
    EXPECT_EQ(windowparts::menu(*window, "fileMenu")->actions(),
              (QList<QAction *>{windowparts::action(*window, "newStageAction"),
                                windowparts::action(*window, "openStageAction"),
                                windowparts::action(*window, "saveStageAction"),
                                windowparts::action(*window, "saveStageAsAction"),
                                windowparts::action(*window, "quitSeparator"),
                                windowparts::action(*window, "quitAction")}));
    EXPECT_EQ(windowparts::menu(*window, "otherMenu")->actions(),
              (QList<QAction *>{windowparts::action(*window, "readMeAction"),
                                windowparts::action(*window, "aboutAction")}));

    // The search is recursive and finds the two menus' own actions plus their eight items, ten in
    // all. It is a lower bound because Qt may add actions of its own, and it keeps the loop below
    // from passing on an empty list.
    const QList<QAction *> all = window->findChildren<QAction *>();
    EXPECT_GE(all.size(), 10);
    for (const QAction *action : all)
        EXPECT_TRUE(action->shortcuts().isEmpty()) << action->objectName().toStdString();
}

// Counts the close events a window receives.
class CloseCounter : public QObject
{
public:
    int closes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        closes += event->type() == QEvent::Close;
        // Returning false lets the event go on to the window, so counting doesn't change how it
        // reacts to a close.
        return false;
    }
};

TEST_F(EditorFixture, ExitEndsTheEventLoopWithoutClosingOrWriting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An opened file and an edited stage: a save on the way out would show.
    const QString opened = dir.filePath(u"opened.st2"_s);
    const QByteArray original = stage::stageLine(stagetest::gridFromRows(stagetest::kDefaultRows));
    ASSERT_TRUE(stagetest::writeBytes(opened, original));
    // The answer is queued before the action is triggered, so that the open request finds the path
    // waiting.
    dialogs.answers.push_back(opened);
    windowparts::action(*window, "openStageAction")->trigger();
    ASSERT_EQ(window->document().fileName(), opened);
    clickMap(QPointF(30, 30));
    // Opening the file may have left its own record, so it is cleared to make the later check
    // cover only what happens on exit.
    dialogs.asked.clear();

    window->show();
    // Lives on the stack and is destroyed before the fixture's window; Qt drops a destroyed object
    // from the filter list by itself.
    CloseCounter counter;
    window->installEventFilter(&counter);
    // Should Exit not end the loop, this ends it with another code. It goes
    // with the test, so it cannot end a later test's loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(99); });
    guard.start(5000);
    // The trigger is deferred until the loop is running, because asking an event loop to exit
    // before exec() has started it has no effect.
    QTimer::singleShot(0, window.get(), [this] { windowparts::action(*window, "quitAction")->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);

    // Leaving must bypass closing altogether: no close event, the window still visible, no
    // question asked, and the file's bytes and the folder's contents unchanged despite the edit.
    EXPECT_EQ(counter.closes, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(stagetest::entries(dir.path()), QStringList{u"opened.st2"_s});
    EXPECT_EQ(stagetest::readBytes(opened), original);
}

} // namespace
