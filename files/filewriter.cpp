// SPDX-License-Identifier: MIT
#include "files/filewriter.h"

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

/// The folder part of `path`: everything before its last slash, "/" for a
/// file at the root, "." for a bare name.
std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// What stands at the end of the chain of symbolic links that starts at
/// `path`.
struct Target {
    std::string path; ///< the name at the chain's end
    bool exists = false;
    struct stat info {
    };
};

/// Follows the links from `path` as the system would, each link's target
/// taken from the link's own folder. Returns 0 or the errno that stopped
/// it; a name that does not exist ends the chain.
int followLinks(const std::string &path, Target *target)
{
    target->path = path;
    for (int followed = 0;; ++followed) {
        if (::lstat(target->path.c_str(), &target->info) != 0) {
            target->exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        target->exists = true;
        if (!S_ISLNK(target->info.st_mode))
            return 0;
        if (followed == kMostLinks)
            return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target->path.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        if (length == 0 || static_cast<size_t>(length) >= link.size())
            return ENAMETOOLONG;
        link.resize(static_cast<size_t>(length));
        target->path = link.front() == '/' ? link : folderOf(target->path) + '/' + link;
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

/// Whether the folder holding `target` is append-only or immutable: it then
/// refuses every rename and removal, so a temporary file made there could
/// neither take the file's place nor be taken away again.
bool folderKeepsItsNames(const std::string &target)
{
#ifndef __linux__
    (void)target;
    return false;
#else
    const int fd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // File systems without such attributes answer with an error: no attribute.
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#endif
}

/// Creates a hidden file of a fixed-length name beside `target`, as file
/// managers leave hidden files out of their lists: ".varnhlot3-XXXXXX".
/// Returns its descriptor, or -1 with errno set.
int createTemporary(const std::string &target, mode_t mode, std::string *temporary)
{
    static constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t slash = target.rfind('/');
    const std::string prefix
        = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".varnhlot3-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = prefix;
        for (int i = 0; i < 6; ++i)
            *temporary += kNameChars[::arc4random_uniform(sizeof kNameChars - 1)];
        const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

/// Copies the extended attributes of the file at `from` (its ACLs, its
/// security label, a user's own attributes) onto `to`. Returns 0, or the
/// errno of the first that could not be read or set.
int copyAttributes(const std::string &from, int to)
{
    std::string names;
    for (;;) {
        const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
        if (size < 0)
            // A file system without such attributes gives the file none.
            return errno == ENOTSUP ? 0 : errno;
        names.resize(static_cast<size_t>(size));
        const ssize_t listed = ::llistxattr(from.c_str(), names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<size_t>(listed));
            break;
        }
        if (errno != ERANGE) // the list grew meanwhile
            return errno;
    }
    for (size_t start = 0; start < names.size();) {
        const char *name = names.c_str() + start;
        start += std::strlen(name) + 1;
        std::string value;
        for (;;) {
            const ssize_t size = ::lgetxattr(from.c_str(), name, nullptr, 0);
            if (size < 0)
                return errno;
            value.resize(static_cast<size_t>(size));
            const ssize_t read = ::lgetxattr(from.c_str(), name, value.data(), value.size());
            if (read >= 0) {
                value.resize(static_cast<size_t>(read));
                break;
            }
            if (errno != ERANGE)
                return errno;
        }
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
    if (const int error = copyAttributes(target.path, fd); error != 0)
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
    std::string temporary;
    // Only the user may read it until it has the old file's owner and mode.
    const int fd = createTemporary(target.path, target.exists ? 0600 : 0666, &temporary);
    if (fd < 0)
        return {refusedForLackOfPermission(errno) ? Attempt::Refused : Attempt::Failed, errno};

    if (target.exists) {
        if (const int error = takeOver(fd, target); error != 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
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
        if (::rename(temporary.c_str(), target.path.c_str()) == 0)
            return {Attempt::Written};
        error = errno;
        ::unlink(temporary.c_str());
        // EBUSY: a file mounted over the name (a bind mount) can be written
        // but never replaced.
        return {refusedForLackOfPermission(error) || error == EBUSY ? Attempt::Refused : Attempt::Failed,
                error};
    }
    ::unlink(temporary.c_str());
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
    // even where writing it is allowed. Non-blocking, and judged by what was
    // opened, in case the name now stands for something else than a file.
    // Read and write where it may be read: where the file system cannot
    // reserve room itself, the C library does it by reading each block.
    const int create = target.exists ? 0 : O_CREAT | O_EXCL;
    int fd = ::open(target.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | create, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | create, 0666);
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
        ::unlink(target.path.c_str());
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
    if (const int error = followLinks(path, &target); error != 0)
        return {Cause::System, error};
    if (target.exists) {
        // Writing to a named pipe could wait for a reader for ever, and a
        // device or a folder is nothing to replace.
        if (!S_ISREG(target.info.st_mode))
            return {Cause::NotARegularFile};
        if (isKept(target.info, rules.keep))
            return {Cause::KeptFile};
        // A file made read-only is protected, even where the folder would
        // let another file take its name.
        if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
            return {Cause::System, errno};
    }
    if (const int error = fileSizeLimitError(static_cast<long long>(bytes.size())); error != 0)
        return {Cause::System, error};

    // A file of several names keeps them all only when written in place.
    const bool inPlace
        = rules.inPlace || (target.exists && target.info.st_nlink > 1) || folderKeepsItsNames(target.path);
    if (!inPlace) {
        const Attempt beside = writeBeside(bytes, target, rules.sync);
        if (beside.outcome == Attempt::Written)
            return {};
        if (beside.outcome == Attempt::Failed)
            return {Cause::System, beside.error};
        // Refused: the file may still be writable, and the user has the
        // right to save it. Such a write is not atomic, but it fails with
        // the old file whole wherever the disk is the reason.
    }
    if (const int error = writeInPlace(bytes, target, rules.sync); error != 0)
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
