// SPDX-License-Identifier: MIT
#include "platform/clickablepicture.h"

#include <QMouseEvent>

namespace platform {

ClickablePicture::ClickablePicture(QWidget *parent) : QLabel(parent) { }

void ClickablePicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent *event)
{
    // Unrounded, as for the drawing area: a release at 19.6 is still on
    // the picture's last pixel.
    const QPointF pos = event->position();
    const bool click = event->button() == Qt::LeftButton && m_pressed && pos.x() >= 0 && pos.y() >= 0
        && pos.x() < width() && pos.y() < height();
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace platform
