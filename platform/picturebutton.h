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
/// the focus from the keyboard (Tab, or the arrow keys within its group)
/// and from a click, and shows a dotted frame inside its edge only for
/// focus the keyboard brought (showsKeyboardFocus()).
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
/// it, given that it showed `shown` until now. Focus that the keyboard moves
/// (Tab, Shift+Tab, a shortcut) is shown, focus a click moves is not, and
/// focus that a menu, the menu bar, a dialog or another window takes away
/// and hands back stays as it was.
bool showsKeyboardFocus(bool gained, Qt::FocusReason reason, bool shown);

} // namespace platform
