// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// File names as the program holds them (QString) and as the system knows
// them (bytes). Every path that reaches a system call goes through
// encodeFileName(), and every name that comes from the system (argv, a
// dropped URL, a folder listing) through decodeFileName(), so that the
// two stay each other's inverse in one place. This is the Qt face of the
// names in files/names.h, where what is done with a name's bytes is kept.
//
// A name is any bytes but '/' and NUL: stages unpacked from an archive made
// on Japanese Windows keep their Shift-JIS (CP932) bytes, which are no
// UTF-8. Such a name must still open and save to the very same bytes, so
// each byte that is not part of valid UTF-8 is carried in the QString as a
// lone surrogate U+DC80 to U+DCFF and turned back into that byte on the way
// out. Qt's own file classes know nothing of this and would not reach such
// a name: give them only names without such stand-ins, or use the system
// calls with encodeFileName().

namespace files {

/// The bytes the system knows `path` by: UTF-8, with each stand-in U+DC80
/// to U+DCFF made its byte again. decodeFileName() inverts it exactly.
QByteArray encodeFileName(const QString &path);

/// The program's form of a name the system gave as bytes: the UTF-8 in it
/// decoded, and each byte of anything else carried as the stand-in U+DC00
/// plus the byte.
QString decodeFileName(const QByteArray &bytes);

/// Whether `path` holds bytes that are no UTF-8 (stand-ins), which Qt's own
/// file classes and dialogs cannot reach.
bool hasRawBytes(const QString &path);

/// files::displayName() of the name's bytes: `path` for people to read, in
/// the path field, its tool tip and the error box.
QString displayFileName(const QString &path);

} // namespace files
