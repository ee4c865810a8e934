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

/// `picture` as the bytes of a PNG file: 8-bit RGB, rows unfiltered, no
/// metadata. The picture's memory is used up on the way (a thumbnail feels
/// fresh memory), and `picture` is left empty. Throws std::bad_alloc when
/// memory runs out.
std::string pngFile(StagePicture &&picture, PngPacking packing = PngPacking::Small);

} // namespace stagetools
