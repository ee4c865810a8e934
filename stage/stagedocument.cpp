// SPDX-License-Identifier: MIT
#include "stage/stagedocument.h"

#include "stage/stagefile.h"

namespace stage {

StageDocument::StageDocument()
{
    applyDefaultLayout(m_grid);
}

void StageDocument::placeSelectedChip(int column, int row)
{
    if (isStageCell(column, row))
        m_grid[column][row] = m_selectedChip;
}

void StageDocument::reset()
{
    m_selectedChip = 0;
    m_fileName.clear();
    applyDefaultLayout(m_grid);
}

void StageDocument::open(const QString &path)
{
    // Parsed into a copy, handed over only when every cell is good.
    const QByteArray text = loadStageText(path);
    Grid grid = m_grid;
    parseStageText(text, grid);
    m_grid = grid;
    m_fileName = path;
    m_selectedChip = 0;
}

void StageDocument::saveAs(const QString &path) const
{
    writeStage(m_grid, path);
}

} // namespace stage
