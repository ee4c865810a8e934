// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace stage {

/// Where a character of a stage file that the reader refused is, for
/// people: its column in the line as the reader counts it (from 1, as
/// --check shows it) and the cell it stands for, in the words the map's
/// cells are named with: "10文字目, 1行 10列のマス" for the 10th character,
/// which is column 9 of row 0. The reader refuses only characters among
/// the first 484 of the first line, each of which stands for a cell.
QString characterPlace(int column);

} // namespace stage
