// SPDX-License-Identifier: MIT
#include "files/filewriter.h"

#include "files/descriptor.h"

#include <fcntl.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace files {

namespace {

using Cause = WriteResult::Cause;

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

/// What stands at the end of the chain of symbolic links that starts at a
/// name: the folder it is in, open, and its name there.
struct Target {
    Descriptor folder; ///< O_PATH
    std::string name;
    bool exists = false;
    struct stat info {
    };
};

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
        std::string link(PATH_MAX, '\0');
        const ssize_t length
            = ::readlinkat(target->folder.get(), target->name.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        if (length == 0 || static_cast<size_t>(length) >= link.size())
            return ENAMETOOLONG;
        link.resize(static_cast<size_t>(length));
        split = splitName(link);
        if (!split.folder.empty()) {
            const int base = split.folder.front() == '/' ? AT_FDCWD : target->folder.get();
            Descriptor next(openFolder(base, split.folder));
            if (!next.valid())
                return errno;
            target->folder = std::move(next);
        }
        target->name = std::move(split.name);
    }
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
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // No progress and no error: nothing more will go.
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

/// Synced to the disk. A file system that cannot sync (EINVAL) is no reason
/// to refuse the write.
int syncError(int fd, bool sync)
{
    return sync && ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

bool refusedForLackOfPermission(int error)
{
    return error == EACCES || error == EPERM;
}

/// Whether the folder open at `readable` is append-only or immutable: it
/// then refuses every rename and removal, so a temporary file made there
/// could neither take the file's place nor be taken away again.
bool folderKeepsItsNames(const Descriptor &readable)
{
#ifndef __linux__
    (void)readable;
    return false;
#else
    int flags = 0;
    // File systems without such attributes answer with an error: no attribute.
    return readable.valid() && ::ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) == 0
        && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#endif
}

/// Creates a hidden file of a fixed-length name in `folder`, as file
/// managers leave hidden files out of their lists: ".varnhlot3-XXXXXX".
/// Returns its descriptor, or -1 with errno set.
int createTemporary(int folder, mode_t mode, std::string *temporary)
{
    static constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = ".varnhlot3-";
        for (int i = 0; i < 6; ++i)
            *temporary += kNameChars[::arc4random_uniform(sizeof kNameChars - 1)];
        const int fd = ::openat(folder, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

/// Where the old file's extended attributes are read: the file open for
/// reading, or, for a file the user may write but not read, its O_PATH
/// descriptor's name in /proc/self/fd (the attributes are there for anyone
/// who may look at the file).
class AttributeSource
{
public:
    AttributeSource(int folder, const std::string &name)
        : m_file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        if (!m_file.valid() && errno == EACCES)
            m_file = Descriptor(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        else
            m_readable = true;
        m_error = m_file.valid() ? 0 : errno;
        if (!m_readable)
            m_path = "/proc/self/fd/" + std::to_string(m_file.get());
    }

    /// The errno of the open that failed, or 0.
    int error() const noexcept { return m_error; }
    ssize_t list(char *names, size_t size) const
    {
        return m_readable ? ::flistxattr(m_file.get(), names, size)
                          : ::listxattr(m_path.c_str(), names, size);
    }
    ssize_t get(const char *name, void *value, size_t size) const
    {
        return m_readable ? ::fgetxattr(m_file.get(), name, value, size)
                          : ::getxattr(m_path.c_str(), name, value, size);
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

/// Copies the extended attributes of the file `from` (its ACLs, its
/// security label, a user's own attributes) onto `to`. Returns 0, or the
/// errno of the first that could not be read or set.
int copyAttributes(const AttributeSource &from, int to)
{
    std::string names;
    const auto list = [&from](char *buffer, size_t size) { return from.list(buffer, size); };
    if (const int error = readWhole(list, &names); error != 0)
        // A file system without such attributes gives the file none.
        return error == ENOTSUP ? 0 : error;
    for (size_t start = 0; start < names.size();) {
        const char *name = names.c_str() + start;
        start += std::strlen(name) + 1;
        std::string value;
        const auto get = [&from, name](char *buffer, size_t size) { return from.get(name, buffer, size); };
        if (const int error = readWhole(get, &value); error != 0)
            return error;
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            return errno;
    }
    return 0;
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
        && ::fchown(fd, target.info.st_uid, target.info.st_gid) != 0)
        return errno;
    const AttributeSource old(target.folder.get(), target.name);
    if (const int error = old.error(); error != 0)
        return error;
    if (const int error = copyAttributes(old, fd); error != 0)
        return error;
    return ::fchmod(fd, target.info.st_mode & 07777) != 0 ? errno : 0;
}

struct Attempt {
    enum { Written, Refused, Failed } outcome;
    int error = 0;
};

/// Writes `bytes` to a temporary file beside `target` that then takes its
/// name in one step. Whatever goes wrong, the temporary file is removed.
/// Refused: the folder refused the temporary file or the rename, or the
/// new file could not take what the old one carries; the caller writes in
/// place instead.
Attempt writeBeside(std::string_view bytes, const Target &target, bool sync)
{
    const int folder = target.folder.get();
    std::string temporary;
    // Only the user may read it until it has the old file's owner and mode.
    const int fd = createTemporary(folder, target.exists ? 0600 : 0666, &temporary);
    if (fd < 0)
        return {refusedForLackOfPermission(errno) ? Attempt::Refused : Attempt::Failed, errno};

    if (target.exists) {
        if (const int error = takeOver(fd, target); error != 0) {
            ::close(fd);
            ::unlinkat(folder, temporary.c_str(), 0);
            return {Attempt::Refused, error};
        }
    }
    int error = writeAll(fd, bytes);
    if (error == 0)
        error = syncError(fd, sync);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        if (beforeRenameHook())
            beforeRenameHook()(temporary);
        if (::renameat(folder, temporary.c_str(), folder, target.name.c_str()) == 0)
            return {Attempt::Written};
        error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        // EBUSY: a file mounted over the name (a bind mount) can be written
        // but never replaced.
        return {refusedForLackOfPermission(error) || error == EBUSY ? Attempt::Refused : Attempt::Failed,
                error};
    }
    ::unlinkat(folder, temporary.c_str(), 0);
    return {Attempt::Failed, error};
}

/// Writes `bytes` over the file at `target` itself, or creates it there.
/// The whole length is reserved before the first old byte changes, so that
/// a full disk or a quota fails it with the old file untouched. Returns 0
/// or the errno of what failed.
int writeInPlace(std::string_view bytes, const Target &target, bool sync)
{
    // An existing file is opened without O_CREAT: in a shared folder with
    // the sticky bit, the kernel may refuse O_CREAT on another user's file
    // even where writing it is allowed. Non-blocking, not through a link,
    // and judged by what was opened, in case the name now stands for
    // something else than a file. Read and write where it may be read:
    // where the file system cannot reserve room itself, the C library does
    // it by reading each block.
    const int folder = target.folder.get();
    const char *name = target.name.c_str();
    const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (target.exists ? 0 : O_CREAT | O_EXCL);
    int fd = ::openat(folder, name, O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_WRONLY | flags, 0666);
    if (fd < 0)
        return errno;
    struct stat info {
    };
    int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error == 0 && !bytes.empty()) {
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        // A reservation that failed part-way may have made the file longer:
        // its old bytes are all still there, and only those.
        struct stat now {
        };
        if (error != 0 && ::fstat(fd, &now) == 0 && now.st_size > info.st_size)
            (void)::ftruncate(fd, info.st_size);
    }
    // Written over from the start and cut to length last: until the cut the
    // file is never shorter than its old length or the new one.
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0)
        error = syncError(fd, sync);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0 && !target.exists)
        ::unlinkat(folder, name, 0);
    return error;
}

/// Whether the file `info` describes is the file `keep` names.
bool isKept(const struct stat &info, const std::string &keep)
{
    struct stat kept {
    };
    return !keep.empty() && ::stat(keep.c_str(), &kept) == 0 && kept.st_dev == info.st_dev
        && kept.st_ino == info.st_ino;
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
    const bool inPlace
        = rules.inPlace || (target.exists && target.info.st_nlink > 1) || folderKeepsItsNames(readable);
    bool written = false;
    if (!inPlace) {
        const Attempt beside = writeBeside(bytes, target, rules.sync);
        if (beside.outcome == Attempt::Failed)
            return {Cause::System, beside.error};
        // Refused: the file may still be writable, and the user has the
        // right to save it. Such a write is not atomic, but it fails with
        // the old file whole wherever the disk is the reason.
        written = beside.outcome == Attempt::Written;
    }
    if (!written) {
        if (const int error = writeInPlace(bytes, target, rules.sync); error != 0)
            return {Cause::System, error};
        if (target.exists)
            return {};
    }
    // The new name, or the name given to another file, is the folder's: it
    // lasts through a power cut only once the folder is synced too.
    if (readable.valid())
        if (const int error = syncError(readable.get(), rules.sync); error != 0)
            return {Cause::System, error};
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
