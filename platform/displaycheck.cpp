// SPDX-License-Identifier: MIT
#include "platform/displaycheck.h"

#include <QtGlobal>

namespace platform {

// Judges by environment variables alone, without trying to connect to a display server.
QString missingDisplayReason()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return {};
    // One of the two is enough. An empty value counts as missing here, while an empty
    // QT_QPA_PLATFORM above still counts as set.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return QStringLiteral("varnhlot3: this editor needs a graphical desktop, but neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set (start it from a desktop session, or under Xvfb).");
    }
#endif
    return {};
}

} // namespace platform
