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

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// Whether Qt's options name the X display, or a platform that needs none
/// (offscreen, vnc...), so that the environment need not name one.
bool namesItsDisplay(const std::vector<std::string> &qtOptions)
{
    for (std::size_t i = 0; i + 1 < qtOptions.size(); ++i) {
        const std::string &option = qtOptions[i];
        const std::string name = option.substr(option.starts_with("--") ? 2 : 1);
        const std::string &value = qtOptions[i + 1];
        if (name == "display")
            return true;
        if (name == "platform" && !value.starts_with("xcb") && !value.starts_with("wayland"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Names as the system gives them, whatever their bytes: a stage
    // unpacked from a Japanese Windows archive keeps its CP932 name.
    const CommandLine commandLine
        = parseCommandLine(std::vector<std::string>(argv, argv + argc), files::currentFolder());
    if (commandLine.action != CommandLine::Action::Edit)
        return runWithoutEditor(commandLine);

    if (const QString reason = platform::missingDisplayReason();
        !reason.isEmpty() && !namesItsDisplay(commandLine.qtOptions)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    // Qt reads only its own options: after "--" it would take a file named
    // "-reverse" for one.
    std::vector<std::string> qtArguments{argv[0]};
    qtArguments.insert(qtArguments.end(), commandLine.qtOptions.begin(), commandLine.qtOptions.end());
    std::vector<char *> qtArgv;
    for (std::string &argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());
    // The fonts are read meanwhile; the window's first text needs them.
    platform::FontConfigLoader fontConfig;
    QApplication app(qtArgc, qtArgv.data());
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
