// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace platform {

/// The frame the window manager is expected to put around `window`: its own
/// once it has been shown, else that of another window the program shows
/// (the main window), else none. Windows are placed by their outer edge, and
/// the frame is only known for certain once a window has been mapped.
QMargins expectedFrameMargins(const QWidget *window);

/// Calls `framed` with the window's frame once `window`, just shown, is
/// first exposed: by then the window manager has framed it. Does nothing
/// for a window that is not shown.
void whenFramed(QWidget *window, std::function<void(const QMargins &frame)> framed);

/// Where a window whose outer edge, frame included, is `outer` goes to lie
/// on `available`: moved, never resized, by no more than it takes. Along
/// an axis where it is larger than the area, its edge is put at the area's
/// top or left edge.
QPoint placedWithin(const QRect &outer, const QRect &available);

/// Moves top-level `window`, whose frame is `frame`, as placedWithin() says
/// for its screen's available area. Only on X11, where the program places
/// its windows; a Wayland compositor places them itself.
void keepOnScreen(QWidget *window, const QMargins &frame);

} // namespace platform
