// SPDX-License-Identifier: MIT
#pragma once

#include "files/filewriter.h"
#include "stage/stageerror.h"

#include <QByteArrayView>
#include <QString>

// The program's way into the one writer (files/filewriter.h, where its
// rules are): a name is turned into the system's bytes here, once, and a
// refusal or failure comes back as the error the editor shows.

namespace stage {

/// A write that was refused or failed. Its message is the one the editor's
/// error box shows, "ファイル <path> を作成できません"; cause() and
/// systemError() say why, for a command line to add.
class FileWriteError : public StageError
{
public:
    using Cause = files::WriteResult::Cause;

    FileWriteError(const QString &path, files::WriteResult result);

    Cause cause() const noexcept { return m_result.cause; }
    /// The errno of the call that failed; 0 for the other causes.
    int systemError() const noexcept { return m_result.cause == Cause::System ? m_result.error : 0; }

private:
    files::WriteResult m_result;
};

struct FileWriteOptions {
    /// As files::WriteRules::sync.
    bool sync = true;
    /// As files::WriteRules::inPlace.
    bool inPlace = false;
    /// As files::WriteRules::keep, in the program's form of names.
    QString keep;
};

/// Writes `bytes` to `path` with files::writeFile(). Throws FileWriteError.
void writeFile(const QString &path, QByteArrayView bytes, const FileWriteOptions &options = {});

/// Writes `bytes` to the stream `fd` with files::writeStream(); `name` is
/// what the error names ("-"). Throws FileWriteError.
void writeStream(int fd, const QString &name, QByteArrayView bytes, const FileWriteOptions &options = {});

} // namespace stage
