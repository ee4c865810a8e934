// SPDX-License-Identifier: MIT
#include "files/filewriter.h"

#include "files/descriptor.h"

#include <fcntl.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace files {

namespace {

using Cause = WriteResult::Cause;
using Left = WriteResult::Left;

/// The system's name of an open descriptor, which a link of /proc makes
/// usable as a path.
std::string procName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

/// Calls `call` again while it is interrupted by a signal.
template <typename Call> auto retried(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

/// As many symbolic links as the system follows in one name (Linux's
/// MAXSYMLINKS) before it gives up with ELOOP.
constexpr int kMostLinks = 40;

std::function<void(const std::string &)> &beforeRenameHook()
{
    static std::function<void(const std::string &)> hook;
    return hook;
}

/// A name split at its last slash: the folder it is in, as the system
/// finds it from `base` ("" for `base` itself), and the name there. A name
/// that ends in a slash names its folder itself (".").
struct SplitName {
    std::string folder;
    std::string name;
};

SplitName splitName(const std::string &text)
{
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return {{}, text};
    // "/name": the root, which the bare "" would not say.
    std::string folder = text.substr(0, slash == 0 ? 1 : slash);
    std::string name = text.substr(slash + 1);
    return {std::move(folder), name.empty() ? std::string(".") : std::move(name)};
}

/// Opens the folder `text` from the folder `base` (AT_FDCWD for the
/// working folder) as a place to work in: O_PATH, which needs no right to
/// read it. "" is `base` itself.
int openFolder(int base, const std::string &text)
{
    return ::openat(base, text.empty() ? "." : text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

/// A link the walk went through: where it stands, what it is, what it
/// says, and the folder its text led to.
struct Link {
    Descriptor folder; ///< O_PATH
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    std::string text;
    dev_t toDevice = 0;
    ino_t toInode = 0;
};

/// What stands at the end of the chain of symbolic links that starts at a
/// name: the folder it is in, open, and its name there.
struct Target {
    Descriptor folder; ///< O_PATH
    std::string name;
    bool exists = false;
    struct stat info {
    };
    std::vector<Link> chain;
};

/// The folder that `text`, a link's text, leads to from `folder`, open.
Descriptor folderOfLink(int folder, const std::string &text)
{
    const SplitName split = splitName(text);
    const bool fromRoot = !split.folder.empty() && split.folder.front() == '/';
    return Descriptor(openFolder(fromRoot ? AT_FDCWD : folder, split.folder));
}

/// Reads the text of the link `name` in `folder`. Returns 0 or the errno;
/// ENAMETOOLONG for a text too long to be a name, or an empty one.
int linkText(int folder, const std::string &name, std::string *text)
{
    text->assign(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), text->data(), text->size());
    if (length < 0)
        return errno;
    if (length == 0 || static_cast<size_t>(length) >= text->size())
        return ENAMETOOLONG;
    text->resize(static_cast<size_t>(length));
    return 0;
}

/// Follows the links from `path` as the system would, each link's target
/// read in the link's own folder and looked for from there. Returns 0, the
/// errno that stopped it, or -1 where the chain ends in something that is
/// no regular file (so judged by the system's own walk: a link of /proc
/// such as /dev/stdout onto a pipe reads as a name that is nowhere). A name
/// that does not exist ends the chain: it is the file to create.
int followLinks(const std::string &path, Target *target)
{
    if (path.empty())
        return ENOENT;
    SplitName split = splitName(path);
    target->folder = Descriptor(openFolder(AT_FDCWD, split.folder));
    if (!target->folder.valid())
        return errno;
    target->name = std::move(split.name);

    for (int links = 0;; ++links) {
        if (::fstatat(target->folder.get(), target->name.c_str(), &target->info, AT_SYMLINK_NOFOLLOW) != 0) {
            target->exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        target->exists = true;
        if (!S_ISLNK(target->info.st_mode))
            return S_ISREG(target->info.st_mode) ? 0 : -1;
        if (links == 0) {
            // The system's own walk judges the chain's end first: a link of
            // /proc names what it stands for by no text.
            struct stat followed {
            };
            if (::fstatat(target->folder.get(), target->name.c_str(), &followed, 0) == 0) {
                if (!S_ISREG(followed.st_mode))
                    return -1;
            } else if (errno != ENOENT) {
                return errno;
            }
        }
        if (links == kMostLinks)
            return ELOOP;
        std::string link;
        if (const int error = linkText(target->folder.get(), target->name, &link); error != 0)
            return error;
        Descriptor next = folderOfLink(target->folder.get(), link);
        struct stat reached {
        };
        if (!next.valid() || ::fstat(next.get(), &reached) != 0)
            return errno;
        target->chain.push_back({std::move(target->folder), std::move(target->name), target->info.st_dev,
                                 target->info.st_ino, link, reached.st_dev, reached.st_ino});
        target->folder = std::move(next);
        target->name = splitName(link).name;
    }
}

/// Whether every link of the walk is still there, saying what it said, and
/// leading to the folder it led to: the system's walk of the name now goes
/// where the writer's went.
bool chainHolds(const Target &target)
{
    return std::all_of(target.chain.begin(), target.chain.end(), [](const Link &link) {
        struct stat info {
        };
        std::string text;
        if (::fstatat(link.folder.get(), link.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || info.st_dev != link.device || info.st_ino != link.inode
            || linkText(link.folder.get(), link.name, &text) != 0 || text != link.text)
            return false;
        const Descriptor reached = folderOfLink(link.folder.get(), link.text);
        return reached.valid() && ::fstat(reached.get(), &info) == 0 && info.st_dev == link.toDevice
            && info.st_ino == link.toInode;
    });
}

/// EFBIG where `end`, a file's length after a write, passes the file-size
/// limit (ulimit -f), else 0: the write would raise SIGXFSZ, which ends
/// the program unless it is caught, and fail part-way.
int fileSizeLimitError(long long end)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return end > 0 && static_cast<rlim_t>(end) > limit.rlim_cur ? EFBIG : 0;
}

int writeAll(int fd, std::string_view bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = retried([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        // No progress and no error: nothing more will go.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

/// Synced to the disk. A file system that cannot sync (EINVAL) is no reason
/// to refuse the write; a network or user-space one may be interrupted by a
/// signal, and is asked again.
int syncError(int fd, bool sync)
{
    return sync && retried([fd] { return ::fsync(fd); }) != 0 && errno != EINVAL ? errno : 0;
}

bool refusedForLackOfPermission(int error)
{
    return error == EACCES || error == EPERM;
}

/// Whether the folder (open at `folder`, and at `readable` where the user
/// may read it) is append-only or immutable: it then refuses every rename
/// and removal, so a temporary file made there could neither take the
/// file's place nor be taken away again. The system tells anyone who may
/// look at the folder (statx), also one who may not read it.
bool folderKeepsItsNames(int folder, const Descriptor &readable)
{
#ifndef __linux__
    (void)folder;
    (void)readable;
    return false;
#else
    constexpr auto kKeeps = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    struct statx info {
    };
    if (::statx(folder, "", AT_EMPTY_PATH, 0, &info) == 0 && (info.stx_attributes_mask & kKeeps) == kKeeps)
        return (info.stx_attributes & kKeeps) != 0;
    int flags = 0;
    // File systems without such attributes answer with an error: no attribute.
    return readable.valid() && ::ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) == 0
        && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#endif
}

/// A random name for a hidden file that is only there while a save runs,
/// of a fixed length so that any legal name can be saved beside it, as file
/// managers leave hidden files out of their lists: ".varnhlot3-XXXXXX".
std::string temporaryName()
{
    static constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".varnhlot3-";
    for (int i = 0; i < 6; ++i)
        name += kNameChars[::arc4random_uniform(sizeof kNameChars - 1)];
    return name;
}

/// Calls `make(name)` with fresh names from `nameOf(attempt)` until one is
/// not taken yet. Returns what `make` returned, -1 with errno set on failure.
template <typename NameOf, typename Make> int underAFreshName(NameOf nameOf, Make make, std::string *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = nameOf(attempt);
        const int result = retried([&] { return make(name->c_str()); });
        if (result >= 0 || errno != EEXIST)
            return result;
    }
    return -1;
}

/// The replacement being made in the target's folder: a file without a
/// name (O_TMPFILE) that gets one only just before it takes the target's,
/// so that a save killed before then leaves nothing; or, where the file
/// system or a missing /proc cannot do that, a hidden file of its own name.
struct Replacement {
    Descriptor file;
    std::string name; ///< empty while it has none
};

/// Returns 0 or the errno of the create that failed.
int createReplacement(int folder, mode_t mode, Replacement *replacement)
{
    // The name is given through /proc, as anyone may (a link from the bare
    // descriptor, AT_EMPTY_PATH, takes a capability).
    static const bool procThere = ::access("/proc/self/fd", F_OK) == 0;
    if (procThere) {
        const int fd = retried([&] { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
        if (fd >= 0) {
            replacement->file = Descriptor(fd);
            return 0;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    const int fd
        = underAFreshName([](int) { return temporaryName(); },
                          [&](const char *name) {
                              return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                          },
                          &replacement->name);
    replacement->file = Descriptor(fd);
    return fd < 0 ? errno : 0;
}

/// Gives the replacement its temporary name, if it has none yet.
int nameReplacement(int folder, Replacement *replacement)
{
    if (!replacement->name.empty())
        return 0;
    const std::string from = procName(replacement->file.get());
    std::string name;
    const int linked = underAFreshName(
        [](int) { return temporaryName(); },
        [&](const char *to) { return ::linkat(AT_FDCWD, from.c_str(), folder, to, AT_SYMLINK_FOLLOW); },
        &name);
    if (linked != 0)
        return errno;
    replacement->name = std::move(name);
    return 0;
}

/// Where the old file's extended attributes are read: the file open for
/// reading, or, for a file the user may write but not read, its O_PATH
/// descriptor's name in /proc/self/fd (the attributes are there for anyone
/// who may look at the file).
class AttributeSource
{
public:
    AttributeSource(int folder, const std::string &name)
        : m_file(retried([&] {
              return ::openat(folder, name.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
          }))
    {
        if (!m_file.valid() && errno == EACCES)
            m_file = Descriptor(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        else
            m_readable = true;
        m_error = m_file.valid() ? 0 : errno;
        if (!m_readable)
            m_path = procName(m_file.get());
    }

    /// The errno of the open that failed, or 0.
    int error() const noexcept { return m_error; }
    ssize_t list(char *names, size_t size) const
    {
        return retried([&] {
            return m_readable ? ::flistxattr(m_file.get(), names, size)
                              : ::listxattr(m_path.c_str(), names, size);
        });
    }
    ssize_t get(const char *name, void *value, size_t size) const
    {
        return retried([&] {
            return m_readable ? ::fgetxattr(m_file.get(), name, value, size)
                              : ::getxattr(m_path.c_str(), name, value, size);
        });
    }

private:
    Descriptor m_file;
    bool m_readable = false;
    std::string m_path;
    int m_error = 0;
};

/// Fills `out` with what `call(buffer, size)` gives (an attribute list or
/// value): its size asked first, and again when it grew meanwhile (ERANGE).
/// Returns 0 or the errno of the call that failed.
template <typename Call> int readWhole(Call call, std::string *out)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno;
        out->resize(static_cast<size_t>(size));
        const ssize_t got = call(out->data(), out->size());
        if (got >= 0) {
            out->resize(static_cast<size_t>(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

constexpr char kAccessAcl[] = "system.posix_acl_access";

/// Takes away the access ACL that a new file `fd` inherited from its
/// folder's default ACL: a file made to stand for one that had none must
/// not let more people read it than the old one did.
int dropInheritedAcl(int fd)
{
    if (retried([fd] { return ::fremovexattr(fd, kAccessAcl); }) == 0 || errno == ENODATA || errno == ENOTSUP)
        return 0;
    return errno;
}

/// Copies the extended attributes of the file `from` (its ACLs, its
/// security label, a user's own attributes) onto `to`, and nothing more:
/// an ACL `to` inherited that `from` lacks is taken away. Returns 0, or the
/// errno of the first that could not be read or set.
int copyAttributes(const AttributeSource &from, int to)
{
    std::string names;
    const auto list = [&from](char *buffer, size_t size) { return from.list(buffer, size); };
    if (const int error = readWhole(list, &names); error != 0)
        // A file system without such attributes gives the file none.
        return error == ENOTSUP ? dropInheritedAcl(to) : error;
    bool accessAcl = false;
    for (size_t start = 0; start < names.size();) {
        const char *name = names.c_str() + start;
        start += std::strlen(name) + 1;
        accessAcl = accessAcl || std::strcmp(name, kAccessAcl) == 0;
        std::string value;
        const auto get = [&from, name](char *buffer, size_t size) { return from.get(name, buffer, size); };
        if (const int error = readWhole(get, &value); error != 0)
            return error;
        if (retried([&] { return ::fsetxattr(to, name, value.data(), value.size(), 0); }) != 0)
            return errno;
    }
    return accessAcl ? 0 : dropInheritedAcl(to);
}

/// Gives the new file `fd` what the old one at `target` carries besides its
/// bytes: its owner and group, then its extended attributes (a change of
/// owner drops some), then its mode (a change of owner clears set-user-ID).
/// Returns 0 or the errno of what it may not take.
int takeOver(int fd, const Target &target)
{
    struct stat made {
    };
    if (::fstat(fd, &made) != 0)
        return errno;
    if ((made.st_uid != target.info.st_uid || made.st_gid != target.info.st_gid)
        && retried([&] { return ::fchown(fd, target.info.st_uid, target.info.st_gid); }) != 0)
        return errno;
    const AttributeSource old(target.folder.get(), target.name);
    if (const int error = old.error(); error != 0)
        return error;
    if (const int error = copyAttributes(old, fd); error != 0)
        return error;
    return retried([&] { return ::fchmod(fd, target.info.st_mode & 07777); }) != 0 ? errno : 0;
}

/// Whether an errno from giving the replacement the old file's owner, mode
/// or attributes means this user or file system may not do it, so that only
/// the file itself, written in place, keeps them. Any other is a failure.
bool refusedToTakeOver(int error)
{
    return refusedForLackOfPermission(error) || error == ENOTSUP || error == EOPNOTSUPP;
}

struct Attempt {
    enum { Written, Refused, Failed } outcome;
    int error = 0;
};

/// Writes `bytes` to a new file beside `target` that then takes its name
/// in one step. Whatever goes wrong, the new file is removed.
/// Refused: the folder refused the new file or the rename, or the new file
/// may not take what the old one carries; the caller writes in place
/// instead.
Attempt writeBeside(std::string_view bytes, const Target &target, bool sync)
{
    const int folder = target.folder.get();
    Replacement replacement;
    // Only the user may read it until it has the old file's owner and mode.
    if (const int error = createReplacement(folder, target.exists ? 0600 : 0666, &replacement); error != 0)
        return {refusedForLackOfPermission(error) ? Attempt::Refused : Attempt::Failed, error};
    const auto removed = [&](Attempt attempt) {
        if (!replacement.name.empty())
            ::unlinkat(folder, replacement.name.c_str(), 0);
        return attempt;
    };

    if (target.exists) {
        if (const int error = takeOver(replacement.file.get(), target); error != 0)
            return removed({refusedToTakeOver(error) ? Attempt::Refused : Attempt::Failed, error});
    }
    int error = writeAll(replacement.file.get(), bytes);
    if (error == 0)
        error = syncError(replacement.file.get(), sync);
    if (error == 0)
        error = nameReplacement(folder, &replacement);
    if (::close(replacement.file.release()) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return removed({Attempt::Failed, error});
    if (beforeRenameHook())
        beforeRenameHook()(replacement.name);
    if (::renameat(folder, replacement.name.c_str(), folder, target.name.c_str()) == 0)
        return {Attempt::Written};
    error = errno;
    // EBUSY: a file mounted over the name (a bind mount) can be written
    // but never replaced.
    return removed(
        {refusedForLackOfPermission(error) || error == EBUSY ? Attempt::Refused : Attempt::Failed, error});
}

/// Writes all of `bytes` at the start of `fd`, going on after interruptions
/// and short writes. Returns 0 or the errno.
int writeAllAt(int fd, std::string_view bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = retried(
            [&] { return ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done)); });
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

/// Reads the whole of `fd` from its start. Returns 0 or the errno.
int readAll(int fd, std::string *bytes)
{
    bytes->clear();
    char block[65536];
    for (;;) {
        const ssize_t n
            = retried([&] { return ::pread(fd, block, sizeof block, static_cast<off_t>(bytes->size())); });
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes->append(block, static_cast<size_t>(n));
    }
}

/// Takes the write lock of the whole file `fd` for as long as its
/// descriptor is open: an open file description lock, which orders this
/// program's own writers of one file (two editors, two build jobs), never
/// lost when another descriptor of the file is closed. Returns 0, EAGAIN
/// where another writer held it longer than `wait` allows, or the errno.
/// A file system that keeps no locks is written unlocked.
int lockFile(int fd, WriteRules::LockWait wait)
{
    struct flock lock {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int result = 0;
    if (wait == WriteRules::LockWait::AsLongAsItTakes) {
        result = retried([&] { return ::fcntl(fd, F_OFD_SETLKW, &lock); });
    } else {
        // A window must not freeze: a few tries over a quarter of a second.
        for (int tries = 0;; ++tries) {
            result = retried([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); });
            if (result == 0 || (errno != EAGAIN && errno != EACCES) || tries == 25)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (result == 0)
        return 0;
    if (errno == EACCES)
        return EAGAIN;
    return errno == EINVAL || errno == ENOLCK || errno == ENOSYS || errno == EOPNOTSUPP ? 0 : errno;
}

/// The folder copies of old bytes go to where they cannot go beside the
/// file: the user's own state folder, made where it is missing. Empty where
/// there is none.
std::string stateFolder()
{
    std::string folder;
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        folder = state;
    else if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        return {};
    folder += "/varnhlot3";
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return {};
        if (slash == std::string::npos)
            break;
    }
    return folder;
}

/// The name of the copy of the file `path` in the state folder: its whole
/// name, each "/" written "%2F" and each "%" "%25", so that it says which
/// file it holds; the end of it where it would be too long.
std::string stateCopyName(const std::string &path)
{
    std::string name;
    for (const char c : path)
        name += c == '/' ? std::string("%2F") : c == '%' ? std::string("%25") : std::string(1, c);
    constexpr size_t kLongest = 200;
    return name.size() > kLongest ? name.substr(name.size() - kLongest) : name;
}

/// A copy of a file's old bytes, kept on the disk while the file is
/// written in place, so that a save killed part-way can be undone by hand.
struct Copy {
    Descriptor folder; ///< O_PATH
    std::string name;
    std::string path; ///< for the user; empty where there is no copy

    void remove() const
    {
        if (!path.empty())
            ::unlinkat(folder.get(), name.c_str(), 0);
    }
};

/// Whether `error` says that a folder cannot take a copy, rather than that
/// something failed: no right to write there, or no room.
bool noPlaceForACopy(int error)
{
    return refusedForLackOfPermission(error) || error == EROFS || error == ENOSPC || error == EDQUOT;
}

/// Creates the copy of `old`, the bytes of a file of mode `oldMode`, in
/// `folder` under `base` (or that with a random ending where a copy of that
/// name is already there: the copy of an earlier save that was killed,
/// which is kept), writes `old` to it and syncs it and its folder. Returns
/// 0, -1 where this folder cannot take it, or the errno of a write that
/// failed.
int writeCopy(Descriptor folder, const std::string &base, const std::string &shownFolder, mode_t oldMode,
              std::string_view old, Copy *copy)
{
    // Never more open to others than the old file, and the user's own.
    const mode_t mode = oldMode & 0600;
    const int fd = underAFreshName(
        [&base](int attempt) { return attempt == 0 ? base : base + temporaryName().substr(10); },
        [&](const char *name) {
            return ::openat(folder.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        },
        &copy->name);
    if (fd < 0)
        return noPlaceForACopy(errno) || errno == ENAMETOOLONG ? -1 : errno;
    Descriptor file(fd);
    copy->folder = std::move(folder);
    copy->path = shownFolder + "/" + copy->name;
    int error = writeAll(fd, old);
    if (error == 0)
        error = dropInheritedAcl(fd);
    if (error == 0 && retried([&] { return ::fchmod(fd, mode); }) != 0)
        error = errno;
    if (error == 0)
        error = syncError(fd, true);
    if (error == 0 && ::close(file.release()) != 0)
        error = errno;
    if (error == 0) {
        const Descriptor readable(::openat(copy->folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable.valid())
            error = syncError(readable.get(), true);
    }
    if (error != 0) {
        copy->remove();
        copy->path.clear();
    }
    return noPlaceForACopy(error) ? -1 : error;
}

/// Keeps a copy of `old`, the bytes of `target`: beside it where the folder
/// takes it (and lets it be removed again), else in the state folder.
/// Returns 0, also where neither place takes a copy (`copy` stays empty:
/// the bytes are then only kept in memory), or the errno of a copy that
/// could not be written, which fails the save.
int keepCopy(const Target &target, std::string_view old, bool beside, Copy *copy)
{
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink(procName(target.folder.get()).c_str(), buffer.data(), buffer.size());
    const std::string folder = length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : ".";
    if (beside) {
        Descriptor here(openFolder(target.folder.get(), {}));
        const int error = writeCopy(std::move(here), "." + target.name + ".varnhlot3-old", folder,
                                    target.info.st_mode, old, copy);
        if (error >= 0)
            return error;
    }
    const std::string state = stateFolder();
    Descriptor stateOpen(state.empty() ? -1 : openFolder(AT_FDCWD, state));
    if (!stateOpen.valid())
        return 0;
    const std::string path = folder == "/" ? "/" + target.name : folder + "/" + target.name;
    const int error
        = writeCopy(std::move(stateOpen), stateCopyName(path), state, target.info.st_mode, old, copy);
    return std::max(error, 0);
}

/// Writes `bytes` over the file at `target` itself, or creates it there,
/// under the file's lock. Its old bytes are read first and put back where
/// any step fails; a synced write keeps a copy of them on the disk until it
/// is done (beside the file where `copyBeside`), in case it is killed.
/// The whole length is reserved before the first old byte changes, so that
/// a full disk or a quota fails it before anything changed.
WriteResult writeInPlace(std::string_view bytes, const Target &target, const WriteRules &rules,
                         bool copyBeside)
{
    // An existing file is opened without O_CREAT: in a shared folder with
    // the sticky bit, the kernel may refuse O_CREAT on another user's file
    // even where writing it is allowed. Non-blocking, not through a link,
    // and judged by what was opened, in case the name now stands for
    // something else than a file. Read and write where it may be read: its
    // old bytes are kept, and where the file system cannot reserve room
    // itself, the C library does it by reading each block.
    const int folder = target.folder.get();
    const char *name = target.name.c_str();
    const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (target.exists ? 0 : O_CREAT | O_EXCL);
    bool readable = true;
    Descriptor file(retried([&] { return ::openat(folder, name, O_RDWR | flags, 0666); }));
    if (!file.valid() && errno == EACCES) {
        readable = false;
        file = Descriptor(retried([&] { return ::openat(folder, name, O_WRONLY | flags, 0666); }));
    }
    if (!file.valid())
        return {Cause::System, errno};
    const auto failed = [&](int error, Left left = Left::OldBytes, std::string copy = {}) {
        if (!target.exists)
            ::unlinkat(folder, name, 0);
        return WriteResult{Cause::System, error, target.exists ? left : Left::OldBytes, std::move(copy)};
    };
    struct stat info {
    };
    if (::fstat(file.get(), &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode))
        return failed(EINVAL);
    if (const int error = lockFile(file.get(), rules.lockWait); error != 0) {
        WriteResult result = failed(error);
        if (error == EAGAIN)
            result = {Cause::InUse};
        return result;
    }
    // What the file holds once the lock is ours: another writer may have
    // changed it meanwhile.
    std::string old;
    if (::fstat(file.get(), &info) != 0)
        return failed(errno);
    // Its old bytes are copied and may have to be put back: an old file
    // longer than the file-size limit could be neither, and the attempt
    // would end the program by SIGXFSZ, a torn copy left behind.
    if (target.exists)
        if (const int error = fileSizeLimitError(static_cast<long long>(info.st_size)); error != 0)
            return failed(error);
    if (readable)
        if (const int error = readAll(file.get(), &old); error != 0)
            return failed(error);
    Copy copy;
    if (readable && target.exists && rules.sync)
        if (const int error = keepCopy(target, old, copyBeside, &copy); error != 0)
            return failed(error);

    // Puts the old bytes back after `error`; where that fails too, or they
    // could not be read, the copy stays for the user.
    bool overwritten = false;
    const auto undone = [&](int error) {
        const int fd = file.get();
        // Old bytes that were never read cannot be put back.
        int again = 0;
        if (target.exists && overwritten)
            again = readable ? writeAllAt(fd, old) : -1;
        if (again == 0 && target.exists && retried([&] { return ::ftruncate(fd, info.st_size); }) != 0)
            again = errno;
        if (again == 0 && overwritten)
            again = syncError(fd, rules.sync);
        if (again != 0)
            return failed(error, Left::Damaged, copy.path);
        copy.remove();
        return failed(error);
    };
    const int fd = file.get();
    if (!bytes.empty())
        for (;;) {
            const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
            if (error == EINTR)
                continue;
            // Where the file system reserves nothing itself, the C library
            // reads each block to reserve it, which a file the user may not
            // read refuses: such a file is written unreserved.
            if (error == EBADF && !readable)
                break;
            if (error != 0)
                return undone(error);
            break;
        }
    // Written over from the start and cut to length last: until the cut the
    // file is never shorter than its old length or the new one.
    overwritten = true;
    if (const int error = writeAllAt(fd, bytes); error != 0)
        return undone(error);
    if (retried([&] { return ::ftruncate(fd, static_cast<off_t>(bytes.size())); }) != 0)
        return undone(errno);
    if (const int error = syncError(fd, rules.sync); error != 0)
        return undone(error);
    // The close is checked too (a network file system reports there), and
    // the old bytes can still be put back through a second descriptor of
    // the same open file, which also keeps the lock until then.
    Descriptor spare(::dup(fd));
    if (::close(file.release()) != 0) {
        const int error = errno;
        if (!spare.valid())
            return failed(error, Left::Damaged, copy.path);
        file = std::move(spare);
        return undone(error);
    }
    copy.remove();
    return {};
}

/// Whether the file `info` describes is the file `keep` names.
bool isKept(const struct stat &info, const std::string &keep)
{
    struct stat kept {
    };
    return !keep.empty() && ::stat(keep.c_str(), &kept) == 0 && kept.st_dev == info.st_dev
        && kept.st_ino == info.st_ino;
}

/// Whether the system's own walk of `path` reaches what the writer's walk
/// of its links reached (`target`): a link may have been changed between
/// the writer's steps, and the system honours rules about whose links it
/// follows (protected_symlinks) that a walk by the links' texts does not.
/// A link of /proc to a descriptor's file names it by a text that is no
/// name once the file is removed. Where the chain ends in a name to create,
/// the system must find nothing there either, and every link must still
/// lead to the folder it led the writer to.
WriteResult sameAsTheSystems(const std::string &path, const Target &target)
{
    struct stat reached {
    };
    if (::stat(path.c_str(), &reached) != 0) {
        if (errno != ENOENT)
            return {Cause::System, errno};
        return target.exists || !chainHolds(target) ? WriteResult{Cause::NameMoved} : WriteResult{};
    }
    if (target.exists && reached.st_dev == target.info.st_dev && reached.st_ino == target.info.st_ino)
        return {};
    return {S_ISREG(reached.st_mode) && reached.st_nlink == 0 ? Cause::Removed : Cause::NameMoved};
}

} // namespace

WriteResult writeFile(const std::string &path, std::string_view bytes, const WriteRules &rules)
{
    Target target;
    if (const int error = followLinks(path, &target); error != 0) {
        // Writing to a named pipe could wait for a reader for ever, and a
        // device or a folder is nothing to replace.
        if (error < 0)
            return {Cause::NotARegularFile};
        return {Cause::System, error};
    }
    if (const WriteResult same = sameAsTheSystems(path, target); !same.written())
        return same;
    const int folder = target.folder.get();
    if (target.exists) {
        if (isKept(target.info, rules.keep))
            return {Cause::KeptFile};
        // A file made read-only is protected, even where the folder would
        // let another file take its name.
        if (::faccessat(folder, target.name.c_str(), W_OK, AT_EACCESS) != 0)
            return {Cause::System, errno};
    }
    if (const int error = fileSizeLimitError(static_cast<long long>(bytes.size())); error != 0)
        return {Cause::System, error};

    // The folder open for reading, to look at its attributes and to sync
    // it; -1 where the user may not read it (the save goes on unsynced).
    const Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    // A file of several names keeps them all only when written in place.
    const bool keepsNames = folderKeepsItsNames(folder, readable);
    const bool inPlace = rules.inPlace || (target.exists && target.info.st_nlink > 1) || keepsNames;
    bool written = false;
    if (!inPlace) {
        const Attempt beside = writeBeside(bytes, target, rules.sync);
        if (beside.outcome == Attempt::Failed)
            return {Cause::System, beside.error};
        // Refused: the file may still be writable, and the user has the
        // right to save it, in place.
        written = beside.outcome == Attempt::Written;
    }
    if (!written) {
        if (WriteResult result = writeInPlace(bytes, target, rules, !keepsNames); !result.written())
            return result;
        if (target.exists)
            return {};
    }
    // The new name, or the name given to another file, is the folder's: it
    // lasts through a power cut only once the folder is synced too.
    if (readable.valid())
        if (const int error = syncError(readable.get(), rules.sync); error != 0)
            return {Cause::System, error, Left::NewBytes};
    return {};
}

WriteResult writeStream(int fd, std::string_view bytes, const WriteRules &rules)
{
    struct stat info {
    };
    if (::fstat(fd, &info) != 0)
        return {Cause::System, errno};
    if (S_ISREG(info.st_mode)) {
        if (isKept(info, rules.keep))
            return {Cause::KeptFile};
        const bool appends = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
        const off_t at = appends ? info.st_size : ::lseek(fd, 0, SEEK_CUR);
        const long long end = std::max<long long>(at, 0) + static_cast<long long>(bytes.size());
        if (const int error = fileSizeLimitError(end); error != 0)
            return {Cause::System, error};
    }
    if (const int error = writeAll(fd, bytes); error != 0)
        return {Cause::System, error};
    return {};
}

void setBeforeRenameHook(std::function<void(const std::string &temporary)> hook)
{
    beforeRenameHook() = std::move(hook);
}

} // namespace files
