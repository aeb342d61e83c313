#pragma once
// Exact answers on the doubles as they stand: the side of a line a point lies on, where a
// point lies in a shape, whether two shapes share interior. No tolerance: a rounding into
// another piece counts, as it does for an outside checker that works exactly. The engine's
// own relation forgives what lies within its tolerance; these tell what a cutter's or a
// validator's exact geometry would see.

#include "laymoralgo/geometry/NPolygon.h"

// +1 when c lies to the left of the line from a to b, -1 to the right, 0 on it: the exact
// sign of (b - a) x (c - a).
int OrientSign(const NPos& a, const NPos& b, const NPos& c);

enum class NWhere { Outside, Boundary, Inside };

// Where p lies in s (inside its outer ring and outside its holes), exactly.
NWhere LocateExactly(const NShape& s, const NPos& p);

// Whether the interiors of a and b share a point, exactly: pieces that only touch (along
// edges or at points) do not.
bool InteriorsMeetExactly(const NShape& a, const NShape& b);
