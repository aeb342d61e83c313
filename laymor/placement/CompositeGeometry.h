// Composite pieces (groups placed together as one): their united outline, the order
// attributes taken from their components, and a single piece carrying the components as
// internal contours.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// The union of the components' placed outlines into `result` (room for 2000 points); a
// block component leads, and pieces lying wholly inside it are left out. True when made.
bool ComposeCompositeOutline(int* resultCount, InterfacePoint* result, PieceRecord* composite);
// The composite's own outline recomputed (its record has room for 2000 points).
bool RebuildCompositeOutline(PieceRecord* composite);
// Quantities, allowances, flags and (when asked) style and size from the components of the
// list (the composite's own when null).
void DeriveCompositeAttributes(PieceRecord* composite, const ComponentBlock* components, bool takeStyle);
// A new single piece with the composite's outline whose components become internal
// contours; null when the composite has no outline or no components.
PieceRecord* CompositeToContourPiece(const PieceRecord* composite);
// Complete sets of the composite's components appended to the item table at the nesting
// window's top right corner, each component at the composite's mirror and angle on top of
// its own; a set the quotas, the table or the window refuse is taken back. The count of
// complete sets, whose items stay behind.
int CountCompositeSets(PieceRecord* composite, const ComponentBlock* components, bool flip, double angle);

}  // namespace laymor
