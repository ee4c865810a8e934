// SPDX-License-Identifier: MIT
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "platform/displaycheck.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const QString reason = platform::missingDisplayReason(); !reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    QApplication app(argc, argv);
    prepareApplication(app);

    MainWindow window;
    // Owned here and parented to the main window, so they stack above it
    // and the read-me window can take its frame size from it.
    AboutBox aboutBox(&window);
    ReadMeWindow readMeWindow(&window);
    window.setSecondaryWindows(&aboutBox, &readMeWindow);

    window.show();
    return QApplication::exec();
}
