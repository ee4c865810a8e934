// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QRadioButton>

namespace platform {

/// A radio button drawn as nothing but its picture: one of a group of
/// pictures of which one is chosen. To assistive technology it is a radio
/// button named by its accessible name.
///
/// A mouse user sees the picture alone, pressed, checked or not. It takes
/// focus only from the keyboard (Tab, or the arrow keys within its group),
/// and only then shows a dotted frame inside its edge.
class PictureButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit PictureButton(const QPixmap &picture, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    /// The whole picture is the button.
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPixmap m_picture;
    bool m_showFocus = false;
};

/// Whether a widget that just gained or lost focus for `reason` should show
/// it: only focus that came from the keyboard is shown, and it stays shown
/// while the window is inactive or a menu is open. `shown` is what the
/// widget showed until now.
bool showsKeyboardFocus(bool gained, Qt::FocusReason reason, bool shown);

} // namespace platform
