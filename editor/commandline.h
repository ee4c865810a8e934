// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// What the command line asks for: the one reading of the program's
/// arguments, for the editor and the commands that run without a window.
struct CommandLine {
    /// What to do once the arguments are read.
    enum class Action {
        Edit,   ///< start the editor, with `stageFile` when one is given
        Print,  ///< print `output` (the help or the version) and exit 0
        Refuse, ///< a usage error: print `output` on standard error, exit 2
        Check,  ///< --check `files`, with `roles` and `strict`
        Render, ///< --render `files[0]` to `files[1]`, `side` pixels square
        Text,   ///< --text `files[0]`
    };
    Action action = Action::Edit;
    /// The help, the version, or the usage error's two lines.
    QString output;
    /// Edit: the stage to open once the window is up; absolute, or empty.
    QString stageFile;
    /// Check, Render and Text: the files as given.
    QStringList files;
    bool roles = false;
    bool strict = false;
    int side = 0;
    /// Render: OUT is "-", standard output (not after "--").
    bool toStandardOutput = false;
    /// Qt's own options among the arguments (-style fusion, -session ID,
    /// -reverse...), each with its value, for QApplication.
    QStringList qtOptions;

    /// Help, version and usage errors end the program at once.
    bool exitNow() const { return action == Action::Print || action == Action::Refuse; }
    int exitCode() const { return action == Action::Refuse ? 2 : 0; }
};

/// The program's arguments as the system gave them, each decoded with
/// files::decodeFileName(), so that a file named by any bytes (a CP932 name
/// from a Windows archive) reaches the reader as those bytes.
QStringList decodedArguments(int argc, const char *const argv[]);

/// Reads `arguments` (the program's name first) in one pass, sorting them
/// into Qt's own options (with their values, by one dash or two), the
/// program's options and files; "--" ends the options. A relative FILE to
/// edit is taken from `currentFolder`, and its folder resolved as the
/// system resolves it (files::resolvedPath()). --help (-h) anywhere before
/// "--" shows the help, whatever else is given or wrong; --roles and
/// --strict alone mean --check. A usage error is one line naming the
/// argument as it was typed, then "Try 'varnhlot3 --help'.".
/// Needs no application object and no display.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder);

/// Runs the command the command line asks for in place of the editor
/// (--check, --render, --text). Returns the exit status.
int runStageCommand(const CommandLine &commandLine);
