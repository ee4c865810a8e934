// SPDX-License-Identifier: MIT
#include "stage/stagefile.h"

#include "files/filename.h"
#include "files/filewriter.h"
#include "files/qtbytes.h"
#include "stage/stageerror.h"

#include <string>

namespace stage {

using files::bytesOf;

namespace {

// Links the Qt side of the program to the standard C++ reading and writing below it. Names go in
// as the system's bytes and messages come back from UTF-8 as QString. A save builds its line, then
// hands it to the writer; a load goes through the reading core to stageGridOf(). Either way a
// failed result becomes a StageError.
QString textOf(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QByteArray stageLine(const Grid &grid)
{
    QByteArray line;
    // Room for 484 one-digit codes and the three bytes of "0", CR and LF, 487 in all; a longer
    // code only makes the array grow.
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
    const QByteArray line = stageLine(grid);
    const std::string name = files::encodeFileName(path).toStdString();
    // Another writer's lock on the file may keep the window waiting only a
    // moment.
    files::WriteRules rules;
    rules.lockWait = files::WriteRules::LockWait::AMoment;
    const files::WriteResult result = files::writeFile(name, bytesOf(line), rules);
    if (!result.written())
        throw StageError(textOf(cannotCreateMessage(name)), 0, 0, textOf(writeReason(result)));
}

Grid readStageGrid(const QString &path, QString *bestScore)
{
    const std::string name = files::encodeFileName(path).toStdString();
    const StageReading reading = readStageFile(name);
    if (reading.outcome == StageReading::Outcome::CannotOpen)
        throw StageError(textOf(cannotOpenMessage(name)), 0, 0, textOf(readReason(reading.fault)));
    return stageGridOf(reading, bestScore);
}

Grid stageGridOf(const StageReading &reading, QString *bestScore)
{
    // CannotOpen would end here too, with an empty character and its fault lost, so
    // readStageGrid() turns it away first.
    if (!reading.read())
        throw StageError(textOf(notADigitMessage(reading.character)), reading.line, reading.column);
    // Set only after the check above, so a failed reading leaves the caller's string as it was.
    if (bestScore)
        *bestScore = textOf(bestScoreText(reading.afterCells));
    return reading.grid;
}

} // namespace stage
