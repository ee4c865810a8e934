// SPDX-License-Identifier: MIT
#include "dialogs/linklabel.h"
#include "testsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Blue is the resting colour the fixture sets. Aqua and red are the label's default hot and pushed
// colours, as the property test at the end confirms; tests that set no colours of their own depend
// on that. Green and yellow differ from the defaults.
const QColor kBlue(0, 0, 255);
const QColor kAqua(0, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);

const QString kAddress = QStringLiteral("http://links.example/page");
// The edge points further down are derived from this size, so they move with it.
constexpr QRect kLabelRect{10, 10, 100, 12};

// A label inside a plain window, blue as the about box makes its links.
class LinkLabelTest : public ::testing::Test
{
protected:
    // The label is a child of the window, a member of the fixture, and is deleted with it after
    // each test. The window stays hidden unless a test shows it, since events sent directly reach
    // the label anyway.
    void SetUp() override
    {
        window.resize(200, 100);
        label = new LinkLabel(kAddress, &window);
        label->setGeometry(kLabelRect);
        label->setTextColor(kBlue);
    }

    // These helpers use sendEvent(), which returns after the label has handled the event, so a
    // test can check the result on the next line without an event loop.
    void enter()
    {
        const QPointF local(5, 5);
        QEnterEvent event(local, local, label->mapToGlobal(local));
        QCoreApplication::sendEvent(label, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(label, &event);
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint local)
    {
        // In a Qt mouse event buttons() gives the state after the event: a pressed button is
        // included, a released one no longer is.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, QPointF(local), label->mapToGlobal(QPointF(local)), button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(label, &event);
    }

    QWidget window;
    // Not owned here; the window deletes it.
    LinkLabel *label = nullptr;
};

// ---- colour changes ------------------------------------------------------

enum class Act { Enter, Leave, PressLeft, PressRight, ReleaseAt };

// One pointer action and the text colour expected right after it.
struct Step {
    Act act;
    QPoint where; // for ReleaseAt, in the label's coordinates
    QColor expected;
};

// A label's settings and a sequence of steps on it. The steps build on each other, so their order
// is part of the case.
struct ColourCase {
    std::string name;
    bool hotTrack;
    QColor hot;
    QColor pushed;
    std::vector<Step> steps;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test.
// TestWithParam would bring in that base a second time.
class LinkLabelColours : public LinkLabelTest, public ::testing::WithParamInterface<ColourCase>
{
};

// Plays the steps on one label and checks the colour after each, so a failure names the step that
// went wrong and not just the final state.
TEST_P(LinkLabelColours, FollowThePointer)
{
    const ColourCase &c = GetParam();
    label->setHotTrack(c.hotTrack);
    label->setHotColor(c.hot);
    label->setPushedColor(c.pushed);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step &s = c.steps[i];
        switch (s.act) {
        case Act::Enter: enter(); break;
        case Act::Leave: leave(); break;
        case Act::PressLeft: mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5}); break;
        case Act::PressRight: mouse(QEvent::MouseButtonPress, Qt::RightButton, {5, 5}); break;
        case Act::ReleaseAt: mouse(QEvent::MouseButtonRelease, Qt::LeftButton, s.where); break;
        }
        EXPECT_EQ(label->textColor(), s.expected) << "after step " << i;
        // A palette holds separate colours for active and inactive windows. If just the active
        // group were changed, the link would show an old colour while its window is in the
        // background.
        EXPECT_EQ(label->palette().color(QPalette::Inactive, QPalette::WindowText), s.expected)
            << "after step " << i << " (inactive window)";
    }
}

// Points around the edge in the label's coordinates. A label of 100 by 12 covers x 0 to 99 and y 0
// to 11, so the last pixel is (99, 11), while (100, 5) and (5, 12) are the first positions
// outside.
const QPoint kInside{5, 5};
const QPoint kLastPixel{kLabelRect.width() - 1, kLabelRect.height() - 1};
const QPoint kJustRight{kLabelRect.width(), 5};
const QPoint kJustBelow{5, kLabelRect.height()};
const QPoint kAboveLeft{-1, -1};
const QPoint kFarAway{150, 60};

// With hot tracking on, entering gives the hot colour, a press the pushed one, and a release goes
// back to hot inside the label or to the resting blue outside it. PressAndReleaseInside therefore
// runs aqua, red, aqua, blue. With hot tracking off the text stays blue throughout. ReleaseAt
// sends a left-button release whichever button was pressed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkLabelColours,
    ::testing::Values(
        ColourCase{"HoverOnAndOff", true, kAqua, kRed, {{Act::Enter, {}, kAqua}, {Act::Leave, {}, kBlue}}},
        ColourCase{"PressAndReleaseInside",
                   true,
                   kAqua,
                   kRed,
                   {{Act::Enter, {}, kAqua},
                    {Act::PressLeft, {}, kRed},
                    {Act::ReleaseAt, kInside, kAqua},
                    {Act::Leave, {}, kBlue}}},
        ColourCase{
            "ReleaseOnLastPixelCountsAsInside",
            true,
            kAqua,
            kRed,
            {{Act::Enter, {}, kAqua}, {Act::PressLeft, {}, kRed}, {Act::ReleaseAt, kLastPixel, kAqua}}},
        ColourCase{
            "ReleaseJustRightIsOutside",
            true,
            kAqua,
            kRed,
            {{Act::Enter, {}, kAqua}, {Act::PressLeft, {}, kRed}, {Act::ReleaseAt, kJustRight, kBlue}}},
        ColourCase{
            "ReleaseJustBelowIsOutside",
            true,
            kAqua,
            kRed,
            {{Act::Enter, {}, kAqua}, {Act::PressLeft, {}, kRed}, {Act::ReleaseAt, kJustBelow, kBlue}}},
        ColourCase{
            "ReleaseAboveLeftIsOutside",
            true,
            kAqua,
            kRed,
            {{Act::Enter, {}, kAqua}, {Act::PressLeft, {}, kRed}, {Act::ReleaseAt, kAboveLeft, kBlue}}},
        ColourCase{"ReleaseFarAwayThenLeave",
                   true,
                   kAqua,
                   kRed,
                   {{Act::Enter, {}, kAqua},
                    {Act::PressLeft, {}, kRed},
                    {Act::ReleaseAt, kFarAway, kBlue},
                    {Act::Leave, {}, kBlue}}},
        ColourCase{"AnyButtonPushes",
                   true,
                   kAqua,
                   kRed,
                   {{Act::Enter, {}, kAqua}, {Act::PressRight, {}, kRed}, {Act::ReleaseAt, kInside, kAqua}}},
        ColourCase{"OwnColours",
                   true,
                   kGreen,
                   kYellow,
                   {{Act::Enter, {}, kGreen},
                    {Act::PressLeft, {}, kYellow},
                    {Act::ReleaseAt, kInside, kGreen},
                    {Act::Leave, {}, kBlue}}},
        ColourCase{"HotTrackOffKeepsColour",
                   false,
                   kAqua,
                   kRed,
                   {{Act::Enter, {}, kBlue},
                    {Act::PressLeft, {}, kBlue},
                    {Act::ReleaseAt, kInside, kBlue},
                    {Act::ReleaseAt, kFarAway, kBlue},
                    {Act::Leave, {}, kBlue}}}),
    [](const ::testing::TestParamInfo<ColourCase> &info) { return info.param.name; });

// Green replaces the fixture's blue before the pointer comes in, so a label that went back to a
// colour fixed earlier would show blue after the leave.
TEST_F(LinkLabelTest, LeaveRestoresTheColourSeenOnEnter)
{
    // The saved colour is whatever the text had when the pointer came in,
    // not the colour the label was built with.
    label->setTextColor(kGreen);
    enter();
    EXPECT_EQ(label->savedColor(), kGreen);
    leave();
    EXPECT_EQ(label->textColor(), kGreen);
}

// ---- opening the link ----------------------------------------------------

struct OpenCase {
    // The settings of the label, the button used and the number of openings expected from one
    // enter, press, release and leave.
    std::string name;
    bool executable;
    bool hotTrack;
    Qt::MouseButton button;
    int expectedOpens;
};

void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkLabelOpens : public LinkLabelTest, public ::testing::WithParamInterface<OpenCase>
{
};

// The count is checked three times, after entering, after the press and after the pointer has
// left, so an opening at the wrong moment is caught even when the total would be right.
TEST_P(LinkLabelOpens, OnPressOnly)
{
    const OpenCase &c = GetParam();
    OpenRecorder recorder;
    label->setOpener(recorder.opener());
    label->setExecutable(c.executable);
    label->setHotTrack(c.hotTrack);

    enter();
    EXPECT_TRUE(recorder.opened.empty()) << "entering must not open";
    mouse(QEvent::MouseButtonPress, c.button, kInside);
    // The cast avoids comparing a signed expectation with an unsigned size.
    ASSERT_EQ(static_cast<int>(recorder.opened.size()), c.expectedOpens);
    mouse(QEvent::MouseButtonRelease, c.button, kInside);
    leave();
    ASSERT_EQ(static_cast<int>(recorder.opened.size()), c.expectedOpens) << "only the press opens";
    for (const QUrl &url : recorder.opened)
        EXPECT_EQ(url, QUrl(kAddress));
}

// Being executable is what decides: the three rows with it expect one opening, whatever the button
// or hot tracking, and the two without it expect none.
INSTANTIATE_TEST_SUITE_P(Cases, LinkLabelOpens,
                         ::testing::Values(OpenCase{"ExecutableLeft", true, true, Qt::LeftButton, 1},
                                           OpenCase{"ExecutableRight", true, true, Qt::RightButton, 1},
                                           OpenCase{"ExecutableWithoutHotTrack", true, false, Qt::LeftButton,
                                                    1},
                                           OpenCase{"NotExecutable", false, true, Qt::LeftButton, 0},
                                           OpenCase{"NotExecutableRight", false, true, Qt::RightButton, 0}),
                         [](const ::testing::TestParamInfo<OpenCase> &info) { return info.param.name; });

// A double or triple click opens the link once: the presses after the first
// of one quick sequence open nothing more, whether Qt pairs them into a
// double click or not. Times in ms, as the window system stamps them.
TEST_F(LinkLabelTest, OpensOnceForEachQuickSequenceOfPresses)
{
    // A press as it reaches the label: Qt delivers the second of a quick pair as a double-click
    // event, the third again as a plain press.
    struct Press {
        QEvent::Type type;
        int time;
    };
    // Presses within a sequence are 70 to 90 ms apart, separate clicks about 3 seconds. In the
    // last row the press at 7000 opens, those at 7080 and 7160 belong to the same sequence, and
    // the one at 10000 comes 2840 ms later and opens again, which makes 2.
    const struct {
        const char *what;
        std::vector<Press> presses;
        int opens;
    } rows[] = {
        {"a double click", {{QEvent::MouseButtonPress, 1000}, {QEvent::MouseButtonDblClick, 1090}}, 1},
        {"a triple click",
         {{QEvent::MouseButtonPress, 2000},
          {QEvent::MouseButtonDblClick, 2080},
          {QEvent::MouseButtonPress, 2160}},
         1},
        {"two clicks apart", {{QEvent::MouseButtonPress, 3000}, {QEvent::MouseButtonPress, 6000}}, 2},
        {"a triple click, then one apart",
         {{QEvent::MouseButtonPress, 7000},
          {QEvent::MouseButtonDblClick, 7080},
          {QEvent::MouseButtonPress, 7160},
          {QEvent::MouseButtonPress, 10000}},
         2},
    };
    label->setExecutable(true);
    for (const auto &row : rows) {
        // The recorder is new for each row but the label is the same, and so is whatever it
        // remembers of the last press. The times therefore keep rising from row to row, with gaps
        // of at least 840 ms (2160 to 3000), so that a row's first press starts a new sequence.
        // Keep such a gap when adding rows.
        OpenRecorder recorder;
        label->setOpener(recorder.opener());
        for (const Press &press : row.presses) {
            const QPointF at(kInside);
            QMouseEvent down(press.type, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            // The constructor leaves the timestamp at 0, which would make all presses look
            // simultaneous.
            down.setTimestamp(static_cast<quint64>(press.time));
            QCoreApplication::sendEvent(label, &down);
            // A release 10 ms after each press, before the next one is due, completes the click as
            // a real mouse would.
            QMouseEvent up(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            up.setTimestamp(static_cast<quint64>(press.time + 10));
            QCoreApplication::sendEvent(label, &up);
        }
        EXPECT_EQ(static_cast<int>(recorder.opened.size()), row.opens) << row.what;
    }
}

// From the keyboard: the keys that open a link open it as a press does, and
// are taken by the label, so that a dialog's default button does not take
// them as well.
TEST_F(LinkLabelTest, ReturnEnterAndSpaceOpenItAsAPressDoes)
{
    // Opening and taking the key are separate expectations. A held Space and Return on a label
    // that is not executable open nothing but are still taken; a key the label has no use for is
    // left to others.
    const struct {
        const char *what;
        Qt::Key key;
        bool executable;
        bool autoRepeat;
        int opens;
        bool taken;
    } rows[] = {
        {"Return", Qt::Key_Return, true, false, 1, true},
        {"Enter", Qt::Key_Enter, true, false, 1, true},
        {"Space", Qt::Key_Space, true, false, 1, true},
        {"Space held", Qt::Key_Space, true, true, 0, true},
        {"Return, not executable", Qt::Key_Return, false, false, 0, true},
        {"another key", Qt::Key_A, true, false, 0, false},
    };
    for (const auto &row : rows) {
        OpenRecorder recorder;
        label->setOpener(recorder.opener());
        label->setExecutable(row.executable);
        QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier, QString(), row.autoRepeat);
        QCoreApplication::sendEvent(label, &press);
        // An event is accepted until a handler ignores it, and an ignored key travels on to the
        // parent widget. In a dialog that is how Return reaches the default button, so the flag
        // tells whether the key stopped at the label. The plain window here has no use for the
        // keys either.
        EXPECT_EQ(press.isAccepted(), row.taken) << row.what;
        ASSERT_EQ(static_cast<int>(recorder.opened.size()), row.opens) << row.what;
        for (const QUrl &url : recorder.opened)
            EXPECT_EQ(url, QUrl(kAddress)) << row.what;
    }
}

// Finds the focus frame by comparing pictures: the label with the focus must differ from the label
// without it, and must match the first picture again once the focus has gone.
TEST_F(LinkLabelTest, TabReachesItAndAFocusFrameShowsIt)
{
    // Another widget that can take the focus, placed below the label, is needed to move the focus
    // from and back to.
    auto *before = new QPushButton(QStringLiteral("before"), &window);
    before->move(10, 40);
    QWidget::setTabOrder(before, label);
    window.show();
    window.activateWindow();
    // Focus changes take effect only in an active window, so the test cannot go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    const QImage unfocused = label->grab().toImage();

    // A click opens the link and leaves the focus where it was.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, kInside);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // The click leaves the text in the hot colour, because hot tracking is on by default. Without
    // putting the blue back, the pictures would differ in colour and the comparison would say
    // nothing about the frame.
    label->setTextColor(kBlue);

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), label);
    EXPECT_NE(label->grab().toImage(), unfocused) << "no focus frame";
    QTest::keyClick(label, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(label->grab().toImage(), unfocused) << "the frame stays after the focus left";
}

// Reaches the label the way assistive technology does, through its accessible interface, and opens
// the link without any mouse or key event.
TEST_F(LinkLabelTest, IsALinkNamedByItsCaptionThatItsPressActionOpens)
{
    OpenRecorder recorder;
    label->setOpener(recorder.opener());
    label->setExecutable(true);
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Link);
    EXPECT_EQ(iface->text(QAccessible::Name), kAddress);
    EXPECT_TRUE(iface->state().focusable);
    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Checked before the call, so that a missing action is reported as such and not as a link that
    // failed to open.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(recorder.opened, std::vector<QUrl>{QUrl(kAddress)});
}

// The caption changes after the opener has been set, so an address captured at construction or in
// setOpener() would give the old URL.
TEST_F(LinkLabelTest, OpensTheCurrentCaption)
{
    OpenRecorder recorder;
    label->setOpener(recorder.opener());
    label->setExecutable(true);
    label->setText(QStringLiteral("mailto:someone@links.example"));
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, kInside);
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("mailto:someone@links.example")));
}

// Aqua at the end shows that the release was still handled as usual after the opening failed: the
// pointer is inside the label, so the text goes from pushed back to hot.
TEST_F(LinkLabelTest, FailingOpenerChangesNothingElse)
{
    OpenRecorder recorder(false);
    label->setOpener(recorder.opener());
    label->setExecutable(true);
    window.show();
    enter();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, kInside);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
    EXPECT_EQ(recorder.opened.size(), 1u);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(label->textColor(), kAqua);
}

TEST_F(LinkLabelTest, EachLabelOpensThroughItsOwnOpener)
{
    // Two labels with openers of their own and one left as built, which
    // hands its link to the desktop's handler.
    auto *second = new LinkLabel(QStringLiteral("mailto:second@links.example"), &window);
    // The labels are 12 high and 20 apart, covering y 10 to 21, 30 to 41 and 50 to 61, so none
    // overlaps another.
    second->setGeometry(kLabelRect.translated(0, 20));
    auto *plain = new LinkLabel(QStringLiteral("https://plain.links.example/"), &window);
    plain->setGeometry(kLabelRect.translated(0, 40));
    OpenRecorder first;
    OpenRecorder other;
    label->setOpener(first.opener());
    second->setOpener(other.opener());
    for (LinkLabel *each : {label, second, plain})
        each->setExecutable(true);
    DesktopStandIn &desktop = DesktopStandIn::instance();
    desktop.opened.clear();

    const auto press = [](LinkLabel *target) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(kInside), target->mapToGlobal(QPointF(kInside)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    press(label);
    press(second);
    press(plain);
    EXPECT_EQ(first.opened, std::vector<QUrl>{QUrl(kAddress)});
    EXPECT_EQ(other.opened, std::vector<QUrl>{QUrl(QStringLiteral("mailto:second@links.example"))});
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl(QStringLiteral("https://plain.links.example/"))});

    // An empty opener puts the desktop's handler back for that label only.
    label->setOpener({});
    // The first recorder stays at 1, as the label no longer uses it, the second label's recorder
    // goes to 2, and the desktop's list gets its second entry, this label's address.
    press(label);
    press(second);
    EXPECT_EQ(first.opened.size(), 1u);
    EXPECT_EQ(other.opened.size(), 2u);
    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(desktop.opened[1], QUrl(kAddress));
}

// ---- properties ----------------------------------------------------------

TEST(LinkLabelProperties, DefaultsThroughThePropertySystem)
{
    // Read by name, so the test also fails if a property is not declared: property() then returns
    // an invalid QVariant. Plain text format means a caption with markup in it is displayed
    // literally.
    LinkLabel label;
    EXPECT_EQ(label.property("executable"), QVariant(false));
    EXPECT_EQ(label.property("hotTrack"), QVariant(true));
    EXPECT_EQ(label.property("hotColor").value<QColor>(), kAqua);
    EXPECT_EQ(label.property("pushedColor").value<QColor>(), kRed);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(LinkLabelProperties, ShowsThePointingHand)
{
    // One label for each constructor, with and without a caption, since both have to set the
    // cursor.
    LinkLabel bare;
    LinkLabel captioned(kAddress);
    EXPECT_EQ(bare.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(captioned.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(captioned.testAttribute(Qt::WA_SetCursor)) << "the label's own cursor, not its parent's";
}

// A property with two values for it. The first must equal the default of a newly built label, or
// the step that expects no repaint would itself be a change.
struct PropertyCase {
    std::string name;
    const char *property;
    QVariant same;
    QVariant different;
};

void PrintTo(const PropertyCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkLabelRepaint : public ::testing::TestWithParam<PropertyCase>
{
};

// Proving that no repaint came needs a moment by which it would have come. The marker widget
// supplies it, so the test does not rely on a fixed delay.
TEST_P(LinkLabelRepaint, OnlyWhenTheValueChanges)
{
    const PropertyCase &c = GetParam();
    QWidget window;
    window.resize(200, 100);
    auto *label = new LinkLabel(kAddress, &window);
    label->setGeometry(kLabelRect);
    PaintCounter paints(label);
    // A widget the test repaints, clear of the label: the window paints it
    // in the same pass as whatever else has asked to be painted by then, so
    // once it has painted, a repaint the label asked for has come too.
    auto *marker = new QWidget(&window);
    // It covers x 150 to 159 and y 70 to 79, while the label ends at x 109 and y 21, so updating
    // the marker gives the label no reason to paint.
    marker->setGeometry(150, 70, 10, 10);
    PaintCounter markerPaints(marker);
    // Resets the marker's count, asks for a repaint and waits until it has come. Any update
    // requested before the call is then done as well.
    const auto paintsSettled = [&] {
        markerPaints.count = 0;
        marker->update();
        return waitFor([&] { return markerPaints.count > 0; });
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&] { return paints.count > 0; })) << "the label never painted";
    // Showing the window causes paints of its own. They must be over before the count is set to
    // zero, or a late one would be blamed on the property.
    ASSERT_TRUE(paintsSettled());

    paints.count = 0;
    // setProperty() returns false for a name the class does not declare, so a misspelt name in the
    // table stops the test here.
    ASSERT_TRUE(label->setProperty(c.property, c.same));
    ASSERT_TRUE(paintsSettled()) << "the marker never painted";
    EXPECT_EQ(paints.count, 0) << "same value repainted";
    EXPECT_EQ(label->property(c.property), c.same);

    ASSERT_TRUE(label->setProperty(c.property, c.different));
    // The count is still 0 from the check above, so the first paint seen now comes from the new
    // value.
    EXPECT_TRUE(waitFor([&] { return paints.count > 0; })) << "new value did not repaint";
    EXPECT_EQ(label->property(c.property), c.different);
}

// The first value of each row repeats a default that DefaultsThroughThePropertySystem checks; if a
// default changes, both places have to follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkLabelRepaint,
    ::testing::Values(PropertyCase{"HotTrack", "hotTrack", QVariant(true), QVariant(false)},
                      PropertyCase{"HotColor", "hotColor", QVariant(kAqua), QVariant(kGreen)},
                      PropertyCase{"PushedColor", "pushedColor", QVariant(kRed), QVariant(kYellow)},
                      PropertyCase{"Executable", "executable", QVariant(false), QVariant(true)}),
    [](const ::testing::TestParamInfo<PropertyCase> &info) { return info.param.name; });

} // namespace
