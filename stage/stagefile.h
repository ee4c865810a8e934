// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"
#include "stage/stagemessages.h"
#include "stage/stagereader.h"

#include <QByteArray>
#include <QString>

// The stage file (.st2): one line of 484 digits, the stage row by row from
// the top, each row from the left, then the game's best score (always "0"
// here) and CR LF. See docs/stage-format.md. Reading is the reading core's
// (stage/stagereader.h); these wrappers give its results the messages the
// user reads.

namespace stage {

// The best score's characters (kBestScoreLimit) are few enough that the
// loader's head always holds them.
static_assert(kCellCount + 2 * kBestScoreLimit + 2 <= kLoadLimit);

/// The file's line for `grid`: each stage cell's code in decimal, then "0"
/// and CR LF. Codes are not checked; one outside 0-9 writes all its digits.
QByteArray stageLine(const Grid &grid);

/// Writes stageLine(grid) to `path` with files::writeFile(), the program's
/// one writer, by its rules (files/filewriter.h): the editor's Save and
/// Save As, the one way in from Qt's names. Throws StageError
/// "ファイル <path> を作成できません", with the writer's reason, on failure.
void writeStage(const Grid &grid, const QString &path);

/// Reads the stage file at `path` with the reading core's readStageFile()
/// and gives its grid, the spare column and row 0, and the best score into
/// `bestScore` when one is given (see stageGridOf()): the editor's Open
/// comes here. Reads at most kLoadLimit bytes. Throws StageError
/// "ファイル <path> は開けません", with the reason (readReason()), when the
/// file cannot be opened or read (missing, no access), and at once for
/// anything that is not a regular file after following symbolic links (a
/// folder, a named pipe, a socket, a device); otherwise as stageGridOf().
Grid readStageGrid(const QString &path, QString *bestScore = nullptr);

/// The grid of a reading that is no StageReading::Outcome::CannotOpen (the
/// spare column and row 0), and the best score into `bestScore` when one is
/// given: what follows character 484 up to the end of its line, decoded by
/// bestScoreText(); one digit in the files the editor writes, but whatever
/// the file holds there, nothing included.
/// For a bad or missing character throws StageError
/// "'<char>' は整数ではありません" with its line and column (notADigitMessage()).
Grid stageGridOf(const StageReading &reading, QString *bestScore = nullptr);

} // namespace stage
