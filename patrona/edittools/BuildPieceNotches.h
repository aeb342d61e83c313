#pragma once
// Notches handed over while an outline is assembled from stretches of other outlines:
// cut, shortened or walked backwards. A notch hangs on a contour point and is measured
// along the contour from it, per size of both size sets, so each stretch passes its
// notches to the right point with the right distances.

class Ccont;
class CContourPoint;

// Copies of the source's notches that sit at the source point itself.
void CopyNotchesAtPoint(CContourPoint& target, const CContourPoint& source);
// Copies of the source's notches that lie beyond the new point, measured from it.
void CarryNotchesForward(CContourPoint& newPoint, const CContourPoint& source);
// Deletes the notches past next (past the point itself when next is null).
void DropNotchesBeyond(CContourPoint& point, const CContourPoint* next);
// Copies of other's notches that lie before point, measured backwards from point.
void CarryNotchesReversed(CContourPoint& point, const CContourPoint& other);
// Copies of source's notches beyond limit, measured backwards from point.
void CarryNotchesReversedBeyond(CContourPoint& point, const CContourPoint& source,
                                const CContourPoint& limit);
// The notches of point (not those at the point itself) move to the point before it in the
// contour, measured from there; those that do not fit on that segment are deleted.
void ReverseNotchesToPrevious(CContourPoint& point, Ccont& contour);
// Every notch of a closed outline wrapped into the perimeter and hung on the start point
// of the segment it lies on.
void NormalizeScratchNotches(Ccont& contour);
// Notches of points between grade points move onto the grade point before them.
void MoveNotchesToGradePoints(Ccont& contour);
