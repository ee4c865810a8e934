// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the names of any bytes (files/filename.h) and
// checks what must hold for every name the system may give:
// - decodeFileName() and encodeFileName() are each other's inverse: the
//   bytes come back exactly;
// - the name holds stand-ins exactly where the bytes are no UTF-8, as Qt's
//   own UTF-8 decoder judges them;
// - what people read of it holds no stand-in.
// Any violation stops the run with abort().
#include "files/filename.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString name = files::decodeFileName(bytes);
    require(files::encodeFileName(name) == bytes);

    // Stateless: a sequence cut short at the end is an error, not kept for
    // bytes to come.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString asUtf8 = utf8(bytes);
    require(files::hasRawBytes(name) == utf8.hasError());
    if (!utf8.hasError())
        require(name == asUtf8);

    require(!files::hasRawBytes(files::displayFileName(name)));
    return 0;
}
