// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace platform {

/// A repeating timer for redraws. It ticks at most every `Interval`
/// milliseconds and tells its handler how many whole intervals have passed
/// since the last tick (at least 1). With `ActiveOnly` it is silent while
/// the application is not the active one, and resumes when it is again.
/// It sleeps between ticks; it never polls.
class IdleTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)
    Q_PROPERTY(bool ActiveOnly READ ActiveOnly WRITE setActiveOnly)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

public:
    explicit IdleTimer(QObject *parent = nullptr);

    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool ActiveOnly() const { return m_activeOnly; }
    void setActiveOnly(bool activeOnly);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// True while ticks are being delivered.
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
    bool m_applicationActive = false;
};

} // namespace platform
