#pragma once
// The Build Piece tool: a click picks the smallest enclosed area round it on the board as
// the region; clicks on further cells next to it join them, Shift-clicks inside take cells
// out again; a click inside the region (or the finish gesture) makes it a new piece.
// Nothing in the design changes until the piece is made.

// ToolState while a region is held.
constexpr int BuildPieceHolding = 44;

// The press handler of the tool (flags: the mouse-key flags, Shift removes a cell).
void BuildPieceClick(unsigned flags, int x, int y);
// Frees the held region, its outline and scratch pieces, and gives re-seaming back.
void DropBuildPieceRegion();

void InstallBuildPieceTool();
