// SPDX-License-Identifier: MIT
#include "dialogs/linklabel.h"

#include "platform/accessiblefactory.h"
#include "platform/clicksequence.h"

#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace {

bool openWithDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

#if QT_CONFIG(accessibility)
/// A link named by its caption, which pressing opens.
class LinkAccessible : public QAccessibleWidget
{
public:
    explicit LinkAccessible(LinkLabel *label) : QAccessibleWidget(label, QAccessible::Link) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            label()->open();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    LinkLabel *label() const { return static_cast<LinkLabel *>(widget()); }
};

QAccessibleInterface *linkAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(LinkLabel::staticMetaObject.className()) && object->isWidgetType())
        return new LinkAccessible(static_cast<LinkLabel *>(object));
    return nullptr;
}
#endif

} // namespace

LinkLabel::LinkLabel(QWidget *parent) : LinkLabel(QString(), parent) { }

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent), m_opener(openWithDesktop)
{
#if QT_CONFIG(accessibility)
    platform::installAccessibleFactory(linkAccessible);
#endif
    platform::clicksequence::follow();
    // An address is never markup, whatever it happens to contain.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click opens the link rather than taking the focus.
    setFocusPolicy(Qt::TabFocus);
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

void LinkLabel::open()
{
    // A link that cannot be opened is not worth an error box: nothing
    // starts, and the window the label sits in stays as it was.
    if (m_executable)
        m_opener(QUrl(text()));
}

void LinkLabel::paintEvent(QPaintEvent *)
{
    // The text is drawn as a label that takes no focus draws it: one that
    // does lays it out as a document instead, a pixel lower, and a line as
    // tall as the font would lose its bottom row.
    QPainter painter(this);
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
    if (!hasFocus())
        return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Taken here, so that Enter does not press the window's default
        // button too; a held key opens the link once.
        event->accept();
        if (!event->isAutoRepeat())
            open();
        return;
    default: QLabel::keyPressEvent(event);
    }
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
    // A double or triple click is one click of a hand that does not know
    // links open on the press: the later presses open nothing more.
    if (platform::clicksequence::isFirstPress())
        open();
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
