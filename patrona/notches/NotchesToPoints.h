#pragma once
// Notches turned into contour points: every notch that can be placed alike in every size
// comes to hang on a contour point of its own at its place, an existing point found there
// or a graded point inserted there, with the notch at distance 0 from it.

class Ccont;
class Celement;
class CContourPoint;
class Cnotch;

// What a contour (or a piece) asks of the conversion, in rising order.
enum NotchPointStateValue {
    NotchPointsOnOtherPoint = -1,  // a notch lies on another existing point
    NotchPointsNothingToDo = 0,
    NotchPointsNeedNewPoint = 1,  // a notch needs a new point
    NotchPointsRegrade = 2,       // a notch cannot be placed, or an existing point would be regraded
};

// 1 when the notch hung on `point` is to be left alone: the contour has no segment longer
// than the tolerance, the notch lies beyond the segment after the next or before the
// previous one in some size, or in different segments in different sizes; with strict, also
// a notch that sits on a corner point (its own or the next) in every size. Else 0.
int NotchPlacementCheck(Ccont& contour, CContourPoint* point, const Cnotch& notch, int strict);
// The state of a contour's notches (NotchPointStateValue).
int NotchPointState(Ccont& contour);
// The outline's and the internal contours' states combined: a contour with work to do is
// never hidden by one without (the worst state wins, then any move onto another point).
int PieceNotchPointState(Celement& piece);

// Each notch of the contour hung on a point at its place (strict placement test while the
// Import switch NotchAngleDirection is off). On the outline new points go in as piece
// points (dimensions and attached spans follow), on an internal contour as its points.
// 1 when something changed.
int ConvertNotchesToPoints(Ccont& contour, int onOutline);
// The outline and every internal contour of the piece.
int ConvertPieceNotchesToPoints(Celement& piece);
