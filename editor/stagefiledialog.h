// SPDX-License-Identifier: MIT
#pragma once

#include "editor/filedialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QRect>

class QWidget;

/// The open or save dialog for stage files, on Qt's own file dialog so it
/// looks and behaves the same on every desktop. It offers the name chosen
/// last time, lists "*.st2" files, and adds ".st2" to a name typed without
/// an extension; when saving, to every name that does not end in ".st2".
/// Neither mode insists that the file exists or asks before replacing one:
/// the reader and writer report what goes wrong. It opens again in the
/// folder of the stage opened or saved last (see stageFileUsed()) or of the
/// file last chosen in it, whichever came later; before either, where Qt's
/// dialog starts, in the current folder.
class StageFileDialog : public FileDialog
{
public:
    StageFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &objectName,
                    const QString &initialFileName);
    ~StageFileDialog() override;

    std::optional<QString> execute() override;
    void stageFileUsed(const QString &path) override;

    /// The dialog itself; created on first use, so null until then.
    QFileDialog *dialog() const { return m_dialog; }

private:
    QFileDialog *create();

    QWidget *m_parent;
    QFileDialog::AcceptMode m_mode;
    QString m_objectName;
    QString m_folder;   ///< where it opens next; empty for where Qt's dialog is
    QString m_fileName; ///< the name it offers, without a folder
    QPointer<QFileDialog> m_dialog;
    QRect m_lastGeometry; // without the frame; null until first closed
};
