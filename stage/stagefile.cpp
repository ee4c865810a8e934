// SPDX-License-Identifier: MIT
#include "stage/stagefile.h"

#include "stage/cp932.h"
#include "stage/filename.h"
#include "stage/stageerror.h"

#include <QFile>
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

namespace {

// The messages name a file as people read it; the program's form of a
// name that is no UTF-8 holds stand-ins that no font shows.
[[noreturn]] void throwCannotCreate(const QString &path)
{
    throw StageError(QStringLiteral("ファイル %1 を作成できません").arg(displayFileName(path)));
}

[[noreturn]] void throwCannotOpen(const QString &path)
{
    throw StageError(QStringLiteral("ファイル %1 は開けません").arg(displayFileName(path)));
}

/// `column` counts from 1. Every character before the first line end is
/// checked before it, and a line end is no digit, so a stage's text always
/// fails on its first line.
[[noreturn]] void throwNotInteger(const QString &text, int column)
{
    throw StageError(QStringLiteral("'%1' は整数ではありません").arg(text), 1, column);
}

/// A character as the conversion error shows it: a C0 control code as its
/// control picture (CR as U+240D), so that it cannot break the message over
/// two lines or vanish from it.
QString visibleCharacter(QChar ch)
{
    constexpr char16_t kControlPictures = 0x2400;
    return ch.unicode() < 0x20 ? QString(QChar(kControlPictures + ch.unicode())) : QString(ch);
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

/// The file a save to `path` replaces: the target of a symbolic link, so
/// that the link stays and the file it names takes the stage. On bytes, as
/// the name may be no UTF-8.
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

/// Writes all of `bytes` at the start of `fd`.
bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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

enum class Outcome {
    Written,
    Refused, ///< the folder refused the temporary file or the rename for lack of permission
    Failed,
};

/// Writes `line` to a new file beside `target` that then takes its name in
/// one step, so that a failure leaves an existing file as it was. The new
/// file gets the permission bits of `existing`, when there is one. Whatever
/// goes wrong, the temporary file is removed wherever the folder allows it.
Outcome writeBeside(QByteArrayView line, const QByteArray &target, const struct stat *existing)
{
    if (folderKeepsItsNames(target))
        return Outcome::Refused;
    static constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + '.';
        for (int i = 0; i < 6; ++i)
            temporary += kNameChars[QRandomGenerator::global()->bounded(int(sizeof kNameChars) - 1)];
        // Only the user may read it until it has the old file's bits.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return refusedForLackOfPermission(errno) ? Outcome::Refused : Outcome::Failed;

    // On the disk before it takes the name. A file system that cannot sync
    // (EINVAL) is no reason to refuse the save.
    bool written = (!existing || ::fchmod(fd, existing->st_mode & 0777) == 0) && writeAll(fd, line)
        && (::fsync(fd) == 0 || errno == EINVAL);
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.constData(), target.constData()) == 0)
        return Outcome::Written;
    const int error = errno;
    ::unlink(temporary.constData());
    return written && refusedForLackOfPermission(error) ? Outcome::Refused : Outcome::Failed;
}

/// Writes `line` over the file at `target` itself, or creates it when it
/// does not exist. A failure part-way can leave the file half written.
bool writeInPlace(QByteArrayView line, const QByteArray &target, bool exists)
{
    // An existing file is opened without O_CREAT: in a shared folder with
    // the sticky bit, the kernel may refuse O_CREAT on another user's file
    // even where writing it is allowed. Non-blocking, and judged by what was
    // opened, in case the name now stands for something else than a file.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL);
    const int fd = ::open(target.constData(), flags, 0666);
    if (fd < 0)
        return false;
    struct stat info {
    };
    // Written over from the start and then cut to length: a file as long as
    // the line (any stage saved before) needs no new room on the disk.
    bool written = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && writeAll(fd, line)
        && ::ftruncate(fd, line.size()) == 0;
    written = ::close(fd) == 0 && written;
    if (!written && !exists)
        ::unlink(target.constData());
    return written;
}

} // namespace

QByteArray stageLine(const Grid &grid)
{
    QByteArray line;
    line.reserve(kCellCount + 3);
    for (int r = 0; r < kStageSize; ++r) {
        for (int c = 0; c < kStageSize; ++c) {
            const std::int32_t code = grid[c][r];
            if (code >= 0 && code <= 9)
                line.append(static_cast<char>('0' + code));
            else
                line.append(QByteArray::number(code));
        }
    }
    line.append("0\r\n");
    return line;
}

void writeStage(const Grid &grid, const QString &path)
{
    const QByteArray line = stageLine(grid);
    const QByteArray target = fileBehindLinks(encodeFileName(path));
    struct stat existing {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        throwCannotCreate(path);
    // The same rule as for loading: only a regular file is a stage. Writing
    // to a named pipe could wait for a reader for ever, and a device is
    // nothing to replace.
    if (exists && !S_ISREG(existing.st_mode))
        throwCannotCreate(path);

    switch (writeBeside(line, target, exists ? &existing : nullptr)) {
    case Outcome::Written: return;
    case Outcome::Failed: throwCannotCreate(path);
    case Outcome::Refused:
        // The folder will not take a new name (or give the file's name to
        // another file) from this user, but the file itself may be writable:
        // write it in place as any plain program would. Such a save is not
        // atomic any more, but refusing it would refuse a save the user has
        // the right to make.
        if (!writeInPlace(line, target, exists))
            throwCannotCreate(path);
        return;
    }
}

QByteArray normaliseLines(QByteArrayView bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + 2);
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n && bytes[i] != '\0') {
        const qsizetype start = i;
        while (i < n && bytes[i] != '\0' && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        text.append(bytes.sliced(start, i - start));
        text.append("\r\n");
        if (i < n && bytes[i] == '\r')
            ++i;
        if (i < n && bytes[i] == '\n')
            ++i;
    }
    return text;
}

QByteArray loadStageText(const QString &path)
{
    // Non-blocking, because opening a named pipe for reading otherwise waits
    // until something opens it for writing, which may be never. What was
    // opened is then judged by its descriptor: a look at the path first
    // could see another file than the one opened.
    const int fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throwCannotOpen(path);
    // Pipes, sockets, devices and folders are no stage: reading them may
    // block, never end or fail.
    struct stat info {
    };
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throwCannotOpen(path);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throwCannotOpen(path);
    }
    const QByteArray head = file.read(kLoadLimit);
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(path);
    return normaliseLines(head);
}

Grid readStage(const QString &path)
{
    Grid grid{};
    parseStageText(loadStageText(path), grid);
    return grid;
}

void parseStageText(QByteArrayView text, Grid &grid)
{
    // Only the first kCellCount characters matter; two bytes per character
    // at the most, and a little more so a character split at the end of the
    // slice cannot move the ones before it.
    const QByteArrayView head = text.first(std::min<qsizetype>(text.size(), 2 * kCellCount + 2));
    const QString chars = decodeCp932(head);

    Grid parsed = grid;
    for (int k = 0; k < kCellCount; ++k) {
        if (k >= chars.size())
            throwNotInteger(QString(), k + 1);
        const QChar ch = chars.at(k);
        if (ch < u'0' || ch > u'9')
            throwNotInteger(visibleCharacter(ch), k + 1);
        parsed[k % kStageSize][k / kStageSize] = ch.unicode() - u'0';
    }
    grid = parsed;
}

} // namespace stage
