// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

#include <cstddef>

namespace platform {

/// A drawing area that shows the frame its owner draws: draw into frame(),
/// then present() it. A repaint of the widget shows the frame again without
/// asking anybody to draw. With a device scale above 1 the frame is
/// enlarged pixel for pixel, never smoothed.
class DrawArea : public QWidget
{
    Q_OBJECT

public:
    /// A frame of `surfaceSize`, all black, ready to draw into.
    explicit DrawArea(QSize surfaceSize, QWidget *parent = nullptr);

    /// False when there is no frame to draw into (it could not be made).
    bool canDraw() const { return !m_frame.isNull(); }

    /// The frame: opaque, black at first, and kept as it is until drawn
    /// over. The owner draws all of it and then calls present().
    QImage &frame() { return m_frame; }
    const QImage &frame() const { return m_frame; }

    /// Sends the frame to the screen. Returns false, and sends nothing, when
    /// it equals the frame presented before: nothing a person could see
    /// would change.
    bool present();

    /// How many presented frames actually reached the screen.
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
    QImage m_frame;
    std::size_t m_shownHash = 0;
    bool m_leftPressed = false;
    quint64 m_shownFrames = 0;
};

} // namespace platform
