// SPDX-License-Identifier: MIT
// The editor, which varnhlot3 starts with its arguments unchanged. Started
// by itself it reads them the same way and answers the stage commands too.
#include "commandline/commandline.h"
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "files/filename.h"
#include "files/names.h"
#include "platform/displaycheck.h"
#include "platform/fontconfigloader.h"
#include "stagetools/standardstreams.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int run(int argc, char *argv[])
{
    // Names as the system gives them, whatever their bytes: a stage
    // unpacked from a Japanese Windows archive keeps its CP932 name.
    const CommandLine commandLine
        = parseCommandLine(std::vector<std::string>(argv, argv + argc), files::currentFolder());
    if (commandLine.action != CommandLine::Action::Edit)
        return runWithoutEditor(commandLine);

    // Qt's own failure to find a display is four lines about plugins and an
    // abort.
    platform::DisplayCheck display = platform::checkDisplay(commandLine.qtOptions);
    if (!display.missingReason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(display.missingReason));
        return 1;
    }

    // Qt reads only its own options: after "--" it would take a file named
    // "-reverse" for one.
    std::vector<std::string> qtArguments{argv[0]};
    qtArguments.insert(qtArguments.end(), commandLine.qtOptions.begin(), commandLine.qtOptions.end());
    if (!display.platform.empty())
        qtArguments.insert(qtArguments.end(), {"-platform", display.platform});
    std::vector<char *> qtArgv;
    for (std::string &argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());
    // The fonts are read meanwhile; the window's first text needs them.
    platform::FontConfigLoader fontConfig;
    QApplication app(qtArgc, qtArgv.data());
    // Qt has its own connection now: the server no longer has none left.
    display.connection.reset();
    fontConfig.wait();
    prepareApplication(app);

    MainWindow window;
    // Shown first: the window system maps it while the hidden windows below
    // are built, instead of waiting for them.
    window.show();
    // Owned here and parented to the main window, so they stack above it
    // and the read-me window can take its frame size from it.
    AboutBox aboutBox(&window);
    ReadMeWindow readMeWindow(&window);
    window.setSecondaryWindows(&aboutBox, &readMeWindow);
    if (!commandLine.stageFile.empty()) {
        // Once the window is up, so that an error box has a window to
        // stand over.
        QTimer::singleShot(
            0, &window,
            [&window, path = files::decodeFileName(QByteArray::fromStdString(commandLine.stageFile))] {
                window.openStageFile(path);
            });
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    return stagetools::runProgram("varnhlot3", argc, argv, run);
}
