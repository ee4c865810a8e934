// SPDX-License-Identifier: MIT
#include "stagetools/stagetools.h"

#include "files/filename.h"
#include "stage/filewriteerror.h"
#include "stage/rolecheck.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

namespace stagetools {

namespace {

/// Prints a line on standard error. A file's name at its start is the name
/// as given, whose bytes that are no UTF-8 the program carries as
/// stand-ins (see files/filename.h): they go out as those very bytes, so
/// that the line names the file as the command line did; the rest is UTF-8.
void printError(const QString &line)
{
    std::fputs(files::encodeFileName(line).append('\n').constData(), stderr);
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

/// The stage as lines of text: each row's codes left to right, row 0
/// first, then the best score; every line ends in LF.
QByteArray stageText(const stage::Grid &grid, const QString &bestScore)
{
    // The digits the editor saves, one row a line.
    const QByteArray digits = stage::stageLine(grid);
    QByteArray text;
    text.reserve(stage::kCellCount + stage::kStageSize + bestScore.size() + 1);
    for (int r = 0; r < stage::kStageSize; ++r)
        text.append(digits.sliced(r * stage::kStageSize, stage::kStageSize)).append('\n');
    return text.append(bestScore.toUtf8()).append('\n');
}

/// Writes `bytes` to standard output through the one writer, never into
/// `keep`. Returns the line that says why it failed, or nothing.
QString writeToStandardOutput(QByteArrayView bytes, const QString &keep = {})
{
    stage::FileWriteOptions options;
    options.keep = keep;
    try {
        stage::writeStream(STDOUT_FILENO, QStringLiteral("-"), bytes, options);
    } catch (const stage::FileWriteError &error) {
        return QStringLiteral("-: 標準出力に書き込めません. (") + writeFailureReason(error)
            + QLatin1Char(')');
    }
    return {};
}

/// Copies the file at `path` to standard output as it is, where the reader
/// may open it (a regular file). Returns what writeToStandardOutput() does.
QString copyToStandardOutput(const QString &path)
{
    QFile file;
    try {
        stage::openStageFileForReading(path, file);
    } catch (const stage::StageError &) {
        return {};
    }
    // Only the bytes it holds now: standard output may be the file itself,
    // appended to, which would otherwise never end.
    constexpr qint64 kChunk = 64 * 1024;
    for (qint64 left = file.size(); left > 0;) {
        const QByteArray chunk = file.read(std::min(left, kChunk));
        if (chunk.isEmpty())
            break;
        left -= chunk.size();
        if (const QString failure = writeToStandardOutput(chunk); !failure.isEmpty())
            return failure;
    }
    return {};
}

} // namespace

int printStageText(const QString &file)
{
    QString bestScore;
    const StageRead read = readStageFile(file, &bestScore);
    QString failure;
    if (read.problem.isEmpty()) {
        failure = writeToStandardOutput(stageText(read.grid, bestScore));
    } else {
        // For git, which gives up the whole diff when a text conversion
        // fails: the reason for the user, the file's bytes for the diff.
        printError(read.problem);
        failure = copyToStandardOutput(file);
    }
    if (!failure.isEmpty()) {
        printError(failure);
        return 1;
    }
    return 0;
}

int checkStageFiles(const QStringList &files, bool roles, bool strict)
{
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
            printError(file + QStringLiteral(": warning: ") + warning);
        if (strict && !warnings.isEmpty())
            status = 1;
    }
    return status;
}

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
    case EBADF: return QStringLiteral("ファイルを書き込み用に開けていません");
    case EBUSY: return QStringLiteral("ファイルまたは装置が使用中です");
    case ETXTBSY: return QStringLiteral("実行中のプログラムのファイルです");
    case EXDEV: return QStringLiteral("別のファイルシステムへは移せません");
    case EMLINK: return QStringLiteral("リンクが多すぎます");
    case EINVAL: return QStringLiteral("この操作はこのファイルにはできません");
    case EISDIR: return QStringLiteral("フォルダーです");
    case ENOTEMPTY: return QStringLiteral("フォルダーが空ではありません");
    case EEXIST: return QStringLiteral("同じ名前のファイルがすでにあります");
    case EAGAIN: return QStringLiteral("一時的に使えません。もう一度試してください");
    case EINTR: return QStringLiteral("操作が中断されました");
    case EOVERFLOW: return QStringLiteral("ファイルの大きさや位置が扱える範囲を超えています");
    case ERANGE: return QStringLiteral("値が扱える範囲を超えています");
    case E2BIG: return QStringLiteral("属性が大きすぎます");
    case ENXIO: return QStringLiteral("装置が見つかりません");
    case ENODEV: return QStringLiteral("この装置には書き込めません");
    case ESPIPE: return QStringLiteral("位置を移せないファイルです");
    case EMFILE: return QStringLiteral("このプログラムが開いているファイルが多すぎます");
    case ENFILE: return QStringLiteral("システム全体で開いているファイルが多すぎます");
    case ENOMEM: return QStringLiteral("メモリーが足りません");
    case ENOTSUP: return QStringLiteral("このファイルシステムではできない操作です");
    case ENOSYS: return QStringLiteral("この操作はシステムにありません");
    case ENOLCK: return QStringLiteral("ロックが足りません");
    case EDEADLK: return QStringLiteral("ロックの待ち合いになります");
    case ESTALE: return QStringLiteral("ネットワーク上のファイルが古くなっています");
    case ETIMEDOUT: return QStringLiteral("時間切れです");
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case ESHUTDOWN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENOLINK:
    case ECOMM:
    case EREMOTEIO: return QStringLiteral("ファイルのあるところにつながりません");
    case EUCLEAN:
    case EBADMSG: return QStringLiteral("ファイルシステムが壊れています");
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED: return QStringLiteral("暗号化されたフォルダーの鍵がありません");
    case ECANCELED: return QStringLiteral("操作が取り消されました");
    case EILSEQ: return QStringLiteral("ファイル名に使えない文字があります");
    case EFAULT: return QStringLiteral("プログラムの誤りです");
    default: return QStringLiteral("システムのエラー番号 %1 です").arg(error);
    }
}

StageRead readStageFile(const QString &path, QString *bestScore)
{
    StageRead read;
    try {
        // The Open command's own reader: the same refusals, the same texts.
        read.grid = stage::readStage(path, bestScore);
    } catch (const std::exception &error) {
        // Where compilers put it, so build scripts and text editors can
        // take the reader to the character.
        const auto *stageError = dynamic_cast<const stage::StageError *>(&error);
        const QString where = stageError && stageError->hasPosition()
            ? QStringLiteral(":%1:%2").arg(stageError->line()).arg(stageError->column())
            : QString();
        // The name as given, for a build script, a text editor or `ls` to
        // find the file by; the message inside names it for people to read.
        read.problem = path + where + QStringLiteral(": ") + stage::errorBoxText(error);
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
    // The picture must never take the place of the stage it shows, by its
    // name or as standard output sent into it.
    if (output == PictureOutput::StandardOutput)
        return writeToStandardOutput(png, file);
    stage::FileWriteOptions options;
    options.keep = file;
    try {
        stage::writeFile(out, png, options);
    } catch (const stage::FileWriteError &error) {
        return out + QStringLiteral(": ") + stage::errorBoxText(error) + QStringLiteral(" (")
            + writeFailureReason(error) + QLatin1Char(')');
    }
    return {};
}

int renderStage(const QString &file, const QString &out, int side, PictureOutput output)
{
    const QString problem = renderStageFile(file, out, side, output);
    if (problem.isEmpty())
        return 0;
    printError(problem);
    return 1;
}

} // namespace stagetools
