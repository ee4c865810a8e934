// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The edges of a process that every program here shares (varnhlot3, the
// editor and the thumbnailer), in standard C++ and POSIX: standard
// descriptors that may have come closed, standard output that may not take
// what is written, and what escapes main.

namespace stagetools {

/// Runs `body`, main's own work, as a program must run at a Unix user's
/// edges. Before anything is opened, each of descriptors 0, 1 and 2 that is
/// closed gets /dev/null, opened the wrong way round (standard input for
/// writing, standard output and error for reading): a file opened later
/// can never take their numbers and be written into as standard output,
/// and a write to a closed standard output still fails (EBADF) and says
/// so. What escapes `body` (memory that ran out, std::bad_alloc) ends the
/// program with one line, "PROGRAM: REASON", and status 1 instead of an
/// abort. Last, standard output is flushed and closed; where it fails and
/// nothing failed before, the line of writeToStandardOutput() and status 1.
/// Returns the exit status.
int runProgram(std::string_view program, int argc, char *argv[], int (*body)(int argc, char *argv[]));

/// Writes `bytes` to standard output through the one writer, never into
/// `keep`. Returns the line that says why it failed
/// ("-: 標準出力に書き込めません. (<why>)"), or nothing.
std::string writeToStandardOutput(std::string_view bytes, const std::string &keep = {});

} // namespace stagetools
