// SPDX-License-Identifier: MIT
#include "platform/tilesheet.h"

#include <QPainter>

namespace platform {

// Gives Qt images over pixel words that stay where they are, so no call here copies or owns a
// tile. TileSheet holds just a span, and draw() builds a light image through tile() each time.
QImage imageOverPixels(std::span<const std::uint32_t> pixels, int width, int height, QImage::Format format)
{
    // QImage is not told the length of the span, so the size has to match exactly.
    Q_ASSERT(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The const pointer makes the buffer read-only to Qt: changing the image copies the pixels
    // first.
    return QImage(reinterpret_cast<const uchar *>(pixels.data()), width, height,
                  width * static_cast<qsizetype>(sizeof(std::uint32_t)), format);
}

TileSheet::TileSheet() : TileSheet(pictures::tilePixels()) { }

TileSheet::TileSheet(std::span<const pictures::TilePixels> tiles) : m_tiles(tiles) { }

QImage TileSheet::tile(std::int32_t code) const
{
    // Each pixel is 0xffRRGGBB: the tiles are opaque.
    return imageOverPixels(pictures::tileForCode(code, m_tiles), kTilePixels, kTilePixels,
                           QImage::Format_RGB32);
}

void TileSheet::draw(QPainter &painter, const QRect &target, std::int32_t code) const
{
    // The painter belongs to the caller, so its smoothing hint is put back afterwards.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, tile(code));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace platform
