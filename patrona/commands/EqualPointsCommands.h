#pragma once
// The main window's equal-point commands: a set made at the position selected on the
// current piece (733; a spot on the outline between points can first become a contour
// grade point), the sets at the selected position deleted (734), and the label a set
// shows in the equal points dialog. Each change is one undo step.

#include <string>

class CEqualPointSet;
class Celement;

constexpr int CreateEqualPointsCommandId = 733;
constexpr int DeleteEqualPointsCommandId = 734;
constexpr int EqualPointsStepStringId = 60109;
constexpr int EqualPointsInsertQuestionStringId = 60570;

// The selected spot of the current piece: its first picked contour point, else the first
// selected internal-contour point or button; 0 when there is none.
int GetSelectedEqualPointPosition(double* x, double* y, Celement** piece);
// Candidates at (x, y): an unmarked outline grade point, unmarked grade points of internal
// contours, unmarked buttons over the spot. onOutline: no outline point counted, snapping
// to contour lines is on and the outline passes the spot.
int CountCoincidentPoints(Celement& piece, double x, double y, int* onOutline);
int HasEqualPointSetAt(Celement& piece, double x, double y);
int CanCreateEqualPoints();
void CreateEqualPointsCommand();
void DeleteEqualPointsCommand();
// "%4d" of the piece's number among the counted pieces, then " #" off the board or the
// number within its group, then the piece's name.
std::string FormatEqualPointSetLabel(const CEqualPointSet& set);
