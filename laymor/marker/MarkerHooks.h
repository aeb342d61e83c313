// What the marker model asks of the display above it: repainting the piece bar and the
// board, the status line, the used-length line, the board transform. Laymor's start-up
// installs every slot; an empty slot does nothing, so the model works on its own.
#pragma once

#include <functional>

#include "laymor/marker/PlacedItem.h"
#include "platform/changes.h"

namespace laymor {

struct MarkerDisplayHooks {
    std::function<void(int pieceIndex)> RepaintPieceBarEntry;
    std::function<void()> InvalidateBoard;
    std::function<void(const BoardRect& rect)> InvalidateBoardRect;
    std::function<void()> UpdateStatusLine;
    std::function<void(double length)> UpdateUsedLengthLine;
    // The board transform from the board's client area, and marker to board pixels.
    std::function<void()> UpdateBoardTransform;
    std::function<int(double x)> WorldToScreenX;
    std::function<int(double y)> WorldToScreenY;
    std::function<double(int px)> ScreenToWorldX;
    std::function<double(int py)> ScreenToWorldY;
    std::function<bool()> PrintingInProgress;
    // The board's flip toggle, set when a selection was taken away.
    std::function<void(int value)> SetFlipToggle;
    // Every item's board rectangle from the present transform; paint what is invalid now.
    std::function<void()> RefreshItemScreenRects;
    std::function<void()> UpdateBoard;
    std::function<int(int code, int position)> ScrollBoardHorizontally;
    // The whole marker shown again (after the view was zoomed into part of it).
    std::function<void(int length, int width)> ZoomMarkerBack;
    // The part of the marker the board shows, cm.
    std::function<void(double* x0, double* y0, double* x1, double* y1)> GetVisibleWindow;
    std::function<void()> HideItemInfo;
    // The board's select tool, as the tool command "Select Tool" sets it.
    std::function<void()> SelectBoardTool;
    // Whether the board shows the cut and plot order.
    std::function<bool()> CutPlotOrderView;
    // Piece bar, spread window and board: 1 refresh, -1 rebuild, 0 leave.
    std::function<void(int pieceBar, int spread, int board)> RefreshMarkerWindows;
    std::function<void(int pieceIndex)> PieceBarOnPieceRemoved;
    // The rows of a deleted style leave; the rows of later styles move one style down.
    std::function<void(int styleIndex)> PieceBarOnStyleRemoved;
    // Inverts a rectangle of the board the given number of times (less one when odd),
    // 100 ms apart, when it is visible, so that it ends as it began.
    std::function<void(const BoardRect& rect, int times)> FlashRect;
    // The dialog "Relate Piece to Stripes" (template "CONNECT") for the one selected item.
    std::function<void(int itemIndex)> RelatePieceToStripesDialog;
    // A new piece joins its row of the piece bar.
    std::function<void(int pieceIndex)> PieceBarAddPiece;
    // The record leaves its piece-bar row (before it is renumbered); an emptied row goes.
    std::function<void(int pieceIndex)> PieceBarRemovePiece;
    // Moves the selection to a nearby free place around its box ("AutoJump").
    std::function<void()> JumpSelectionToFreePlace;
    // Scrolls the piece bar to a piece and selects it there.
    std::function<void(int pieceIndex)> ShowPieceInBar;
    // The wait cursor on (true) and the cursor as it was again (false).
    std::function<void(bool busy)> ShowWaitCursor;
    // Whether the piece's material matches the marker's current one (empty: any matches).
    std::function<bool(const PieceRecord* piece)> PieceMatchesMaterials;
};

MarkerDisplayHooks& DisplayHooks();

// Calls a slot when it is installed.
template <class F, class... A>
void CallDisplay(F& slot, A&&... args)
{
    if (slot)
        slot(std::forward<A>(args)...);
}

// The kinds of change the marker tells on the program's change channel.
enum MarkerChangeKind : int {
    // The marker's tables (items placed, moved, removed or put back, pieces added): every
    // view of the marker is brought up to date once the present work is done.
    kMarkerTablesChanged = 1,
    // The spread strip's pieces to place.
    kMarkerSpreadChanged,
    // The board shows something new of the marker (an item chosen, turned or moved).
    kMarkerBoardChanged,
    // The piece bar's rows (pieces deleted): its scroll range follows.
    kMarkerPieceBarChanged,
};

// The one way the model tells the views that the marker changed.
inline void NoteMarkerChanged(MarkerChangeKind kind = kMarkerTablesChanged)
{
    platform::Changes().Notify(kind);
}

}  // namespace laymor
