#pragma once
// What the two tools that cut a piece in two share (the scissors, whose cut line is
// clicked, and the cut tool, which cuts along an internal contour): the test whether the
// new end points carry grading, taking back an abandoned cut, and settling both parts
// after a cut that made a new piece.

class Celement;
class CContourPoint;

// Whether a or b lies more than tolerance from its base position in some other size.
bool CutEndsGraded(const CContourPoint& a, const CContourPoint& b, double tolerance);
// The open step of a cut that is given up is closed and undone at once (the main window's
// Undo), so that points the cut inserted go again; the piece's group copies first.
void UndoOpenCutStep(Celement& piece);
// A cut that made no new piece may still have changed the piece, or dropped it as too
// small: the step is taken back. index is the piece's place in the design before the cut
// (the pointer is only compared: the piece may be gone).
void TakeBackRefusedCut(const Celement* piece, int index);
// After a cut that made `cut` out of `piece`: the piece list and the pieces bar list it
// and, with automatic re-seaming on, both parts are re-seamed and recalculated.
void SettleCutPieces(Celement& piece, Celement& cut);
