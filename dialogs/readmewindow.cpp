// SPDX-License-Identifier: MIT
#include "dialogs/readmewindow.h"

#include "dialogs/readmetext.h"
#include "platform/formstyle.h"
#include "platform/windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr QPoint kOuterTopLeft{202, 103};
constexpr QSize kOuterSize{640, 480};

QSize clientSizeFor(const QMargins &frame)
{
    return {kOuterSize.width() - frame.left() - frame.right(),
            kOuterSize.height() - frame.top() - frame.bottom()};
}

} // namespace

ReadMeWindow::ReadMeWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ReadMeForm"));
    setWindowTitle(QStringLiteral("必ずお読みください"));
    platform::applyFormStyle(this);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // The form's colour would otherwise reach the memo through the palette;
    // a text box keeps the ordinary white page.
    QPalette memoPalette = m_memo->palette();
    memoPalette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    m_memo->setPalette(memoPalette);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setPlainText(readMeText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_memo);

    move(kOuterTopLeft);
    resize(clientSizeFor({}));
}

void ReadMeWindow::setVisible(bool visible)
{
    if (visible && !m_shownBefore) {
        m_shownBefore = true;
        // First guess before the window manager has framed it, so the window
        // appears at about the right size rather than jumping noticeably.
        resize(clientSizeFor(platform::expectedFrameMargins(this)));
        move(kOuterTopLeft);
        QDialog::setVisible(true);
        if (QWindow *handle = windowHandle()) {
            if (handle->isExposed())
                fitOuterSize(handle->frameMargins());
            else
                handle->installEventFilter(this);
        }
        return;
    }
    QDialog::setVisible(visible);
}

bool ReadMeWindow::eventFilter(QObject *watched, QEvent *event)
{
    QWindow *handle = windowHandle();
    if (handle && watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        // The frame is known once the window manager has mapped the window.
        handle->removeEventFilter(this);
        fitOuterSize(handle->frameMargins());
    }
    return QDialog::eventFilter(watched, event);
}

void ReadMeWindow::fitOuterSize(const QMargins &frame)
{
    if (m_fitted)
        return;
    m_fitted = true;
    const QSize client = clientSizeFor(frame);
    if (size() != client)
        resize(client);
}
