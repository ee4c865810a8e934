// SPDX-License-Identifier: MIT
#include "files/cp932.h"

#include <QStringDecoder>
#include <QVarLengthArray>

namespace files {

namespace {

constexpr char kDecoderName[] = "windows-31j";

bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

bool isTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xfc && byte != 0x7f;
}

QStringDecoder makeDecoder(const char *name)
{
    // Stateless: a lead byte fed alone is an error at once instead of being
    // kept for the next call.
    return QStringDecoder(name, QStringConverter::Flag::Stateless);
}

} // namespace

bool cp932Available()
{
    QStringDecoder decoder = makeDecoder(kDecoderName);
    return decoder.isValid() && decoder(QByteArrayView("\x82\x4f\xb1")) == QStringLiteral(u"０ｱ");
}

QString decodeCp932(QByteArrayView bytes)
{
    return decodeCp932(bytes, kDecoderName);
}

QString decodeCp932(QByteArrayView bytes, const char *decoderName)
{
    QString text;
    text.reserve(bytes.size());
    QStringDecoder decoder = makeDecoder(decoderName);
    // Room for one character's UTF-16, reused: a QString for each would
    // make a file of odd bytes slow to decode.
    QVarLengthArray<QChar, 8> buffer;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            // ASCII as it is. Qt's CP932 decoder (ICU's IBM table) swaps
            // the control codes 0x1A, 0x1C and 0x7F around, where Windows,
            // whose files these are, keeps them.
            text.append(QChar(byte));
            ++i;
            continue;
        }
        // One character's bytes at a time, so that what the decoder makes
        // of them belongs to exactly those bytes. It stands in U+001A (or
        // U+FFFD, for an unassigned pair) for bytes that are no character,
        // and nothing for a lead byte alone; U+001A is also a real control
        // code, but only as the ASCII byte 0x1A, which never gets here.
        const qsizetype length = isLeadByte(byte) && i + 1 < n && isTrailByte(bytes[i + 1]) ? 2 : 1;
        const QByteArrayView character = bytes.sliced(i, length);
        i += length;
        QStringView decoded;
        if (decoder.isValid()) {
            buffer.resize(decoder.requiredSpace(length));
            decoded = QStringView(buffer.data(), decoder.appendToBuffer(buffer.data(), character));
        }
        if (decoded.isEmpty() || decoded == QChar(0x1a) || decoded == QChar(QChar::ReplacementCharacter))
            text.append(QChar::ReplacementCharacter);
        else
            text.append(decoded);
    }
    return text;
}

} // namespace files
