// SPDX-License-Identifier: MIT
#pragma once

#include "stage/stagegrid.h"

#include <string>
#include <vector>

// What the game needs of a stage, from the chips' roles alone. The editor
// itself enforces none of this: any cell may hold any chip, and a stage
// that breaks these rules is edited and saved like any other. A game's
// build asks for these warnings (varnhlot3 --check --roles) before it ships
// a stage that cannot be played.

namespace stage {

/// The warnings for the stage cells of `grid`, in UTF-8, in this order,
/// each where it applies: no start (no GO!チップ) or more than one; no
/// stove at all, or only unlit stoves and no kerosene to light them (no way
/// to clear the stage); a spring and no drop point (the jump lands
/// nowhere). Empty for a stage the game can play. Codes outside 0-9 count
/// as no chip.
std::vector<std::string> roleWarnings(const Grid &grid);

} // namespace stage
