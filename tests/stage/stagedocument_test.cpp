// SPDX-License-Identifier: MIT
#include "stage/chips.h"
#include "stage/stagedocument.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetestdata.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using stage::StageDocument;

// Exercises the stage document: its start state, placing chips, the signals it sends and its file
// operations. Its own calls take (column, row), whereas the table model's index() takes (row,
// column), so a chip placed at (5, 3) is read back at index(3, 5). Signal spies count what an
// operation announces, and the file tests compare grid, file name and selection afterwards.
// Opening replaces the stage, the name and the selection together or, on failure, none of them.
TEST(StageDocument, StartsWithTheDefaultLayoutChipZeroAndNoFile)
{
    const StageDocument document;
    EXPECT_TRUE(stagetest::sameGrid(document.grid(), stagetest::gridFromRows(stagetest::kDefaultRows)));
    EXPECT_EQ(document.selectedChip(), 0);
    EXPECT_TRUE(document.fileName().isEmpty());
}

TEST(StageDocument, PlacesTheSelectedChipOnStageCellsOnly)
{
    StageDocument document;
    // Chip 6 is not in the default layout, whose corners hold 4, so a placement shows as a change.
    document.selectChip(6);
    const stage::Grid before = document.grid();
    // Just outside each side, the spare column and row among them.
    for (const auto &[c, r] : {std::pair{-1, 0}, {0, -1}, {22, 5}, {5, 22}, {22, 22}, {21, 22}, {22, 0}})
        EXPECT_FALSE(document.placeSelectedChip(c, r)) << c << ", " << r;
    EXPECT_TRUE(stagetest::sameGrid(document.grid(), before)) << "a cell off the stage changed";

    // The four corners of the 22 x 22 stage are its cells.
    for (const auto &[c, r] : {std::pair{0, 0}, {21, 0}, {0, 21}, {21, 21}}) {
        EXPECT_TRUE(document.placeSelectedChip(c, r)) << c << ", " << r;
        EXPECT_EQ(document.chipAt(c, r), 6) << c << ", " << r;
    }
    EXPECT_EQ(document.selectedChip(), 6) << "placing changed the selection";
}

// What a view learns from the document: exactly the cells that changed,
// a whole new stage, the selected chip and the file name, each once.
TEST(StageDocument, AnnouncesEachChangeAsATableModel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.st2"));
    stage::Grid saved = stagetest::gridFromRows(stagetest::kDefaultRows);
    // Column 4, row 2 is looked for at index(2, 4) once the file is open.
    saved[4][2] = 8;
    ASSERT_TRUE(stagetest::writeBytes(file, stage::stageLine(saved)));
    ASSERT_TRUE(stagetest::writeBytes(dir.filePath(QStringLiteral("bad.st2")), QByteArray("x")));

    StageDocument document;
    // Checks the model's consistency as its signals arrive; in Warning mode a violation is logged
    // and does not fail the test.
    QAbstractItemModelTester tester(&document, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(document.rowCount(), 22);
    ASSERT_EQ(document.columnCount(), 22);
    EXPECT_EQ(document.index(0, 0).data().toString(), stage::chipName(4));
    EXPECT_EQ(document.index(3, 5).data(Qt::AccessibleTextRole).toString(), stage::chipName(3));
    // The texts count from 1, so row 3, column 5 reads as row 4, column 6.
    EXPECT_EQ(document.index(3, 5).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("4行 6列"));
    EXPECT_EQ(document.index(3, 5).data(Qt::ToolTipRole).toString(), QStringLiteral("氷チップ 4行 6列"));
    EXPECT_EQ(document.index(3, 5).data(StageDocument::ChipCodeRole).toInt(), 3);

    QSignalSpy cells(&document, &StageDocument::dataChanged);
    QSignalSpy resets(&document, &StageDocument::modelReset);
    QSignalSpy picks(&document, &StageDocument::selectedChipChanged);
    QSignalSpy names(&document, &StageDocument::fileNameChanged);

    document.selectChip(6);
    document.selectChip(6);
    // The second selectChip(6) changes nothing and so sends no signal. takeFirst() below also
    // empties the spy, which the zero count after the failed open relies on.
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.takeFirst().at(0).toInt(), 6);

    // Column 5, row 3 is the table's row 3, column 5.
    document.placeSelectedChip(5, 3);
    document.placeSelectedChip(5, 3);  // no change, nothing to say
    document.placeSelectedChip(22, 3); // off the stage
    document.setChipAt(22, 22, 1);     // the spare cell is no cell of the table
    ASSERT_EQ(cells.count(), 1);
    EXPECT_EQ(cells.first().at(0).toModelIndex(), document.index(3, 5));
    EXPECT_EQ(cells.first().at(1).toModelIndex(), document.index(3, 5));
    EXPECT_EQ(document.index(3, 5).data().toString(), stage::chipName(6));
    // The code is stored although no chip has it: the name is empty and the tool tip keeps just
    // the position.
    document.setChipAt(5, 3, 99);
    EXPECT_EQ(document.index(3, 5).data().toString(), QString()) << "a code that names no chip has no name";
    EXPECT_EQ(document.index(3, 5).data(Qt::ToolTipRole).toString(), QStringLiteral("4行 6列"));
    cells.clear();

    EXPECT_THROW(document.open(dir.filePath(QStringLiteral("bad.st2"))), stage::StageError);
    EXPECT_EQ(resets.count() + picks.count() + names.count() + cells.count(), 0)
        << "a failed open said something";

    document.open(file);
    EXPECT_EQ(resets.count(), 1);
    // The selection goes from 6 back to 0, hence one signal.
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(names.first().at(0).toString(), file);
    EXPECT_EQ(document.index(2, 4).data(StageDocument::ChipCodeRole).toInt(), 8);

    document.reset();
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(picks.count(), 1) << "chip 0 was selected already";
    EXPECT_EQ(names.count(), 2);
    EXPECT_TRUE(names.last().at(0).toString().isEmpty());
    // A whole new stage is announced by the model reset, without dataChanged.
    EXPECT_EQ(cells.count(), 0);
}

// GoogleTest builds a new fixture for each test, so each one works in its own empty folder, which
// is removed along with m_dir.
class StageDocumentFiles : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

TEST_F(StageDocumentFiles, OpenTakesTheFileAndResetStartsOverKeepingTheSpareCells)
{
    const stage::Grid saved = stagetest::randomGrid(3);
    ASSERT_TRUE(stagetest::writeBytes(path("a.st2"), stage::stageLine(saved)));

    StageDocument document;
    // (22, 4) lies in the spare column, past the stage's 0 to 21, so 42 must survive both the open
    // and the reset.
    document.setChipAt(22, 4, 42);
    document.selectChip(7);
    document.open(path("a.st2"));

    stage::Grid expected = saved;
    expected[22][4] = 42;
    EXPECT_TRUE(stagetest::sameGrid(document.grid(), expected));
    EXPECT_EQ(document.fileName(), path("a.st2"));
    EXPECT_EQ(document.selectedChip(), 0);

    document.selectChip(5);
    document.reset();
    expected = stagetest::gridFromRows(stagetest::kDefaultRows);
    expected[22][4] = 42;
    EXPECT_TRUE(stagetest::sameGrid(document.grid(), expected));
    EXPECT_TRUE(document.fileName().isEmpty());
    EXPECT_EQ(document.selectedChip(), 0);
}

TEST_F(StageDocumentFiles, AFailedOpenChangesNothing)
{
    ASSERT_TRUE(stagetest::writeBytes(path("good.st2"), stage::stageLine(stagetest::randomGrid(4))));
    // The stage has 22 x 22 = 484 cells. The bad character comes after 483 good ones, so a
    // document filled while parsing would already differ from the copy taken before.
    ASSERT_TRUE(stagetest::writeBytes(path("bad.st2"), QByteArray(483, '1') + "x0\r\n"));

    StageDocument document;
    document.open(path("good.st2"));
    document.selectChip(9);
    const stage::Grid before = document.grid();

    // Bad content, no such file, and the folder itself, which is what an empty name gives.
    for (const char *name : {"bad.st2", "missing.st2", ""}) {
        EXPECT_THROW(document.open(path(name)), stage::StageError) << name;
        EXPECT_TRUE(stagetest::sameGrid(document.grid(), before)) << name;
        EXPECT_EQ(document.fileName(), path("good.st2")) << name;
        EXPECT_EQ(document.selectedChip(), 9) << name;
    }
}

TEST_F(StageDocumentFiles, SaveAsWritesTheStageAndKeepsTheFileName)
{
    StageDocument document;
    document.selectChip(1);
    document.placeSelectedChip(3, 4);
    document.saveAs(path("copy.st2"));

    EXPECT_EQ(stagetest::readBytes(path("copy.st2")), stage::stageLine(document.grid()));
    // Saving does not adopt the new path: the name stays empty as no file was opened.
    EXPECT_TRUE(document.fileName().isEmpty());
}

} // namespace
