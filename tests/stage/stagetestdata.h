// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

/// Shows texts in test failures as UTF-8, with control characters escaped
/// so that a CR in an error message is visible.
void PrintTo(const QString &text, std::ostream *out);

// Grids, file contents and file-system helpers shared by the stage tests.
namespace stagetest {

/// A stage written the way a person reads it: one string of 22 digits a
/// row, top row first.
using Rows = std::array<const char *, stage::kStageSize>;

/// The default layout, row by row.
extern const Rows kDefaultRows;

/// The chips' names by code, to the character, as the selected-chip label,
/// the map's cells and the messages show them: said once here for every
/// test. The parentheses of the stoves are ASCII.
inline const std::array<QString, 10> kChipNames = {
    QStringLiteral("GO!チップ"),      QStringLiteral("ストーブ(消灯)"), QStringLiteral("ストーブ(点灯)"),
    QStringLiteral("氷チップ"),       QStringLiteral("雪だるま"),       QStringLiteral("灯油"),
    QStringLiteral("バネ"),           QStringLiteral("湯たんぽ"),       QStringLiteral("落下点"),
    QStringLiteral("コンクリート柱"),
};

/// The grid whose stage cells are `rows` and whose spare column and row
/// hold `spare`.
stage::Grid gridFromRows(const Rows &rows, std::int32_t spare = 0);

/// A grid of codes 0-9 drawn from a fixed seed; the spare column and row
/// hold `spare`.
stage::Grid randomGrid(unsigned seed, std::int32_t spare = 0);

/// The grid that reads start from: every stage cell 8 and the spare
/// column and row 42. The inputs of the failure tests never hold the digit
/// 8, so any cell a failed read touched shows.
stage::Grid untouchedGrid();

/// The 484 map digits of a grid of codes 0-9, row by row.
QByteArray mapDigits(const stage::Grid &grid);

/// `count` digits cycling through 0-7 (never 8: see untouchedGrid()).
QByteArray cyclingDigits(int count);

/// Equal grids, all 23 x 23 cells; otherwise the first differing cells.
testing::AssertionResult sameGrid(const stage::Grid &actual, const stage::Grid &expected);

/// Reads or writes a file by its name's own bytes (files::encodeFileName()),
/// so that names that are no UTF-8 are reached too.
QByteArray readBytes(const QString &path);
/// Creates or replaces `path` with exactly `bytes`; false on failure.
bool writeBytes(const QString &path, QByteArrayView bytes);
/// Every entry of `dir`, hidden ones included, sorted by name.
QStringList entries(const QString &dir);
/// Removes everything in `dir`, folders and all, by the names' own bytes:
/// Qt's file classes, and so QTemporaryDir's clean-up, cannot reach a name
/// that is no UTF-8. `dir` itself stays.
void emptyFolder(const QString &dir);

} // namespace stagetest
