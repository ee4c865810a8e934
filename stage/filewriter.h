// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stageerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The one way the program writes a file a user names: Save and Save As,
// --render (a file or standard output) and the thumbnailer all come here,
// so that the rules about what may be replaced, and how, are kept in one
// place. A name is turned into the system's bytes once, on the way in;
// inside, the writer works on bytes and leaves "." and ".." to the system.
//
// The rules, for the name at the end of any chain of symbolic links (at
// most 40 links, the system's own limit; every link stays a link):
//
// | what stands there                     | what the writer does                  |
// |---------------------------------------|---------------------------------------|
// | nothing                               | creates the file: beside, see below   |
// | a folder, named pipe, device, socket  | refuses (NotARegularFile)             |
// | FileWriteOptions::keep, by any name   | refuses (KeptFile)                    |
// | a file the user may not write         | refuses (access(W_OK), as root too:   |
// |                                       | a read-only file system, an immutable |
// |                                       | file)                                 |
// | content longer than the file-size     | refuses (EFBIG) before anything is    |
// | limit (ulimit -f)                     | written; nothing raises SIGXFSZ       |
// | a writable regular file               | replaces it beside, see below         |
// | ... with more than one hard link      | writes in place, so every name sees   |
// |                                       | the new content                       |
// | ... FileWriteOptions::inPlace         | writes in place                       |
// | ... whose owner, group or extended    | writes in place (as a user who may    |
// | attributes (ACLs, security labels)    | not give a file away)                 |
// | the replacement cannot take           |                                       |
// | ... in a folder that refuses the      | writes in place (a folder the user    |
// | temporary file or the rename for lack | may not write, a sticky folder, an    |
// | of permission, or is busy (EBUSY: a   | append-only or immutable folder, a    |
// | file mounted over a name)             | bind mount)                           |
//
// Beside: the bytes go to a hidden temporary file in the same folder,
// ".varnhlot3-XXXXXX" (a fixed length, so that any legal name can be
// saved), which first takes the old file's owner and group, its extended
// attributes and then its mode; every write, the sync and the close are
// checked before it takes the name in one step. A failure leaves the old
// file as it was and removes the temporary file.
//
// In place: the whole length is reserved on the disk first
// (posix_fallocate); where the room is not there the write fails with the
// old file untouched. Then the old bytes are written over from the start,
// the file is cut to the new length last and synced. Only a failure of the
// disk itself part-way can leave it half written.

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
    /// already holds open (a thumbnail service's output). What may be
    /// written is judged as always.
    bool inPlace = false;
    /// A file that must not be replaced, such as the one the bytes were
    /// made from; refused under any of its names (a link, a hard link).
    QString keep;
};

/// Writes `bytes` to `path` by the rules above. Throws FileWriteError.
void writeFile(const QString &path, QByteArrayView bytes, const FileWriteOptions &options = {});

/// Writes `bytes` to the open stream `fd` (standard output) from where it
/// stands, going on after interruptions and short writes. Refused, with
/// nothing written: a stream that is options.keep (standard output sent
/// into the input file), and content that would pass the file-size limit.
/// `name` is what the error names ("-"). Throws FileWriteError.
void writeStream(int fd, const QString &name, QByteArrayView bytes, const FileWriteOptions &options = {});

/// For tests: `hook` is called with the temporary file's path (the
/// system's bytes) once it is written and synced, before it takes the
/// file's name. Empty to remove.
void setBeforeRenameHook(std::function<void(const QByteArray &temporary)> hook);

} // namespace stage
