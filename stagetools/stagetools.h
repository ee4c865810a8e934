// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QString>
#include <QStringList>

// The stage commands that need no window and no display: checking stage
// files, writing a stage's picture and printing it as text. They read with
// the editor's own reader, so they accept and refuse exactly what 開く(O)
// does.

namespace stagetools {

/// A stage file read as the Open command reads it.
struct StageRead {
    stage::Grid grid{};
    /// Empty when the file was read; otherwise the message the editor's
    /// error box shows, with its final ".", after "FILE:LINE:COLUMN: " for a
    /// bad character or "FILE: " where there is no position. FILE is the
    /// path as given, stand-ins for raw bytes and all (see
    /// files/filename.h); the message names it as displayFileName() shows it.
    QString problem;
};

/// Reads the stage at `path`, and its best score into `bestScore` when one
/// is given (see stage::parseStageText()). Never blocks: a folder, named
/// pipe, socket or device is refused at once, and only the head of a huge
/// file is read.
StageRead readStageFile(const QString &path, QString *bestScore = nullptr);

/// What a picture is written for.
enum class PictureOutput {
    /// A file to keep: compressed, and written by stage::writeFile() through
    /// a hidden temporary file that replaces `out` in one step, synced to
    /// disk first, so an existing picture is never left half written.
    File,
    /// A thumbnail service's scratch file, read once: written straight into
    /// `out` (which the service may hold open), not compressed and not
    /// synced to disk, as deflating or a sync would cost more than all the
    /// rest. What it may write follows the same rules as File.
    Thumbnail,
    /// Standard output, compressed; `out` is not used.
    StandardOutput,
};

/// Reads the stage at `file` and writes its picture, `side` pixels square
/// (see stagePicture()), as a PNG to `out`. Returns the problem, empty on
/// success: for a bad `file` the reader's "FILE: <error box text>", for a
/// write "OUT: ファイル OUT を作成できません. (<why>)". A bad `file` writes
/// nothing, and `out` is refused when it is `file` under any name.
/// Precondition: 1 <= side <= kMaxPictureSide.
QString renderStageFile(const QString &file, const QString &out, int side,
                        PictureOutput output = PictureOutput::File);

/// True when the command line (the program's name first) asks, before any
/// "--", for --check, --render or --text, or for --roles or --strict, which
/// mean --check on their own: commands that run instead of the editor.
bool isStageToolCommand(const QStringList &arguments);

/// The lines --help adds for --check, --render and --text.
QString stageToolHelp();

/// Runs --check, --render or --text as the command line asks, printing
/// problems on standard error, each line led by the file's name as given.
/// Returns the exit status: 0 when all is well, 1 when a file is bad or the
/// picture or text cannot be written, 2 for a usage error. --text exits 0
/// for a file that is no stage, printing the file as it is.
int runStageTool(const QStringList &arguments);

/// Why the system refused or failed a write (an errno), in Japanese, as the
/// command line adds it to a message; an errno without its own words is
/// named by its number.
QString systemReason(int error);

/// Parses a picture size: a whole number from 1 to kMaxPictureSide, or 0.
int pictureSide(const QString &text);

} // namespace stagetools
