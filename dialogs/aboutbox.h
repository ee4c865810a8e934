// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/linklabel.h"

#include <QDialog>
#include <QMargins>

class QFrame;
class QPushButton;

/// The about box: the program's name, version, maker and two links.
///
/// Created once, hidden; the main window shows it with exec() as often as the
/// user asks. It centres itself on the screen each time it is shown, and "OK"
/// (or Enter, with the focus on OK, where each showing puts it) closes it
/// with QDialog::Accepted. Tab goes on from OK to the two links.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

    /// Replaces the way both links open their address (by default the
    /// desktop's handler); an empty function puts the default back.
    void setLinkOpener(const LinkLabel::Opener &opener);

    /// The address of the maker's web page, as the first link shows it.
    static QString webAddress();
    /// The maker's "mailto:" address, as the second link shows it.
    static QString mailAddress();
    /// The maker's notice, as the label `Copyright` shows it.
    static QString notice();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centreOnScreen(const QMargins &frame);

    QFrame *m_panel = nullptr;
    LinkLabel *m_webLink = nullptr;
    LinkLabel *m_mailLink = nullptr;
    QPushButton *m_okButton = nullptr;
    QMargins m_frame;
    bool m_frameKnown = false;
};
