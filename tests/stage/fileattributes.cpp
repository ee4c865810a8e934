// SPDX-License-Identifier: MIT
#include "fileattributes.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Opens the path read-only, replaces its inode flags through ioctl and turns a failure of either
// call into the system's error text.
std::string setAttributes(const QString &path, int attributes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &attributes) == 0;
    // Copied now because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    return set ? std::string() : std::strerror(error);
}
