// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The one way the program writes a file a user names: Save and Save As,
// --render (a file or standard output) and the thumbnailer all come here,
// so that the rules about what may be replaced, and how, are kept in one
// place. It works on the system's bytes of a name (any bytes but NUL) and
// leaves "." and ".." to the system. The command line and the thumbnailer
// call it with the bytes they were given; the editor's Save comes through
// stage::writeStage() (stage/stagefile.h), which turns Qt's name into bytes
// once and a failure into the message the error box shows. No Qt here.
//
// The writer opens the folder of the name once and works in it (openat,
// renameat, unlinkat...), so that a path as long as the system takes, with
// a name shorter than the temporary file's at its end, can be saved. It
// walks a chain of symbolic links itself, reading each link in its folder
// and going on from there; what stands at the chain's end is the system's
// to say (a link of /proc, such as /dev/stdout onto a pipe, names no file
// by its text). A link that leads nowhere names the file to create. At the
// end the system's own walk of the name must reach the same file, or find
// nothing where the chain ends in a name to create: a link changed in
// between, or one the system will not follow for this user (a link of
// another user's in /tmp, protected_symlinks), is refused (NameMoved), and
// so is a descriptor's link to a removed file, whose text is no name
// (Removed).
//
// The rules, for the name at the end of any chain of symbolic links (at
// most 40 links, the system's own limit; every link stays a link):
//
// | what stands there                     | what the writer does                  |
// |---------------------------------------|---------------------------------------|
// | nothing                               | creates the file: beside, see below   |
// | a folder, named pipe, device, socket  | refuses (NotARegularFile)             |
// | WriteRules::keep, by any name         | refuses (KeptFile)                    |
// | a file the user may not write         | refuses (access(W_OK), as root too:   |
// |                                       | a read-only file system, an immutable |
// |                                       | file)                                 |
// | content longer than the file-size     | refuses (EFBIG) before anything is    |
// | limit (ulimit -f), or an old file     | written; nothing raises SIGXFSZ       |
// | longer than it to write in place      |                                       |
// | a writable regular file               | replaces it beside, see below         |
// | ... with more than one hard link      | writes in place, so every name sees   |
// |                                       | the new content                       |
// | ... WriteRules::inPlace               | writes in place                       |
// | ... whose owner, group or extended    | writes in place where the system      |
// | attributes (ACLs, security labels)    | refuses them for lack of permission   |
// | the replacement cannot take           | (EPERM, EACCES) or the file system    |
// |                                       | cannot hold them (ENOTSUP); fails on  |
// |                                       | any other errno (EINTR is tried again)|
// | ... in a folder that refuses the      | writes in place (a folder the user    |
// | temporary file or the rename for lack | may not write, a sticky folder, an    |
// | of permission, or is busy (EBUSY: a   | append-only or immutable folder, a    |
// | file mounted over a name)             | bind mount)                           |
//
// Beside: the bytes go to a new file in the same folder, made without a
// name (O_TMPFILE), so that a save killed part-way leaves nothing; where
// the file system or a missing /proc cannot do that, a hidden temporary
// file ".varnhlot3-XXXXXX" (a fixed length, so that any legal name can be
// saved). It first takes the old file's owner and group, its extended
// attributes, and no more of them (an access ACL the folder's default ACL
// gave it goes where the old file had none; a new file keeps what the
// folder gives), and then its mode; every write, the sync and the close
// are checked; it is linked in under a temporary name just before it takes
// the file's name in one step. A failure leaves the old file as it was and
// removes the new one. Then the folder is synced too, so that the new name
// outlasts a power cut (the file first, then its folder); a folder the user
// may not read cannot be opened for that, and the save stands unsynced. A
// folder that fails its sync fails the write, and says that the name holds
// the new bytes (Left::NewBytes).
//
// In place: the file's write lock is taken first (an open file description
// lock, which orders this program's own writers; WriteRules::lockWait says
// how long to wait for it), and its old bytes are read. A synced write keeps
// a synced copy of them until it is done, where a kill part-way leaves it
// for the user: beside the file as ".NAME.varnhlot3-old" where the folder
// takes it, else in the user's state folder ($XDG_STATE_HOME/varnhlot3, by
// default ~/.local/state/varnhlot3) under the file's whole name with each
// "/" written "%2F"; the user's own, of the old mode or narrower; where
// neither place takes one, the old bytes are kept in memory only. Then the
// whole length is reserved on the disk (posix_fallocate; not for a file the
// user may only write where the file system cannot reserve room itself, as
// the C library's fallback reads the file), the bytes written
// over from the start, the file cut to the new length last and synced (a
// file created so, its folder too), and the copy removed. Any step that
// fails puts the old bytes back. Where they could not be read (a file the
// user may write but not read) or putting them back fails too, the result
// says the file is damaged (Left::Damaged) and where the copy is, if there
// is one. WriteRules::sync off syncs neither file nor folder and keeps no
// copy.

namespace files {

/// How a write ended.
struct WriteResult {
    enum class Cause {
        Written,
        /// The system refused or failed a call; `error` is its errno.
        System,
        /// The name stands for something else than a regular file (a folder,
        /// a named pipe, a device, a socket).
        NotARegularFile,
        /// The name stands for WriteRules::keep.
        KeptFile,
        /// Another writer holds the file's lock longer than
        /// WriteRules::lockWait lets this one wait.
        InUse,
        /// The system reaches another file through the name than the
        /// writer's own walk of its links did: a link changed meanwhile.
        NameMoved,
        /// The name is a descriptor's link to a file that has been removed.
        Removed,
    };
    /// What the file holds once a write failed.
    enum class Left {
        /// Its old bytes: nothing changed, or they were put back.
        OldBytes,
        /// The new bytes, which the folder's failed sync may lose in a crash.
        NewBytes,
        /// Neither whole: the old bytes could not be read before or could
        /// not be put back after; `copy` names a copy of them, if any.
        Damaged,
    };
    Cause cause = Cause::Written;
    int error = 0;
    Left left = Left::OldBytes;
    /// Where a copy of the old bytes is left for the user, when Damaged.
    std::string copy = {};

    bool written() const noexcept { return cause == Cause::Written; }
};

struct WriteRules {
    /// Synced to disk before it takes the file's name. Off only for a file
    /// that is read once and thrown away, such as a thumbnail service's
    /// scratch output, where the sync costs more than all the rest. Such a
    /// file also gets no copy of its old bytes when written in place.
    bool sync = true;
    /// Written into the existing file itself, which keeps its inode, rather
    /// than through a temporary file: for a scratch file that its reader
    /// already holds open (a thumbnail service's output). What may be
    /// written is judged as always.
    bool inPlace = false;
    /// A file that must not be replaced, such as the one the bytes were
    /// made from; refused under any of its names (a link, a hard link).
    /// Empty for none.
    std::string keep;
    /// How long a write in place waits for another writer's lock on the
    /// file: as long as it takes (a command), or a moment, after which it
    /// fails with InUse (a window, which must not freeze).
    enum class LockWait { AsLongAsItTakes, AMoment };
    LockWait lockWait = LockWait::AsLongAsItTakes;
};

/// Writes `bytes` to the file named `path` by the rules above.
WriteResult writeFile(const std::string &path, std::string_view bytes, const WriteRules &rules = {});

/// Writes `bytes` to the open stream `fd` (standard output) from where it
/// stands, going on after interruptions and short writes. Refused, with
/// nothing written: a stream that is rules.keep (standard output sent into
/// the input file), and content that would pass the file-size limit.
WriteResult writeStream(int fd, std::string_view bytes, const WriteRules &rules = {});

/// For tests: `hook` is called with the temporary file's name in the
/// folder of the file it is for, once it is written and synced, before it
/// takes the file's name. Empty to remove.
void setBeforeRenameHook(std::function<void(const std::string &temporary)> hook);

} // namespace files
