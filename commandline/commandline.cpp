// SPDX-License-Identifier: MIT
#include "commandline/commandline.h"

#include "files/names.h"
#include "stagetools/stagepicture.h"
#include "stagetools/stagetools.h"
#include "stagetools/standardstreams.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string_view>

namespace {

using Action = CommandLine::Action;

// Starts the messages built here and the --version text, so both name the program the same way
// whatever path it was started by.
constexpr std::string_view kProgram = "varnhlot3";

/// The one usage text, which --help prints.
std::string help()
{
    // The literals and the VARNHLOT_ macros among them are joined at compile time, so those macros
    // must be string literals. The text repeats rules that are enforced elsewhere, such as which
    // options go together, and has to be changed along with them.
    return std::string("Usage: varnhlot3 [options] [--] [FILE]\n"
                       "  or:  varnhlot3 --check [--roles] [--strict] [--] FILE...\n"
                       "  or:  varnhlot3 --render [--size PIXELS] [--] FILE OUT.png\n"
                       "  or:  varnhlot3 --text [--] FILE\n"
                       "Stage editor: edit the 22 x 22 map of a stage and save it as a .st2 file.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help     Show this help and exit, whatever else is given.\n"
                       "  -v, --version  Show the version and exit.\n"
                       "  --             End of the options: a FILE whose name begins with '-'\n"
                       "                 goes after it (varnhlot3 --check -- -stage.st2).\n"
                       "\n"
                       "Arguments:\n"
                       "  FILE           A stage file (.st2) to open at start.\n"
                       "\n"
                       "Qt's own options, such as -style NAME, -platform NAME, -reverse and\n"
                       "-session ID, are passed on to Qt.\n"
                       "\n"
                       "Without a window (no display needed):\n"
                       "  --check FILE...        Check stage files; print why each bad one cannot be\n"
                       "                         opened, as FILE:1:COLUMN: MESSAGE for a bad character\n"
                       "                         (COLUMN from 1) or FILE: MESSAGE, FILE as given.\n"
                       "                         Exit status 1 if any is bad, else 0.\n"
                       "    --roles              Also warn, as FILE: warning: MESSAGE, of what the\n"
                       "                         game cannot play: no GO!チップ or more than one; no\n"
                       "                         stove, or only unlit stoves and no kerosene; a spring\n"
                       "                         and no drop point. Warnings alone leave the exit\n"
                       "                         status 0. Means --check when given alone.\n"
                       "    --strict             As --roles, and exit status 1 on any warning.\n"
                       "  --render FILE OUT.png  Write the stage's map as a PNG picture, 440 x 440\n"
                       "                         pixels or as --size says. OUT.png - writes it to\n"
                       "                         standard output. FILE itself is never replaced.\n"
                       "    --size PIXELS        With --render, the side of the picture, 1 to 2200.\n"
                       "  --text FILE            Print the stage as text: 22 lines of 22 chip codes,\n"
                       "                         row 0 first, then a line with the best score. For\n"
                       "                         a file that is read but no stage, print the --check\n"
                       "                         message on standard error and the file as it is\n"
                       "                         with exit status 0, as git's textconv needs (1 for\n"
                       "                         a file that cannot be opened or read):\n"
                       "                           echo '*.st2 diff=st2' >> .gitattributes\n"
                       "                           git config diff.st2.textconv \"varnhlot3 --text\"\n"
                       "  A FILE of - reads the stage from standard input (once among the files),\n"
                       "  as in git show HEAD:ice01.st2 | varnhlot3 --text -; a file named - is\n"
                       "  ./- or goes after --.\n"
                       "\n"
                       "Report bugs to: " VARNHLOT_BUG_ADDRESS "\n"
                       "Varnhlot3 home page: <" VARNHLOT_HOMEPAGE ">\n");
}

// The options that Qt's application object and its X11 platform take
// themselves, by the name they have after their dash or two.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "icon",   "name",
    "visual",
};
// These take no value, so sortArguments() passes on the one argument alone. A name put in the
// wrong table would either swallow the FILE after it or leave its value behind to be taken for a
// FILE.
constexpr std::array<std::string_view, 5> kQtFlags
    = {"reverse", "widgetcount", "nograb", "dograb", "testability"};
// Written as -name=value only.
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals = {"style=", "stylesheet=", "qmljsdebugger="};

// N is deduced from each table, so tables of different lengths share this search. The match is
// exact and case-sensitive.
template <std::size_t N> bool isAmong(const std::array<std::string_view, N> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Expects the name with its dashes already removed. "style=fusion" matches by prefix and is
// complete in itself, while a bare "style" does not match here and is left to kQtOptionsWithValue,
// which takes the next argument too.
bool isQtFlag(std::string_view name)
{
    return isAmong(kQtFlags, name)
        || std::any_of(kQtOptionsWithEquals.begin(), kQtOptionsWithEquals.end(),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

/// GNU's words for operands that are too few ("missing WHAT", `what`
/// naming the one missing) or too many ("extra operand 'NAME'").
std::string operandError(const std::vector<std::string> &files, std::size_t wanted, const std::string &what)
{
    // Any count that is not too many is reported as missing, so this is to be called only when the
    // count is wrong. With two files and one wanted, files[1] is the first operand beyond the
    // limit and is the one named.
    if (files.size() > wanted)
        return "extra operand '" + files[wanted] + "'";
    return "missing " + what;
}

/// The arguments as one pass sorts them, before they are judged together.
struct Sorted {
    // Wins over everything else, errors included; parseCommandLine() looks at it before judge()
    // runs.
    bool help = false;
    // Looked at only after `error`, so --version beside an unknown option is refused, while
    // --version beside a misplaced --size still prints.
    bool version = false;
    std::string command;    ///< --check, --render or --text as typed
    std::string rolesTyped; ///< --roles or --strict as typed
    // Stays set once --strict is met, whatever follows: after "--strict --roles", rolesTyped is
    // "--roles" but strict is still true.
    bool strict = false;
    // Kept apart from sizeText, so that an empty size, as in "--size=", still counts as given.
    bool sizeGiven = false;
    std::string sizeText;
    std::vector<std::string> files;
    /// Which of `files` are a "-" before any "--".
    std::vector<std::size_t> dashes;
    // In the order typed, with each separate value right after its option.
    std::vector<std::string> qtOptions;
    /// The first usage error met; the rest are still read for --help.
    std::string error;
};

// Sorts without checking whether the parts fit together, which is left to judge(). It reads to the
// end even after an error, so a --help further on is still found. Element 0 is skipped as the
// program's own name.
Sorted sortArguments(const std::vector<std::string> &arguments)
{
    Sorted sorted;
    // Keeps the first reason only: "--foo --size" reports the unknown --foo, not the missing size.
    const auto fail = [&sorted](const std::string &why) {
        if (sorted.error.empty())
            sorted.error = why;
    };
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A lone "-" is an operand, not an option, and so is everything after "--". An empty
        // argument lands here too, since it does not start with a dash.
        if (optionsEnded || !argument.starts_with('-') || argument == "-") {
            // The position is noted before the name is added, so size() is the index the "-" is
            // about to get: "a.st2 -" gives dashes = {1}. After "--" nothing is noted, and "-" is
            // then an ordinary file name.
            if (!optionsEnded && argument == "-")
                sorted.dashes.push_back(sorted.files.size());
            sorted.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // One dash or two give the same name, so "-platform" and "--platform" are looked up alike.
        // Only Qt's tables use it; the program's own options are compared as typed, with their
        // dashes. The view points into `arguments` and is valid for this round of the loop.
        const std::string_view name = std::string_view(argument).substr(argument.starts_with("--") ? 2 : 1);
        if (argument == "-h" || argument == "--help" || argument == "-help") {
            sorted.help = true;
        } else if (argument == "-v" || argument == "--version" || argument == "-version") {
            sorted.version = true;
        } else if (argument == "--check" || argument == "--render" || argument == "--text") {
            // Repeating the same command is accepted; two different ones are an error.
            if (!sorted.command.empty() && sorted.command != argument)
                fail("options " + sorted.command + " and " + argument + " are mutually exclusive");
            sorted.command = argument;
        } else if (argument == "--roles" || argument == "--strict") {
            sorted.rolesTyped = argument;
            sorted.strict = sorted.strict || argument == "--strict";
        } else if (argument == "--size") {
            // Steps onto the value, which is taken even if it looks like an option: "--size
            // --check" makes "--check" the size text. If there is none, i equals the size and the
            // loop ends after this round.
            if (++i == arguments.size()) {
                fail("option '--size' requires an argument");
            } else {
                sorted.sizeGiven = true;
                sorted.sizeText = arguments[i];
            }
        } else if (argument.starts_with("--size=")) {
            sorted.sizeGiven = true;
            // 7 is the length of "--size=". A later --size in either form replaces an earlier one.
            sorted.sizeText = argument.substr(7);
        } else if (isQtFlag(name)) {
            sorted.qtOptions.push_back(argument);
        } else if (isAmong(kQtOptionsWithValue, name)) {
            // The value is Qt's, even one that looks like an option.
            if (i + 1 >= arguments.size()) {
                fail("option '" + argument + "' requires an argument");
            } else {
                sorted.qtOptions.push_back(argument);
                // Stepping over the value keeps it from being read as an argument of its own: in
                // "-title --help" the second word is the title and no help is shown.
                sorted.qtOptions.push_back(arguments[++i]);
            }
        } else {
            // As typed, dashes and all: "-stage.st2" may be a file's name,
            // which "--" lets through.
            fail("unrecognized option '" + argument + "'");
        }
    }
    return sorted;
}

/// The judgement of what the sorted arguments ask for; a usage error says
/// why in `output` alone.
CommandLine judge(const Sorted &sorted, const std::string &currentFolder)
{
    // No branch sets an action for opening the editor, so that path relies on the one a new
    // CommandLine starts with.
    CommandLine result;
    // Fills in `result` and returns a copy of it, so a check can end with "return refuse(...)".
    // The text is bare here; parseCommandLine() adds the program name and the hint.
    const auto refuse = [&result](const std::string &why) {
        result.action = Action::Refuse;
        result.output = why;
        return result;
    };
    if (!sorted.error.empty())
        return refuse(sorted.error);
    if (sorted.version) {
        result.action = Action::Print;
        result.output = std::string(kProgram)
            + " " VARNHLOT_VERSION "\n" VARNHLOT_COPYRIGHT "\n"
              "License MIT: <https://opensource.org/licenses/MIT>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n";
        return result;
    }
    // --roles or --strict alone stands for --check, and this has to be settled before the two
    // checks below. "--roles --size 128" therefore counts as --check and is refused for its
    // --size, and "--text --roles" is refused for its --roles.
    std::string command = sorted.command;
    if (command.empty() && !sorted.rolesTyped.empty())
        command = "--check";
    if (sorted.sizeGiven && command != "--render")
        return refuse("option '--size' is valid only with --render");
    if (!sorted.rolesTyped.empty() && command != "--check")
        return refuse("option '" + sorted.rolesTyped + "' is valid only with --check");

    const std::vector<std::string> &files = sorted.files;
    result.files = files;
    // Asks by position, not by text, because a "-" given after "--" is a file of that name.
    const auto isDash = [&sorted](std::size_t i) {
        return std::find(sorted.dashes.begin(), sorted.dashes.end(), i) != sorted.dashes.end();
    };
    // Standard input is the FILE that is "-"; --render's OUT.png may be
    // another, standard output.
    if (!command.empty() && !sorted.dashes.empty()
        && sorted.dashes.front() < (command == "--render" ? 1 : files.size()))
        result.standardInput = static_cast<int>(sorted.dashes.front());
    if (command == "--check") {
        if (files.empty())
            return refuse("missing FILE operand after '--check'");
        // Only dashes before "--" count: "--check - -- -" reads standard input once and then a
        // file named "-".
        if (sorted.dashes.size() > 1)
            return refuse("'-' (standard input) can be given only once");
        result.action = Action::Check;
        result.roles = !sorted.rolesTyped.empty();
        result.strict = sorted.strict;
    } else if (command == "--text") {
        if (files.size() != 1)
            return refuse(operandError(files, 1, "FILE operand after '--text'"));
        result.action = Action::Text;
    } else if (command == "--render") {
        if (files.size() != 2)
            return refuse(operandError(files, 2,
                                       files.empty() ? "FILE operand after '--render'"
                                                     : "OUT.png operand after '" + files.front() + "'"));
        result.action = Action::Render;
        // A side of 0 stands for a size that cannot be used and is refused just below.
        result.side = sorted.sizeGiven ? stagetools::pictureSide(sorted.sizeText) : stagetools::kMapSide;
        if (result.side == 0)
            return refuse("invalid number of pixels: '" + sorted.sizeText + "' (from 1 to "
                          + std::to_string(stagetools::kMaxPictureSide) + ")");
        // OUT.png is operand 1. "--render - -" reads standard input and writes standard output,
        // while "--render -- a.st2 -" writes a file named "-".
        result.toStandardOutput = isDash(1);
    } else {
        if (files.size() > 1)
            return refuse(operandError(files, 1, {}));
        if (!files.empty() && files.front().empty())
            return refuse("invalid empty FILE name");
        if (!files.empty()) {
            const std::string &file = files.front();
            // A relative name needs the current folder to be resolved against; an absolute one
            // still opens without it. This is Fail and not Refuse, so the text carries its own
            // program name and newline and gets no --help hint.
            if (currentFolder.empty() && !file.starts_with('/')) {
                // Never the file of that name in "/", nor any other guess.
                result.action = Action::Fail;
                result.output = std::string(kProgram) + ": cannot open '" + file
                    + "': the current folder cannot be found (it may have been removed)\n";
                return result;
            }
            result.stageFile = files::resolvedPath(file, currentFolder);
            // Deeper than the system takes a name whole (the current folder
            // alone may be longer than PATH_MAX): the editor, in the same
            // folder, finds the name as given.
            if (result.stageFile.size() >= PATH_MAX && !file.starts_with('/'))
                result.stageFile = file;
        }
        // The editor's one file travels in stageFile, so `files` is emptied again. Qt's options
        // are handed on only here; beside a stage command they are accepted but not copied.
        result.files.clear();
        result.qtOptions = sorted.qtOptions;
    }
    return result;
}

/// The stage command's input `i`: files[i], or standard input.
stagetools::StageInput inputOf(const CommandLine &commandLine, std::size_t i)
{
    // The name is passed along even for standard input. The index is cast because standardInput is
    // an int.
    return {commandLine.files[i], static_cast<int>(i) == commandLine.standardInput};
}

} // namespace

// Works in two steps: sortArguments() splits the arguments without judging them, then judge()
// decides on the action. It prints nothing itself; texts and errors are left in `output` for
// runWithoutEditor(). `currentFolder` matters only when the editor is to open a FILE, and may be
// empty if unknown.
CommandLine parseCommandLine(const std::vector<std::string> &arguments, const std::string &currentFolder)
{
    const Sorted sorted = sortArguments(arguments);
    // Help first, after any command and whatever else is wrong: it is what
    // someone who got the rest wrong asks for.
    if (sorted.help) {
        CommandLine result;
        result.action = Action::Print;
        result.output = help();
        return result;
    }
    CommandLine result = judge(sorted, currentFolder);
    // Only usage errors get the prefix and hint. A Fail text is already whole and would otherwise
    // name the program twice.
    if (result.action == Action::Refuse)
        result.output = std::string(kProgram) + ": " + result.output + "\nTry 'varnhlot3 --help'.\n";
    return result;
}

// Carries out what parseCommandLine() decided and returns the exit status. It relies on the
// operand counts judge() has checked: files[0] for --text, files[0] and files[1] for --render.
int runWithoutEditor(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case Action::Print:
        // An empty string means the text was written. Otherwise it is the reason, and the status
        // is 1, so a script notices that --help or --version could not be written out.
        if (const std::string failure = stagetools::writeToStandardOutput(commandLine.output);
            !failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
        return 0;
    case Action::Refuse:
    case Action::Fail: std::fputs(commandLine.output.c_str(), stderr); return commandLine.exitCode();
    case Action::Check: {
        std::vector<stagetools::StageInput> inputs;
        for (std::size_t i = 0; i < commandLine.files.size(); ++i)
            inputs.push_back(inputOf(commandLine, i));
        return stagetools::checkStageFiles(inputs, commandLine.roles, commandLine.strict);
    }
    case Action::Render:
        return stagetools::renderStage(inputOf(commandLine, 0), commandLine.files[1], commandLine.side,
                                       commandLine.toStandardOutput
                                           ? stagetools::PictureOutput::StandardOutput
                                           : stagetools::PictureOutput::File);
    case Action::Text: return stagetools::printStageText(inputOf(commandLine, 0));
    case Action::Edit: break;
    }
    // Reached for Edit, which has no work to do here.
    return 2;
}

// Builds the editor's path from the folder of the running program, found through Linux's /proc, so
// neither argv[0] nor PATH matters. Returns an empty string on failure, with errno telling why.
std::string editorProgram()
{
    std::string self(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
    if (length < 0)
        return {};
    // readlink() adds no terminating null and cuts a long path short without an error. A
    // completely filled buffer may thus be a cut path and is treated as too long; errno is set by
    // hand because the call itself succeeded.
    if (static_cast<std::size_t>(length) >= self.size()) {
        errno = ENAMETOOLONG;
        return {};
    }
    self.resize(static_cast<std::size_t>(length));
    // Keeps everything up to and including the last slash: "/usr/bin/varnhlot3" gives "/usr/bin/",
    // to which the relative path is added.
    return self.substr(0, self.rfind('/') + 1) + VARNHLOT_EDITOR_FROM_HERE;
}
