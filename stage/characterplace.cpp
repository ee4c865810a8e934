// SPDX-License-Identifier: MIT
#include "stage/characterplace.h"

#include "stage/stagedocument.h"
#include "stage/stagegrid.h"

namespace stage {

QString characterPlace(int column)
{
    // Cells count from 0, row by row: column 23 is cell 22, which is column 0 of row 1.
    const int cell = column - 1;
    return QStringLiteral("%1文字目, %2のマス")
        .arg(column)
        .arg(cellPlace(cell % kStageSize, cell / kStageSize));
}

} // namespace stage
