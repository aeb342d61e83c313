#pragma once
// Editing a fixed dimension of the current piece through the fixed rule dialog, in one undo
// step; the piece's rules are solved again afterwards.

class CspFixedDim;

constexpr int EditDimensionStepStringId = 60079;
constexpr int BlockDimensionStepStringId = 60009;
constexpr int BlockDimensionXCommandId = 272;
constexpr int BlockDimensionYCommandId = 273;

// Commands 272 (kind 1) and 273 (kind 2): a block dimension over the selected points of the
// current piece in one undo step; when the rules cannot be solved afterwards the step is
// undone at once and a message says so. 1 when the dimension stays.
int RunBlockDimensionCommand(int id);

// 1 when the edit was confirmed and the rules solved; 0 when cancelled, when the points
// cannot be had, or when the solve failed (then a message says so and the edit stays,
// undoable).
int EditFixedDimension(CspFixedDim* dim);
