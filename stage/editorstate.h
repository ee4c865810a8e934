// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <QString>

#include <cstdint>

// The one stage being edited and the editor's state around it. These live
// from start-up to exit; the windows read and change them directly, on the
// UI thread only.

/// The stage, [column][row]. All zero until the default layout is applied.
extern stage::Grid MapData;
/// The chip code that the next click on the map places.
extern std::int32_t SelectedTip;
/// The stage file opened last; empty when none.
extern QString CurrentFileName;
/// 1: the next save overwrites CurrentFileName; 0: it asks for a name.
extern std::int32_t SaveMode;

namespace stage {
/// Puts the four variables back to their values at program start.
void resetEditorState();
} // namespace stage
