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
#include "thumbnailruns.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

namespace {

std::string path(const char *name)
{
    return benchFolder().filePath(QString::fromLatin1(name)).toStdString();
}

/// The stage and its 440 x 440 map picture made by the editor.
const std::string &stageFile()
{
    static const std::string file = [] {
        writeBenchStage(path("stage.st2"), path("map.png"));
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
