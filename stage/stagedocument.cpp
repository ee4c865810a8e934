// SPDX-License-Identifier: MIT
#include "stage/stagedocument.h"

#include "stage/chips.h"
#include "stage/stagefile.h"

namespace stage {

// Keeps the stage grid, the selected chip and the file name, and announces changes to them. Single
// edits go through setChipAt(), while reset() and open() replace the cells inside a model reset
// and only afterwards select chip 0 and set the file name, so handlers of those two signals
// already see the new stage. The grid is indexed [column][row] but model indexes are (row,
// column), so each crossing swaps the two.
StageDocument::StageDocument(QObject *parent) : QAbstractTableModel(parent)
{
    applyDefaultLayout(m_grid);
}

void StageDocument::setChipAt(int column, int row, std::int32_t code)
{
    std::int32_t &cell = m_grid[column][row];
    if (cell == code)
        return;
    cell = code;
    // The spare column and row have no model index, so a change there is stored without a signal.
    if (isStageCell(column, row)) {
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed);
    }
}

void StageDocument::selectChip(std::int32_t code)
{
    // Choosing the same code again emits nothing, so a view that answers the signal by calling
    // back does not loop.
    if (m_selectedChip == code)
        return;
    m_selectedChip = code;
    emit selectedChipChanged(code);
}

bool StageDocument::placeSelectedChip(int column, int row)
{
    if (!isStageCell(column, row))
        return false;
    setChipAt(column, row, m_selectedChip);
    return true;
}

void StageDocument::reset()
{
    beginResetModel();
    applyDefaultLayout(m_grid);
    endResetModel();
    selectChip(0);
    setFileName(QString());
}

void StageDocument::open(const QString &path)
{
    // Read whole first, handed over only when every cell is good. The spare
    // column and row are not the file's: they keep what they hold.
    const Grid read = readStageGrid(path);
    // The reset begins only after the read has succeeded: a throw between begin and end would
    // leave the views waiting for an end that never comes.
    beginResetModel();
    for (int column = 0; column < kStageSize; ++column)
        for (int row = 0; row < kStageSize; ++row)
            m_grid[column][row] = read[column][row];
    endResetModel();
    selectChip(0);
    setFileName(path);
}

void StageDocument::saveAs(const QString &path) const
{
    writeStage(m_grid, path);
}

void StageDocument::setFileName(const QString &fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged(m_fileName);
}

int StageDocument::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : kStageSize;
}

int StageDocument::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kStageSize;
}

QVariant StageDocument::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const std::int32_t code = m_grid[index.column()][index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return isChipCode(code) ? chipName(code) : QString();
    case Qt::AccessibleDescriptionRole: return cellPlace(index.column(), index.row());
    case Qt::ToolTipRole:
        if (!isChipCode(code))
            return cellPlace(index.column(), index.row());
        // Both values go into one arg() call, so a percent sign in the first is not taken for a
        // place marker.
        return QStringLiteral("%1 %2").arg(chipName(code), cellPlace(index.column(), index.row()));
    case ChipCodeRole: return code;
    default: return {};
    }
}

QVariant StageDocument::headerData(int, Qt::Orientation, int) const
{
    // The rows and columns have no headers: each cell's description says
    // where it is, so a screen reader need not say it twice.
    return {};
}

Qt::ItemFlags StageDocument::flags(const QModelIndex &index) const
{
    // Cells are neither selectable nor editable through a view; chips change through
    // placeSelectedChip() or setChipAt().
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QString cellPlace(int column, int row)
{
    return QStringLiteral("%1行 %2列").arg(row + 1).arg(column + 1);
}

} // namespace stage
