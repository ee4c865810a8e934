// SPDX-License-Identifier: MIT
// varnhlot3 --check, --render, --text and varnhlot3-thumbnailer, each run
// as its own process with no display, against what the editor's window
// says (its error box) and shows (its map view) for the same files.
#include "mapviewpicture.h"

#include "editor/mainwindow.h"
#include "files/filename.h"
#include "stage/characterplace.h"
#include "tests/editor/recordingerrordisplay.h"
#include "tests/stage/namedrow.h"
#include "tests/stage/stagetestdata.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using stagetest::PrintTo;

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    /// Decoded as file names are (files::decodeFileName()): a name printed
    /// as its raw bytes compares equal to the name as the test gave it.
    QString err;
    QByteArray outBytes;
};

/// A program run in `folder` without a display, stdin closed. Each argument
/// reaches it as files::encodeFileName() makes it, so a name decoded from
/// bytes that are no UTF-8 arrives as those bytes, as a shell would pass it
/// (QProcess would pass it as UTF-8). Its standard output goes to
/// `outFile` when one is given, its standard input comes from `inFile`.
ProgramRun runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                      const QString &outFile = {}, const QString &inFile = u"/dev/null"_s)
{
    QTemporaryFile out;
    QTemporaryFile err;
    ProgramRun run;
    if (!out.open() || !err.open())
        return run;
    QList<QByteArray> argv{files::encodeFileName(program)};
    for (const QString &argument : arguments)
        argv.append(files::encodeFileName(argument));
    std::vector<char *> argvPointers;
    for (QByteArray &argument : argv)
        argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);
    QList<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("DISPLAY=") && !entry.startsWith("WAYLAND_DISPLAY=")
            && !entry.startsWith("QT_QPA_PLATFORM="))
            environment.append(entry);
    }
    std::vector<char *> environmentPointers;
    for (QByteArray &entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    const QByteArray workingFolder = files::encodeFileName(folder);
    const QByteArray outPath = files::encodeFileName(outFile);
    const QByteArray inPath = files::encodeFileName(inFile);

    const pid_t pid = ::fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int input = ::open(inPath.constData(), O_RDONLY);
        const int output = outPath.isEmpty() ? out.handle() : ::open(outPath.constData(), O_WRONLY);
        if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0
            || ::dup2(err.handle(), 2) < 0 || ::chdir(workingFolder.constData()) != 0)
            ::_exit(126);
        ::execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
        ::_exit(127);
    }
    int status = 0;
    for (int waited = 0; waited < 2000; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.finished = true;
            break;
        }
        QThread::msleep(10);
    }
    if (!run.finished) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.exitCode = run.finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.seek(0);
    err.seek(0);
    run.outBytes = out.readAll();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = files::decodeFileName(err.readAll());
    return run;
}

/// Every pixel of `actual` within `tolerance` of `expected` in each channel.
testing::AssertionResult samePixels(const QImage &actual, const QImage &expected, int tolerance = 0)
{
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << "size " << actual.width() << " x " << actual.height()
                                           << ", not " << expected.width() << " x " << expected.height();
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > tolerance || std::abs(qGreen(a) - qGreen(e)) > tolerance
                || std::abs(qBlue(a) - qBlue(e)) > tolerance) {
                return testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << ") is " << std::hex << a << ", expected " << e;
            }
        }
    }
    return testing::AssertionSuccess();
}

// Stage names as they come from a Japanese Windows archive.
const QString kCp932Good = files::decodeFileName("\x83X\x83"
                                                 "e\x81[\x83W1.st2"); // ステージ1.st2
const QString kCp932Broken = files::decodeFileName("\x83X\x83"
                                                   "e\x81[\x83W2.st2"); // ステージ2.st2
const QString kCp932Missing = files::decodeFileName("\x83X\x83"
                                                    "e\x81[\x83W9.st2");
const QString kCp932NoStart = files::decodeFileName("\x83X\x83"
                                                    "e\x81[\x83W3.st2"); // ステージ3.st2
const QString kStrayBytes = files::decodeFileName("\xff\xfe.st2");

/// A folder of stage files, good and bad, made current so that the
/// commands and the window are given the same relative names, and a main
/// window whose error box is recorded.
class StageCommands : public testing::Test
{
protected:
    StageCommands()
    {
        const QByteArray good = stagetest::mapDigits(stagetest::randomGrid(20)) + "0\r\n";
        write("good.st2", good);
        write("default.st2",
              stagetest::mapDigits(stagetest::gridFromRows(stagetest::kDefaultRows)) + "0\r\n");
        QByteArray letter = good;
        letter[99] = 'x';
        write("letter.st2", letter);
        write("empty.st2", "");
        // A full-width zero in CP932.
        write("wide.st2", "\x82\x4f" + good.mid(1));
        // 483 digits: the line end's CR takes the last cell's place.
        write("short.st2", good.left(483));
        EXPECT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u"fifo.st2"_s)).constData(), 0600), 0);
        EXPECT_TRUE(QDir(folder.path()).mkdir(u"folder"_s));
        write("-dash.st2", good);
        // Names as an archive made on Japanese Windows leaves them: CP932
        // bytes, no UTF-8. One whose bytes are neither.
        writeNamed(kCp932Good, good);
        writeNamed(kCp932Broken, letter);
        writeNamed(kStrayBytes, letter);
        // Stages for the game's needs: the default layout with chips on row 1.
        writeWithChips("playable.st2", {0, 1, 5, 6, 8});
        writeWithChips("no-start.st2", {2});
        writeWithChips("two-starts.st2", {0, 2, 0});
        writeWithChips("no-stove.st2", {0, 5});
        writeWithChips("unlit-no-kerosene.st2", {0, 1});
        writeWithChips("spring-no-drop.st2", {0, 2, 6});
        writeNamed(kCp932NoStart, stagetest::readBytes(folder.filePath(u"no-start.st2"_s)));
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());

        window = std::make_unique<MainWindow>();
        window->setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors, &reasons));
    }

    ~StageCommands() override
    {
        QDir::setCurrent(m_previousFolder);
        stagetest::emptyFolder(folder.path());
    }

    void write(const char *name, QByteArrayView bytes)
    {
        ASSERT_TRUE(stagetest::writeBytes(folder.filePath(QString::fromLatin1(name)), bytes)) << name;
    }

    /// Writes a file under a name that may be no UTF-8, by its bytes.
    void writeNamed(const QString &name, QByteArrayView bytes)
    {
        ASSERT_TRUE(stagetest::writeBytes(folder.filePath(name), bytes))
            << files::displayFileName(name).toStdString();
    }

    void writeWithChips(const char *name, const QList<int> &chips)
    {
        stage::Grid grid = stagetest::gridFromRows(stagetest::kDefaultRows);
        for (int i = 0; i < chips.size(); ++i)
            grid[1 + i][1] = chips[i];
        write(name, stagetest::mapDigits(grid) + "0\r\n");
    }

    ProgramRun editor(const QStringList &arguments, const QString &outFile = {},
                      const QString &inFile = u"/dev/null"_s)
    {
        return runProgram(QStringLiteral(VARNHLOT3_PROGRAM), arguments, folder.path(), outFile, inFile);
    }
    ProgramRun thumbnailer(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(THUMBNAILER_PROGRAM), arguments, folder.path());
    }

    /// What the editor's error box says when 開く(O) opens `file`, as the
    /// command line says it: its text, then the reason it shows below the
    /// text in parentheses, where it has one. Where the command line gives
    /// the place as `where` (":LINE:COLUMN"), the box says the same place
    /// below its text instead.
    QString errorBoxText(const QString &file, const QString &where)
    {
        errors.clear();
        reasons.clear();
        window->openStageFile(file);
        EXPECT_EQ(errors.size(), 1) << file.toStdString();
        const QString reason = reasons.value(0);
        if (!where.isEmpty()) {
            EXPECT_EQ(reason, stage::characterPlace(where.section(u':', 2).toInt())) << file.toStdString();
            return errors.value(0);
        }
        return errors.value(0) + (reason.isEmpty() ? QString() : u" ("_s + reason + u')');
    }

    /// The map view's picture of `file` opened in the window.
    QImage shownPicture(const QString &file)
    {
        errors.clear();
        window->openStageFile(file);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        return mapPicture(*window);
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    QStringList errors;
    QStringList reasons;

private:
    QString m_previousFolder;
};

// --check ---------------------------------------------------------------------

struct BadFile {
    QString file;
    /// Where the line says it failed: ":1:COLUMN", or empty for no position.
    QString where;
};

struct CheckCase {
    const char *name;
    QStringList files;
    /// The files that must be reported, in order.
    QList<BadFile> bad;
    /// stderr to the character where the message has no control character
    /// in it; empty to rely on the error box's text alone.
    QString exactErr;
};

class CheckTable : public StageCommands, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckTable, ReportsEachBadFileAsTheErrorBoxDoes)
{
    const CheckCase &row = GetParam();
    const ProgramRun run = editor(QStringList{u"--check"_s} << row.files);
    ASSERT_TRUE(run.finished) << "still running after 20 s";
    EXPECT_EQ(run.exitCode, row.bad.isEmpty() ? 0 : 1);
    EXPECT_EQ(run.out, QString());
    // The error box's own text, after the file's name as given and the
    // position.
    QString expected;
    for (const BadFile &bad : row.bad)
        expected += bad.file + bad.where + u": "_s + errorBoxText(bad.file, bad.where) + u'\n';
    EXPECT_EQ(run.err, expected);
    if (!row.exactErr.isEmpty()) {
        EXPECT_EQ(run.err, row.exactErr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckTable,
    testing::Values(
        CheckCase{"Good", {u"good.st2"_s}, {}, {}}, CheckCase{"DefaultStage", {u"default.st2"_s}, {}, {}},
        CheckCase{"LetterAt100",
                  {u"letter.st2"_s},
                  {{u"letter.st2"_s, u":1:100"_s}},
                  u"letter.st2:1:100: 'x' は整数ではありません.\n"_s},
        CheckCase{"Empty",
                  {u"empty.st2"_s},
                  {{u"empty.st2"_s, u":1:1"_s}},
                  u"empty.st2:1:1: '' は整数ではありません.\n"_s},
        CheckCase{"FullWidthDigit",
                  {u"wide.st2"_s},
                  {{u"wide.st2"_s, u":1:1"_s}},
                  u"wide.st2:1:1: '０' は整数ではありません.\n"_s},
        CheckCase{"ShortByOne", {u"short.st2"_s}, {{u"short.st2"_s, u":1:484"_s}}, {}},
        CheckCase{"Missing",
                  {u"missing.st2"_s},
                  {{u"missing.st2"_s, {}}},
                  u"missing.st2: ファイル missing.st2 は開けません. (ファイルがありません)\n"_s},
        CheckCase{"Folder",
                  {u"folder"_s},
                  {{u"folder"_s, {}}},
                  u"folder: ファイル folder は開けません. (フォルダーです)\n"_s},
        CheckCase{"NamedPipe",
                  {u"fifo.st2"_s},
                  {{u"fifo.st2"_s, {}}},
                  u"fifo.st2: ファイル fifo.st2 は開けません. (通常のファイルではありません)\n"_s},
        CheckCase{"Device",
                  {u"/dev/zero"_s},
                  {{u"/dev/zero"_s, {}}},
                  u"/dev/zero: ファイル /dev/zero は開けません. (通常のファイルではありません)\n"_s},
        CheckCase{"SeveralOneBad",
                  {u"good.st2"_s, u"letter.st2"_s, u"default.st2"_s},
                  {{u"letter.st2"_s, u":1:100"_s}},
                  u"letter.st2:1:100: 'x' は整数ではありません.\n"_s},
        CheckCase{"SeveralTwoBad",
                  {u"missing.st2"_s, u"good.st2"_s, u"empty.st2"_s},
                  {{u"missing.st2"_s, {}}, {u"empty.st2"_s, u":1:1"_s}},
                  {}},
        CheckCase{"AfterDoubleDash",
                  {u"--"_s, u"good.st2"_s, u"letter.st2"_s},
                  {{u"letter.st2"_s, u":1:100"_s}},
                  {}},
        CheckCase{"DashNameAfterDoubleDash", {u"--"_s, u"-dash.st2"_s}, {}, {}},
        // Names in CP932 bytes read; the line starts with those very bytes,
        // for `ls` and a text editor to find the file by, and the message
        // names the file decoded, for people.
        CheckCase{"Cp932Name", {kCp932Good}, {}, {}},
        CheckCase{"Cp932NameBroken",
                  {kCp932Broken},
                  {{kCp932Broken, u":1:100"_s}},
                  kCp932Broken + u":1:100: 'x' は整数ではありません.\n"_s},
        CheckCase{"Cp932NameMissing",
                  {kCp932Missing},
                  {{kCp932Missing, {}}},
                  kCp932Missing + u": ファイル ステージ9.st2 は開けません. (ファイルがありません)\n"_s},
        CheckCase{"NeitherUtf8NorCp932",
                  {kStrayBytes},
                  {{kStrayBytes, u":1:100"_s}},
                  kStrayBytes + u":1:100: 'x' は整数ではありません.\n"_s}),
    stagetest::RowName());

// Usage errors ----------------------------------------------------------------

struct UsageCase {
    const char *name;
    QStringList arguments;
    QString firstLine;
};

class UsageTable : public StageCommands, public testing::WithParamInterface<UsageCase>
{
};

TEST_P(UsageTable, ExitsWithStatus2AndTheUsage)
{
    const UsageCase &row = GetParam();
    const ProgramRun run = editor(row.arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err.section(u'\n', 0, 0), row.firstLine);
    EXPECT_EQ(run.err.section(u'\n', 1), u"Try 'varnhlot3 --help'.\n"_s) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(u"out.png"_s)));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTable,
    testing::Values(
        UsageCase{"CheckWithoutFile", {u"--check"_s}, u"varnhlot3: missing FILE operand after '--check'"_s},
        UsageCase{"CheckWithSize",
                  {u"--check"_s, u"good.st2"_s, u"--size"_s, u"128"_s},
                  u"varnhlot3: option '--size' is valid only with --render"_s},
        UsageCase{"CheckAndRender",
                  {u"--check"_s, u"--render"_s, u"good.st2"_s, u"out.png"_s},
                  u"varnhlot3: options --check and --render are mutually exclusive"_s},
        // Named as typed, dashes and all.
        UsageCase{"UnknownOption",
                  {u"--check"_s, u"--frobnicate"_s, u"good.st2"_s},
                  u"varnhlot3: unrecognized option '--frobnicate'"_s},
        UsageCase{"FileNamedWithADash",
                  {u"--check"_s, u"-dash.st2"_s},
                  u"varnhlot3: unrecognized option '-dash.st2'"_s},
        // The bytes given, as every other message names a file, not text
        // decoded from them.
        UsageCase{"OptionInCp932",
                  {u"--check"_s, files::decodeFileName("-\x82\xa0.st2")},
                  files::decodeFileName("varnhlot3: unrecognized option '-\x82\xa0.st2'")},
        UsageCase{"RolesWithRender",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--roles"_s},
                  u"varnhlot3: option '--roles' is valid only with --check"_s},
        UsageCase{"StrictWithRender",
                  {u"--render"_s, u"--strict"_s, u"good.st2"_s, u"out.png"_s},
                  u"varnhlot3: option '--strict' is valid only with --check"_s},
        UsageCase{
            "RenderWithoutFiles", {u"--render"_s}, u"varnhlot3: missing FILE operand after '--render'"_s},
        UsageCase{"RenderWithoutOut",
                  {u"--render"_s, u"good.st2"_s},
                  u"varnhlot3: missing OUT.png operand after 'good.st2'"_s},
        UsageCase{"RenderWithThree",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"more.png"_s},
                  u"varnhlot3: extra operand 'more.png'"_s},
        UsageCase{"SizeZero",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s, u"0"_s},
                  u"varnhlot3: invalid number of pixels: '0' (from 1 to 2200)"_s},
        UsageCase{"SizeTooLarge",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size=2201"_s},
                  u"varnhlot3: invalid number of pixels: '2201' (from 1 to 2200)"_s},
        UsageCase{"SizeNotANumber",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s, u"128px"_s},
                  u"varnhlot3: invalid number of pixels: '128px' (from 1 to 2200)"_s},
        UsageCase{"SizeMissing",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s},
                  u"varnhlot3: option '--size' requires an argument"_s},
        UsageCase{"TextWithoutFile", {u"--text"_s}, u"varnhlot3: missing FILE operand after '--text'"_s},
        UsageCase{"TextWithTwoFiles",
                  {u"--text"_s, u"good.st2"_s, u"default.st2"_s},
                  u"varnhlot3: extra operand 'default.st2'"_s},
        UsageCase{"TextAndCheck",
                  {u"--text"_s, u"--check"_s, u"good.st2"_s},
                  u"varnhlot3: options --text and --check are mutually exclusive"_s},
        UsageCase{"TextWithSize",
                  {u"--text"_s, u"good.st2"_s, u"--size=22"_s},
                  u"varnhlot3: option '--size' is valid only with --render"_s},
        UsageCase{"StrictWithText",
                  {u"--strict"_s, u"--text"_s, u"good.st2"_s},
                  u"varnhlot3: option '--strict' is valid only with --check"_s},
        UsageCase{"RolesWithoutFile", {u"--roles"_s}, u"varnhlot3: missing FILE operand after '--check'"_s},
        UsageCase{"StandardInputTwice",
                  {u"--check"_s, u"-"_s, u"good.st2"_s, u"-"_s},
                  u"varnhlot3: '-' (standard input) can be given only once"_s}),
    stagetest::RowName());

// --help after a command ------------------------------------------------------

TEST_F(StageCommands, HelpAfterACommandShowsTheHelp)
{
    const QList<QStringList> calls = {
        {u"--check"_s, u"--help"_s},
        {u"--check"_s, u"good.st2"_s, u"-h"_s},
        {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--help"_s},
        // Help is what someone who got the rest wrong asks for.
        {u"--check"_s, u"--frobnicate"_s, u"--help"_s},
        {u"--text"_s, u"good.st2"_s, u"--help"_s},
        {u"--strict"_s, u"--help"_s},
    };
    for (const QStringList &arguments : calls) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = editor(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, QString());
        EXPECT_TRUE(run.out.startsWith(u"Usage: varnhlot3 [options] [--] [FILE]\n"_s))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(u"--roles"_s) && run.out.contains(u"--strict"_s)
                    && run.out.contains(u"--text"_s));
        EXPECT_FALSE(QFile::exists(folder.filePath(u"out.png"_s)));
    }
}

// --check --roles -------------------------------------------------------------

struct RolesCase {
    const char *file;
    /// The warnings, in order, as printed after "FILE: warning: ".
    QStringList warnings;
};

void PrintTo(const RolesCase &row, std::ostream *out)
{
    *out << row.file;
}

class RolesTable : public StageCommands, public testing::WithParamInterface<RolesCase>
{
};

// Without --roles nothing is said of a readable stage; with it, each warning
// on its own line and exit status 0; with --strict (alone or with --roles),
// the same lines and status 1 when there is any. Either alone means --check.
TEST_P(RolesTable, WarnsOnlyWhenAskedAndFailsOnlyWhenStrict)
{
    const RolesCase &row = GetParam();
    const QString file = QString::fromLatin1(row.file);
    QString warned;
    for (const QString &warning : row.warnings)
        warned += file + u": warning: "_s + warning + u'\n';
    struct Mode {
        QStringList options;
        QString err;
        int exitCode;
    };
    const int strictExit = row.warnings.isEmpty() ? 0 : 1;
    const Mode modes[] = {
        {{u"--check"_s}, {}, 0},
        {{u"--check"_s, u"--roles"_s}, warned, 0},
        {{u"--check"_s, u"--roles"_s, u"--strict"_s}, warned, strictExit},
        {{u"--check"_s, u"--strict"_s}, warned, strictExit},
        {{u"--roles"_s}, warned, 0},
        {{u"--strict"_s}, warned, strictExit},
        {{u"--strict"_s, u"--roles"_s}, warned, strictExit},
    };
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.options.join(u' ').toStdString());
        const ProgramRun run = editor(mode.options + QStringList{file});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, mode.exitCode);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, mode.err);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, RolesTable,
    testing::Values(
        RolesCase{"playable.st2", {}},
        RolesCase{"no-start.st2", {u"GO!チップがありません (開始位置がありません)"_s}},
        RolesCase{"two-starts.st2", {u"GO!チップが 2 個あります (開始位置は一つだけです)"_s}},
        RolesCase{"no-stove.st2", {u"ストーブがありません (クリアできません)"_s}},
        RolesCase{"unlit-no-kerosene.st2", {u"ストーブ(消灯)だけで灯油がありません (クリアできません)"_s}},
        RolesCase{"spring-no-drop.st2", {u"バネがあって落下点がありません (ジャンプの着地点がありません)"_s}},
        // The default layout: neither a start nor a stove.
        RolesCase{"default.st2",
                  {u"GO!チップがありません (開始位置がありません)"_s,
                   u"ストーブがありません (クリアできません)"_s}}),
    [](const testing::TestParamInfo<RolesCase> &info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

// Every line's FILE is the name exactly as given, whatever its bytes, for a
// build script, a text editor's jump to the error and `ls`; inside the
// message, the name shows decoded, as the error box shows it.
TEST_F(StageCommands, EveryLineStartsWithTheNameAsGiven)
{
    const QString picture = files::decodeFileName("nowhere/\x83X\x83"
                                                  "e\x81[\x83W1.png");
    const std::pair<QStringList, QString> runs[] = {
        {{u"--roles"_s, kCp932NoStart},
         kCp932NoStart + u": warning: GO!チップがありません (開始位置がありません)\n"_s},
        {{u"--render"_s, kCp932Broken, u"out.png"_s},
         kCp932Broken + u":1:100: 'x' は整数ではありません.\n"_s},
        {{u"--render"_s, kCp932Good, picture},
         picture + u": ファイル nowhere/ステージ1.png を作成できません. (フォルダーがありません)\n"_s},
        {{u"--text"_s, kStrayBytes}, kStrayBytes + u":1:100: 'x' は整数ではありません.\n"_s},
    };
    for (const auto &[arguments, err] : runs) {
        SCOPED_TRACE(files::displayFileName(arguments.join(u' ')).toStdString());
        const ProgramRun run = editor(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.err, err);
    }
}

// --render --------------------------------------------------------------------

TEST_F(StageCommands, RenderIsTheMapViewsPicturePixelForPixel)
{
    for (const QString &file : {u"default.st2"_s, u"good.st2"_s}) {
        SCOPED_TRACE(file.toStdString());
        const ProgramRun run = editor({u"--render"_s, file, u"out.png"_s});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out + run.err, QString());
        const QImage rendered(folder.filePath(u"out.png"_s), "PNG");
        EXPECT_TRUE(samePixels(rendered.convertToFormat(QImage::Format_RGB32), shownPicture(file)));
    }
}

struct SizeCase {
    const char *name;
    int side;
    /// The picture expected at `side`, made from the map view's 440 x 440
    /// picture.
    std::function<QImage(const QImage &map, int side)> expected;
    int tolerance;
};

class RenderSizes : public StageCommands, public testing::WithParamInterface<SizeCase>
{
};

TEST_P(RenderSizes, EveryPixelFollowsTheMapViewsPicture)
{
    const SizeCase &row = GetParam();
    const ProgramRun run
        = editor({u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s, QString::number(row.side)});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage expected = row.expected(shownPicture(u"good.st2"_s), row.side);
    ASSERT_EQ(expected.size(), QSize(row.side, row.side));
    const QImage rendered(folder.filePath(u"out.png"_s), "PNG");
    EXPECT_TRUE(samePixels(rendered.convertToFormat(QImage::Format_RGB32), expected, row.tolerance));
}

/// A picture of `side` whose pixel (x, y) is that of `map` at `from(x, y)`.
QImage pickedFrom(const QImage &map, int side, const std::function<QPoint(int x, int y)> &from)
{
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, map.pixel(from(x, y)));
    return picture;
}

QImage smoothlyScaled(const QImage &map, int side)
{
    // Qt's own reduction averages the area each pixel covers; the two
    // round differently, by one level at the most.
    return map.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderSizes,
                         testing::Values(
                             // One pixel a cell: the middle of its tile.
                             SizeCase{"Side22", 22,
                                      [](const QImage &map, int side) {
                                          return pickedFrom(map, side, [](int x, int y) {
                                              return QPoint(20 * x + 10, 20 * y + 10);
                                          });
                                      },
                                      0},
                             // 40 pixels a cell: each tile pixel doubled.
                             SizeCase{"Side880", 880,
                                      [](const QImage &map, int side) {
                                          return pickedFrom(
                                              map, side, [](int x, int y) { return QPoint(x / 2, y / 2); });
                                      },
                                      0},
                             SizeCase{"Side128", 128, smoothlyScaled, 1},
                             SizeCase{"Side256", 256, smoothlyScaled, 1}),
                         stagetest::RowName());

TEST_F(StageCommands, RenderOfABadFileWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(write("old.png", "an earlier picture"));
    for (const auto &[file, where] :
         {std::pair{u"letter.st2"_s, u":1:100"_s}, std::pair{u"missing.st2"_s, QString()},
          std::pair{u"fifo.st2"_s, QString()}}) {
        SCOPED_TRACE(file.toStdString());
        for (const QString &out : {u"old.png"_s, u"new.png"_s}) {
            const ProgramRun run = editor({u"--render"_s, file, out, u"--size"_s, u"128"_s});
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, QString());
            EXPECT_EQ(run.err, file + where + u": "_s + errorBoxText(file, where) + u'\n');
        }
        EXPECT_EQ(stagetest::readBytes(folder.filePath(u"old.png"_s)), "an earlier picture");
        EXPECT_FALSE(QFile::exists(folder.filePath(u"new.png"_s)));
    }
    EXPECT_EQ(stagetest::entries(folder.path()).filter(u".png"_s), QStringList{u"old.png"_s});
}

// "-" is standard output, as for other picture tools; after "--" it is a
// file's name like any other.
TEST_F(StageCommands, RenderToStandardOutput)
{
    const QImage shown = shownPicture(u"good.st2"_s);
    for (const QStringList &arguments :
         {QStringList{u"--render"_s, u"good.st2"_s, u"-"_s},
          QStringList{u"--render"_s, u"good.st2"_s, u"-"_s, u"--size"_s, u"440"_s}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = editor(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, QString());
        EXPECT_TRUE(
            samePixels(QImage::fromData(run.outBytes, "PNG").convertToFormat(QImage::Format_RGB32), shown));
        EXPECT_FALSE(QFile::exists(folder.filePath(u"-"_s)));
    }

    // Only "-" itself: any other name, one character long too, is a file.
    const ProgramRun oneLetter = editor({u"--render"_s, u"good.st2"_s, u"a"_s});
    ASSERT_TRUE(oneLetter.finished);
    EXPECT_EQ(oneLetter.exitCode, 0);
    EXPECT_EQ(oneLetter.out + oneLetter.err, QString());
    EXPECT_TRUE(
        samePixels(QImage(folder.filePath(u"a"_s), "PNG").convertToFormat(QImage::Format_RGB32), shown));

    const ProgramRun named = editor({u"--render"_s, u"good.st2"_s, u"--"_s, u"-"_s});
    ASSERT_TRUE(named.finished);
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(named.out + named.err, QString());
    EXPECT_TRUE(
        samePixels(QImage(folder.filePath(u"-"_s), "PNG").convertToFormat(QImage::Format_RGB32), shown));

    // Standard output sent into the stage it shows (1<>good.st2): refused
    // as a named output that is the input is, the stage kept.
    const QByteArray stageBefore = stagetest::readBytes(folder.filePath(u"good.st2"_s));
    const ProgramRun ontoInput
        = editor({u"--render"_s, u"good.st2"_s, u"-"_s}, folder.filePath(u"good.st2"_s));
    ASSERT_TRUE(ontoInput.finished);
    EXPECT_EQ(ontoInput.exitCode, 1);
    EXPECT_EQ(ontoInput.err, u"-: 標準出力に書き込めません. (読み込むステージと同じファイルです)\n"_s);
    EXPECT_EQ(stagetest::readBytes(folder.filePath(u"good.st2"_s)), stageBefore);

    // Standard output that takes nothing: the system's reason is told.
    const ProgramRun full = editor({u"--render"_s, u"good.st2"_s, u"-"_s}, u"/dev/full"_s);
    ASSERT_TRUE(full.finished);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, u"-: 標準出力に書き込めません. (ディスクに空きがありません)\n"_s);
}

// --text ----------------------------------------------------------------------

/// The map every --text row below is written with: the default layout with
/// a GO!チップ, a lit stove and a spring on row 1, so that a row read as a
/// column shows.
const char *const kTextRows = "4444444444444444444444\n"
                              "4026333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4333333333333333333334\n"
                              "4444444444444444444444\n";

TEST_F(StageCommands, TextIsTheRowsAndTheBestScore)
{
    const QByteArray map = stagetest::readBytes(folder.filePath(u"spring-no-drop.st2"_s)).first(484);
    // What follows the map in the file, and the last line printed, the best
    // score, in UTF-8.
    const std::pair<QByteArray, QByteArray> stages[] = {
        {"0\r\n", "0"},
        {"7\r\n", "7"},
        {"3\n", "3"},
        {"", ""},
        // Decoded from CP932 as the cells are; only the first line counts.
        {"12 \x82\x4f\r\nsecond line\r\n", "12 \xef\xbc\x90"},
    };
    for (const auto &[afterMap, lastLine] : stages) {
        SCOPED_TRACE(afterMap.toStdString());
        ASSERT_NO_FATAL_FAILURE(write("text.st2", map + afterMap));
        const ProgramRun run = editor({u"--text"_s, u"text.st2"_s});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, QString());
        EXPECT_EQ(run.outBytes, QByteArray(kTextRows) + lastLine + '\n');
    }
}

// What git needs of a text conversion: a file that is no stage is no
// reason to give up the whole diff. --check's message on standard error,
// the file as it is on standard output, at once and with exit status 0.
// A file read but no stage is shown as it is, status 0, as git's textconv
// needs; one that cannot be opened has nothing to show: status 1.
TEST_F(StageCommands, TextOfAFileThatIsNoStageIsTheFileItself)
{
    // With whether it is a file that is read and copied.
    for (const auto &[file, copied] :
         {std::pair{u"letter.st2"_s, true}, std::pair{u"empty.st2"_s, true}, std::pair{u"short.st2"_s, true},
          std::pair{u"wide.st2"_s, true}, std::pair{kCp932Broken, true}, std::pair{u"missing.st2"_s, false},
          std::pair{u"fifo.st2"_s, false}, std::pair{u"folder"_s, false}}) {
        SCOPED_TRACE(files::displayFileName(file).toStdString());
        const ProgramRun check = editor({u"--check"_s, file});
        const ProgramRun run = editor({u"--text"_s, file});
        ASSERT_TRUE(run.finished) << "still running after 20 s";
        EXPECT_EQ(run.exitCode, copied ? 0 : 1);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(run.err, check.err);
        EXPECT_EQ(run.outBytes, copied ? stagetest::readBytes(folder.filePath(file)) : QByteArray());
    }
    // Large, and after "--", as any name may come.
    QByteArray large = stagetest::readBytes(folder.filePath(u"letter.st2"_s));
    for (int i = 0; large.size() < 300 * 1024; ++i)
        large += QByteArray::number(i) + '\n';
    ASSERT_NO_FATAL_FAILURE(write("-large.st2", large));
    const ProgramRun run = editor({u"--text"_s, u"--"_s, u"-large.st2"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, u"-large.st2:1:100: 'x' は整数ではありません.\n"_s);
    EXPECT_EQ(run.outBytes, large);
}

// Failures ---------------------------------------------------------------------

struct FailureCase {
    const char *name;
    QStringList arguments;
    /// Where standard output goes, in the folder or absolute; empty for a
    /// file of the test's own.
    QString outFile;
    /// Standard error, to the character.
    QString err;
    /// Where standard input comes from, in the folder; empty for nothing.
    QString inFile = {};
};

class FailureTable : public StageCommands, public testing::WithParamInterface<FailureCase>
{
};

// Exit status 1 and the message; the stages read stay as they were.
TEST_P(FailureTable, ExitsWithStatus1AndTheMessage)
{
    const FailureCase &row = GetParam();
    const QStringList stages = {u"good.st2"_s, u"letter.st2"_s};
    QList<QByteArray> before;
    for (const QString &stage : stages)
        before.append(stagetest::readBytes(folder.filePath(stage)));
    const QString outFile = row.outFile.isEmpty() ? QString() : QDir(folder.path()).filePath(row.outFile);
    const QString inFile = row.inFile.isEmpty() ? u"/dev/null"_s : folder.filePath(row.inFile);
    const ProgramRun run = editor(row.arguments, outFile, inFile);
    ASSERT_TRUE(run.finished) << "still running after 20 s";
    EXPECT_EQ(run.exitCode, 1);
    if (outFile.isEmpty()) {
        EXPECT_EQ(run.out, QString());
    }
    EXPECT_EQ(run.err, row.err);
    for (qsizetype i = 0; i < stages.size(); ++i)
        EXPECT_EQ(stagetest::readBytes(folder.filePath(stages[i])), before[i]) << stages[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FailureTable,
    testing::Values(
        // After "--" it is a file's name like any other.
        FailureCase{"HelpAfterDoubleDash",
                    {u"--check"_s, u"--"_s, u"--help"_s},
                    {},
                    u"--help: ファイル --help は開けません. (ファイルがありません)\n"_s},
        // A file that cannot be read is an error whatever the options; the
        // others are still checked and warned of.
        FailureCase{"RolesWithABadFile",
                    {u"--check"_s, u"--roles"_s, u"letter.st2"_s, u"no-start.st2"_s},
                    {},
                    u"letter.st2:1:100: 'x' は整数ではありません.\n"
                    "no-start.st2: warning: GO!チップがありません (開始位置がありません)\n"_s},
        FailureCase{
            "RenderIntoAMissingFolder",
            {u"--render"_s, u"good.st2"_s, u"nowhere/out.png"_s},
            {},
            u"nowhere/out.png: ファイル nowhere/out.png を作成できません. (フォルダーがありません)\n"_s},
        FailureCase{"TextIntoAFullStandardOutput",
                    {u"--text"_s, u"good.st2"_s},
                    u"/dev/full"_s,
                    u"-: 標準出力に書き込めません. (ディスクに空きがありません)\n"_s},
        // Every command's standard output is checked, the help and the
        // version's too.
        FailureCase{"HelpIntoAFullStandardOutput",
                    {u"--help"_s},
                    u"/dev/full"_s,
                    u"-: 標準出力に書き込めません. (ディスクに空きがありません)\n"_s},
        FailureCase{"VersionIntoAFullStandardOutput",
                    {u"--version"_s},
                    u"/dev/full"_s,
                    u"-: 標準出力に書き込めません. (ディスクに空きがありません)\n"_s},
        FailureCase{"TextOfAMissingFile",
                    {u"--text"_s, u"missing.st2"_s},
                    {},
                    u"missing.st2: ファイル missing.st2 は開けません. (ファイルがありません)\n"_s},
        FailureCase{"TextOfNoStageIntoAFullStandardOutput",
                    {u"--text"_s, u"letter.st2"_s},
                    u"/dev/full"_s,
                    u"letter.st2:1:100: 'x' は整数ではありません.\n"
                    "-: 標準出力に書き込めません. (ディスクに空きがありません)\n"_s},
        // Standard output sent into the stage it shows (1<>good.st2, or
        // >> as a shell appends): refused, as --render refuses it.
        FailureCase{"TextOntoItself",
                    {u"--text"_s, u"good.st2"_s},
                    u"good.st2"_s,
                    u"-: 標準出力に書き込めません. (読み込むステージと同じファイルです)\n"_s},
        FailureCase{"TextOfNoStageOntoItself",
                    {u"--text"_s, u"letter.st2"_s},
                    u"letter.st2"_s,
                    u"letter.st2:1:100: 'x' は整数ではありません.\n"
                    "-: 標準出力に書き込めません. (読み込むステージと同じファイルです)\n"_s},
        // A read that fails is no end of the file: the system's reason, and
        // nothing taken for the file's bytes. (The program's own memory,
        // read from its start, where nothing is mapped.)
        FailureCase{"TextOfAFileThatFailsToRead",
                    {u"--text"_s, u"/proc/self/mem"_s},
                    {},
                    u"/proc/self/mem: ファイル /proc/self/mem は開けません. (入出力エラーです)\n"_s},
        // "-" is standard input, named "-" in the messages.
        FailureCase{"CheckOfStandardInput",
                    {u"--check"_s, u"-"_s},
                    {},
                    u"-:1:100: 'x' は整数ではありません.\n"_s,
                    u"letter.st2"_s},
        FailureCase{
            "CheckOfStandardInputAmongFiles",
            {u"--check"_s, u"good.st2"_s, u"-"_s, u"missing.st2"_s},
            {},
            u"-:1:100: 'x' は整数ではありません.\nmissing.st2: ファイル missing.st2 は開けません. (ファイルがありません)\n"_s,
            u"letter.st2"_s},
        FailureCase{"DashAfterDoubleDashIsAFile",
                    {u"--check"_s, u"--"_s, u"-"_s},
                    {},
                    u"-: ファイル - は開けません. (ファイルがありません)\n"_s,
                    u"good.st2"_s},
        FailureCase{"StandardInputThatCannotBeRead",
                    {u"--text"_s, u"-"_s},
                    {},
                    u"-: 標準入力を読み込めません. (フォルダーです)\n"_s,
                    u"folder"_s},
        // Output onto the input: standard output and standard input the
        // same file.
        FailureCase{"TextOfStandardInputOntoItself",
                    {u"--text"_s, u"-"_s},
                    u"good.st2"_s,
                    u"-: 標準出力に書き込めません. (読み込むステージと同じファイルです)\n"_s,
                    u"good.st2"_s},
        FailureCase{"RenderOfStandardInputOntoItself",
                    {u"--render"_s, u"-"_s, u"-"_s},
                    u"good.st2"_s,
                    u"-: 標準出力に書き込めません. (読み込むステージと同じファイルです)\n"_s,
                    u"good.st2"_s},
        FailureCase{"RenderOfStandardInputIntoItsFile",
                    {u"--render"_s, u"-"_s, u"good.st2"_s},
                    {},
                    u"good.st2: ファイル good.st2 を作成できません. (読み込むステージと同じファイルです)\n"_s,
                    u"good.st2"_s}),
    stagetest::RowName());

// Standard input ----------------------------------------------------------------

// "-" reads the stage from standard input as a file's name reads the file:
// the same stage, the same picture, the same text.
TEST_F(StageCommands, StandardInputIsReadAsAFileIs)
{
    const ProgramRun check
        = editor({u"--check"_s, u"--strict"_s, u"-"_s}, {}, folder.filePath(u"playable.st2"_s));
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out + check.err, QString());

    const ProgramRun fromFile = editor({u"--text"_s, u"spring-no-drop.st2"_s});
    const ProgramRun text = editor({u"--text"_s, u"-"_s}, {}, folder.filePath(u"spring-no-drop.st2"_s));
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.err, QString());
    EXPECT_EQ(text.outBytes, fromFile.outBytes);

    // Input that is no stage comes back whole, not its first block.
    QByteArray large = stagetest::readBytes(folder.filePath(u"letter.st2"_s));
    for (int i = 0; large.size() < 100 * 1024; ++i)
        large += QByteArray::number(i) + '\n';
    ASSERT_NO_FATAL_FAILURE(write("large.st2", large));
    const ProgramRun copied = editor({u"--text"_s, u"-"_s}, {}, folder.filePath(u"large.st2"_s));
    EXPECT_EQ(copied.exitCode, 0);
    EXPECT_EQ(copied.err, u"-:1:100: 'x' は整数ではありません.\n"_s);
    EXPECT_EQ(copied.outBytes, large);

    const QImage shown = shownPicture(u"good.st2"_s);
    const ProgramRun render
        = editor({u"--render"_s, u"-"_s, u"out.png"_s}, {}, folder.filePath(u"good.st2"_s));
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_EQ(render.out + render.err, QString());
    EXPECT_TRUE(samePixels(QImage(folder.filePath(u"out.png"_s), "PNG").convertToFormat(QImage::Format_RGB32),
                           shown));
    const ProgramRun piped = editor({u"--render"_s, u"-"_s, u"-"_s}, {}, folder.filePath(u"good.st2"_s));
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, QString());
    EXPECT_TRUE(
        samePixels(QImage::fromData(piped.outBytes, "PNG").convertToFormat(QImage::Format_RGB32), shown));
}

// The thumbnailer -------------------------------------------------------------

TEST_F(StageCommands, ThumbnailIsTheRenderAtItsSize)
{
    for (const char *side : {"128", "256"}) {
        SCOPED_TRACE(side);
        const ProgramRun thumb
            = thumbnailer({u"--size"_s, QString::fromLatin1(side), u"good.st2"_s, u"thumb.png"_s});
        ASSERT_TRUE(thumb.finished);
        EXPECT_EQ(thumb.exitCode, 0);
        EXPECT_EQ(thumb.out + thumb.err, QString());
        const ProgramRun render
            = editor({u"--render"_s, u"good.st2"_s, u"render.png"_s, u"--size"_s, QString::fromLatin1(side)});
        ASSERT_EQ(render.exitCode, 0);
        // The same pixels; only the compression differs.
        const QImage rendered(folder.filePath(u"render.png"_s), "PNG");
        EXPECT_EQ(rendered.width(), QString::fromLatin1(side).toInt());
        EXPECT_TRUE(samePixels(QImage(folder.filePath(u"thumb.png"_s), "PNG"), rendered));
    }
}

// The service hands the thumbnailer a scratch file it may hold open: the
// picture goes into that file, not a new one in its place. What may be
// written is judged as for every other write.
TEST_F(StageCommands, ThumbnailGoesIntoTheScratchFileAndNowhereElse)
{
    ASSERT_NO_FATAL_FAILURE(write("scratch.png", ""));
    struct stat before {
    };
    struct stat after {
    };
    const QByteArray scratch = QFile::encodeName(folder.filePath(u"scratch.png"_s));
    ASSERT_EQ(::stat(scratch.constData(), &before), 0);
    const ProgramRun run = thumbnailer({u"--size"_s, u"128"_s, u"good.st2"_s, u"scratch.png"_s});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(::stat(scratch.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the scratch file was replaced by another";
    EXPECT_EQ(QImage(folder.filePath(u"scratch.png"_s), "PNG").size(), QSize(128, 128));

    const QByteArray good = stagetest::readBytes(folder.filePath(u"good.st2"_s));
    for (const QString &out : {u"good.st2"_s, u"fifo.st2"_s, u"folder"_s}) {
        SCOPED_TRACE(out.toStdString());
        const ProgramRun refused = thumbnailer({u"--size"_s, u"128"_s, u"good.st2"_s, out});
        ASSERT_TRUE(refused.finished) << "still running after 20 s";
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.out, QString());
        EXPECT_EQ(refused.err, editor({u"--render"_s, u"good.st2"_s, out}).err);
        EXPECT_TRUE(refused.err.startsWith(out + u": ファイル "_s)) << refused.err.toStdString();
    }
    EXPECT_EQ(stagetest::readBytes(folder.filePath(u"good.st2"_s)), good);
    struct stat pipe {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(u"fifo.st2"_s)).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    EXPECT_EQ(stagetest::entries(folder.filePath(u"folder"_s)), QStringList());
}

// A stage named in CP932 bytes is drawn as its twin with a UTF-8 name, by
// --render and by the thumbnailer.
TEST_F(StageCommands, AStageNamedInCp932RendersAndGetsAThumbnail)
{
    ASSERT_EQ(editor({u"--render"_s, u"good.st2"_s, u"good.png"_s}).exitCode, 0);
    const ProgramRun render = editor({u"--render"_s, kCp932Good, u"named.png"_s});
    ASSERT_TRUE(render.finished);
    EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_EQ(render.out + render.err, QString());
    EXPECT_TRUE(samePixels(QImage(folder.filePath(u"named.png"_s), "PNG"),
                           QImage(folder.filePath(u"good.png"_s), "PNG")));

    // The picture's own name may be CP932 bytes too: written under exactly
    // those bytes.
    const QByteArray pictureBytes("\x83X\x83"
                                  "e\x81[\x83W1.png");
    const ProgramRun named = editor({u"--render"_s, kCp932Good, files::decodeFileName(pictureBytes)});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    const QByteArray picturePath = files::encodeFileName(folder.path()) + '/' + pictureBytes;
    QFile picture;
    const int fd = ::open(picturePath.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(picture.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_TRUE(samePixels(QImage::fromData(picture.readAll(), "PNG"),
                           QImage(folder.filePath(u"good.png"_s), "PNG")));

    ASSERT_EQ(thumbnailer({u"--size"_s, u"128"_s, u"good.st2"_s, u"good-thumb.png"_s}).exitCode, 0);
    const ProgramRun thumb = thumbnailer({u"--size"_s, u"128"_s, kCp932Good, u"named-thumb.png"_s});
    ASSERT_TRUE(thumb.finished);
    EXPECT_EQ(thumb.exitCode, 0);
    const QImage thumbnail(folder.filePath(u"named-thumb.png"_s), "PNG");
    EXPECT_EQ(thumbnail.width(), 128);
    EXPECT_TRUE(samePixels(thumbnail, QImage(folder.filePath(u"good-thumb.png"_s), "PNG")));
}

// A thumbnail service logs its thumbnailers' standard error: the line
// --render prints says there why a file has no thumbnail.
TEST_F(StageCommands, ThumbnailerSaysWhyAndWritesNothingForABadFile)
{
    for (const QString &file : {u"letter.st2"_s, u"empty.st2"_s, u"short.st2"_s, u"missing.st2"_s,
                                u"folder"_s, u"fifo.st2"_s, u"/dev/zero"_s, kCp932Broken}) {
        SCOPED_TRACE(file.toStdString());
        const ProgramRun run = thumbnailer({u"--size"_s, u"128"_s, file, u"thumb.png"_s});
        ASSERT_TRUE(run.finished) << "still running after 20 s";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, editor({u"--render"_s, file, u"thumb.png"_s}).err);
        EXPECT_TRUE(run.err.startsWith(file + u':')) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(folder.filePath(u"thumb.png"_s)));
    }
    const ProgramRun unwritable = thumbnailer({u"--size"_s, u"128"_s, u"good.st2"_s, u"nowhere/thumb.png"_s});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(
        unwritable.err,
        u"nowhere/thumb.png: ファイル nowhere/thumb.png を作成できません. (フォルダーがありません)\n"_s);
}

// Run other than as a file manager runs it: status 2, the usage line, and
// nothing written, however good the stage named.
TEST_F(StageCommands, ThumbnailerUsageErrorsExitTwoWithTheUsageLine)
{
    const QString good = u"good.st2"_s;
    const QString out = u"thumb.png"_s;
    const QStringList runs[] = {
        {},
        {u"--size"_s, u"128"_s, good},
        {u"--size"_s, u"128"_s, good, out, u"more.png"_s},
        {u"-s"_s, u"128"_s, good, out},
        {good, u"--size"_s, u"128"_s, out},
        {u"--size"_s, u"0"_s, good, out},
        {u"--size"_s, u"-128"_s, good, out},
        {u"--size"_s, u"128px"_s, good, out},
        {u"--size"_s, u""_s, good, out},
        {u"--size"_s, u"2201"_s, good, out},
    };
    for (const QStringList &arguments : runs) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = thumbnailer(arguments);
        ASSERT_TRUE(run.finished) << "still running after 20 s";
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, u"Usage: varnhlot3-thumbnailer --size PIXELS FILE OUT.png\n"_s);
        EXPECT_FALSE(QFile::exists(folder.filePath(out)));
        EXPECT_FALSE(QFile::exists(folder.filePath(u"more.png"_s)));
    }
}

} // namespace
