// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>

namespace platform {

/// Installs `factory` for the rest of the run, once however often it is
/// asked: each widget that makes its own accessible interface asks as it is
/// built.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

} // namespace platform
