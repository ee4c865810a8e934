// SPDX-License-Identifier: MIT
#include "platform/accessiblefactory.h"

#include <QSet>

namespace platform {

void installAccessibleFactory(QAccessible::InterfaceFactory factory)
{
#if QT_CONFIG(accessibility)
    // Kept across calls and keyed by the function's address, so a repeated request finds its
    // factory and installs nothing.
    static QSet<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        installed.insert(factory);
        QAccessible::installFactory(factory);
    }
#else
    // Without accessibility in Qt the call does nothing.
    Q_UNUSED(factory);
#endif
}

} // namespace platform
