// SPDX-License-Identifier: MIT
// varnhlot3 --check, varnhlot3 --render and varnhlot3-thumbnailer, each run
// as its own process with no display, against what the editor's window
// says (its error box) and shows (its map view) for the same files.
#include "mapviewpicture.h"

#include "editor/mainwindow.h"
#include "tests/editor/recordingerrordisplay.h"
#include "tests/stage/stagetestdata.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

/// A program run in `folder` without a display, stdin closed.
ProgramRun runProgram(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    ProgramRun run;
    run.finished = process.waitForFinished(20000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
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
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());

        window = std::make_unique<MainWindow>();
        window->setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors));
    }

    ~StageCommands() override { QDir::setCurrent(m_previousFolder); }

    void write(const char *name, QByteArrayView bytes)
    {
        ASSERT_TRUE(stagetest::writeBytes(folder.filePath(QString::fromLatin1(name)), bytes)) << name;
    }

    ProgramRun editor(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(VARNHLOT3_PROGRAM), arguments, folder.path());
    }
    ProgramRun thumbnailer(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(THUMBNAILER_PROGRAM), arguments, folder.path());
    }

    /// What the editor's error box says when 開く(O) opens `file`.
    QString errorBoxText(const QString &file)
    {
        errors.clear();
        window->openStageFile(file);
        EXPECT_EQ(errors.size(), 1) << file.toStdString();
        return errors.value(0);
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

private:
    QString m_previousFolder;
};

// --check ---------------------------------------------------------------------

struct CheckCase {
    const char *name;
    QStringList files;
    /// The files that must be reported, in order.
    QStringList bad;
    /// stderr to the character where the message has no control character
    /// in it; empty to rely on the error box's text alone.
    QString exactErr;
};

void PrintTo(const CheckCase &row, std::ostream *out)
{
    *out << row.name;
}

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
    QString expected;
    for (const QString &file : row.bad)
        expected += file + u": "_s + errorBoxText(file) + u'\n';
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
                  {u"letter.st2"_s},
                  u"letter.st2: 'x' は整数ではありません.\n"_s},
        CheckCase{"Empty", {u"empty.st2"_s}, {u"empty.st2"_s}, u"empty.st2: '' は整数ではありません.\n"_s},
        CheckCase{
            "FullWidthDigit", {u"wide.st2"_s}, {u"wide.st2"_s}, u"wide.st2: '０' は整数ではありません.\n"_s},
        CheckCase{"ShortByOne", {u"short.st2"_s}, {u"short.st2"_s}, {}},
        CheckCase{"Missing",
                  {u"missing.st2"_s},
                  {u"missing.st2"_s},
                  u"missing.st2: ファイル missing.st2 は開けません.\n"_s},
        CheckCase{"Folder", {u"folder"_s}, {u"folder"_s}, u"folder: ファイル folder は開けません.\n"_s},
        CheckCase{
            "NamedPipe", {u"fifo.st2"_s}, {u"fifo.st2"_s}, u"fifo.st2: ファイル fifo.st2 は開けません.\n"_s},
        CheckCase{
            "Device", {u"/dev/zero"_s}, {u"/dev/zero"_s}, u"/dev/zero: ファイル /dev/zero は開けません.\n"_s},
        CheckCase{"SeveralOneBad",
                  {u"good.st2"_s, u"letter.st2"_s, u"default.st2"_s},
                  {u"letter.st2"_s},
                  u"letter.st2: 'x' は整数ではありません.\n"_s},
        CheckCase{"SeveralTwoBad",
                  {u"missing.st2"_s, u"good.st2"_s, u"empty.st2"_s},
                  {u"missing.st2"_s, u"empty.st2"_s},
                  {}},
        CheckCase{"AfterDoubleDash", {u"--"_s, u"good.st2"_s, u"letter.st2"_s}, {u"letter.st2"_s}, {}}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// Usage errors ----------------------------------------------------------------

struct UsageCase {
    const char *name;
    QStringList arguments;
    QString firstLine;
};

void PrintTo(const UsageCase &row, std::ostream *out)
{
    *out << row.name;
}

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
    EXPECT_TRUE(run.err.contains(u"\nUsage: varnhlot3 --check FILE...\n"_s)) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(u"out.png"_s)));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTable,
    testing::Values(
        UsageCase{"CheckWithoutFile", {u"--check"_s}, u"varnhlot3: --check needs at least one FILE"_s},
        UsageCase{"CheckWithSize",
                  {u"--check"_s, u"good.st2"_s, u"--size"_s, u"128"_s},
                  u"varnhlot3: --size goes with --render only"_s},
        UsageCase{"CheckAndRender",
                  {u"--check"_s, u"--render"_s, u"good.st2"_s, u"out.png"_s},
                  u"varnhlot3: --check and --render cannot be used together"_s},
        UsageCase{"UnknownOption",
                  {u"--check"_s, u"--frobnicate"_s, u"good.st2"_s},
                  u"varnhlot3: Unknown option 'frobnicate'."_s},
        UsageCase{"RenderWithoutOut",
                  {u"--render"_s, u"good.st2"_s},
                  u"varnhlot3: --render needs FILE and OUT.png, 1 was given"_s},
        UsageCase{"RenderWithThree",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"more.png"_s},
                  u"varnhlot3: --render needs FILE and OUT.png, 3 were given"_s},
        UsageCase{"SizeZero",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s, u"0"_s},
                  u"varnhlot3: --size takes a whole number of pixels from 1 to 2200, not '0'"_s},
        UsageCase{"SizeTooLarge",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size=2201"_s},
                  u"varnhlot3: --size takes a whole number of pixels from 1 to 2200, not '2201'"_s},
        UsageCase{"SizeNotANumber",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s, u"128px"_s},
                  u"varnhlot3: --size takes a whole number of pixels from 1 to 2200, not '128px'"_s},
        UsageCase{"SizeMissing",
                  {u"--render"_s, u"good.st2"_s, u"out.png"_s, u"--size"_s},
                  u"varnhlot3: --size needs a number of pixels"_s}),
    [](const testing::TestParamInfo<UsageCase> &info) { return std::string(info.param.name); });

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

void PrintTo(const SizeCase &row, std::ostream *out)
{
    *out << row.name;
}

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

INSTANTIATE_TEST_SUITE_P(
    Sizes, RenderSizes,
    testing::Values(
        // One pixel a cell: the middle of its tile.
        SizeCase{"Side22", 22,
                 [](const QImage &map, int side) {
                     return pickedFrom(map, side,
                                       [](int x, int y) { return QPoint(20 * x + 10, 20 * y + 10); });
                 },
                 0},
        // 40 pixels a cell: each tile pixel doubled.
        SizeCase{"Side880", 880,
                 [](const QImage &map, int side) {
                     return pickedFrom(map, side, [](int x, int y) { return QPoint(x / 2, y / 2); });
                 },
                 0},
        SizeCase{"Side128", 128, smoothlyScaled, 1}, SizeCase{"Side256", 256, smoothlyScaled, 1}),
    [](const testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

TEST_F(StageCommands, RenderOfABadFileWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(write("old.png", "an earlier picture"));
    for (const QString &file : {u"letter.st2"_s, u"missing.st2"_s, u"fifo.st2"_s}) {
        SCOPED_TRACE(file.toStdString());
        for (const QString &out : {u"old.png"_s, u"new.png"_s}) {
            const ProgramRun run = editor({u"--render"_s, file, out, u"--size"_s, u"128"_s});
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, QString());
            EXPECT_EQ(run.err, file + u": "_s + errorBoxText(file) + u'\n');
        }
        EXPECT_EQ(stagetest::readBytes(folder.filePath(u"old.png"_s)), "an earlier picture");
        EXPECT_FALSE(QFile::exists(folder.filePath(u"new.png"_s)));
    }
    EXPECT_EQ(stagetest::entries(folder.path()).filter(u".png"_s), QStringList{u"old.png"_s});
}

TEST_F(StageCommands, RenderIntoAMissingFolderFails)
{
    const ProgramRun run = editor({u"--render"_s, u"good.st2"_s, u"nowhere/out.png"_s});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(u"nowhere/out.png: cannot write the picture ("_s))
        << run.err.toStdString();
    EXPECT_EQ(run.err.count(u'\n'), 1);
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

TEST_F(StageCommands, ThumbnailerIsSilentAndWritesNothingForABadFile)
{
    for (const QString &file : {u"letter.st2"_s, u"empty.st2"_s, u"short.st2"_s, u"missing.st2"_s,
                                u"folder"_s, u"fifo.st2"_s, u"/dev/zero"_s}) {
        SCOPED_TRACE(file.toStdString());
        const ProgramRun run = thumbnailer({u"--size"_s, u"128"_s, file, u"thumb.png"_s});
        ASSERT_TRUE(run.finished) << "still running after 20 s";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out + run.err, QString());
        EXPECT_FALSE(QFile::exists(folder.filePath(u"thumb.png"_s)));
    }
}

} // namespace
