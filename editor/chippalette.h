// SPDX-License-Identifier: MIT
#pragma once

#include "stage/chips.h"

#include <QGroupBox>

#include <array>
#include <cstdint>

namespace platform {
class PictureButton;
class TileSheet;
} // namespace platform

class PictureGround;

/// The chip palette: ten pictures in two rows of five, one of which is the
/// chosen chip, as a group of radio buttons.
///
/// A click on a picture picks its chip and gives the picture the focus,
/// shown by no frame. From the keyboard, Tab reaches the
/// chosen picture only; there a digit picks that chip, and the arrow keys
/// pick the chip drawn next to it: Left and Right along the row (on to the
/// next row at its end, round from the last chip to the first), Up and Down
/// to the other row. The focus follows the pick.
///
/// The chosen picture is marked by a frame in the gap around it, for mouse
/// and keyboard users alike; the picture itself stays the chip's tile, and
/// keyboard focus shows inside it.
///
/// The palette only asks: it shows a chip as chosen once showChip() says so.
class ChipPalette : public QGroupBox
{
    Q_OBJECT

public:
    /// Chips in a row.
    static constexpr int kColumns = 5;

    ChipPalette(const QString &caption, const platform::TileSheet &tiles, QWidget *parent = nullptr);

    /// Shows chip `code` as chosen; a code that names no chip leaves none
    /// chosen.
    void showChip(std::int32_t code);

signals:
    /// A click, a digit or an arrow asked for chip `code`.
    void chipPicked(std::int32_t code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureGround *m_pictureArea = nullptr;
    std::array<platform::PictureButton *, stage::kChipCount> m_pictures{};
    std::int32_t m_chosen = -1;
};

/// The chip an arrow key moves to from chip `code` in the palette's rows
/// (a code that names no chip counts as chip 0), or -1 for any other key.
int chipBeside(std::int32_t code, int key);
