#pragma once
// The Delete command of the pattern program: removes the selection of the current piece,
// in this order of precedence: its selected internal elements, its selected darts, its
// selected axes, else its selected notches and points (a piece left with two points or
// fewer goes as a whole, through the piece deletion of the edit commands). With the Ctrl key
// held and exactly a range of points selected, the range becomes one point aimed in every
// size at the middle of its ends moved a quarter turn clockwise by their distance. One undo
// step.

constexpr int DimensionSolveFailedStringId = 60090;
constexpr int KeepNotchesQuestionStringId = 28799;
constexpr int KeepNotchesCaptionStringId = 28739;

class CAttachedObject;
class CContourPoint;

// 1 when something was deleted, 0 when there was nothing to do.
int DeleteSelectionCommand(bool ctrlHeld = false);
// The same deletion inside an undo step the caller has opened: the current piece is saved
// into it first. The step is ended after a deletion and cancelled when nothing was
// selected; a piece that would keep two points or fewer goes through the piece deletion,
// which makes a step of its own (the caller's is cancelled).
int DeleteSelectedElements(bool ctrlHeld = false);
// The selected notches of a contour point deleted; how many went.
int DeleteSelectedPointNotches(CContourPoint* point);
// An axis or dart taken off its point's chain (the chain head moves on when it is the
// first) and deleted.
void DeleteAttachedObject(CContourPoint* anchor, CAttachedObject* object);
