// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QImage>

/// Pattern `code` of the tile sheet's picture (resources/images/maptip.png),
/// in RGB32: what a map cell showing that chip must look like.
QImage sheetPattern(int code);

/// Cell (c, r) of a 440 x 440 frame, in RGB32.
QImage cellOf(const QImage &frame, int c, int r);

/// True when every pixel of cell (c, r) of `frame` is black.
bool cellIsBlack(const QImage &frame, int c, int r);

/// The stage's map as the picture commands draw it at 440 x 440, in RGB32:
/// what the map view must show for `grid`.
QImage stagePicture(const stage::Grid &grid);
