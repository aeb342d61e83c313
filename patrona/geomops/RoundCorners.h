#pragma once
// Rounding the corners of a contour: a corner point between its neighbours is replaced by
// a circular arc of one radius. The corner point moves onto the arc's middle and four
// points are put beside it (the two tangent points and two arc points at one and five
// sixths of the arc); every size gets its own arc from its own corner.

#include "misc/Point.h"

class Ccont;
class CContourPoint;
class Celement;

// The fillet of radius r in the corner A-P-B: centre O, tangent points T1 (on P-A) and T2
// (on P-B) and the arc's midpoint M. 0 for a leg of zero length, legs in one line, or a
// radius that is not above zero.
int ComputeFillet(const Cpoint_type& a, const Cpoint_type& p, const Cpoint_type& b, double r, Cpoint_type& m,
                  Cpoint_type& t1, Cpoint_type& t2, Cpoint_type& o);
// The arc about O runs the short way from T1 through M to T2, and neither neighbour lies
// within it as seen from O.
int ArcFitsBetween(const Cpoint_type& o, const Cpoint_type& t1, const Cpoint_type& m, const Cpoint_type& t2,
                   const Cpoint_type& a, const Cpoint_type& b);
// The fillet where line A-A2 crosses line B2-B: the crossing must lie ahead of A towards
// A2 and ahead of B towards B2, and the arc must fit between A and B.
int FilletAtLineCrossing(const Cpoint_type& a, const Cpoint_type& a2, const Cpoint_type& b2,
                         const Cpoint_type& b, double r, Cpoint_type& centre, Cpoint_type& crossing);

// The corners a rounding takes on the piece: its selected outline points, else the
// selected points of its selected internal contours; never curve points, nor the ends of an
// open internal contour. With null arrays only the count; otherwise both are filled.
int CollectCornerPoints(Celement* piece, CContourPoint** points, Ccont** contours);
// The looser test that enables the command: some selected corner could be rounded.
int HasCornerCandidate(Celement* piece);

// Whether the arc fits at the base size; notches on the legs shorten them. loose: only
// that the fillet exists.
int CanRoundCorner(Ccont* contour, CContourPoint* point, double radius, int loose, int unused);
// Replaces the corner by its arc in every size; notches placed again.
void RoundCorner(Ccont* contour, CContourPoint* point, double radius);
// For legs too short: the neighbours are absorbed until the arc fits where the outer legs
// cross; 0 when it changed nothing.
int RoundCornerExtended(Ccont* contour, CContourPoint* point, double radius);
