// SPDX-License-Identifier: MIT
// The time for one thumbnail, as a thumbnail service spends it: starting the
// program, reading the file, writing a 128 x 128 PNG.
// - StageThumbnail: varnhlot3-thumbnailer on a stage file (what the
//   .thumbnailer entry runs);
// - PngThumbnail: gdk-pixbuf-thumbnailer, Debian's standard thumbnailer for
//   pictures, on the same stage's 440 x 440 map picture;
// - RenderCommand: varnhlot3 --render, the editor's own program, which
//   loads the widget libraries as well.
#include "bench/benchfolder.h"
#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::string path(const char *name)
{
    return benchFolder().filePath(QString::fromLatin1(name)).toStdString();
}

/// Runs a program to its end; its exit status, or -1.
int runProgram(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/// A stage with every chip code on it, as the editor writes it, and its
/// 440 x 440 map picture made by the editor.
const std::string &stageFile()
{
    static const std::string file = [] {
        QByteArray line;
        for (int r = 0; r < 22; ++r)
            for (int c = 0; c < 22; ++c)
                line.append(static_cast<char>(
                    '0' + (r == 0 || r == 21 || c == 0 || c == 21 ? 4 : (c * 7 + r * 3) % 10)));
        line.append("0\r\n");
        QFile out(QString::fromStdString(path("stage.st2")));
        if (!out.open(QIODevice::WriteOnly) || out.write(line) != line.size()) {
            std::fprintf(stderr, "cannot write the stage\n");
            std::abort();
        }
        out.close();
        if (runProgram({EDITOR_PROGRAM, "--render", path("stage.st2"), path("map.png")}) != 0) {
            std::fprintf(stderr, "varnhlot3 --render failed\n");
            std::abort();
        }
        return path("stage.st2");
    }();
    return file;
}

/// User and system time of all waited-for children so far.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void measure(benchmark::State &state, const std::vector<std::string> &command)
{
    if (command.front().empty()) {
        state.SkipWithError("gdk-pixbuf-thumbnailer not found: apt-get install libgdk-pixbuf2.0-bin");
        return;
    }
    const double before = childCpuSeconds();
    for (auto _ : state) {
        if (runProgram(command) != 0) {
            state.SkipWithError("the thumbnailer failed");
            return;
        }
    }
    // The processor time the program itself used, which other work on the
    // machine hardly changes, unlike the time on the clock.
    state.counters["cpu_ms"]
        = benchmark::Counter((childCpuSeconds() - before) * 1000.0 / static_cast<double>(state.iterations()));
}

void StageThumbnail(benchmark::State &state)
{
    measure(state, {THUMBNAILER_PROGRAM, "--size", "128", stageFile(), path("stage-thumb.png")});
}

void PngThumbnail(benchmark::State &state)
{
    stageFile();
    measure(state, {PIXBUF_THUMBNAILER, "-s", "128", path("map.png"), path("png-thumb.png")});
}

void RenderCommand(benchmark::State &state)
{
    measure(state, {EDITOR_PROGRAM, "--render", stageFile(), path("render.png"), "--size", "128"});
}

} // namespace

BENCHMARK(StageThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RenderCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
