// SPDX-License-Identifier: MIT
#include "editor/errordisplay.h"

#include <QCoreApplication>
#include <QMessageBox>

// Blocks until the user closes the box, which lives on the stack and is gone when the call
// returns.
void MessageBoxErrorDisplay::showError(const QString &text, const QString &reason)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    m_parent);
    box.setInformativeText(reason);
    box.exec();
}
