// SPDX-License-Identifier: MIT
#pragma once

class QKeyEvent;

// The keys the map and the palette share.

/// Whether `event` holds none of Ctrl, Alt and Meta: a key the map or the
/// palette takes as its own, not a shortcut meant for the window.
bool isPlainKey(const QKeyEvent *event);

/// Digit keys (main row or keypad, plain as isPlainKey() has it) pick a
/// chip, on the map as in the palette: the code for `event`, or -1.
int chipCodeForKey(const QKeyEvent *event);
