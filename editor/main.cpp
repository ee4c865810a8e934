// SPDX-License-Identifier: MIT
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/commandline.h"
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "files/filename.h"
#include "platform/displaycheck.h"
#include "platform/fontconfigloader.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace {

/// The current folder in the program's form of names; QDir::currentPath()
/// would lose the bytes of a folder name that is no UTF-8.
QString currentFolder()
{
    QByteArray folder(PATH_MAX, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr)
        return QDir::currentPath();
    folder.truncate(qstrlen(folder.constData()));
    return files::decodeFileName(folder);
}

/// Whether Qt's options name the X display, or a platform that needs none
/// (offscreen, vnc...), so that the environment need not name one.
bool namesItsDisplay(const QStringList &qtOptions)
{
    for (qsizetype i = 0; i + 1 < qtOptions.size(); ++i) {
        const QString &option = qtOptions[i];
        const QString name = option.mid(option.startsWith(QStringLiteral("--")) ? 2 : 1);
        const QString &value = qtOptions[i + 1];
        if (name == QStringLiteral("display"))
            return true;
        if (name == QStringLiteral("platform") && !value.startsWith(QStringLiteral("xcb"))
            && !value.startsWith(QStringLiteral("wayland")))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Help, the version, usage errors, --check, --render and --text need no
    // display.
    // Names as the system gives them, whatever their bytes: a stage
    // unpacked from a Japanese Windows archive keeps its CP932 name.
    const QStringList arguments = decodedArguments(argc, argv);
    const CommandLine commandLine = parseCommandLine(arguments, currentFolder());
    if (commandLine.exitNow()) {
        std::fputs(qPrintable(commandLine.output), commandLine.exitCode() == 0 ? stdout : stderr);
        return commandLine.exitCode();
    }
    if (commandLine.action != CommandLine::Action::Edit)
        return runStageCommand(commandLine);

    if (const QString reason = platform::missingDisplayReason();
        !reason.isEmpty() && !namesItsDisplay(commandLine.qtOptions)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    // Qt reads only its own options: after "--" it would take a file named
    // "-reverse" for one.
    QList<QByteArray> qtArguments{QByteArray(argv[0])};
    for (const QString &option : commandLine.qtOptions)
        qtArguments.append(files::encodeFileName(option));
    std::vector<char *> qtArgv;
    for (QByteArray &argument : qtArguments)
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
    if (!commandLine.stageFile.isEmpty()) {
        // Once the window is up, so that an error box has a window to
        // stand over.
        QTimer::singleShot(0, &window,
                           [&window, path = commandLine.stageFile] { window.openStageFile(path); });
    }
    return QApplication::exec();
}
