// SPDX-License-Identifier: MIT
#include "stage/editorstate.h"
#include "stagetestdata.h"

#include <gtest/gtest.h>

namespace {

// Moves the editor's global state away from its start values, calls resetEditorState() and checks
// that the grid, tip, file name and save mode are zero or empty again.
TEST(EditorState, ResetRestoresTheStartValues)
{
    MapData = stagetest::randomGrid(11, 5);
    SelectedTip = 9;
    CurrentFileName = QStringLiteral("/tmp/a.st2");
    SaveMode = 1;

    stage::resetEditorState();

    EXPECT_TRUE(stagetest::sameGrid(MapData, stage::Grid{}));
    EXPECT_EQ(SelectedTip, 0);
    EXPECT_TRUE(CurrentFileName.isEmpty());
    EXPECT_EQ(SaveMode, 0);
}

} // namespace
