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

QByteArray pngFile(const StagePicture &picture, PngPacking packing)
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
    // Stored blocks need no match tables, so the smallest memory level
    // spares clearing them.
    const bool fast = packing == PngPacking::Fast;
    z_stream stream{};
    if (deflateInit2(&stream, fast ? Z_NO_COMPRESSION : Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, fast ? 1 : 8,
                     Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("zlib could not start compressing the picture");
    QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(rows.size()))),
                      Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(rows.data());
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress the picture");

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
