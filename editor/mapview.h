// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tilesheet.h"

#include <QAccessible>
#include <QTableView>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace stage {
class StageDocument;
}

/// The map: the stage's 22 x 22 cells, each painted as its chip's tile, as
/// a table view of the stage document. It repaints a cell when the
/// document announces that the cell changed, and all of it for a new stage.
///
/// With the mouse: a left click (press and release on the map) gives the
/// map the focus and asks to place the selected chip in the cell where the
/// button was released, and the cell cursor goes there too; so does every
/// later click of a double or triple click on the map, but no press of one
/// begun on a menu, a box or another window of the program. With the
/// keyboard, once Tab or a click has brought the focus here: the arrow keys
/// move the cursor (Home/End to the row's ends, Ctrl+Home/Ctrl+End to the
/// corners), Space or Return asks to place the selected chip at the cursor,
/// a digit asks to pick that chip. The cursor shows once a key has brought
/// the focus here or moved the cursor, and again when a menu or a dialog
/// hands the focus back; never for a mouse user who has pressed no key on
/// the map.
///
/// The map is a picture of the stage: column 0 is on the left also in a
/// right-to-left layout, as in the stage file.
///
/// Pointing at a cell shows its chip and place in a tool tip ("灯油 4行
/// 6列"), the document's tool tip of the cell, kept up to date while it
/// shows; also where the pointer comes to rest after a quick move that ran
/// into the tip of the cell before.
///
/// To assistive technology it is a table (installMapAccessible()) whose
/// cells are named by their chips, with the row and column in each cell's
/// description. It is told that a cell has the focus only while the map
/// has it.
class MapView : public QTableView
{
    Q_OBJECT

public:
    /// Side of a cell at scale 1.
    static constexpr int kCellPixels = platform::TileSheet::kTilePixels;

    explicit MapView(stage::StageDocument *document, QWidget *parent = nullptr);

    /// The tiles the cells are painted with.
    const platform::TileSheet &tiles() const { return m_tiles; }

    /// True while the cell cursor is shown.
    bool showsCursor() const { return m_showCursor && hasFocus(); }

signals:
    /// A left-button click on a cell, or Space or Return on the cursor.
    void placeRequested(int column, int row);
    /// A digit key: the chip with that code.
    void chipRequested(std::int32_t code);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void showCursor();
    /// The cell at `pos` of the viewport; none outside the cells.
    QModelIndex cellUnder(const QPointF &pos) const;
    /// Moves the cursor to `index`; assistive technology hears of it only
    /// while the map has the focus.
    void moveCursor(const QModelIndex &index);
    /// Puts the cursor back where it was before a new stage.
    void restoreCursor();
    /// Tells assistive technology that the cursor's cell has the focus,
    /// unless it has been told since the focus came.
    void announceCursorCell();
    /// Sends assistive technology `type` for one cell.
    void tellAboutCell(int row, int column, QAccessible::Event type);
    /// Shows the shown tool tip again with its cell's text, if it is the
    /// tool tip of a cell in `changed`.
    void refreshToolTip(const QItemSelectionRange &changed);
    /// Shows the tool tip of the cell under the resting pointer (the one
    /// shown, if it shows already).
    void showRestingTip();

    platform::TileSheet m_tiles;
    QTimer m_tipWake;
    // Where the pointer last moved on the viewport, unrounded; none off it.
    std::optional<QPointF> m_pointer;
    bool m_leftPressed = false;
    bool m_showCursor = false;
    // Assistive technology has been told of the cursor's cell since the
    // focus came.
    bool m_cursorCellTold = false;
    // Where the cursor is, kept across a new stage.
    int m_cursorRow = 0;
    int m_cursorColumn = 0;
};
