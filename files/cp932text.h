// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Stage files are CP932 text (Shift-JIS as Windows has it). The program's
// one CP932 decoder, in standard C++ over the system's iconv so that a
// program may use it without Qt: where a character's bytes end, for the
// stage reader, and what they say, for the messages that show them.

namespace files {

/// The name iconv knows Windows' CP932 by.
inline constexpr char kCp932[] = "CP932";

/// How many bytes the character at `at` in `bytes` takes: 2 for a lead
/// byte (0x81-0x9F, 0xE0-0xFC) followed by a byte that may follow one
/// (0x40-0xFC but 0x7F), otherwise 1. Precondition: at < bytes.size().
std::size_t cp932CharacterSize(std::string_view bytes, std::size_t at);

/// Whether iconv has the decoder it knows by `decoderName`.
bool cp932DecoderAvailable(const char *decoderName = kCp932);

/// Decodes CP932 bytes to UTF-16, one character for each character the
/// bytes hold (cp932CharacterSize()): ASCII bytes, control codes included,
/// as themselves, a half-width kana byte or a byte pair as CP932 maps it,
/// and each byte or pair that is no CP932 character (a byte that never
/// starts one, a lead byte without its second byte, a pair with no
/// character assigned) as U+FFFD. With `decoderName`, the decoder iconv
/// knows by that name; where it knows none, ASCII still decodes and every
/// other character becomes U+FFFD.
std::u16string decodeCp932Text(std::string_view bytes, const char *decoderName = kCp932);

} // namespace files
