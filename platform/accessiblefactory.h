// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>

namespace platform {

/// Installs `factory` for the rest of the run, once however often it is
/// asked: each widget that makes its own accessible interface asks as it is
/// built.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

/// Makes `widget`, a container with a border of its own, a pane to
/// assistive technology, as a panel of controls is: Qt takes any plain
/// frame for a window's border, which a screen reader reads as a window of
/// its own. To be called as the widget is built, before anything asks.
void showAsPane(QWidget *widget);

} // namespace platform
