// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <string>

/// Sets a file's or folder's inode attributes (those chattr sets, as
/// FS_APPEND_FL and FS_IMMUTABLE_FL); an empty text when it worked, else
/// why not. File systems without such attributes refuse.
std::string setAttributes(const QString &path, int attributes);
