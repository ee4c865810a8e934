// SPDX-License-Identifier: MIT
#include "dialogs/info.h"
#include "dialogs/readme.h"
#include "editor/startup.h"
#include "editor/tform1.h"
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

    TForm1 Form1;
    // Owned by the main window's scope and parented to it, so they stack
    // above it and the read-me window can take its frame size from it.
    TAboutBox AboutBox(&Form1);
    TReadMeForm ReadMeForm(&Form1);
    Form1.setSecondaryWindows(&AboutBox, &ReadMeForm);

    Form1.show();
    return QApplication::exec();
}
