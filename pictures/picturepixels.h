// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace pictures {

/// A picture's pixels, row by row from the top, each 0xAARRGGBB.
struct PicturePixels {
    int width;
    int height;
    /// Every pixel's alpha is 0xff.
    bool opaque;
    std::span<const std::uint32_t> argb;
};

// The pictures the main window shows from its first frame, taken out of
// their PNGs at build time by makepixels and held as plain data: to
// read a PNG at run time Qt first loads every picture-format plugin there is
// and asks each whether the file is theirs, which would delay the window.

/// The window icon at 16, 32, 48 and 64 pixels, smallest first, from
/// icons/hicolor/NxN/apps/varnhlot3.png.
std::span<const PicturePixels> windowIconPixels();

/// The logo under the palette, from images/logo.png.
const PicturePixels &logoPixels();

} // namespace pictures
