// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace stagetools {

struct StagePicture;

/// How hard the pixels are packed.
enum class PngPacking {
    /// Deflated hard: a file to keep.
    Small,
    /// Deflated at the fastest level: a file that is read once and thrown
    /// away, such as a thumbnail service's scratch file (the service stores
    /// its own copy), where the time counts more than the last bytes.
    Fast,
};

/// `picture` as the bytes of a PNG file: 8-bit RGB, each row unfiltered or,
/// where it repeats the row above, "up" filtered; no metadata. Throws
/// std::bad_alloc when memory runs out.
std::string pngFile(const StagePicture &picture, PngPacking packing = PngPacking::Small);

} // namespace stagetools
