// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"

#include "stage/stagedocument.h"
#include "stage/stagefile.h"
#include "tests/stage/filesizelimit.h"
#include "tests/stage/stagetestdata.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The stage in "opened.st2": every code, no wall, nothing like the default.
const stagetest::Rows kOpenedRows = {
    "0123456789012345678901", "1234567890123456789012", "2345678901234567890123", "3456789012345678901234",
    "4567890123456789012345", "5678901234567890123456", "6789012345678901234567", "7890123456789012345678",
    "8901234567890123456789", "9012345678901234567890", "0000000000111111111122", "2222222233333333334444",
    "4444445555555555666666", "6666777777777788888888", "8899999999990000000000", "9876543210987654321098",
    "8765432109876543210987", "7654321098765432109876", "6543210987654321098765", "5432109876543210987654",
    "4321098765432109876543", "3210987654321098765432",
};

// The File menu commands a step or failure row can trigger. A new enumerator needs a case in
// actionFor(), whose result both tests dereference at once.
enum class Command { New, Open, Save, SaveAs };
// The one dialog a command is expected to raise. A single value is enough because no command here
// raises two; askedList() turns it into the list the fixture records.
enum class Asks { Nothing, OpenDialog, SaveDialog };
// What the grid is compared with once a step's command has run. "Before the command" is taken
// after the step's own click, so Kept includes the chip that click placed.
enum class StageAfter {
    Kept,     // as before the command
    Default,  // the default layout
    Opened,   // kOpenedRows
    AsInFile, // the map digits of the file window->document().fileName() names
};

// Looks the action up in the window by its object name, so the tests go through the same QAction
// the user triggers rather than calling the window's methods.
QAction *actionFor(const MainWindow &window, Command command)
{
    switch (command) {
    case Command::New: return windowparts::action(window, "newStageAction");
    case Command::Open: return windowparts::action(window, "openStageAction");
    case Command::Save: return windowparts::action(window, "saveStageAction");
    case Command::SaveAs: return windowparts::action(window, "saveStageAsAction");
    }
    // Reached only by a value outside the enumerators. The callers do not check for null, so such
    // a value would crash the test rather than fail it.
    return nullptr;
}

// Builds the exact value dialogs.asked must have after one command: an empty list, or a single
// entry. Comparing whole lists also catches a dialog that is raised twice.
QStringList askedList(Asks asks)
{
    switch (asks) {
    case Asks::Nothing: return {};
    case Asks::OpenDialog: return {u"openDialog"_s};
    case Asks::SaveDialog: return {u"saveDialog"_s};
    }
    return {};
}

// A scratch folder with the files the commands are pointed at.
class StageFolder
{
public:
    // The checks are EXPECT_TRUE because Google Test's ASSERT macros return from the function and
    // so cannot be used in a constructor. A failed setup is reported, but the test goes on.
    StageFolder()
    {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(stagetest::writeBytes(path("opened.st2"), openedBytes()));
        // Only ever a target to save onto: its text differs from a stage line, so a save that
        // leaves it alone shows up.
        EXPECT_TRUE(stagetest::writeBytes(path("other.st2"), "not a stage at all\r\n"));
        EXPECT_TRUE(stagetest::writeBytes(path("letter.st2"), letterBytes()));
        EXPECT_TRUE(stagetest::writeBytes(path("empty.st2"), ""));
        // A folder carrying a stage file's name, so that both opening it and saving onto it fail.
        EXPECT_TRUE(QDir(m_dir.path()).mkdir(u"folder.st2"_s));
    }

    /// The file's path; "" for no file.
    QString path(const char *name) const
    {
        // The name is dereferenced, so it must not be null; callers test Step::answer and
        // FailureRow::answer first. The result need not exist: "missing.st2" gives a path just the
        // same.
        return *name ? m_dir.filePath(QString::fromUtf8(name)) : QString();
    }

    /// Every file's bytes, by name (folders as empty entries).
    std::map<QString, QByteArray> contents() const
    {
        std::map<QString, QByteArray> files;
        for (const QString &name : stagetest::entries(m_dir.path())) {
            const QFileInfo info(m_dir.filePath(name));
            // A folder gets a fixed marker instead of bytes, which keeps it distinct from a file
            // without content such as empty.st2.
            files[name] = info.isDir() ? QByteArray("<folder>") : stagetest::readBytes(info.filePath());
        }
        return files;
    }

    // 22 rows of 22 digits make 484 characters, followed by the score and the line end.
    static QByteArray openedBytes()
    {
        // Best score 7: a file the editor rewrites comes back with 0 there.
        return stagetest::mapDigits(stagetest::gridFromRows(kOpenedRows)) + "7\r\n";
    }

    static QByteArray letterBytes()
    {
        QByteArray bytes = stagetest::mapDigits(stagetest::gridFromRows(kOpenedRows)) + "0\r\n";
        // Index 9 is the tenth character, still inside the 484 map digits, so reading fails on the
        // map and not on the score.
        bytes[9] = 'x';
        return bytes;
    }

private:
    // Removes the folder with its files on destruction. Each test makes its own StageFolder, so
    // nothing written by one is seen by the next.
    QTemporaryDir m_dir;
};

// One command and what must hold after it. The defaults describe a command that asks nothing,
// writes nothing and keeps tip and stage, so a scenario names only the differences. As `current`
// defaults to no file, every step after an Open has to repeat it. Designated initializers must
// follow the order of the fields.
struct Step {
    Command command;
    // With Nothing, the test queues no answer and `answer` is ignored.
    Asks asks = Asks::Nothing;
    const char *answer = nullptr; // the file chosen in the dialog; nullptr: Cancel
    const char *writes = nullptr; // the file this step writes; nullptr: none
    const char *current = "";     // the file name and the path field afterwards
    bool resetsTip = false;       // the selection back to chip 0
    StageAfter stage = StageAfter::Kept;
};

// Steps run in order against one window and one folder, so each builds on the state the previous
// ones left. The name becomes part of the test's name and must be unique, with only letters,
// digits and underscores.
struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario. Without it a failure would print the parameter's raw bytes.
void PrintTo(const Scenario &scenario, std::ostream *os)
{
    *os << scenario.name;
}

class FileCommands : public EditorFixture, public ::testing::WithParamInterface<Scenario>
{
};

// Before each step the user picks another chip and places it somewhere
// new, so every write has bytes of its own and "unchanged" means something.
TEST_P(FileCommands, KeepTheDocumentStateAndWriteWhereTheyShould)
{
    StageFolder folder;
    const std::vector<Step> &steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Runs 1 to 9 and then starts over: step index 0 picks chip 1, index 8 chip 9, index 9
        // chip 1 again. Chip 0 is left out so that a reset to it can be told from a selection that
        // was kept.
        const int tip = 1 + int(i % 9);
        pick(tip);
        // Cells are 20 pixels wide, so index 0 clicks column 1 of row 2, index 1 column 2, and so
        // on. Up to index 20 (x = 430) the click stays on the 440 pixel wide map.
        clickMap(QPointF(30 + 20 * double(i), 50));
        // Both snapshots come after the click, so that only the command's own effect is measured.
        const stage::Grid before = window->document().grid();
        const auto filesBefore = folder.contents();

        dialogs.asked.clear();
        // The answer must be queued before the trigger, because the dialog is answered while the
        // action runs. An empty optional stands for Cancel.
        if (step.asks != Asks::Nothing) {
            dialogs.answers.push_back(step.answer ? std::optional<QString>(folder.path(step.answer))
                                                  : std::nullopt);
        }
        actionFor(*window, step.command)->trigger();

        EXPECT_EQ(dialogs.asked, askedList(step.asks));
        EXPECT_TRUE(dialogs.answers.empty()) << "a dialog that should have been asked was not";
        // An answer left over would otherwise be handed to a later step's dialog and blur which
        // step failed.
        dialogs.answers.clear();
        // The list is not cleared between steps, so an error in one step also fails those after
        // it.
        EXPECT_EQ(errors, QStringList());

        // Starts from the whole folder as it was and replaces or adds just the file written. A
        // stray file, or a write to the wrong one, therefore fails the comparison as well.
        auto expectedFiles = filesBefore;
        if (step.writes)
            expectedFiles[QString::fromUtf8(step.writes)] = stage::stageLine(window->document().grid());
        EXPECT_EQ(folder.contents(), expectedFiles);

        EXPECT_EQ(window->document().fileName(), folder.path(step.current));
        EXPECT_EQ(windowparts::pathField(*window)->text(), folder.path(step.current));
        EXPECT_EQ(window->document().selectedChip(), step.resetsTip ? 0 : tip);
        switch (step.stage) {
        case StageAfter::Kept: EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), before)); break;
        case StageAfter::Default:
            EXPECT_TRUE(stagetest::sameGrid(window->document().grid(),
                                            stagetest::gridFromRows(stagetest::kDefaultRows)));
            break;
        case StageAfter::Opened:
            EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), stagetest::gridFromRows(kOpenedRows)));
            break;
        case StageAfter::AsInFile:
            // The file read is the one the document itself names, which was compared with
            // step.current above. The first 484 bytes are the 22 × 22 map digits; the score and
            // line end behind them are not part of the grid.
            EXPECT_EQ(stagetest::mapDigits(window->document().grid()),
                      stagetest::readBytes(window->document().fileName()).left(484));
            break;
        }
    }
}

// The usual first step for scenarios that need a document with a file. It carries its own
// expectations, so opening is checked again in each of them.
const Step kOpenTheFile{.command = Command::Open,
                        .asks = Asks::OpenDialog,
                        .answer = "opened.st2",
                        .current = "opened.st2",
                        .resetsTip = true,
                        .stage = StageAfter::Opened};

// Across these scenarios only Open and New change the current file. After the first Save in
// SaveAtStartAsksEveryTime, `current` is still unset although new.st2 was written, which is why
// the second Save asks again. In OpenAnotherFileReplacesTheWholeStage, copy.st2 holds chip 2
// placed by the second step, so it differs from kOpenedRows and the reopened stage is checked with
// AsInFile.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FileCommands,
    ::testing::Values(
        Scenario{
            "SaveAtStartAsksEveryTime",
            {{.command = Command::Save, .asks = Asks::SaveDialog, .answer = "new.st2", .writes = "new.st2"},
             {.command = Command::Save, .asks = Asks::SaveDialog, .answer = "new.st2", .writes = "new.st2"}}},
        Scenario{"SaveAfterOpenOverwritesSilently",
                 {kOpenTheFile,
                  {.command = Command::Save, .writes = "opened.st2", .current = "opened.st2"},
                  {.command = Command::Save, .writes = "opened.st2", .current = "opened.st2"}}},
        Scenario{"SaveAsDoesNotMoveTheDocument",
                 {kOpenTheFile,
                  {.command = Command::SaveAs,
                   .asks = Asks::SaveDialog,
                   .answer = "copy.st2",
                   .writes = "copy.st2",
                   .current = "opened.st2"},
                  {.command = Command::Save, .writes = "opened.st2", .current = "opened.st2"},
                  {.command = Command::SaveAs,
                   .asks = Asks::SaveDialog,
                   .answer = "copy.st2",
                   .writes = "copy.st2",
                   .current = "opened.st2"}}},
        Scenario{
            "SaveAsWithoutAFileLeavesSaveAsking",
            {{.command = Command::SaveAs,
              .asks = Asks::SaveDialog,
              .answer = "copy.st2",
              .writes = "copy.st2"},
             {.command = Command::Save, .asks = Asks::SaveDialog, .answer = "new.st2", .writes = "new.st2"}}},
        Scenario{
            "NewForgetsTheFile",
            {kOpenTheFile,
             {.command = Command::Save, .writes = "opened.st2", .current = "opened.st2"},
             {.command = Command::New, .resetsTip = true, .stage = StageAfter::Default},
             {.command = Command::Save, .asks = Asks::SaveDialog, .answer = "new.st2", .writes = "new.st2"}}},
        Scenario{"OpenAnotherFileReplacesTheWholeStage",
                 {kOpenTheFile,
                  {.command = Command::SaveAs,
                   .asks = Asks::SaveDialog,
                   .answer = "copy.st2",
                   .writes = "copy.st2",
                   .current = "opened.st2"},
                  {.command = Command::Open,
                   .asks = Asks::OpenDialog,
                   .answer = "copy.st2",
                   .current = "copy.st2",
                   .resetsTip = true,
                   .stage = StageAfter::AsInFile},
                  {.command = Command::Save, .writes = "copy.st2", .current = "copy.st2"}}},
        Scenario{"CancelChangesNothing",
                 {{.command = Command::Open, .asks = Asks::OpenDialog},
                  {.command = Command::Save, .asks = Asks::SaveDialog},
                  {.command = Command::SaveAs, .asks = Asks::SaveDialog},
                  kOpenTheFile,
                  {.command = Command::Open, .asks = Asks::OpenDialog, .current = "opened.st2"},
                  {.command = Command::SaveAs, .asks = Asks::SaveDialog, .current = "opened.st2"}}},
        Scenario{"SaveAsOntoAnExistingFileReplacesIt",
                 {{.command = Command::SaveAs,
                   .asks = Asks::SaveDialog,
                   .answer = "other.st2",
                   .writes = "other.st2"}}}),
    [](const auto &info) { return info.param.name; });

// One command that must fail. A null answer means the command is expected to raise no dialog, and
// the message then concerns opened.st2.
struct FailureRow {
    std::string name;
    Command command;
    const char *answer;  // the file chosen in the dialog; nullptr: no dialog
    const char *message; // "<path>" stands for the path of the file concerned
    // Runs the command under a FileSizeLimit, so that the write itself fails although the path is
    // fine.
    bool diskFull = false;
};

void PrintTo(const FailureRow &row, std::ostream *os)
{
    *os << row.name;
}

class FailedCommands : public EditorFixture, public ::testing::WithParamInterface<FailureRow>
{
};

// From a document with some history (opened, saved, a chip picked and
// placed), a failing command shows its message and changes nothing at all.
TEST_P(FailedCommands, ShowTheMessageAndChangeNothing)
{
    const FailureRow &row = GetParam();
    StageFolder folder;
    dialogs.answers.push_back(folder.path("opened.st2"));
    windowparts::action(*window, "openStageAction")->trigger();
    // Asks nothing, since the Open gave the document a file. Saving here, before the click below,
    // leaves the stage different from its file, so a later Save that did go through would change
    // the bytes on disk.
    windowparts::action(*window, "saveStageAction")->trigger();
    pick(7);
    // Column 10, row 10, where kOpenedRows has chip 1; it becomes chip 7.
    clickMap(QPointF(210, 210));
    // Fatal, because the checks below mean nothing unless the opening and saving worked.
    ASSERT_EQ(errors, QStringList());
    ASSERT_EQ(window->document().fileName(), folder.path("opened.st2"));

    const stage::Grid stageBefore = window->document().grid();
    const auto filesBefore = folder.contents();
    dialogs.asked.clear();
    if (row.answer)
        dialogs.answers.push_back(folder.path(row.answer));
    {
        // Held in an optional because only some rows want the limit, and in a block of its own so
        // that it is destroyed before the checks run.
        std::optional<FileSizeLimit> limit;
        if (row.diskFull) {
            // Well below the 484 digits of a map, so a full save cannot fit.
            limit.emplace(100);
            // Without an active limit the Save would succeed and the row would test something
            // else.
            ASSERT_TRUE(limit->active());
        }
        actionFor(*window, row.command)->trigger();
    }

    const QString concerned = folder.path(row.answer ? row.answer : "opened.st2");
    // Exactly one message is allowed. Rows without "<path>" in their text pass through replace()
    // unchanged.
    EXPECT_EQ(errors, QStringList{QString::fromUtf8(row.message).replace(u"<path>"_s, concerned)});
    // The expected dialog follows from the row: none without an answer, the open dialog for Open,
    // otherwise the save dialog.
    EXPECT_EQ(dialogs.asked,
              askedList(row.answer ? (row.command == Command::Open ? Asks::OpenDialog : Asks::SaveDialog)
                                   : Asks::Nothing));
    EXPECT_TRUE(stagetest::sameGrid(window->document().grid(), stageBefore));
    EXPECT_EQ(window->document().fileName(), folder.path("opened.st2"));
    EXPECT_EQ(windowparts::pathField(*window)->text(), folder.path("opened.st2"));
    // A successful Open would have set this to 0, so 7 shows that a failed one stopped before
    // touching the selection.
    EXPECT_EQ(window->document().selectedChip(), 7);
    // Covers the target too: opened.st2 must keep its old bytes when the disk is full, and no
    // partial or temporary file may stay behind.
    EXPECT_EQ(folder.contents(), filesBefore);
}

// The rows fail at different points: the path cannot be opened, the content is not a number, the
// target cannot be created, or the write runs out of room. "nowhere" is a folder StageFolder does
// not make.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedCommands,
    ::testing::Values(
        FailureRow{"OpenAMissingFile", Command::Open, "missing.st2", "ファイル <path> は開けません."},
        FailureRow{"OpenAFolder", Command::Open, "folder.st2", "ファイル <path> は開けません."},
        FailureRow{"OpenALetterAtCharacterTen", Command::Open, "letter.st2", "'x' は整数ではありません."},
        FailureRow{"OpenAnEmptyFile", Command::Open, "empty.st2", "'' は整数ではありません."},
        FailureRow{"SaveAsIntoAMissingFolder", Command::SaveAs, "nowhere/new.st2",
                   "ファイル <path> を作成できません."},
        FailureRow{"SaveAsOntoAFolder", Command::SaveAs, "folder.st2", "ファイル <path> を作成できません."},
        FailureRow{"SaveOverTheOpenedFileWithTheDiskFull", Command::Save, nullptr,
                   "ファイル <path> を作成できません.", true}),
    [](const auto &info) { return info.param.name; });

} // namespace
