// SPDX-License-Identifier: MIT
// Feeds arbitrary file contents to the stage reader and checks what must
// hold for every input:
// - the loaded text is well formed (no NUL, every line ended by CR LF) and
//   loading it again changes nothing;
// - the parser agrees with a plain reading of the rules that decodes the
//   whole text (the parser decodes only a slice);
// - a failed parse leaves the grid as it was; a successful one survives a
//   write and a read;
// - reading only the first kLoadLimit bytes, as the loader does, gives the
//   outcome that reading the whole file would.
// Any violation stops the run with abort().
#include "files/cp932.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"

#include <cstdint>
#include <cstdlib>

namespace {

using stage::Grid;

struct Outcome {
    bool ok = false;
    QString message;
    Grid grid{};

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

void require(bool holds)
{
    if (!holds)
        std::abort();
}

Grid startGrid()
{
    Grid grid;
    for (int c = 0; c < stage::kGridSize; ++c)
        for (int r = 0; r < stage::kGridSize; ++r)
            grid[c][r] = stage::isStageCell(c, r) ? (c * 7 + r * 3) % 10 : -42;
    return grid;
}

Outcome parse(QByteArrayView text)
{
    Outcome outcome;
    outcome.grid = startGrid();
    try {
        stage::parseStageText(text, outcome.grid);
        outcome.ok = true;
    } catch (const stage::StageError &error) {
        outcome.message = error.message();
    }
    return outcome;
}

/// The rules read plainly: decode everything, then characters 1-484.
Outcome parseByTheRules(QByteArrayView text)
{
    const QString chars = files::decodeCp932(text);
    Outcome outcome;
    outcome.grid = startGrid();
    Grid cells = outcome.grid;
    for (int k = 0; k < stage::kCellCount; ++k) {
        const QString character = k < chars.size() ? QString(chars.at(k)) : QString();
        if (character.size() != 1 || character[0] < u'0' || character[0] > u'9') {
            // Control codes 0x00-0x1F are named by their pictures, U+2400 on.
            const QString shown = character.size() == 1 && character[0].unicode() <= 0x1f
                ? QString(QChar(0x2400 + character[0].unicode()))
                : character;
            outcome.message = QStringLiteral("'%1' は整数ではありません").arg(shown);
            return outcome;
        }
        cells[k % stage::kStageSize][k / stage::kStageSize] = character[0].unicode() - u'0';
    }
    outcome.ok = true;
    outcome.grid = cells;
    return outcome;
}

/// Cutting the input after some bytes may end its last line early and add
/// a line end, but the text before that must be what the whole input gives.
void requireCutIsPrefix(QByteArrayView input, qsizetype cut)
{
    const QByteArray whole = stage::normaliseLines(input);
    QByteArray head = stage::normaliseLines(input.first(cut));
    if (!head.isEmpty())
        head.chop(2);
    require(whole.startsWith(head));
}

void checkText(QByteArrayView input, const QByteArray &text)
{
    require(!text.contains('\0'));
    require(text.isEmpty() || text.endsWith("\r\n"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            require(i + 1 < text.size() && text[i + 1] == '\n');
        if (text[i] == '\n')
            require(i > 0 && text[i - 1] == '\r');
    }
    require(stage::normaliseLines(text) == text);
    // Line ends never shrink and other bytes are copied, so the text is at
    // least as long as the input before its first NUL: what makes a bounded
    // read enough.
    const qsizetype nul = input.indexOf('\0');
    require(text.size() >= (nul < 0 ? input.size() : nul));
}

void checkParse(const QByteArray &text)
{
    const Outcome outcome = parse(text);
    require(outcome == parseByTheRules(text));
    if (!outcome.ok) {
        require(outcome.grid == startGrid());
        return;
    }
    const QByteArray line = stage::stageLine(outcome.grid);
    require(line.size() == stage::kCellCount + 3);
    require(parse(stage::normaliseLines(line)) == outcome);
}

/// The loader reads kLoadLimit bytes at the most.
void checkBoundedRead(QByteArrayView input)
{
    if (input.size() <= stage::kLoadLimit)
        return;
    requireCutIsPrefix(input, stage::kLoadLimit);
    require(parse(stage::normaliseLines(input.first(stage::kLoadLimit)))
            == parse(stage::normaliseLines(input)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray text = stage::normaliseLines(input);
    checkText(input, text);
    checkParse(text);
    if (size > 1)
        requireCutIsPrefix(input, input.size() / 2);

    checkBoundedRead(input);
    if (size > 0 && input.size() <= stage::kLoadLimit) {
        // Most inputs are short; repeated past the limit, each puts the cut
        // somewhere inside one of its copies.
        QByteArray longer;
        while (longer.size() <= stage::kLoadLimit)
            longer.append(input);
        checkBoundedRead(longer);
    }
    return 0;
}
