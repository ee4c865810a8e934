// SPDX-License-Identifier: MIT
#pragma once

#include "editor/filedialog.h"

#include <QByteArray>
#include <QFileDialog>
#include <QRect>

class QWidget;

/// The open or save dialog for stage files, on Qt's own file dialog so it
/// looks and behaves the same on every desktop. It offers the name chosen
/// last time, lists "*.st2" files, and adds ".st2" to a name typed without
/// an extension; when saving, to every name that does not end in ".st2".
/// Neither mode insists that the file exists or asks before replacing one:
/// the reader and writer report what goes wrong. It opens again in the
/// folder of the stage opened or saved last (see stageFileUsed()) or of the
/// file last chosen in it, whichever came later; before either, where it
/// was when last closed, at first in the current folder.
///
/// Qt's dialog exists only while it is open: open, it reads and watches its
/// folder, so a closed one that was kept would go on working for as long as
/// the program runs. What it shows besides (where it stood, its size, its
/// columns, side bar and history) is kept here from one opening to the next.
class StageFileDialog : public FileDialog
{
public:
    StageFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &objectName,
                    const QString &initialFileName);

    std::optional<QString> execute() override;
    void stageFileUsed(const QString &path) override;

private:
    QFileDialog *create() const;

    QWidget *m_parent;
    QFileDialog::AcceptMode m_mode;
    QString m_objectName;
    QString m_folder;       ///< where it opens next; empty for where Qt's dialog starts
    QString m_fileName;     ///< the name it offers, without a folder
    QRect m_lastGeometry;   ///< without the frame; null until first closed
    QByteArray m_lastState; ///< Qt's QFileDialog::saveState(); empty until first closed
};
