// SPDX-License-Identifier: MIT
#include "files/filename.h"

#include "files/cp932.h"

#include <QStringList>

#include <cstdlib>

namespace files {

namespace {

constexpr char16_t kStandInBase = 0xdc00;

bool isStandIn(QChar ch)
{
    return ch.unicode() >= 0xdc80 && ch.unicode() <= 0xdcff;
}

/// Whether `path` holds a stand-in at `i`: U+DC80 to U+DCFF alone, not the
/// second half of a character beyond U+FFFF (as U+1F4C4 is D83D DCC4).
bool isStandInAt(const QString &path, qsizetype i)
{
    return isStandIn(path.at(i)) && !(i > 0 && path.at(i - 1).isHighSurrogate());
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

/// The length of the valid UTF-8 sequence at `i`, or 0 when the byte there
/// starts none: no overlong forms, no surrogates, nothing above U+10FFFF.
int utf8Length(const QByteArray &bytes, qsizetype i, char32_t *codePoint)
{
    const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, value = lead & 0x1f, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, value = lead & 0x0f, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(at(i + k)))
            return 0;
        value = (value << 6) | (at(i + k) & 0x3f);
    }
    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    *codePoint = value;
    return length;
}

void appendUtf8(QByteArray &out, char32_t value)
{
    if (value < 0x80) {
        out.append(static_cast<char>(value));
    } else if (value < 0x800) {
        out.append(static_cast<char>(0xc0 | (value >> 6)));
        out.append(static_cast<char>(0x80 | (value & 0x3f)));
    } else if (value < 0x10000) {
        out.append(static_cast<char>(0xe0 | (value >> 12)));
        out.append(static_cast<char>(0x80 | ((value >> 6) & 0x3f)));
        out.append(static_cast<char>(0x80 | (value & 0x3f)));
    } else {
        out.append(static_cast<char>(0xf0 | (value >> 18)));
        out.append(static_cast<char>(0x80 | ((value >> 12) & 0x3f)));
        out.append(static_cast<char>(0x80 | ((value >> 6) & 0x3f)));
        out.append(static_cast<char>(0x80 | (value & 0x3f)));
    }
}

/// One part of a path (no slash in it) for people to read.
QString displayPart(const QString &part)
{
    if (!hasRawBytes(part))
        return part;
    const QString cp932 = decodeCp932(encodeFileName(part));
    if (!cp932.contains(QChar(QChar::ReplacementCharacter)))
        return cp932;
    QString shown = part;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (isStandInAt(part, i))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

} // namespace

QByteArray encodeFileName(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = path.at(i);
        if (isStandInAt(path, i)) {
            bytes.append(static_cast<char>(ch.unicode() - kStandInBase));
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
    return bytes;
}

QString decodeFileName(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        char32_t value = 0;
        const int length = utf8Length(bytes, i, &value);
        if (length == 0) {
            path.append(QChar(char16_t(kStandInBase + static_cast<unsigned char>(bytes[i]))));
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

QString resolvedPath(const QString &path, const QString &folder)
{
    const QByteArray absolute = encodeFileName(path.startsWith(u'/') ? path : folder + u'/' + path);
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray parent = slash == 0 ? QByteArrayLiteral("/") : absolute.left(slash);
    char *resolved = ::realpath(parent.constData(), nullptr);
    if (!resolved)
        return decodeFileName(absolute);
    QByteArray result(resolved);
    ::free(resolved);
    if (!result.endsWith('/'))
        result += '/';
    return decodeFileName(result + absolute.mid(slash + 1));
}

QString displayFileName(const QString &path)
{
    if (!hasRawBytes(path))
        return path;
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString &part : parts)
        part = displayPart(part);
    return parts.join(QLatin1Char('/'));
}

} // namespace files
