// SPDX-License-Identifier: MIT
#include "stagetools/stagetools.h"

#include "stage/filename.h"
#include "stage/rolecheck.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <exception>

namespace stagetools {

namespace {

const QString kCheck = QStringLiteral("--check");
const QString kRender = QStringLiteral("--render");
const QString kSize = QStringLiteral("--size");
const QString kRoles = QStringLiteral("--roles");
const QString kStrict = QStringLiteral("--strict");

void printError(const QString &line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stderr);
}

QString toolUsage()
{
    return QStringLiteral("Usage: varnhlot3 --check [--roles] [--strict] [--] FILE...\n"
                          "       varnhlot3 --render [--size PIXELS] [--] FILE OUT.png\n");
}

int usageError(const QString &why)
{
    std::fputs((QStringLiteral("varnhlot3: ") + why + QLatin1Char('\n') + toolUsage()).toUtf8().constData(),
               stderr);
    return 2;
}

} // namespace

StageRead readStageFile(const QString &path)
{
    StageRead read;
    try {
        // The Open command's own reader: the same refusals, the same texts.
        read.grid = stage::readStage(path);
    } catch (const std::exception &error) {
        // Where compilers put it, so build scripts and text editors can
        // take the reader to the character.
        const auto *stageError = dynamic_cast<const stage::StageError *>(&error);
        const QString where = stageError && stageError->hasPosition()
            ? QStringLiteral(":%1:%2").arg(stageError->line()).arg(stageError->column())
            : QString();
        read.problem
            = stage::displayFileName(path) + where + QStringLiteral(": ") + stage::errorBoxText(error);
    }
    return read;
}

QString renderStageFile(const QString &file, const QString &out, int side, PictureOutput output)
{
    const StageRead read = readStageFile(file);
    if (!read.problem.isEmpty())
        return read.problem;
    const bool thumbnail = output == PictureOutput::Thumbnail;
    const QByteArray png
        = pngFile(stagePicture(read.grid, side), thumbnail ? PngPacking::Fast : PngPacking::Small);
    auto cannotWrite = [&out](const QString &why) {
        return out + QStringLiteral(": cannot write the picture (") + why + QLatin1Char(')');
    };
    if (thumbnail) {
        QFile target(out);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return cannotWrite(target.errorString());
        if (target.write(png) != png.size() || !target.flush()) {
            const QString why = target.errorString();
            target.remove();
            return cannotWrite(why);
        }
        return {};
    }
    QSaveFile target(out);
    if (!target.open(QIODevice::WriteOnly) || target.write(png) != png.size() || !target.commit())
        return cannotWrite(target.errorString());
    return {};
}

bool isStageToolCommand(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            return false;
        if (arguments[i] == kCheck || arguments[i] == kRender)
            return true;
    }
    return false;
}

QString stageToolHelp()
{
    return QStringLiteral("\n"
                          "Without a window (no display needed):\n"
                          "  --check FILE...        Check stage files; print why each bad one cannot be\n"
                          "                         opened, as FILE:1:COLUMN: MESSAGE for a bad character\n"
                          "                         (COLUMN from 1) or FILE: MESSAGE. Exit status 1 if\n"
                          "                         any is bad, else 0.\n"
                          "    --roles              Also warn, as FILE: warning: MESSAGE, of what the\n"
                          "                         game cannot play: no GO!チップ or more than one; no\n"
                          "                         stove, or only unlit stoves and no kerosene; a spring\n"
                          "                         and no drop point. Warnings alone leave the exit\n"
                          "                         status 0.\n"
                          "    --strict             As --roles, and exit status 1 on any warning.\n"
                          "  --render FILE OUT.png  Write the stage's map as a PNG picture, 440 x 440 or\n"
                          "    [--size PIXELS]      PIXELS square (1 to 2200).\n");
}

int pictureSide(const QString &text)
{
    bool ok = false;
    const int side = text.toInt(&ok);
    return ok && side >= 1 && side <= kMaxPictureSide && !text.startsWith(QLatin1Char('+')) ? side : 0;
}

int runStageTool(const QStringList &arguments)
{
    QString mode;
    QStringList files;
    QString sizeText;
    QString rolesTyped; ///< --roles or --strict as typed, for a usage error
    bool roles = false;
    bool strict = false;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            files.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == kCheck || argument == kRender) {
            if (!mode.isEmpty() && mode != argument)
                return usageError(QStringLiteral("--check and --render cannot be used together"));
            mode = argument;
        } else if (argument == kRoles || argument == kStrict) {
            roles = true;
            strict = strict || argument == kStrict;
            rolesTyped = argument;
        } else if (argument == kSize || argument.startsWith(kSize + QLatin1Char('='))) {
            if (argument == kSize) {
                if (++i == arguments.size())
                    return usageError(QStringLiteral("--size needs a number of pixels"));
                sizeText = arguments[i];
            } else {
                sizeText = argument.mid(kSize.size() + 1);
            }
        } else {
            // As typed: a file named "-dash.st2" must be recognisable, and
            // the usage below shows the "--" that lets it through.
            return usageError(QStringLiteral("Unknown option '%1'.").arg(argument));
        }
    }

    if (mode.isEmpty())
        return usageError(QStringLiteral("--check or --render is missing"));
    if (mode == kCheck) {
        if (!sizeText.isNull())
            return usageError(QStringLiteral("--size goes with --render only"));
        if (files.isEmpty())
            return usageError(QStringLiteral("--check needs at least one FILE"));
        int status = 0;
        for (const QString &file : files) {
            const StageRead read = readStageFile(file);
            if (!read.problem.isEmpty()) {
                printError(read.problem);
                status = 1;
                continue;
            }
            if (!roles)
                continue;
            const QStringList warnings = stage::roleWarnings(read.grid);
            for (const QString &warning : warnings)
                printError(stage::displayFileName(file) + QStringLiteral(": warning: ") + warning);
            if (strict && !warnings.isEmpty())
                status = 1;
        }
        return status;
    }

    if (roles)
        return usageError(QStringLiteral("%1 goes with --check only").arg(rolesTyped));
    if (files.size() != 2)
        return usageError(QStringLiteral("--render needs FILE and OUT.png, %1 %2 given")
                              .arg(files.size())
                              .arg(files.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    int side = kMapSide;
    if (!sizeText.isNull()) {
        side = pictureSide(sizeText);
        if (side == 0)
            return usageError(QStringLiteral("--size takes a whole number of pixels from 1 to %1, not '%2'")
                                  .arg(kMaxPictureSide)
                                  .arg(sizeText));
    }
    // The picture is written with Qt's file classes, which would write a
    // name that is no UTF-8 under another name: refused, not misplaced.
    const QString problem = stage::hasRawBytes(files[1]) ? stage::displayFileName(files[1])
            + QStringLiteral(": cannot write the picture (its name is not UTF-8)")
                                                         : renderStageFile(files[0], files[1], side);
    if (!problem.isEmpty()) {
        printError(problem);
        return 1;
    }
    return 0;
}

} // namespace stagetools
