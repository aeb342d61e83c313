#pragma once
// Holding a point's grading: the grade steps of a reference point (in x, in y or both) are
// taken off every point of a contour, so that the reference keeps its base-size position
// in every size and the rest grows around it. The notches and the attached objects of each
// point follow it size by size. With the grade bar in its grade-angle frame and a turned
// reference, the steps are compared along the reference's turned axes.

class Ccont;
class CContourPoint;
class CPointPosition;
class Celement;

// Whether the steps are compared in the reference's grade-angle frame.
bool HoldGradingInAngleFrame(const CPointPosition& reference);
// Takes the reference's steps off every point of the contour on the chosen axes; true when
// a step changed.
bool HoldPointGrading(Ccont& contour, const CContourPoint& reference, int holdX, int holdY);
// The same for every position of every internal element of the piece.
bool HoldPointGradingOfSpecials(Celement& piece, const CContourPoint& reference, int holdX, int holdY);
