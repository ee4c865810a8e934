// SPDX-License-Identifier: MIT
#include "stagetools/pngfile.h"

#include "stagetools/stagepicture.h"

#include <QtEndian>

#include <zlib.h>

#include <stdexcept>

// Written with zlib alone rather than QImage, so that a thumbnail needs no
// QtGui: loading it costs more than all the rest of the work.

namespace stagetools {

namespace {

void appendChunk(QByteArray &file, const char (&type)[5], QByteArrayView data)
{
    char length[4];
    qToBigEndian(static_cast<quint32>(data.size()), length);
    file.append(length, 4);
    const qsizetype typeAt = file.size();
    file.append(type, 4);
    file.append(data.data(), data.size());
    const auto *checked = reinterpret_cast<const Bytef *>(file.constData() + typeAt);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), checked, static_cast<uInt>(4 + data.size()));
    char crcBytes[4];
    qToBigEndian(static_cast<quint32>(crc), crcBytes);
    file.append(crcBytes, 4);
}

} // namespace

QByteArray pngFile(const StagePicture &picture)
{
    const auto side = static_cast<std::size_t>(picture.side);

    // Each row: filter type 0 (none), then red, green, blue for each pixel.
    QByteArray rows;
    rows.reserve(static_cast<qsizetype>(side * (1 + 3 * side)));
    for (std::size_t y = 0; y < side; ++y) {
        rows.append('\0');
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint32_t pixel = picture.pixels[y * side + x];
            rows.append(static_cast<char>((pixel >> 16) & 0xff));
            rows.append(static_cast<char>((pixel >> 8) & 0xff));
            rows.append(static_cast<char>(pixel & 0xff));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef *>(rows.constData()), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("zlib could not compress the picture");
    packed.truncate(static_cast<qsizetype>(packedSize));

    char header[13];
    qToBigEndian(static_cast<quint32>(picture.side), header);
    qToBigEndian(static_cast<quint32>(picture.side), header + 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // colour type: RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering, one filter type a row
    header[12] = 0; // not interlaced

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    appendChunk(file, "IHDR", QByteArrayView(header, 13));
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
}

} // namespace stagetools
