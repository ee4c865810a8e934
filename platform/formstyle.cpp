// SPDX-License-Identifier: MIT
#include "platform/formstyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace platform {

namespace {

/// The first of the program's font families that is installed, or an empty
/// string where none is.
QString installedFormFamily()
{
    // Qt lists a font under one of its names only, so the Windows font is
    // looked for under its Japanese and its English name.
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                  QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return {};
}

} // namespace

QFont formFont()
{
    // One family, not a list of them: for a list Qt asks fontconfig at once
    // for the fallback fonts of each script the text uses, nearly a fifth
    // of the work of a start. With one family it asks only when a character
    // is missing from it.
    static const QString family = installedFormFamily();
    QFont font;
    if (family.isEmpty())
        font.setFamilies(
            {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    else
        font.setFamily(family);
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
