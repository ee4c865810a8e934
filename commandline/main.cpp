// SPDX-License-Identifier: MIT
// varnhlot3, the program users run. The stage commands (--check, --render,
// --text), the help, the version and usage errors are answered here, with
// no Qt loaded: git runs `varnhlot3 --text` for every version of every
// stage it shows, and a game's build may check each stage on its own.
// Anything else starts the editor, installed beside it, with the
// arguments unchanged; the editor reads them again the same way.
#include "commandline/commandline.h"
#include "files/names.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const CommandLine commandLine = parseCommandLine(arguments, files::currentFolder());
    if (commandLine.action != CommandLine::Action::Edit)
        return runWithoutEditor(commandLine);

    // The same process goes on as the editor: its name, arguments and
    // environment as they are, so that its windows are the program's own
    // (the window class comes from the program's name).
    const std::string editor = editorProgram();
    ::execv(editor.c_str(), argv);
    std::fprintf(stderr, "varnhlot3: cannot start the editor %s: %s\n", editor.c_str(), std::strerror(errno));
    return 127;
}
