// SPDX-License-Identifier: MIT
#include "platform/clicksequence.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

#include <cstdlib>

namespace platform::clicksequence {

namespace {

/// Sees every press of the program before the widget it goes to, and
/// keeps where the sequence of the latest one began.
class PressFollower : public QObject
{
public:
    explicit PressFollower(QObject *parent) : QObject(parent) { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event of the program passes here: a comparison or two each.
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            && watched->isWidgetType())
            pressed(static_cast<QWidget *>(watched), *static_cast<QMouseEvent *>(event));
        return false;
    }

    /// The latest press is the first of its sequence.
    bool first = true;
    /// The widget the first press of the latest sequence went to.
    QPointer<QWidget> began;

private:
    void pressed(QWidget *widget, const QMouseEvent &press)
    {
        // A press the widget under the pointer left to its parents, or one
        // Qt hands on to the window beneath a popup the press closed, is
        // the same press again: same time, place and button.
        const bool again = m_seen && press.timestamp() == m_time && press.globalPosition() == m_place
            && press.button() == m_button;
        if (again)
            return;
        const QStyleHints *hints = QGuiApplication::styleHints();
        const QPointF moved = press.globalPosition() - m_place;
        const qint64 after = qint64(press.timestamp()) - qint64(m_time);
        const bool near = std::abs(moved.x()) <= hints->mouseDoubleClickDistance()
            && std::abs(moved.y()) <= hints->mouseDoubleClickDistance();
        // Qt has paired this press with the one before: it belongs to it,
        // whatever the clock says. A made-up press with no time (0) is timed
        // by nothing else.
        const bool timed = press.timestamp() != 0 && m_time != 0;
        const bool follows = m_seen && press.button() == m_button
            && (press.type() == QEvent::MouseButtonDblClick
                || (timed && near && after >= 0 && after <= hints->mouseDoubleClickInterval()));
        first = !follows;
        if (first)
            began = widget;
        m_seen = true;
        m_time = press.timestamp();
        m_place = press.globalPosition();
        m_button = press.button();
    }

    bool m_seen = false;
    quint64 m_time = 0;
    QPointF m_place;
    Qt::MouseButton m_button = Qt::NoButton;
};

PressFollower *follower()
{
    static QPointer<PressFollower> instance;
    if (!instance && QCoreApplication::instance()) {
        instance = new PressFollower(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(instance);
    }
    return instance;
}

} // namespace

void follow()
{
    follower();
}

bool isFirstPress()
{
    const PressFollower *presses = follower();
    return !presses || presses->first;
}

bool beganOn(const QWidget *widget)
{
    const PressFollower *presses = follower();
    if (!presses)
        return true;
    const QWidget *began = presses->began;
    return began && (began == widget || widget->isAncestorOf(began));
}

} // namespace platform::clicksequence
