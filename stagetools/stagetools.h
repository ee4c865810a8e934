// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QString>
#include <QStringList>

// The stage commands that need no window and no display: checking stage
// files and writing a stage's picture. They read with the editor's own
// reader, so they accept and refuse exactly what 開く(O) does.

namespace stagetools {

/// A stage file read as the Open command reads it.
struct StageRead {
    stage::Grid grid{};
    /// Empty when the file was read; otherwise "FILE: " and the message the
    /// editor's error box shows, with its final ".".
    QString problem;
};

/// Reads the stage at `path`. Never blocks: a folder, named pipe, socket or
/// device is refused at once, and only the head of a huge file is read.
StageRead readStageFile(const QString &path);

/// How a picture reaches its file.
enum class PictureWriting {
    /// Through a temporary file that replaces `out` in one step, synced to
    /// disk first: an existing picture is never left half written.
    ReplaceSafely,
    /// Straight into `out`, removed again if writing fails: for a file the
    /// caller made for it (a thumbnail service's temporary file), where a
    /// sync to disk would cost more than all the rest.
    Direct,
};

/// Reads the stage at `file` and writes its picture, `side` pixels square
/// (see stagePicture()), as a PNG to `out`. Returns the problem, empty on
/// success; a bad `file` writes nothing.
/// Precondition: 1 <= side <= kMaxPictureSide.
QString renderStageFile(const QString &file, const QString &out, int side,
                        PictureWriting writing = PictureWriting::ReplaceSafely);

/// True when the command line (the program's name first) asks for --check
/// or --render, which run instead of the editor.
bool isStageToolCommand(const QStringList &arguments);

/// The lines --help adds for --check and --render.
QString stageToolHelp();

/// Runs --check or --render as the command line asks, printing problems on
/// standard error. Returns the exit status: 0 when all is well, 1 when a
/// file is bad or the picture cannot be written, 2 for a usage error.
int runStageTool(const QStringList &arguments);

/// Parses a picture size: a whole number from 1 to kMaxPictureSide, or 0.
int pictureSide(const QString &text);

} // namespace stagetools
