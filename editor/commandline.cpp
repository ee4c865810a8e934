// SPDX-License-Identifier: MIT
#include "editor/commandline.h"

#include "files/filename.h"
#include "stagetools/stagetools.h"

#include <algorithm>

namespace {

const QString kProgram = QStringLiteral("varnhlot3");

QString usage()
{
    return QStringLiteral("Usage: varnhlot3 [options] [--] [FILE]\n"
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
                          "-session ID, are passed on to Qt.\n")
        + stagetools::stageToolHelp();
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

} // namespace

QtOptionsSetAside setQtOptionsAside(const QStringList &arguments)
{
    QtOptionsSetAside result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (i == 0 || !argument.startsWith(u'-') || argument == QStringLiteral("-")) {
            result.rest.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            result.rest.append(arguments.mid(i));
            break;
        }
        const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (kQtFlags.contains(name)
            || std::any_of(kQtOptionsWithEquals.begin(), kQtOptionsWithEquals.end(),
                           [&name](const QString &prefix) { return name.startsWith(prefix); })) {
            result.qtOptions.append(argument);
        } else if (kQtOptionsWithValue.contains(name)) {
            if (i + 1 >= arguments.size()) {
                result.error = QStringLiteral("option '%1' needs a value").arg(argument);
                return result;
            }
            result.qtOptions.append(argument);
            result.qtOptions.append(arguments[++i]);
        } else {
            result.rest.append(argument);
        }
    }
    return result;
}

namespace {

bool isHelp(const QString &argument)
{
    return argument == u"-h" || argument == u"--help" || argument == u"-help";
}

bool isVersion(const QString &argument)
{
    return argument == u"-v" || argument == u"--version" || argument == u"-version";
}

/// The arguments before "--", the program's name left out.
QStringList options(const QStringList &arguments)
{
    const QStringList afterName = arguments.mid(1);
    return afterName.mid(0, afterName.indexOf(QStringLiteral("--")));
}

} // namespace

QStringList decodedArguments(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(files::decodeFileName(QByteArray(argv[i])));
    return arguments;
}

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    CommandLine result;
    auto fail = [&result](const QString &why) {
        result.exitNow = true;
        result.exitCode = 2;
        result.output = kProgram + QStringLiteral(": ") + why + QLatin1Char('\n') + usage();
        return result;
    };

    const QtOptionsSetAside split = setQtOptionsAside(arguments);
    // Help first, after any command and whatever else is wrong: it is what
    // someone who got the rest wrong asks for.
    const QStringList given = options(split.rest);
    if (std::any_of(given.begin(), given.end(), isHelp)) {
        result.exitNow = true;
        result.output = usage();
        return result;
    }
    if (stagetools::isStageToolCommand(arguments)) {
        result.stageTool = true;
        return result;
    }
    if (!split.error.isEmpty())
        return fail(split.error);
    result.qtOptions = split.qtOptions;

    QStringList files;
    bool optionsEnded = false;
    bool version = false;
    for (qsizetype i = 1; i < split.rest.size(); ++i) {
        const QString &argument = split.rest[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument.size() == 1)
            files.append(argument);
        else if (argument == u"--")
            optionsEnded = true;
        else if (isVersion(argument))
            version = true;
        else
            // As typed, dashes and all: "-stage.st2" may be a file's name.
            return fail(QStringLiteral("Unknown option '%1'.").arg(argument));
    }
    if (version) {
        result.exitNow = true;
        result.output = kProgram + QLatin1Char(' ') + QStringLiteral(VARNHLOT_VERSION) + QLatin1Char('\n');
        return result;
    }
    if (files.size() > 1)
        return fail(QStringLiteral("only one FILE can be opened, %1 were given").arg(files.size()));
    if (!files.isEmpty()) {
        if (files.first().isEmpty())
            return fail(QStringLiteral("FILE is empty"));
        result.stageFile = files::resolvedPath(files.first(), currentFolder);
    }
    return result;
}
