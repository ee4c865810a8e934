// SPDX-License-Identifier: MIT
#include "files/cp932.h"
#include "files/qtbytes.h"
#include "loadoutcome.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stage/stagereader.h"
#include "stagetestdata.h"
#include "stagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using stage::Grid;
using stagetest::cyclingDigits;
using stagetest::mapDigits;
using stagetest::untouchedGrid;

/// The bytes of a string literal, embedded NULs included.
template <std::size_t N> QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

QByteArray repeated(QByteArrayView piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out.append(piece);
    return out;
}

QString notInteger(const QString &character)
{
    return QStringLiteral("'%1' は整数ではありません").arg(character);
}

// ---------------------------------------------------------------- line ends

struct LinesRow {
    const char *name;
    QByteArray input;
    QByteArray expected;
};

class NormaliseLines : public testing::TestWithParam<LinesRow>
{
};

TEST_P(NormaliseLines, JoinsEveryLineWithCrLf)
{
    EXPECT_EQ(stagetest::normaliseLines(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, NormaliseLines,
                         testing::Values(LinesRow{"Empty", bytes(""), bytes("")},
                                         LinesRow{"NoLineEnd", bytes("ab"), bytes("ab\r\n")},
                                         LinesRow{"CrLf", bytes("ab\r\ncd\r\n"), bytes("ab\r\ncd\r\n")},
                                         LinesRow{"LoneLf", bytes("ab\ncd"), bytes("ab\r\ncd\r\n")},
                                         LinesRow{"LoneCr", bytes("ab\rcd\r"), bytes("ab\r\ncd\r\n")},
                                         LinesRow{"CrBeforeCrLf", bytes("ab\r\r\n"), bytes("ab\r\n\r\n")},
                                         LinesRow{"LfThenCr", bytes("ab\n\rcd"), bytes("ab\r\n\r\ncd\r\n")},
                                         LinesRow{"EmptyLines", bytes("\n\n"), bytes("\r\n\r\n")},
                                         LinesRow{"NulEndsTheText", bytes("ab\0cd\r\n"), bytes("ab\r\n")},
                                         LinesRow{"NulAfterLineEnd", bytes("ab\r\n\0cd\r\n"),
                                                  bytes("ab\r\n")},
                                         LinesRow{"NulFirst", bytes("\0ab"), bytes("")},
                                         LinesRow{"OtherBytesKept", bytes("\x82\x4f\xb1\t \x7f"),
                                                  bytes("\x82\x4f\xb1\t \x7f\r\n")}),
                         [](const testing::TestParamInfo<LinesRow> &info) { return info.param.name; });

// ------------------------------------------------------- files that read

/// The stage every accepted file below holds.
Grid acceptedStage()
{
    return stagetest::randomGrid(77);
}

struct AcceptedRow {
    const char *name;
    QByteArray afterMap; ///< what follows the 484 map digits in the file
    QString bestScore;   ///< what the reader makes of its first line
};

class StageReadAccepts : public testing::TestWithParam<AcceptedRow>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(StageReadAccepts, ReadsTheSameMapAndTheBestScore)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("accepted.st2"));
    ASSERT_TRUE(stagetest::writeBytes(file, mapDigits(acceptedStage()) + GetParam().afterMap));

    const LoadOutcome read = LoadOutcome::ofFile(file, untouchedGrid());
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    Grid expected = acceptedStage();
    for (int i = 0; i < stage::kGridSize; ++i)
        expected[stage::kGridSize - 1][i] = expected[i][stage::kGridSize - 1] = 42;
    EXPECT_TRUE(stagetest::sameGrid(read.grid, expected));
    EXPECT_EQ(read.bestScore, GetParam().bestScore);

    // The whole reader hands both on.
    QString bestScore = u"unset"_s;
    EXPECT_TRUE(stagetest::sameGrid(stage::readStageGrid(file, &bestScore), acceptedStage()));
    EXPECT_EQ(bestScore, GetParam().bestScore);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StageReadAccepts,
    testing::Values(AcceptedRow{"AsWritten", bytes("0\r\n"), u"0"_s},
                    AcceptedRow{"LfOnly", bytes("0\n"), u"0"_s}, AcceptedRow{"CrOnly", bytes("0\r"), u"0"_s},
                    AcceptedRow{"NoLineEnd", bytes("0"), u"0"_s}, AcceptedRow{"MapOnly", bytes(""), {}},
                    AcceptedRow{"MapThenLineEnd", bytes("\r\n"), {}},
                    AcceptedRow{"BestScoreSeven", bytes("7\r\n"), u"7"_s},
                    AcceptedRow{"LongBestScore", bytes("123456\r\n"), u"123456"_s},
                    // Decoded as the cells are; a byte that is no character
                    // is U+FFFD, and a control code stays as it is.
                    AcceptedRow{"TrailingText", bytes("0 and more text, \x82\x4f \xb1\t\x80\r\n"),
                                u"0 and more text, ０ ｱ\t\ufffd"_s},
                    AcceptedRow{"FurtherLines", bytes("0\r\nsecond line\r\n\r\nthird\n"), u"0"_s},
                    AcceptedRow{"NulAfterMap", bytes("\0garbage\r\n"), {}},
                    AcceptedRow{"NulInTheScore", bytes("12\0garbage\r\n"), u"12"_s},
                    AcceptedRow{"LeadByteAtTheLineEnd", bytes("1\x82\r\n"), u"1\ufffd"_s},
                    AcceptedRow{"LongTail", repeated("0123456789 x\n", 400), u"0123456789 x"_s},
                    // Cut where the loader's head always holds it.
                    AcceptedRow{"ScoreCut", repeated("9", 5000), QString(stage::kBestScoreLimit, u'9')},
                    // Two bytes each in CP932: full-width zeros.
                    AcceptedRow{"ScoreCutOfDoubleBytes", repeated("\x82\x4f", 3000),
                                QString(stage::kBestScoreLimit, u'０')}),
    [](const testing::TestParamInfo<AcceptedRow> &info) { return info.param.name; });

// ------------------------------------------------------ files that do not

enum class Target {
    Content, ///< a file holding `content`
    Text,    ///< `content` parsed as a loaded text, without a file
    Missing,
    Folder,
};

struct FailureRow {
    const char *name;
    Target target;
    QByteArray content;
    QString message; ///< %1 stands for the path
    /// The column the error gives (on line 1), counted in characters as
    /// the reader decodes them; 0 where it gives no position.
    int column;
};

QByteArray with(int position, QByteArrayView bad)
{
    // Digits around `bad`, so that it is the character at `position`
    // (counted from 1) and a stage follows it.
    QByteArray out = cyclingDigits(position - 1);
    out.append(bad);
    return out + cyclingDigits(484 - position) + "0\r\n";
}

QByteArray linesOf22()
{
    QByteArray out;
    for (int r = 0; r < 22; ++r)
        out += cyclingDigits(22) + "\r\n";
    return out;
}

class StageReadFailure : public testing::TestWithParam<FailureRow>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(StageReadFailure, ReportsAndChangesNothing)
{
    ASSERT_TRUE(m_dir.isValid());
    const FailureRow &row = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("broken.st2"));
    switch (row.target) {
    case Target::Content: ASSERT_TRUE(stagetest::writeBytes(path, row.content)); break;
    case Target::Folder: ASSERT_TRUE(QDir().mkdir(path)); break;
    case Target::Text:
    case Target::Missing: break;
    }

    const LoadOutcome read = row.target == Target::Text ? LoadOutcome::ofText(row.content, untouchedGrid())
                                                        : LoadOutcome::ofFile(path, untouchedGrid());

    EXPECT_FALSE(read.ok);
    const QString expected = row.message.contains(QStringLiteral("%1")) ? row.message.arg(path) : row.message;
    EXPECT_EQ(read.message, expected);
    EXPECT_EQ(read.line, row.column > 0 ? 1 : 0);
    EXPECT_EQ(read.column, row.column);
    EXPECT_TRUE(stagetest::sameGrid(read.grid, untouchedGrid()));
}

const QString kCannotOpen = QStringLiteral("ファイル %1 は開けません");
const QString kReplacement = QString(QChar::ReplacementCharacter);

INSTANTIATE_TEST_SUITE_P(
    Files, StageReadFailure,
    testing::Values(
        FailureRow{"MissingFile", Target::Missing, {}, kCannotOpen, 0},
        FailureRow{"EmptyFile", Target::Content, bytes(""), notInteger({}), 1},
        FailureRow{"NulFirst", Target::Content, bytes("\0") + cyclingDigits(484) + "0\r\n", notInteger({}),
                   1},
        FailureRow{"OnlyALineEnd", Target::Content, bytes("\r\n"), notInteger(u"␍"_s), 1},
        // The line end the loader adds is character 484. The message stays
        // one line: it shows the CR as its control picture.
        FailureRow{"Digits483", Target::Content, cyclingDigits(483), notInteger(u"␍"_s), 484},
        FailureRow{"Digits483ThenLf", Target::Content, cyclingDigits(483) + "\n", notInteger(u"␍"_s), 484},
        FailureRow{"TwentyTwoLinesCrLf", Target::Content, linesOf22(), notInteger(u"␍"_s), 23},
        FailureRow{"TwentyTwoLinesLf", Target::Content, linesOf22().replace("\r\n", "\n"), notInteger(u"␍"_s),
                   23},
        FailureRow{"SpaceAt100", Target::Content, with(100, " "), notInteger(u" "_s), 100},
        FailureRow{"LetterAt100", Target::Content, with(100, "x"), notInteger(u"x"_s), 100},
        FailureRow{"MinusSignAt1", Target::Content, with(1, "-"), notInteger(u"-"_s), 1},
        FailureRow{"FullWidthZeroAt100", Target::Content, with(100, "\x82\x4f"), notInteger(u"０"_s), 100},
        FailureRow{"HalfWidthKanaAt100", Target::Content, with(100, "\xb1"), notInteger(u"ｱ"_s), 100},
        FailureRow{"TabAt484", Target::Content, with(484, "\t"), notInteger(u"␉"_s), 484},
        FailureRow{"NulAt50", Target::Content, with(50, bytes("\0")), notInteger(u"␍"_s), 50},
        FailureRow{"LoneCrAt200", Target::Content, with(200, "\r"), notInteger(u"␍"_s), 200},
        // Bytes that are no CP932 character show as U+FFFD, one for each
        // character they stand in for, so the ones after them keep their place.
        FailureRow{"Byte80At100", Target::Content, with(100, "\x80"), notInteger(kReplacement), 100},
        FailureRow{"ByteA0At100", Target::Content, with(100, "\xa0"), notInteger(kReplacement), 100},
        FailureRow{"ByteFDAt100", Target::Content, with(100, "\xfd"), notInteger(kReplacement), 100},
        FailureRow{"ByteFFAt1", Target::Content, with(1, "\xff"), notInteger(kReplacement), 1},
        FailureRow{"LeadByteBeforeADigitAt100", Target::Content, with(100, "\x81"), notInteger(kReplacement),
                   100},
        FailureRow{"LeadByteBeforeTheLineEnd", Target::Content, cyclingDigits(483) + "\x82",
                   notInteger(kReplacement), 484},
        FailureRow{"LeadByteEndingTheText", Target::Text, cyclingDigits(483) + "\x82",
                   notInteger(kReplacement), 484},
        FailureRow{"UnassignedPairAt100", Target::Content, with(100, "\x85\x40"), notInteger(kReplacement),
                   100},
        // Readable characters stay themselves; control codes 0x00-0x1F show
        // as their control pictures, U+2400-U+241F. 0x1A is the control
        // code U+001A, not a sign of a bad byte. DEL is no C0 code.
        FailureRow{"HiraganaAt100", Target::Content, with(100, "\x82\xa0"), notInteger(u"あ"_s), 100},
        FailureRow{"Byte01At1", Target::Content, with(1, "\x01"), notInteger(u"␁"_s), 1},
        FailureRow{"Byte1AAt100", Target::Content, with(100, "\x1a"), notInteger(u"␚"_s), 100},
        FailureRow{"Byte1CAt100", Target::Content, with(100, "\x1c"), notInteger(u"␜"_s), 100},
        FailureRow{"Byte1FAt100", Target::Content, with(100, "\x1f"), notInteger(u"␟"_s), 100},
        FailureRow{"Byte7FAt100", Target::Content, with(100, "\x7f"), notInteger(QString(QChar(0x7f))), 100}),
    [](const testing::TestParamInfo<FailureRow> &info) { return info.param.name; });

// What follows the stage's 484 characters up to the line end, as bytes:
// the game's best score in a file the editor wrote, and whatever else a
// file holds there, cut at a line end even right after a lead byte.
struct AfterCellsRow {
    const char *name;
    QByteArray after; ///< what follows 484 digits in the file
    QByteArray expected;
};

class AfterCells : public testing::TestWithParam<AfterCellsRow>
{
};

TEST_P(AfterCells, AreTheRestOfTheFirstLine)
{
    const QByteArray text = stagetest::normaliseLines(cyclingDigits(484) + GetParam().after);
    const stage::StageReading reading = stage::readStageText(files::bytesOf(text));
    ASSERT_TRUE(reading.read());
    EXPECT_EQ(QByteArray::fromStdString(reading.afterCells), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, AfterCells,
                         testing::Values(AfterCellsRow{"BestScore", "0\r\n", "0"},
                                         AfterCellsRow{"LongScoreThenMoreLines", "12345\n67\r89", "12345"},
                                         AfterCellsRow{"Nothing", "", ""},
                                         AfterCellsRow{"Cp932", "\x82\xa0x\x81\r\n9", "\x82\xa0x\x81"},
                                         AfterCellsRow{"EndedByANul",
                                                       bytes("7\0"
                                                             "8"),
                                                       "7"}),
                         [](const testing::TestParamInfo<AfterCellsRow> &info) { return info.param.name; });

// ------------------------------------------------------------ decoding

// Every byte pair that starts outside ASCII, followed by a digit, against
// Qt's decoder on the whole input: wherever it reports no error the result
// is the same, and where it does, each character it got wrong is U+FFFD and
// every other one stays, in its place. The three control codes the decoder
// swaps around are rows of the failure table above instead.
TEST(DecodeCp932, AgreesWithQtWhereverQtReadsTheBytes)
{
    ASSERT_TRUE(files::cp932Available());
    for (int lead = 0x80; lead <= 0xff; ++lead) {
        for (int second = 0; second <= 0xff; ++second) {
            if (second == 0x1a || second == 0x1c || second == 0x7f)
                continue;
            const char input[] = {static_cast<char>(lead), static_cast<char>(second), '5'};
            QStringDecoder qt("windows-31j");
            const QString expected = qt(QByteArrayView(input, 3));
            const QString actual = files::decodeCp932(QByteArrayView(input, 3));
            SCOPED_TRACE(testing::Message() << std::hex << "bytes " << lead << " " << second);
            if (!qt.hasError()) {
                ASSERT_EQ(actual, expected);
            } else {
                ASSERT_EQ(actual.size(), expected.size());
                ASSERT_TRUE(actual.contains(QChar::ReplacementCharacter));
                for (qsizetype i = 0; i < actual.size(); ++i) {
                    if (actual[i] != expected[i]) {
                        ASSERT_EQ(actual[i], QChar::ReplacementCharacter);
                        ASSERT_EQ(expected[i], QChar(0x1a));
                    }
                }
            }
        }
    }
}

TEST(DecodeCp932, WithoutADecoderAsciiStillReads)
{
    // As on a Qt without CP932: stages, which are digits, still load, and
    // a character that cannot be read keeps its place.
    const QString text = files::decodeCp932("12\x82\x4f\xb1x\x1a\r\n", "no-such-decoder");
    EXPECT_EQ(text, u"12\uFFFD\uFFFDx\x1a\r\n"_s);
}

// ------------------------------------------- things that are not a file

enum class Special {
    FifoWithoutWriter,
    FifoWithWriter,
    LinkToFifo,
    Socket,
    DevNull,
    DevZero,
    Folder,
    LinkToFolder,
    LinkToStage,
    DanglingLink,
};

struct SpecialRow {
    const char *name;
    Special kind;
    bool opens;
};

void PrintTo(const SpecialRow &row, std::ostream *out)
{
    *out << row.name;
}

/// Far beyond what opening anything takes; only there so that a load that
/// blocks fails the test instead of hanging the run.
constexpr auto kHangBound = std::chrono::seconds(20);

class StageReadSpecial : public testing::TestWithParam<SpecialRow>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void TearDown() override
    {
        closeWriter();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    /// Makes what the row names and gives the path to open.
    QString prepare(Special kind)
    {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.st2"));
        const QString link = m_dir.filePath(QStringLiteral("link.st2"));
        switch (kind) {
        case Special::FifoWithoutWriter: makeFifo(fifo); return fifo;
        case Special::FifoWithWriter:
            makeFifo(fifo);
            holdWriter(fifo);
            return fifo;
        case Special::LinkToFifo:
            makeFifo(fifo);
            EXPECT_TRUE(QFile::link(fifo, link));
            return link;
        case Special::Socket: return makeSocket(m_dir.filePath(QStringLiteral("socket.st2")));
        case Special::DevNull: return QStringLiteral("/dev/null");
        case Special::DevZero: return QStringLiteral("/dev/zero");
        case Special::Folder: {
            const QString folder = m_dir.filePath(QStringLiteral("folder.st2"));
            EXPECT_TRUE(QDir().mkdir(folder));
            return folder;
        }
        case Special::LinkToFolder:
            EXPECT_TRUE(QDir().mkdir(m_dir.filePath(QStringLiteral("folder"))));
            EXPECT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("folder")), link));
            return link;
        case Special::LinkToStage: {
            const QString file = m_dir.filePath(QStringLiteral("good.st2"));
            EXPECT_TRUE(stagetest::writeBytes(file, stage::stageLine(acceptedStage())));
            EXPECT_TRUE(QFile::link(file, link));
            return link;
        }
        case Special::DanglingLink:
            EXPECT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone.st2")), link));
            return link;
        }
        return {};
    }

    /// Frees a load stuck on the pipe: a writer that comes and goes lets a
    /// blocked open() return, and a closed write end ends a blocked read.
    void unblock(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        closeWriter();
    }

private:
    void makeFifo(const QString &path)
    {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << std::strerror(errno);
    }

    /// Keeps the pipe open for writing and writes nothing. Opening only the
    /// write end would wait for a reader, so a reader comes first and goes.
    void holdWriter(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0) << std::strerror(errno);
        m_writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        ::close(reader);
        ASSERT_GE(m_writer, 0) << std::strerror(errno);
    }

    QString makeSocket(const QString &path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(m_socket, 0) << std::strerror(errno);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        EXPECT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0)
            << std::strerror(errno);
        return path;
    }

    void closeWriter()
    {
        if (m_writer >= 0)
            ::close(m_writer);
        m_writer = -1;
    }

    QTemporaryDir m_dir;
    int m_writer = -1;
    int m_socket = -1;
};

TEST_P(StageReadSpecial, AnswersAtOnce)
{
    const SpecialRow &row = GetParam();
    const QString path = prepare(row.kind);
    ASSERT_FALSE(HasFatalFailure());

    auto pending
        = std::async(std::launch::async, [path] { return LoadOutcome::ofFile(path, untouchedGrid()); });
    if (pending.wait_for(kHangBound) != std::future_status::ready) {
        ADD_FAILURE() << "opening " << path.toStdString() << " blocked";
        unblock(path);
    }
    const LoadOutcome read = pending.get();

    if (row.opens) {
        ASSERT_TRUE(read.ok) << read.message.toStdString();
        Grid expected = acceptedStage();
        for (int i = 0; i < stage::kGridSize; ++i)
            expected[stage::kGridSize - 1][i] = expected[i][stage::kGridSize - 1] = 42;
        EXPECT_TRUE(stagetest::sameGrid(read.grid, expected));
    } else {
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.message, kCannotOpen.arg(path));
        EXPECT_TRUE(stagetest::sameGrid(read.grid, untouchedGrid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StageReadSpecial,
                         testing::Values(SpecialRow{"FifoWithoutWriter", Special::FifoWithoutWriter, false},
                                         SpecialRow{"FifoWithWriter", Special::FifoWithWriter, false},
                                         SpecialRow{"LinkToFifo", Special::LinkToFifo, false},
                                         SpecialRow{"Socket", Special::Socket, false},
                                         SpecialRow{"DevNull", Special::DevNull, false},
                                         SpecialRow{"DevZero", Special::DevZero, false},
                                         SpecialRow{"Folder", Special::Folder, false},
                                         SpecialRow{"LinkToFolder", Special::LinkToFolder, false},
                                         SpecialRow{"LinkToStage", Special::LinkToStage, true},
                                         SpecialRow{"DanglingLink", Special::DanglingLink, false}),
                         [](const testing::TestParamInfo<SpecialRow> &info) { return info.param.name; });

// -------------------------------------------------------- bounded reading

/// The text the reader loads from `path`: its head, lines normalised.
QByteArray loadedText(const QString &path)
{
    const std::optional<std::string> head = stage::readBytes(
        stage::openStageFile(QFile::encodeName(path).toStdString()).get(), stage::kLoadLimit);
    EXPECT_TRUE(head.has_value()) << path.toStdString();
    return head ? stagetest::normaliseLines(QByteArray::fromStdString(*head)) : QByteArray();
}

class BoundedRead : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    /// A file of `size` bytes that holds `head` and then a hole: the file
    /// system stores no data for the rest, which reads as NULs.
    QString sparseFile(QByteArrayView head, off_t size)
    {
        const QString path = m_dir.filePath(QStringLiteral("sparse.st2"));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        if (fd < 0)
            return path;
        EXPECT_EQ(::write(fd, head.data(), static_cast<size_t>(head.size())), head.size());
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    }

    QTemporaryDir m_dir;
};

constexpr off_t kTwoGiB = off_t{2} << 30;

TEST_F(BoundedRead, TwoGiBOfNulsIsAnEmptyText)
{
    const QString path = sparseFile({}, kTwoGiB);
    ASSERT_EQ(QFileInfo(path).size(), kTwoGiB);

    EXPECT_EQ(loadedText(path), QByteArray());
    const LoadOutcome read = LoadOutcome::ofFile(path, untouchedGrid());
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, notInteger({}));
    EXPECT_TRUE(stagetest::sameGrid(read.grid, untouchedGrid()));
}

TEST_F(BoundedRead, ValidStageBeforeATwoGiBHole)
{
    const Grid grid = stagetest::randomGrid(31);
    const QByteArray line = stage::stageLine(grid);
    const QString path = sparseFile(line, kTwoGiB);
    ASSERT_EQ(QFileInfo(path).size(), kTwoGiB);

    EXPECT_EQ(loadedText(path), line);
    const LoadOutcome read = LoadOutcome::ofFile(path, Grid{});
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    EXPECT_TRUE(stagetest::sameGrid(read.grid, grid));
}

// Reading only the head of a large file must be an optimisation nobody can
// see: the outcome equals that of normalising and parsing the whole file.
struct LargeFileRow {
    const char *name;
    QByteArray content;
    bool reads; ///< what both ways of reading must agree on
};

class BoundedReadIsExact : public testing::TestWithParam<LargeFileRow>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(BoundedReadIsExact, SameOutcomeAsReadingEverything)
{
    ASSERT_TRUE(m_dir.isValid());
    const QByteArray &content = GetParam().content;
    ASSERT_GT(content.size(), stage::kLoadLimit);
    const QString path = m_dir.filePath(QStringLiteral("large.st2"));
    ASSERT_TRUE(stagetest::writeBytes(path, content));

    const LoadOutcome bounded = LoadOutcome::ofFile(path, untouchedGrid());
    const LoadOutcome whole = LoadOutcome::ofText(stagetest::normaliseLines(content), untouchedGrid());

    EXPECT_EQ(bounded, whole);
    EXPECT_EQ(bounded.ok, GetParam().reads) << bounded.message.toStdString();
}

/// A stage line, filler up to the load limit and `atLimit` placed so that
/// its first byte is the last one read.
QByteArray straddling(QByteArrayView atLimit)
{
    QByteArray out = stage::stageLine(stagetest::randomGrid(41));
    out += QByteArray(stage::kLoadLimit - 1 - out.size(), 'a');
    out.append(atLimit);
    out += QByteArray(500, 'b');
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoundedReadIsExact,
    testing::Values(LargeFileRow{"StageThenLongText",
                                 stage::stageLine(stagetest::randomGrid(40)) + QByteArray(10000, 'x'), true},
                    LargeFileRow{"StageThenManyLfLines",
                                 mapDigits(stagetest::randomGrid(42)) + "0\n" + repeated("12\n", 3000), true},
                    LargeFileRow{"CrLfAcrossTheLimit", straddling("\r\n"), true},
                    LargeFileRow{"DoubleByteAcrossTheLimit", straddling("\x82\x4f"), true},
                    LargeFileRow{"NulAcrossTheLimit", straddling(bytes("\r\0")), true},
                    LargeFileRow{"OneLongLineOfDigits", cyclingDigits(9000), true},
                    LargeFileRow{"LongBestScoreOfDoubleBytes",
                                 mapDigits(stagetest::randomGrid(43)) + repeated("\x82\x4f", 3000), true},
                    LargeFileRow{"ManyShortLines", repeated("1\n", 5000), false},
                    LargeFileRow{"DoubleByteCharacters", repeated("\x82\x4f", 4000), false},
                    LargeFileRow{"BadCharacterFirst", "x" + cyclingDigits(9000), false}),
    [](const testing::TestParamInfo<LargeFileRow> &info) { return info.param.name; });

} // namespace
