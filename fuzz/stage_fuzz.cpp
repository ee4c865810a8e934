// SPDX-License-Identifier: MIT
// Feeds arbitrary file contents to the stage reader and checks what must
// hold for every input:
// - the loaded text is well formed (no NUL, every line ended by CR LF) and
//   loading it again changes nothing;
// - the parser agrees, in its message, the line and column it gives and
//   the best score, with a plain reading of the rules that splits and
//   decodes the text on its own: characters cut by the CP932 byte ranges,
//   each decoded by Qt's own CP932 decoder (ICU's, where the program's is
//   iconv's); and the reading core gives what follows character 484 up to
//   the line end, of which the best score is made;
// - a failed parse leaves the grid as it was; a successful one survives a
//   write and a read;
// - reading only the first kLoadLimit bytes, as the loader does, gives the
//   outcome that reading the whole file would.
// Any violation stops the run with abort().
#include "files/qtbytes.h"
#include "stage/stagefile.h"
#include "stage/stagemessages.h"
#include "stage/stagereader.h"
#include "tests/stage/loadoutcome.h"
#include "tests/stage/stagetext.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using stage::Grid;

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

LoadOutcome parse(QByteArrayView text)
{
    return LoadOutcome::ofText(text, startGrid());
}

/// The bytes of the character that starts at `at`, as CP932 is laid out:
/// a byte 0x81-0x9F or 0xE0-0xFC followed by one of 0x40-0x7E or 0x80-0xFC
/// is a pair; any other byte stands alone.
QByteArrayView characterAt(QByteArrayView text, qsizetype at)
{
    const auto byte = [&text](qsizetype i) { return static_cast<unsigned char>(text[i]); };
    const bool lead = (byte(at) >= 0x81 && byte(at) <= 0x9f) || (byte(at) >= 0xe0 && byte(at) <= 0xfc);
    const bool pair = lead && at + 1 < text.size()
        && ((byte(at + 1) >= 0x40 && byte(at + 1) <= 0x7e) || (byte(at + 1) >= 0x80 && byte(at + 1) <= 0xfc));
    return text.sliced(at, pair ? 2 : 1);
}

/// What one character's bytes say, by Qt's CP932 decoder: U+FFFD where Qt
/// cannot decode them.
QChar decodedByQt(QByteArrayView character)
{
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    const QString text = decoder(character);
    if (decoder.hasError() || text.size() != 1 || text[0] == QChar(0x1a))
        return QChar::ReplacementCharacter;
    return text[0];
}

/// What a character says: ASCII as itself (Qt's table moves three control
/// codes, Windows does not), any other byte or pair as Qt's decoder reads
/// it, looked up in a table made once, for speed.
QString decoded(QByteArrayView character)
{
    static const std::vector<QChar> table = [] {
        // Index: a single byte as itself, a pair as 256 * lead + second.
        std::vector<QChar> made(0x10000, QChar::ReplacementCharacter);
        for (int byte = 0x80; byte <= 0xff; ++byte) {
            const char single = static_cast<char>(byte);
            made[byte] = decodedByQt(QByteArrayView(&single, 1));
            for (int second = 0x40; second <= 0xfc; ++second) {
                const char pair[] = {single, static_cast<char>(second)};
                if (characterAt(QByteArrayView(pair, 2), 0).size() == 2)
                    made[256 * byte + second] = decodedByQt(QByteArrayView(pair, 2));
            }
        }
        return made;
    }();
    const auto byte = [&character](qsizetype i) { return static_cast<unsigned char>(character[i]); };
    if (character.size() == 1)
        return QString(byte(0) < 0x80 ? QChar(byte(0)) : table[byte(0)]);
    return QString(table[256 * byte(0) + byte(1)]);
}

/// How the message shows a character: the control codes 0x00-0x1F by
/// their pictures, U+2400 on.
QString shown(const QString &character)
{
    static const QString pictures = QStringLiteral("␀␁␂␃␄␅␆␇␈␉␊␋␌␍␎␏␐␑␒␓␔␕␖␗␘␙␚␛␜␝␞␟");
    if (character.size() == 1 && character[0].unicode() < 0x20)
        return pictures.sliced(character[0].unicode(), 1);
    return character;
}

/// The rules read plainly: characters 1-484 split and decoded one by one.
/// `afterCells` is what follows character 484 up to the line end, for a
/// text that reads, and the best score those bytes make.
LoadOutcome parseByTheRules(QByteArrayView text, QByteArray *afterCells)
{
    LoadOutcome outcome;
    outcome.grid = startGrid();
    Grid cells = outcome.grid;
    qsizetype at = 0;
    for (int k = 0; k < stage::kCellCount; ++k) {
        const QByteArrayView character = at < text.size() ? characterAt(text, at) : QByteArrayView();
        const QString decodedCharacter = character.isEmpty() ? QString() : decoded(character);
        if (decodedCharacter.size() != 1 || decodedCharacter[0] < u'0' || decodedCharacter[0] > u'9') {
            outcome.message = QStringLiteral("'%1' は整数ではありません").arg(shown(decodedCharacter));
            outcome.line = 1;
            outcome.column = k + 1;
            return outcome;
        }
        cells[k % stage::kStageSize][k / stage::kStageSize] = decodedCharacter[0].unicode() - u'0';
        at += character.size();
    }
    outcome.ok = true;
    outcome.grid = cells;
    qsizetype end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    *afterCells = text.sliced(at, end - at).toByteArray();
    outcome.bestScore = QString::fromStdString(stage::bestScoreText(files::bytesOf(*afterCells)));
    return outcome;
}

/// Cutting the input after some bytes may end its last line early and add
/// a line end, but the text before that must be what the whole input gives.
void requireCutIsPrefix(QByteArrayView input, qsizetype cut)
{
    const QByteArray whole = stagetest::normaliseLines(input);
    QByteArray head = stagetest::normaliseLines(input.first(cut));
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
    require(stagetest::normaliseLines(text) == text);
    // Line ends never shrink and other bytes are copied, so the text is at
    // least as long as the input before its first NUL: what makes a bounded
    // read enough.
    const qsizetype nul = input.indexOf('\0');
    require(text.size() >= (nul < 0 ? input.size() : nul));
}

void checkParse(const QByteArray &text)
{
    const LoadOutcome outcome = parse(text);
    QByteArray afterCells;
    require(outcome == parseByTheRules(text, &afterCells));
    const stage::StageReading reading = stage::readStageText(files::bytesOf(text));
    require(reading.read() == outcome.ok);
    if (outcome.ok)
        require(QByteArrayView(reading.afterCells.data(), reading.afterCells.size()) == afterCells);
    if (!outcome.ok) {
        require(outcome.grid == startGrid());
        return;
    }
    const QByteArray line = stage::stageLine(outcome.grid);
    require(line.size() == stage::kCellCount + 3);
    // The editor writes no best score but "0".
    LoadOutcome written = outcome;
    written.bestScore = QStringLiteral("0");
    require(parse(stagetest::normaliseLines(line)) == written);
}

/// The loader reads kLoadLimit bytes at the most.
void checkBoundedRead(QByteArrayView input)
{
    if (input.size() <= stage::kLoadLimit)
        return;
    requireCutIsPrefix(input, stage::kLoadLimit);
    require(parse(stagetest::normaliseLines(input.first(stage::kLoadLimit)))
            == parse(stagetest::normaliseLines(input)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray text = stagetest::normaliseLines(input);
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
