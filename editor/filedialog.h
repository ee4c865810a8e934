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
};
