// SPDX-License-Identifier: MIT
#include "stagetools/pngfile.h"

#include "stagetools/stagepicture.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

// A PNG of ours is four fixed parts: the signature, IHDR, one IDAT and IEND.
// The pixels are deflated by libdeflate, which packs a whole buffer at once
// several times sooner than zlib's stream, and which a thumbnail service
// starting the thumbnailer for every stage in a folder feels; its CRC-32 is
// the one PNG's chunks use. libpng adds nothing here (it could only deflate
// through zlib), and loading it would cost more than a thumbnail's pixels.

namespace stagetools {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kSignatureSize = sizeof kSignature - 1;
/// A chunk's length and type before its data, its CRC after.
constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kChunkTail = 4;
constexpr std::size_t kHeaderDataSize = 13;

void putBigEndian(char *at, std::uint32_t value)
{
    at[0] = static_cast<char>(value >> 24);
    at[1] = static_cast<char>(value >> 16);
    at[2] = static_cast<char>(value >> 8);
    at[3] = static_cast<char>(value);
}

/// Finishes the chunk whose length field starts at `at`, with `type` and the
/// `size` bytes of data already in place after it; returns the end.
char *closeChunk(char *at, const char (&type)[5], std::size_t size)
{
    putBigEndian(at, static_cast<std::uint32_t>(size));
    std::copy(type, type + 4, at + 4);
    putBigEndian(at + kChunkHead + size, static_cast<std::uint32_t>(libdeflate_crc32(0, at + 4, 4 + size)));
    return at + kChunkHead + size + kChunkTail;
}

struct FreeCompressor {
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};

} // namespace

std::string pngFile(const StagePicture &picture, PngPacking packing)
{
    const auto side = static_cast<std::size_t>(picture.side);

    // Each row a filter byte then red, green and blue for each pixel. A
    // map's tiles repeat byte for byte along a row, which deflate finds
    // best unfiltered; a reduced map's averages filtered pack no smaller. A
    // row that repeats the one above (a cell drawn larger than its tile
    // repeats each tile row) is "up" filtered: all zeros.
    constexpr std::uint8_t kNone = 0;
    constexpr std::uint8_t kUp = 2;
    const std::size_t stride = 1 + 3 * side;
    const std::size_t rowBytes = stride * side;
    // Not cleared: every byte is written.
    const auto rows = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes);
    // The last row written as it is: the pixels of the row above.
    const std::uint8_t *above = nullptr;
    for (std::size_t y = 0; y < side; ++y) {
        const std::uint32_t *in = &picture.pixels[y * side];
        std::uint8_t *const row = rows.get() + y * stride;
        std::uint8_t *out = row + 1;
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint32_t pixel = in[x];
            *out++ = static_cast<std::uint8_t>(pixel >> 16);
            *out++ = static_cast<std::uint8_t>(pixel >> 8);
            *out++ = static_cast<std::uint8_t>(pixel);
        }
        if (above && std::equal(row + 1, row + stride, above)) {
            row[0] = kUp;
            std::fill(row + 1, row + stride, std::uint8_t{0});
        } else {
            row[0] = kNone;
            above = row + 1;
        }
    }

    // Level 9 is libdeflate's strongest before its slow optimal parsing.
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(packing == PngPacking::Fast ? 1 : 9));
    if (!compressor)
        throw std::bad_alloc();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rowBytes);
    const std::size_t imageData = kSignatureSize + kChunkHead + kHeaderDataSize + kChunkTail;
    // Not cleared: only the part written is ever touched.
    const auto file = std::make_unique_for_overwrite<char[]>(imageData + kChunkHead + bound + kChunkTail
                                                             + kChunkHead + kChunkTail);
    char *at = std::copy(kSignature, kSignature + kSignatureSize, file.get());

    // 8-bit RGB, deflate, adaptive filtering by row, not interlaced.
    putBigEndian(at + kChunkHead, static_cast<std::uint32_t>(side));
    putBigEndian(at + kChunkHead + 4, static_cast<std::uint32_t>(side));
    const char rest[] = {8, 2, 0, 0, 0};
    std::copy(rest, rest + sizeof rest, at + kChunkHead + 8);
    at = closeChunk(at, "IHDR", kHeaderDataSize);

    const std::size_t packed
        = libdeflate_zlib_compress(compressor.get(), rows.get(), rowBytes, at + kChunkHead, bound);
    // Never 0 with the bound's room.
    if (packed == 0)
        throw std::runtime_error("the picture's pixels did not fit their bound");
    at = closeChunk(at, "IDAT", packed);
    at = closeChunk(at, "IEND", 0);
    return std::string(file.get(), static_cast<std::size_t>(at - file.get()));
}

} // namespace stagetools
