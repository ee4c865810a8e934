// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace platform {

/// The presses of one click, double click, triple click and so on, as a
/// hand makes them: a press belongs to the sequence of the press before it
/// when it is of the same button and comes within the double-click time
/// (QStyleHints::mouseDoubleClickInterval()) and distance
/// (mouseDoubleClickDistance()) of it; Qt itself pairs presses only, so a
/// third comes as a plain press. A sequence began where its first press
/// went: the widget that received it first, whichever window it is in.
///
/// Presses are followed from the first call of follow() on, for the rest
/// of the run; the answers below are about the press being delivered, from
/// inside a widget's press handler.
namespace clicksequence {

/// Starts following the program's presses, once however often it is asked;
/// a widget that asks the questions below calls it as it is built.
void follow();

/// Whether the press being delivered is the first of its sequence.
bool isFirstPress();

/// Whether the sequence of the press being delivered began on `widget` or
/// inside it.
bool beganOn(const QWidget *widget);

} // namespace clicksequence

} // namespace platform
