// SPDX-License-Identifier: MIT
#include "thumbnailruns.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// Runs child programs for the benchmarks and supplies their shared input: writeBenchStage() saves
// the line built by benchStageLine(), then has the editor program draw it through runProgram().
extern char **environ;

int runProgram(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Unlike posix_spawnp(), this does not search PATH, so the first argument must be a path to
    // the program.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With 20 values this averages sorted items 9 and 10.
    return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

std::string benchStageLine()
{
    std::string line;
    // Row 1, column 1 holds (7 + 3) % 10 = 0.
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c)
            line.push_back(
                static_cast<char>('0' + (r == 0 || r == 21 || c == 0 || c == 21 ? 4 : (c * 7 + r * 3) % 10)));
    return line + "0\r\n";
}

void writeBenchStage(const std::string &path, const std::string &mapPng)
{
    std::ofstream out(path, std::ios::binary);
    out << benchStageLine();
    // Closing flushes the stream, so the check below also sees late write errors.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write the stage\n");
        std::abort();
    }
    if (runProgram({EDITOR_PROGRAM, "--render", path, mapPng}) != 0) {
        std::fprintf(stderr, "varnhlot3 --render failed\n");
        std::abort();
    }
}
