// SPDX-License-Identifier: MIT
#pragma once

#include "files/descriptor.h"
#include "stage/stagegrid.h"

#include <optional>
#include <string>
#include <string_view>

// The reading core of the stage file (.st2), in standard C++ and the
// system's calls, so that a program may read stages without Qt: the one
// reader under the editor's Open, --check, --render, --text and the
// thumbnailer. A file's head (readBytes()) becomes a loaded text
// (loadedText()) and that a reading (readStageText()); readStageFrom() and
// readStageFile() take all three steps. A reading says where a file goes
// wrong and with which bytes; the messages people read are made from that
// above it (stage/stagefile.h, stage/stagemessages.h). See
// docs/stage-format.md.

namespace stage {

/// How many bytes of a file the loader reads at the most. Only the first
/// 484 characters of the loaded text matter, and every character comes from
/// at most two bytes, so anything beyond this cannot change the result.
inline constexpr int kLoadLimit = 4096;

/// Why a file could not be opened or read: the errno of the call that
/// failed, or a cause of the reader's own where the system saw none.
struct ReadFault {
    enum class Cause {
        /// Nothing went wrong.
        None,
        /// The system refused or failed a call; `error` is its errno.
        System,
        /// The name stands for a folder.
        Folder,
        /// The name stands for a named pipe, a socket or a device.
        NotARegularFile,
    };
    Cause cause = Cause::None;
    int error = 0;
};

/// What reading a stage came to, from a file, a descriptor or a loaded
/// text alike.
struct StageReading {
    enum class Outcome {
        /// All 484 characters are digits: `grid` holds the stage.
        Read,
        /// The file cannot be opened or read, or is no regular file.
        CannotOpen,
        /// A character among the first 484 is no ASCII digit, or missing.
        NotADigit,
    };
    Outcome outcome = Outcome::Read;
    /// Read: the stage's cells; the spare column and row are 0.
    Grid grid{};
    /// NotADigit: where the character is, both from 1, the column counted
    /// in CP932 characters (files::cp932CharacterSize()) as a text editor
    /// counts them. A line end is no digit, so the line is always 1.
    int line = 0;
    int column = 0;
    /// NotADigit: the character's bytes (one, or a CP932 pair); empty where
    /// the text ends before it.
    std::string character;
    /// Read: what follows the 484th character up to the first line end,
    /// as bytes (the game's best score, in a file the editor wrote).
    std::string afterCells;
    /// CannotOpen: why.
    ReadFault fault;

    bool read() const noexcept { return outcome == Outcome::Read; }
};

/// The text the loader makes of a file's bytes: their lines, split at
/// CR LF, lone CR or lone LF, each ended with CR LF; a NUL byte ends the
/// text.
std::string loadedText(std::string_view bytes);

/// The reading of a loaded text (loadedText()): character k (from 1) is the
/// cell ((k-1) mod 22, (k-1) div 22) and must be an ASCII digit. Anything
/// after character 484 but afterCells is ignored. Never CannotOpen.
StageReading readStageText(std::string_view text);

/// The file at `path` (the system's bytes of its name), opened for reading
/// at once and only where it is a regular file after following symbolic
/// links: a folder, a named pipe, a socket or a device is refused, never
/// waited on. Blocking again and close-on-exec; not valid, and why in
/// `fault` when one is given, where it cannot be opened or is refused.
files::Descriptor openStageFile(const std::string &path, ReadFault *fault = nullptr);

/// The bytes of `fd` from where it stands until `limit` bytes or its end,
/// going on after interruptions and short reads, blocking where the stream
/// blocks (standard input). Nothing, and why in `fault` when one is given,
/// when a read fails.
std::optional<std::string> readBytes(int fd, std::size_t limit, ReadFault *fault = nullptr);

/// The reading of a stage from `fd` where it stands (standard input, or a
/// file openStageFile() opened): its first kLoadLimit bytes (readBytes()),
/// their loadedText() and readStageText(); CannotOpen, with why, when a read
/// fails. The bytes it read into `head` when one is given, for a caller
/// that goes on reading the rest (--text of a file that is no stage).
StageReading readStageFrom(int fd, std::string *head = nullptr);

/// The reading of the stage file at `path` (the system's bytes of its
/// name): openStageFile(), then readStageFrom(); CannotOpen, with why, when
/// it cannot be opened or read (missing, no access) or is no regular file.
/// A named file's way in for the editor's Open, --check, --render and the
/// thumbnailer.
StageReading readStageFile(const std::string &path);

} // namespace stage
