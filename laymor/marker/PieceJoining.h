// Join Pieces: the pieces selected in the piece bar folded into the first one (a left and
// right part, or copies that differ by a turn). Their items point to the remaining piece,
// turned and mirrored so that they keep shape and place; quantities add up and the
// allowances widen to the orientations the merged pieces had.
#pragma once

namespace laymor {

// Direction codes of a point around a centre (beyond the flattening tolerance): 1 right
// and above, 2 left and above, 3 left and below, 4 right and below, -1 right, -2 above,
// -3 left, -4 below, 0 at the centre.
int ClassifyPointAroundCentre(double cx, double cy, double px, double py);
struct PieceRecord;
int GetPieceQuadrant(const PieceRecord* piece);
int GetHolesQuadrant(const PieceRecord* piece);
void CombineQuadrants(int a, int b, int* mirroredOut, double* angleOut, int refine);
void GetJoinOrientation(const PieceRecord* a, const PieceRecord* b, int* mirroredOut, double* angleOut,
                        int refine);
void GetJoinOrientationOfHandles(const PieceRecord* a, const PieceRecord* b, int* mirroredOut,
                                 double* angleOut, int refine);
// Re-points the items of piece k to the target and deletes piece k; mirror mode 0, 1 or 2
// (mirrored with a turn beyond a right angle) and the turn.
void MergePieceIntoPiece(PieceRecord* target, int pieceIndex, int* mirrorModeOut, double* angleOut);
// The command; the number of pieces merged.
int JoinSelectedPieces();

}  // namespace laymor
