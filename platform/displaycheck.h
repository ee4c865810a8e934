// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

/// Empty when a graphical session is in reach, else a one-line reason that
/// names what was looked at. Only desktops that need a display server are
/// checked; elsewhere (or with QT_QPA_PLATFORM set) it is always empty.
QString missingDisplayReason();

} // namespace platform
