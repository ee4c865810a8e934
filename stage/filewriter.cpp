// SPDX-License-Identifier: MIT
#include "stage/filewriter.h"

#include "stage/filename.h"

#include <QRandomGenerator>

#include <fcntl.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace stage {

FileWriteError::FileWriteError(const QString &path, Cause cause, int systemError)
    : StageError(QStringLiteral("ファイル %1 を作成できません").arg(displayFileName(path))), m_cause(cause),
      m_systemError(cause == Cause::System ? systemError : 0)
{
}

namespace {

std::function<void(const QString &)> &beforeRenameHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

/// The folder part of `path`: everything before its last slash, "/" for a
/// file at the root, "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

/// The file a write to `path` replaces: the target of a symbolic link, so
/// that the link stays and the file it names takes the new bytes. On bytes,
/// as the name may be no UTF-8.
QByteArray fileBehindLinks(const QByteArray &path)
{
    struct stat info {
    };
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    if (char *resolved = ::realpath(path.constData(), nullptr)) {
        QByteArray canonical(resolved);
        ::free(resolved);
        return canonical;
    }
    // A link to nothing yet: the file it names is created.
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
    if (length <= 0 || length >= target.size())
        return path;
    target.truncate(length);
    return target.startsWith('/') ? target : folderOf(path) + '/' + target;
}

bool refusedForLackOfPermission(int error)
{
    return error == EACCES || error == EPERM;
}

/// Whether the folder holding `target` is append-only or immutable: it then
/// refuses every rename and removal, so a temporary file made there could
/// neither take the file's place nor be taken away again.
bool folderKeepsItsNames(const QByteArray &target)
{
#ifndef __linux__
    Q_UNUSED(target);
    return false;
#else
    const QByteArray folder = folderOf(target);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // File systems without such attributes answer with an error: no attribute.
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#endif
}

/// A hidden name beside `target` that is not taken yet, as file managers
/// leave hidden files out of their lists: ".<name>.XXXXXX".
QByteArray temporaryName(const QByteArray &target)
{
    static constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = target.left(slash + 1) + '.' + target.mid(slash + 1) + '.';
    for (int i = 0; i < 6; ++i)
        name += kNameChars[QRandomGenerator::global()->bounded(int(sizeof kNameChars) - 1)];
    return name;
}

struct Attempt {
    enum { Written, Refused, Failed } outcome;
    int error = 0;
};

/// Writes `bytes` to a hidden file beside `target` that then takes its
/// name in one step, so that a failure leaves an existing file as it was.
/// The new file gets the permission bits of `existing`, when there is one.
/// Whatever goes wrong, the temporary file is removed wherever the folder
/// allows it. Refused: the folder refused the temporary file or the rename
/// for lack of permission.
Attempt writeBeside(QByteArrayView bytes, const QByteArray &target, const struct stat *existing, bool sync)
{
    if (folderKeepsItsNames(target))
        return {Attempt::Refused};
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        // Only the user may read it until it has the old file's bits.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return {refusedForLackOfPermission(errno) ? Attempt::Refused : Attempt::Failed, errno};

    int error = existing && ::fchmod(fd, existing->st_mode & 0777) != 0 ? errno : 0;
    if (error == 0)
        error = writeAll(fd, bytes);
    // On the disk before it takes the name. A file system that cannot sync
    // (EINVAL) is no reason to refuse the write.
    if (error == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        if (beforeRenameHook())
            beforeRenameHook()(decodeFileName(temporary));
        if (::rename(temporary.constData(), target.constData()) == 0)
            return {Attempt::Written};
        error = errno;
        ::unlink(temporary.constData());
        return {refusedForLackOfPermission(error) ? Attempt::Refused : Attempt::Failed, error};
    }
    ::unlink(temporary.constData());
    return {Attempt::Failed, error};
}

/// Writes `bytes` over the file at `target` itself, or creates it when it
/// does not exist. Returns 0 or the errno of what failed; a failure
/// part-way can leave the file half written.
int writeInPlace(QByteArrayView bytes, const QByteArray &target, bool exists, bool sync)
{
    // An existing file is opened without O_CREAT: in a shared folder with
    // the sticky bit, the kernel may refuse O_CREAT on another user's file
    // even where writing it is allowed. Non-blocking, and judged by what was
    // opened, in case the name now stands for something else than a file.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL);
    const int fd = ::open(target.constData(), flags, 0666);
    if (fd < 0)
        return errno;
    struct stat info {
    };
    int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    // Written over from the start and then cut to length: a file as long as
    // the bytes (any stage saved before) needs no new room on the disk.
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, bytes.size()) != 0)
        error = errno;
    if (error == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0 && !exists)
        ::unlink(target.constData());
    return error;
}

} // namespace

int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // No progress and no error: nothing more will go.
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

void writeFile(const QString &path, QByteArrayView bytes, const FileWriteOptions &options)
{
    using Cause = FileWriteError::Cause;
    const QByteArray target = fileBehindLinks(encodeFileName(path));
    struct stat existing {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        throw FileWriteError(path, Cause::System, errno);
    if (exists) {
        // Writing to a named pipe could wait for a reader for ever, and a
        // device or a folder is nothing to replace.
        if (!S_ISREG(existing.st_mode))
            throw FileWriteError(path, Cause::NotARegularFile);
        struct stat kept {
        };
        if (!options.keep.isEmpty() && ::stat(encodeFileName(options.keep).constData(), &kept) == 0
            && kept.st_dev == existing.st_dev && kept.st_ino == existing.st_ino)
            throw FileWriteError(path, Cause::KeptFile);
        // A file made read-only is protected, even where the folder would
        // let another file take its name.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            throw FileWriteError(path, Cause::System, errno);
    }

    const Attempt beside = options.inPlace
        ? Attempt{Attempt::Refused}
        : writeBeside(bytes, target, exists ? &existing : nullptr, options.sync);
    switch (beside.outcome) {
    case Attempt::Written: return;
    case Attempt::Failed: throw FileWriteError(path, Cause::System, beside.error);
    case Attempt::Refused:
        // The folder will not take a new name (or give the file's name to
        // another file) from this user, but the file itself may be writable:
        // write it in place as any plain program would. Such a write is not
        // atomic any more, but refusing it would refuse a save the user has
        // the right to make.
        if (const int error = writeInPlace(bytes, target, exists, options.sync); error != 0)
            throw FileWriteError(path, Cause::System, error);
        return;
    }
}

void setBeforeRenameHook(std::function<void(const QString &temporary)> hook)
{
    beforeRenameHook() = std::move(hook);
}

} // namespace stage
