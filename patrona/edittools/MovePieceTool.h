#pragma once
// The Move Piece tool (mode 12, also the Space bar's temporary tool): the first press
// grabs a piece by a handle (one of its points, a notch end, or a snapped point near the
// press), its outline follows the mouse, the second press drops it with the handle
// snapped onto the other pieces. A grabbed point dropped on a point of another piece
// pairs the two for the walking tools. Each move is one undo step; the tool always goes
// back to the remembered tool.

class CContourPoint;

// From the handle to the reference point: device pixels and world units.
struct CDragOffset {
    int dx = 0, dy = 0;
    double wx = 0.0, wy = 0.0;
};

// The Move Piece tool's state, fresh again on the program's reset.
struct CMovePieceState {
    // The grab snapped the handle (a point, a notch end, a piece point, an intersection or
    // a line): the drop then places the handle, not the mouse position.
    int ToolSnapped = 0;
    // From the handle to the reference point.
    CDragOffset DragOffset;
    // The reference point R of the move (PickedPoint is also the pick services' output, so
    // the tool keeps its own copy) and the pairing this grab made.
    CContourPoint* ReferencePoint = nullptr;
    int MovingIndex = -1;
    int PartnerIndex = -1;
};
CMovePieceState& MovePieceState();

void MovePieceTool(unsigned flags, int x, int y, int kind);

void InstallMovePieceTool();
