// SPDX-License-Identifier: MIT
#include "dialogs/readmewindow.h"

#include "dialogs/readmetext.h"
#include "platform/formstyle.h"
#include "platform/windowframe.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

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
    // A text box is named by its label, and this one has none: the window's
    // title says what it holds.
    m_memo->setAccessibleName(windowTitle());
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
        const QMargins expected = platform::expectedFrameMargins(this);
        resize(clientSizeFor(expected));
        move(kOuterTopLeft);
        platform::keepOnScreen(this, expected);
        QDialog::setVisible(true);
        // The frame is known once the window manager has mapped the window.
        platform::whenFramed(this, [this](const QMargins &frame) { fitOuterSize(frame); });
        return;
    }
    QDialog::setVisible(visible);
}

void ReadMeWindow::fitOuterSize(const QMargins &frame)
{
    const QSize client = clientSizeFor(frame);
    if (size() != client)
        resize(client);
    platform::keepOnScreen(this, frame);
}
