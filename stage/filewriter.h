// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stageerror.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// The one way the program writes a file a user names: Save and Save As,
// --render and the thumbnailer all come here, so that the rules about what
// may be replaced are kept in one place.

namespace stage {

/// A write that was refused or failed. Its message is the one the editor's
/// error box shows, "ファイル <path> を作成できません"; cause() and
/// systemError() say why, for a command line to add.
class FileWriteError : public StageError
{
public:
    enum class Cause {
        /// The system refused or failed a call; systemError() is its errno.
        System,
        /// The name stands for something else than a regular file (a folder,
        /// a named pipe, a device, a socket).
        NotARegularFile,
        /// The name stands for FileWriteOptions::keep.
        KeptFile,
    };

    FileWriteError(const QString &path, Cause cause, int systemError = 0);

    Cause cause() const noexcept { return m_cause; }
    /// The errno of the call that failed; 0 for the other causes.
    int systemError() const noexcept { return m_systemError; }

private:
    Cause m_cause;
    int m_systemError;
};

struct FileWriteOptions {
    /// Synced to disk before it takes the file's name. Off only for a file
    /// that is read once and thrown away, such as a thumbnail service's
    /// scratch output, where the sync costs more than all the rest.
    bool sync = true;
    /// Written into the existing file itself, which keeps its inode, rather
    /// than through a temporary file: for a scratch file that its reader
    /// already holds open (a thumbnail service's output). A failure can
    /// leave it half written. What may be written is judged as always.
    bool inPlace = false;
    /// A file that must not be replaced, such as the one the bytes were
    /// made from; refused under any of its names (a link, a hard link).
    QString keep;
};

/// Writes `bytes` to `path`, creating or replacing the file (through a
/// symbolic link, the file it names; the link stays).
///
/// The bytes go to a hidden temporary file beside it (".<name>.XXXXXX"),
/// every write, the sync and the close checked, which then takes the
/// file's name in one step with the old file's permission bits; a failure
/// leaves an existing file as it was and removes the temporary file. Only
/// where the folder refuses that temporary file or the rename for lack of
/// permission (a folder the user may not write, a shared folder with the
/// sticky bit, an append-only or immutable one) is the file written in
/// place, and a failure then can leave it half written.
///
/// Refused at once, with nothing changed: anything but a regular file or a
/// new name, an existing file the user may not write (as access(W_OK)
/// judges it: root passes permission bits, but not a read-only file system
/// or an immutable file), and options.keep.
/// Throws FileWriteError on failure.
void writeFile(const QString &path, QByteArrayView bytes, const FileWriteOptions &options = {});

/// Writes all of `bytes` to `fd` from where it stands, going on after
/// interruptions and short writes. Returns 0, or the errno that stopped it.
int writeAll(int fd, QByteArrayView bytes);

/// For tests: `hook` is called with the temporary file's path once it is
/// written and synced, before it takes the file's name. Empty to remove.
void setBeforeRenameHook(std::function<void(const QString &temporary)> hook);

} // namespace stage
