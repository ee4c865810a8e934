// SPDX-License-Identifier: MIT
#pragma once

#include "files/filewriter.h"
#include "stage/stagereader.h"

#include <string>
#include <string_view>

// What the user reads of a stage file's reading and writing, in UTF-8 and
// standard C++: the messages of the error box and of the command line
// (without their closing full stop), and the best score as text. Names come
// as the system's bytes and show as files::displayName() shows them.

namespace stage {

/// How many characters of the best score the reader keeps; a longer one is
/// cut there.
inline constexpr int kBestScoreLimit = 1000;

/// "ファイル <path> は開けません": the file cannot be opened or read.
std::string cannotOpenMessage(std::string_view path);

/// "ファイル <path> を作成できません": the file cannot be written.
std::string cannotCreateMessage(std::string_view path);

/// "'<char>' は整数ではありません" for a character that is no digit, given
/// as its bytes (StageReading::character): decoded from CP932 (bytes that
/// are no character become U+FFFD), a C0 control code shown as its control
/// picture (CR as U+240D) so that it cannot break the message over two
/// lines or vanish from it.
std::string notADigitMessage(std::string_view character);

/// Whether a failure met the file being read or being written: the same
/// cause is said in other words (a missing file is no missing folder, a
/// file one may not read is not one one may not write).
enum class Face {
    Reading,
    Writing,
};

/// Why the system refused or failed a call (an errno), in Japanese, worded
/// for `face`; an errno without words of its own is named by its number.
/// The command line adds it to a message in parentheses, the error box
/// shows it below its message.
std::string systemReason(int error, Face face);

/// Why a file could not be opened or read; empty where nothing went wrong.
std::string readReason(const ReadFault &fault);

/// Why a write was refused or failed; empty where it was written.
std::string writeReason(const files::WriteResult &result);

/// The best score of a reading (StageReading::afterCells) as text: decoded
/// from CP932 and cut to kBestScoreLimit characters.
std::string bestScoreText(std::string_view afterCells);

} // namespace stage
