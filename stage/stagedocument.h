// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>

namespace stage {

/// The stage being edited, the chip that the next placement puts down, and
/// the file the stage was opened from.
///
/// It is a table model of the 22 x 22 stage cells (row r, column c is cell
/// (c, r)), so views follow it as Qt views follow any model: a cell that
/// changes is announced with dataChanged, a whole new stage (New, Open) with
/// a model reset, and the selected chip and the file name with signals of
/// their own. A cell's display text is its chip's name.
///
/// A new document holds the default layout, chip 0 selected and no file.
/// The operations that read or write files throw StageError and change
/// nothing when they fail.
class StageDocument : public QAbstractTableModel
{
    Q_OBJECT

public:
    /// The role under which data() gives a cell's chip code.
    static constexpr int ChipCodeRole = Qt::UserRole;

    explicit StageDocument(QObject *parent = nullptr);

    /// The stage, [column][row], including the spare column and row.
    const Grid &grid() const { return m_grid; }
    /// The chip code in a cell. Precondition: 0 <= column, row < kGridSize.
    std::int32_t chipAt(int column, int row) const { return m_grid[column][row]; }
    /// Puts `code` into a cell, as it is. Precondition: 0 <= column, row < kGridSize.
    void setChipAt(int column, int row, std::int32_t code);

    /// The code the next placement puts down. Normally a chip code (0-9);
    /// any other value is kept and placed as it is.
    std::int32_t selectedChip() const { return m_selectedChip; }
    void selectChip(std::int32_t code);

    /// Puts the selected chip into a cell. A cell outside the stage is left
    /// alone, so the spare column and row stay as they are. True when the
    /// cell is a stage cell, which now holds the chip.
    bool placeSelectedChip(int column, int row);

    /// The stage file opened last; empty when the stage has none.
    const QString &fileName() const { return m_fileName; }

    /// Starts a new stage: the default layout, chip 0, no file. The spare
    /// column and row keep what they hold.
    void reset();

    /// Reads the stage from `path`. On success the stage and file name are
    /// the file's and chip 0 is selected; on failure (StageError) the
    /// document is as it was, so a later save cannot mix two stages.
    void open(const QString &path);

    /// Writes the stage to `path`. The file name stays as it is: only
    /// opening a file changes what a plain save writes to.
    void saveAs(const QString &path) const;

    // The table: 22 rows of 22 cells.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /// Display and accessible text: the chip's name (empty for a code that
    /// names no chip); accessible description: the cell's place (see
    /// cellPlace()); tool tip: the name and the place, "灯油 4行 6列";
    /// ChipCodeRole: the code.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// None: a cell's description says where it is.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void selectedChipChanged(std::int32_t code);
    void fileNameChanged(const QString &fileName);

private:
    void setFileName(const QString &fileName);

    Grid m_grid{};
    std::int32_t m_selectedChip = 0;
    QString m_fileName;
};

/// Where a cell is, in the words the program says it: "4行 6列" for column
/// 5, row 3, row first, both counted from 1.
QString cellPlace(int column, int row);

} // namespace stage
