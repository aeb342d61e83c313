/*
 * Keeps a chain of small crosses and paints them on the board window, into a transform's device
 * context or into a given one. New markers go in at the head, and the drawing functions walk from
 * there to the oldest. Mode 0 draws and mode 1 erases by overpainting, so a cross can only be
 * erased while its marker and the view position it was drawn at still hold.
 */
#include "patrona/canvas/PointMarkers.h"

#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/DrawTarget.h"
#include "platform/gdi.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CPointMarker*& PointMarkerList()
{
    static CPointMarker* newest = nullptr;
    return newest;
}

namespace {

// Drawn in colour 13 with the copy pen; erased with the background colour, so erasing
// paints over whatever lay under the cross until the next repaint.
platform::Pen MarkerPen(int mode)
{
    return {platform::PS_SOLID, 1, CColorTable::GetColor(mode == 0 ? 13 : 0)};
}

// LineTo leaves out its end pixel, hence the extra 1: for p.x = 100 the strokes cover 93 to 107,
// 15 pixels.
void DrawCross(platform::DC& dc, platform::Point p)
{
    const int e = PointMarkerHalfSize;
    dc.MoveTo({p.x - e, p.y - e});
    dc.LineTo({p.x + e + 1, p.y + e + 1});
    dc.MoveTo({p.x + e, p.y - e});
    dc.LineTo({p.x - e - 1, p.y + e + 1});
}

platform::Point BoardPoint(double x, double y)
{
    return {BoardViewState().ViewTransform.WorldToDeviceX(x),
            BoardViewState().ViewTransform.WorldToDeviceY(y)};
}

}  // namespace

CPointMarker::~CPointMarker() { Draw(1); }

void CPointMarker::Draw(int mode) const
{
    if (!BoardViewState().BoardWindow)
        return;
    std::unique_ptr<platform::DC> dc = BoardViewState().BoardWindow->GetDC();
    if (!dc)
        return;
    // Declared after dc, so it is destroyed first, while the device context still exists.
    platform::PenScope penScope(dc.get(), MarkerPen(mode));
    penScope.SetROP2(platform::R2_COPYPEN);
    DrawCross(*dc, BoardPoint(m_x, m_y));
}

CPointMarker* AddPointMarker(double x, double y)
{
    // The old head becomes the new marker's successor before the head is replaced. The chain owns
    // the marker; the returned pointer is valid until the markers are cleared.
    PointMarkerList() = new CPointMarker(x, y, PointMarkerList());
    PointMarkerList()->Draw(0);
    return PointMarkerList();
}

void ClearPointMarkers()
{
    if (!PointMarkerList())
        return;
    DrawPointMarkers(1);
    CPointMarker* head = PointMarkerList();
    // The head is emptied before the deletion, so code that reads the list while destructors run
    // finds no markers.
    PointMarkerList() = nullptr;
    head->DeleteChain();
}
VELMORA_STATE_RESET(Drawing, ClearPointMarkers);

void ClearPointMarkersAndRepaint()
{
    platform::Window* board = BoardViewState().BoardWindow;
    if (board)
        for (const CPointMarker* m = PointMarkerList(); m; m = m->Next()) {
            // The rectangles must be gathered before the clear, which deletes the positions. One
            // spare pixel is added on each side: p.x = 100 gives 92 to 109, with the right edge
            // excluded. Without a board the markers are still cleared.
            const platform::Point p = BoardPoint(m->GetX(), m->GetY());
            const int e = PointMarkerHalfSize + 1;
            const platform::Rect rect{p.x - e, p.y - e, p.x + e + 1, p.y + e + 1};
            board->InvalidateRect(&rect, false);
        }
    ClearPointMarkers();
}

void DrawPointMarkers(int mode)
{
    for (const CPointMarker* m = PointMarkerList(); m; m = m->Next())
        m->Draw(mode);
}

void DrawPointMarkersWorld(CViewTransform& view, int mode)
{
    platform::DC* dc = view.GetDC();
    if (!PointMarkerList() || !dc)
        return;
    platform::PenScope penScope(dc, MarkerPen(mode));
    penScope.SetROP2(platform::R2_COPYPEN);
    // Seven pixels expressed as a world length, so the cross keeps its size at any zoom. Only the
    // difference matters, which cancels the scroll offset.
    const double e = std::fabs(view.DeviceToWorldX(PointMarkerHalfSize) - view.DeviceToWorldX(0));
    double x0, y0, x1, y1;
    view.GetWorldWindow(x0, y0, x1, y1);
    for (const CPointMarker* m = PointMarkerList(); m; m = m->Next()) {
        const double x = m->GetX(), y = m->GetY();
        // The window's corners may come in either order, so each axis is sorted before the test.
        if (x < std::fmin(x0, x1) || x > std::fmax(x0, x1) || y < std::fmin(y0, y1) || y > std::fmax(y0, y1))
            continue;
        view.MoveTo(x - e, y - e);
        view.LineTo(x + e, y + e);
        view.MoveTo(x + e, y - e);
        view.LineTo(x - e, y + e);
    }
}

void DrawPointMarkersDC(const platform::Rect& rect, platform::DC& dc, int mode)
{
    if (!PointMarkerList())
        return;
    platform::PenScope penScope(&dc, MarkerPen(mode));
    penScope.SetROP2(platform::R2_COPYPEN);
    for (const CPointMarker* m = PointMarkerList(); m; m = m->Next()) {
        // Positions come from the board's transform, even when dc belongs to something else.
        const platform::Point p = BoardPoint(m->GetX(), m->GetY());
        if (p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom)
            DrawCross(dc, p);
    }
}
