// SPDX-License-Identifier: MIT
#include "mapviewpicture.h"

#include "tests/editor/mainwindowparts.h"

QImage mapPicture(MainWindow &window)
{
    // One tick of the redraw timer draws the stage into the view's frame.
    emit windowparts::redrawTimer(window)->timer(1);
    return windowparts::mapView(window)->frame().convertToFormat(QImage::Format_RGB32);
}
