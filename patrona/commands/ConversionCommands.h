#pragma once
// Pieces and internal contours turned into each other, and notches turned into contour
// points:
// - Move piece into enclosing piece (8687) and Copy piece into enclosing piece (722): the
//   current piece becomes an internal contour of the piece around it (8687 deletes it).
// - Internal contour to piece (186) and Copy internal contour to piece (721): the selected
//   internal contour becomes a piece of its own (186 deletes the contour).
// - Notches to points (685): every notch of the chosen pieces hangs on a point at its place.

constexpr int MovePieceIntoEnclosingCommandId = 8687;
constexpr int CopyPieceIntoEnclosingCommandId = 722;
constexpr int InternalContourToPieceCommandId = 186;
constexpr int CopyInternalContourToPieceCommandId = 721;
constexpr int NotchesToPointsCommandId = 685;

constexpr int PieceIntoEnclosingStepStringId = 60077;
constexpr int InternalContourToPieceStepStringId = 60020;
// Internal contour to piece refused (%s: the size's name): the points on one line, the
// outline through them crossing itself.
constexpr int ContourOnOneLineStringId = 61452;
constexpr int ContourCrossesItselfStringId = 61453;
// The title of the scope dialog and the undo step of Notches to points, and its question
// before existing points are regraded.
constexpr int NotchesToPointsStringId = 60503;
constexpr int NotchesToPointsRegradeStringId = 60504;

// The first other piece on the board (array order, the template piece included) whose
// base-size contour holds the centre of the piece's base-size bounds (inside or on it) and
// whose first point does not lie strictly inside the piece; -1 when none does.
int FindEnclosingPiece(int index);

bool PieceIntoEnclosingEnabled();
// keepPiece: 722 (the piece stays); else 8687. True when the contour was added.
bool RunPieceIntoEnclosing(bool keepPiece);
bool InternalContourToPieceEnabled();
// keepContour: 721; else 186. True when the new piece was made.
bool RunInternalContourToPiece(bool keepContour);
bool NotchesToPointsEnabled();
// True when pieces were changed.
bool RunNotchesToPoints();

namespace platform {
class CommandTable;
}
void AddConversionCommandRows(platform::CommandTable& table);
