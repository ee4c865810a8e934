// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// What the command line asks for.
struct CommandLine {
    /// Set when the program should end at once with this exit code after
    /// printing `output` (help, version, or a usage error).
    bool exitNow = false;
    int exitCode = 0;
    /// Text for standard output (help, version) or, with a non-zero exit
    /// code, standard error.
    QString output;
    /// A stage to open once the window is up; absolute, or empty for none.
    QString stageFile;
    /// Set for --check (--roles and --strict alone too), --render and
    /// --text, which stagetools::runStageTool() runs in place of the editor.
    bool stageTool = false;
    /// Qt's own options among the arguments (-style fusion, -session ID,
    /// -reverse...), each with its value, for QApplication.
    QStringList qtOptions;
};

/// The arguments (the program's name first) parted into Qt's own options,
/// which every Qt program takes, and the program's.
struct QtOptionsSetAside {
    QStringList qtOptions;
    /// The program's name and every other argument, in their order.
    QStringList rest;
    /// Set when one of Qt's options lacks its value: the usage error.
    QString error;
};

/// Sets Qt's own options aside, with their values, whether written with one
/// dash or two. "--" ends the options: whatever follows is left in `rest`.
QtOptionsSetAside setQtOptionsAside(const QStringList &arguments);

/// The program's arguments as the system gave them, each decoded with
/// files::decodeFileName(), so that a file named by any bytes (a CP932 name
/// from a Windows archive) reaches the reader as those bytes.
QStringList decodedArguments(int argc, const char *const argv[]);

/// Reads `arguments` (the program's name first): `varnhlot3 [FILE]`,
/// `--help` and `--version`, among Qt's own options, which are set aside
/// for QApplication. A relative FILE is taken from `currentFolder`, and
/// its folder resolved as the system resolves it (files::resolvedPath()).
/// --help (-h) anywhere before "--" shows the help, after --check, --render
/// or --text too; otherwise those are left to stagetools::runStageTool().
/// A usage error names the argument as it was typed.
/// Needs no application object and no display.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder);
