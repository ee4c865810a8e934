// SPDX-License-Identifier: MIT
#include "platform/picturebutton.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace platform {

bool showsKeyboardFocus(bool gained, Qt::FocusReason reason, bool shown)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return gained;
    case Qt::MouseFocusReason: return false;
    // A menu, the menu bar, a dialog or another window takes the focus
    // away for a while and hands it back: it comes back as it was.
    default: return shown;
    }
}

PictureButton::PictureButton(const QPixmap &picture, QWidget *parent)
    : QRadioButton(parent), m_picture(picture)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize PictureButton::sizeHint() const
{
    return m_picture.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
    if (m_showFocus && hasFocus()) {
        // Black and white dashes, seen on a light tile as on a dark one.
        const QRect frame = rect().adjusted(1, 1, -2, -2);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
}

bool PictureButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

namespace {

// The button judges a press or release by a whole point, which rounds: with
// fractional scaling a release at 19.6 is on the picture's last pixel and
// one at -0.3 is off it, the other way round from what rounding says. The
// point whose pixel the pointer is on answers rightly.
QMouseEvent onItsPixel(const QMouseEvent &event)
{
    const QPointF pos(std::floor(event.position().x()), std::floor(event.position().y()));
    return QMouseEvent(event.type(), pos, event.scenePosition(), event.globalPosition(), event.button(),
                       event.buttons(), event.modifiers(), event.pointingDevice());
}

} // namespace

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    QMouseEvent judged = onItsPixel(*event);
    QRadioButton::mousePressEvent(&judged);
    event->setAccepted(judged.isAccepted());
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    QMouseEvent judged = onItsPixel(*event);
    QRadioButton::mouseReleaseEvent(&judged);
    event->setAccepted(judged.isAccepted());
}

void PictureButton::focusInEvent(QFocusEvent *event)
{
    m_showFocus = showsKeyboardFocus(true, event->reason(), m_showFocus);
    QRadioButton::focusInEvent(event);
    update();
}

void PictureButton::focusOutEvent(QFocusEvent *event)
{
    m_showFocus = showsKeyboardFocus(false, event->reason(), m_showFocus);
    QRadioButton::focusOutEvent(event);
    update();
}

} // namespace platform
