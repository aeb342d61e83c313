#pragma once
// Thinning of incoming outlines: points within a tolerance of a chord are dropped; kept
// points never move.

#include "laymoralgo/geometry/NPolygon.h"

inline constexpr double kOutlineThinning = 0.025;

void ThinRing(NPolygon& ring, double tol);
void SimplifyRing(NPolygon& ring, double tol);
int RingPointCount(const NShape& outline);
// Thins a copy of every ring; the outer ring is replaced when it got fewer points, the
// holes only when together they save more than 5 points.
void SimplifyOutline(NShape& outline, double tol);
