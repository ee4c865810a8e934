// SPDX-License-Identifier: MIT
#include "fileattributes.h"
#include "filesizelimit.h"
#include "loadoutcome.h"
#include "stage/filewriteerror.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetestdata.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

/// The file's inode number, 0 when it cannot be looked at. A save through a
/// temporary file gives the name a new inode; writing in place keeps it.
ino_t inodeOf(const QString &path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

mode_t modeOf(const QString &path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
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

TEST_F(StageWrite, WritableFolderTakesTheSafeWay)
{
    const QString file = path("safe.st2");
    ASSERT_TRUE(writeBytes(file, "old"));
    const ino_t before = inodeOf(file);
    ASSERT_NE(before, 0u);

    const Grid grid = stagetest::randomGrid(13);
    stage::writeStage(grid, file);

    EXPECT_EQ(readBytes(file), stage::stageLine(grid));
    EXPECT_NE(inodeOf(file), before) << "written in place although the folder is writable";
    EXPECT_EQ(entries(dir()), QStringList{"safe.st2"});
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
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(file).absolutePath());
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

TEST_F(StageWrite, KeepsThePermissionBits)
{
    const QString file = path("mode.st2");
    ASSERT_TRUE(writeBytes(file, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0604), 0);

    stage::writeStage(stagetest::randomGrid(14), file);

    EXPECT_EQ(modeOf(file), 0604u);
}

TEST_F(StageWrite, WritesThroughASymbolicLink)
{
    const QString target = path("real.st2");
    const QString link = path("link.st2");
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_TRUE(QFile::link(target, link));

    const Grid grid = stagetest::randomGrid(15);
    stage::writeStage(grid, link);

    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
    EXPECT_EQ(readBytes(target), stage::stageLine(grid));
    EXPECT_EQ(entries(dir()), (QStringList{"link.st2", "real.st2"}));
}

TEST_F(StageWrite, FolderThatDoesNotExist)
{
    const QString file = path("missing/stage.st2");
    EXPECT_EQ(writeError(stagetest::randomGrid(10), file), cannotCreate(file));
    EXPECT_TRUE(entries(dir()).isEmpty()) << entries(dir()).join(u' ').toStdString();
}

TEST_F(StageWrite, TargetThatIsAFolder)
{
    const QString folder = path("folder.st2");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(writeBytes(folder + "/inside.txt", "kept"));

    EXPECT_EQ(writeError(stagetest::randomGrid(12), folder), cannotCreate(folder));

    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(entries(folder), QStringList{"inside.txt"});
    EXPECT_EQ(readBytes(folder + "/inside.txt"), "kept");
    EXPECT_EQ(entries(dir()), QStringList{"folder.st2"});
}

// Saving as a user who may write the file but not its folder, and the
// cases around it. Root passes every permission bit, so each save runs in a
// child process that drops to an unprivileged user.
struct UnprivilegedRow {
    const char *name;
    mode_t folderMode;
    mode_t fileMode;
    rlim_t sizeLimit; ///< 0 for none
    bool saves;
    bool inPlace;             ///< written in place: keeps its inode
    int folderAttributes = 0; ///< FS_APPEND_FL, FS_IMMUTABLE_FL (as chattr +a, +i)
};

void PrintTo(const UnprivilegedRow &row, std::ostream *out)
{
    *out << row.name;
}

/// A table of saves into `m_folder`, a folder the unprivileged user can
/// reach, whose mode each row sets.
template <class Row> class SharedFolderTest : public testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The unprivileged user must be able to reach the folder.
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        m_folder = m_dir.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkdir(m_folder));
    }

    // Lets the temporary folder be removed, also by a user who is not root.
    void TearDown() override { ::chmod(QFile::encodeName(m_folder).constData(), 0755); }

    QTemporaryDir m_dir;
    QString m_folder;
};

class StageWriteUnprivileged : public SharedFolderTest<UnprivilegedRow>
{
protected:
    void TearDown() override
    {
        if (GetParam().folderAttributes != 0)
            setAttributes(m_folder, 0);
        SharedFolderTest::TearDown();
    }
};

TEST_P(StageWriteUnprivileged, SavesWhatTheUserMayWrite)
{
    const UnprivilegedRow &row = GetParam();
    const QString file = m_folder + QStringLiteral("/stage.st2");
    const QByteArray old = stage::stageLine(stagetest::gridFromRows(stagetest::kDefaultRows));
    ASSERT_TRUE(writeBytes(file, old));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), row.fileMode), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), row.folderMode), 0);
    if (row.folderAttributes != 0) {
        if (const std::string why = setAttributes(m_folder, row.folderAttributes); !why.empty())
            GTEST_SKIP() << "no append-only or immutable folders here: " << why;
    }
    // The file must belong to another user than the one who saves.
    if ((row.folderMode & S_ISVTX) && ::geteuid() != 0)
        GTEST_SKIP() << "needs root, to save as another user than the file's owner";
    const ino_t inodeBefore = inodeOf(file);
    const Grid grid = stagetest::randomGrid(16);

    const UnprivilegedRun run = runUnprivileged([&] {
        if (row.sizeLimit == 0)
            return writeError(grid, file).toStdString();
        FileSizeLimit limit(row.sizeLimit);
        if (!limit.active())
            return std::string("could not set the file-size limit");
        return writeError(grid, file).toStdString();
    });
    if (run.result == UnprivilegedRun::Result::Skipped)
        GTEST_SKIP() << "needs an unprivileged user: " << run.output;
    ASSERT_EQ(run.result, UnprivilegedRun::Result::Ran) << run.output;

    if (row.folderAttributes != 0) {
        ASSERT_EQ(setAttributes(m_folder, 0), "");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    EXPECT_EQ(entries(m_folder), QStringList{"stage.st2"}) << "a temporary file was left behind";
    EXPECT_EQ(modeOf(file), row.fileMode);
    if (row.saves) {
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(readBytes(file), stage::stageLine(grid));
        EXPECT_EQ(inodeOf(file) == inodeBefore, row.inPlace);
    } else {
        EXPECT_EQ(run.output, cannotCreate(file).toStdString());
        // In place too: the room is made sure of before the first old byte
        // changes.
        EXPECT_EQ(readBytes(file), old);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, StageWriteUnprivileged,
    testing::Values(UnprivilegedRow{"WritableFileInReadOnlyFolder", 0555, 0666, 0, true, true},
                    UnprivilegedRow{"ReadOnlyFileInReadOnlyFolder", 0555, 0444, 0, false, false},
                    // Another user's file: the replacement could not be
                    // given to its owner, so it is written in place.
                    UnprivilegedRow{"WritableFolder", 0777, 0666, 0, true, true},
                    UnprivilegedRow{"WritableFolderDiskFull", 0777, 0666, 100, false, false},
                    UnprivilegedRow{"ReadOnlyFolderDiskFull", 0555, 0666, 100, false, true},
                    // The folder takes new names but gives none away: the
                    // temporary file could never take the file's place.
                    UnprivilegedRow{"AppendOnlyFolder", 0777, 0666, 0, true, true, FS_APPEND_FL},
                    UnprivilegedRow{"ImmutableFolder", 0777, 0666, 0, true, true, FS_IMMUTABLE_FL},
                    // As /tmp: only the file's owner may rename over it, but
                    // everyone may write it.
                    UnprivilegedRow{"StickyFolderWithAnotherUsersFile", 01777, 0666, 0, true, true},
                    UnprivilegedRow{"StickyFolderWithAnotherUsersReadOnlyFile", 01777, 0644, 0, false,
                                    false}),
    [](const testing::TestParamInfo<UnprivilegedRow> &info) { return info.param.name; });

// Only a regular file (or a new name) is saved to, whatever the folder
// allows: anything else is refused at once, as Open refuses it.
struct NoFileRow {
    const char *name;
    mode_t folderMode;
    /// Makes what stands at the path the save is given.
    std::function<bool(const QString &path)> make;
};

void PrintTo(const NoFileRow &row, std::ostream *out)
{
    *out << row.name;
}

using StageWriteNoFile = SharedFolderTest<NoFileRow>;

/// What stands at `path`, as `ls -l` names it, with a link's target.
std::string kindOf(const QString &path)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFileInfo(path).symLinkTarget().toStdString() + ", "
            + kindOf(QFileInfo(path).symLinkTarget());
    if (S_ISFIFO(info.st_mode))
        return "named pipe";
    if (S_ISCHR(info.st_mode))
        return "character device";
    if (S_ISREG(info.st_mode))
        return "regular file";
    return "other";
}

bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0
        && ::chmod(QFile::encodeName(path).constData(), 0666) == 0;
}

TEST_P(StageWriteNoFile, IsRefusedAtOnce)
{
    const NoFileRow &row = GetParam();
    const QString path = m_folder + QStringLiteral("/stage.st2");
    ASSERT_TRUE(row.make(path));
    const std::string before = kindOf(path);
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), row.folderMode), 0);

    const UnprivilegedRun run = runUnprivileged([&] {
        // A save that waits for a reader of the pipe ends the child, and
        // the test fails, rather than hanging.
        ::alarm(10);
        return writeError(stagetest::randomGrid(17), path).toStdString();
    });
    if (run.result == UnprivilegedRun::Result::Skipped)
        GTEST_SKIP() << "needs an unprivileged user: " << run.output;
    ASSERT_EQ(run.result, UnprivilegedRun::Result::Ran) << run.output;

    ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    EXPECT_EQ(run.output, cannotCreate(path).toStdString());
    EXPECT_EQ(kindOf(path), before);
    EXPECT_EQ(entries(m_folder), QStringList{"stage.st2"});
}

INSTANTIATE_TEST_SUITE_P(Targets, StageWriteNoFile,
                         testing::Values(NoFileRow{"NamedPipe", 0777, makePipe},
                                         // No temporary file can be made there: before, the save
                                         // went to the pipe itself and waited for a reader.
                                         NoFileRow{"NamedPipeInReadOnlyFolder", 0555, makePipe},
                                         NoFileRow{"LinkToANamedPipe", 0777,
                                                   [](const QString &path) {
                                                       const QString pipe = QFileInfo(path).absolutePath()
                                                           + QStringLiteral("/../pipe");
                                                       return makePipe(pipe) && QFile::link(pipe, path);
                                                   }},
                                         NoFileRow{"LinkToADevice", 0777,
                                                   [](const QString &path) {
                                                       return QFile::link(QStringLiteral("/dev/null"), path);
                                                   }}),
                         [](const testing::TestParamInfo<NoFileRow> &info) { return info.param.name; });

} // namespace
