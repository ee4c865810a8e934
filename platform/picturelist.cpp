// SPDX-License-Identifier: MIT
#include "platform/picturelist.h"

#include <QPainter>

#include <utility>

namespace platform {

// Prepares each picture once, on construction, so that drawing a pattern is only a range check and
// a copy of one rectangle. PictureList owns the items and searches them in the order they were
// added.
PictureItem::PictureItem(QString name, const QImage &picture, int patternWidth, int patternHeight)
    : m_name(std::move(name)), m_patternWidth(patternWidth), m_patternHeight(patternHeight)
{
    // Made opaque first, so that only black itself is left out, however the
    // file stored it; done once here rather than on every draw.
    m_picture
        = picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < m_picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
        for (int x = 0; x < m_picture.width(); ++x) {
            if (line[x] == qRgb(0, 0, 0))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    // Only whole patterns count: a picture 100 wide with patterns of 32 has 3 across. A size of
    // zero or less leaves the count at 0, so draw() draws nothing.
    if (m_patternWidth > 0 && m_patternHeight > 0) {
        m_patternsAcross = m_picture.width() / m_patternWidth;
        m_patternCount = m_patternsAcross * (m_picture.height() / m_patternHeight);
    }
}

void PictureItem::draw(QPainter &painter, QPoint at, int pattern) const
{
    // Also guards the divisions below: when m_patternsAcross is 0, so is the count.
    if (pattern < 0 || pattern >= m_patternCount)
        return;
    // With 3 across and patterns of 32 x 32, number 5 is column 2, row 1, taken from (64, 32).
    const QRect source((pattern % m_patternsAcross) * m_patternWidth,
                       (pattern / m_patternsAcross) * m_patternHeight, m_patternWidth, m_patternHeight);
    painter.drawImage(at, m_picture, source);
}

void PictureList::add(const QString &name, const QImage &picture, int patternWidth, int patternHeight)
{
    // Growing the vector can move its items, so a pointer from find() must not be kept across an
    // add().
    m_items.emplace_back(name, picture, patternWidth, patternHeight);
}

const PictureItem *PictureList::find(const QString &name) const
{
    for (const PictureItem &item : m_items) {
        // Case matters, and of two items with the same name the first added is found.
        if (item.name() == name)
            return &item;
    }
    return nullptr;
}

} // namespace platform
