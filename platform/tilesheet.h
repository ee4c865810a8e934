// SPDX-License-Identifier: MIT
#pragma once

#include "pictures/tilepixels.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <span>

class QPainter;

namespace platform {

/// An image over pixels held as 0xAARRGGBB words, row by row from the top,
/// as the build-time pixels of the program's pictures are: `format` is
/// Format_RGB32 for opaque ones, Format_ARGB32 otherwise. The image reads the
/// pixels where they are, so they must outlive it.
QImage imageOverPixels(std::span<const std::uint32_t> pixels, int width, int height, QImage::Format format);

/// The map's tiles: one square picture for each chip code, code 0 first.
class TileSheet
{
public:
    /// Side of a tile, and of a cell on the map at scale 1.
    static constexpr int kTilePixels = pictures::kTileSide;

    /// The program's own tiles: the pixels that were taken out of the tile
    /// sheet's picture at build time, the ones the command-line tools draw
    /// with. Nothing is decoded.
    TileSheet();
    /// Tiles over `tiles`, which are not copied and must outlive the sheet.
    explicit TileSheet(std::span<const pictures::TilePixels> tiles);

    /// How many tiles the sheet holds.
    int count() const { return static_cast<int>(m_tiles.size()); }

    /// The picture of a cell holding `code` (pictures::tileForCode()),
    /// opaque: its tile, or black for a code the sheet has no tile for. The
    /// image reads the sheet's pixels, so the sheet's tiles must outlive it.
    QImage tile(std::int32_t code) const;

    /// Fills `target` with tile(code), enlarged or reduced pixel for pixel
    /// (never smoothed).
    void draw(QPainter &painter, const QRect &target, std::int32_t code) const;

private:
    std::span<const pictures::TilePixels> m_tiles;
};

} // namespace platform
