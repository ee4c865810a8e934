// SPDX-License-Identifier: MIT
// What the desktop hands the editor: a file on the command line, a file
// dropped on the window; and what the editor shows the desktop: its icon,
// its desktop entry and the names of its parts for assistive tools.
#include "editorfixture.h"
#include "mainwindowparts.h"

#include "commandline/commandline.h"
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/startup.h"
#include "files/filename.h"
#include "files/names.h"
#include "stage/chips.h"
#include "stage/stagefile.h"
#include "tests/stage/stagetestdata.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// ---- the command line ------------------------------------------------------

std::string bytesOf(const QString &name)
{
    return files::encodeFileName(name).toStdString();
}

QString nameOf(const std::string &bytes)
{
    return files::decodeFileName(QByteArray::fromStdString(bytes));
}

/// The command line of `arguments` (the program's name first), each given
/// as the bytes files::encodeFileName() makes of it, as the system gives them.
CommandLine parse(const QStringList &arguments, const QString &folder)
{
    std::vector<std::string> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(bytesOf(argument));
    return parseCommandLine(bytes, bytesOf(folder));
}

QStringList namesOf(const std::vector<std::string> &arguments)
{
    QStringList names;
    for (const std::string &argument : arguments)
        names.append(nameOf(argument));
    return names;
}

struct ArgumentsRow {
    std::string name;
    QStringList arguments;      // after the program's name
    int exitCode;               // -1: the editor starts
    const char *output;         // the start of what is printed; nullptr: nothing
    const char *stageFile;      // absolute, or relative to the current folder; nullptr: none
    QStringList qtOptions = {}; // set aside for Qt, when the editor starts
};

void PrintTo(const ArgumentsRow &row, std::ostream *os)
{
    *os << row.name;
}

class CommandLineArguments : public ::testing::TestWithParam<ArgumentsRow>
{
};

TEST_P(CommandLineArguments, SayWhatTheProgramDoes)
{
    const ArgumentsRow &row = GetParam();
    const QString folder = u"/home/user/stages"_s;
    const CommandLine parsed = parse(QStringList{u"varnhlot3"_s} + row.arguments, folder);
    struct {
        bool exitNow;
        int exitCode;
        QString output;
        QString stageFile;
        QStringList qtOptions;
    } result{parsed.exitNow(), parsed.exitCode(), QString::fromStdString(parsed.output),
             nameOf(parsed.stageFile), namesOf(parsed.qtOptions)};

    EXPECT_EQ(result.exitNow, row.exitCode >= 0);
    if (row.exitCode >= 0) {
        EXPECT_EQ(result.exitCode, row.exitCode);
    }
    if (row.output) {
        EXPECT_TRUE(result.output.startsWith(QString::fromUtf8(row.output))) << result.output.toStdString();
    } else {
        EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
    }
    if (row.exitCode == 2) {
        // One line naming the problem, then where the usage is.
        EXPECT_EQ(result.output.count(u'\n'), 2) << result.output.toStdString();
        EXPECT_TRUE(result.output.endsWith(u"\nTry 'varnhlot3 --help'.\n"_s)) << result.output.toStdString();
    }
    QString expected;
    if (row.stageFile)
        expected = row.stageFile[0] == '/' ? QString::fromUtf8(row.stageFile)
                                           : folder + u'/' + QString::fromUtf8(row.stageFile);
    EXPECT_EQ(result.stageFile, expected);
    if (row.exitCode < 0) {
        EXPECT_EQ(result.qtOptions, row.qtOptions);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineArguments,
    ::testing::Values(
        ArgumentsRow{"NoArgument", {}, -1, nullptr, nullptr},
        ArgumentsRow{"AbsoluteFile", {u"/tmp/a.st2"_s}, -1, nullptr, "/tmp/a.st2"},
        ArgumentsRow{"RelativeFile", {u"boss/面1.st2"_s}, -1, nullptr, "boss/面1.st2"},
        // Not removed as text: the system says whether x is there.
        ArgumentsRow{
            "DotsInAMissingFolderAreLeftToTheSystem", {u"./x/../b.st2"_s}, -1, nullptr, "./x/../b.st2"},
        ArgumentsRow{"FileAfterDoubleDash", {u"--"_s, u"--odd.st2"_s}, -1, nullptr, "--odd.st2"},
        ArgumentsRow{"Help", {u"--help"_s}, 0, "Usage: varnhlot3 [options] [--] [FILE]", nullptr},
        ArgumentsRow{"ShortHelp", {u"-h"_s}, 0, "Usage: varnhlot3 [options] [--] [FILE]", nullptr},
        ArgumentsRow{"Version", {u"--version"_s}, 0, "varnhlot3 3.0.0\n", nullptr},
        ArgumentsRow{"HelpWinsOverAFile", {u"a.st2"_s, u"--help"_s}, 0, "Usage:", nullptr},
        // Named as typed: a file's name that begins with a dash shows as such.
        ArgumentsRow{"UnknownOption",
                     {u"--frobnicate"_s},
                     2,
                     "varnhlot3: unrecognized option '--frobnicate'\n",
                     nullptr},
        ArgumentsRow{"FileNamedWithADash",
                     {u"-dash.st2"_s},
                     2,
                     "varnhlot3: unrecognized option '-dash.st2'\n",
                     nullptr},
        ArgumentsRow{"HelpAfterACheck",
                     {u"--check"_s, u"--help"_s},
                     0,
                     "Usage: varnhlot3 [options] [--] [FILE]",
                     nullptr},
        ArgumentsRow{"HelpAfterARender",
                     {u"--render"_s, u"a.st2"_s, u"a.png"_s, u"-h"_s},
                     0,
                     "Usage: varnhlot3 [options] [--] [FILE]",
                     nullptr},
        ArgumentsRow{"HelpAfterAnUnknownOption", {u"--frobnicate"_s, u"--help"_s}, 0, "Usage:", nullptr},
        ArgumentsRow{"TwoFiles", {u"a.st2"_s, u"b.st2"_s}, 2, "varnhlot3: extra operand 'b.st2'\n", nullptr},
        ArgumentsRow{"EmptyFile", {u""_s}, 2, "varnhlot3: invalid empty FILE name\n", nullptr}),
    [](const auto &info) { return info.param.name; });

// Qt's own options are set aside for Qt, wherever they stand, whatever the
// program's own arguments around them.
INSTANTIATE_TEST_SUITE_P(
    QtOptions, CommandLineArguments,
    ::testing::Values(
        ArgumentsRow{"StyleBeforeAFile",
                     {u"-style"_s, u"fusion"_s, u"ice3.st2"_s},
                     -1,
                     nullptr,
                     "ice3.st2",
                     {u"-style"_s, u"fusion"_s}},
        ArgumentsRow{"StyleWithoutAFile", {u"-style=fusion"_s}, -1, nullptr, nullptr, {u"-style=fusion"_s}},
        ArgumentsRow{
            "TwoDashes", {u"--style"_s, u"fusion"_s}, -1, nullptr, nullptr, {u"--style"_s, u"fusion"_s}},
        ArgumentsRow{
            "Platform", {u"-platform"_s, u"xcb"_s}, -1, nullptr, nullptr, {u"-platform"_s, u"xcb"_s}},
        ArgumentsRow{"ReverseAfterAFile", {u"a.st2"_s, u"-reverse"_s}, -1, nullptr, "a.st2", {u"-reverse"_s}},
        ArgumentsRow{"WindowTitle",
                     {u"-qwindowtitle"_s, u"X"_s, u"a.st2"_s},
                     -1,
                     nullptr,
                     "a.st2",
                     {u"-qwindowtitle"_s, u"X"_s}},
        // A value is Qt's too, even one that looks like the program's option.
        ArgumentsRow{"ValueLikeAnOption",
                     {u"-qwindowtitle"_s, u"--help"_s},
                     -1,
                     nullptr,
                     nullptr,
                     {u"-qwindowtitle"_s, u"--help"_s}},
        // How a desktop that restores sessions starts the program again.
        ArgumentsRow{"Session",
                     {u"-session"_s, u"10d2f3a_1234"_s, u"a.st2"_s},
                     -1,
                     nullptr,
                     "a.st2",
                     {u"-session"_s, u"10d2f3a_1234"_s}},
        ArgumentsRow{"AfterDoubleDashAFile", {u"--"_s, u"-reverse"_s}, -1, nullptr, "-reverse", {}},
        ArgumentsRow{
            "HelpAmongThem", {u"-style"_s, u"fusion"_s, u"--help"_s}, 0, "Usage: varnhlot3", nullptr, {}},
        ArgumentsRow{
            "VersionAmongThem", {u"-reverse"_s, u"--version"_s}, 0, "varnhlot3 3.0.0\n", nullptr, {}},
        ArgumentsRow{"WithoutItsValue",
                     {u"a.st2"_s, u"-style"_s},
                     2,
                     "varnhlot3: option '-style' requires an argument\n",
                     nullptr,
                     {}},
        ArgumentsRow{"UnknownOptionAmongThem",
                     {u"-reverse"_s, u"-frobnicate"_s},
                     2,
                     "varnhlot3: unrecognized option '-frobnicate'\n",
                     nullptr,
                     {}},
        ArgumentsRow{"TwoFilesAroundThem",
                     {u"a.st2"_s, u"-reverse"_s, u"b.st2"_s},
                     2,
                     "varnhlot3: extra operand 'b.st2'\n",
                     nullptr,
                     {}}),
    [](const auto &info) { return info.param.name; });

// Without a current folder (removed under the program), a relative name
// has nowhere to be found: refused with the reason, never taken from "/".
// An absolute one still opens.
TEST(CommandLineFolder, ARelativeFileWithoutACurrentFolderIsRefused)
{
    const CommandLine relative = parse({u"varnhlot3"_s, u"a.st2"_s}, QString());
    EXPECT_TRUE(relative.exitNow());
    EXPECT_EQ(relative.exitCode(), 1);
    EXPECT_EQ(
        relative.output,
        "varnhlot3: cannot open 'a.st2': the current folder cannot be found (it may have been removed)\n");
    EXPECT_EQ(relative.stageFile, "");
    const CommandLine absolute = parse({u"varnhlot3"_s, u"/tmp/a.st2"_s}, QString());
    EXPECT_FALSE(absolute.exitNow());
    EXPECT_EQ(absolute.stageFile, "/tmp/a.st2");
}

// A current folder deeper than PATH_MAX is a folder all the same: found,
// and a relative name in it reaches the file.
TEST(CommandLineFolder, ACurrentFolderLongerThanPathMaxIsFound)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(previous, 0);
    ASSERT_EQ(::chdir(QFile::encodeName(top.path()).constData()), 0);
    const std::string part(200, 'd');
    int depth = 0;
    for (; depth * (part.size() + 1) < PATH_MAX + part.size(); ++depth)
        ASSERT_TRUE(::mkdir(part.c_str(), 0700) == 0 && ::chdir(part.c_str()) == 0) << depth;
    const int made = ::open("a.st2", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    ::close(made);

    const std::string folder = files::currentFolder();
    EXPECT_GT(folder.size(), std::size_t{PATH_MAX});
    const CommandLine commandLine = parseCommandLine({"varnhlot3", "a.st2"}, folder);
    EXPECT_FALSE(commandLine.exitNow());
    const int fd = ::open(commandLine.stageFile.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << commandLine.stageFile.substr(0, 40);
    if (fd >= 0)
        ::close(fd);

    ::unlink("a.st2");
    for (; depth > 0; --depth)
        EXPECT_TRUE(::chdir("..") == 0 && ::rmdir(part.c_str()) == 0) << depth;
    EXPECT_EQ(::fchdir(previous), 0);
    ::close(previous);
}

// ---- opening what the desktop hands over -----------------------------------

class DesktopOpen : public EditorFixture
{
protected:
    DesktopOpen()
    {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(
            stagetest::writeBytes(path("good.st2"), stage::stageLine(stagetest::gridFromRows(kRows))));
        EXPECT_TRUE(stagetest::writeBytes(path("broken.st2"), QByteArray(20, '1') + "x"));
        EXPECT_TRUE(QDir(m_dir.path()).mkdir(u"folder.st2"_s));
        // As unpacked from an archive made on Japanese Windows: CP932 bytes.
        EXPECT_TRUE(writeRaw(kCp932Good, stage::stageLine(stagetest::gridFromRows(kRows))));
        EXPECT_TRUE(writeRaw(kCp932Broken, QByteArray(20, '1') + "x"));
    }

    ~DesktopOpen() override
    {
        // Qt's file classes, which QTemporaryDir removes with, cannot reach them.
        for (const char *name : {kCp932Good, kCp932Broken})
            ::unlink(rawPath(name).constData());
    }

    static constexpr const char *kCp932Good = "\x83X\x83"
                                              "e\x81[\x83W1.st2"; // ステージ1.st2
    static constexpr const char *kCp932Broken = "\x83X\x83"
                                                "e\x81[\x83W2.st2"; // ステージ2.st2

public:
    QByteArray rawPath(const char *name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

protected:
    bool writeRaw(const char *name, QByteArrayView bytes) const
    {
        return stagetest::writeBytes(files::decodeFileName(rawPath(name)), bytes);
    }

    QByteArray readRaw(const char *name) const
    {
        return stagetest::readBytes(files::decodeFileName(rawPath(name)));
    }

public:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

protected:
    /// Checks the window: the opened stage (or the default one), the path
    /// field and its tool tip, chip 0 selected, and the errors shown.
    void expectState(const char *opened, const QStringList &expectedErrors)
    {
        const stagetest::Rows &rows = opened ? kRows : stagetest::kDefaultRows;
        EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), stagetest::gridFromRows(rows)));
        const QString shown = opened ? path(opened) : QString();
        EXPECT_EQ(windowparts::pathField(*window)->text(), shown);
        EXPECT_EQ(windowparts::pathField(*window)->toolTip(), shown);
        EXPECT_EQ(window->document().selectedChip(), 0);
        EXPECT_EQ(errors, expectedErrors);
    }

    static constexpr stagetest::Rows kRows = {
        "9999999999999999999999", "9000000000000000000009", "9011111111111111111109",
        "9012222222222222222109", "9012333333333333332109", "9012344444444444432109",
        "9012345555555555432109", "9012345666666665432109", "9012345677777765432109",
        "9012345678888765432109", "9012345678998765432109", "9012345678998765432109",
        "9012345678888765432109", "9012345677777765432109", "9012345666666665432109",
        "9012345555555555432109", "9012344444444444432109", "9012333333333333332109",
        "9012222222222222222109", "9011111111111111111109", "9000000000000000000009",
        "9999999999999999999999",
    };

    QTemporaryDir m_dir;
};

TEST_F(DesktopOpen, AFileFromTheCommandLineOpensAsOpenWould)
{
    struct Row {
        const char *argument; // relative to the stage folder, which is the current folder
        const char *opened;   // nullptr: the default stage stays
        QString error;
    };
    const Row rows[] = {
        {"good.st2", "good.st2", {}},
        {"./folder.st2/../good.st2", "good.st2", {}},
        {"broken.st2", nullptr, u"'x' は整数ではありません."_s},
        {"missing.st2", nullptr, u"ファイル %1 は開けません."_s.arg(path("missing.st2"))},
        {"folder.st2", nullptr, u"ファイル %1 は開けません."_s.arg(path("folder.st2"))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.argument);
        window->newStage();
        errors.clear();
        const CommandLine commandLine
            = parse({u"varnhlot3"_s, QString::fromUtf8(row.argument)}, m_dir.path());
        ASSERT_FALSE(commandLine.exitNow());
        window->openStageFile(nameOf(commandLine.stageFile));
        expectState(row.opened, row.error.isEmpty() ? QStringList() : QStringList{row.error});
    }
}

// Through a link to a folder elsewhere, "link/../good.st2" is the stage
// beside that folder, as the shell and the system read it, not the one here;
// and Save writes back to it.
TEST_F(DesktopOpen, DotDotAfterALinkMeansWhatTheSystemMeans)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(u"inner"_s));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"inner"_s), path("link")));
    const stage::Grid there = stagetest::randomGrid(31);
    const QString stageThere = elsewhere.filePath(u"good.st2"_s);
    ASSERT_TRUE(stagetest::writeBytes(stageThere, stage::stageLine(there)));
    const QByteArray here = stagetest::readBytes(path("good.st2"));

    const CommandLine commandLine = parse({u"varnhlot3"_s, u"link/../good.st2"_s}, m_dir.path());
    ASSERT_FALSE(commandLine.exitNow());
    EXPECT_EQ(nameOf(commandLine.stageFile), stageThere);
    window->openStageFile(nameOf(commandLine.stageFile));
    EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), there));

    window->document().setChipAt(0, 0, 5);
    window->saveStage();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    stage::Grid saved = there;
    saved[0][0] = 5;
    EXPECT_EQ(stagetest::readBytes(stageThere), stage::stageLine(saved));
    EXPECT_EQ(stagetest::readBytes(path("good.st2")), here);
}

// A stage named in CP932 bytes, given as the system gives it (argv bytes):
// it opens, the path field and its tool tip show the name decoded, the error
// box keeps its text, and Save writes back to the very same bytes.
TEST_F(DesktopOpen, AStageNamedInCp932OpensFromTheCommandLineAndSavesBackToItsName)
{
    const CommandLine commandLine
        = parseCommandLine({"varnhlot3", kCp932Good}, QFile::encodeName(m_dir.path()).toStdString());
    ASSERT_FALSE(commandLine.exitNow());
    window->document().selectChip(5);
    window->openStageFile(nameOf(commandLine.stageFile));
    expectState("ステージ1.st2", {});

    window->document().setChipAt(3, 4, 9);
    window->saveStage();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    stage::Grid saved = stagetest::gridFromRows(kRows);
    saved[3][4] = 9;
    EXPECT_EQ(readRaw(kCp932Good), stage::stageLine(saved));
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(rawPath("").constData())) {
        while (const dirent *entry = ::readdir(dir))
            names.append(QByteArray(entry->d_name));
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    const QList<QByteArray> expectedNames
        = {".", "..", "broken.st2", "folder.st2", "good.st2", kCp932Good, kCp932Broken};
    EXPECT_EQ(names, expectedNames) << "saved in place, nothing beside it";

    window->newStage();
    window->openStageFile(
        nameOf(parseCommandLine({"varnhlot3", kCp932Broken}, QFile::encodeName(m_dir.path()).toStdString())
                   .stageFile));
    EXPECT_EQ(errors, QStringList{u"'x' は整数ではありません."_s});
    errors.clear();
    window->openStageFile(files::decodeFileName(rawPath("\x83X\x83"
                                                        "e\x81[\x83W9.st2")));
    EXPECT_EQ(errors, QStringList{u"ファイル %1 は開けません."_s.arg(path("ステージ9.st2"))});
}

TEST_F(DesktopOpen, NewClearsThePathAndItsToolTip)
{
    window->openStageFile(path("good.st2"));
    expectState("good.st2", {});
    window->newStage();
    expectState(nullptr, {});
}

struct DropRow {
    std::string name;
    std::function<QMimeData *(const DesktopOpen &)> data;
    bool accepted;
    const char *opened; // when accepted and dropped
    bool fails;         // when accepted and dropped: an error is shown
};

class Drops : public DesktopOpen, public ::testing::WithParamInterface<DropRow>
{
};

QMimeData *urls(const QList<QUrl> &list)
{
    auto *data = new QMimeData;
    data->setUrls(list);
    return data;
}

TEST_P(Drops, OneLocalFileIsOpenedAndAnythingElseRefused)
{
    const DropRow &row = GetParam();
    window->document().selectChip(5);
    std::unique_ptr<QMimeData> data(row.data(*this));
    const QPoint at(100, 100);

    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), row.accepted);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    EXPECT_EQ(move.isAccepted(), row.accepted) << "the pointer must show whether the drop is taken";

    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();

    if (row.accepted && !row.fails) {
        expectState(row.opened, {});
        return;
    }
    // Refused, or failed to open: nothing changed.
    EXPECT_TRUE(
        stagetest::sameGrid(window->document().grid(), stagetest::gridFromRows(stagetest::kDefaultRows)));
    EXPECT_EQ(window->document().selectedChip(), 5);
    EXPECT_TRUE(windowparts::pathField(*window)->text().isEmpty());
    EXPECT_EQ(errors.size(), row.accepted ? 1 : 0) << errors.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Drops,
    ::testing::Values(
        DropRow{"OneGoodFile",
                [](const DesktopOpen &t) { return urls({QUrl::fromLocalFile(t.path("good.st2"))}); }, true,
                "good.st2", false},
        // As a file manager puts it on the clipboard: the name's bytes,
        // percent-encoded, whatever they are.
        DropRow{"OneFileNamedInCp932",
                [](const DesktopOpen &t) {
                    auto *data = new QMimeData;
                    data->setData(u"text/uri-list"_s,
                                  "file://" + t.rawPath("").toPercentEncoding("/")
                                      + "%83X%83e%81%5B%83W1.st2\r\n");
                    return data;
                },
                true, "ステージ1.st2", false},
        DropRow{"OneBrokenFile",
                [](const DesktopOpen &t) { return urls({QUrl::fromLocalFile(t.path("broken.st2"))}); }, true,
                nullptr, true},
        DropRow{"TwoFiles",
                [](const DesktopOpen &t) {
                    return urls(
                        {QUrl::fromLocalFile(t.path("good.st2")), QUrl::fromLocalFile(t.path("good.st2"))});
                },
                false, nullptr, false},
        // Refused while it is dragged, so the pointer shows it will not be taken.
        DropRow{"Folder",
                [](const DesktopOpen &t) { return urls({QUrl::fromLocalFile(t.path("folder.st2"))}); }, false,
                nullptr, false},
        DropRow{"RemoteUrl", [](const DesktopOpen &) { return urls({QUrl(u"https://example.org/a.st2"_s)}); },
                false, nullptr, false},
        DropRow{"Text",
                [](const DesktopOpen &t) {
                    auto *data = new QMimeData;
                    data->setText(t.path("good.st2"));
                    return data;
                },
                false, nullptr, false}),
    [](const auto &info) { return info.param.name; });

// ---- what the desktop sees --------------------------------------------------

/// A picture of the program's artwork as its PNG in the source tree holds it.
QImage art(const QString &path)
{
    return QImage(QStringLiteral(RESOURCES_FOLDER "/") + path).convertToFormat(QImage::Format_ARGB32);
}

TEST(DesktopIdentity, EveryWindowShowsTheProgramsIconAndNamesItsDesktopEntry)
{
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"org.example.varnhlot3"_s);

    MainWindow window;
    AboutBox aboutBox(&window);
    ReadMeWindow readMeWindow(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{&window, &aboutBox, &readMeWindow}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QIcon icon = w->windowIcon();
        ASSERT_FALSE(icon.isNull());
        // Each size drawn for its size, not scaled from another.
        for (const int size : {16, 32, 48, 64}) {
            SCOPED_TRACE(size);
            EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
                      art(u"icons/hicolor/%1x%1/apps/varnhlot3.png"_s.arg(size)));
        }
    }
}

TEST(DesktopIdentity, PartsHaveNamesForAssistiveTools)
{
    MainWindow window;
    for (int code = 0; code < stage::kChipCount; ++code) {
        const platform::PictureButton *picture = windowparts::palettePicture(window, code);
        EXPECT_EQ(picture->toolTip(), stage::chipName(code));
        EXPECT_EQ(picture->accessibleName(), stage::chipName(code));
    }
    EXPECT_EQ(windowparts::mapView(window)->accessibleName(), u"ステージのマップ"_s);
    EXPECT_EQ(windowparts::pathField(window)->accessibleName(), u"ステージファイルのパス"_s);
    // The label's own name is the chip it shows; what it is goes in the description.
    EXPECT_EQ(windowparts::selectedChipLabel(window)->accessibleName(), QString());
    EXPECT_EQ(windowparts::selectedChipLabel(window)->accessibleDescription(), u"選択中のチップ"_s);
}

} // namespace
