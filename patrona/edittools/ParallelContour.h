#pragma once
// Internal contours parallel to a run of a piece's outline at a typed distance: the
// builder, the command that adds one (or offsets a selected internal contour), and the
// command that builds one and splits the piece along it. Each command is one undo step.

#include <functional>

class Celement;
class CContourPoint;
class CspContour;

constexpr int ParallelContourCommandId = 252;
constexpr int ParallelCutCommandId = 146;
constexpr int ParallelContourStepStringId = 60187;
constexpr int ParallelCutStepStringId = 60030;

// Asks for the distance (CParallelContourDlg) and adds to the piece an internal contour
// parallel to the outline from a forward to b (a == b: the whole outline), trimmed and
// anchored on the outline at the ends the dialog chose; contour points inserted there stay
// in the piece. cut: 1 for the split, 0 for a contour of its own. copyGradingOut (when
// given) receives the grading choice. The piece is saved into the caller's open undo step.
// The piece's new element, or null (no piece or run, or Cancel).
CspContour* CreateParallelContour(Celement* piece, CContourPoint* a, CContourPoint* b, int cut,
                                  int* copyGradingOut);

// The parallel internal contour of the current piece (not the template): of the selected
// internal contour when there is one, else of the selected run of the outline (the whole
// outline when nothing is selected). True when a contour was made.
bool IsParallelContourCommandEnabled();
bool RunParallelContourCommand();

// Splits a piece along an internal contour of it (mode 2: the new outline copies the
// contour's grading; 1: it is graded along the line); non-zero when the piece was split.
using SplitAlongContour = std::function<int(Celement* piece, CspContour* contour, int mode)>;
// The section of the current piece's outline replaced by its parallel: the parallel is
// built in cut mode and the piece split along it, in one undo step (taken back whole when
// the split fails). Enabled with more than one selected outline point.
bool IsParallelCutCommandEnabled();
bool RunParallelCutCommand(const SplitAlongContour& split);
