#pragma once
// The cut tool: a click on an internal contour whose two ends lie on the piece's outline
// cuts the piece in two along it. The ends become outline points of both parts (inserted
// where the outline has none), the contour goes, its notches come onto both cut edges, and
// the user chooses how the new end points are graded. The click is one undo step; the
// same split without the mouse serves the main window's contour commands.

class Celement;
class CspContour;

constexpr int ToolModeCut = 25;

// The press of the cut tool (flags: 4 Shift, 8 Control, as the select tool takes them).
void CutTool(unsigned flags, int x, int y);

// Cuts the piece along the internal contour inside the caller's undo step. mode 0 asks
// how the end points are graded (Cancel: nothing is cut), 1 grades them along the line,
// 2 gives them the grading of the line's grade points lying on them. 1 when a new piece
// was made.
int SplitPieceAlongContour(Celement* piece, CspContour* contour, int mode);

// The notches of the cut line's points copied onto the matching points of both cut edges,
// turned round on the part whose edge runs against the line. Nothing for a closed line or
// one with as many points as either part.
void CopyCutLineNotches(const CspContour* line, Celement* piece, Celement* newPiece);

// The piece the running cut works on (null between cuts).
Celement* PieceBeingCut();

void InstallCutTool();
