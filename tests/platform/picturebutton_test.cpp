// SPDX-License-Identifier: MIT
#include "platform/picturebutton.h"

#include "mousesteps.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Tests a button that is drawn as nothing but its picture, from three sides. Table rows of mouse
// events are sent to a fresh button and the clicks counted. A shown window with two buttons then
// moves the focus between them for different reasons and compares what is painted with the plain
// picture. Last, two buttons under one parent are read and operated through Qt's accessibility
// interface, as a screen reader would do it.
struct PickRow {
    std::string name;
    std::vector<MouseStep> events;
    int clicks;
};

void PrintTo(const PickRow &row, std::ostream *os)
{
    *os << row.name;
}

class PictureButtonClicks : public ::testing::TestWithParam<PickRow>
{
};

TEST_P(PictureButtonClicks, CountOnlyALeftPressAndReleaseOnThePicture)
{
    const PickRow &row = GetParam();
    QPixmap picture(20, 20);
    picture.fill(Qt::red);
    platform::PictureButton button(picture);
    button.resize(20, 20);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    sendMouseSteps(button, row.events);
    EXPECT_EQ(clicks.count(), row.clicks);
}

// The edges are 0 and 20, the latter already outside. Rounded to whole pixels, 19.6 would wrongly
// fall outside and -0.3 inside.
INSTANTIATE_TEST_SUITE_P(
    Rows, PictureButtonClicks,
    ::testing::Values(
        PickRow{"LeftClick", {{Press, {10, 10}, Qt::LeftButton}, {Release, {10, 10}, Qt::LeftButton}}, 1},
        PickRow{"InsideTheLastPixel",
                {{Press, {19.6, 19.6}, Qt::LeftButton}, {Release, {19.6, 19.6}, Qt::LeftButton}},
                1},
        PickRow{"ReleasedOffThePicture",
                {{Press, {10, 10}, Qt::LeftButton}, {Release, {20, 10}, Qt::LeftButton}},
                0},
        PickRow{"ReleasedJustLeftOfIt",
                {{Press, {10, 10}, Qt::LeftButton}, {Release, {-0.3, 10}, Qt::LeftButton}},
                0},
        PickRow{"RightButton", {{Press, {10, 10}, Qt::RightButton}, {Release, {10, 10}, Qt::RightButton}}, 0},
        PickRow{"ReleaseWithoutPress", {{Release, {10, 10}, Qt::LeftButton}}, 0}),
    [](const auto &info) { return info.param.name; });

// Two pictures in an active window: `button`, the one looked at, and
// `other`, somewhere for the focus to go; `plain` is the picture alone.
class PictureButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_picture.fill(QColor(10, 200, 30));
        button = new platform::PictureButton(m_picture, &m_window);
        other = new platform::PictureButton(m_picture, &m_window);
        button->setGeometry(0, 0, 20, 20);
        other->setGeometry(30, 0, 20, 20);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        plain = m_picture.toImage().convertToFormat(QImage::Format_RGB32);
    }

    QImage shown() const { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QPixmap m_picture{20, 20};
    QWidget m_window;
    platform::PictureButton *button = nullptr;
    platform::PictureButton *other = nullptr;
    QImage plain;
};

// A mouse user sees the picture and nothing else, checked or not; focus
// from the keyboard adds a frame, focus from anywhere else does not.
TEST_F(PictureButton, DrawsItsPictureAndAFrameOnlyForKeyboardFocus)
{

    EXPECT_EQ(shown(), plain);
    button->setChecked(true);
    EXPECT_EQ(shown(), plain);
    button->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(shown(), plain);

    other->setFocus(Qt::OtherFocusReason);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_NE(shown(), plain);
    EXPECT_EQ(shown().copy(5, 5, 10, 10), plain.copy(5, 5, 10, 10)) << "the frame covers the picture";
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shown(), plain);
}

// A click gives the picture the focus, as the window system delivers it,
// and the frame stays away as for any focus the keyboard did not bring; a
// key afterwards acts on the clicked picture.
TEST_F(PictureButton, TakesTheFocusFromAClickWithoutAFrame)
{
    // From a frame shown for the keyboard's focus, too, kept while a menu
    // or another window had the focus: the click hides it.
    other->setFocus(Qt::TabFocusReason);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_NE(shown(), plain);
    other->setFocus(Qt::ActiveWindowFocusReason);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button->hasFocus()) << "the click left the focus on "
                                    << qPrintable(QApplication::focusWidget()->objectName());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(shown(), plain) << "a click showed the focus frame";
    // A menu or another window takes the focus and hands it back: still none.
    other->setFocus(Qt::ActiveWindowFocusReason);
    button->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(shown(), plain);
    // Tab still shows it.
    other->setFocus(Qt::TabFocusReason);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_NE(shown(), plain);
}

TEST_F(PictureButton, IsARadioButtonToAssistiveTechnology)
{
    // Two of a group, as on the palette: a screen reader names each, tells
    // which one is chosen, reaches it although it takes focus only from the
    // keyboard, and chooses the other with its action, as a mouse click or
    // the arrow keys would.
    QWidget group;
    platform::PictureButton spring(QPixmap(20, 20), &group);
    platform::PictureButton kerosene(QPixmap(20, 20), &group);
    spring.setAccessibleName(QStringLiteral("バネ"));
    kerosene.setAccessibleName(QStringLiteral("灯油"));
    spring.setChecked(true);
    QSignalSpy chosen(&kerosene, &QAbstractButton::toggled);

    struct Row {
        platform::PictureButton *button;
        QString name;
    };
    const auto describe
        = [](platform::PictureButton &button) { return QAccessible::queryAccessibleInterface(&button); };
    for (const Row &row : {Row{&spring, QStringLiteral("バネ")}, Row{&kerosene, QStringLiteral("灯油")}}) {
        SCOPED_TRACE(row.name.toStdString());
        QAccessibleInterface *iface = describe(*row.button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::RadioButton);
        EXPECT_EQ(iface->text(QAccessible::Name), row.name) << "named by its accessible name alone";
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_TRUE(iface->state().focusable);
        EXPECT_EQ(iface->state().checked, row.button == &spring);
    }

    QAccessibleActionInterface *actions = describe(kerosene)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        << actions->actionNames().join(u", ").toStdString();
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(kerosene.isChecked());
    EXPECT_FALSE(spring.isChecked()) << "one of the group is chosen";
    EXPECT_TRUE(describe(kerosene)->state().checked);
    EXPECT_FALSE(describe(spring)->state().checked);
}

} // namespace
