// SPDX-License-Identifier: MIT
#include "files/filename.h"

#include "files/names.h"

#include <string>

namespace files {

namespace {

constexpr char16_t kStandInBase = 0xdc00;

bool isStandIn(QChar ch)
{
    // Bytes below 0x80 are ASCII and so valid UTF-8, which is why the range starts at 0x80.
    return ch.unicode() >= 0xdc80 && ch.unicode() <= 0xdcff;
}

/// Whether `path` holds a stand-in at `i`: U+DC80 to U+DCFF alone, not the
/// second half of a character beyond U+FFFF (as U+1F4C4 is D83D DCC4).
bool isStandInAt(const QString &path, qsizetype i)
{
    return isStandIn(path.at(i)) && !(i > 0 && path.at(i - 1).isHighSurrogate());
}

} // namespace

QByteArray encodeFileName(const QString &path)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = path.at(i);
        if (isStandInAt(path, i)) {
            bytes += static_cast<char>(ch.unicode() - kStandInBase);
        } else if (ch.isHighSurrogate() && i + 1 < n && path.at(i + 1).isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(ch, path.at(i + 1)));
            ++i;
        } else if (ch.isSurrogate()) {
            // A surrogate that no decoded name holds: nothing any name could
            // be, so as the replacement character.
            appendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            appendUtf8(bytes, ch.unicode());
        }
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString decodeFileName(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t i = 0;
    while (i < view.size()) {
        char32_t value = 0;
        const std::size_t length = utf8Length(view, i, &value);
        if (length == 0) {
            // Takes one byte only and tries again at the next, so 83 41 becomes U+DC83 and a plain
            // "A".
            path.append(QChar(char16_t(kStandInBase + static_cast<unsigned char>(view[i]))));
            ++i;
            continue;
        }
        if (value < 0x10000) {
            path.append(QChar(char16_t(value)));
        } else {
            path.append(QChar(QChar::highSurrogate(value)));
            path.append(QChar(QChar::lowSurrogate(value)));
        }
        i += length;
    }
    return path;
}

bool hasRawBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isStandInAt(path, i))
            return true;
    }
    return false;
}

QString displayFileName(const QString &path)
{
    if (!hasRawBytes(path))
        return path;
    return QString::fromStdString(displayName(encodeFileName(path).toStdString()));
}

} // namespace files
