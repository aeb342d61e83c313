#pragma once
// Thinning of incoming outlines: points within a tolerance of a chord are dropped; kept
// points never move.

#include "laymoralgo/geometry/NPolygon.h"

#include <vector>

inline constexpr double kOutlineThinning = 0.025;

void ThinRing(NPolygon& ring, double tol);
void SimplifyRing(NPolygon& ring, double tol);
int RingPointCount(const NShape& outline);
// Thins a copy of every ring; the outer ring is replaced when it got fewer points, the
// holes only when together they save more than 5 points.
void SimplifyOutline(NShape& outline, double tol);
// Drops repeated points and the tips of spikes (a point where the ring runs out and
// back along one line, within tol): they enclose nothing, and the fit search can spend
// a whole run on the part of no width. Linear; the ring is taken as closed.
void RemoveSpikes(std::vector<NPos>& ring, double tol);
