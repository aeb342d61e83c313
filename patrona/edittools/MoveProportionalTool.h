#pragma once
// The Move Proportional tool: two presses choose a run of outline points (its first and
// last point; Shift takes the pressed point alone), a press on a point of the run takes
// it as the handle, and the press where the handle goes moves the run: its points and the
// hidden points up to the nearest grade points follow by the range rules while the two
// anchors outside the run stay. The drop is one undo step.

// The Move Proportional tool's state, fresh again on the program's reset.
struct CMoveProportionalState {
    // Set while the run is being chosen on a piece outline.
    int PieceRangePick = 0;
    // The drop values of a run on an internal contour (0-based; -1 or the count: open).
    int dropHandle = 0, dropStart = 0, dropEnd = 0;
};
CMoveProportionalState& MoveProportionalState();

// The end of the run's choice at a press: the point under it becomes the run's other end.
// A run that leaves fewer than two outline points outside it is refused with a beep; a
// single-point run takes the same press as its handle.
void EndRangePick(unsigned flags, int x, int y, double tolerance);
void MoveProportionalTool(unsigned flags, int x, int y, int kind);

class Celement;
class CContourPoint;
class CspContour;

// A run of an internal contour's points at a handle press (1-based point numbers): the
// handle k; the anchors a and b beyond the run, widened to grade points where the rules
// ask; the inner points i1 and i2 just beyond the run; open ends of an open contour; the
// whole contour.
struct CContourRun {
    int k = 0, a = 0, b = 0, i1 = 0, i2 = 0;
    bool openStart = false, openEnd = false, whole = false;
};
// The first internal contour of the piece with a point or range selected becomes
// PickedContour and the choice of its run begins (a rubber line from its anchor); null
// when there is none.
CspContour* StartContourRunPick(Celement& piece);
// The run of the contour's selection when the point nearest the board point is selected.
bool FindContourRun(const CspContour& contour, int x, int y, CContourRun& run);
// The same for the run s..e with the handle k (singlePoint: the selection is one point;
// whole: the run is the whole contour).
void ContourRunAnchors(const CspContour& contour, int k, int s, int e, bool singlePoint, bool whole,
                       CContourRun& run);
// Whether the point lies in the piece's selected run (its selected point to its range end).
bool IsPointInRun(const Celement& piece, const CContourPoint* point);

void InstallMoveProportionalTool();
