// SPDX-License-Identifier: MIT
#include "mapviewpicture.h"

#include "tests/editor/mainwindowparts.h"

QImage mapPicture(MainWindow &window)
{
    // What the map view paints, at scale 1.
    return windowparts::mapView(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
