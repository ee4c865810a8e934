// SPDX-License-Identifier: MIT
#include "platform/drawarea.h"

#include <QHashFunctions>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

DrawArea::DrawArea(QSize surfaceSize, QWidget *parent)
    : QWidget(parent), m_frame(surfaceSize, QImage::Format_RGB32)
{
    m_frame.fill(Qt::black);
    // The frame covers the whole area; Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool DrawArea::present()
{
    // Told apart by a hash of the pixels, not by a copy of the frame shown
    // before, which would double the memory the area holds. Two different
    // frames hash alike once in 2^64, and then the second would show
    // only with the next change.
    const std::size_t hash = qHashBits(m_frame.constBits(), static_cast<std::size_t>(m_frame.sizeInBytes()));
    if (m_shownFrames > 0 && hash == m_shownHash)
        return false;
    m_shownHash = hash;
    ++m_shownFrames;
    update();
    return true;
}

void DrawArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Enlarged by the device pixel ratio only, nearest neighbour: pixel art
    // stays crisp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(0, 0, m_frame);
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
