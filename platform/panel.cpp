// SPDX-License-Identifier: MIT
#include "platform/panel.h"

#include "platform/accessiblefactory.h"

#include <QPainter>

namespace platform {

Panel::Panel(const QString &caption, QWidget *parent) : QFrame(parent), m_caption(caption)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // A child widget paints no background of its own, so without this the parent's would show
    // through inside the bevel.
    setAutoFillBackground(true);
    showAsPane(this);
}

void Panel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // contentsRect() leaves out the bevel's line, so the caption is centred inside it.
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

} // namespace platform
