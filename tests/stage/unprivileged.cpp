// SPDX-License-Identifier: MIT
#include "unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Runs a task in a forked child, under another user if asked, and turns its fate into an
// UnprivilegedRun. The child sends text through a pipe and its verdict as an exit status; the
// parent reads the pipe to its end, then reaps the child and maps the status to a result. The two
// public functions differ only in the Identity they pass to runForked().
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Exit statuses of the child.
constexpr int kRan = 0;
constexpr int kCannotDrop = 77;

void writeAll(int fd, const std::string &text)
{
    const char *data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

/// Who the child becomes: itself, or user 65534 with these groups besides.
struct Identity {
    bool drop = true;
    const std::vector<gid_t> *groups = nullptr;
};

[[noreturn]] void runChild(int reportFd, const std::function<std::string()> &task, Identity identity)
{
    // A process that is not root cannot change user, so the task then runs as the current user and
    // `groups` goes unused.
    if (identity.drop && ::geteuid() == 0) {
        const std::vector<gid_t> &groups = *identity.groups;
        // Groups first: once the user is dropped, nothing more may be dropped.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kNogroup) != 0
            || ::setuid(kNobody) != 0) {
            writeAll(reportFd, std::string("cannot drop to user 65534: ") + std::strerror(errno));
            ::_exit(kCannotDrop);
        }
        // Regaining root must fail here; otherwise permission bits would still not bind the task
        // and its result would mislead.
        if (::setuid(0) == 0) {
            writeAll(reportFd, "dropped to user 65534, but could become root again");
            ::_exit(kCannotDrop);
        }
    }
    // Whatever the task throws would otherwise unwind into a copy of the
    // test runner.
    try {
        // The task runs to its end before anything is sent, so a signal that kills it leaves the
        // report empty.
        writeAll(reportFd, task());
    } catch (...) {
        writeAll(reportFd, "the task threw");
        ::_exit(1);
    }
    ::_exit(kRan);
}

UnprivilegedRun runForked(const std::function<std::string()> &task, Identity identity)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {UnprivilegedRun::Result::Broken, std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {UnprivilegedRun::Result::Broken, std::string("fork: ") + std::strerror(errno)};
    }
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], task, identity);
    }
    ::close(fds[1]);
    // Reading comes before waitpid(): a report larger than the pipe holds would block the child
    // while the parent waited for it. The end of the text shows only once no write end is open,
    // hence the close above.
    const std::string report = readAll(fds[0]);
    ::close(fds[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return {UnprivilegedRun::Result::Broken, std::string("waitpid: ") + std::strerror(errno)};
    }
    if (!WIFEXITED(status))
        return {UnprivilegedRun::Result::Broken, "child ended by signal " + std::to_string(WTERMSIG(status))};
    switch (WEXITSTATUS(status)) {
    case kRan: return {UnprivilegedRun::Result::Ran, report};
    case kCannotDrop: return {UnprivilegedRun::Result::Skipped, report};
    // Covers the status 1 of a task that threw, and a task that ended the process itself with some
    // other status.
    default: return {UnprivilegedRun::Result::Broken, report};
    }
}

} // namespace

UnprivilegedRun runUnprivileged(const std::function<std::string()> &task, const std::vector<gid_t> &groups)
{
    return runForked(task, {true, &groups});
}

UnprivilegedRun runInChild(const std::function<std::string()> &task)
{
    return runForked(task, {false, nullptr});
}
