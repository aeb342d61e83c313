// Notches belong on their piece's outline: after an outline was rebuilt (arcs turned into
// chord points, points dropped, a style whose notches came off the outline) these put them
// back, keeping each notch's direction and depth.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Moves every notch that lies 0.001 or more off the outline, or has no length, onto the
// nearest place of the outline; a notch without length gets the default depth along the
// edge's normal.
void SnapNotchesToOutline(PieceRecord* record);
// Moves each notch that lay on the straight chord of the arc between outline points
// firstIndex and lastIndex (strictly inside the chord; lastIndex may be the point count, for
// the arc that closes the outline on point 0) onto the arc's points, at the same
// share of the way. Reads no point outside firstIndex..lastIndex.
void MoveNotchesOntoArcPoints(PieceRecord* record, int firstIndex, int lastIndex);

}  // namespace laymor
