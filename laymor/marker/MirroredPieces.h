// New pieces derived from the piece selected in the piece bar: its mirror image, and its
// hole piece (a locked rectangle round it whose hole is the piece, so that placing it
// reserves the fabric round the piece while other pieces may nest inside).
#pragma once

namespace laymor {

// Flip Vertical (1) or Flip Horizontal (0) of the piece bar's selected piece.
void FlipPieceInBar(int vertical);
// Appends a mirrored copy with the new number; 0 when it could not (a full table too).
int AddMirroredPiece(int pieceIndex, int vertical, int newNumber);
// Make Hole for the piece at the index.
void MakeHolePiece(int pieceIndex);
// Appends the hole piece of the piece; 1 on success.
int AddHolePiece(int pieceIndex, int newNumber);

}  // namespace laymor
