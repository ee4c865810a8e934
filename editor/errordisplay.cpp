// SPDX-License-Identifier: MIT
#include "editor/errordisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>

void MessageBoxErrorDisplay::showError(const QString &text, const QString &reason)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    m_parent);
    box.setInformativeText(reason);
    // A reason is a short phrase. The box would break it to the width of
    // its text, and a Japanese line breaks between any two characters:
    // 「のマス」 would lose its last two to a line of their own.
    for (QLabel *label : box.findChildren<QLabel *>())
        if (!reason.isEmpty() && label->text() == reason)
            label->setWordWrap(false);
    box.exec();
}
