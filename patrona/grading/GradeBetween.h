#pragma once
// Grading between grade points: the non-grade points of a contour follow the grade
// points on either side of them. Also the grade clipboard (copy one point's grading,
// paste it straight or mirrored about the piece centre) and the small operations on
// whole gradings that the grade bar and the editing tools use.

#include <functional>
#include <vector>

#include "patrona/grading/PointPosition.h"

class Ccont;
class Celement;
class CContourPoint;

// Grades the points strictly between from and to (walking forwards, wrapping). With
// from == to every other point of the contour takes from's steps (both sets).
void GradeBetweenPoints(Ccont& contour, CContourPoint* from, CContourPoint* to);

// Gives the contour a grade point first: with none at all the first point becomes
// one; otherwise the contour is turned so that its first grade point leads. Answers
// the first point afterwards (null for an empty contour).
CContourPoint* EnsureFirstGradePoint(Ccont& contour);

// Turns the contour so that point becomes its first point; the order is kept and the
// indices renumbered (a piece's internal elements follow: RemapSpecialPointRefs).
// Nothing happens for the current first point or a stranger.
void SetContourFirstPoint(Ccont& contour, CContourPoint* point);

// Grades every non-grade point of the piece's contour and of its internal contours;
// keepNotches = 1 leaves the notches where they are.
void GradeIntermediatePoints(Celement& piece, int keepNotches);

// The grade clipboard and the grade bar's work point. Both live until the program
// state is reset; the size-table operations clear `valid` and resize both points.
struct CGradeClipboard {
    CGradeClipboard();
    ~CGradeClipboard();
    CGradeClipboard(const CGradeClipboard&) = delete;
    CGradeClipboard& operator=(const CGradeClipboard&) = delete;

    CContourPoint* clipboard;
    CContourPoint* workPoint;
    int valid = 0;
};
CGradeClipboard& GradeClipboardState();
CContourPoint& GradeClipboard();
CContourPoint& GradeWorkPoint();
int& GradeClipboardValid();

// The services this module calls in parts built later; an uninstalled hook does
// nothing (or answers false).
struct CGradeBetweenHooks {
    // The grade bar shows its values in the grade-angle frame.
    std::function<bool()> GradeAngleSetting;
};
CGradeBetweenHooks& GradeBetweenHooks();
// Empties the clipboard and the work point and uninstalls the hooks above.
void ResetGradeBetweenState();

// The clipboard becomes a copy of the work point (turned into the work point's grade
// frame when the grade bar shows grade angles) and is valid.
void CopyGradingToClipboard();

// Writes the clipboard's steps into the point for every first-set size, on the axes
// asked for. Symmetric: each step takes the sign that makes the grading grow away from
// the centre of the piece's extent over all sizes (a point on a centre line grows
// towards +). Nothing happens while the clipboard is empty.
void PasteGrading(int symmetric, CPointPosition& point, Ccont& piece, int pasteX, int pasteY);

// Negates one axis (0 x, 1 y) of the grading of the current piece's selected internal
// element, else of its selected dart, else of its selected grade points; one undo step.
void MirrorSelectedGrading(int axis);

// Multiplies every first-set step of the point by factor.
void ScalePointGrading(CPointPosition& point, double factor);

// Entries of the table that PointDevicePositions fills: 1 + k is the device x and
// PointDeviceYOffset + k the device y of size k.
constexpr int PointDeviceYOffset = 602;
constexpr int PointDeviceTableSize = PointDeviceYOffset + SizeTableSlots;
// Board positions of the point at every first-set size (through the board's mapping).
void PointDevicePositions(const CPointPosition& point, int* out);

// The apex of the isosceles triangle over p1 and p2 at every first-set size, on the
// side and with the opening angle that the click point shows at the base size.
void ApexPositionsPerSize(const CPointPosition& p1, const CPointPosition& p2, double clickX, double clickY,
                          double* outX, double* outY);
