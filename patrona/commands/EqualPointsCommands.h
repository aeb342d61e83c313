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
// 1 when that spot (of a piece in play, not the template) is a member of a set; out gets it.
class CPointPosition;
int GetSelectedMarkedPosition(CPointPosition** out);
// Candidates at (x, y): an unmarked outline grade point, unmarked grade points of internal
// contours, unmarked buttons over the spot. onOutline: no outline point counted, snapping
// to contour lines is on and the outline passes the spot.
int CountCoincidentPoints(Celement& piece, double x, double y, int* onOutline);
int HasEqualPointSetAt(Celement& piece, double x, double y);
int CanCreateEqualPoints();
void CreateEqualPointsCommand();
// The two halves of making a set at the selected spot: the spot, its candidate count and
// the open undo step (a grade point made on the outline when the user agrees); false when
// there is no spot. Then the set after `after` (null: at the head) with the step closed,
// or null when there are too few candidates: the step is then taken back, the grade point
// made on the outline with it.
struct CEqualPointsSpot {
    int pieceIndex = -1;
    Celement* piece = nullptr;
    double x = 0.0, y = 0.0;
    int count = 0;
    bool madeGradePoint = false;  // the outline was given a grade point at the spot
};
bool OpenEqualPointsCreate(CEqualPointsSpot& spot);
CEqualPointSet* FinishEqualPointsCreate(const CEqualPointsSpot& spot, CEqualPointSet* after);
void DeleteEqualPointsCommand();
// "%4d" of the piece's number among the counted pieces, then " #" off the board or the
// number within its group, then the piece's name.
std::string FormatEqualPointSetLabel(const CEqualPointSet& set);
