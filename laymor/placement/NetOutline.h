// The net outline of a buffered piece (its outline without buffer, a record of its own
// hung off the piece), outline copies between records, arc sections of a mirrored
// placement and the mirror of a whole piece record, internals included.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Fetches or makes the net outline (geometry refreshed); null for no record, a hole, a
// composite, a block, or when memory fails.
PieceRecord* GetNetOutline(PieceRecord* piece);
// The source's outline, measures, arcs and holes into the destination; the destination's
// buffer is cleared (its holes' too).
void CopyOutlineGeometry(PieceRecord* destination, const PieceRecord* source);
// Arc sections renumbered for an outline read backwards, when the transform mirrors.
void ReverseArcSections(PieceRecord* record, const PlacementTransform* transform);
// Reflects x to a - x (axis 0) or y to b - y: points, extremes, label, winding, side bits,
// arc radii, holes and internals. The points are not renumbered; the net outline is left.
void MirrorPieceRecord(PieceRecord* record, double a, double b, int axis);

}  // namespace laymor
