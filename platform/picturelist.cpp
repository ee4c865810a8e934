// SPDX-License-Identifier: MIT
#include "platform/picturelist.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {
constexpr QRgb kBlack = 0xff000000u;

// Copies a run of `length` bytes between two pictures. A pattern row is a
// few dozen bytes at most, and a frame has thousands of them: fixed-size
// copies (two of them overlapping when the length falls between) compile to
// a pair of loads and stores, where a call into the C library would cost
// more than the copy.
inline void copyRun(uchar *to, const uchar *from, int length)
{
    const auto n = static_cast<std::size_t>(length);
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 32) {
        std::memcpy(to, from, n);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

// Copies a block of `height` rows of `width` bytes each. This is where a
// frame of the map spends its time, so rows of 16 to 32 bytes (map cells)
// get a loop of their own: two 16-byte pieces a row, both loaded before
// either is stored, so that nothing has to wait on a store that might
// overlap the next load.
void copyRows(uchar *to, qsizetype toStride, const uchar *from, qsizetype fromStride, int width, int height)
{
    if (width >= 16 && width <= 32) {
        struct Piece {
            uchar bytes[16];
        };
        const auto tail = static_cast<std::size_t>(width - 16);
        for (int row = 0; row < height; ++row, to += toStride, from += fromStride) {
            Piece head;
            Piece end;
            std::memcpy(&head, from, 16);
            std::memcpy(&end, from + tail, 16);
            std::memcpy(to, &head, 16);
            std::memcpy(to + tail, &end, 16);
        }
        return;
    }
    for (int row = 0; row < height; ++row, to += toStride, from += fromStride)
        copyRun(to, from, width);
}
} // namespace

PictureItem::PictureItem(QString name, QImage picture, int patternWidth, int patternHeight)
    : m_name(std::move(name)), m_picture(std::move(picture)), m_patternWidth(patternWidth),
      m_patternHeight(patternHeight)
{
    if (m_patternWidth > 0 && m_patternHeight > 0)
        m_patternCount = (m_picture.width() / m_patternWidth) * (m_picture.height() / m_patternHeight);
}

void PictureItem::prepare(const QList<QRgb> &colorTable)
{
    m_indexed = m_picture.convertToFormat(QImage::Format_Indexed8, colorTable,
                                          Qt::ThresholdDither | Qt::AvoidDither);
    m_indexedBits = m_indexed.constBits();
    m_indexedStride = m_indexed.bytesPerLine();
    m_spans.assign(static_cast<std::size_t>(m_patternCount), {});
    m_origins.assign(static_cast<std::size_t>(m_patternCount), 0);
    m_opaque.assign(static_cast<std::size_t>(m_patternCount), 0);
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
        const auto pi = static_cast<std::size_t>(p);
        m_origins[pi] = y0 * m_indexedStride + x0;
        m_opaque[pi] = spans.size() == static_cast<std::size_t>(m_patternHeight)
            && std::all_of(spans.begin(), spans.end(),
                           [this](const Span &s) { return s.x == 0 && s.length == m_patternWidth; });
    }
}

PictureItem::Target::Target(QImage &image)
    : bits(image.bits()), stride(image.bytesPerLine()), width(image.width()), height(image.height())
{
    Q_ASSERT(image.format() == QImage::Format_Indexed8);
}

void PictureItem::draw(const Target &target, QPoint at, int pattern) const
{
    if (pattern < 0 || pattern >= m_patternCount || !m_indexedBits)
        return;
    const auto index = static_cast<std::size_t>(pattern);
    const auto &spans = m_spans[index];
    uchar *const to = target.bits;
    const qsizetype toStride = target.stride;
    const uchar *const source = m_indexedBits + m_origins[index];
    const qsizetype fromStride = m_indexedStride;

    if (at.x() >= 0 && at.y() >= 0 && at.x() + m_patternWidth <= target.width
        && at.y() + m_patternHeight <= target.height) {
        // The usual case: the whole pattern lands inside, nothing to clip.
        uchar *corner = to + at.y() * toStride + at.x();
        if (m_opaque[index]) {
            // No black to leave out: whole rows, without the span list.
            copyRows(corner, toStride, source, fromStride, m_patternWidth, m_patternHeight);
            return;
        }
        for (const Span &span : spans)
            copyRun(corner + span.row * toStride + span.x, source + span.row * fromStride + span.x,
                    span.length);
        return;
    }

    for (const Span &span : spans) {
        const int ty = at.y() + span.row;
        if (ty < 0 || ty >= target.height)
            continue;
        int tx = at.x() + span.x;
        int sx = span.x;
        int length = span.length;
        if (tx < 0) {
            sx -= tx;
            length += tx;
            tx = 0;
        }
        length = std::min(length, target.width - tx);
        if (length <= 0)
            continue;
        copyRun(to + ty * toStride + tx, source + span.row * fromStride + sx, length);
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
