#pragma once
// The construction tools of the board registered together: Fold Out, Trace Pieces, Flip
// Along, Build Piece, and the commands that insert points and notches along contours.

void InstallConstructionTools();
