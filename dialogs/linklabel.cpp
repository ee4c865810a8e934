// SPDX-License-Identifier: MIT
#include "dialogs/linklabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

namespace {

bool openWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent) : LinkLabel(QString(), parent) { }

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent), m_opener(openWithDesktop)
{
    // An address is never markup, whatever it happens to contain.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    m_savedColor = textColor();
}

void LinkLabel::setExecutable(bool on)
{
    if (m_executable == on)
        return;
    m_executable = on;
    update();
}

void LinkLabel::setHotTrack(bool on)
{
    if (m_hotTrack == on)
        return;
    m_hotTrack = on;
    update();
}

void LinkLabel::setHotColor(const QColor &color)
{
    if (m_hotColor == color)
        return;
    m_hotColor = color;
    update();
}

void LinkLabel::setPushedColor(const QColor &color)
{
    if (m_pushedColor == color)
        return;
    m_pushedColor = color;
    update();
}

QColor LinkLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setTextColor(const QColor &color)
{
    QPalette pal = palette();
    // All groups, so the link keeps its colour when the window loses focus.
    pal.setColor(QPalette::Active, QPalette::WindowText, color);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, color);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, color);
    setPalette(pal);
    update();
}

void LinkLabel::setOpener(Opener opener)
{
    m_opener = opener ? std::move(opener) : openWithDesktop;
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (m_hotTrack) {
        m_savedColor = textColor();
        setTextColor(m_hotColor);
    }
}

void LinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (m_hotTrack)
        setTextColor(m_savedColor);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    // Keep the press, so the release comes back here rather than to the panel.
    event->accept();
    if (m_hotTrack)
        setTextColor(m_pushedColor);
    if (m_executable) {
        // A link that cannot be opened is not worth an error box: nothing
        // starts, and the window the label sits in stays as it was.
        m_opener(QUrl(text()));
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    event->accept();
    if (m_hotTrack) {
        const QPoint where = mapFromGlobal(event->globalPosition().toPoint());
        setTextColor(rect().contains(where) ? m_hotColor : m_savedColor);
    }
}
