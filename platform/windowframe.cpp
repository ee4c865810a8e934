// SPDX-License-Identifier: MIT
#include "platform/windowframe.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

QMargins expectedFrameMargins(const QWidget *window)
{
    if (const QWindow *own = window->windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();

    QList<const QWidget *> others;
    if (window->parentWidget())
        others.append(window->parentWidget()->window());
    others.append(QApplication::activeWindow());
    for (const QWidget *w : QApplication::topLevelWidgets())
        others.append(w);
    for (const QWidget *other : others) {
        if (other && other != window && other->isVisible() && other->windowHandle()
            && !other->windowHandle()->frameMargins().isNull())
            return other->windowHandle()->frameMargins();
    }
    return {};
}

} // namespace platform
