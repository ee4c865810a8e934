// SPDX-License-Identifier: MIT
#include "platform/formstyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace platform {

QFont formFont()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    return font;
}

QColor buttonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

void applyFormStyle(QWidget *window)
{
    window->setFont(formFont());
    setWidgetColors(window, buttonFaceColor(), QApplication::palette().color(QPalette::WindowText));
}

void setWidgetColors(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    if (text.isValid()) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            pal.setColor(QPalette::Active, role, text);
            pal.setColor(QPalette::Inactive, role, text);
            pal.setColor(QPalette::Disabled, role, text);
        }
    }
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace platform
