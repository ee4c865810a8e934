// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <string>
#include <vector>

// The stage commands that need no window and no display: checking stage
// files, writing a stage's picture and printing it as text, in standard C++
// over the stage reader's core and the one writer. They read with the
// editor's own reader, so they accept and refuse exactly what 開く(O)
// does. Names are the system's bytes, exactly as given on the command line;
// messages are UTF-8.

namespace stagetools {

/// Where a stage comes from: a file, by its name as given, or standard
/// input, named "-" in messages.
struct StageInput {
    std::string name;
    bool standardInput = false;
};

/// What a picture is written for.
enum class PictureOutput {
    /// A file to keep: written by files::writeFile() through a hidden
    /// temporary file that replaces `out` in one step, synced to disk first,
    /// so an existing picture is never left half written.
    File,
    /// Standard output; `out` is not used.
    StandardOutput,
    /// A thumbnail service's scratch file, read once and thrown away, that
    /// the service may hold open already: written into, not replaced, and
    /// not synced, which would cost more than all the rest.
    Thumbnail,
};

/// Reads the stage from `input` and writes its picture, `side` pixels square
/// (see stagePicture()), as a PNG to `out`. Returns the problem, empty on
/// success: for a bad input the reader's "FILE: <error box text>", for a
/// write "OUT: ファイル OUT を作成できません. (<why>)". A bad input writes
/// nothing, and `out` (or standard output) is refused when it is the
/// input's file under any name.
/// Precondition: 1 <= side <= kMaxPictureSide.
std::string renderStageFile(const StageInput &input, const std::string &out, int side,
                            PictureOutput output = PictureOutput::File);

/// --check: reads each of `inputs` as the Open command does, printing why
/// each bad one cannot be opened, led by its name as given, and with
/// `roles` what the game cannot play (--roles); `strict` makes a warning
/// fail too. Returns the exit status: 1 when a file is bad (or, with
/// `strict`, warned of), else 0.
int checkStageFiles(const std::vector<StageInput> &inputs, bool roles, bool strict);

/// --render: renderStageFile(), its problem printed. Returns the exit
/// status: 0, or 1 when the stage is bad or the picture cannot be written.
int renderStage(const StageInput &input, const std::string &out, int side, PictureOutput output);

/// --text: prints the stage from `input` as 22 lines of 22 chip codes, row
/// 0 first, then its best score, each line ending in LF. For input that is
/// read but no stage, the --check message on standard error and all of the
/// input's own bytes on standard output, exit status 0, as git's textconv
/// needs. Returns 1 when the input cannot be opened or read through or
/// standard output takes nothing, which is never the input's own file.
int printStageText(const StageInput &input);

} // namespace stagetools
