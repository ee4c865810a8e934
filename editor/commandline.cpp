// SPDX-License-Identifier: MIT
#include "editor/commandline.h"

#include "stagetools/stagetools.h"

#include <QCommandLineParser>
#include <QDir>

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
                          "  FILE           A stage file (.st2) to open at start.\n")
        + stagetools::stageToolHelp();
}

} // namespace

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

    if (!parser.parse(arguments)) {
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
