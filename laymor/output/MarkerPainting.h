// Painting the whole marker into a device context (the board, the overview window, the
// clipboard pictures and the marker file's small picture): what is drawn, in which order
// and with which pen and brush. The shapes come from the outline, internals, label, stripe
// and fabric routines beside this file.
#pragma once

#include <vector>

#include "laymor/marker/PlacedItem.h"
#include "platform/gdi.h"

namespace laymor {

// The "View Fabric" choice.
enum FabricViewModeValue : int {
    FabricViewDisable = 0,
    FabricViewBackground = 1,
    FabricViewSelected = 2,
    FabricViewAllPieces = 3,
    FabricViewMatched = 4,
};

// The board's cut/plot order tool mode: cut chains are drawn on the pieces.
inline constexpr int kCutPlotOrderToolMode = 57;
// The display-flag bit that fills pieces with their colour.
inline constexpr unsigned kShowFillWithColor = 0x4u;

struct MarkerPaintState {
    int FabricViewMode = FabricViewDisable;
    // Above 0.001 it takes the place of the marker length as the right edge of the border
    // and of the nesting window frame (a clipboard picture of part of the marker).
    double MetafileClipLength = 0.0;
    // The board's tool mode (the tool layer sets it; 57 shows the cut/plot order).
    int BoardToolMode = 0;
    // Set while a paint for a running batch file draws (items show no fabric then).
    int paintingInBatch = 0;
};
MarkerPaintState& MarkerPaint();

// What a paint asks: the pixels to paint, and whether a batch file runs (no fabric then).
struct PaintRequest {
    platform::Rect rect;
    int batchRunning = 0;
};

// Paints the part of a window the request names. The board passes overview 0 and no view
// rectangle; the overview window passes 1 and its client rectangle.
void PaintMarkerBoard(platform::DC& dc, const PaintRequest& request, int overview,
                      const platform::Rect* view);
// Every placed item and the marker frame. picture: a small bitmap (solid fills, 2-pixel
// outlines, no texts, internals, lines, frame or folds; items outside the nesting window
// left out). overview: no texts, internals, folds, lines, stripes or used-length line,
// every item filled.
void DrawPlacedItems(platform::DC& dc, const platform::Rect* clip, int picture, int overview);
// Placed pieces filled with the picture of their fabric (modes 2 to 4).
void FillPiecesWithFabric(platform::DC& dc, const platform::Rect* rect,
                          const std::vector<platform::Point>* clip);
// The inner edges of the nesting window.
void DrawNestingWindowFrame(platform::DC& dc);
// Every bump or cut line within the marker; the number of lines.
int DrawLinesOverMarker(platform::DC& dc);

// A scratch record taken for one drawing step and given back on every path.
class ScratchPieceScope {
public:
    ScratchPieceScope();
    ~ScratchPieceScope();
    ScratchPieceScope(const ScratchPieceScope&) = delete;
    ScratchPieceScope& operator=(const ScratchPieceScope&) = delete;
    PieceRecord* get() const { return m_record; }

private:
    PieceRecord* m_record;
};

// Copy j of a folded item (j from its fold factor - 1 down to 1): mirrored when j < 3, turned
// by pi when j > 1 or folded at the right or left, moved back so that its upper right corner
// stays where the item's is. EndFoldCopy puts the item back as it was saved.
void MakeFoldCopy(int index, int j, const PlacedItem& saved);
void EndFoldCopy(int index, int j, const PlacedItem& saved);

// The fabric mode in force: 4 turns into 3 (stored) while the plaid or stripe angle is
// not 0.
int EffectiveFabricViewMode();

}  // namespace laymor
