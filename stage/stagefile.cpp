// SPDX-License-Identifier: MIT
#include "stage/stagefile.h"

#include "files/cp932.h"
#include "files/filename.h"
#include "stage/filewriteerror.h"
#include "stage/stageerror.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stage {

namespace {

[[noreturn]] void throwCannotOpen(const QString &path)
{
    throw StageError(QStringLiteral("ファイル %1 は開けません").arg(files::displayFileName(path)));
}

/// `column` counts from 1. Every character before the first line end is
/// checked before it, and a line end is no digit, so a stage's text always
/// fails on its first line.
[[noreturn]] void throwNotInteger(const QString &text, int column)
{
    throw StageError(QStringLiteral("'%1' は整数ではありません").arg(text), 1, column);
}

/// A character as the conversion error shows it: a C0 control code as its
/// control picture (CR as U+240D), so that it cannot break the message over
/// two lines or vanish from it.
QString visibleCharacter(QChar ch)
{
    constexpr char16_t kControlPictures = 0x2400;
    return ch.unicode() < 0x20 ? QString(QChar(kControlPictures + ch.unicode())) : QString(ch);
}

} // namespace

QByteArray stageLine(const Grid &grid)
{
    QByteArray line;
    line.reserve(kCellCount + 3);
    for (int r = 0; r < kStageSize; ++r) {
        for (int c = 0; c < kStageSize; ++c) {
            const std::int32_t code = grid[c][r];
            if (code >= 0 && code <= 9)
                line.append(static_cast<char>('0' + code));
            else
                line.append(QByteArray::number(code));
        }
    }
    line.append("0\r\n");
    return line;
}

void writeStage(const Grid &grid, const QString &path)
{
    // The whole line is built before the file is touched.
    writeFile(path, stageLine(grid));
}

QByteArray normaliseLines(QByteArrayView bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + 2);
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n && bytes[i] != '\0') {
        const qsizetype start = i;
        while (i < n && bytes[i] != '\0' && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        text.append(bytes.sliced(start, i - start));
        text.append("\r\n");
        if (i < n && bytes[i] == '\r')
            ++i;
        if (i < n && bytes[i] == '\n')
            ++i;
    }
    return text;
}

void openStageFileForReading(const QString &path, QFile &file)
{
    // Non-blocking, because opening a named pipe for reading otherwise waits
    // until something opens it for writing, which may be never. What was
    // opened is then judged by its descriptor: a look at the path first
    // could see another file than the one opened.
    const int fd = ::open(files::encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throwCannotOpen(path);
    // Pipes, sockets, devices and folders are no stage: reading them may
    // block, never end or fail.
    struct stat info {
    };
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throwCannotOpen(path);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throwCannotOpen(path);
    }
}

QByteArray loadStageText(const QString &path)
{
    QFile file;
    openStageFileForReading(path, file);
    const QByteArray head = file.read(kLoadLimit);
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(path);
    return normaliseLines(head);
}

Grid readStage(const QString &path, QString *bestScore)
{
    Grid grid{};
    const QString score = parseStageText(loadStageText(path), grid);
    if (bestScore)
        *bestScore = score;
    return grid;
}

QString parseStageText(QByteArrayView text, Grid &grid)
{
    // Only the first kCellCount characters matter; two bytes per character
    // at the most, and a little more so a character split at the end of the
    // slice cannot move the ones before it.
    const QByteArrayView head = text.first(std::min<qsizetype>(text.size(), 2 * kCellCount + 2));
    const QString chars = files::decodeCp932(head);

    Grid parsed = grid;
    for (int k = 0; k < kCellCount; ++k) {
        if (k >= chars.size())
            throwNotInteger(QString(), k + 1);
        const QChar ch = chars.at(k);
        if (ch < u'0' || ch > u'9')
            throwNotInteger(visibleCharacter(ch), k + 1);
        parsed[k % kStageSize][k / kStageSize] = ch.unicode() - u'0';
    }
    grid = parsed;

    // Every cell was one ASCII digit, one byte: the score starts at byte
    // kCellCount. A line end is CR, which no CP932 character holds.
    QByteArrayView score = text.sliced(kCellCount);
    const qsizetype lineEnd = score.indexOf('\r');
    if (lineEnd >= 0)
        score = score.first(lineEnd);
    return files::decodeCp932(score.first(std::min<qsizetype>(score.size(), 2 * kBestScoreLimit + 2)))
        .left(kBestScoreLimit);
}

} // namespace stage
