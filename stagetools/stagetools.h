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
    /// Empty when the file was read; otherwise the message the editor's
    /// error box shows, with its final ".", after "FILE:LINE:COLUMN: " for a
    /// bad character or "FILE: " where there is no position. FILE is the
    /// name as displayFileName() shows it.
    QString problem;
};

/// Reads the stage at `path`. Never blocks: a folder, named pipe, socket or
/// device is refused at once, and only the head of a huge file is read.
StageRead readStageFile(const QString &path);

/// What a picture is written for.
enum class PictureOutput {
    /// A file to keep: written by stage::writeFile() through a hidden
    /// temporary file that replaces `out` in one step, synced to disk first,
    /// so an existing picture is never left half written.
    File,
    /// Standard output; `out` is not used.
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

/// True when the command line (the program's name first) asks for --check
/// or --render, which run instead of the editor.
bool isStageToolCommand(const QStringList &arguments);

/// The lines --help adds for --check and --render.
QString stageToolHelp();

/// Runs --check or --render as the command line asks, printing problems on
/// standard error. Returns the exit status: 0 when all is well, 1 when a
/// file is bad or the picture cannot be written, 2 for a usage error.
int runStageTool(const QStringList &arguments);

} // namespace stagetools
