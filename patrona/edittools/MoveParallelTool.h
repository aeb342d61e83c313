#pragma once
// The Move Parallel tool: a run of outline points (chosen as for Move Proportional; Shift
// takes the run between the grade points round the pressed point) is shifted as a rigid
// block by one displacement; the points between each end of the run and a fixed anchor
// beyond it follow by the chord rule. The drop is one undo step.

constexpr int ToolModeMoveParallel = 22;

void MoveParallelTool(unsigned flags, int x, int y, int kind);

void InstallMoveParallelTool();
