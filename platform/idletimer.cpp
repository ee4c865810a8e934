// SPDX-License-Identifier: MIT
#include "platform/idletimer.h"

#include <QGuiApplication>

#include <algorithm>

namespace platform {

// Turns several on/off conditions into one decision: setters, pause(), wake(), tickOnce() and
// application state changes store a flag, and update() starts or stops the QTimer to match. Each
// timeout goes through tick(), which works out the lag before emitting timer().
IdleTimer::IdleTimer(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IdleTimer::tick);
    // Without a QGuiApplication the active flag stays false, so an active-only timer then ticks
    // only through tickOnce().
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this, &IdleTimer::applicationStateChanged);
    }
    m_clock.start();
    update();
}

void IdleTimer::setInterval(int milliseconds)
{
    // At least 1, because tick() divides by it.
    m_interval = std::max(milliseconds, 1);
    m_timer.setInterval(m_interval);
}

void IdleTimer::setActiveOnly(bool activeOnly)
{
    m_activeOnly = activeOnly;
    update();
}

void IdleTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling drops a pending single tick, so enabling again later does not deliver it.
    m_oneTickDue = m_oneTickDue && enabled;
    update();
}

void IdleTimer::pause()
{
    m_paused = true;
    update();
}

void IdleTimer::wake()
{
    m_paused = false;
    update();
}

void IdleTimer::tickOnce()
{
    if (!m_enabled)
        return;
    m_oneTickDue = true;
    update();
}

void IdleTimer::applicationStateChanged(Qt::ApplicationState state)
{
    m_applicationActive = state == Qt::ApplicationActive;
    update();
}

void IdleTimer::update()
{
    const bool run = m_enabled && (m_oneTickDue || (!m_paused && (!m_activeOnly || m_applicationActive)));
    if (run && !m_timer.isActive()) {
        // Counting starts afresh here, so time spent stopped never shows up as lag.
        m_lastTick = m_clock.elapsed();
        m_timer.start(m_interval);
    } else if (!run && m_timer.isActive()) {
        m_timer.stop();
    }
}

void IdleTimer::tick()
{
    const qint64 now = m_clock.elapsed();
    // With an interval of 100, a tick after 250 ms reports 2 and the odd 50 ms are dropped; one
    // after 99 ms still reports 1.
    const int lag = static_cast<int>(std::max<qint64>((now - m_lastTick) / m_interval, 1));
    m_lastTick = now;
    m_oneTickDue = false;
    // A tick asked for by tickOnce() ends the timer's run here, unless the
    // rules say it runs anyway; the handler's own pause() or wake() follows.
    update();
    emit timer(lag);
}

} // namespace platform
