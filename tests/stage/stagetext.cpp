// SPDX-License-Identifier: MIT
#include "tests/stage/stagetext.h"

#include "files/qtbytes.h"
#include "stage/stagefile.h"
#include "stage/stagereader.h"

#include <string>

namespace stagetest {

// Wraps the stage reader's separate steps for bytes in memory, converting between Qt's and the
// reader's types.
QByteArray normaliseLines(QByteArrayView bytes)
{
    const std::string text = stage::loadedText(files::bytesOf(bytes));
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString parseStageText(QByteArrayView text, stage::Grid &grid)
{
    QString bestScore;
    // Both calls finish into a local grid before the copy starts, so an exception from either
    // cannot leave grid half filled.
    const stage::Grid cells = stage::stageGridOf(stage::readStageText(files::bytesOf(text)), &bestScore);
    for (int c = 0; c < stage::kStageSize; ++c)
        for (int r = 0; r < stage::kStageSize; ++r)
            grid[c][r] = cells[c][r];
    return bestScore;
}

} // namespace stagetest
