#pragma once
// Small services the piece commands share: questions in the program's message boxes and
// clearing a piece's point, notch and attached-object selections.

#include <string>

class Celement;

// A task-modal message box of the type from a string resource; the answer's id.
int ShowCommandMessage(int stringId, const char* fallback, unsigned type);
// A task-modal Yes/No question (question icon) from a string resource; the answer's id.
int AskQuestion(int stringId, const char* fallback);
// Deselects every contour point, re-places the notches and deselects axes and darts.
void ClearPieceSelections(Celement& piece);
// Closes the open undo step when something changed; a step that changed nothing leaves
// no trace.
void FinishStep(bool changed);
// After a piece's points changed inside an open undo step: re-seams it when automatic
// re-seaming is on, refreshes the grading window, marks the document changed, recomputes
// the piece, rebuilds its group copies and closes the step.
void FinishPieceReshape(Celement& piece, int index);
// The current piece when it exists and is not the template piece.
Celement* CurrentEditablePiece();
