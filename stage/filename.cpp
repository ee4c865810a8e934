// SPDX-License-Identifier: MIT
#include "stage/filename.h"

#include <QFile>

namespace stage {

// Converts names both ways through QFile's matching pair, so one encoding serves both directions.
QByteArray encodeFileName(const QString &path)
{
    return QFile::encodeName(path);
}

QString decodeFileName(const QByteArray &bytes)
{
    return QFile::decodeName(bytes);
}

} // namespace stage
