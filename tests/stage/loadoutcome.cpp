// SPDX-License-Identifier: MIT
#include "loadoutcome.h"

#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetext.h"

// Runs a stage read and records what it came to, turning a StageError into message, line and
// column so that two reads can be compared as values. ofFile() goes through the file reader and
// ofText() through the test parser; both begin with a copy of the start grid. PrintTo() writes a
// result out for a failed comparison.
LoadOutcome LoadOutcome::ofFile(const QString &path, const stage::Grid &start)
{
    LoadOutcome outcome;
    outcome.grid = start;
    try {
        // The reader the editor's Open uses; it leaves the spare column and
        // row of `start` as they were.
        const stage::Grid read = stage::readStageGrid(path, &outcome.bestScore);
        // Reached only when the read succeeded, so a failed one leaves the start grid.
        for (int c = 0; c < stage::kStageSize; ++c)
            for (int r = 0; r < stage::kStageSize; ++r)
                outcome.grid[c][r] = read[c][r];
        outcome.ok = true;
    } catch (const stage::StageError &error) {
        outcome.message = error.message();
        outcome.line = error.line();
        outcome.column = error.column();
    }
    return outcome;
}

LoadOutcome LoadOutcome::ofText(QByteArrayView text, const stage::Grid &start)
{
    LoadOutcome outcome;
    outcome.grid = start;
    try {
        // Parses straight into the outcome's grid, so after an error it holds whatever the parser
        // left there.
        outcome.bestScore = stagetest::parseStageText(text, outcome.grid);
        outcome.ok = true;
    } catch (const stage::StageError &error) {
        outcome.message = error.message();
        outcome.line = error.line();
        outcome.column = error.column();
    }
    return outcome;
}

void PrintTo(const LoadOutcome &outcome, std::ostream *out)
{
    *out << (outcome.ok ? "read, best score '" + outcome.bestScore.toStdString() + "'" : "failed: ")
         << outcome.message.toStdString() << "\n";
    for (int r = 0; r < stage::kGridSize; ++r) {
        for (int c = 0; c < stage::kGridSize; ++c)
            *out << outcome.grid[c][r] << (c + 1 < stage::kGridSize ? "," : "\n");
    }
}
