// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QString>

#include <cstdint>

namespace stage {

/// The stage being edited, the chip that the next click on the map places,
/// and the file the stage was opened from.
///
/// A new document holds the default layout, chip 0 selected and no file.
/// The operations that read or write files throw StageError and change
/// nothing when they fail.
class StageDocument
{
public:
    StageDocument();

    /// The stage, [column][row], including the spare column and row.
    const Grid &grid() const { return m_grid; }
    /// The chip code in a cell. Precondition: 0 <= column, row < kGridSize.
    std::int32_t chipAt(int column, int row) const { return m_grid[column][row]; }
    /// Puts `code` into a cell, as it is. Precondition: 0 <= column, row < kGridSize.
    void setChipAt(int column, int row, std::int32_t code) { m_grid[column][row] = code; }

    /// The code the next placement puts down. Normally a chip code (0-9);
    /// any other value is kept and placed as it is.
    std::int32_t selectedChip() const { return m_selectedChip; }
    void selectChip(std::int32_t code) { m_selectedChip = code; }

    /// Puts the selected chip into a cell. A cell outside the stage is left
    /// alone, so the spare column and row stay as they are.
    void placeSelectedChip(int column, int row);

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

private:
    Grid m_grid{};
    std::int32_t m_selectedChip = 0;
    QString m_fileName;
};

} // namespace stage
