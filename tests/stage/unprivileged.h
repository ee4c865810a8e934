// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

/// What became of a task run by runUnprivileged().
struct UnprivilegedRun {
    enum class Result {
        Ran,     ///< `output` is what the task returned
        Skipped, ///< the user could not be dropped; `output` says why
        Broken,  ///< the child could not be started or died; `output` says how
    };
    Result result = Result::Broken;
    std::string output;
};

/// Runs `task` in a forked child that, when this process is root, first
/// drops to the unprivileged user and group 65534 (nobody), a member of
/// `groups` besides, so that permission bits apply to what `task` does:
/// root passes them all. The child hands back the task's text through a
/// pipe, tells through its exit status how it went, and never returns into
/// the test runner.
UnprivilegedRun runUnprivileged(const std::function<std::string()> &task,
                                const std::vector<gid_t> &groups = {});

/// Runs `task` as runUnprivileged() does, but as this process's own user:
/// for a task that may end its process (a signal such as SIGXFSZ), which
/// the test then sees as Broken instead of dying with it.
UnprivilegedRun runInChild(const std::function<std::string()> &task);
