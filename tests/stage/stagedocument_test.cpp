// SPDX-License-Identifier: MIT
#include "stage/stagedocument.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetestdata.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using stage::StageDocument;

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
    document.selectChip(6);
    const stage::Grid before = document.grid();
    for (const auto &[c, r] : {std::pair{-1, 0}, {0, -1}, {22, 5}, {5, 22}, {22, 22}})
        document.placeSelectedChip(c, r);
    EXPECT_TRUE(stagetest::sameGrid(document.grid(), before)) << "a cell off the stage changed";

    document.placeSelectedChip(0, 0);
    document.placeSelectedChip(21, 21);
    EXPECT_EQ(document.chipAt(0, 0), 6);
    EXPECT_EQ(document.chipAt(21, 21), 6);
    EXPECT_EQ(document.selectedChip(), 6) << "placing changed the selection";
}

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
    ASSERT_TRUE(stagetest::writeBytes(path("bad.st2"), QByteArray(483, '1') + "x0\r\n"));

    StageDocument document;
    document.open(path("good.st2"));
    document.selectChip(9);
    const stage::Grid before = document.grid();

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
    EXPECT_TRUE(document.fileName().isEmpty());
}

} // namespace
