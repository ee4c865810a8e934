// SPDX-License-Identifier: MIT
#include "loadoutcome.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetestdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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
    EXPECT_EQ(stage::normaliseLines(GetParam().input), GetParam().expected);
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
};

class StageReadAccepts : public testing::TestWithParam<AcceptedRow>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(StageReadAccepts, ReadsTheSameMap)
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
}

INSTANTIATE_TEST_SUITE_P(
    Files, StageReadAccepts,
    testing::Values(AcceptedRow{"AsWritten", bytes("0\r\n")}, AcceptedRow{"LfOnly", bytes("0\n")},
                    AcceptedRow{"CrOnly", bytes("0\r")}, AcceptedRow{"NoLineEnd", bytes("0")},
                    AcceptedRow{"MapOnly", bytes("")}, AcceptedRow{"MapThenLineEnd", bytes("\r\n")},
                    AcceptedRow{"BestScoreSeven", bytes("7\r\n")},
                    AcceptedRow{"LongBestScore", bytes("123456\r\n")},
                    AcceptedRow{"TrailingText", bytes("0 and more text, \x82\x4f \xb1\r\n")},
                    AcceptedRow{"FurtherLines", bytes("0\r\nsecond line\r\n\r\nthird\n")},
                    AcceptedRow{"NulAfterMap", bytes("\0garbage\r\n")},
                    AcceptedRow{"LongTail", repeated("0123456789 x\n", 400)}),
    [](const testing::TestParamInfo<AcceptedRow> &info) { return info.param.name; });

// ------------------------------------------------------ files that do not

enum class Target { Content, Missing, Folder };

struct FailureRow {
    const char *name;
    Target target;
    QByteArray content;
    QString message; ///< %1 stands for the path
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
    case Target::Missing: break;
    }

    const LoadOutcome read = LoadOutcome::ofFile(path, untouchedGrid());

    EXPECT_FALSE(read.ok);
    const QString expected = row.message.contains(QStringLiteral("%1")) ? row.message.arg(path) : row.message;
    EXPECT_EQ(read.message, expected);
    EXPECT_TRUE(stagetest::sameGrid(read.grid, untouchedGrid()));
}

const QString kCannotOpen = QStringLiteral("ファイル %1 は開けません");

INSTANTIATE_TEST_SUITE_P(
    Files, StageReadFailure,
    testing::Values(
        FailureRow{"MissingFile", Target::Missing, {}, kCannotOpen},
        FailureRow{"Folder", Target::Folder, {}, kCannotOpen},
        FailureRow{"EmptyFile", Target::Content, bytes(""), notInteger({})},
        FailureRow{"NulFirst", Target::Content, bytes("\0") + cyclingDigits(484) + "0\r\n", notInteger({})},
        FailureRow{"OnlyALineEnd", Target::Content, bytes("\r\n"), notInteger(u"\r"_s)},
        // The line end the loader adds is character 484.
        FailureRow{"Digits483", Target::Content, cyclingDigits(483), notInteger(u"\r"_s)},
        FailureRow{"Digits483ThenLf", Target::Content, cyclingDigits(483) + "\n", notInteger(u"\r"_s)},
        FailureRow{"TwentyTwoLinesCrLf", Target::Content, linesOf22(), notInteger(u"\r"_s)},
        FailureRow{"TwentyTwoLinesLf", Target::Content, linesOf22().replace("\r\n", "\n"),
                   notInteger(u"\r"_s)},
        FailureRow{"SpaceAt100", Target::Content, with(100, " "), notInteger(u" "_s)},
        FailureRow{"LetterAt100", Target::Content, with(100, "x"), notInteger(u"x"_s)},
        FailureRow{"MinusSignAt1", Target::Content, with(1, "-"), notInteger(u"-"_s)},
        FailureRow{"FullWidthZeroAt100", Target::Content, with(100, "\x82\x4f"), notInteger(u"０"_s)},
        FailureRow{"HalfWidthKanaAt100", Target::Content, with(100, "\xb1"), notInteger(u"ｱ"_s)},
        FailureRow{"TabAt484", Target::Content, with(484, "\t"), notInteger(u"\t"_s)},
        FailureRow{"NulAt50", Target::Content, with(50, bytes("\0")), notInteger(u"\r"_s)},
        FailureRow{"LoneCrAt200", Target::Content, with(200, "\r"), notInteger(u"\r"_s)}),
    [](const testing::TestParamInfo<FailureRow> &info) { return info.param.name; });

TEST(StageReadFailure, MessageCarriesARealCarriageReturn)
{
    Grid grid = untouchedGrid();
    try {
        stage::parseStageText(stage::normaliseLines(cyclingDigits(483)), grid);
        FAIL() << "483 digits parsed";
    } catch (const stage::StageError &error) {
        const QString message = error.message();
        ASSERT_GE(message.size(), 3);
        EXPECT_EQ(message.left(3), QString(QChar(u'\'')) + QChar(0x0d) + QChar(u'\''));
    }
    EXPECT_TRUE(stagetest::sameGrid(grid, untouchedGrid()));
}

// -------------------------------------------------------- bounded reading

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

    EXPECT_EQ(stage::loadStageText(path), QByteArray());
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

    EXPECT_EQ(stage::loadStageText(path), line);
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
    const LoadOutcome whole = LoadOutcome::ofText(stage::normaliseLines(content), untouchedGrid());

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
                    LargeFileRow{"ManyShortLines", repeated("1\n", 5000), false},
                    LargeFileRow{"DoubleByteCharacters", repeated("\x82\x4f", 4000), false},
                    LargeFileRow{"BadCharacterFirst", "x" + cyclingDigits(9000), false}),
    [](const testing::TestParamInfo<LargeFileRow> &info) { return info.param.name; });

} // namespace
