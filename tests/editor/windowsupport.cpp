// SPDX-License-Identifier: MIT
#include "windowsupport.h"

#include "stagetools/stagepicture.h"

#include <algorithm>

// Produces the pictures that tests compare: 20 x 20 cells cut from the tile sheet or from a
// captured frame, and a whole stage painted from its grid, all in RGB32 so that images from
// different sources can be compared directly.
QImage sheetPattern(int code)
{
    // Loaded and converted on the first call, then shared by later ones.
    static const QImage sheet = QImage(QStringLiteral(TILE_SHEET_FILE)).convertToFormat(QImage::Format_RGB32);
    return sheet.copy(code * 20, 0, 20, 20);
}

QImage cellOf(const QImage &frame, int c, int r)
{
    return frame.copy(c * 20, r * 20, 20, 20).convertToFormat(QImage::Format_RGB32);
}

bool cellIsBlack(const QImage &frame, int c, int r)
{
    const QImage cell = cellOf(frame, c, r);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixel(x, y) != qRgb(0, 0, 0))
                return false;
    return true;
}

QImage stagePicture(const stage::Grid &grid)
{
    const stagetools::StagePicture picture = stagetools::stagePicture(grid, stagetools::kMapSide);
    QImage image(picture.side, picture.side, QImage::Format_RGB32);
    // Row y starts at pixels[y * side]; the cast widens y before the multiplication.
    for (int y = 0; y < picture.side; ++y)
        std::copy_n(&picture.pixels[static_cast<std::size_t>(y) * picture.side], picture.side,
                    reinterpret_cast<std::uint32_t *>(image.scanLine(y)));
    return image;
}
