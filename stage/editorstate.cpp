// SPDX-License-Identifier: MIT
#include "stage/editorstate.h"

// Defines the editor's shared globals; resetEditorState() repeats these starting values, so change
// both together.
stage::Grid MapData{};
std::int32_t SelectedTip = 0;
QString CurrentFileName;
std::int32_t SaveMode = 0;

namespace stage {

void resetEditorState()
{
    MapData = Grid{};
    SelectedTip = 0;
    CurrentFileName.clear();
    SaveMode = 0;
}

} // namespace stage
