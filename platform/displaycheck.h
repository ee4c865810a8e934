// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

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
