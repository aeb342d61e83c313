#pragma once
// The Move Internal tool (mode 35): the first press grabs the internal element of a piece
// nearest to it, its outline follows the mouse, the second press drops it (snapped onto
// the pieces). Ctrl at the grab moves the other selected elements along; Shift at the
// drop, or a drop on another piece, copies; Alt at the grab on an end of an open internal
// contour joins it to the end of another one where it is dropped. Each is one undo step.

class Cspecial_list;

constexpr int ToolModeMoveInternal = 35;

// The grabbed element and its selection state at the grab; the group move and the join.
extern Cspecial_list* PickedElement;
extern int PickedSelection;
extern int MoveGroupActive;
extern int JoinMode;

void MoveInternalTool(unsigned flags, int x, int y, int kind);

void InstallMoveInternalTool();
void ResetMoveInternalTool();
