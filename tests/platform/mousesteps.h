// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

/// One press (or double-click press) or release of a mouse button at a point in a widget's own
/// coordinates (fractional points included, which QTest cannot send).
struct MouseStep {
    QEvent::Type type;
    QPointF pos;
    Qt::MouseButton button;
};

inline constexpr QEvent::Type Press = QEvent::MouseButtonPress;
inline constexpr QEvent::Type Release = QEvent::MouseButtonRelease;
/// The second press of a double click.
inline constexpr QEvent::Type DoubleClick = QEvent::MouseButtonDblClick;

/// Delivers the steps to `widget` in order, as the window system would.
inline void sendMouseSteps(QWidget &widget, const std::vector<MouseStep> &steps)
{
    Qt::MouseButtons held;
    for (const MouseStep &step : steps) {
        held = step.type != Release ? (held | step.button) : (held & ~step.button);
        QMouseEvent event(step.type, step.pos, widget.mapToGlobal(step.pos), step.button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}
