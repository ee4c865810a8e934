// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// File names as the program holds them (QString) and as the system knows
// them (bytes). Every path that reaches a system call goes through
// encodeFileName(), and every name that comes from the system (argv, a
// dropped URL, a folder listing) through decodeFileName(), so that the
// two stay each other's inverse in one place.

namespace stage {

/// The bytes the system knows `path` by.
QByteArray encodeFileName(const QString &path);

/// The program's form of a name the system gave as bytes.
QString decodeFileName(const QByteArray &bytes);

} // namespace stage
