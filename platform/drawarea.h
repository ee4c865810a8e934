// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

namespace platform {

/// A drawing area with an 8-bit back buffer that is presented into the
/// widget. Drawing goes to backBuffer(); present() makes it the shown frame.
/// A repaint of the widget shows the last presented frame again without
/// asking anybody to draw. With a device scale above 1 the frame is enlarged
/// pixel for pixel.
class DrawArea : public QWidget
{
    Q_OBJECT

public:
    /// A buffer of `surfaceSize`, all black, ready to draw into.
    explicit DrawArea(QSize surfaceSize, QWidget *parent = nullptr);

    /// False until a colour table has been set; nothing can be drawn before.
    bool canDraw() const { return !m_colorTable.isEmpty(); }

    /// Sets the colour table of the back and front buffers (at most 256
    /// entries). Black is added when the table lacks it, since cleared
    /// pixels are black.
    void setColorTable(const QList<QRgb> &table);
    const QList<QRgb> &colorTable() const { return m_colorTable; }

    /// The frame being drawn. Precondition: canDraw().
    QImage &backBuffer() { return m_back; }
    const QImage &backBuffer() const { return m_back; }
    /// The frame last presented.
    const QImage &frontBuffer() const { return m_front; }

    /// Fills the back buffer with black.
    void clear();

    /// Shows the back buffer. A frame equal to the one already shown is not
    /// sent to the screen again: nothing a person could see would change.
    void present();

    /// How many presented frames actually reached the screen (for tests
    /// and benchmarks).
    quint64 shownFrames() const { return m_shownFrames; }

signals:
    /// A left-button click (press and release on the area); `pos` is where
    /// the button was released, in the area's own coordinates.
    void clicked(QPointF pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<QRgb> m_colorTable;
    QImage m_back;
    QImage m_front;
    uchar m_blackIndex = 0;
    bool m_leftPressed = false;
    quint64 m_shownFrames = 0;
};

} // namespace platform
