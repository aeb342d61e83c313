/*
 * Draws one piece into one cell of a page and writes its texts below it. The font's line height
 * decides how much of the cell is kept for text; the rest becomes the output layer's device
 * rectangle, with a world window of the common size centred on the piece. That window is read back
 * into a local view, through which the piece is drawn. The board's own view is swapped for this
 * one only during the drawing, while the output layer keeps this cell's rectangle and window
 * afterwards.
 */
#include "patrona/output/PrintCell.h"

#include <cstdio>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"

namespace {

// Applied to name, code and annotation separately, not to the line they form together.
constexpr size_t CellTextChars = 99;

std::string Cut(std::string text)
{
    if (text.size() > CellTextChars)
        text.resize(CellTextChars);
    return text;
}

}  // namespace

// Without a piece array, or with no piece at the index, the cell stays untouched: not even the
// frame is drawn.
void PrintPieceCell(platform::DC& dc, const platform::Rect& cell, int pieceIndex, int allSizes, int onlyShown,
                    int drawPoints, int size, int /*passThrough*/, int drawInternals, int offsetX,
                    int offsetY)
{
    CPieceArray* array = Design().PieceArray.get();
    Celement* piece = array ? array->GetAt(pieceIndex) : nullptr;
    if (!piece)
        return;
    const platform::TextMetrics metrics = dc.GetTextMetrics();
    const int l = metrics.height + metrics.externalLeading;
    const int ox = offsetX, oy = offsetY;
    // In print the window is 5% larger than the largest piece: a width of 100 gives a window of
    // 105, so 2.5 stays free on either side.
    const double f = PathDrawState().PrintingInProgress ? 1.05 : 1.0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Only the centre of these extents is used. The scale must not depend on them, or the cells
    // would no longer be comparable.
    piece->GetExtents(PathDrawState().PrintingInProgress || allSizes ? 1 : 0, x0, y0, x1, y1, 0, 0, 0, 0);
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    // Two units stay free inside the frame, and two text lines at the bottom: with a cell bottom
    // of 200, a line height of 15 and no offset, the drawing ends at 168.
    const platform::Rect area{cell.left - ox + 2, cell.top - oy + 2, cell.right - ox - 2,
                              cell.bottom - 2 * l - oy - 2};
    SetOutputDeviceRect(area.left, area.top, area.right, area.bottom);
    // The frame, hollow.
    {
        platform::PenScope penScope(&dc);
        penScope.SelectBrush({platform::BS_NULL, platform::RGB(255, 255, 255), 0});
        dc.Rectangle({cell.left - ox, cell.top - oy, cell.right - ox, cell.bottom - oy});
    }
    // Every cell the same scale: the largest piece's extent about this piece's centre.
    const double hw = f * PieceDrawingState().LargestPieceWidth / 2.0,
                 hh = f * PieceDrawingState().LargestPieceHeight / 2.0;
    SetOutputWorldWindow(cx - hw, cy - hh, cx + hw, cy + hh, 1);
    double w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    GetOutputWorldWindow(w0, w1, w2, w3);
    CViewTransform view;
    view.SetDeviceRect(area.left, area.top, area.right, area.bottom);
    view.SetWorldWindow(w0, w1, w2, w3, 1);
    const bool preview = pieceIndex == GetCurrentPieceIndex() && !PathDrawState().PrintingInProgress;
    CDCDrawTarget target(&dc, view);
    CPieceDrawFlags flags;
    flags.allSizes = allSizes;
    flags.onlyShown = onlyShown;
    flags.drawPoints = preview ? 0 : drawPoints;
    flags.size = size;
    flags.drawInternals = drawInternals;
    flags.cull = 0;
    flags.drawLabels = 1;
    flags.fineCurves = 0;
    {
        // The points, their labels and what hangs on them are placed through the board's
        // mapping: while the cell is drawn, that mapping is the cell's.
        struct BoardMappingScope {
            // The destructor puts the board's view back even when the drawing throws, so the
            // drawing call has to stay inside this block.
            CViewTransform kept = BoardViewState().ViewTransform;
            ~BoardMappingScope() { BoardViewState().ViewTransform = kept; }
        } board;
        BoardViewState().ViewTransform = view;
        DrawPieceOnDevice(target, *piece, flags);
    }
    if (preview)
        InvertDeviceRect(dc, {cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2 * l - 2});

    // The texts under the drawing, kept inside the cell: a text that runs on would print
    // over the next cell's.
    const int x = cell.left - ox + 2;
    // The saved state brings back the previous clipping at the end; every text call belongs
    // between the save and the restore.
    const int kept = dc.SaveDC();
    const platform::Rect frame{cell.left - ox, cell.top - oy, cell.right - ox, cell.bottom - oy};
    dc.SelectClipRect(&frame);
    std::string name = piece->GetName();
    if (name.empty())
        name = LoadResText(UnnamedPieceStringId, "Unnamed piece");
    name = Cut(name);
    dc.TextOut({x, cell.bottom - 2 * l - oy - 2}, name);
    // The code a blank after the name as the font sets it.
    if (!piece->GetCode().empty())
        dc.TextOut({x + dc.GetTextExtent(name + " ").cx, cell.bottom - 2 * l - oy - 2},
                   Cut(piece->GetCode()));
    char quantity[16];
    // Left-aligned in three places: 5 becomes "5" and two blanks, and -1, no quantity given,
    // prints as 0.
    std::snprintf(quantity, sizeof quantity, "%-3d", piece->GetQuantity() == -1 ? 0 : piece->GetQuantity());
    dc.TextOut({x, cell.bottom - l - oy - 2}, quantity);
    std::vector<std::string> lines;
    int longest = 0;
    // The annotation starts four line heights to the right of the quantity, 60 units at a line
    // height of 15. Further lines are split off but not printed.
    if (SplitTextLines(lines, piece->GetAnnotation(), longest, MaxLabelLines, 1) > 0)
        dc.TextOut({x + 4 * l, cell.bottom - l - oy - 2}, Cut(lines[0]));
    dc.RestoreDC(kept);
}
