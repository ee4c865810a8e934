// SPDX-License-Identifier: MIT
// varnhlot3, the program users run. The stage commands (--check, --render,
// --text), the help, the version and usage errors are answered here, with
// no Qt loaded: git runs `varnhlot3 --text` for every version of every
// stage it shows, and a game's build may check each stage on its own.
// Anything else starts the editor, installed beside it, with the
// arguments unchanged; the editor reads them again the same way.
#include "commandline/commandline.h"
#include "files/names.h"
#include "stagetools/standardstreams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int run(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const CommandLine commandLine = parseCommandLine(arguments, files::currentFolder());
    if (commandLine.action != CommandLine::Action::Edit)
        return runWithoutEditor(commandLine);

    // Not guessed: a path taken from elsewhere may hold another version's
    // editor. 127, as the shell says of a program it cannot find.
    const std::string editor = editorProgram();
    if (editor.empty()) {
        std::fprintf(stderr, "varnhlot3: cannot find the program's own place, /proc/self/exe: %s\n",
                     std::strerror(errno));
        return 127;
    }
    // The same process goes on as the editor: its name, arguments and
    // environment as they are, so that its windows are the program's own
    // (the window class comes from the program's name).
    ::execv(editor.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "varnhlot3: cannot start the editor %s: %s\n", editor.c_str(), std::strerror(error));
    // As the shell and env say it: 127 for a program that is not there,
    // 126 for one that is there but cannot be run.
    return error == ENOENT || error == ENOTDIR ? 127 : 126;
}

} // namespace

int main(int argc, char *argv[])
{
    return stagetools::runProgram("varnhlot3", argc, argv, run);
}
