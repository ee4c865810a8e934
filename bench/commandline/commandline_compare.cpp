// SPDX-License-Identifier: MIT
// What a stage command costs, as git's textconv and a game's build run it:
// each a process of its own on one stage file, against the C tool a script
// would use for the same question, `grep -q -E '^[0-9]{484}' FILE`, and
// --render against the thumbnailer at the same size. Every command runs in
// turn with the others, 20 rounds (after one round to warm the caches);
// printed are the median time on the clock of each and the median of the
// ratios taken round by round, which hold when the machine's speed drifts.
//   commandline_compare [OTHER-VARNHLOT3]
// OTHER-VARNHLOT3 is another build's varnhlot3 (the one before a change),
// measured in the same rounds, each of its commands beside this build's.
// Nothing is asserted: the figures are for people to read.
#include "bench/thumbnail/thumbnailruns.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int kRounds = 20;

/// The time on the clock for one run of `command` in milliseconds, its
/// output thrown away; stops the run if it cannot be started.
double timedRun(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &argument : command)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0
        || waitpid(pid, &status, 0) != pid) {
        std::fprintf(stderr, "%s could not be run\n", command.front().c_str());
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Measured {
    std::string name;
    /// The command with "PROGRAM" where the varnhlot3 being measured goes.
    std::vector<std::string> command;
    /// What it is held against: grep, or the thumbnailer.
    int yardstick;
    std::vector<double> times[2];
    std::vector<double> ratios[2];
};

std::vector<std::string> withProgram(std::vector<std::string> command, const std::string &program)
{
    std::replace(command.begin(), command.end(), std::string("PROGRAM"), program);
    return command;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> programs = {EDITOR_PROGRAM};
    if (argc > 1)
        programs.insert(programs.begin(), argv[1]);
    char folderName[] = "/tmp/commandline-compare-XXXXXX";
    if (!::mkdtemp(folderName)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string folder = folderName;
    const std::string stage = folder + "/s.st2";
    const std::string map = folder + "/map.png";
    const std::string out = folder + "/out.png";
    writeBenchStage(stage, map);

    const std::vector<std::vector<std::string>> yardsticks = {
        {"grep", "-q", "-E", "^[0-9]{484}", stage},
        {THUMBNAILER_PROGRAM, "--size", "128", stage, folder + "/thumb.png"},
    };
    std::vector<Measured> measured = {
        {"--check", {"PROGRAM", "--check", stage}, 0, {}, {}},
        {"--text", {"PROGRAM", "--text", stage}, 0, {}, {}},
        {"--help", {"PROGRAM", "--help"}, 0, {}, {}},
        {"--version", {"PROGRAM", "--version"}, 0, {}, {}},
        {"usage error", {"PROGRAM", "--check"}, 0, {}, {}},
        // A file to keep is synced to disk before it takes its name; the
        // thumbnailer's scratch file is not.
        {"--render --size 128", {"PROGRAM", "--render", "--size", "128", stage, out}, 1, {}, {}},
        {"--render --size 128 -", {"PROGRAM", "--render", "--size", "128", stage, "-"}, 1, {}, {}},
    };
    std::vector<double> yardstickTimes[2];
    for (int round = -1; round < kRounds; ++round) {
        double yardstickNow[2];
        for (int y = 0; y < 2; ++y) {
            yardstickNow[y] = timedRun(yardsticks[y]);
            if (round >= 0)
                yardstickTimes[y].push_back(yardstickNow[y]);
        }
        for (Measured &m : measured) {
            for (std::size_t p = 0; p < programs.size(); ++p) {
                const double ms = timedRun(withProgram(m.command, programs[p]));
                if (round < 0)
                    continue;
                m.times[p].push_back(ms);
                m.ratios[p].push_back(ms / yardstickNow[m.yardstick]);
            }
        }
    }

    std::printf("%d alternating rounds; median ms on the clock, and the median of the round-by-round ratio\n"
                "to grep -q -E '^[0-9]{484}' (%.2f ms) or, for --render, to varnhlot3-thumbnailer --size 128 "
                "(%.2f ms)\n",
                kRounds, median(yardstickTimes[0]), median(yardstickTimes[1]));
    if (programs.size() == 2)
        std::printf("%-22s %10s %8s %10s %8s\n", "", "before ms", "ratio", "after ms", "ratio");
    else
        std::printf("%-22s %10s %8s\n", "", "ms", "ratio");
    for (const Measured &m : measured) {
        std::printf("%-22s", m.name.c_str());
        for (std::size_t p = 0; p < programs.size(); ++p)
            std::printf(" %10.2f %7.2fx", median(m.times[p]), median(m.ratios[p]));
        std::printf("\n");
    }
    for (const std::string &file : {stage, map, out, folder + "/thumb.png"})
        ::unlink(file.c_str());
    ::rmdir(folderName);
    return 0;
}
