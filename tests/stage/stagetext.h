// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The reader's steps one by one on bytes already in memory, for the tests,
// the fuzzing and the bench: the program itself reads a file whole
// (stage::readStageGrid()).

namespace stagetest {

/// The text the reader loads from `bytes`, its line ends normalised
/// (stage::loadedText()).
QByteArray normaliseLines(QByteArrayView bytes);

/// Reads a loaded text (stage::readStageText()) into the stage cells of
/// `grid`, and returns the best score, as stage::stageGridOf() gives them.
/// On a bad or missing character throws its StageError and leaves `grid`
/// untouched; the spare column and row are never touched.
QString parseStageText(QByteArrayView text, stage::Grid &grid);

} // namespace stagetest
