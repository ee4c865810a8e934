// SPDX-License-Identifier: MIT
#pragma once

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

/// One temporary folder for a whole benchmark run, removed at exit; the run
/// stops at once when there is none to be had.
inline QTemporaryDir &benchFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return dir;
}
