// The division of the view from top to bottom into the piece bar, the strip of size lists,
// the spread window and the board, and the spread window itself: every piece of the
// loaded styles once, in columns at the scale at which the board shows the whole marker,
// to see what still has copies to place and to pick a piece by clicking it.
#pragma once

#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/shell/ClassicWindows.h"
#include "platform/gdi.h"

namespace laymor {

struct WorldSize {
    double x = 0.0, y = 0.0;
};

struct WindowLayoutState {
    // The share of the height below the piece bar the spread takes (used clamped to 0.1..0.9).
    double SpreadShare = 0.5;
    int SpreadShareStale = 0;
    // Per piece record: piece coordinates plus this offset are spread world coordinates.
    std::vector<WorldSize> SpreadOffsets;
    WorldSize SpreadExtent, SpreadMinPieceSize, SpreadScrollRange, SpreadScroll;
    int PieceBarShown = 1;
    int SizeListShown = 0;
    // The spread piece last clicked (the board's drag-in takes it).
    int SpreadPieceUnderMouse = -1;
    // The spread view's saved board window while it is entered.
    double savedView[4] = {};
    int savedFitAll = 0;
    int spreadViewEntered = 0;
};
WindowLayoutState& WindowLayout();

// Composites, block outlines, pieces of no loaded style and outlines of fewer than 2 points
// are no spread pieces.
bool IsSpreadPiece(const PieceRecord* piece);

void LayoutMarkerWindows(platform::Window* mainWindow, int recomputeShare);
// The View menu's switches: 57 Marker Full Length, 5204 Piece Bar, 91 Size List, 5205
// Spread Marker. Each toggles its part and lays the windows out again.
void SwitchViewPart(int id);
int ViewPartShown(int id);
void SetSpreadView(int enter, const platform::Rect* viewport);
void ArrangeSpreadPieces(double x0, double bottom, double top);
void AlignSpreadOffsets(double left, double top);
double ComputeSpreadShare(int x, int y, int w, int h);
int SetSpreadShareFromDrag(double y);
void UpdateSpreadScroll(int rearrange);
void EnsureSpreadPieceVisible(int index, int scroll);
int HitTestSpreadPiece(double x, double y);

// The pieces in the order the spread takes them: by x extent + 0.001 x y extent, largest
// first, every other size of a pattern piece right behind the first.
std::vector<int> SpreadPieceOrder();

// The board's and the spread window's window kinds (the board paints the marker).
void RegisterMarkerWindowClasses();

}  // namespace laymor
