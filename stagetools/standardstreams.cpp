// SPDX-License-Identifier: MIT
#include "stagetools/standardstreams.h"

#include "files/filewriter.h"
#include "stage/stagemessages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

namespace stagetools {

namespace {

/// As gnulib's stdopen: /dev/null on each closed standard descriptor, open
/// for the direction it is not used in.
void openStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // Left open across exec, for the editor that varnhlot3 starts in
        // its place. The lowest free number is `fd` itself, as they are
        // opened in order; anything else is moved there.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened > fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void printLine(std::string_view program, const std::string &reason)
{
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), reason.c_str());
}

/// The one line for standard output that did not take what was written.
std::string standardOutputFailure(const std::string &reason)
{
    return "-: 標準出力に書き込めません. (" + reason + ')';
}

/// As gnulib's close_stdout: what stdio still holds, and the descriptor's
/// own close, which is where a file system may report a write that failed.
int closeStandardOutput(int status)
{
    int error = 0;
    if (std::fflush(stdout) != 0)
        error = errno;
    // An error met by an earlier write through stdio, whose errno is gone.
    else if (std::ferror(stdout))
        error = EIO;
    if (std::fclose(stdout) != 0 && error == 0)
        error = errno;
    if (error == 0 || status != 0)
        return status;
    const std::string line = standardOutputFailure(stage::systemReason(error, stage::Face::Writing));
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

} // namespace

int runProgram(std::string_view program, int argc, char *argv[], int (*body)(int argc, char *argv[]))
{
    openStandardDescriptors();
    int status = 1;
    try {
        status = body(argc, argv);
    } catch (const std::bad_alloc &) {
        printLine(program, stage::systemReason(ENOMEM, stage::Face::Reading));
    } catch (const std::system_error &failure) {
        printLine(program,
                  failure.code().category() == std::generic_category()
                          || failure.code().category() == std::system_category()
                      ? stage::systemReason(failure.code().value(), stage::Face::Reading)
                      : std::string(failure.what()));
    } catch (const std::exception &failure) {
        printLine(program, failure.what());
    }
    return closeStandardOutput(status);
}

std::string writeToStandardOutput(std::string_view bytes, const std::string &keep)
{
    files::WriteRules rules;
    rules.keep = keep;
    const files::WriteResult result = files::writeStream(STDOUT_FILENO, bytes, rules);
    if (result.written())
        return {};
    return standardOutputFailure(stage::writeReason(result));
}

} // namespace stagetools
