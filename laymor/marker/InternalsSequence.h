// The cutting order of a piece's internals and holes: grouped by the phase of cutting and
// by tool, the head travelling little, lines, pleats and arcs turned round when their far
// end is nearer; the distance from a point to an internal (picking); clearing all stripe
// relations.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

void SequenceInternalsForCutting(PieceRecord* piece);
void SequenceHolesForCutting(PieceRecord* piece);
// 1000000 for kinds that are not picked (texts, base lines, dart points).
double DistanceToInternal(const InternalObject& internal, PlacementTransform* placement, double x, double y);
void ClearStripeRelations();

}  // namespace laymor
