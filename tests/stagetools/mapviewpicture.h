// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

class MainWindow;

/// The map view's picture of the stage `window` holds, as the view shows it
/// at scale 1 (440 x 440): what pictures made outside the editor must match.
/// The one place that knows how the view is drawn and where its picture is.
QImage mapPicture(MainWindow &window);
