// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QMargins>

class QPlainTextEdit;

/// The read-me window: the program's instructions in an editable memo.
///
/// Created once, hidden; the main window shows it with exec() and the user
/// closes it with its close box or Escape, as any dialog. Whatever the user
/// types stays in the memo for the rest of the run (nothing is saved).
///
/// The window's outer edge, frame included, starts at (202, 103) with the
/// size 640 x 480. The frame is the window manager's, so until the window has
/// been shown once it is taken from another window of the program;
/// when the window is first exposed the client area is corrected to the real
/// frame. Where that outer edge would reach past the screen's available
/// area, the window is moved, not resized, until it is all on the screen.
/// After that the user's size and place are kept between showings.
class ReadMeWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ReadMeWindow(QWidget *parent = nullptr);

    /// The memo holding the text.
    QPlainTextEdit *memo() const { return m_memo; }

    void setVisible(bool visible) override;

private:
    void fitOuterSize(const QMargins &frame);

    QPlainTextEdit *m_memo = nullptr;
    bool m_shownBefore = false;
};
