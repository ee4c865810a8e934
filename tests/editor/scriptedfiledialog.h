// SPDX-License-Identifier: MIT
#pragma once

#include "editor/filedialog.h"

#include <QStringList>

#include <deque>
#include <optional>

/// What the stand-in dialogs answer, in order, and which of them were
/// asked. Shared by the open and save stand-ins so the order across both
/// shows.
struct DialogScript {
    std::deque<std::optional<QString>> answers; // a path, or nothing for Cancel
    QStringList asked;                          // the dialogs' names, in order
};

/// Stands in for a file dialog: records that it was asked and gives the
/// script's next answer (Cancel when the script has run out).
class ScriptedFileDialog : public FileDialog
{
public:
    ScriptedFileDialog(QString name, DialogScript *script);
    std::optional<QString> execute() override;
    /// The stand-in has no folder: it answers from the script.
    void stageFileUsed(const QString &) override { }

private:
    QString m_name;
    DialogScript *m_script;
};
