// Outline clean-up: points that add nothing within a tolerance go (arc points and
// protected ranges stay), and self-crossing loops are cut out; every index that refers to
// outline points keeps naming the same points.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// While set, simplification narrows every arc section by one point at each end first (the
// buffers set it around their own clean-up and clear it again).
struct OutlineSimplifyState {
    int ShrinkArcSections = 0;
};
OutlineSimplifyState& OutlineSimplify();

// The new point count; 0 for no record, a composite, fewer than 3 points or a cut path.
// With `update` the geometry is brought up to date first and the holes are simplified too.
int SimplifyPieceOutline(PieceRecord* record, double tolerance, int update, ArcSection* ranges,
                         int* rangeCount);
// Collapses self-crossing loops onto their crossing point, then simplifies; always 1.
int RemoveOutlineLoops(PieceRecord* record, int start, double tolerance, int update);

}  // namespace laymor
