#pragma once
// What the piece-moving, rotating, range and tracing tools share: the move dialog's own
// skip switch, the dragged outlines of a piece's internal elements, re-seaming held off
// while a tool changes a piece step by step, the snap grid reached through hooks, and the
// chaining of the board's per-step handlers that several tools answer.

#include <functional>
#include <string>
#include <vector>

#include "patrona/edittools/ToolSupport.h"

class Celement;
class CContourPath;
class Cnotch;
class CContourPoint;
class Cspecial_list;
class Cpoint_type;

// The moving tools' shared settings and extra rubber bands; ResetPieceToolSupport() deletes
// the rubber bands and makes it fresh.
struct CPieceToolState {
    // Command 618: the moving tools skip their coordinate dialog unless Alt is held (1 at
    // start); the drawing tools keep SkipCoordinateDialog for themselves.
    int SkipMoveDialog = 1;
    // Setting DragInternals: the internal elements are dragged with a moved outline.
    int DragInternals = 0;
    // The extra rubber bands dragged with the current tool's outline (owned).
    std::vector<CContourPath*> DragOutlineList;
};
CPieceToolState& PieceToolState();

// The members of the piece's placement group that are off the board follow it by the
// shift, each recorded for undo first; rebuildGroups makes their group copies again.
void MoveHiddenGroupMembers(const Celement& piece, const Cpoint_type& shift, bool rebuildGroups);

// The moving tools' coordinate dialog (through MovePointHooks().CoordinateDialog), with
// SkipMoveDialog standing in for SkipCoordinateDialog and taking its changed value back.
// False when cancelled; edited tells whether the values came back changed. A displacement
// that would carry the piece that moves (or that holds what moves) beyond the lengths a
// design keeps is refused where it is typed.
bool AskMoveDisplacement(double& dx, double& dy, int captionId, bool forced, bool* edited,
                         const Celement* moved = nullptr);

// Drag outlines of every internal element of the piece at the base size, live on the
// board, listed with the board's previews so that span drags carry them.
void BuildPieceDragOutlines(Celement& piece);
void AddDragOutline(CContourPath* path);
void ClearDragOutlines();

// The handlers of a board step (move of the mouse) and of a cancelled step, put in front
// of the ones installed before.
void ChainBoardMove(int step, std::function<void(unsigned flags, int x, int y)> handler);
void ChainBoardRelease(int step, std::function<void(unsigned flags, int x, int y)> handler);
void ChainCancelStep(std::function<void()> handler);

// The setting DragInternals from the program's settings section.
void ReadPieceToolSettings(const std::string& section);

// Where an internal element stands for the tools that sort elements by place: its anchor
// at the base size, for an internal contour the mean of its points.
Cpoint_type InternalAnchor(Cspecial_list& element);

// The world point of a press at (x, y) on the board, with an active lock of the board's
// cursor in its place.
Cpoint_type LockedWorldPoint(int x, int y);

// The index of the piece in the design (-1 when gone).
int PieceIndexOf(const Celement* piece);

void ResetPieceToolSupport();
