#pragma once
// What the board shows: all pieces, the current piece, a step nearer or farther, a
// dragged rectangle, or real size around a click; the views it showed before are kept
// so that the next can go back. Also the rubber-band rectangle of the zoom and
// select-by-rectangle tools.

#include <functional>

#include "platform/types.h"

constexpr int ZoomHistorySize = 10;
// The saved views and the rubber band, fresh again on the program's reset.
struct CZoomState {
    // Saved views; entry 0 holds the fit-all window. ZoomHistoryIndex is the next entry
    // to write (0..9); once at 9 each save overwrites entry 9.
    double ZoomHistory[ZoomHistorySize][4] = {};
    int ZoomHistoryIndex = 0;
    // The rubber-band rectangle in board pixels: where the drag began (left, top) and the
    // corner last tracked (right, bottom), not normalised.
    int RubberRect[4] = {0, 0, 0, 0};
    bool rubberShown = false;  // the band is drawn on the board
};
CZoomState& ZoomState();

struct CZoomHooks {
    // The release of the select-by-rectangle tool (the selection lives above the board).
    std::function<void(int x, int y, unsigned flags)> FinishSelectRect;
};
CZoomHooks& ZoomHooks();

// The union of the world bounds of the pieces on the board (with their linked pieces
// while those are shown); 0 when there is none.
int ComputeBoardExtents(double& xMin, double& xMax, double& yMin, double& yMax);
// The fit-all window recomputed (history entry 0 and DocumentExtents) without moving the
// picture.
void UpdateDocumentExtents();
// The view set to all pieces; without skipRecalc the pieces' bounds are recomputed first.
void ZoomAllPieces(int skipRecalc);
// Back one saved view; with force (or nothing saved) all pieces.
void ZoomBack(int force, int skipRecalc);
void ZoomToCurrentPiece();
// One step out (in = 0: the window grows to 1.25 times) or in (0.8 times); nothing
// beyond the limits.
void ZoomStep(int in);
// One step at a board point (the wheel): the world point under it stays there.
void ZoomStepAt(int in, platform::Point at);
void ZoomStepByShift();
// The view applied: the transform, the effective window read back, scroll bars, pieces
// recalculated, board and rulers repainted, a rubber band kept at the new scale.
void ApplyViewWindow();
// A cursor lock (Shift+V, Shift+H) holds its world line whatever the view: after the view
// zoomed or scrolled, the line's pixels follow and the cursor is put back on it, so that
// the cursor shows where the locked click lands.
void KeepCursorLocksOnTheirLines();
void SaveView();

void BeginRubberRect(int x, int y);
void TrackRubberRect(int x, int y);
// Ends the zoom rectangle: the rectangle, or a pan to its centre when it is too small,
// or real size around its centre with Ctrl; back to the select tool.
void FinishZoomRect(int x, int y, unsigned flags);
// The real-size tool: world units shown at their size in centimetres around the click.
void ZoomRealTool(unsigned flags, int x, int y, int kind);
// Real size now (Ctrl with the real-size command): the view keeps its centre and shows
// world centimetres at their physical size on this screen.
void ZoomToRealSizeNow();
// The current piece made visible: nothing when it is, a scroll when it fits the view,
// else the view fitted to it.
void BringCurrentPieceIntoView();
// Erases the rubber-band rectangle when one is shown (Escape, a finished drag).
void EraseRubberRect();

// Registers the zoom rectangle, select rectangle and real-size presses and the
// rectangle's drag with the board.
void InstallZoomTools();
void ResetZoom();
