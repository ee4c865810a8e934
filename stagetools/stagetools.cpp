// SPDX-License-Identifier: MIT
#include "stagetools/stagetools.h"

#include "files/filename.h"
#include "stage/filewriteerror.h"
#include "stage/rolecheck.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

/// Why the system refused or failed a write, as the command line adds it.
QString systemReason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("ディスクに空きがありません");
    case EDQUOT: return QStringLiteral("ディスクの使用量が割り当てを超えています");
    case EACCES: return QStringLiteral("書き込む権限がありません");
    case EPERM: return QStringLiteral("許可されていない操作です");
    case EROFS: return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOENT: return QStringLiteral("フォルダーがありません");
    case ENOTDIR: return QStringLiteral("途中の名前がフォルダーではありません");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます");
    case EIO: return QStringLiteral("入出力エラーです");
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます");
    case ELOOP: return QStringLiteral("シンボリックリンクが多すぎます");
    case EPIPE: return QStringLiteral("読み手がいません");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

/// Why a write was refused, as the command line adds it.
QString writeFailureReason(const stage::FileWriteError &error)
{
    switch (error.cause()) {
    case stage::FileWriteError::Cause::NotARegularFile: return QStringLiteral("通常のファイルではありません");
    case stage::FileWriteError::Cause::KeptFile: return QStringLiteral("読み込むステージと同じファイルです");
    case stage::FileWriteError::Cause::System:
    case stage::FileWriteError::Cause::Written: break;
    }
    return systemReason(error.systemError());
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
            = files::displayFileName(path) + where + QStringLiteral(": ") + stage::errorBoxText(error);
    }
    return read;
}

QString renderStageFile(const QString &file, const QString &out, int side, PictureOutput output)
{
    const StageRead read = readStageFile(file);
    if (!read.problem.isEmpty())
        return read.problem;
    const std::string picture = pngFile(stagePicture(read.grid, side));
    const QByteArrayView png(picture.data(), static_cast<qsizetype>(picture.size()));
    stage::FileWriteOptions options;
    // The picture must never take the place of the stage it shows, by its
    // name or as standard output sent into it.
    options.keep = file;
    if (output == PictureOutput::StandardOutput) {
        try {
            stage::writeStream(STDOUT_FILENO, QStringLiteral("-"), png, options);
        } catch (const stage::FileWriteError &error) {
            return QStringLiteral("-: 標準出力に書き込めません. (") + writeFailureReason(error)
                + QLatin1Char(')');
        }
        return {};
    }
    try {
        stage::writeFile(out, png, options);
    } catch (const stage::FileWriteError &error) {
        return files::displayFileName(out) + QStringLiteral(": ") + stage::errorBoxText(error)
            + QStringLiteral(" (") + writeFailureReason(error) + QLatin1Char(')');
    }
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
                          "    [--size PIXELS]      PIXELS square (1 to 2200). OUT.png - writes it to\n"
                          "                         standard output; put -- before a file named -.\n"
                          "                         FILE itself is never replaced.\n");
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
    // Where a "-" that stands for standard output is among `files`; after
    // "--" it is a file's name.
    qsizetype standardOutputAt = -1;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            if (!optionsEnded && argument.size() == 1 && argument.front() == QLatin1Char('-'))
                standardOutputAt = files.size();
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
                printError(files::displayFileName(file) + QStringLiteral(": warning: ") + warning);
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
        side = pictureSide(sizeText.toStdString());
        if (side == 0)
            return usageError(QStringLiteral("--size takes a whole number of pixels from 1 to %1, not '%2'")
                                  .arg(kMaxPictureSide)
                                  .arg(sizeText));
    }
    const QString problem
        = renderStageFile(files[0], files[1], side,
                          standardOutputAt == 1 ? PictureOutput::StandardOutput : PictureOutput::File);
    if (!problem.isEmpty()) {
        printError(problem);
        return 1;
    }
    return 0;
}

} // namespace stagetools
