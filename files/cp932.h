// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// The program's CP932 decoder (files/cp932text.h) for the texts Qt shows:
// every other character of a stage than its digits shows in error
// messages, so it must come out as the user would read it.

namespace files {

/// Whether the system has a CP932 decoder. Without one, decodeCp932() still
/// decodes ASCII, so stages load, but every other character becomes U+FFFD.
bool cp932Available();

/// decodeCp932Text() as a QString: one character for each character the
/// bytes hold, U+FFFD for each byte or pair that is no CP932 character.
QString decodeCp932(QByteArrayView bytes);

/// decodeCp932() with the decoder iconv knows by `decoderName`, or as
/// without a CP932 decoder when it knows none by that name.
QString decodeCp932(QByteArrayView bytes, const char *decoderName);

} // namespace files
