// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// Stage files are CP932 text (Shift-JIS as Windows has it). Only ASCII
// digits make a stage, but every other character shows in error messages,
// so it must come out as the user would read it.

namespace files {

/// Whether the Qt at hand has a CP932 decoder. Without one, decodeCp932()
/// still decodes ASCII, so stages load, but every other character becomes
/// U+FFFD.
bool cp932Available();

/// Decodes CP932 bytes to UTF-16, one character for each character the
/// bytes hold: ASCII bytes, control codes included, as themselves, a half-
/// width kana byte or a byte pair as CP932 maps it, and each byte or pair
/// that is no CP932 character (a byte that never starts one, a lead byte
/// without its second byte, a pair with no character assigned) as U+FFFD.
QString decodeCp932(QByteArrayView bytes);

/// decodeCp932() with the decoder Qt knows by `decoderName`, or as without
/// a CP932 decoder when it knows none by that name.
QString decodeCp932(QByteArrayView bytes, const char *decoderName);

} // namespace files
