// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// File names as the program holds them (QString) and as the system knows
// them (bytes). Every path that reaches a system call goes through
// encodeFileName(), and every name that comes from the system (argv, a
// dropped URL, a folder listing) through decodeFileName(), so that the
// two stay each other's inverse in one place.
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

/// `path` as the system finds it, a relative one taken from `folder`: its
/// folder part with every link and ".." resolved in the order the system
/// resolves them (a link to a folder elsewhere makes "link/../a" another
/// file than "a"), its last part as given, so that a link there stays for
/// the writer to follow. Where the folder part does not resolve (it does
/// not exist), `path` made absolute as it stands, for the system to name
/// the fault when the file is opened. Never removes ".." as text.
QString resolvedPath(const QString &path, const QString &folder);

/// `path` for people to read, in the path field, its tool tip, the error
/// box and the command-line tools' messages. Each part between slashes
/// that is no UTF-8 is read as CP932 (the names Japanese Windows gives)
/// where its bytes are valid CP932; otherwise each of its stray bytes
/// shows as U+FFFD. A name of valid UTF-8 shows as it is.
QString displayFileName(const QString &path);

} // namespace files
