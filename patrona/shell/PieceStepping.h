#pragma once
// Stepping through the pieces (the next or previous piece becomes current, brought onto
// the board when it was not there; the template piece is never reached) and exchanging
// the current piece with its seam partner as one undo step.

constexpr int NextPieceCommand = 233;
constexpr int PreviousPieceCommand = 234;
constexpr int SwapSeamPartnerCommand = 201;
constexpr int StepSwapSeamPartner = 60065;

// Commands 233 and 234: after the last piece comes the first and before the first the
// last; with no current piece 233 takes the first piece, 234 the last. Nothing happens
// in a design without pieces.
void OnNextPiece();
void OnPreviousPiece();
// Command 201: nothing changes (and no step stays) when the piece has no seam partner.
void OnSwapSeamPartner();

void RegisterPieceSteppingCommands();
