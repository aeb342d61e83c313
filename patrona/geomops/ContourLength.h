#pragma once
// Lengths along a run of contour points and runs deformed to a target length. A run is
// `from`, the points after it (wrapping past the last point) and `to`. The deformation
// has one parameter p: 1 leaves the run as it is, 0 gives the method's shortest form, and
// the length grows with p; the solver searches p on copies and changes the piece only
// when it found one.

#include "misc/Point.h"

class Celement;
class CContourPoint;
class CspContour;

// How a run is deformed, and what p scales.
enum LengthAdjustMethod {
    AdjustDepth = 7,      // both ends fixed; the distance of the inner points from the chord
    MoveFirstX = 8,       // `to` fixed; the horizontal offset of `from`
    MoveLastX = 9,        // `from` fixed; the horizontal offset of `to`
    MoveFirstY = 10,      // `to` fixed; the vertical offset of `from`
    MoveLastY = 11,       // `from` fixed; the vertical offset of `to`
    MoveFirstAlong = 12,  // `to` fixed; the vector from `to` to `from`
    MoveLastAlong = 13,   // `from` fixed; the vector from `from` to `to`
};

// The interval search gives up (and the solve fails) after this many steps: a length that
// jumps across the target would otherwise keep it going for ever.
constexpr int LengthSearchStepLimit = 200;

// Lengths measured along the contour skip the insides of darts when set.
int& WalkingSkipDart();

// Length along the contour from `from` to `to` at `size` (negative: the base size); 0 when
// every point of the run lies on one spot.
double GetContourDistance(Celement& piece, int size, const CContourPoint* from, const CContourPoint* to);
// Deforms the run so that its length at `size` is `target` within a tenth of the
// tolerance; its notches keep their graded places. 1 on success; 0 on failure, and then
// the piece is as it was.
int SetContourLength(Celement& piece, CContourPoint* from, CContourPoint* to, double target, int method,
                     int size);

// The same for the selected range of an internal contour; 0 when contour is null or has
// no selected range.
double GetInternalContourDistance(CspContour* contour, int size);
int SetInternalContourLength(CspContour* contour, double target, int method, int size);

// The point re-placed when the base q-m becomes q-r: its foot on the line q-m goes to the
// same fraction of q-r, and it keeps its distance from the line on the same side.
Cpoint_type MapPointToNewBase(const Cpoint_type& q, const Cpoint_type& m, const Cpoint_type& r,
                              const Cpoint_type& point);
