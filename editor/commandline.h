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
    /// Set for --check and --render, which stagetools::runStageTool() runs
    /// in place of the editor.
    bool stageTool = false;
};

/// Reads `arguments` (the program's name first): `varnhlot3 [FILE]`,
/// `--help` and `--version`. A relative FILE is taken from `currentFolder`.
/// Needs no application object and no display.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder);
