// SPDX-License-Identifier: MIT
// What the about box and the read-me window have in common: both are
// dialogs to the keyboard and to assistive tools.
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Runs the same checks on the about box and the read-me window: how they appear to assistive tools
// before, during and after showing, and whether Escape closes them. Each case supplies a function
// that builds the dialog, and SetUp calls it with a main window as parent. The tests queue a timer
// before exec(), which blocks, so that the checks run while the dialog is open and then close it.
struct WindowCase {
    std::string name;
    std::function<std::unique_ptr<QDialog>(QWidget *)> make;
    QString title;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class SecondaryWindows : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override { dialog = GetParam().make(&mainWindow); }

    QWidget mainWindow;
    // Declared after mainWindow so that it is destroyed first and leaves its parent's list of
    // children. In the other order the parent would delete the dialog and this pointer would
    // delete it again.
    std::unique_ptr<QDialog> dialog;
};

TEST_P(SecondaryWindows, AreDialogsNamedByTheirTitle)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dialog.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    EXPECT_EQ(iface->text(QAccessible::Name), GetParam().title);
    EXPECT_TRUE(iface->state().invisible) << "built hidden";

    QAccessible::Role shownRole = QAccessible::NoRole;
    QString shownName;
    bool shownVisible = false;
    int indexUnderApplication = -1;
    QTimer::singleShot(0, dialog.get(), [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        shownRole = iface->role();
        shownName = iface->text(QAccessible::Name);
        shownVisible = !iface->state().invisible;
        // Where a screen reader finds it: among the application's windows.
        QAccessibleInterface *application = iface->parent();
        if (application && application->role() == QAccessible::Application)
            indexUnderApplication = application->indexOfChild(iface);
        dialog->close();
    });
    dialog->exec();
    EXPECT_EQ(shownRole, QAccessible::Dialog);
    EXPECT_EQ(shownName, GetParam().title);
    EXPECT_TRUE(shownVisible);
    EXPECT_GE(indexUnderApplication, 0) << "not a window of the application";
    EXPECT_TRUE(iface->state().invisible) << "still announced after closing";
}

TEST_P(SecondaryWindows, EscapeClosesFromWhereverTheFocusStarts)
{
    // The second round shows that a reopened dialog gives the focus to a widget again and still
    // reacts to Escape.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        bool closedByEscape = false;
        QString focusedName;
        QTimer::singleShot(0, dialog.get(), [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            focusedName = focused->objectName();
            QTest::keyClick(focused, Qt::Key_Escape);
            QCoreApplication::processEvents();
            closedByEscape = !dialog->isVisible();
            dialog->close();
        });
        // close() also ends a dialog with Rejected, so this result alone does not prove that
        // Escape worked; closedByEscape does.
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        EXPECT_TRUE(closedByEscape) << "Escape in " << focusedName.toStdString() << " left it open";
    }
}

// The cases hold functions rather than finished dialogs, so each test gets a new one.
INSTANTIATE_TEST_SUITE_P(
    Both, SecondaryWindows,
    ::testing::Values(WindowCase{"AboutBox",
                                 [](QWidget *parent) { return std::make_unique<AboutBox>(parent); },
                                 QStringLiteral("バージョン情報")},
                      WindowCase{"ReadMeWindow",
                                 [](QWidget *parent) { return std::make_unique<ReadMeWindow>(parent); },
                                 QStringLiteral("必ずお読みください")}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return info.param.name; });

// What a screen reader is told of their parts is true: the about box's
// bordered panel is a pane in the box (Qt takes a plain frame for a
// window's border), its picture is named for what it shows, and the read-me
// text, which has no label, is named by the window's title.
TEST(SecondaryWindowParts, AreNamedAndRoledForWhatTheyAre)
{
    AboutBox box;
    QAccessibleInterface *panel
        = QAccessible::queryAccessibleInterface(box.findChild<QWidget *>(u"Panel1"_s));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->role(), QAccessible::Pane);
    QAccessibleInterface *picture
        = QAccessible::queryAccessibleInterface(box.findChild<QWidget *>(u"Image1"_s));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), u"凍った湖の冬の夜の絵"_s);

    ReadMeWindow readMe;
    QAccessibleInterface *memo
        = QAccessible::queryAccessibleInterface(readMe.findChild<QWidget *>(u"Memo1"_s));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(QAccessible::Name), u"必ずお読みください"_s);
}

} // namespace
