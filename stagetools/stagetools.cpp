// SPDX-License-Identifier: MIT
#include "stagetools/stagetools.h"

#include "files/descriptor.h"
#include "files/filewriter.h"
#include "stage/rolecheck.h"
#include "stage/stagemessages.h"
#include "stage/stagereader.h"
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"
#include "stagetools/standardstreams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace stagetools {

namespace {

/// Prints a line on standard error: a file's name at its start as the
/// bytes given, so that the line names the file as the command line did;
/// the rest is UTF-8.
void printError(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

/// The stage as lines of text: each row's codes left to right, row 0
/// first, then the best score; every line ends in LF.
std::string stageText(const stage::Grid &grid, const std::string &bestScore)
{
    std::string text;
    text.reserve(stage::kCellCount + stage::kStageSize + bestScore.size() + 1);
    for (int r = 0; r < stage::kStageSize; ++r) {
        for (int c = 0; c < stage::kStageSize; ++c)
            text += static_cast<char>('0' + grid[c][r]);
        text += '\n';
    }
    return text.append(bestScore).append(1, '\n');
}

/// The file the input's bytes come from, by a name that the writer may
/// keep: standard input's own descriptor, compared with standard output's.
std::string keptFile(const StageInput &input)
{
    return input.standardInput ? "/proc/self/fd/0" : input.name;
}

/// The line that says why `input` could not be read.
std::string readFailure(const StageInput &input, const stage::ReadFault &fault)
{
    const std::string reason = stage::readReason(fault);
    if (input.standardInput)
        return "-: 標準入力を読み込めません. (" + reason + ')';
    return input.name + ": " + stage::cannotOpenMessage(input.name) + ". (" + reason + ')';
}

/// Opens `input` for reading into `file` (standard input is open already
/// and stays so). Returns the descriptor to read, or -1 with the line that
/// says why in `problem`.
int openInput(const StageInput &input, files::Descriptor &file, std::string *problem)
{
    if (input.standardInput)
        return STDIN_FILENO;
    stage::ReadFault fault;
    file = stage::openStageFile(input.name, &fault);
    if (!file.valid())
        *problem = readFailure(input, fault);
    return file.get();
}

/// The stage in `input` as the Open command reads it, with the Open
/// command's own reader: the same refusals, the same texts. A file never
/// blocks; standard input is read as it comes, blocking.
stage::StageReading readInput(const StageInput &input)
{
    return input.standardInput ? stage::readStageFrom(STDIN_FILENO) : stage::readStageFile(input.name);
}

/// The line that says why `reading` holds no stage: the message the
/// editor's error box shows, with its final ".", after "FILE:LINE:COLUMN: "
/// for a bad character or "FILE: " where there is no position. FILE is the
/// name as given; the message names it as files::displayName() shows it.
std::string readingProblem(const StageInput &input, const stage::StageReading &reading)
{
    if (reading.outcome == stage::StageReading::Outcome::CannotOpen)
        return readFailure(input, reading.fault);
    // Where compilers put it, so build scripts and text editors can take
    // the reader to the character; the name as given, for a build script, a
    // text editor or `ls` to find the file by.
    return input.name + ':' + std::to_string(reading.line) + ':' + std::to_string(reading.column) + ": "
        + stage::notADigitMessage(reading.character) + '.';
}

} // namespace

int printStageText(const StageInput &input)
{
    std::string problem;
    files::Descriptor file;
    const int fd = openInput(input, file, &problem);
    if (fd < 0) {
        // No file to show git: a failure, as a read that fails part-way is.
        printError(problem);
        return 1;
    }
    std::string head;
    const stage::StageReading reading = stage::readStageFrom(fd, &head);
    std::string failure;
    if (reading.outcome == stage::StageReading::Outcome::CannotOpen) {
        failure = readingProblem(input, reading);
    } else if (reading.read()) {
        failure = writeToStandardOutput(stageText(reading.grid, stage::bestScoreText(reading.afterCells)),
                                        keptFile(input));
    } else {
        // For git, which gives up the whole diff when a text conversion
        // fails: the reason for the user, all of the input's bytes for the
        // diff.
        printError(readingProblem(input, reading));
        std::optional<std::string> bytes = std::move(head);
        stage::ReadFault fault;
        while (failure.empty() && !bytes->empty()) {
            failure = writeToStandardOutput(*bytes, keptFile(input));
            bytes = stage::readBytes(fd, 64 * 1024, &fault);
            if (!bytes)
                failure = readFailure(input, fault);
        }
    }
    if (!failure.empty()) {
        printError(failure);
        return 1;
    }
    return 0;
}

int checkStageFiles(const std::vector<StageInput> &inputs, bool roles, bool strict)
{
    int status = 0;
    for (const StageInput &input : inputs) {
        const stage::StageReading reading = readInput(input);
        if (!reading.read()) {
            printError(readingProblem(input, reading));
            status = 1;
            continue;
        }
        if (!roles)
            continue;
        const std::vector<std::string> warnings = stage::roleWarnings(reading.grid);
        for (const std::string &warning : warnings)
            printError(input.name + ": warning: " + warning);
        if (strict && !warnings.empty())
            status = 1;
    }
    return status;
}

std::string renderStageFile(const StageInput &input, const std::string &out, int side, PictureOutput output)
{
    const stage::StageReading reading = readInput(input);
    if (!reading.read())
        return readingProblem(input, reading);
    // Deflated at the fastest level, as the thumbnailer does: the time
    // counts more than the last bytes.
    const std::string png = pngFile(stagePicture(reading.grid, side), PngPacking::Fast);
    // The picture must never take the place of the stage it shows, by its
    // name or as standard output sent into it.
    if (output == PictureOutput::StandardOutput)
        return writeToStandardOutput(png, keptFile(input));
    files::WriteRules rules;
    rules.keep = keptFile(input);
    if (output == PictureOutput::Thumbnail) {
        rules.sync = false;
        rules.inPlace = true;
    }
    const files::WriteResult result = files::writeFile(out, png, rules);
    if (result.written())
        return {};
    return out + ": " + stage::cannotCreateMessage(out) + ". (" + stage::writeReason(result) + ')';
}

int renderStage(const StageInput &input, const std::string &out, int side, PictureOutput output)
{
    const std::string problem = renderStageFile(input, out, side, output);
    if (problem.empty())
        return 0;
    printError(problem);
    return 1;
}

} // namespace stagetools
