// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>

class QWidget;

namespace platform {

/// The frame the window manager is expected to put around `window`: its own
/// once it has been shown, else that of another window the program shows
/// (the main window), else none. Windows are placed by their outer edge, and
/// the frame is only known for certain once a window has been mapped.
QMargins expectedFrameMargins(const QWidget *window);

} // namespace platform
