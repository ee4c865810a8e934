// SPDX-License-Identifier: MIT
// Every way the program writes a file a user names (Save, Save As and
// --render) against every kind of target: what each may replace, what it
// must refuse, and that a refused or failed write leaves the old content as
// it was and no stray file beside it. Each row runs as root and as an
// unprivileged user, since root passes every permission bit.
#include "commandline/commandline.h"
#include "editor/mainwindow.h"
#include "stage/stagefile.h"
#include "stagetools/stagetools.h"
#include "tests/editor/mainwindowparts.h"
#include "tests/editor/recordingerrordisplay.h"
#include "tests/editor/scriptedfiledialog.h"
#include "tests/stage/fileattributes.h"
#include "tests/stage/namedrow.h"
#include "tests/stage/stagetestdata.h"
#include "tests/stage/unprivileged.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using stagetest::PrintTo;

constexpr uid_t kNobody = 65534;
/// A colleague who shares a group with the unprivileged writer.
constexpr uid_t kColleague = 65001;
constexpr gid_t kShared = 65002;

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
    /// Groups the unprivileged writer is a member of besides its own.
    std::vector<gid_t> writerGroups;
    /// A file the row mounted over the target, to be taken away again.
    bool bindMounted = false;
    /// A file system the row mounted in the folder, to be taken away again.
    QString mountedDisk;
};

/// A regular file at `path` with `bytes`, `mode` and `owner`, of the
/// owner's own group: this process's, or the one of the same number (the
/// unprivileged users here have one).
bool makeFile(const QString &path, QByteArrayView bytes, mode_t mode, uid_t owner)
{
    const gid_t group = owner == ::geteuid() ? ::getegid() : owner;
    return stagetest::writeBytes(path, bytes) && ::chmod(encoded(path).constData(), mode) == 0
        && ::chown(encoded(path).constData(), owner, group) == 0;
}

/// The stage every target holds before a write: a stage, so that --render
/// can read it where the output is the input.
QByteArray oldBytes()
{
    return stagetest::mapDigits(stagetest::gridFromRows(stagetest::kDefaultRows)) + "0\r\n";
}

/// An old stage longer than any the program writes, its best score many
/// digits long: a write in place that does not cut the file to its new
/// length leaves the old tail.
QByteArray longerOldBytes()
{
    return stagetest::mapDigits(stagetest::gridFromRows(stagetest::kDefaultRows)) + QByteArray(600, '9')
        + "\r\n";
}

/// An old stage on a small file system of its own, mounted at the
/// target's folder and then made read-only.
bool makeOnReadOnlyDisk(Scene &s)
{
    const QByteArray disk = encoded(QFileInfo(s.target).path());
    if (!QDir().mkpath(QFileInfo(s.target).path())
        || ::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=12k,mode=0777") != 0)
        return false;
    s.mountedDisk = QFileInfo(s.target).path();
    return makeFile(s.target, oldBytes(), 0666, s.other)
        && ::mount(nullptr, disk.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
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

/// A file of the shared group in a folder of the shared group, as a team's
/// stages are kept, and the unprivileged writer a member of that group.
bool makeGroupFile(Scene &s, uid_t owner, mode_t mode)
{
    s.writerGroups = {kShared};
    return makeFile(s.target, oldBytes(), mode, owner)
        && ::chown(encoded(s.target).constData(), owner, kShared) == 0
        && ::chown(encoded(s.folder).constData(), 0, kShared) == 0;
}

/// Gives the file at `path` an ACL entry for a user of its own, through
/// the system's setfacl as a person would; false where the file system
/// keeps no ACLs.
bool addAclEntry(const QString &path)
{
    const std::string command = "setfacl -m u:65003:r-- '" + path.toStdString() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

/// What a name carries besides its bytes: the chain of links that starts
/// there and what the file at its end has.
struct Carried {
    std::vector<std::string> links; ///< each link of the chain, "name -> target"
    QString end;                    ///< the name at the chain's end
    bool exists = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    std::map<std::string, std::string> attributes; ///< extended attributes: ACLs, labels
    QStringList otherNames;                        ///< hard links to it in the scene's folders
};

std::map<std::string, std::string> attributesOf(const QString &path)
{
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t listed = ::llistxattr(encoded(path).constData(), names.data(), names.size());
    for (size_t start = 0; listed > 0 && start < static_cast<size_t>(listed);) {
        const std::string name(names.c_str() + start);
        start += name.size() + 1;
        std::string value(65536, '\0');
        const ssize_t size = ::lgetxattr(encoded(path).constData(), name.c_str(), value.data(), value.size());
        value.resize(size < 0 ? 0 : size);
        attributes[name] = value;
    }
    return attributes;
}

Carried carriedBy(const QString &path, const Scene &scene)
{
    Carried carried;
    carried.end = path;
    struct stat info {
    };
    for (int i = 0; i < 10 && ::lstat(encoded(carried.end).constData(), &info) == 0 && S_ISLNK(info.st_mode);
         ++i) {
        const QString target = QFile::symLinkTarget(carried.end);
        carried.links.push_back(carried.end.toStdString() + " -> " + target.toStdString());
        carried.end = target;
    }
    carried.exists = ::lstat(encoded(carried.end).constData(), &info) == 0;
    if (!carried.exists)
        return carried;
    carried.owner = info.st_uid;
    carried.group = info.st_gid;
    carried.mode = info.st_mode & 07777;
    carried.inode = info.st_ino;
    carried.attributes = attributesOf(carried.end);
    for (const QString &folder : {scene.folder, scene.scratch}) {
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString other = folder + u'/' + name;
            struct stat otherInfo {
            };
            if (other != carried.end && ::lstat(encoded(other).constData(), &otherInfo) == 0
                && otherInfo.st_ino == info.st_ino && otherInfo.st_dev == info.st_dev)
                carried.otherNames.append(other);
        }
    }
    return carried;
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
    /// The largest file the writer may write (ulimit -f), set as a shell
    /// sets it: SIGXFSZ left to end the writer.
    std::optional<rlim_t> sizeLimit = {};
    /// The target's name in its folder: any legal name.
    const char *targetName = "target";
    /// The length in bytes of the target's whole path, made so by folders
    /// nested in the scene's folder; 0 for none.
    qsizetype pathLength = 0;
    /// The writer's standard output is a pipe while it writes.
    bool standardOutputIsAPipe = false;
    /// No file can have the target's name, so Save has none it opened.
    bool noFileCanHaveTheName = false;
    /// Whether a file that stands there is written in place (it keeps its
    /// inode) or replaced beside; unchecked where not given, and where the
    /// suite does not run as root (the "other" user is then the writer).
    std::optional<bool> inPlaceAsRoot = {};
    std::optional<bool> inPlaceAsUser = {};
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

/// What stands at `path`: a regular file's bytes, or its kind; for a link,
/// what stands at its end, as far as a chain that ends somewhere goes.
std::string stateOf(const QString &path, int links = 0)
{
    struct stat info {
    };
    if (::lstat(encoded(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode)) {
        const QString target = QFileInfo(path).symLinkTarget();
        if (links == 10)
            return "link to " + target.toStdString() + " and so on";
        return "link to " + target.toStdString() + ": " + stateOf(target, links + 1);
    }
    if (S_ISFIFO(info.st_mode))
        return "named pipe";
    if (S_ISCHR(info.st_mode))
        return "character device";
    if (S_ISREG(info.st_mode)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return "file of mode " + std::string(mode) + ": " + stagetest::readBytes(path).toStdString();
    }
    if (S_ISDIR(info.st_mode))
        return "folder of " + stagetest::entries(path).join(u' ').toStdString();
    return "other";
}

/// Runs `task` with its standard output going into a pipe that nothing
/// reads. Non-blocking: a writer that writes into it fails rather than
/// waits.
std::string standardOutputIntoAPipe(const std::function<std::string()> &task)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return "cannot make a pipe";
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(pipe[1], STDOUT_FILENO);
    ::close(pipe[1]);
    std::string result = task();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pipe[0]);
    return result;
}

/// What a case's writer printed or showed, and how it ended.
struct WriteRun {
    int status = 0; ///< --render's exit status; Save's: 0, or 1 when the error box came up
    std::string message;
};

/// Runs `task` with its standard error going into a pipe, which a file-size
/// limit does not touch; what it printed (a few lines, which the pipe holds).
std::string standardErrorOf(const std::function<void()> &task)
{
    int capture[2];
    if (::pipe2(capture, O_CLOEXEC) != 0)
        return "cannot capture standard error";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture[1], STDERR_FILENO);
    ::close(capture[1]);
    task();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(capture[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(capture[0]);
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
        // Copies of old bytes that cannot go beside a file go to the user's
        // state folder: one of the test's own, which every user may write.
        m_state = m_dir.filePath(u"state"_s);
        ASSERT_TRUE(QDir().mkdir(m_state));
        ASSERT_EQ(::chmod(encoded(m_state).constData(), 0777), 0);
        ASSERT_EQ(::setenv("XDG_STATE_HOME", encoded(m_state).constData(), 1), 0);
        if (c.row.smallDisk) {
            ASSERT_EQ(::mount("tmpfs", encoded(m_scene.folder).constData(), "tmpfs", 0, "size=12k,mode=0777"),
                      0)
                << std::strerror(errno);
            m_mounted = true;
        }
        if (c.row.pathLength != 0) {
            // Folders of 200 bytes, the last one of what is left.
            qsizetype left = c.row.pathLength - encoded(m_scene.folder).size() - 1
                - qsizetype(std::strlen(c.row.targetName));
            ASSERT_GT(left, 1);
            for (qsizetype length = 200; left > 0; left -= length + 1) {
                if (left <= 256)
                    length = left - 1;
                m_scene.folder += u'/' + QString(length, u'd');
                ASSERT_EQ(::mkdir(encoded(m_scene.folder).constData(), 0755), 0) << std::strerror(errno);
            }
        }
        m_scene.target = m_scene.folder + u'/' + QString::fromUtf8(c.row.targetName);
        if (c.row.pathLength != 0) {
            ASSERT_EQ(encoded(m_scene.target).size(), c.row.pathLength);
        }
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
        ::unsetenv("XDG_STATE_HOME");
        if (GetParam().row.folderAttributes != 0)
            setAttributes(m_scene.folder, 0);
        ::chmod(encoded(m_scene.folder).constData(), 0755);
        if (m_scene.bindMounted)
            ::umount2(encoded(m_scene.target).constData(), MNT_DETACH);
        if (!m_scene.mountedDisk.isEmpty())
            ::umount2(encoded(m_scene.mountedDisk).constData(), MNT_DETACH);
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
    WriteRun write(Writer writer, User user, const TargetRow &row)
    {
        const auto writeTask = [&]() -> std::string {
            if (writer == Writer::Render) {
                int status = -1;
                const std::string err = standardErrorOf([&] {
                    const auto bytes = [](const QString &name) { return encoded(name).toStdString(); };
                    status = runWithoutEditor(
                        parseCommandLine({"varnhlot3", "--render", bytes(m_scene.input),
                                          bytes(m_scene.target), "--size", std::to_string(row.renderSide)},
                                         bytes(m_scene.folder)));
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
        const auto task = [&]() -> std::string {
            return row.standardOutputIsAPipe ? standardOutputIntoAPipe(writeTask) : writeTask();
        };
        const auto limitedTask = [&]() -> std::string {
            if (row.sizeLimit) {
                const rlimit limit{*row.sizeLimit, *row.sizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return "could not set the file-size limit";
            }
            return task();
        };
        std::string output;
        if (user == User::Root && !row.sizeLimit) {
            output = task();
        } else {
            // A write the size limit stops may end the process by SIGXFSZ.
            const UnprivilegedRun run = user == User::Root
                ? runInChild(limitedTask)
                : runUnprivileged(limitedTask, m_scene.writerGroups);
            if (run.result != UnprivilegedRun::Result::Ran)
                return {-1, run.output};
            output = run.output;
        }
        const size_t end = output.find('\n');
        return {std::stoi(output.substr(0, end)), output.substr(end + 1)};
    }

    QTemporaryDir m_dir;
    Scene m_scene;
    QString m_state;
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
        ASSERT_TRUE(QDir().mkpath(QFileInfo(scene.target).path()));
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
    const Carried carriedBefore = carriedBy(scene.target, scene);
    QStringList entriesBefore = stagetest::entries(scene.folder);
    const QStringList scratchBefore = stagetest::entries(scene.scratch);
    ASSERT_EQ(::chmod(encoded(scene.folder).constData(), row.folderMode), 0);
    if (row.folderAttributes != 0) {
        if (const std::string why = setAttributes(scene.folder, row.folderAttributes); !why.empty())
            GTEST_SKIP() << "no append-only or immutable folders here: " << why;
    }

    const WriteRun run = write(c.writer, c.user, row);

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
        // What the file carries stays: its owner, group, mode and extended
        // attributes, every link of the chain to it, and every other name
        // it has sees the new bytes. A new file is the writer's.
        const Carried after = carriedBy(scene.target, scene);
        EXPECT_EQ(after.links, carriedBefore.links) << "a link of the chain was replaced";
        if (carriedBefore.exists) {
            EXPECT_EQ(after.owner, carriedBefore.owner);
            EXPECT_EQ(after.group, carriedBefore.group);
            EXPECT_EQ(after.mode, carriedBefore.mode);
            EXPECT_EQ(after.attributes, carriedBefore.attributes);
            for (const QString &name : carriedBefore.otherNames) {
                EXPECT_EQ(stagetest::readBytes(name), stagetest::readBytes(written))
                    << name.toStdString() << " kept the old content";
            }
            const std::optional<bool> inPlace = c.user == User::Root ? row.inPlaceAsRoot : row.inPlaceAsUser;
            if (inPlace && ::geteuid() == 0) {
                EXPECT_EQ(after.inode == carriedBefore.inode, *inPlace)
                    << (*inPlace ? "replaced beside" : "written in place");
            }
        } else {
            EXPECT_EQ(after.owner, scene.writer);
        }
        const QString targetName = QFileInfo(scene.target).fileName();
        if (!entriesBefore.contains(targetName)) {
            entriesBefore.append(targetName);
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
    if (!carriedBefore.exists && QFileInfo(carriedBefore.end).absolutePath() == scene.scratch
        && expected == Outcome::Writes) {
        EXPECT_EQ(stagetest::entries(scene.scratch).size(), scratchBefore.size() + 1);
    } else {
        EXPECT_EQ(stagetest::entries(scene.scratch), scratchBefore)
            << "something was left beside a link's file";
    }
    EXPECT_EQ(stagetest::entries(m_state + u"/varnhlot3"_s), QStringList()) << "a copy of old bytes was left";
}

const char *const kNoRegularFile = "通常のファイルではありません";
const char *const kNoPermission = "書き込む権限がありません";
const char *const kDiskFull = "ディスクに空きがありません";
const char *const kSameAsInput = "読み込むステージと同じファイルです";
const char *const kTooLarge = "ファイルが大きすぎます";
const char *const kNoFolder = "フォルダーがありません";
const char *const kReadOnlyDisk = "読み取り専用のファイルシステムです";
const char *const kTooManyLinks = "シンボリックリンクが多すぎます";
const char *const kNameTooLong = "ファイル名が長すぎます";

/// 85 characters of three bytes each: 255 bytes, the longest legal name.
const char *const kLongestName
    = "面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面"
      "面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面面";
/// A byte longer.
const std::string kTooLongName = kLongestName + std::string("a");

const TargetRow kRows[] = {
    {.name = "NewName",
     .make = [](Scene &) { return true; },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    // Root gives the replacement to the file's owner; a user who may not
    // writes the file in place.
    {.name = "WritableFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .inPlaceAsRoot = false,
     .inPlaceAsUser = true},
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
    // The folder refuses the temporary file: written in place, over a
    // longer old file.
    {.name = "WritableFileInReadOnlyFolder",
     .make = [](Scene &s) { return makeFile(s.target, longerOldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 0555,
     .inPlaceAsRoot = false,
     .inPlaceAsUser = true},
    {.name = "ReadOnlyFileInReadOnlyFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0444, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Refuses,
     .renderReason = kNoPermission,
     .folderMode = 0555},
    // As /tmp: only the owner may rename over the file, but anyone may write it.
    {.name = "StickyFolderWithAnotherUsersFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 01777,
     .needsRoot = true,
     .inPlaceAsRoot = false,
     .inPlaceAsUser = true},
    {.name = "StickyFolderWithAnotherUsersReadOnlyFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0644, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Refuses,
     .renderReason = kNoPermission,
     .folderMode = 01777,
     .needsRoot = true},
    {.name = "AppendOnlyFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderAttributes = FS_APPEND_FL,
     .inPlaceAsRoot = true,
     .inPlaceAsUser = true},
    // The system tells even a user who may not read the folder that it
    // keeps its names: nothing may be left there that could not go again.
    {.name = "AppendOnlyFolderTheUserMayNotRead",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 0333,
     .folderAttributes = FS_APPEND_FL,
     .inPlaceAsRoot = true,
     .inPlaceAsUser = true},
    {.name = "ImmutableFolder",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderAttributes = FS_IMMUTABLE_FL,
     .inPlaceAsRoot = true,
     .inPlaceAsUser = true},
    {.name = "NamedPipe",
     .make = [](Scene &s) { return makePipe(s.target); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile},
    // No temporary file can be made there, and the pipe is not waited on.
    {.name = "NamedPipeInReadOnlyFolder",
     .make = [](Scene &s) { return makePipe(s.target); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile,
     .folderMode = 0555},
    {.name = "Folder",
     .make =
         [](Scene &s) {
             return QDir().mkdir(s.target) && stagetest::writeBytes(s.target + u"/inside.st2"_s, oldBytes());
         },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile},
    {.name = "FolderThatDoesNotExist",
     .make = [](Scene &s) { return QDir(QFileInfo(s.target).path()).removeRecursively(); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoFolder,
     .targetName = "missing/target"},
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
    {.name = "LinkToDevNull",
     .make = [](Scene &s) { return QFile::link(u"/dev/null"_s, s.target); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile},
    // What the name stands for is the system's to say: a link in /proc
    // names a pipe by no name of a file.
    {.name = "LinkToStandardOutputOntoAPipe",
     .make = [](Scene &s) { return QFile::link(u"/dev/stdout"_s, s.target); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNoRegularFile,
     .standardOutputIsAPipe = true},
    // Not a byte free: a replacement beside does not fit. Another user's
    // file is written in place, where a stage or a small picture fits in
    // the room the old file holds.
    {.name = "DiskFullSmallPicture",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other) && fillUp(s.folder); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Writes,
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
    // What a replaced file carries stays with it. Root's replacement takes
    // the owner and group; a user who may not give a file away writes it
    // in place instead.
    {.name = "OwnFileOfTheSharedGroup",
     .make = [](Scene &s) { return makeGroupFile(s, s.writer, 0640); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 0775,
     .needsRoot = true},
    {.name = "ColleaguesFileOfTheSharedGroup",
     .make = [](Scene &s) { return makeGroupFile(s, kColleague, 0660); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 02775,
     .needsRoot = true},
    // Set-group-ID, as a team's files may be: root's replacement keeps it.
    {.name = "SetGroupIdFile",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 02664, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Refuses,
     .renderReason = kNoPermission,
     .needsRoot = true,
     .inPlaceAsRoot = false},
    {.name = "OwnFileWithAnAclEntry",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0640, s.writer) && addAclEntry(s.target); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    {.name = "OthersFileWithAnAclEntry",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other) && addAclEntry(s.target); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .needsRoot = true},
    // Both names see the new content, written in place over a longer old one.
    {.name = "FileWithTwoNames",
     .make =
         [](Scene &s) {
             return makeFile(s.target, longerOldBytes(), 0666, s.other)
                 && ::link(encoded(s.target).constData(), encoded(s.scratch + u"/second"_s).constData()) == 0;
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    {.name = "LongestName",
     .make = [](Scene &) { return true; },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .targetName = kLongestName},
    {.name = "FileOfTheLongestName",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .targetName = kLongestName},
    // A path as long as the system takes, with a short name at its end
    // (shorter than the temporary file's).
    {.name = "NewNameAtTheLongestPath",
     .make = [](Scene &) { return true; },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .targetName = "a.png",
     .pathLength = 4090},
    {.name = "FileAtTheLongestPath",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.writer); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .targetName = "a.png",
     .pathLength = 4090,
     .inPlaceAsRoot = false,
     .inPlaceAsUser = false},
    // A folder one may write but not read cannot be synced: saved all the same.
    {.name = "NewNameInAFolderThatCannotBeRead",
     .make = [](Scene &) { return true; },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 0333},
    {.name = "OwnFileInAFolderThatCannotBeRead",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0644, s.writer); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .folderMode = 0333,
     .inPlaceAsRoot = false,
     .inPlaceAsUser = false},
    // Written in place by its owner (the folder takes no new name), a
    // picture that does not fit leaves the old file whole.
    {.name = "DiskFullInPlace",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0644, s.writer); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kDiskFull,
     .folderMode = 0555,
     .smallDisk = true,
     .renderSide = 2200,
     .needsRoot = true},
    // A size limit is refused like a full disk, in place or beside, and
    // never ends the writer by SIGXFSZ.
    {.name = "SizeLimitInPlace",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0644, s.writer); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kTooLarge,
     .folderMode = 0555,
     .sizeLimit = 2048},
    // Exactly a stage's length is within the limit.
    {.name = "SizeLimitOfAStage",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .renderAsRoot = Outcome::Refuses,
     .renderAsUser = Outcome::Refuses,
     .renderReason = kTooLarge,
     .sizeLimit = 487},
    {.name = "SizeLimitOfNothing",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kTooLarge,
     .sizeLimit = 0},
    {.name = "SizeLimitShorterThanAStage",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kTooLarge,
     .sizeLimit = 100},
    {.name = "SizeLimitShorterThanAStageInPlace",
     .make = [](Scene &s) { return makeFile(s.target, oldBytes(), 0666, s.other); },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kTooLarge,
     .folderMode = 0555,
     .sizeLimit = 100},
    // Written in place over an old file longer than the limit: its old
    // bytes could be neither copied nor put back.
    {.name = "SizeLimitShorterThanTheOldFileInPlace",
     .make =
         [](Scene &s) {
             return makeFile(s.target, longerOldBytes(), 0644, s.writer)
                 && ::link(encoded(s.target).constData(), encoded(s.folder + u"/second"_s).constData()) == 0;
         },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kTooLarge,
     .sizeLimit = 1024},
    // Every link of a chain stays a link; the file at its end is written.
    {.name = "ChainOfLinksToANewName",
     .make =
         [](Scene &s) {
             return QFile::link(s.scratch + u"/middle"_s, s.target)
                 && QFile::link(s.scratch + u"/end"_s, s.scratch + u"/middle"_s);
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    {.name = "ChainOfLinksToAFile",
     .make =
         [](Scene &s) {
             return makeFile(s.scratch + u"/end"_s, oldBytes(), 0666, s.other)
                 && QFile::link(s.scratch + u"/middle"_s, s.target)
                 && QFile::link(s.scratch + u"/end"_s, s.scratch + u"/middle"_s);
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes},
    // Refused for the reasons the system gives, in their words.
    {.name = "ReadOnlyFileSystem",
     .make = makeOnReadOnlyDisk,
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kReadOnlyDisk,
     .needsRoot = true,
     .targetName = "disk/target"},
    {.name = "LinkLoop",
     .make =
         [](Scene &s) {
             return QFile::link(s.scratch + u"/loop"_s, s.target)
                 && QFile::link(s.target, s.scratch + u"/loop"_s);
         },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kTooManyLinks},
    {.name = "NameTooLong",
     .make = [](Scene &) { return true; },
     .asRoot = Outcome::Refuses,
     .asUser = Outcome::Refuses,
     .renderReason = kNameTooLong,
     .targetName = kTooLongName.c_str(),
     .noFileCanHaveTheName = true},
    // A single file mounted over the name (as into a container): it cannot
    // be renamed over, but it can be written.
    {.name = "BindMountedFile",
     .make =
         [](Scene &s) {
             if (!makeFile(s.target, oldBytes(), 0666, s.writer)
                 || !makeFile(s.scratch + u"/mounted"_s, oldBytes(), 0666, s.writer))
                 return false;
             s.bindMounted = ::mount(encoded(s.scratch + u"/mounted"_s).constData(),
                                     encoded(s.target).constData(), nullptr, MS_BIND, nullptr)
                 == 0;
             return s.bindMounted;
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .needsRoot = true},
    // A folder whose default ACL lets another user in: the replacement, a
    // new file there, inherits it, and must not let more people read it
    // than the old file did.
    {.name = "FileWithoutAclInFolderWithDefaultAcl",
     .make =
         [](Scene &s) {
             const std::string command
                 = "setfacl -d -m u:65003:rw '" + s.folder.toStdString() + "' 2>/dev/null";
             return makeFile(s.target, oldBytes(), 0640, s.writer) && std::system(command.c_str()) == 0;
         },
     .asRoot = Outcome::Writes,
     .asUser = Outcome::Writes,
     .inPlaceAsRoot = false,
     .inPlaceAsUser = false},
};

std::vector<WriterCase> allCases()
{
    std::vector<WriterCase> cases;
    for (const TargetRow &row : kRows)
        for (Writer writer : {Writer::Save, Writer::SaveAs, Writer::Render})
            for (User user : {User::Root, User::Unprivileged})
                if (writer != Writer::Save || !row.noFileCanHaveTheName)
                    cases.push_back({row, writer, user});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, FileWriters, testing::ValuesIn(allCases()), caseName);

// A save the editor reports as done survives a power cut: the new file's
// bytes are on the disk before it takes the name, and the folder that
// holds the name after. The writer's system calls, as strace sees them,
// with the names of the descriptors they are made on.
enum class Program { Render, Thumbnailer };

struct SyncRow {
    const char *name;
    Program program;
    User user;
    mode_t folderMode;
    /// Who owns the file that stands at the output's name: none, the
    /// writer, or root.
    enum { Nothing, Writers, Roots } existing;
    /// What the writer syncs and renames, in order: "sync temporary" (the
    /// hidden file beside), "rename", "sync folder", "sync output".
    std::vector<std::string> steps;
};

class WriterSyncs : public testing::TestWithParam<SyncRow>
{
protected:
    void TearDown() override { ::chmod(encoded(m_folder).constData(), 0755); }

    QTemporaryDir m_dir;
    QString m_folder;
};

/// `program`, where the unprivileged user may run it: there itself, or,
/// where a folder above it keeps that user out (a build in a home of mode
/// 0700), a copy in `folder`, which that user reaches. It loads nothing
/// from the build. Empty, with `why` set, where it cannot be run so.
QString runnableByNobody(const QString &program, const QString &folder, std::string *why)
{
    const QByteArray path = encoded(program);
    const UnprivilegedRun reach = runUnprivileged([&path]() -> std::string {
        return ::access(path.constData(), X_OK) == 0 ? "" : std::strerror(errno);
    });
    if (reach.result != UnprivilegedRun::Result::Ran) {
        *why = reach.output;
        return {};
    }
    if (reach.output.empty())
        return program;
    const QString copy = folder + u'/' + QFileInfo(program).fileName();
    if (!QFile::copy(program, copy) || ::chmod(encoded(copy).constData(), 0755) != 0) {
        *why = "cannot copy " + program.toStdString() + " where nobody reaches it";
        return {};
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(u"runuser"_s, {u"-u"_s, u"nobody"_s, u"--"_s, copy, u"--version"_s});
    if (!run.waitForFinished(20000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        *why = "a copy of " + program.toStdString()
            + " does not run as nobody: " + run.readAll().toStdString();
        return {};
    }
    return copy;
}

/// The writer's steps in the trace at `log`, each named by what its
/// descriptor stands for.
std::vector<std::string> stepsIn(const QString &log, const QString &folder, const QString &output,
                                 const QString &copies = {})
{
    std::vector<std::string> steps;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {"no trace"};
    const QRegularExpression sync(uR"(\b(?:fsync|fdatasync)\(\d+<([^>]*)>(?:\(deleted\))?\) = 0)"_s);
    const QRegularExpression rename(uR"(\brename(?:at2?)?\(.* = 0)"_s);
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (const QRegularExpressionMatch match = sync.match(line); match.hasMatch()) {
            const QString synced = match.captured(1);
            if (synced == folder)
                steps.push_back("sync folder");
            else if (synced == output)
                steps.push_back("sync output");
            else if (QFileInfo(synced).path() == folder
                     && (QFileInfo(synced).fileName().startsWith(u".varnhlot3-")
                         || QFileInfo(synced).fileName().startsWith(u'#')))
                // A hidden file of its own name, or one of none yet (O_TMPFILE).
                steps.push_back("sync temporary");
            else if (!copies.isEmpty() && synced == copies)
                steps.push_back("sync copy's folder");
            else if (!copies.isEmpty() && QFileInfo(synced).path() == copies)
                steps.push_back("sync copy");
            else
                steps.push_back("sync " + synced.toStdString());
        } else if (rename.match(line).hasMatch()) {
            steps.push_back("rename");
        }
    }
    return steps;
}

TEST_P(WriterSyncs, TheFileFirstThenTheFolder)
{
    const SyncRow &row = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    if (::geteuid() != 0 && (row.user == User::Root || row.existing == SyncRow::Roots))
        GTEST_SKIP() << "needs root";
    ASSERT_EQ(::chmod(encoded(m_dir.path()).constData(), 0755), 0);
    m_folder = m_dir.filePath(u"folder"_s);
    ASSERT_TRUE(QDir().mkdir(m_folder));
    const QString input = m_dir.filePath(u"input.st2"_s);
    ASSERT_TRUE(makeFile(input, oldBytes(), 0644, ::geteuid()));
    const QString output = m_folder + u"/out.png"_s;
    const uid_t writer = row.user == User::Root || ::geteuid() != 0 ? ::geteuid() : kNobody;
    if (row.existing != SyncRow::Nothing) {
        ASSERT_TRUE(makeFile(output, "old", 0666, row.existing == SyncRow::Writers ? writer : 0));
    }
    ASSERT_EQ(::chmod(encoded(m_folder).constData(), row.folderMode), 0);

    const QString log = m_dir.filePath(u"trace"_s);
    QStringList arguments{u"-f"_s,
                          u"-qq"_s,
                          u"-y"_s,
                          u"-e"_s,
                          u"signal=none"_s,
                          u"-e"_s,
                          u"trace=fsync,fdatasync,rename,renameat,renameat2"_s,
                          u"-o"_s,
                          log};
    QString program = row.program == Program::Render ? QStringLiteral(VARNHLOT3_PROGRAM)
                                                     : QStringLiteral(THUMBNAILER_PROGRAM);
    if (row.user == User::Unprivileged && ::geteuid() == 0) {
        arguments << u"-u"_s << u"nobody"_s;
        std::string why;
        program = runnableByNobody(program, m_dir.path(), &why);
        if (program.isEmpty())
            GTEST_SKIP() << why;
    }
    if (row.program == Program::Render)
        arguments << program << u"--render"_s << input << output;
    else
        arguments << program << u"--size"_s << u"128"_s << input << output;
    QProcess strace;
    strace.setProcessChannelMode(QProcess::ForwardedChannels);
    // LeakSanitizer cannot look at a traced program (in a sanitized build).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
    const QString state = m_dir.filePath(u"state"_s);
    ASSERT_TRUE(QDir().mkdir(state));
    ASSERT_EQ(::chmod(encoded(state).constData(), 0777), 0);
    environment.insert(u"XDG_STATE_HOME"_s, state);
    strace.setProcessEnvironment(environment);
    strace.start(u"strace"_s, arguments);
    ASSERT_TRUE(strace.waitForStarted()) << "strace is needed here (scripts/packages.txt)";
    ASSERT_TRUE(strace.waitForFinished(60000));
    ASSERT_EQ(::chmod(encoded(m_folder).constData(), 0755), 0);
    EXPECT_EQ(stagetest::entries(state + u"/varnhlot3"_s), QStringList()) << "a copy of old bytes was left";

    EXPECT_EQ(strace.exitCode(), 0);
    EXPECT_TRUE(stagetest::readBytes(output).startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(stagetest::entries(m_folder), QStringList{u"out.png"_s});
    EXPECT_EQ(stepsIn(log, m_folder, output, state + u"/varnhlot3"_s), row.steps);
}

const std::vector<std::string> kBeside{"sync temporary", "rename", "sync folder"};

INSTANTIATE_TEST_SUITE_P(
    Writes, WriterSyncs,
    testing::Values(
        SyncRow{"NewFile", Program::Render, User::Root, 0755, SyncRow::Nothing, kBeside},
        SyncRow{"OwnFile", Program::Render, User::Unprivileged, 0777, SyncRow::Writers, kBeside},
        // The name stays the file's: nothing of the folder changes. A copy
        // of the old bytes is on the disk first, in the user's state folder
        // as the file's own folder takes none.
        SyncRow{"InPlace",
                Program::Render,
                User::Unprivileged,
                0555,
                SyncRow::Roots,
                {"sync copy", "sync copy's folder", "sync output"}},
        // The folder cannot be opened to be synced: saved unsynced.
        SyncRow{"FolderThatCannotBeRead",
                Program::Render,
                User::Unprivileged,
                0333,
                SyncRow::Nothing,
                {"sync temporary", "rename"}},
        // A thumbnail service's scratch file is not synced, nor its folder.
        SyncRow{"ThumbnailIntoItsScratchFile", Program::Thumbnailer, User::Root, 0755, SyncRow::Writers, {}},
        SyncRow{"ThumbnailOfANewName", Program::Thumbnailer, User::Root, 0755, SyncRow::Nothing, {}}),
    stagetest::RowName());

// Faults injected into the writer's system calls of the real programs, over
// a file of one name (replaced beside), of two hard links and in a folder
// the user may not write (both written in place): every name keeps its old
// bytes, or the reason says what it holds; a copy of the old bytes is left
// only where they could not be put back, and then the reason names it.
enum class Names { One, TwoHardLinks, InFolderTheUserMayNotWrite, WriteOnlyTwoHardLinks };

const char *const kIoError = "入出力エラーです";
const char *const kNewButUnsynced = "ファイルは新しい内容になりましたが、停電などで失われることがあります";
const char *const kDamaged = "ファイルが壊れています。元の内容は ";

/// strace's options that inject `fault` (its inject=...) and keep no trace.
QStringList injecting(const QString &fault)
{
    return {u"-o"_s, u"/dev/null"_s, u"-e"_s, u"inject="_s + fault};
}

/// A program run under strace, with the state folder its copies go to.
class TracedProgram
{
public:
    /// Starts `program` with `arguments` under strace with `options`, as
    /// nobody where `asNobody`.
    TracedProgram(const QStringList &options, Program program, const QStringList &arguments, bool asNobody,
                  const QString &state)
    {
        QStringList command{u"-f"_s, u"-qq"_s};
        command << options;
        if (asNobody && ::geteuid() == 0)
            command << u"-u"_s << u"nobody"_s;
        command << QString::fromUtf8(program == Program::Render ? VARNHLOT3_PROGRAM : THUMBNAILER_PROGRAM);
        command << arguments;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LeakSanitizer cannot look at a traced program (in a sanitized build).
        environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
        environment.insert(u"XDG_STATE_HOME"_s, state);
        m_strace.setProcessEnvironment(environment);
        m_strace.start(u"strace"_s, command);
    }

    bool started() { return m_strace.waitForStarted(); }

    /// Waits until the program stands at the entry of system call `number`
    /// (an injected delay holds it there). False after ten seconds.
    bool waitUntilIn(int number)
    {
        for (int i = 0; i < 1000; ++i) {
            const QByteArray children
                = stagetest::readBytes(u"/proc/%1/task/%1/children"_s.arg(m_strace.processId()));
            m_program = children.trimmed().toInt();
            if (m_program > 0
                && stagetest::readBytes(u"/proc/%1/syscall"_s.arg(m_program)).split(' ').value(0).toInt()
                    == number)
                return true;
            ::usleep(10000);
        }
        return false;
    }

    void kill() const { ::kill(m_program, SIGKILL); }

    /// The exit status (-1 where killed) and what it said.
    std::pair<int, std::string> finished()
    {
        if (!m_strace.waitForFinished(60000))
            return {-2, "still running"};
        return {m_strace.exitStatus() == QProcess::NormalExit ? m_strace.exitCode() : -1,
                m_strace.readAllStandardError().toStdString()};
    }

private:
    QProcess m_strace;
    pid_t m_program = 0;
};

/// The folder, the target of the names a row asks for, and the stage a
/// program reads; the user's state folder for copies beside it.
class TracedWriteScene : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(::chmod(encoded(m_dir.path()).constData(), 0755), 0);
        m_folder = m_dir.filePath(u"folder"_s);
        m_state = m_dir.filePath(u"state"_s);
        m_input = m_dir.filePath(u"input.st2"_s);
        m_output = m_folder + u"/out.png"_s;
        ASSERT_TRUE(QDir().mkdir(m_folder));
        ASSERT_TRUE(QDir().mkdir(m_state));
        ASSERT_EQ(::chmod(encoded(m_state).constData(), 0777), 0);
        ASSERT_TRUE(makeFile(m_input, stagetest::mapDigits(stagetest::randomGrid(31)) + "0\r\n", 0644, 0));
    }

    void TearDown() override { ::chmod(encoded(m_folder).constData(), 0755); }

    /// Makes out.png with the old bytes, under the names `names` asks for;
    /// false where that needs root and this is not.
    bool make(Names names)
    {
        const uid_t owner = asNobody(names) ? kNobody : ::geteuid();
        if (owner != ::geteuid() && ::geteuid() != 0)
            return false;
        // A file the user may only write is longer than the new picture,
        // so that the C library's way of reserving room would read it.
        const bool writeOnly = names == Names::WriteOnlyTwoHardLinks;
        m_old = writeOnly ? oldBytes().repeated(16) : oldBytes();
        if (!makeFile(m_output, m_old, writeOnly ? 0200 : 0644, owner))
            return false;
        if (names == Names::TwoHardLinks || names == Names::WriteOnlyTwoHardLinks)
            return ::link(encoded(m_output).constData(), encoded(m_folder + u"/2.png"_s).constData()) == 0;
        if (names == Names::InFolderTheUserMayNotWrite)
            return ::chmod(encoded(m_folder).constData(), 0555) == 0;
        return true;
    }

    QStringList names(Names names) const
    {
        return names == Names::TwoHardLinks || names == Names::WriteOnlyTwoHardLinks
            ? QStringList{m_output, m_folder + u"/2.png"_s}
            : QStringList{m_output};
    }

    /// Whether the program runs as nobody, whose file out.png then is.
    static bool asNobody(Names names)
    {
        return names == Names::InFolderTheUserMayNotWrite || names == Names::WriteOnlyTwoHardLinks;
    }

    QStringList arguments(Program program, int side = 64) const
    {
        if (program == Program::Render)
            return {u"--render"_s, m_input, m_output, u"--size"_s, QString::number(side)};
        return {u"--size"_s, QString::number(side), m_input, m_output};
    }

    /// Copies of old bytes left beside the file or in the state folder.
    QStringList copies(const QStringList &entriesBefore) const
    {
        QStringList left;
        for (const QString &entry : stagetest::entries(m_folder))
            if (!entriesBefore.contains(entry))
                left << m_folder + u'/' + entry;
        for (const QString &entry : stagetest::entries(m_state + u"/varnhlot3"_s))
            left << m_state + u"/varnhlot3/"_s + entry;
        return left;
    }

    /// Checks that `copy` holds the old bytes of out.png for its owner
    /// alone, under a name that says which file it is.
    static void expectRecoverable(const QString &copy, uid_t writer)
    {
        EXPECT_EQ(stagetest::readBytes(copy), oldBytes()) << copy.toStdString();
        EXPECT_TRUE(copy.contains(u"out.png"_s)) << copy.toStdString();
        struct stat info {
        };
        ASSERT_EQ(::stat(encoded(copy).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777 & ~0644, 0U) << "wider than the old file's mode";
        EXPECT_EQ(info.st_mode & 0077, 0U) << "others may read the copy";
        EXPECT_EQ(info.st_uid, writer);
    }

    static ino_t inodeOf(const QString &path)
    {
        struct stat info {
        };
        return ::stat(encoded(path).constData(), &info) == 0 ? info.st_ino : 0;
    }

    QTemporaryDir m_dir;
    QByteArray m_old; ///< what make() wrote to out.png
    QString m_folder;
    QString m_state;
    QString m_input;
    QString m_output;
};

struct FaultRow {
    const char *name;
    Program program;
    Names names;
    const char *fault; ///< strace's inject=...
    int status;
    /// Words the reason holds; nullptr where the program says nothing.
    const char *reason;
    enum Bytes { Old, New, Neither } bytes;
    /// Whether the file keeps its inode (written in place or untouched).
    bool sameInode = true;
    bool copyLeft = false;
};

class WriterFaults : public TracedWriteScene, public testing::WithParamInterface<FaultRow>
{
};

TEST_P(WriterFaults, EveryNameKeepsItsOldBytesOrTheReasonSaysWhat)
{
    const FaultRow &row = GetParam();
    if (!make(row.names))
        GTEST_SKIP() << "needs root";
    const ino_t inode = inodeOf(m_output);
    const QStringList before = stagetest::entries(m_folder);
    const bool nobody = asNobody(row.names);
    TracedProgram program(injecting(QString::fromUtf8(row.fault)), row.program, arguments(row.program),
                          nobody, m_state);
    ASSERT_TRUE(program.started()) << "strace is needed here (scripts/packages.txt)";
    const auto [status, said] = program.finished();
    ASSERT_EQ(::chmod(encoded(m_folder).constData(), 0755), 0);

    EXPECT_EQ(status, row.status) << said;
    if (row.reason) {
        EXPECT_NE(said.find(row.reason), std::string::npos) << said;
    } else if (row.status == 0) {
        EXPECT_EQ(said, "");
    }
    const QByteArray bytes = stagetest::readBytes(m_output);
    for (const QString &name : names(row.names))
        EXPECT_EQ(stagetest::readBytes(name), bytes) << name.toStdString() << " differs from out.png";
    switch (row.bytes) {
    case FaultRow::Old: EXPECT_EQ(bytes, m_old); break;
    case FaultRow::New: EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n")); break;
    case FaultRow::Neither: EXPECT_NE(bytes, m_old); break;
    }
    EXPECT_EQ(inodeOf(m_output) == inode, row.sameInode);
    const QStringList left = copies(before);
    ASSERT_EQ(left.size(), row.copyLeft ? 1 : 0) << left.join(u' ').toStdString();
    if (row.copyLeft) {
        expectRecoverable(left.front(), nobody ? kNobody : ::geteuid());
        EXPECT_NE(said.find(kDamaged + left.front().toStdString()), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Injected, WriterFaults,
    testing::Values(
        // Replaced beside: the old file is untouched whatever fails before
        // the rename, and no other file is left.
        FaultRow{"ReplacementWrite", Program::Render, Names::One, "write:error=ENOSPC:when=1", 1, kDiskFull,
                 FaultRow::Old},
        FaultRow{"ReplacementSync", Program::Render, Names::One, "fsync:error=EIO:when=1", 1, kIoError,
                 FaultRow::Old},
        FaultRow{"ReplacementLink", Program::Render, Names::One, "linkat:error=ENOSPC:when=1", 1, kDiskFull,
                 FaultRow::Old},
        FaultRow{"Rename", Program::Render, Names::One, "renameat:error=EIO:when=1", 1, kIoError,
                 FaultRow::Old},
        // After the rename: failed, but the file holds the new bytes.
        FaultRow{"FolderSyncAfterTheRename", Program::Render, Names::One, "fsync:error=EIO:when=2", 1,
                 kNewButUnsynced, FaultRow::New, false},
        // Giving the replacement the old file's mode: only a refusal of
        // permission writes in place; a failure fails, an interruption is
        // tried again.
        FaultRow{"ModeFails", Program::Render, Names::One, "fchmod:error=EIO:when=1", 1, kIoError,
                 FaultRow::Old},
        FaultRow{"ModeRefused", Program::Render, Names::One, "fchmod:error=EPERM:when=1", 0, nullptr,
                 FaultRow::New},
        FaultRow{"ModeInterrupted", Program::Render, Names::One, "fchmod:error=EINTR:when=1", 0, nullptr,
                 FaultRow::New, false},
        FaultRow{"AttributesFail", Program::Render, Names::One, "flistxattr:error=EIO:when=1", 1, kIoError,
                 FaultRow::Old},
        // A sync that a signal interrupts is asked again.
        FaultRow{"ReplacementSyncInterrupted", Program::Render, Names::One, "fsync:error=EINTR:when=1", 0,
                 nullptr, FaultRow::New, false},
        FaultRow{"InPlaceSyncInterrupted", Program::Render, Names::TwoHardLinks, "fsync:error=EINTR:when=3",
                 0, nullptr, FaultRow::New},
        // In place, a copy beside first: whatever step fails, the old bytes
        // are put back and the copy goes.
        FaultRow{"CopyWrite", Program::Render, Names::TwoHardLinks, "write:error=EIO:when=1", 1, kIoError,
                 FaultRow::Old},
        FaultRow{"Reserve", Program::Render, Names::TwoHardLinks, "fallocate:error=ENOSPC:when=1", 1,
                 kDiskFull, FaultRow::Old},
        FaultRow{"InPlaceWrite", Program::Render, Names::TwoHardLinks, "pwrite64:error=ENOSPC:when=1", 1,
                 kDiskFull, FaultRow::Old},
        FaultRow{"InPlaceCut", Program::Render, Names::TwoHardLinks, "ftruncate:error=EIO:when=1", 1,
                 kIoError, FaultRow::Old},
        FaultRow{"InPlaceSync", Program::Render, Names::TwoHardLinks, "fsync:error=EIO:when=3", 1, kIoError,
                 FaultRow::Old},
        FaultRow{"PuttingBack", Program::Render, Names::TwoHardLinks, "pwrite64:error=EIO:when=1..2", 1,
                 kIoError, FaultRow::Neither, true, true},
        // The same in a folder the user may not write: the copy goes to the
        // user's state folder.
        FaultRow{"InPlaceWriteAsUser", Program::Render, Names::InFolderTheUserMayNotWrite,
                 "pwrite64:error=ENOSPC:when=1", 1, kDiskFull, FaultRow::Old},
        FaultRow{"InPlaceCutAsUser", Program::Render, Names::InFolderTheUserMayNotWrite,
                 "ftruncate:error=EIO:when=1", 1, kIoError, FaultRow::Old},
        // A file system that reserves no room itself: the C library's way,
        // which reads, is not for a file the user may only write.
        FaultRow{"ReserveByReadingWriteOnly", Program::Render, Names::WriteOnlyTwoHardLinks,
                 "fallocate:error=EOPNOTSUPP:when=1", 0, nullptr, FaultRow::New},
        FaultRow{"PuttingBackAsUser", Program::Render, Names::InFolderTheUserMayNotWrite,
                 "pwrite64:error=EIO:when=1..2", 1, kIoError, FaultRow::Neither, true, true},
        // The thumbnailer writes its scratch file in place, with no copy,
        // but still puts the old bytes back.
        FaultRow{"ThumbnailWrite", Program::Thumbnailer, Names::One, "pwrite64:error=ENOSPC:when=1", 1,
                 nullptr, FaultRow::Old},
        FaultRow{"ThumbnailReserve", Program::Thumbnailer, Names::TwoHardLinks,
                 "fallocate:error=ENOSPC:when=1", 1, nullptr, FaultRow::Old},
        FaultRow{"ThumbnailCut", Program::Thumbnailer, Names::One, "ftruncate:error=EIO:when=1", 1, nullptr,
                 FaultRow::Old}),
    stagetest::RowName());

// A kill while a file is written: in place, its old bytes wait in a synced
// copy to be taken back; replaced beside, nothing is left but the old file.
struct KillRow {
    const char *name;
    Names names;
    /// The system call the program is held at (strace's delay) and killed.
    const char *syscall;
    int number;
    bool copyLeft;
};

class WriterKills : public TracedWriteScene, public testing::WithParamInterface<KillRow>
{
};

TEST_P(WriterKills, TheOldBytesSurvive)
{
    const KillRow &row = GetParam();
    if (!make(row.names))
        GTEST_SKIP() << "needs root";
    const QStringList before = stagetest::entries(m_folder);
    const bool nobody = asNobody(row.names);
    const QString delay = QString::fromUtf8(row.syscall) + u":delay_enter=2000000:when=1"_s;
    TracedProgram program(injecting(delay), Program::Render, arguments(Program::Render), nobody, m_state);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitUntilIn(row.number));
    program.kill();
    program.finished();
    ASSERT_EQ(::chmod(encoded(m_folder).constData(), 0755), 0);

    const QStringList left = copies(before);
    ASSERT_EQ(left.size(), row.copyLeft ? 1 : 0) << left.join(u' ').toStdString();
    if (row.copyLeft)
        expectRecoverable(left.front(), nobody ? kNobody : ::geteuid());
    else
        EXPECT_EQ(stagetest::readBytes(m_output), oldBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Killed, WriterKills,
    testing::Values(KillRow{"BeforeTheReplacementIsSynced", Names::One, "fsync", 74, false},
                    KillRow{"InPlaceBeforeTheReserve", Names::TwoHardLinks, "fallocate", 285, true},
                    KillRow{"InPlaceBeforeTheCut", Names::TwoHardLinks, "ftruncate", 77, true},
                    KillRow{"InPlaceAsUser", Names::InFolderTheUserMayNotWrite, "fallocate", 285, true}),
    stagetest::RowName());

class WriterLocks : public TracedWriteScene
{
};

// Two writers of one hard-linked file: the second waits for the first's
// lock, so the file ends as one picture or the other, never a mix.
TEST_F(WriterLocks, TwoWritersOneAfterTheOther)
{
    ASSERT_TRUE(make(Names::TwoHardLinks));
    QStringList pictures;
    for (int side : {440, 200}) {
        QProcess render;
        render.start(QString::fromUtf8(VARNHLOT3_PROGRAM),
                     {u"--render"_s, m_input, u"-"_s, u"--size"_s, QString::number(side)});
        ASSERT_TRUE(render.waitForFinished(60000));
        pictures << QString::fromLatin1(render.readAllStandardOutput().toBase64());
    }
    // The larger picture's writer is held after its write, before its cut.
    TracedProgram first(injecting(u"ftruncate:delay_enter=1000000:when=1"_s), Program::Render,
                        arguments(Program::Render, 440), false, m_state);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitUntilIn(77));
    QProcess second;
    second.start(QString::fromUtf8(VARNHLOT3_PROGRAM), arguments(Program::Render, 200));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.finished().first, 0);
    EXPECT_EQ(second.exitCode(), 0);

    const QByteArray bytes = stagetest::readBytes(m_output);
    EXPECT_EQ(stagetest::readBytes(m_folder + u"/2.png"_s), bytes);
    EXPECT_TRUE(pictures.contains(QString::fromLatin1(bytes.toBase64()))) << "a mix of both pictures";
    EXPECT_EQ(copies({u"2.png"_s, u"out.png"_s}), QStringList());
}

// The editor's Save waits only a moment for another writer's lock, then
// says the file is in use, and leaves it as it was.
TEST_F(WriterLocks, SaveFailsWhileAnotherWriterHoldsTheFile)
{
    ASSERT_TRUE(make(Names::TwoHardLinks));
    QStringList errors;
    QStringList reasons;
    MainWindow window;
    window.setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors, &reasons));
    ASSERT_TRUE(
        makeFile(m_output, stagetest::mapDigits(stagetest::randomGrid(32)) + "0\r\n", 0644, ::geteuid()));
    window.openStageFile(m_output);
    ASSERT_EQ(errors, QStringList());
    const QByteArray held = stagetest::readBytes(m_output);
    const int fd = ::open(encoded(m_output).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {
    };
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    window.document().setChipAt(3, 3, (window.document().chipAt(3, 3) + 1) % 10);
    windowparts::action(window, "saveStageAction")->trigger();
    ::close(fd);

    EXPECT_EQ(errors, QStringList{u"ファイル %1 を作成できません."_s.arg(m_output)});
    EXPECT_EQ(reasons, QStringList{u"ほかのプログラムがこのファイルに書き込み中です"_s});
    EXPECT_EQ(stagetest::readBytes(m_output), held);
    EXPECT_EQ(stagetest::readBytes(m_folder + u"/2.png"_s), held);
}

class WriterWalks : public TracedWriteScene
{
};

// A descriptor's link to a file that has been removed names it by a text
// that is no file's name: refused, and no file of that text is made.
TEST_F(WriterWalks, DescriptorOfARemovedFileIsRefused)
{
    const std::string command = "cd '" + m_folder.toStdString() + "' && exec 3>gone.png && rm gone.png && '"
        + VARNHLOT3_PROGRAM + "' --render '" + m_input.toStdString() + "' /dev/fd/3 2>&1";
    FILE *shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string said(4096, '\0');
    said.resize(std::fread(said.data(), 1, said.size(), shell));
    EXPECT_NE(::pclose(shell), 0);
    EXPECT_NE(said.find("削除されたファイルです"), std::string::npos) << said;
    EXPECT_EQ(stagetest::entries(m_folder), QStringList());
}

// Where the file system refuses a file without a name, the replacement is
// a hidden file of its own name, removed or renamed as ever.
TEST_F(WriterWalks, ReplacementWithoutO_TMPFILEHasAName)
{
    ASSERT_TRUE(make(Names::One));
    const QString log = m_dir.filePath(u"trace"_s);
    TracedProgram traced({u"-e"_s, u"trace=openat"_s, u"-o"_s, log}, Program::Render,
                         arguments(Program::Render), false, m_state);
    ASSERT_TRUE(traced.started());
    ASSERT_EQ(traced.finished().first, 0);
    const QList<QByteArray> opens = stagetest::readBytes(log).split('\n');
    const auto unnamed = std::find_if(opens.begin(), opens.end(),
                                      [](const QByteArray &line) { return line.contains("O_TMPFILE"); });
    ASSERT_NE(unnamed, opens.end()) << "no O_TMPFILE";
    const QString when = QString::number(unnamed - opens.begin() + 1);
    for (const char *error : {"EOPNOTSUPP", "EISDIR", "EINVAL"}) {
        ASSERT_TRUE(makeFile(m_output, oldBytes(), 0644, ::geteuid()));
        TracedProgram program(injecting(u"openat:error=%1:when=%2"_s.arg(QString::fromUtf8(error), when)),
                              Program::Render, arguments(Program::Render), false, m_state);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.finished(), std::make_pair(0, std::string())) << error;
        EXPECT_TRUE(stagetest::readBytes(m_output).startsWith("\x89PNG\r\n\x1a\n")) << error;
        EXPECT_EQ(stagetest::entries(m_folder), QStringList{u"out.png"_s}) << error;
    }
}

} // namespace
