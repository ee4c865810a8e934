// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace platform {

/// The program's font: "ＭＳ Ｐゴシック" at 12 pixels, falling back to the
/// metric-compatible IPAPGothic where that font is not installed.
QFont formFont();

/// The desktop's button-face colour, which the windows use as background.
QColor buttonFaceColor();

/// Gives a top-level window the program's font and the button-face colour.
void applyFormStyle(QWidget *window);

/// Sets the background (and optionally text) colour of a widget, filling it.
void setWidgetColors(QWidget *widget, const QColor &background, const QColor &text = QColor());

} // namespace platform
