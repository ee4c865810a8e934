// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace platform {

/// The map's tiles: one square picture for each chip code, cut from a sheet
/// that holds them side by side, code 0 on the left.
class TileSheet
{
public:
    /// Side of a tile in the sheet, and of a cell on the map at scale 1.
    static constexpr int kTilePixels = 20;

    /// The program's own sheet (":/images/maptip.png").
    TileSheet();
    /// Tiles of `kTilePixels` cut from `sheet`, left to right, then top to
    /// bottom.
    explicit TileSheet(const QImage &sheet);

    /// How many tiles the sheet holds.
    int count() const { return static_cast<int>(m_tiles.size()); }

    /// The tile for `code`, opaque; a null image for a code the sheet has no
    /// tile for.
    QImage tile(std::int32_t code) const;

    /// Fills `target` with the tile for `code`, enlarged or reduced pixel
    /// for pixel (never smoothed); a code without a tile fills it black.
    void draw(QPainter &painter, const QRect &target, std::int32_t code) const;

private:
    std::vector<QImage> m_tiles;
};

} // namespace platform
