// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// Asks the user for a stage file's path. Tests put an answering stand-in
/// in place of the real dialog.
class FileDialog
{
public:
    virtual ~FileDialog() = default;

    /// The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> execute() = 0;

    /// Tells the dialog that the stage at `path` was opened or saved, by
    /// whatever way: it next opens in that stage's folder.
    virtual void stageFileUsed(const QString &path) = 0;
};
