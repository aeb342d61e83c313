#pragma once
// Editing a fixed dimension of the current piece through the fixed rule dialog, in one undo
// step; the piece's rules are solved again afterwards.

class CspFixedDim;

constexpr int EditDimensionStepStringId = 60079;
constexpr int BlockDimensionStepStringId = 60009;
constexpr int BlockDimensionXCommandId = 272;
constexpr int BlockDimensionYCommandId = 273;
constexpr int GenerateSizesCommandId = 189;
constexpr int GenerateSizesStepStringId = 60078;

// The message that the rules of the piece cannot be solved (task-modal, exclamation).
void ShowDimensionSolveFailed();

// Commands 272 (kind 1) and 273 (kind 2): a block dimension over the selected points of the
// current piece in one undo step; when the rules cannot be solved afterwards the step is
// undone at once and a message says so. 1 when the dimension stays.
int RunBlockDimensionCommand(int id);
// Their enabling: a current piece other than the template with some points selected.
bool CanAddBlockDimension();

// 1 when the edit was confirmed and the rules solved; 0 when cancelled, when the points
// cannot be had, or when the solve failed (then a message says so and the edit stays,
// undoable).
int EditFixedDimension(CspFixedDim* dim);

// Command 189: the pieces' sizes made from measures. The measure values dialog edits the
// rules' variables per size; then, in one undo step, the rules of every piece are applied
// in every chosen size (the base size first). When a size cannot be solved a message names
// the failing formula and the step is undone at once, so the design is as before. 1 when
// applied.
int RunGenerateSizesCommand();
// Enabled while some fixed dimension gives the rules a variable.
bool CanGenerateSizes();
