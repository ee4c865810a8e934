// SPDX-License-Identifier: MIT
#include "platform/tilesheet.h"

#include <QPainter>

namespace platform {

TileSheet::TileSheet() : TileSheet(stagetools::tilePixels()) { }

TileSheet::TileSheet(std::span<const stagetools::TilePixels> tiles)
{
    // Each pixel is 0xffRRGGBB, which is how an opaque QImage holds it: the
    // images read the pixels where they are.
    m_tiles.reserve(tiles.size());
    for (const stagetools::TilePixels &pixels : tiles) {
        m_tiles.emplace_back(reinterpret_cast<const uchar *>(pixels.data()), kTilePixels, kTilePixels,
                             kTilePixels * static_cast<qsizetype>(sizeof(std::uint32_t)),
                             QImage::Format_RGB32);
    }
}

QImage TileSheet::tile(std::int32_t code) const
{
    if (code < 0 || code >= count())
        return {};
    return m_tiles[static_cast<std::size_t>(code)];
}

void TileSheet::draw(QPainter &painter, const QRect &target, std::int32_t code) const
{
    if (code < 0 || code >= count()) {
        painter.fillRect(target, Qt::black);
        return;
    }
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, m_tiles[static_cast<std::size_t>(code)]);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace platform
