// SPDX-License-Identifier: MIT
#include "editor/startup.h"

#include "platform/formstyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void prepareApplication(QApplication &app)
{
    // The title names the program's taskbar entry and captions error boxes.
    QApplication::setApplicationName(QStringLiteral("Varnhlot3"));
    QApplication::setFont(platform::formFont());

    // The program speaks Japanese whatever the desktop's language, so the
    // toolkit's own dialogs should as well.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
