#pragma once
// The Move Internal tool (mode 35): the first press grabs the internal element of a piece
// nearest to it, its outline follows the mouse, the second press drops it (snapped onto
// the pieces). Ctrl at the grab moves the other selected elements along; Shift at the
// drop, or a drop on another piece, copies; Alt at the grab on an end of an open internal
// contour joins it to the end of another one where it is dropped. Each is one undo step.

#include <vector>

class Cspecial_list;

constexpr int ToolModeMoveInternal = 35;

// The Move Internal tool's state; ResetMoveInternalTool() makes it fresh.
struct CMoveInternalToolState {
    // The grabbed element and its selection state at the grab; the group move and the join.
    Cspecial_list* PickedElement = nullptr;
    int PickedSelection = 0;
    int MoveGroupActive = 0;
    int JoinMode = 0;
    // The other selected internal elements that move with the grabbed one (not owned).
    std::vector<Cspecial_list*> CoMovedSpecials;
};
CMoveInternalToolState& MoveInternalToolState();

void MoveInternalTool(unsigned flags, int x, int y, int kind);

void InstallMoveInternalTool();
void ResetMoveInternalTool();
