// SPDX-License-Identifier: MIT
#include "files/filewriter.h"
#include "filesizelimit.h"
#include "loadoutcome.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetestdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

using stage::Grid;
using stagetest::entries;
using stagetest::readBytes;
using stagetest::writeBytes;

/// Runs writeStage and gives back its error message, or an empty text when
/// it succeeded.
QString writeError(const Grid &grid, const QString &path)
{
    try {
        stage::writeStage(grid, path);
    } catch (const stage::StageError &error) {
        return error.message();
    }
    return {};
}

QString cannotCreate(const QString &path)
{
    return QStringLiteral("ファイル %1 を作成できません").arg(path);
}

class StageWrite : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(StageWrite, DefaultLayoutIsTheKnownLine)
{
    // In the file these are one line; the rows are split here for reading.
    const char *const rows[] = {
        "4444444444444444444444", "4333333333333333333334", "4333333333333333333334",
        "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
        "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
        "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
        "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
        "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
        "4333333333333333333334", "4333333333333333333334", "4333333333333333333334",
        "4444444444444444444444",
    };
    QByteArray expected;
    for (const char *row : rows)
        expected += row;
    expected += "0\r\n";
    ASSERT_EQ(expected.size(), 487);

    // The spare column and row are never written, whatever they hold.
    Grid grid;
    for (auto &column : grid)
        column.fill(7);
    stage::applyDefaultLayout(grid);
    stage::writeStage(grid, path("default.st2"));

    EXPECT_EQ(readBytes(path("default.st2")), expected);
    EXPECT_EQ(stage::stageLine(grid), expected);
    EXPECT_EQ(entries(dir()), QStringList{"default.st2"});
}

TEST_F(StageWrite, CellOrderIsRowByRowFromTheTopLeft)
{
    // One distinctive code in each corner tells row-major from column-major
    // and top from bottom.
    Grid grid{};
    grid[21][0] = 1;
    grid[0][21] = 2;
    grid[21][21] = 9;
    const QByteArray line = stage::stageLine(grid);
    ASSERT_EQ(line.size(), 487);
    EXPECT_EQ(line.indexOf('1'), 21);
    EXPECT_EQ(line.indexOf('2'), 21 * 22);
    EXPECT_EQ(line.indexOf('9'), 483);
    EXPECT_EQ(line.count('0'), 484 - 3 + 1);
}

TEST_F(StageWrite, CodesOutsideZeroToNineWriteAllTheirDigits)
{
    Grid grid = stagetest::gridFromRows(stagetest::kDefaultRows);
    grid[0][0] = 12;
    grid[21][21] = -3;
    const QByteArray line = stage::stageLine(grid);
    EXPECT_EQ(line.size(), 489);
    EXPECT_TRUE(line.startsWith("124444")) << line.constData();
    EXPECT_TRUE(line.endsWith("444-30\r\n")) << line.constData();
}

struct RoundTripRow {
    const char *name;
    Grid grid;
};

class StageRoundTrip : public testing::TestWithParam<RoundTripRow>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(StageRoundTrip, ReadsBackWhatWasWritten)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("round.st2"));
    stage::writeStage(GetParam().grid, file);
    EXPECT_EQ(readBytes(file).size(), 487);

    // Read into a grid with other spare cells: only the stage comes back.
    const Grid start = stagetest::untouchedGrid();
    const LoadOutcome read = LoadOutcome::ofFile(file, start);
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    Grid expected = GetParam().grid;
    for (int i = 0; i < stage::kGridSize; ++i) {
        expected[stage::kGridSize - 1][i] = start[stage::kGridSize - 1][i];
        expected[i][stage::kGridSize - 1] = start[i][stage::kGridSize - 1];
    }
    EXPECT_TRUE(stagetest::sameGrid(read.grid, expected));
}

Grid allCodes(std::int32_t code)
{
    Grid grid;
    for (auto &column : grid)
        column.fill(code);
    return grid;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, StageRoundTrip,
    testing::Values(RoundTripRow{"AllGo", allCodes(0)}, RoundTripRow{"AllPillars", allCodes(9)},
                    RoundTripRow{"DefaultLayout", stagetest::gridFromRows(stagetest::kDefaultRows)},
                    RoundTripRow{"RandomSeed1", stagetest::randomGrid(1, 3)},
                    RoundTripRow{"RandomSeed2", stagetest::randomGrid(2, 0)},
                    RoundTripRow{"RandomSeed2024", stagetest::randomGrid(2024, 9)}),
    [](const testing::TestParamInfo<RoundTripRow> &info) { return info.param.name; });

TEST_F(StageWrite, ReplacesALongerFileCompletely)
{
    const QString file = path("old.st2");
    ASSERT_TRUE(writeBytes(file, QByteArray(5000, '9')));
    const Grid grid = stagetest::randomGrid(5);
    stage::writeStage(grid, file);
    EXPECT_EQ(readBytes(file), stage::stageLine(grid));
    EXPECT_EQ(entries(dir()), QStringList{"old.st2"});
}

TEST_F(StageWrite, RewritingAReadStageResetsTheBestScore)
{
    const Grid grid = stagetest::randomGrid(6);
    const QString file = path("scored.st2");
    ASSERT_TRUE(writeBytes(file, stagetest::mapDigits(grid) + "7\r\n"));

    const LoadOutcome read = LoadOutcome::ofFile(file, Grid{});
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    stage::writeStage(read.grid, file);

    EXPECT_EQ(readBytes(file), stagetest::mapDigits(grid) + "0\r\n");
}

// A failed save must leave the old file byte for byte, and nothing else in
// the folder: not the new content, not a half-written temporary. The limit
// lets the new line stop before its first byte, inside it, or one byte short.
class StageWriteCutShort : public StageWrite, public testing::WithParamInterface<rlim_t>
{
};

TEST_P(StageWriteCutShort, KeepsTheOldFile)
{
    const QString file = path("keep.st2");
    // Larger than the limit too, so nothing may rewrite it in place.
    const QByteArray old = stage::stageLine(stagetest::gridFromRows(stagetest::kDefaultRows));
    ASSERT_TRUE(writeBytes(file, old));
    const QStringList before = entries(dir());

    QString message;
    {
        FileSizeLimit limit(GetParam());
        ASSERT_TRUE(limit.active());
        message = writeError(stagetest::randomGrid(8), file);
    }

    EXPECT_EQ(message, cannotCreate(file));
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(entries(dir()), before);
}

INSTANTIATE_TEST_SUITE_P(FileSizeLimits, StageWriteCutShort, testing::Values(0, 100, 486),
                         [](const testing::TestParamInfo<rlim_t> &info) {
                             return "LimitOf" + std::to_string(info.param) + "Bytes";
                         });

TEST_F(StageWrite, FailingPartWayCreatesNothing)
{
    const QString file = path("new.st2");
    QString message;
    {
        FileSizeLimit limit(300);
        ASSERT_TRUE(limit.active());
        message = writeError(stagetest::randomGrid(9), file);
    }

    EXPECT_EQ(message, cannotCreate(file));
    EXPECT_TRUE(entries(dir()).isEmpty()) << entries(dir()).join(u' ').toStdString();
}

// A file manager lists the folder while the save runs: the temporary file
// must not show there, nor stay after it.
TEST_F(StageWrite, TheTemporaryFileIsHiddenBesideTheFile)
{
    const QString file = path("stage00.st2");
    ASSERT_TRUE(writeBytes(file, "old"));
    const Grid grid = stagetest::randomGrid(18);

    QString temporary;
    QStringList listed;
    QStringList shown;
    QByteArray fileMeanwhile;
    QByteArray temporaryMeanwhile;
    files::setBeforeRenameHook([&](const std::string &bytes) {
        const QString name = dir() + u'/' + QFile::decodeName(QByteArray::fromStdString(bytes));
        temporary = name;
        listed = entries(dir());
        // What a listing without hidden files (ls, a file manager) shows.
        shown = QDir(dir()).entryList(QDir::Files);
        fileMeanwhile = readBytes(file);
        temporaryMeanwhile = readBytes(name);
    });
    const QString message = writeError(grid, file);
    files::setBeforeRenameHook({});

    ASSERT_EQ(message, QString());
    ASSERT_FALSE(temporary.isEmpty()) << "the save took no temporary file";
    const QString name = QFileInfo(temporary).fileName();
    // Beside the file, and hidden there.
    // Of a fixed length, so that a name as long as the system allows can be
    // saved too.
    EXPECT_TRUE(QRegularExpression(u"^\\.varnhlot3-[A-Za-z0-9]{6}$"_s).match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(listed, (QStringList{name, u"stage00.st2"_s}));
    EXPECT_EQ(shown, QStringList{u"stage00.st2"_s});
    EXPECT_EQ(fileMeanwhile, "old");
    EXPECT_EQ(temporaryMeanwhile, stage::stageLine(grid));
    EXPECT_EQ(entries(dir()), QStringList{u"stage00.st2"_s});
    EXPECT_EQ(readBytes(file), stage::stageLine(grid));
}

} // namespace
