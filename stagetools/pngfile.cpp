// SPDX-License-Identifier: MIT
#include "stagetools/pngfile.h"

#include "stagetools/stagepicture.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <stdexcept>
#include <vector>

// Written with libpng rather than QImage, so that a thumbnail needs no Qt:
// loading it costs more than all the rest of the work.

namespace stagetools {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *file = static_cast<std::string *>(png_get_io_ptr(png));
    file->append(reinterpret_cast<const char *>(data), length);
}

void flushNothing(png_structp) { }

/// libpng says what went wrong by a long jump out of the call that failed.
[[noreturn]] void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

/// A thumbnailer prints nothing, and nothing here needs a warning.
void ignoreWarning(png_structp, png_const_charp) { }

} // namespace

std::string pngFile(const StagePicture &picture, PngPacking packing)
{
    const auto side = static_cast<std::size_t>(picture.side);
    // Each row red, green, blue for each pixel.
    std::vector<png_byte> rows(side * side * 3);
    for (std::size_t i = 0; i < side * side; ++i) {
        const std::uint32_t pixel = picture.pixels[i];
        rows[3 * i] = static_cast<png_byte>((pixel >> 16) & 0xff);
        rows[3 * i + 1] = static_cast<png_byte>((pixel >> 8) & 0xff);
        rows[3 * i + 2] = static_cast<png_byte>(pixel & 0xff);
    }
    std::vector<png_bytep> rowStarts(side);
    for (std::size_t y = 0; y < side; ++y)
        rowStarts[y] = &rows[y * side * 3];

    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start writing the picture");
    }
    // Nothing below owns anything that a long jump would leak: `file` and
    // the rows were made before the jump's mark.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the picture");
    }
    png_set_write_fn(png, &file, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (packing == PngPacking::Fast) {
        // A reduced map's pixels are averages that differ from their
        // neighbours; no filter packs them smaller than any, and sooner.
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_rows(png, info, rowStarts.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

} // namespace stagetools
