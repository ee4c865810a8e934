// SPDX-License-Identifier: MIT
#include "files/cp932.h"

#include "files/cp932text.h"
#include "files/qtbytes.h"

namespace files {

bool cp932Available()
{
    return cp932DecoderAvailable();
}

QString decodeCp932(QByteArrayView bytes)
{
    return decodeCp932(bytes, kCp932);
}

QString decodeCp932(QByteArrayView bytes, const char *decoderName)
{
    const std::u16string text = decodeCp932Text(bytesOf(bytes), decoderName);
    // The length is passed because without it fromUtf16() would stop at the first U+0000; it
    // copies the characters, so the result outlives `text`.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace files
