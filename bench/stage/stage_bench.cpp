// SPDX-License-Identifier: MIT
#include "bench/benchfolder.h"
#include "files/filewriter.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stage/stagegrid.h"
#include "stage/stagereader.h"
#include "tests/stage/stagetext.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

stage::Grid defaultGrid()
{
    stage::Grid grid{};
    stage::applyDefaultLayout(grid);
    return grid;
}

/// The default stage as written by the editor: 487 bytes.
const QString &stageFile()
{
    static const QString path = [] {
        const QString p = benchFolder().filePath(QStringLiteral("default.st2"));
        stage::writeStage(defaultGrid(), p);
        return p;
    }();
    return path;
}

/// A 2 GiB file that is `head` and then a hole.
QString sparseFile(const char *name, const QByteArray &head)
{
    const QString path = benchFolder().filePath(QString::fromLatin1(name));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, head.constData(), static_cast<size_t>(head.size())) != head.size()
        || ::ftruncate(fd, off_t{2} << 30) != 0) {
        std::fprintf(stderr, "cannot make %s\n", name);
        std::abort();
    }
    ::close(fd);
    return path;
}

/// The process's peak resident memory so far: reading a 2 GiB file whole
/// would show here.
void reportPeakMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void loadAndParse(const QString &path, stage::Grid &grid)
{
    try {
        grid = stage::readStageGrid(path);
    } catch (const stage::StageError &) {
        // The empty sparse file fails by design; the time is what counts.
    }
}

// The least any reader has to do: open, read, close.
void PosixRead(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(stageFile());
    char buffer[stage::kLoadLimit];
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(PosixRead);

void LoadAndParse(benchmark::State &state)
{
    const QString path = stageFile();
    stage::Grid grid{};
    for (auto _ : state) {
        loadAndParse(path, grid);
        benchmark::DoNotOptimize(grid);
    }
    reportPeakMemory(state);
}
BENCHMARK(LoadAndParse);

/// The head of the file at `path`, as the reader loads it.
std::optional<std::string> loadedBytes(const std::string &path)
{
    return stage::readBytes(stage::openStageFile(path).get(), stage::kLoadLimit);
}

void LoadOnly(benchmark::State &state)
{
    const std::string path = QFile::encodeName(stageFile()).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadedBytes(path));
}
BENCHMARK(LoadOnly);

void ParseOnly(benchmark::State &state)
{
    const QByteArray text = stagetest::normaliseLines(
        QByteArray::fromStdString(*loadedBytes(QFile::encodeName(stageFile()).toStdString())));
    stage::Grid grid{};
    for (auto _ : state) {
        stagetest::parseStageText(text, grid);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(ParseOnly);

void LoadSparse2GiBEmpty(benchmark::State &state)
{
    const QString path = sparseFile("empty-2gib.st2", {});
    stage::Grid grid{};
    for (auto _ : state) {
        loadAndParse(path, grid);
        benchmark::DoNotOptimize(grid);
    }
    reportPeakMemory(state);
}
BENCHMARK(LoadSparse2GiBEmpty);

void LoadSparse2GiBAfterStage(benchmark::State &state)
{
    const QString path = sparseFile("stage-2gib.st2", stage::stageLine(defaultGrid()));
    stage::Grid grid{};
    for (auto _ : state) {
        loadAndParse(path, grid);
        benchmark::DoNotOptimize(grid);
    }
    reportPeakMemory(state);
}
BENCHMARK(LoadSparse2GiBAfterStage);

// The writer's own work: a look at the target and its folder, then a
// temporary file, written, synced, renamed over the target.
void WriteStage(benchmark::State &state)
{
    const stage::Grid grid = defaultGrid();
    const QString path = benchFolder().filePath(QStringLiteral("written.st2"));
    for (auto _ : state)
        stage::writeStage(grid, path);
}
BENCHMARK(WriteStage);

// A stage of two names is written in place: the file's lock, its old bytes
// read and kept in a synced copy beside it, the bytes written, cut to
// length and synced, the copy removed.
void WriteStageInPlace(benchmark::State &state)
{
    const stage::Grid grid = defaultGrid();
    const QString path = benchFolder().filePath(QStringLiteral("linked.st2"));
    stage::writeStage(grid, path);
    const QByteArray other = QFile::encodeName(benchFolder().filePath(QStringLiteral("linked-too.st2")));
    if (::link(QFile::encodeName(path).constData(), other.constData()) != 0) {
        state.SkipWithError("no second name");
        return;
    }
    for (auto _ : state)
        stage::writeStage(grid, path);
    ::unlink(other.constData());
}
BENCHMARK(WriteStageInPlace);

// The thumbnailer's way: in place and unsynced, so with no copy, but its
// old bytes still read to be put back.
void WriteUnsyncedInPlace(benchmark::State &state)
{
    const QByteArray line = stage::stageLine(defaultGrid());
    const std::string path
        = QFile::encodeName(benchFolder().filePath(QStringLiteral("scratch.st2"))).toStdString();
    files::WriteRules rules;
    rules.sync = false;
    rules.inPlace = true;
    const std::string_view bytes(line.constData(), static_cast<size_t>(line.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(files::writeFile(path, bytes, rules));
}
BENCHMARK(WriteUnsyncedInPlace);

// The same steps done by hand, to show what the writer's checks add.
void PosixSafeWrite(benchmark::State &state)
{
    const QByteArray line = stage::stageLine(defaultGrid());
    const QByteArray target = QFile::encodeName(benchFolder().filePath(QStringLiteral("posix.st2")));
    const QByteArray temporary = target + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, line.constData(), static_cast<size_t>(line.size())));
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temporary.constData(), target.constData());
    }
}
BENCHMARK(PosixSafeWrite);

// Writing in place with no sync: the floor for any writer.
void PosixWrite(benchmark::State &state)
{
    const QByteArray line = stage::stageLine(defaultGrid());
    const QByteArray target = QFile::encodeName(benchFolder().filePath(QStringLiteral("plain.st2")));
    for (auto _ : state) {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, line.constData(), static_cast<size_t>(line.size())));
        ::close(fd);
    }
}
BENCHMARK(PosixWrite);

} // namespace
