#pragma once
// Extra points on the curve runs of a contour, so that its polyline follows the curve
// within a deviation: the outline then survives export to systems that draw only chords.

class Ccont;
class CContourPoint;
class CspContour;

// Upper bound of the contour's point count, before and after the insertion.
constexpr int CurvePointLimit = 2000;

// Splits curved segments between from and to (the whole contour when either is null or
// they are equal) until no chord longer than 8 x deviation strays from the curve by more
// than the deviation. `internal`: the contour belongs to that internal contour, else it is
// a piece's outline. New points are curve points graded from the grade points round them.
// Contours of fewer than 3 or more than CurvePointLimit points are left alone. Returns the
// number of points added.
int AddCurvePoints(Ccont& contour, double deviation, CspContour* internal, CContourPoint* from,
                   CContourPoint* to);

// The largest distance of the curve from the chord of the segment starting at absolute
// point index `index` of the contour's base-size path (0 for straight segments), and the
// chord's length.
double CurveStrayOfSegment(Ccont& contour, int index, double* chord = nullptr);
