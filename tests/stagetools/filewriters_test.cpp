// SPDX-License-Identifier: MIT
// Every way the program writes a file a user names (Save, Save As and
// --render) against every kind of target: what each may replace, what it
// must refuse, and that a refused or failed write leaves the old content as
// it was and no stray file beside it. Each row runs as root and as an
// unprivileged user, since root passes every permission bit.
#include "editor/mainwindow.h"
#include "stage/stagefile.h"
#include "stagetools/stagetools.h"
#include "tests/editor/mainwindowparts.h"
#include "tests/editor/recordingerrordisplay.h"
#include "tests/editor/scriptedfiledialog.h"
#include "tests/stage/fileattributes.h"
#include "tests/stage/stagetestdata.h"
#include "tests/stage/unprivileged.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t kNobody = 65534;

enum class Writer { Save, SaveAs, Render };
enum class User { Root, Unprivileged };
enum class Outcome { Writes, Refuses };

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

/// Where a case writes, and what --render reads.
struct Scene {
    QString folder;  ///< the folder the target is in; the row sets its mode
    QString target;  ///< the name the writer is given
    QString input;   ///< the stage --render reads and Save As saves from
    QString scratch; ///< a folder outside `folder` for things a link may name
    uid_t writer = 0;
    uid_t other = 0; ///< a user who is not the writer
};

/// A regular file at `path` with `bytes`, `mode` and `owner`.
bool makeFile(const QString &path, QByteArrayView bytes, mode_t mode, uid_t owner)
{
    return stagetest::writeBytes(path, bytes) && ::chmod(encoded(path).constData(), mode) == 0
        && ::chown(encoded(path).constData(), owner, owner) == 0;
}

/// The stage every target holds before a write: a stage, so that --render
/// can read it where the output is the input.
QByteArray oldBytes()
{
    return stagetest::mapDigits(stagetest::gridFromRows(stagetest::kDefaultRows)) + "0\r\n";
}

bool makePipe(const QString &path)
{
    return ::mkfifo(encoded(path).constData(), 0666) == 0 && ::chmod(encoded(path).constData(), 0666) == 0;
}

/// A character device as /dev/null, which may not be written by anyone
/// here: made in a scratch folder, so a write that gets through harms no
/// real device.
bool makeDevice(const QString &path)
{
    return ::mknod(encoded(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
        && ::chmod(encoded(path).constData(), 0666) == 0;
}

/// Fills the file system at `folder` to the last byte.
bool fillUp(const QString &folder)
{
    const int fd = ::open(encoded(folder + u"/filler"_s).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(512, 'f');
    while (::write(fd, block.constData(), block.size()) > 0) { }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

struct TargetRow {
    const char *name;
    /// Makes what stands at scene.target before the write (and may point
    /// scene.input elsewhere).
    std::function<bool(Scene &)> make;
    /// Save and Save As as root and as an unprivileged user...
    Outcome asRoot;
    Outcome asUser;
    /// ...and --render, where it differs from them.
    std::optional<Outcome> renderAsRoot = {};
    std::optional<Outcome> renderAsUser = {};
    /// Why --render says it refused, where the row shows one.
    const char *renderReason = nullptr;
    mode_t folderMode = 0777;
    int folderAttributes = 0; ///< FS_APPEND_FL, FS_IMMUTABLE_FL
    bool smallDisk = false;   ///< the folder is a 12 KiB file system of its own
    int renderSide = 440;
    bool needsRoot = false; ///< to make the target: a device, another user's file, a mount
};

struct WriterCase {
    TargetRow row;
    Writer writer;
    User user;
};

void PrintTo(const WriterCase &c, std::ostream *out)
{
    *out << c.row.name;
}

std::string caseName(const testing::TestParamInfo<WriterCase> &info)
{
    const char *writer = info.param.writer == Writer::Save ? "Save"
        : info.param.writer == Writer::SaveAs              ? "SaveAs"
                                                           : "Render";
    return std::string(info.param.row.name) + "_" + writer
        + (info.param.user == User::Root ? "_AsRoot" : "_AsUser");
}

/// What stands at `path`: a regular file's bytes, or its kind.
std::string stateOf(const QString &path)
{
    struct stat info {
    };
    if (::lstat(encoded(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode)) {
        const QString target = QFileInfo(path).symLinkTarget();
        return "link to " + target.toStdString() + ": " + stateOf(target);
    }
    if (S_ISFIFO(info.st_mode))
        return "named pipe";
    if (S_ISCHR(info.st_mode))
        return "character device";
    if (S_ISREG(info.st_mode))
        return "file: " + stagetest::readBytes(path).toStdString();
    return "other";
}

/// What a case's writer printed or showed, and how it ended.
struct WriteRun {
    int status = 0; ///< --render's exit status; Save's: 0, or 1 when the error box came up
    std::string message;
};

/// Runs `task` with its standard error going to a file; what it printed.
std::string standardErrorOf(const std::function<void()> &task)
{
    std::FILE *capture = std::tmpfile();
    if (!capture)
        return "cannot capture standard error";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    task();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    std::rewind(capture);
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, capture))
        text.append(buffer, n);
    std::fclose(capture);
    return text;
}

class FileWriters : public testing::TestWithParam<WriterCase>
{
protected:
    void SetUp() override
    {
        const WriterCase &c = GetParam();
        ASSERT_TRUE(m_dir.isValid());
        if (::geteuid() != 0 && (c.row.needsRoot || c.user == User::Root))
            GTEST_SKIP() << "needs root";
        // The unprivileged user must be able to reach the folders and read the input.
        ASSERT_EQ(::chmod(encoded(m_dir.path()).constData(), 0755), 0);
        m_scene.folder = m_dir.filePath(u"folder"_s);
        m_scene.scratch = m_dir.filePath(u"scratch"_s);
        ASSERT_TRUE(QDir().mkdir(m_scene.folder));
        ASSERT_TRUE(QDir().mkdir(m_scene.scratch));
        ASSERT_EQ(::chmod(encoded(m_scene.scratch).constData(), 0777), 0);
        if (c.row.smallDisk) {
            ASSERT_EQ(::mount("tmpfs", encoded(m_scene.folder).constData(), "tmpfs", 0, "size=12k,mode=0777"),
                      0)
                << std::strerror(errno);
            m_mounted = true;
        }
        m_scene.target = m_scene.folder + u"/target"_s;
        m_scene.writer = c.user == User::Root ? ::geteuid() : kNobody;
        m_scene.other = m_scene.writer == 0 ? kNobody : 0;
        if (::geteuid() != 0)
            m_scene.writer = m_scene.other = ::geteuid();
        m_scene.input = m_scene.scratch + u"/input.st2"_s;
        ASSERT_TRUE(makeFile(m_scene.input, stagetest::mapDigits(stagetest::randomGrid(24)) + "0\r\n", 0644,
                             ::geteuid()));

        m_window = std::make_unique<MainWindow>();
        m_window->setFileDialogs(std::make_unique<ScriptedFileDialog>(u"openDialog"_s, &m_dialogs),
                                 std::make_unique<ScriptedFileDialog>(u"saveDialog"_s, &m_dialogs));
        m_window->setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&m_errors));
    }

    void TearDown() override
    {
        if (GetParam().row.folderAttributes != 0)
            setAttributes(m_scene.folder, 0);
        ::chmod(encoded(m_scene.folder).constData(), 0755);
        if (m_mounted)
            ::umount2(encoded(m_scene.folder).constData(), MNT_DETACH);
    }

    /// Opens `path` in the window and changes a cell, so that what a save
    /// writes differs from every file there.
    void openAndEdit(const QString &path)
    {
        m_window->openStageFile(path);
        ASSERT_EQ(m_errors, QStringList());
        stage::StageDocument &document = m_window->document();
        document.setChipAt(5, 5, (document.chipAt(5, 5) + 1) % 10);
    }

    /// Runs the case's writer as the case's user.
    WriteRun write(Writer writer, User user, int side)
    {
        const auto task = [&]() -> std::string {
            if (writer == Writer::Render) {
                int status = -1;
                const std::string err = standardErrorOf([&] {
                    status = stagetools::runStageTool({u"varnhlot3"_s, u"--render"_s, m_scene.input,
                                                       m_scene.target, u"--size"_s, QString::number(side)});
                });
                return std::to_string(status) + '\n' + err;
            }
            // A save that waits for a reader of a pipe ends the child, and
            // the case fails, rather than hanging.
            if (user == User::Unprivileged)
                ::alarm(10);
            if (writer == Writer::SaveAs)
                m_dialogs.answers.push_back(m_scene.target);
            windowparts::action(*m_window, writer == Writer::Save ? "saveStageAction" : "saveStageAsAction")
                ->trigger();
            return (m_errors.isEmpty() ? "0\n" : "1\n") + m_errors.join(u'\n').toStdString();
        };
        std::string output;
        if (user == User::Root) {
            output = task();
        } else {
            const UnprivilegedRun run = runUnprivileged(task);
            if (run.result != UnprivilegedRun::Result::Ran)
                return {-1, run.output};
            output = run.output;
        }
        const size_t end = output.find('\n');
        return {std::stoi(output.substr(0, end)), output.substr(end + 1)};
    }

    QTemporaryDir m_dir;
    Scene m_scene;
    bool m_mounted = false;
    std::unique_ptr<MainWindow> m_window;
    DialogScript m_dialogs;
    QStringList m_errors;
};

TEST_P(FileWriters, WriteOrRefuseWithNothingChanged)
{
    const WriterCase &c = GetParam();
    const TargetRow &row = c.row;
    Scene &scene = m_scene;

    // Save writes to the file opened last: open a stage at the target's
    // name, which the row then replaces with what it tries.
    if (c.writer == Writer::Save) {
        ASSERT_TRUE(makeFile(scene.target, stagetest::mapDigits(stagetest::randomGrid(25)) + "0\r\n", 0644,
                             ::geteuid()));
        ASSERT_NO_FATAL_FAILURE(openAndEdit(scene.target));
        ASSERT_EQ(::unlink(encoded(scene.target).constData()), 0);
    }
    ASSERT_TRUE(row.make(scene)) << std::strerror(errno);
    if (c.writer == Writer::SaveAs) {
        ASSERT_NO_FATAL_FAILURE(openAndEdit(scene.input));
    }
    const QByteArray saved = stage::stageLine(m_window->document().grid());

    const std::string before = stateOf(scene.target);
    QStringList entriesBefore = stagetest::entries(scene.folder);
    ASSERT_EQ(::chmod(encoded(scene.folder).constData(), row.folderMode), 0);
    if (row.folderAttributes != 0) {
        if (const std::string why = setAttributes(scene.folder, row.folderAttributes); !why.empty())
            GTEST_SKIP() << "no append-only or immutable folders here: " << why;
    }

    const WriteRun run = write(c.writer, c.user, row.renderSide);

    if (row.folderAttributes != 0) {
        ASSERT_EQ(setAttributes(scene.folder, 0), "");
    }
    ASSERT_EQ(::chmod(encoded(scene.folder).constData(), 0755), 0);
    ASSERT_NE(run.status, -1) << run.message;

    Outcome expected = c.user == User::Root ? row.asRoot : row.asUser;
    if (c.writer == Writer::Render)
        expected = (c.user == User::Root ? row.renderAsRoot : row.renderAsUser).value_or(expected);

    // The file a link names is written, and the link stays.
    const QString written
        = QFileInfo(scene.target).isSymLink() ? QFileInfo(scene.target).symLinkTarget() : scene.target;
    if (expected == Outcome::Writes) {
        EXPECT_EQ(run.status, 0) << run.message;
        EXPECT_EQ(run.message, "");
        EXPECT_EQ(QFileInfo(scene.target).isSymLink(), before.starts_with("link"));
        if (c.writer == Writer::Render) {
            const QByteArray png = stagetest::readBytes(written);
            EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << stateOf(scene.target);
            EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(row.renderSide, row.renderSide));
        } else {
            EXPECT_EQ(stagetest::readBytes(written), saved) << stateOf(scene.target);
        }
        if (!entriesBefore.contains(u"target"_s)) {
            entriesBefore.append(u"target"_s);
            entriesBefore.sort();
        }
    } else {
        EXPECT_EQ(stateOf(scene.target), before) << "changed although the write was refused";
        EXPECT_EQ(run.status, 1);
        const QString refusal = u"ファイル %1 を作成できません."_s.arg(scene.target);
        if (c.writer == Writer::Render) {
            QString expectedMessage = scene.target + u": "_s + refusal;
            if (row.renderReason)
                expectedMessage += u" ("_s + QString::fromUtf8(row.renderReason) + u')';
            EXPECT_EQ(run.message, (expectedMessage + u'\n').toStdString());
        } else {
            EXPECT_EQ(run.message, refusal.toStdString());
        }
    }
    EXPECT_EQ(stagetest::entries(scene.folder), entriesBefore) << "a temporary file was left behind";
}

const char *const kNoRegularFile = "通常のファイルではありません";
const char *const kNoPermission = "書き込む権限がありません";
const char *const kDiskFull = "ディスクに空きがありません";
const char *const kSameAsInput = "読み込むステージと同じファイルです";

const TargetRow kRows[] = {
    {.name = "NewName",
     .make = [](Scene &) { return true; },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    {.name = "WritableFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    // Made read-only, a file is protected from its owner's saves; root
    // passes permission bits here as everywhere.
    {.name = "OwnReadOnlyFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0444, s.writer); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Refuses,
     .renderReason = kNoPermission},
    {.name = "OthersReadOnlyFileInWorldWritableFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0444, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Refuses,
     .renderReason = kNoPermission,
     .needsRoot = true},
    // The folder refuses the temporary file: written in place.
    {.name = "WritableFileInReadOnlyFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 0555},
    // As /tmp: only the owner may rename over the file, but anyone may write it.
    {.name = "StickyFolderWithAnotherUsersFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 01777,
     .needsRoot = true},
    {.name = "AppendOnlyFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderAttributes = FS_APPEND_FL},
    {.name = "ImmutableFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderAttributes = FS_IMMUTABLE_FL},
    {.name = "NamedPipe",
     .make = [](Scene &s) { return makePipe(s.target); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile},
    {.name = "CharacterDevice",
     .make = [](Scene &s) { return makeDevice(s.target); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile,
     .needsRoot = true},
    {.name = "LinkToWritableFile",
     .make =
         [](Scene &s) {
             return makeFile(s.scratch + u"/file"_s, oldBytes(), 0666, s.other)
                 && QFile::link(s.scratch + u"/file"_s, s.target);
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    {.name = "LinkToANewName",
     .make = [](Scene &s) { return QFile::link(s.scratch + u"/new"_s, s.target); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    {.name = "LinkToOwnReadOnlyFile",
     .make =
         [](Scene &s) {
             return makeFile(s.scratch + u"/file"_s, oldBytes(), 0444, s.writer)
                 && QFile::link(s.scratch + u"/file"_s, s.target);
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Refuses,
     .renderReason = kNoPermission},
    {.name = "LinkToNamedPipe",
     .make =
         [](Scene &s) {
             return makePipe(s.scratch + u"/pipe"_s) && QFile::link(s.scratch + u"/pipe"_s, s.target);
         },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile},
    {.name = "LinkToCharacterDevice",
     .make =
         [](Scene &s) {
             return makeDevice(s.scratch + u"/device"_s) && QFile::link(s.scratch + u"/device"_s, s.target);
         },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile,
     .needsRoot = true},
    // Not a byte free: even a small picture or a stage does not fit.
    {.name = "DiskFullSmallPicture",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other) && fillUp(s.folder); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kDiskFull,
     .smallDisk = true,
     .renderSide = 22,
     .needsRoot = true},
    // Room for a stage, not for a 440 x 440 picture.
    {.name = "DiskFullLargePicture",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kDiskFull,
     .smallDisk = true,
     .needsRoot = true},
    // A picture over its own stage would destroy what it shows; saving a
    // stage over the file it came from is what Save is for.
    {.name = "OutputIsTheInput",
     .make =
         [](Scene &s) {
             s.input = s.target;
             return makeFile(s.target, oldBytes(), 0666, s.other);
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kSameAsInput},
    {.name = "OutputIsALinkToTheInput",
     .make =
         [](Scene &s) {
             s.input = s.scratch + u"/stage.st2"_s;
             return makeFile(s.input, oldBytes(), 0666, s.other) && QFile::link(s.input, s.target);
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kSameAsInput},
    {.name = "OutputIsAHardLinkToTheInput",
     .make =
         [](Scene &s) {
             s.input = s.folder + u"/stage.st2"_s;
             return makeFile(s.input, oldBytes(), 0666, s.other)
                 && ::link(encoded(s.input).constData(), encoded(s.target).constData()) == 0;
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kSameAsInput},
};

std::vector<WriterCase> allCases()
{
    std::vector<WriterCase> cases;
    for (const TargetRow &row : kRows)
        for (Writer writer : {Writer::Save, Writer::SaveAs, Writer::Render})
            for (User user : {User::Root, User::Unprivileged})
                cases.push_back({row, writer, user});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, FileWriters, testing::ValuesIn(allCases()), caseName);

} // namespace
