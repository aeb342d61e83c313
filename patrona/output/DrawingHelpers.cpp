/*
 * Snaps coordinates to the drawing grid, grows device rectangles point by point and makes simple
 * marks on a device context. The functions hold no state of their own; the grid spacing is read
 * from the design records at each call.
 */
#include "patrona/output/DrawingHelpers.h"

#include "patrona/output/PieceDrawing.h"

#include <algorithm>
#include <cmath>

#include "patrona/designfile/DesignState.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/gdi.h"

void DeviceBounds::AddPoint(int x, int y)
{
    // The first point sets all four sides, since a minimum taken against the -1 markers would
    // stretch the rectangle to -1.
    if (IsEmpty()) {
        left = right = x;
        top = bottom = y;
        return;
    }
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

namespace {

// The remainder keeps the sign of v, so a point half a spacing off goes towards zero.
double SnapAxis(double v, double spacing)
{
    // The negated test also turns away a NaN spacing.
    if (!(spacing > 0.0) || !std::isfinite(v))
        return v;
    const double r = std::fmod(v, spacing);
    // With spacing 5, 8 leaves 3 and goes on to 10, -8 goes to -10, and -7.5 leaves exactly half
    // and goes back to -5.
    if (std::fabs(r) <= spacing / 2.0)
        return v - r;
    return v >= 0.0 ? v + spacing - r : v - spacing - r;
}

}  // namespace

void SnapToGridNode(double& x, double& y)
{
    const CDesignRecords& records = DesignRecords();
    x = SnapAxis(x, records.DrawGridX);
    y = SnapAxis(y, records.DrawGridY);
}

void DrawCrossMark(platform::Point p, platform::DC& dc)
{
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, CColorTable::GetColor(13)});
    dc.Line({p.x - 7, p.y - 7}, {p.x + 7, p.y + 7});
    dc.Line({p.x + 7, p.y - 7}, {p.x - 7, p.y + 7});
}

int PiecePenWidth() { return PictureOutputActive() && !PathDrawState().MetafileDrawing ? 2 : 1; }

void InvertDeviceRect(platform::DC& dc, const platform::Rect& r)
{
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_NULL, 0, platform::RGB(0, 0, 0)});
    // R2_NOT flips the pixels already there, so inverting the same rectangle twice brings the old
    // picture back.
    penScope.SetROP2(platform::R2_NOT);
    dc.Rectangle(r);
}
