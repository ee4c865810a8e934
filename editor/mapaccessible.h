// SPDX-License-Identifier: MIT
#pragma once

class MapView;

/// What assistive technology is told of the map: a table of the stage's
/// cells, each named by the document's accessible text of the cell (its
/// chip) and described by its place ("4行 6列"), with the focus on the
/// cursor's cell. A cell's one action places the selected chip there, as a
/// click does; it is named as the announcements name a placement ("置く").
/// Qt's own table says the same, but gives every cell an action that
/// selects it, which the map has no use for, and never says a cell can take
/// the focus.
///
/// Installs the factory that answers for every MapView; the map calls it as
/// it is built.
void installMapAccessible();

/// The name of a map cell's action.
inline constexpr const char *kPlaceActionName = "置く";
