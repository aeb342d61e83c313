#pragma once
// The Move Parallel tool: a run of outline points (chosen as for Move Proportional; Shift
// takes the run between the grade points round the pressed point) is shifted as a rigid
// block by one displacement; the points between each end of the run and a fixed anchor
// beyond it follow by the chord rule. The drop is one undo step.

class Celement;
class CContourPoint;

constexpr int ToolModeMoveParallel = 22;

// Shifts first..last of the outline: the run runStart..runEnd by (dx, dy), the points
// before it from the anchor before first, and those after it up to the anchor after last,
// by their offset from the anchor chord.
void MoveOutlineParallel(Celement& piece, CContourPoint* first, CContourPoint* last, double dx, double dy,
                         CContourPoint* runStart, CContourPoint* runEnd);
void MoveParallelTool(unsigned flags, int x, int y, int kind);

void InstallMoveParallelTool();
