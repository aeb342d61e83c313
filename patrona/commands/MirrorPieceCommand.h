#pragma once
// Mirror piece: the current half piece and its mirror image across the line through two
// neighbouring selected points become one new symmetric piece, linked by EquSegmentMirror.

constexpr int MirrorPieceCommandId = 8229;
constexpr int MirrorPieceStepStringId = 60082;
// "The sizes do not lie on the mirror line: align them?" (OK/Cancel).
constexpr int MirrorAlignQuestionStringId = 61426;
// The new piece's seam allowance lies on the negative side: no equal-segment link.
constexpr int MirrorNegativeSeamStringId = 61421;

// Enabled with a current piece that has a mirror line.
bool MirrorPieceCommandEnabled();
// The command: true when a new piece was added.
bool RunMirrorPieceCommand();

class CCommandTable;
void AddMirrorPieceRow(CCommandTable& table);
