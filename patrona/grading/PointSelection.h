#pragma once
// The selection of contour points of the current piece and the flags set on it. A
// piece's selected range runs from its marked point A (range start) to its marked point
// B (range end); the grade bar shows the range end and stepping starts from it.

#include <functional>
#include <span>

class Ccont;
class Celement;
class CContourPoint;
class Cspecial_list;

// Services of the grade bar and the board's cursor that selection and flag changes call.
// Unset hooks do nothing.
struct CPointSelectionHooks {
    // The grade bar, when it exists, shows the point's grading.
    std::function<void(CContourPoint& point)> ShowPointGrading;
    // Shows the wait cursor (on) or gives the previous cursor back (off).
    std::function<void(bool on)> WaitCursor;
};
CPointSelectionHooks& PointSelectionHooks();
void ResetPointSelectionHooks();

// Repaints (without erasing) the board round a contour point at a shown size (negative:
// every shown size): its marker, and at the base size its notches, its grade cross while
// the grade bar shows angles, and its label placed by the next point. Nothing while there
// is no board.
void InvalidatePoint(const CContourPoint& point, const CContourPoint* next, int size);

// Selects from..to of the current piece (forwards, wrapping, both ends included); see
// the source for toggle and skipFrom. 1 when done, 0 when from or to is missing or not
// a point of the current piece, -1 without a current piece.
int SelectContourPointRange(CContourPoint* from, CContourPoint* to, int toggle = 0, int noDialog = 0,
                            int invalidate = 1, int skipFrom = 0);
// The point after (forward) or before the given one, wrapping.
CContourPoint* NextOrPrevPoint(const Ccont& contour, const CContourPoint* point, int forward);
// Steps the current piece's selection from its range end to the next point, or the next
// grade point with gradeOnly; extend toggles every point passed instead.
void MoveSelectionAlongContour(int forward, int extend, int gradeOnly);
// Clears every point selection and the selected range of the piece (null: the current
// piece). 1 when some point was selected.
int DeselectAllContourPoints(int noRedraw = 0, Celement* piece = nullptr);
void ClearRangeEnd();

// What SetSelectedPointsFlag sets.
enum PointFlagKind {
    PointFlagGrade = 1,
    PointFlagCurve = 2,
    PointFlagSeamValues = 3,
    PointFlagCornerType = 4,
};
// Sets a flag (value), the seam values or the corner type (value) on every selected point
// of the piece (null: the current piece), or on onePoint alone, with the regrading and
// notch upkeep that the change needs. The seam values are SetSeamValues' five: width,
// corner parameter, option, second-width flag, second width.
void SetSelectedPointsFlag(int kind, int value, std::span<const double> seamValues = {},
                           Celement* piece = nullptr, CContourPoint* onePoint = nullptr, int noRedraw = 0);
// The first selected point of the current piece with a seam width above the tolerance.
CContourPoint* FindFirstSelectedSeamPoint();
