// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QByteArrayView>
#include <QString>

#include <ostream>

/// What reading a stage came to: the grid afterwards, and the error message
/// when it failed. Two reads that agree on both are indistinguishable to
/// the editor.
struct LoadOutcome {
    bool ok = false;
    QString message;
    /// Where the error says it failed; 0 for none.
    int line = 0;
    int column = 0;
    stage::Grid grid{};
    /// What the read returned after the cells; empty when it failed.
    QString bestScore;

    /// Loads the file at `path` and parses it into a copy of `start`.
    static LoadOutcome ofFile(const QString &path, const stage::Grid &start);
    /// Parses an already loaded text into a copy of `start`.
    static LoadOutcome ofText(QByteArrayView text, const stage::Grid &start);

    friend bool operator==(const LoadOutcome &, const LoadOutcome &) = default;
};

void PrintTo(const LoadOutcome &outcome, std::ostream *out);
