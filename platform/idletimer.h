// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace platform {

/// A repeating timer for redraws. It ticks at most every `interval`
/// milliseconds and tells its handler how many whole intervals have passed
/// since the last tick, or since it started again (at least 1). With `activeOnly` it is silent while
/// the application is not the active one, and resumes when it is again.
///
/// A handler that finds nothing new to show calls pause(): the timer then
/// stops altogether, so an unchanging window costs no wake-ups, until
/// wake() says something may have changed. tickOnce() asks for one tick
/// even where the active-only rule would keep the timer silent, so that a
/// window opened in the background still gets its first frame.
class IdleTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(bool activeOnly READ isActiveOnly WRITE setActiveOnly)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

public:
    explicit IdleTimer(QObject *parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool isActiveOnly() const { return m_activeOnly; }
    void setActiveOnly(bool activeOnly);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// Stops ticking until wake(); for a handler with nothing new to show.
    void pause();
    /// Ends a pause: the next tick comes within one interval, as long as
    /// the timer is enabled and, with activeOnly, the application active.
    void wake();
    bool isPaused() const { return m_paused; }

    /// One tick within one interval, whether the application is active or
    /// paused or not; ignored while the timer is disabled.
    void tickOnce();

    /// True while a tick is on its way.
    bool isTicking() const { return m_timer.isActive(); }

signals:
    /// One tick; `lagCount` is the number of whole intervals since the last.
    void timer(int lagCount);

private:
    void applicationStateChanged(Qt::ApplicationState state);
    void update();
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    int m_interval = 1000;
    bool m_activeOnly = true;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_oneTickDue = false;
    bool m_applicationActive = false;
};

} // namespace platform
