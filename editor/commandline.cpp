// SPDX-License-Identifier: MIT
#include "editor/commandline.h"

#include "files/filename.h"
#include "stagetools/stagepicture.h"
#include "stagetools/stagetools.h"

#include <algorithm>

namespace {

using Action = CommandLine::Action;

// Heads the version line and every usage error. help() and the hint in parseCommandLine() spell
// the name out themselves, so a new name has to be put there too.
const QString kProgram = QStringLiteral("varnhlot3");

/// The one usage text, which --help prints.
QString help()
{
    // The picture sizes are typed out here, while judge() takes the default and the limit from
    // stagetools::kMapSide and kMaxPictureSide: a change there needs this text edited by hand.
    return QStringLiteral("Usage: varnhlot3 [options] [--] [FILE]\n"
                          "       varnhlot3 --check [--roles] [--strict] [--] FILE...\n"
                          "       varnhlot3 --render [--size PIXELS] [--] FILE OUT.png\n"
                          "       varnhlot3 --text [--] FILE\n"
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
                          "  --render FILE OUT.png  Write the stage's map as a PNG picture, 440 x 440 or\n"
                          "    [--size PIXELS]      PIXELS square (1 to 2200). OUT.png - writes it to\n"
                          "                         standard output; put -- before a file named -.\n"
                          "                         FILE itself is never replaced.\n"
                          "  --text FILE            Print the stage as text: 22 lines of 22 chip codes,\n"
                          "                         row 0 first, then a line with the best score. For\n"
                          "                         a file that is no stage, print the --check message\n"
                          "                         on standard error and the file as it is; exit\n"
                          "                         status 0 either way, as git's textconv needs:\n"
                          "                           echo '*.st2 diff=st2' >> .gitattributes\n"
                          "                           git config diff.st2.textconv \"varnhlot3 --text\"\n");
}

// The options that Qt's application object and its X11 platform take
// themselves, by the name they have after their dash or two.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("title"),
    QStringLiteral("icon"),
    QStringLiteral("name"),
    QStringLiteral("visual"),
};
// Names that stand alone: sortArguments() passes on the one argument and takes nothing after it,
// so a name that needs a value belongs in the list above.
const QStringList kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("testability"),
};
// Written as -name=value only.
const QStringList kQtOptionsWithEquals = {
    QStringLiteral("style="),
    QStringLiteral("stylesheet="),
    QStringLiteral("qmljsdebugger="),
};

// Takes the name without its dashes. "style=fusion" counts as a flag, since its value is in the
// same argument; "style" alone does not, and is left to kQtOptionsWithValue, which takes the next
// argument as well.
bool isQtFlag(const QString &name)
{
    return kQtFlags.contains(name)
        || std::any_of(kQtOptionsWithEquals.begin(), kQtOptionsWithEquals.end(),
                       [&name](const QString &prefix) { return name.startsWith(prefix); });
}

// Ends the messages about a wrong number of files: 1 gives "1 was given", 0 gives "0 were given".
QString countGiven(qsizetype count)
{
    return QStringLiteral("%1 %2 given")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

/// The arguments as one pass sorts them, before they are judged together.
struct Sorted {
    bool help = false;
    // Looked at only after `error`, so a mistake beside --version is still refused.
    bool version = false;
    QString command;    ///< --check, --render or --text as typed
    QString rolesTyped; ///< --roles or --strict as typed
    // Stays set once --strict is met, whereas `rolesTyped` holds whichever of the two came last.
    bool strict = false;
    QString sizeText; ///< null when --size is not given
    // In the order given, with a lone "-" and whatever follows "--" among them.
    QStringList files;
    /// The second file is a "-" before any "--": standard output.
    bool secondIsStandardOutput = false;
    // Dashes kept as typed; a separate value is the item right after its option.
    QStringList qtOptions;
    /// The first usage error met; the rest are still read for --help.
    QString error;
};

// Each argument goes to the first test that matches it, and an error does not end the loop. How
// the options fit together is left to judge(), except for two different commands, which must be
// caught here because `command` keeps only the last.
Sorted sortArguments(const QStringList &arguments)
{
    Sorted sorted;
    const auto fail = [&sorted](const QString &why) {
        if (sorted.error.isEmpty())
            sorted.error = why;
    };
    bool optionsEnded = false;
    // Starts past the program's name. Options that take the next argument as their value also move
    // the index, inside the loop.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" and an empty argument both count as files.
        if (optionsEnded || !argument.startsWith(u'-') || argument.size() == 1) {
            // Tested before the append, so one file so far means that this "-" becomes the second.
            // "--render a.st2 -" sets the flag; "--render -- a.st2 -" does not, and there "-" is a
            // file's name.
            if (!optionsEnded && argument.size() == 1 && sorted.files.size() == 1)
                sorted.secondIsStandardOutput = true;
            sorted.files.append(argument);
            continue;
        }
        // Only the first "--" gets here; a later one is taken as a file by the branch above.
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // "-style" and "--style" both give "style". Only the tests for Qt's options use this name;
        // the program's own are compared with their dashes, so "-check" is an unknown option.
        const QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
        if (argument == u"-h" || argument == u"--help" || argument == u"-help") {
            sorted.help = true;
        } else if (argument == u"-v" || argument == u"--version" || argument == u"-version") {
            sorted.version = true;
        } else if (argument == u"--check" || argument == u"--render" || argument == u"--text") {
            // The same command typed twice is let through.
            if (!sorted.command.isEmpty() && sorted.command != argument)
                fail(QStringLiteral("%1 and %2 cannot be used together").arg(sorted.command, argument));
            sorted.command = argument;
        } else if (argument == u"--roles" || argument == u"--strict") {
            sorted.rolesTyped = argument;
            // Order does not matter: "--strict --roles" is still strict, though a message would
            // name --roles.
            sorted.strict = sorted.strict || argument == u"--strict";
        } else if (argument == u"--size") {
            // Steps onto the value, whatever it looks like: in "--size --check" the second word is
            // the size text, not a command. At the end of the list the index equals the size and
            // the loop ends after the error.
            if (++i == arguments.size())
                fail(QStringLiteral("--size needs a number of pixels"));
            else
                sorted.sizeText = arguments[i];
        } else if (argument.startsWith(u"--size=")) {
            sorted.sizeText = argument.mid(7);
        } else if (isQtFlag(name)) {
            sorted.qtOptions.append(argument);
        } else if (kQtOptionsWithValue.contains(name)) {
            // The value is Qt's, even one that looks like an option.
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("option '%1' needs a value").arg(argument));
            } else {
                sorted.qtOptions.append(argument);
                // Moving the index here keeps the value from being read again as a file or an
                // option.
                sorted.qtOptions.append(arguments[++i]);
            }
        } else {
            // As typed, dashes and all: "-stage.st2" may be a file's name,
            // which "--" lets through.
            fail(QStringLiteral("Unknown option '%1'.").arg(argument));
        }
    }
    return sorted;
}

/// The judgement of what the sorted arguments ask for; a usage error says
/// why in `output` alone.
CommandLine judge(const Sorted &sorted, const QString &currentFolder)
{
    // The action is Edit from the start, and the last branch below relies on that.
    CommandLine result;
    // Returns a copy of `result` as it stands, so `files` may already be filled in a refusal; go
    // by the action, not by the other fields.
    const auto refuse = [&result](const QString &why) {
        result.action = Action::Refuse;
        result.output = why;
        return result;
    };
    if (!sorted.error.isEmpty())
        return refuse(sorted.error);
    // The remaining checks are passed over: "--version --size 5" prints the version, although
    // --size without --render is refused further down.
    if (sorted.version) {
        result.action = Action::Print;
        // The version macro has to be a quoted string literal, because QStringLiteral accepts
        // nothing else.
        result.output = kProgram + QLatin1Char(' ') + QStringLiteral(VARNHLOT_VERSION) + QLatin1Char('\n');
        return result;
    }
    // The implied command must be filled in before the pairing tests below, or "--strict a.st2"
    // would be refused for lacking --check.
    QString command = sorted.command;
    if (command.isEmpty() && !sorted.rolesTyped.isEmpty())
        command = QStringLiteral("--check");
    // Also refuses "--size 100 a.st2": with no command the editor would start, which has no
    // picture to size.
    if (!sorted.sizeText.isNull() && command != u"--render")
        return refuse(QStringLiteral("--size goes with --render only"));
    if (!sorted.rolesTyped.isEmpty() && command != u"--check")
        return refuse(QStringLiteral("%1 goes with --check only").arg(sorted.rolesTyped));

    const QStringList &files = sorted.files;
    // Set for every command here, then cleared again in the editor's branch.
    result.files = files;
    if (command == u"--check") {
        if (files.isEmpty())
            return refuse(QStringLiteral("--check needs at least one FILE"));
        result.action = Action::Check;
        result.roles = !sorted.rolesTyped.isEmpty();
        result.strict = sorted.strict;
    } else if (command == u"--text") {
        if (files.size() != 1)
            return refuse(QStringLiteral("--text needs exactly one FILE, ") + countGiven(files.size()));
        result.action = Action::Text;
    } else if (command == u"--render") {
        // "-" for standard output counts as a file too. runStageCommand() reads both items without
        // looking at the count, so this test is what keeps its indexes in range.
        if (files.size() != 2)
            return refuse(QStringLiteral("--render needs FILE and OUT.png, ") + countGiven(files.size()));
        result.action = Action::Render;
        result.side = sorted.sizeText.isNull() ? stagetools::kMapSide
                                               : stagetools::pictureSide(sorted.sizeText.toStdString());
        // A side of 0 marks text that gives no usable size; it cannot be mistaken for a real side,
        // as those start at 1.
        if (result.side == 0)
            return refuse(QStringLiteral("--size takes a whole number of pixels from 1 to %1, not '%2'")
                              .arg(stagetools::kMaxPictureSide)
                              .arg(sorted.sizeText));
        // The name alone cannot tell: `files[1]` is "-" both for standard output and for a file so
        // named after "--". The flag may be set under other commands too, where it is ignored.
        result.toStandardOutput = sorted.secondIsStandardOutput;
    } else {
        if (files.size() > 1)
            return refuse(QStringLiteral("only one FILE can be opened, %1 were given").arg(files.size()));
        // Caught before the path is resolved, so an empty argument gets its own message. No
        // argument at all is fine and leaves `stageFile` empty.
        if (!files.isEmpty() && files.first().isEmpty())
            return refuse(QStringLiteral("FILE is empty"));
        if (!files.isEmpty())
            result.stageFile = files::resolvedPath(files.first(), currentFolder);
        result.files.clear();
        // Only the editor gets these. "--check -style fusion a.st2" is accepted, but the style is
        // dropped.
        result.qtOptions = sorted.qtOptions;
    }
    return result;
}

} // namespace

// Keeps the program's name as item 0, which sortArguments() skips.
QStringList decodedArguments(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(files::decodeFileName(QByteArray(argv[i])));
    return arguments;
}

// Works in two steps: sortArguments() takes the arguments one at a time, then judge() decides
// whether they make sense together.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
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
    // judge() gives the bare reason, so that every refusal gets the same two lines here, the first
    // such as "varnhlot3: --check needs at least one FILE".
    if (result.action == Action::Refuse)
        result.output
            = kProgram + QStringLiteral(": ") + result.output + QStringLiteral("\nTry 'varnhlot3 --help'.\n");
    return result;
}

// Meant for a result of parseCommandLine() whose action is Check, Render or Text: the file counts
// were settled in judge() and are not tested again here.
int runStageCommand(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case Action::Check:
        return stagetools::checkStageFiles(commandLine.files, commandLine.roles, commandLine.strict);
    case Action::Render:
        return stagetools::renderStage(commandLine.files[0], commandLine.files[1], commandLine.side,
                                       commandLine.toStandardOutput
                                           ? stagetools::PictureOutput::StandardOutput
                                           : stagetools::PictureOutput::File);
    case Action::Text: return stagetools::printStageText(commandLine.files.first());
    // Named one by one instead of under a default, so that a compiler can warn when a new action
    // is not handled here.
    case Action::Edit:
    case Action::Print:
    case Action::Refuse: break;
    }
    // The same status as a usage error, for an action that has no command to run.
    return 2;
}
