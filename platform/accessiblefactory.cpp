// SPDX-License-Identifier: MIT
#include "platform/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QWidget>

namespace platform {

namespace {

// Widgets are marked with a dynamic property, and one shared factory gives marked ones the pane
// role when Qt asks for their accessible interface.
constexpr const char *kPaneProperty = "platform_pane";

#if QT_CONFIG(accessibility)
QAccessibleInterface *paneAccessible(const QString &, QObject *object)
{
    // On an unmarked widget the property is an invalid QVariant, which toBool() reads as false.
    if (object->isWidgetType() && object->property(kPaneProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Pane);
    // Null declines the object, leaving it to Qt's other factories.
    return nullptr;
}
#endif

} // namespace

void installAccessibleFactory(QAccessible::InterfaceFactory factory)
{
#if QT_CONFIG(accessibility)
    static QSet<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        installed.insert(factory);
        QAccessible::installFactory(factory);
    }
#else
    Q_UNUSED(factory);
#endif
}

void showAsPane(QWidget *widget)
{
    widget->setProperty(kPaneProperty, true);
#if QT_CONFIG(accessibility)
    installAccessibleFactory(paneAccessible);
#endif
}

} // namespace platform
