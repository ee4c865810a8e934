// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// What the display check found before Qt is started.
struct DisplayCheck {
    /// Empty when a platform that Qt would try can reach its display
    /// server, else one line, led by the program's name, that names each
    /// display tried and why it could not be opened.
    QString missingReason;
    /// Where Qt would first try a platform that cannot reach its server
    /// (a Wayland display that is gone) and then one that can, the one that
    /// can, as -platform takes it: named to Qt, it is not preceded by Qt's
    /// lines about the one that failed. Empty where the first one tried is
    /// in reach, or -platform chose the platforms.
    std::string platform;
    /// The X connection the check made, held open until Qt has made its
    /// own: a server that has no client left resets itself (Xvfb without
    /// -noreset, as xvfb-run starts it; an xinit session) and refuses
    /// connections meanwhile, so closing it first would have Qt find no
    /// display there. Drop it once the application object is made.
    std::shared_ptr<void> connection = {};
};

/// Qt's order is followed: the platform of `qtOptions`' -platform, else of
/// QT_QPA_PLATFORM, else Wayland where WAYLAND_DISPLAY is set and then X11,
/// the display of -display or DISPLAY. X11 is judged by a real connection
/// (xcb_connect, which knows TCP displays and Xauthority), Wayland by its
/// socket; a platform that needs no display server (offscreen, vnc...) is
/// always in reach. Only desktops that need a display server are checked;
/// elsewhere nothing is found missing.
DisplayCheck checkDisplay(const std::vector<std::string> &qtOptions);

} // namespace platform
