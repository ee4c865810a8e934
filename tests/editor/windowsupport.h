// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

/// Pattern `code` of the tile sheet, in RGB32: what a map cell showing
/// that chip must look like.
QImage sheetPattern(int code);

/// Cell (c, r) of a 440 x 440 frame, in RGB32.
QImage cellOf(const QImage &frame, int c, int r);

/// True when every pixel of cell (c, r) of `frame` is black.
bool cellIsBlack(const QImage &frame, int c, int r);
