// What the marker model asks of the display above it: the board transform, the piece bar's
// rows, the board's tools. What changed it tells on the change channel instead, and the views
// follow. Laymor's start-up installs every slot; an empty slot does nothing, so the model
// works on its own.
#pragma once

#include <functional>
#include <vector>

#include "laymor/marker/PlacedItem.h"
#include "platform/changes.h"

namespace laymor {

struct MarkerDisplayHooks {
    // The board transform from the board's client area, and marker to board pixels.
    std::function<void()> UpdateBoardTransform;
    std::function<int(double x)> WorldToScreenX;
    std::function<int(double y)> WorldToScreenY;
    std::function<double(int px)> ScreenToWorldX;
    std::function<double(int py)> ScreenToWorldY;
    std::function<bool()> PrintingInProgress;
    // The board's flip toggle, set when a selection was taken away.
    std::function<void(int value)> SetFlipToggle;
    // Every item's board rectangle from the present transform.
    std::function<void()> RefreshItemScreenRects;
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
    // Inverts a rectangle of the board the given number of times (less one when odd),
    // 100 ms apart, when it is visible, so that it ends as it began.
    std::function<void(const BoardRect& rect, int times)> FlashRect;
    // The dialog "Relate Piece to Stripes" (template "CONNECT") for the one selected item.
    std::function<void(int itemIndex)> RelatePieceToStripesDialog;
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
    // The spread strip: its pieces to place laid out anew (id 0) or only drawn again (id 1).
    kMarkerSpreadChanged,
    // The board shows something new of the marker (an item chosen, turned or moved): the
    // parts of it to paint again are in TakeBoardDamage.
    kMarkerBoardChanged,
    // The piece bar: its rows (id 0: pieces added, removed or renumbered; the rows and their
    // scroll range follow) or every slot's picture (id 1).
    kMarkerPieceBarChanged,
    // The status line's figures (counts, lengths, the units they are shown in).
    kMarkerStatusChanged,
    // The used length, and with it the board's used-length line.
    kMarkerUsedLengthChanged,
    // One piece's slot of the piece bar (id: its record), drawn again.
    kMarkerPieceEntryChanged,
    // One piece's placed counts (id: its record): its slot drawn again, its spread entry in view.
    kMarkerPieceCountsChanged,
    // The pieces list: its counts (id 1) or all of it (id 0).
    kMarkerPieceListChanged,
};

// The one way the model tells the views that the marker changed.
inline void NoteMarkerChanged(MarkerChangeKind kind = kMarkerTablesChanged, int id = 0)
{
    platform::Changes().Notify(kind, id);
}

// The board's parts to paint again, gathered until the board's view takes them.
struct BoardDamage {
    bool whole = false;
    std::vector<BoardRect> rects;  // board pixels, as the items' boardRect
};
// The whole board, or one rectangle of it, is to be painted again.
void NoteBoardChanged();
void NoteBoardChanged(const BoardRect& rect);
BoardDamage TakeBoardDamage();

// The piece bar (bar), the spread strip (spread) and the pieces list (list) no longer show
// the marker: 1 draw again, -1 lay out anew (the bar: the pieces' extents taken afresh), 0
// leave.
void NoteMarkerWindowsStale(int bar, int spread, int list);
// One piece's placed counts changed (recount: taken afresh now).
void NotePieceCountsChanged(int record, int recount);

}  // namespace laymor
