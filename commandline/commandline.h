// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The one command line of varnhlot3, in standard C++: one reading of the
// program's arguments, for the editor and for the stage commands that run
// without a window. Arguments are the system's bytes, exactly as given, so
// that a file named by any bytes (a CP932 name from a Windows archive)
// reaches the reader as those bytes and a message names it so.

/// What the command line asks for.
struct CommandLine {
    /// What to do once the arguments are read.
    enum class Action {
        Edit,   ///< start the editor, with `stageFile` when one is given
        Print,  ///< print `output` (the help or the version) and exit 0
        Refuse, ///< a usage error: print `output` on standard error, exit 2
        Fail,   ///< the FILE to edit cannot be found: `output` on standard error, exit 1
        Check,  ///< --check `files`, with `roles` and `strict`
        Render, ///< --render `files[0]` to `files[1]`, `side` pixels square
        Text,   ///< --text `files[0]`
    };
    Action action = Action::Edit;
    /// The help, the version, the usage error's two lines, or the failure's
    /// line.
    std::string output;
    /// Edit: the stage to open once the window is up; absolute, or empty.
    std::string stageFile;
    /// Check, Render and Text: the files as given.
    std::vector<std::string> files;
    bool roles = false;
    bool strict = false;
    int side = 0;
    /// Check, Render and Text: which of `files` is "-" for standard input
    /// (not after "--"), or -1 for none.
    int standardInput = -1;
    /// Render: OUT is "-", standard output (not after "--").
    bool toStandardOutput = false;
    /// Qt's own options among the arguments (-style fusion, -session ID,
    /// -reverse...), each with its value, for QApplication.
    std::vector<std::string> qtOptions;

    /// Help, version, usage errors and failures end the program at once.
    bool exitNow() const
    {
        return action == Action::Print || action == Action::Refuse || action == Action::Fail;
    }
    int exitCode() const { return action == Action::Refuse ? 2 : action == Action::Fail ? 1 : 0; }
};

/// Reads `arguments` (the program's name first) in one pass, sorting them
/// into Qt's own options (with their values, by one dash or two), the
/// program's options and files; "--" ends the options. A relative FILE to
/// edit is taken from `currentFolder`, and its folder resolved as the
/// system resolves it (files::resolvedPath()); it stays relative where the
/// whole name would be longer than the system takes (PATH_MAX), and is
/// refused (Fail) when `currentFolder` is empty, for a current folder that
/// cannot be found. --help (-h) anywhere before
/// "--" shows the help, whatever else is given or wrong; --roles and
/// --strict alone mean --check. "-" before "--" is standard input as the
/// FILE of --check (once), --text and --render, and standard output as
/// --render's OUT.png; the editor opens a file so named. A usage error is
/// one line in GNU's words naming the argument as it was typed
/// ("varnhlot3: unrecognized option '--bogus'"), then
/// "Try 'varnhlot3 --help'.".
CommandLine parseCommandLine(const std::vector<std::string> &arguments, const std::string &currentFolder);

/// Does what `commandLine` asks for in place of the editor: prints the help
/// or the version (status 1 where standard output does not take it), the
/// usage error or the failure, or runs --check, --render or --text.
/// Returns the exit status. Precondition: the action is not Edit.
int runWithoutEditor(const CommandLine &commandLine);

/// The editor program installed beside this one (in libexec/varnhlot3/,
/// found from /proc/self/exe, so that a build tree works too); empty, with
/// errno set, when the system does not say where this program is.
std::string editorProgram();
