// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace stagetools {

struct StagePicture;

/// `picture` as the bytes of a PNG file: 8-bit RGB, no metadata.
QByteArray pngFile(const StagePicture &picture);

} // namespace stagetools
