// SPDX-License-Identifier: MIT
#include "platform/tilesheet.h"

#include <QPainter>

namespace platform {

TileSheet::TileSheet() : TileSheet(QImage(QStringLiteral(":/images/maptip.png"))) { }

TileSheet::TileSheet(const QImage &sheet)
{
    // Opaque, so a tile covers whatever was drawn below it.
    const QImage opaque = sheet.convertToFormat(QImage::Format_RGB32);
    const int across = opaque.width() / kTilePixels;
    const int down = opaque.height() / kTilePixels;
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column)
            m_tiles.push_back(opaque.copy(column * kTilePixels, row * kTilePixels, kTilePixels, kTilePixels));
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
