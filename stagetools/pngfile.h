// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace stagetools {

struct StagePicture;

/// How hard the pixels are packed.
enum class PngPacking {
    /// Deflated at zlib's default level: a file to keep.
    Small,
    /// Stored without compression, a hundredth of the time: a file that is
    /// read once and thrown away, such as a thumbnail service's temporary
    /// file (the service stores its own copy).
    Fast,
};

/// `picture` as the bytes of a PNG file: 8-bit RGB, no metadata.
QByteArray pngFile(const StagePicture &picture, PngPacking packing = PngPacking::Small);

} // namespace stagetools
