// SPDX-License-Identifier: MIT
#include "platform/picturelist.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {
constexpr QRgb kBlack = 0xff000000u;
}

PictureItem::PictureItem(QString name, QImage picture, int patternWidth, int patternHeight)
    : m_name(std::move(name)),
      m_picture(std::move(picture)),
      m_patternWidth(patternWidth),
      m_patternHeight(patternHeight)
{
    if (m_patternWidth > 0 && m_patternHeight > 0)
        m_patternCount = (m_picture.width() / m_patternWidth) * (m_picture.height() / m_patternHeight);
}

void PictureItem::prepare(const QList<QRgb> &colorTable)
{
    m_indexed = m_picture.convertToFormat(QImage::Format_Indexed8, colorTable,
                                          Qt::ThresholdDither | Qt::AvoidDither);
    m_spans.assign(static_cast<std::size_t>(m_patternCount), {});
    const int across = m_patternCount > 0 ? m_picture.width() / m_patternWidth : 1;
    const QImage rgb = m_picture.convertToFormat(QImage::Format_RGB32);
    for (int p = 0; p < m_patternCount; ++p) {
        const int x0 = (p % across) * m_patternWidth;
        const int y0 = (p / across) * m_patternHeight;
        auto &spans = m_spans[static_cast<std::size_t>(p)];
        for (int row = 0; row < m_patternHeight; ++row) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y0 + row));
            int x = 0;
            while (x < m_patternWidth) {
                while (x < m_patternWidth && line[x0 + x] == kBlack)
                    ++x;
                const int start = x;
                while (x < m_patternWidth && line[x0 + x] != kBlack)
                    ++x;
                if (x > start)
                    spans.push_back({start, row, x - start});
            }
        }
    }
}

void PictureItem::draw(QImage &target, QPoint at, int pattern) const
{
    if (pattern < 0 || pattern >= m_patternCount || m_indexed.isNull())
        return;
    Q_ASSERT(target.format() == QImage::Format_Indexed8);
    const int across = m_picture.width() / m_patternWidth;
    const int x0 = (pattern % across) * m_patternWidth;
    const int y0 = (pattern / across) * m_patternHeight;
    for (const Span &span : m_spans[static_cast<std::size_t>(pattern)]) {
        const int ty = at.y() + span.row;
        if (ty < 0 || ty >= target.height())
            continue;
        int tx = at.x() + span.x;
        int sx = x0 + span.x;
        int length = span.length;
        if (tx < 0) {
            sx -= tx;
            length += tx;
            tx = 0;
        }
        length = std::min(length, target.width() - tx);
        if (length <= 0)
            continue;
        std::memcpy(target.scanLine(ty) + tx, m_indexed.constScanLine(y0 + span.row) + sx,
                    static_cast<std::size_t>(length));
    }
}

void PictureList::add(const QString &name, const QImage &picture, int patternWidth, int patternHeight)
{
    m_items.emplace_back(name, picture, patternWidth, patternHeight);
}

const PictureItem *PictureList::find(const QString &name) const
{
    for (const PictureItem &item : m_items) {
        if (item.name() == name)
            return &item;
    }
    return nullptr;
}

QList<QRgb> PictureList::buildColorTable()
{
    QList<QRgb> table;
    // Indexed pictures keep their palette order, so the first picture's
    // indices stay as drawn; other colours are added as they are found.
    auto addColor = [&table](QRgb color) {
        color |= 0xff000000u;
        if (table.size() < 256 && !table.contains(color))
            table.append(color);
    };
    for (const PictureItem &item : m_items) {
        const QImage &pic = item.picture();
        if (pic.format() == QImage::Format_Indexed8) {
            for (QRgb c : pic.colorTable())
                addColor(c);
        } else {
            const QImage rgb = pic.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < rgb.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
                for (int x = 0; x < rgb.width(); ++x)
                    addColor(line[x]);
            }
        }
    }
    if (!table.contains(kBlack)) {
        if (table.size() == 256)
            table.removeLast();
        table.append(kBlack);
    }
    for (PictureItem &item : m_items)
        item.prepare(table);
    return table;
}

} // namespace platform
