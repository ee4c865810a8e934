// SPDX-License-Identifier: MIT
#include "stage/stagefile.h"

#include "files/cp932.h"
#include "files/filename.h"
#include "stage/filewriteerror.h"
#include "stage/stageerror.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <string>

namespace stage {

namespace {

[[noreturn]] void throwCannotOpen(const QString &path)
{
    throw StageError(QStringLiteral("ファイル %1 は開けません").arg(files::displayFileName(path)));
}

/// A character as the conversion error shows it: a C0 control code as its
/// control picture (CR as U+240D), so that it cannot break the message over
/// two lines or vanish from it.
QString visibleCharacter(const QString &character)
{
    constexpr char16_t kControlPictures = 0x2400;
    if (character.size() == 1 && character.front().unicode() < 0x20)
        return QString(QChar(kControlPictures + character.front().unicode()));
    return character;
}

std::string_view bytesOf(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

/// The reading's grid, or its failure as the StageError the user reads.
/// Never called with CannotOpen, which needs the path.
Grid gridOrThrow(const StageReading &reading)
{
    if (reading.read())
        return reading.grid;
    const QString character = files::decodeCp932(
        QByteArrayView(reading.character.data(), static_cast<qsizetype>(reading.character.size())));
    throw StageError(QStringLiteral("'%1' は整数ではありません").arg(visibleCharacter(character)),
                     reading.line, reading.column);
}

/// The best score of a reading, decoded and cut to kBestScoreLimit
/// characters: two bytes a character at the most, and a little more so
/// that a character split at the end of the slice cannot move the ones
/// before it.
QString bestScoreOf(const StageReading &reading)
{
    const std::string &bytes = reading.afterCells;
    const qsizetype head = std::min<qsizetype>(static_cast<qsizetype>(bytes.size()), 2 * kBestScoreLimit + 2);
    return files::decodeCp932(QByteArrayView(bytes.data(), head)).left(kBestScoreLimit);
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
    const std::string text = normaliseLineEnds(bytesOf(bytes));
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void openStageFileForReading(const QString &path, QFile &file)
{
    const int fd = openStageFile(files::encodeFileName(path).toStdString());
    if (fd < 0)
        throwCannotOpen(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throwCannotOpen(path);
    }
}

Grid readStage(const QString &path, QString *bestScore)
{
    const StageReading reading = readStageFile(files::encodeFileName(path).toStdString());
    if (reading.outcome == StageReading::Outcome::CannotOpen)
        throwCannotOpen(path);
    const Grid grid = gridOrThrow(reading);
    if (bestScore)
        *bestScore = bestScoreOf(reading);
    return grid;
}

QString parseStageText(QByteArrayView text, Grid &grid)
{
    const StageReading reading = readStageText(bytesOf(text));
    // Only the stage cells are taken: the spare column and row stay.
    const Grid cells = gridOrThrow(reading);
    for (int c = 0; c < kStageSize; ++c)
        for (int r = 0; r < kStageSize; ++r)
            grid[c][r] = cells[c][r];
    return bestScoreOf(reading);
}

} // namespace stage
