#pragma once
// What a smoothing must keep beyond what its fit asks for. The fit sees the base size only
// and measures its own spline, which is not the curve the contour then draws through the
// points that stay; a point it lets go may lie farther than the tolerance from that curve
// in some size, or grade along a straight edge by a rule of its own.

#include <vector>

class CContourPoint;
class Celement;

// `stretch` holds the smoothed points in contour order, `kinds` their smoothing kinds (0
// removable, 1 smooth node, 2 corner) and `staying` the removable ones that stay anyway;
// with `ownEnds` (a part of the contour) its two ends keep their own curve flags.
// Every removable point that the curve through the points that stay would miss by more
// than `tolerance` in some size becomes a node again (a smooth node inside a curve, else of
// its own kind), the worst of each gap first, until none is missed. On a straight edge a point is
// missed when its position in some size lies off the place its base position takes
// between the neighbours that stay.
void KeepPointsTheCurveMisses(const Celement& piece, const std::vector<CContourPoint*>& stretch,
                              std::vector<int>& kinds, const std::vector<char>& staying, bool ownEnds,
                              double tolerance);
