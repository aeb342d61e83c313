// The segment buffer's preview drawing.

#include "patrona/dialogs/SegmentBufferPreview.h"

#include <algorithm>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/output/NotchDrawing.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "platform/gdi.h"

namespace {

// Draws the buffered contour segment into a square of the given rectangle, scaled to fit. The
// segment's extents set the world window of a view, and the paths, notches and first-point cross
// are all placed through that one view. The buffer's flags and paste choices decide whether one
// size or all of them are drawn, and whether notches appear.
constexpr int Margin = 8;
constexpr int CrossHalf = 7;

// A path in the size's colour, with the buffered notches of the size while the pastes
// take them along.
void DrawPath(CContourPath& path, CViewTransform& view, platform::DC& dc, uint32_t colour, int size)
{
    platform::Pen pen;
    pen.color = colour;
    platform::PenScope penScope(&dc, pen);
    DrawPathWhole(path, view);
    CContourSegmentBuffer& buffer = ContourSegmentBuffer();
    if (buffer.hasNotches && buffer.useNotches && buffer.piece)
        DrawPieceNotchesOnView(*buffer.piece, size, view, 0);
}

}  // namespace

void DrawContourSegmentPreview(platform::DC& dc, const platform::Rect& client)
{
    // Filled before the test for a path, so an empty buffer leaves a plain background.
    dc.FillRect(client, CColorTable::GetColor(0));
    CContourSegmentBuffer& buffer = ContourSegmentBuffer();
    if (!buffer.previewPath)
        return;
    // A client area of 290 by 200 gives a side of 200, and the margins leave 184 pixels for the
    // drawing.
    const int side = std::min(client.Width(), client.Height());
    CViewTransform view;
    view.SetDC(&dc, 1);
    view.SetDeviceRect(client.left + Margin, client.top + Margin, client.left + side - Margin,
                       client.top + side - Margin);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    GetContourSegmentExtents(x0, y0, x1, y1);
    // Taken before either range is widened, so it is the segment's real larger extent.
    const double span = std::max(x1 - x0, y1 - y0);
    if (x1 - x0 < 0.001) {
        x0 -= span / 3.0;
        x1 += span / 3.0;
    }
    if (y1 - y0 < 0.001) {
        y0 -= span / 3.0;
        y1 += span / 3.0;
    }
    view.SetWorldWindow(x0, y0, x1, y1, 1);
    CContourPath& preview = *buffer.previewPath;
    const CDesignContext& d = Design();
    if (buffer.graded && buffer.useGrading && buffer.piece) {
        Celement& piece = *buffer.piece;
        auto drawSize = [&](int size) {
            CContourPath path(&piece, piece.GetFirstPoint(), piece.GetLastPoint(), size);
            DrawPath(path, view, dc, d.SizeTable[size].colour, size);
        };
        // The base size is left out here and drawn after the loop, so that it lies on top of the
        // others.
        for (int size = 0; size < d.SizeCount; ++size)
            if (size != d.BaseSizeIndex)
                drawSize(size);
        drawSize(d.BaseSizeIndex);
    } else {
        DrawPath(preview, view, dc, d.SizeTable[d.BaseSizeIndex].colour, d.BaseSizeIndex);
    }
    // The first point's cross.
    platform::Pen pen;
    pen.color = CColorTable::GetColor(13);
    platform::PenScope penScope(&dc, pen);
    // The cross marks the first point of the preview path, also when all sizes are drawn.
    const int x = view.WorldToDeviceX(preview.WorldX[0]);
    const int y = view.WorldToDeviceY(preview.WorldY[0]);
    dc.Line({x - CrossHalf, y}, {x + CrossHalf, y});
    dc.Line({x, y - CrossHalf}, {x, y + CrossHalf});
}
