// SPDX-License-Identifier: MIT
#include "editor/commandline.h"

#include "stagetools/stagetools.h"

#include <QCommandLineParser>
#include <QDir>

#include <algorithm>

namespace {

const QString kProgram = QStringLiteral("varnhlot3");

QString usage()
{
    return QStringLiteral("Usage: varnhlot3 [options] [FILE]\n"
                          "Stage editor: edit the 22 x 22 map of a stage and save it as a .st2 file.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "  -v, --version  Show the version and exit.\n"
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

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString(), QStringLiteral("[FILE]"));

    CommandLine result;
    if (stagetools::isStageToolCommand(arguments)) {
        result.stageTool = true;
        return result;
    }
    auto fail = [&result](const QString &why) {
        result.exitNow = true;
        result.exitCode = 2;
        result.output = kProgram + QStringLiteral(": ") + why + QLatin1Char('\n') + usage();
        return result;
    };

    const QtOptionsSetAside split = setQtOptionsAside(arguments);
    if (!split.error.isEmpty())
        return fail(split.error);
    result.qtOptions = split.qtOptions;

    if (!parser.parse(split.rest)) {
        // Worded here rather than by the parser, whose text follows
        // whatever translation happens to be installed.
        const QStringList unknown = parser.unknownOptionNames();
        return fail(unknown.isEmpty() ? parser.errorText()
                                      : QStringLiteral("Unknown option '%1'.").arg(unknown.first()));
    }
    if (parser.isSet(help)) {
        result.exitNow = true;
        result.output = usage();
        return result;
    }
    if (parser.isSet(version)) {
        result.exitNow = true;
        result.output = kProgram + QLatin1Char(' ') + QStringLiteral(VARNHLOT_VERSION) + QLatin1Char('\n');
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("only one FILE can be opened, %1 were given").arg(files.size()));
    if (!files.isEmpty()) {
        if (files.first().isEmpty())
            return fail(QStringLiteral("FILE is empty"));
        result.stageFile = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(files.first()));
    }
    return result;
}
