// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace stagetools {

struct StagePicture;

/// How hard the pixels are packed.
enum class PngPacking {
    /// Deflated at zlib's default level: a file to keep.
    Small,
    /// Deflated at zlib's fastest level, rows unfiltered: a file that is read
    /// once and thrown away, such as a thumbnail service's scratch file (the
    /// service stores its own copy), where the time counts more than the
    /// last bytes.
    Fast,
};

/// `picture` as the bytes of a PNG file, written by libpng: 8-bit RGB, no
/// metadata.
std::string pngFile(const StagePicture &picture, PngPacking packing = PngPacking::Small);

} // namespace stagetools
