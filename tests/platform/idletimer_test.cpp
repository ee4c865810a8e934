// SPDX-License-Identifier: MIT
#include "platform/idletimer.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Long enough for several 10 ms intervals, even under the sanitizers.
constexpr int kQuietMs = 80;
constexpr int kTickWaitMs = 2000;

void announce(Qt::ApplicationState state)
{
    emit qApp->applicationStateChanged(state);
}

// The tests below announce state changes themselves; afterwards every
// timer in the process should again follow the application's real state.
class IdleTimerTest : public ::testing::Test
{
protected:
    ~IdleTimerTest() override { announce(QGuiApplication::applicationState()); }
};

struct RunRow {
    std::string name;
    bool enabled;
    bool activeOnly;
    Qt::ApplicationState state;
    bool ticks;
};

void PrintTo(const RunRow &row, std::ostream *os)
{
    *os << row.name;
}

class IdleTimerRuns : public IdleTimerTest, public ::testing::WithParamInterface<RunRow>
{
};

TEST_P(IdleTimerRuns, TicksOnlyWhenItShould)
{
    const RunRow &row = GetParam();
    platform::IdleTimer timer;
    timer.setInterval(10);
    timer.setActiveOnly(row.activeOnly);
    timer.setEnabled(row.enabled);
    announce(row.state);
    QSignalSpy ticks(&timer, &platform::IdleTimer::timer);

    EXPECT_EQ(timer.isTicking(), row.ticks);
    if (row.ticks) {
        ASSERT_TRUE(ticks.wait(kTickWaitMs));
        EXPECT_GE(ticks.first().first().toInt(), 1);
    } else {
        QTest::qWait(kQuietMs);
        EXPECT_EQ(ticks.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IdleTimerRuns,
    ::testing::Values(RunRow{"EnabledAndActive", true, true, Qt::ApplicationActive, true},
                      RunRow{"Disabled", false, true, Qt::ApplicationActive, false},
                      RunRow{"Inactive", true, true, Qt::ApplicationInactive, false},
                      RunRow{"Hidden", true, true, Qt::ApplicationHidden, false},
                      RunRow{"Suspended", true, true, Qt::ApplicationSuspended, false},
                      RunRow{"InactiveButNotActiveOnly", true, false, Qt::ApplicationInactive, true},
                      RunRow{"DisabledAndNotActiveOnly", false, false, Qt::ApplicationInactive, false}),
    [](const auto &info) { return info.param.name; });

TEST_F(IdleTimerTest, LagCountsTheWholeIntervalsSinceTheLastTick)
{
    platform::IdleTimer timer;
    timer.setInterval(10);
    announce(Qt::ApplicationActive);
    QSignalSpy ticks(&timer, &platform::IdleTimer::timer);
    ASSERT_TRUE(ticks.wait(kTickWaitMs));

    // A UI thread busy for 60 ms owes six intervals at the next tick.
    QThread::msleep(60);
    ticks.clear();
    ASSERT_TRUE(ticks.wait(kTickWaitMs));
    EXPECT_GE(ticks.first().first().toInt(), 6);
}

TEST_F(IdleTimerTest, StopsWhileInactiveAndResumesAfterwards)
{
    platform::IdleTimer timer;
    timer.setInterval(10);
    announce(Qt::ApplicationActive);
    QSignalSpy ticks(&timer, &platform::IdleTimer::timer);
    ASSERT_TRUE(ticks.wait(kTickWaitMs));

    announce(Qt::ApplicationInactive);
    EXPECT_FALSE(timer.isTicking());
    ticks.clear();
    QTest::qWait(kQuietMs);
    EXPECT_EQ(ticks.count(), 0);

    announce(Qt::ApplicationActive);
    EXPECT_TRUE(timer.isTicking());
    EXPECT_TRUE(ticks.wait(kTickWaitMs));

    timer.setEnabled(false);
    ticks.clear();
    QTest::qWait(kQuietMs);
    EXPECT_EQ(ticks.count(), 0);
    timer.setEnabled(true);
    EXPECT_TRUE(ticks.wait(kTickWaitMs));
}

TEST_F(IdleTimerTest, PausedItStopsUntilWoken)
{
    platform::IdleTimer timer;
    timer.setInterval(10);
    announce(Qt::ApplicationActive);
    // A handler with nothing new to show, as the map's is once drawn.
    QObject::connect(&timer, &platform::IdleTimer::timer, &timer, &platform::IdleTimer::pause);
    QSignalSpy ticks(&timer, &platform::IdleTimer::timer);
    ASSERT_TRUE(ticks.wait(kTickWaitMs));
    EXPECT_TRUE(timer.isPaused());
    EXPECT_FALSE(timer.isTicking()) << "a paused timer still wakes the program";
    QTest::qWait(kQuietMs);
    EXPECT_EQ(ticks.count(), 1);

    // Woken, it ticks once more and pauses again.
    timer.wake();
    EXPECT_FALSE(timer.isPaused());
    EXPECT_TRUE(timer.isTicking());
    ASSERT_TRUE(ticks.wait(kTickWaitMs));
    EXPECT_EQ(ticks.count(), 2);
    EXPECT_FALSE(timer.isTicking());

    // Waking does not override the active-only rule or a disabled timer;
    // the wake is kept until they allow ticks again.
    timer.wake();
    announce(Qt::ApplicationInactive);
    EXPECT_FALSE(timer.isTicking());
    timer.setEnabled(false);
    announce(Qt::ApplicationActive);
    EXPECT_FALSE(timer.isTicking());
    QTest::qWait(kQuietMs);
    EXPECT_EQ(ticks.count(), 2);
    timer.setEnabled(true);
    EXPECT_TRUE(ticks.wait(kTickWaitMs));
}

struct OnceRow {
    std::string name;
    bool enabled;
    bool paused;
    Qt::ApplicationState state;
    int ticks; // within the quiet time after tickOnce(); -1: it keeps ticking
};

void PrintTo(const OnceRow &row, std::ostream *os)
{
    *os << row.name;
}

class IdleTimerTickOnce : public IdleTimerTest, public ::testing::WithParamInterface<OnceRow>
{
};

TEST_P(IdleTimerTickOnce, GivesOneTickWhereTheRulesWouldGiveNone)
{
    const OnceRow &row = GetParam();
    platform::IdleTimer timer;
    timer.setInterval(10);
    timer.setEnabled(row.enabled);
    announce(row.state);
    if (row.paused)
        timer.pause();
    QSignalSpy ticks(&timer, &platform::IdleTimer::timer);

    timer.tickOnce();
    if (row.ticks != 0) {
        ASSERT_TRUE(ticks.wait(kTickWaitMs));
    }
    QTest::qWait(kQuietMs);
    if (row.ticks < 0) {
        EXPECT_GE(ticks.count(), 2);
        EXPECT_TRUE(timer.isTicking());
    } else {
        EXPECT_EQ(ticks.count(), row.ticks);
        EXPECT_FALSE(timer.isTicking());
    }
    EXPECT_EQ(timer.isPaused(), row.paused);
}

INSTANTIATE_TEST_SUITE_P(Rows, IdleTimerTickOnce,
                         ::testing::Values(OnceRow{"Inactive", true, false, Qt::ApplicationInactive, 1},
                                           OnceRow{"Hidden", true, false, Qt::ApplicationHidden, 1},
                                           OnceRow{"PausedAndActive", true, true, Qt::ApplicationActive, 1},
                                           OnceRow{"PausedAndInactive", true, true, Qt::ApplicationInactive,
                                                   1},
                                           OnceRow{"Disabled", false, false, Qt::ApplicationInactive, 0},
                                           OnceRow{"AlreadyTicking", true, false, Qt::ApplicationActive, -1}),
                         [](const auto &info) { return info.param.name; });

// The offscreen platform makes the application active when it shows its
// first window, and nothing offscreen makes it inactive again, so this needs
// a process in which no window has been shown (ctest runs each test alone).
TEST(IdleTimerApplicationState, FollowsTheRealApplicationState)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "a window was shown earlier in this process; run this test on its own";

    platform::IdleTimer timer;
    timer.setInterval(10);
    QSignalSpy ticks(&timer, &platform::IdleTimer::timer);
    QTest::qWait(kQuietMs);
    EXPECT_FALSE(timer.isTicking());
    EXPECT_EQ(ticks.count(), 0);

    QWidget window;
    window.resize(50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_TRUE(ticks.wait(kTickWaitMs));

    // A timer made while the application is already active starts at once,
    // without waiting for a change of state.
    platform::IdleTimer later;
    later.setInterval(10);
    QSignalSpy laterTicks(&later, &platform::IdleTimer::timer);
    EXPECT_TRUE(later.isTicking());
    EXPECT_TRUE(laterTicks.wait(kTickWaitMs));
}

} // namespace
