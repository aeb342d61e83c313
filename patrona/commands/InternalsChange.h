#pragma once
// The global change of internal elements and notches: every element of one kind in a scope
// of pieces that matches the "from" choices takes the "to" choices; buttons and circles
// convert into each other; matching elements can be deleted. Also the grading modes of
// matching notches, set for all sizes or used to place the notches again in every size.

#include <optional>
#include <vector>

class Ccont;
class CContourPoint;
class Cnotch;
class Celement;

enum InternalsChangeKind : int {
    ChangeKindNotches = 0,
    ChangeKindButtons = 1,
    ChangeKindTexts = 2,
    ChangeKindCircles = 3,
    ChangeKindContours = 4,
    ChangeKindDarts = 5,
};

// Which pieces take part: every piece but the template, the current one, those on the
// board or those selected in the piece list.
enum InternalsChangeScope : int {
    ChangeScopeAll = 0,
    ChangeScopeCurrent,
    ChangeScopeOnBoard,
    ChangeScopeSelected
};

// -1 in a from field matches anything; -1 in a to field keeps the value.
struct CInternalsChange {
    int kind = ChangeKindNotches;
    int scope = ChangeScopeAll;
    int selectedOnly = 0;
    int pieceContour = 1, internalContours = 1, cutLinePiece = 0;
    int fromMode = -1, toMode = -1;
    int fromShape = -1, toShape = -1;
    int fromTime = -1, toTime = -1;
    int matchLayer = 0, fromLayer = -1;
    int setLayer = 0, toLayer = -1;
    int changeValues = 0;
    std::optional<double> value1, value2, angle;
    int reanchor = 0;
    // Buttons become circles (kind buttons) or circles become buttons (kind circles).
    int convert = 0;
};

// True when OK would change nothing (no undo step then).
bool IsNothingToChange(const CInternalsChange& change);
bool NotchMatches(const Cnotch& notch, const CInternalsChange& change);
// Moves the notch of point onto the contour point its base-size offset reaches (offsets
// of every size carried along); the point it hangs on afterwards.
CContourPoint* ReanchorNotch(Ccont& contour, CContourPoint* point, Cnotch* notch);
// One undo step (string 60362) over the pieces of the scope; 1 when anything changed.
int ApplyInternalsChange(const CInternalsChange& change);
int DeleteMatchingInternals(const CInternalsChange& change);
// The contours searched for notches, in order: the piece's, its internal contours', its
// cut-line piece's.
std::vector<Ccont*> NotchContoursOf(Celement& piece, const CInternalsChange& change);
// After a step over a scope: the equal segments again, the step closed (cancelled when
// nothing changed) and the board repainted.
void FinishChangeStep(int scope, int any);
// Whether the piece at index belongs to the scope.
bool InChangeScope(int scope, int index);

// The notches of one contour that match: their grading mode of every first-set size
// becomes mode (-1: each its base-size mode), or they are placed again in every size by
// their modes. The piece is recorded for undo on the first match unless undoIndex is -1;
// 1 when any notch matched.
int SetNotchGradingModes(Ccont& contour, Celement* piece, int undoIndex, int mode,
                         const CInternalsChange& criteria, bool& recorded);
int RegradeContourNotches(Ccont& contour, Celement* piece, int undoIndex, const CInternalsChange& criteria,
                          bool& recorded);
// One undo step (string 60461) over the scope; 1 when any notch matched.
int ApplyNotchGradingModes(const CInternalsChange& criteria, int mode);
int RegradeNotchesInScope(const CInternalsChange& criteria);
