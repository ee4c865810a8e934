// SPDX-License-Identifier: MIT
#include "stage/stagereader.h"

#include "files/cp932text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace stage {

std::string loadedText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + 2);
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n && bytes[i] != '\0') {
        const std::size_t start = i;
        while (i < n && bytes[i] != '\0' && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        text.append(bytes.substr(start, i - start));
        text.append("\r\n");
        if (i < n && bytes[i] == '\r')
            ++i;
        if (i < n && bytes[i] == '\n')
            ++i;
    }
    return text;
}

StageReading readStageText(std::string_view text)
{
    StageReading reading;
    std::size_t at = 0;
    for (int k = 0; k < kCellCount; ++k) {
        const std::size_t size = at < text.size() ? files::cp932CharacterSize(text, at) : 0;
        const char ch = size == 1 ? text[at] : '\0';
        if (ch < '0' || ch > '9') {
            StageReading failed;
            failed.outcome = StageReading::Outcome::NotADigit;
            failed.line = 1;
            failed.column = k + 1;
            failed.character = std::string(text.substr(std::min(at, text.size()), size));
            return failed;
        }
        reading.grid[k % kStageSize][k / kStageSize] = ch - '0';
        at += size;
    }
    // CR and LF are ASCII, never the second byte of a pair, so the first
    // of them ends the line wherever the characters are cut.
    const std::size_t lineEnd = text.find_first_of("\r\n", at);
    reading.afterCells
        = std::string(text.substr(at, lineEnd == std::string_view::npos ? lineEnd : lineEnd - at));
    return reading;
}

namespace {

/// A reading of a file that cannot be opened or read, for `fault`.
StageReading cannotOpen(const ReadFault &fault)
{
    StageReading failed;
    failed.outcome = StageReading::Outcome::CannotOpen;
    failed.fault = fault;
    return failed;
}

/// Sets `fault` when one is given, for the call that failed with errno.
void setFault(ReadFault *fault, ReadFault::Cause cause, int error = 0)
{
    if (fault)
        *fault = {cause, error};
}

} // namespace

files::Descriptor openStageFile(const std::string &path, ReadFault *fault)
{
    // Non-blocking, because opening a named pipe for reading otherwise waits
    // until something opens it for writing, which may be never. What was
    // opened is then judged by its descriptor: a look at the path first
    // could see another file than the one opened.
    files::Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        setFault(fault, ReadFault::Cause::System, errno);
        return file;
    }
    // Pipes, sockets, devices and folders are no stage: reading them may
    // block, never end or fail.
    struct stat info {
    };
    int flags = 0;
    if (::fstat(file.get(), &info) != 0 || (flags = ::fcntl(file.get(), F_GETFL)) < 0) {
        setFault(fault, ReadFault::Cause::System, errno);
    } else if (S_ISDIR(info.st_mode)) {
        setFault(fault, ReadFault::Cause::Folder);
    } else if (!S_ISREG(info.st_mode)) {
        setFault(fault, ReadFault::Cause::NotARegularFile);
    } else if (::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        setFault(fault, ReadFault::Cause::System, errno);
    } else {
        return file;
    }
    return {};
}

std::optional<std::string> readBytes(int fd, std::size_t limit, ReadFault *fault)
{
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setFault(fault, ReadFault::Cause::System, errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

StageReading readStageFrom(int fd, std::string *head)
{
    ReadFault fault;
    std::optional<std::string> bytes = readBytes(fd, kLoadLimit, &fault);
    if (!bytes)
        return cannotOpen(fault);
    StageReading reading = readStageText(loadedText(*bytes));
    if (head)
        *head = std::move(*bytes);
    return reading;
}

StageReading readStageFile(const std::string &path)
{
    ReadFault fault;
    const files::Descriptor file = openStageFile(path, &fault);
    return file.valid() ? readStageFrom(file.get()) : cannotOpen(fault);
}

} // namespace stage
