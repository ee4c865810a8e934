// SPDX-License-Identifier: MIT
#include "platform/drawarea.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace platform {

DrawArea::DrawArea(QSize surfaceSize, QWidget *parent)
    : QWidget(parent), m_back(surfaceSize, QImage::Format_Indexed8),
      m_front(surfaceSize, QImage::Format_Indexed8)
{
    m_back.setColorTable({qRgb(0, 0, 0)});
    m_front.setColorTable({qRgb(0, 0, 0)});
    m_back.fill(0);
    m_front.fill(0);
    // The frame covers the whole area; Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawArea::setColorTable(const QList<QRgb> &table)
{
    m_colorTable = table.mid(0, 256);
    qsizetype black = m_colorTable.indexOf(qRgb(0, 0, 0));
    if (black < 0) {
        if (m_colorTable.size() == 256)
            m_colorTable.removeLast();
        m_colorTable.append(qRgb(0, 0, 0));
        black = m_colorTable.size() - 1;
    }
    m_blackIndex = static_cast<uchar>(black);
    m_back.setColorTable(m_colorTable);
    m_front.setColorTable(m_colorTable);
    update();
}

void DrawArea::clear()
{
    m_back.fill(m_blackIndex);
}

void DrawArea::present()
{
    // Both buffers share size and format, and every byte of the front is a
    // copy of the back, so comparing the raw bytes compares the frames.
    const auto bytes = static_cast<std::size_t>(m_back.sizeInBytes());
    if (std::memcmp(m_back.constBits(), m_front.constBits(), bytes) == 0 && m_shownFrames > 0)
        return;
    std::memcpy(m_front.bits(), m_back.constBits(), bytes);
    ++m_shownFrames;
    update();
}

void DrawArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect dirty = event->rect();
    // Scaled by the device pixel ratio only: nearest neighbour keeps the
    // pixel art crisp.
    painter.drawImage(dirty, m_front, dirty);
}

void DrawArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    QWidget::mousePressEvent(event);
}

void DrawArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        // Compared unrounded: with fractional scaling a release at 439.6 is
        // on the last pixel and one at -0.3 is outside, which rounding to a
        // whole point would turn the other way round.
        const QPointF pos = event->position();
        if (pos.x() >= 0 && pos.y() >= 0 && pos.x() < width() && pos.y() < height())
            emit clicked(pos);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace platform
