#pragma once
// Editing a fixed dimension of the current piece through the fixed rule dialog, in one undo
// step; the piece's rules are solved again afterwards.

class CspFixedDim;

constexpr int EditDimensionStepStringId = 60079;

// 1 when the edit was confirmed and the rules solved; 0 when cancelled, when the points
// cannot be had, or when the solve failed (then a message says so and the edit stays,
// undoable).
int EditFixedDimension(CspFixedDim* dim);
