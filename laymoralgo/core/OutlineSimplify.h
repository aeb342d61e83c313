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

// The cleaned outline must still hold the piece the host gave: the thinning skips corners
// that turn less than its tolerance sees and RemoveSpikes drops tips, and either leaves the
// piece poking past its outline. HoldRing moves every side of the cleaned ring away from
// the material past the farthest host point it skipped, and `hair` more, so that the
// roundings of turning and moving a placed piece never make a sliver of overlap either
// (the outer ring grows, a hole shrinks). Where the moved sides still leave a host point
// out, or the ring's points are not the host's, the ring becomes the host's own, grown.
// `original` is the host's ring, in either turning sense; a spike of no width holds no
// material and stays off.
void HoldRing(NPolygon& ring, const std::vector<NPos>& original, double hair, bool hole);
// Every edge moved `hair` away from the material (left of it, as the rings turn).
void GrowRing(NPolygon& ring, double hair);
