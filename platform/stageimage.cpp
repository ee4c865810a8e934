// SPDX-License-Identifier: MIT
#include "platform/stageimage.h"

#include "platform/tilesheet.h"

#include <QPainter>

namespace platform {

// Paints the grid cell by cell into a new image, leaving the choice of picture for each code to
// TileSheet. The grid is indexed column first, then row.
QImage stageImage(const stage::Grid &grid, const TileSheet &tiles)
{
    // Its pixels start out uninitialised; the loops below fill them.
    QImage image(kMapPixels, kMapPixels, QImage::Format_RGB32);
    QPainter painter(&image);
    constexpr int cell = TileSheet::kTilePixels;
    for (int row = 0; row < stage::kStageSize; ++row) {
        for (int column = 0; column < stage::kStageSize; ++column)
            tiles.draw(painter, QRect(column * cell, row * cell, cell, cell),
                       grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
    }
    return image;
}

} // namespace platform
