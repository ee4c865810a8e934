// SPDX-License-Identifier: MIT
#include "stagetestdata.h"

#include "files/filename.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

// Supplies the stage tests with grids, digit strings, a grid comparison and raw file access. Grids
// are indexed column first, grid[c][r], while texts run row by row, so the conversions either way
// loop over rows outside and columns inside. The grid builders begin with filled(), which also
// sets the cells outside the stage. Reading and writing share one open by encoded name, and
// emptying a folder recurses through descriptors that each level closes.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"';
    for (const char byte : text.toStdString()) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as
        // negative and be escaped. A CR (0x0d) prints as \x0d.
        if (static_cast<unsigned char>(byte) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            *out << "\\x" << hex[(byte >> 4) & 0xf] << hex[byte & 0xf];
        } else {
            *out << byte;
        }
    }
    *out << '"';
}

namespace stagetest {

using stage::Grid;
using stage::kGridSize;
using stage::kStageSize;

const Rows kDefaultRows = {
    "4444444444444444444444", "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
    "4333333333333333333334", "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
    "4333333333333333333334", "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
    "4333333333333333333334", "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
    "4333333333333333333334", "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
    "4333333333333333333334", "4444444444444444444444",
};

namespace {

Grid filled(std::int32_t stageCode, std::int32_t spare)
{
    Grid grid;
    for (int c = 0; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r)
            grid[c][r] = stage::isStageCell(c, r) ? stageCode : spare;
    return grid;
}

} // namespace

Grid gridFromRows(const Rows &rows, std::int32_t spare)
{
    Grid grid = filled(0, spare);
    for (int r = 0; r < kStageSize; ++r) {
        const QByteArrayView row(rows[r]);
        EXPECT_EQ(row.size(), kStageSize) << "row " << r;
        // A wrong row length is recorded above without stopping the function, so the second bound
        // keeps a short row from being read past its end; its other cells stay 0.
        for (int c = 0; c < kStageSize && c < row.size(); ++c)
            grid[c][r] = row[c] - '0';
    }
    return grid;
}

Grid randomGrid(unsigned seed, std::int32_t spare)
{
    // The standard fixes this engine's sequence but not the distribution's, so a seed may give
    // another grid under another standard library.
    std::mt19937 engine(seed);
    std::uniform_int_distribution<std::int32_t> code(0, 9);
    Grid grid = filled(0, spare);
    for (int r = 0; r < kStageSize; ++r)
        for (int c = 0; c < kStageSize; ++c)
            grid[c][r] = code(engine);
    return grid;
}

Grid untouchedGrid()
{
    return filled(8, 42);
}

QByteArray mapDigits(const Grid &grid)
{
    QByteArray digits;
    for (int r = 0; r < kStageSize; ++r)
        for (int c = 0; c < kStageSize; ++c)
            digits.append(static_cast<char>('0' + grid[c][r]));
    return digits;
}

QByteArray cyclingDigits(int count)
{
    QByteArray digits;
    // A count of 10 gives 0123456701.
    for (int i = 0; i < count; ++i)
        digits.append(static_cast<char>('0' + i % 8));
    return digits;
}

testing::AssertionResult sameGrid(const Grid &actual, const Grid &expected)
{
    int differences = 0;
    std::string listed;
    for (int r = 0; r < kGridSize; ++r) {
        for (int c = 0; c < kGridSize; ++c) {
            if (actual[c][r] == expected[c][r])
                continue;
            // Counting goes on past the eighth difference, so the message has the full total but
            // lists at most eight cells.
            if (++differences <= 8) {
                listed += " (" + std::to_string(c) + ", " + std::to_string(r) + "): "
                    + std::to_string(actual[c][r]) + " instead of " + std::to_string(expected[c][r]) + ";";
            }
        }
    }
    if (differences == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " cells differ:" << listed;
}

namespace {

/// `file` opened on `path` by its own bytes, so that a name that is no
/// UTF-8 is reached as well (Qt's own open would not).
bool openByName(QFile &file, const QString &path, int flags, QIODevice::OpenMode mode)
{
    const int fd = ::open(files::encodeFileName(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

} // namespace

QByteArray readBytes(const QString &path)
{
    QFile file;
    if (!openByName(file, path, O_RDONLY, QIODevice::ReadOnly)) {
        // Marks the test as failed but lets it run on with empty bytes, the same result as for an
        // empty file.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

bool writeBytes(const QString &path, QByteArrayView bytes)
{
    QFile file;
    if (!openByName(file, path, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly))
        return false;
    // The flush brings out errors of buffered bytes here, where they can still be returned.
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

namespace {

/// Empties the folder open at `fd`, which it closes.
void emptyOpenFolder(int fd)
{
    DIR *listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    // The names are copied before anything is removed, since removing entries during readdir() may
    // change what it returns.
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    for (const std::string &name : names) {
        // Unlinking a folder fails with EISDIR on Linux and EPERM by POSIX; an entry failing
        // otherwise is left in place.
        if (::unlinkat(fd, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM))
            continue;
        // O_NOFOLLOW keeps the recursion from emptying a folder that a link names.
        const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) {
            // The call closes inner, and the folder must be empty before AT_REMOVEDIR can remove
            // it.
            emptyOpenFolder(inner);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
    }
    ::closedir(listing);
}

} // namespace

void emptyFolder(const QString &dir)
{
    const int fd = ::open(files::encodeFileName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        emptyOpenFolder(fd);
}

} // namespace stagetest
