// SPDX-License-Identifier: MIT
#include "tests/stage/stagetext.h"

#include "stage/stagefile.h"
#include "stage/stagereader.h"

#include <string>
#include <string_view>

namespace stagetest {

namespace {

// Adapts Qt byte views to the standard-library strings the stage reader works on, and its results
// back to Qt types.
std::string_view bytesOf(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

QByteArray normaliseLines(QByteArrayView bytes)
{
    const std::string text = stage::normaliseLineEnds(bytesOf(bytes));
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString parseStageText(QByteArrayView text, stage::Grid &grid)
{
    QString bestScore;
    // Both reader steps finish before the first cell of `grid` is assigned, so an exception from
    // either leaves it as it was.
    const stage::Grid cells = stage::stageGridOf(stage::readStageText(bytesOf(text)), &bestScore);
    for (int c = 0; c < stage::kStageSize; ++c)
        for (int r = 0; r < stage::kStageSize; ++r)
            grid[c][r] = cells[c][r];
    return bestScore;
}

} // namespace stagetest
