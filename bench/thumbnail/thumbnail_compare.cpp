// SPDX-License-Identifier: MIT
// The stage thumbnailer side by side with Debian's standard image
// thumbnailer, as a file manager's thumbnail service runs them: each a
// process of its own at 128 pixels, varnhlot3-thumbnailer on a stage file,
// gdk-pixbuf-thumbnailer on the same stage's 440 x 440 map picture. They
// run in turn, 20 times each (after one run each to warm the caches), and
// the median time on the clock and the bytes each writes are printed.
//   thumbnail_compare [THUMBNAILER]
// THUMBNAILER is another build's varnhlot3-thumbnailer to measure instead
// of this one's. Nothing is asserted: the figures are for people to read.
#include "thumbnailruns.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 20;

/// The time on the clock for one run of `command`, in milliseconds; stops
/// the run if the program fails.
double timedRun(const std::vector<std::string> &command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = runProgram(command);
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", command.front().c_str(), status);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

long fileBytes(const std::string &path)
{
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (std::string(PIXBUF_THUMBNAILER).empty()) {
        std::fprintf(stderr, "gdk-pixbuf-thumbnailer not found: apt-get install libgdk-pixbuf2.0-bin\n");
        return 1;
    }
    const std::string thumbnailer = argc > 1 ? argv[1] : THUMBNAILER_PROGRAM;
    char folderName[] = "/tmp/thumbnail-compare-XXXXXX";
    if (!::mkdtemp(folderName)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string folder = folderName;
    const std::string stage = folder + "/stage.st2";
    const std::string map = folder + "/map.png";
    const std::string stageThumb = folder + "/stage-thumb.png";
    const std::string pngThumb = folder + "/png-thumb.png";
    writeBenchStage(stage, map);

    const std::vector<std::string> ours = {thumbnailer, "--size", "128", stage, stageThumb};
    const std::vector<std::string> theirs = {PIXBUF_THUMBNAILER, "-s", "128", map, pngThumb};
    timedRun(ours);
    timedRun(theirs);
    std::vector<double> ourTimes;
    std::vector<double> theirTimes;
    for (int round = 0; round < kRounds; ++round) {
        ourTimes.push_back(timedRun(ours));
        theirTimes.push_back(timedRun(theirs));
    }
    const double ourMedian = median(ourTimes);
    const double theirMedian = median(theirTimes);
    const long ourBytes = fileBytes(stageThumb);
    const long theirBytes = fileBytes(pngThumb);
    std::printf("%d alternating runs each, 128-pixel thumbnails\n", kRounds);
    std::printf("%-24s median %7.2f ms  %7ld bytes  (%s)\n", "varnhlot3-thumbnailer", ourMedian, ourBytes,
                thumbnailer.c_str());
    std::printf("%-24s median %7.2f ms  %7ld bytes\n", "gdk-pixbuf-thumbnailer", theirMedian, theirBytes);
    std::printf("time %.2f x gdk-pixbuf's (goal at most 0.3), bytes %.2f x (goal at most 1)\n",
                ourMedian / theirMedian, static_cast<double>(ourBytes) / static_cast<double>(theirBytes));
    for (const std::string &file : {stage, map, stageThumb, pngThumb})
        ::unlink(file.c_str());
    ::rmdir(folderName);
    return 0;
}
