// SPDX-License-Identifier: MIT
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/commandline.h"
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "platform/displaycheck.h"
#include "stagetools/stagetools.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Help, the version, usage errors, --check and --render need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine = parseCommandLine(arguments, QDir::currentPath());
    if (commandLine.stageTool)
        return stagetools::runStageTool(arguments);
    if (commandLine.exitNow) {
        std::fputs(qPrintable(commandLine.output), commandLine.exitCode == 0 ? stdout : stderr);
        return commandLine.exitCode;
    }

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
    if (!commandLine.stageFile.isEmpty()) {
        // Once the window is up, so that an error box has a window to
        // stand over.
        QTimer::singleShot(0, &window,
                           [&window, path = commandLine.stageFile] { window.openStageFile(path); });
    }
    return QApplication::exec();
}
