#include "patrona/output/BoardGrids.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/PlacementGroups.h"
#include "misc/DoubleRect.h"
#include "platform/gdi.h"

namespace {

// A zoomed-out board at a tiny spacing asks for more lines than it has pixels; the
// pixel tests keep far below this, which only stops a loop gone wrong (NaN, overflow).
constexpr double MaxGridSteps = 1e6;

// The transform's world window (x0 < x1, y0 < y1), widened by 20 pixels a side on the screen.
CDoubleRect TransformGridWindow(const CViewTransform& t)
{
    CDoubleRect w;
    t.GetWorldWindow(w.xmin, w.ymin, w.xmax, w.ymax);
    if (t.IsScreen()) {
        const double mx = 20.0 / t.GetXScale(), my = 20.0 / t.GetYScale();
        w.xmin -= mx, w.xmax += mx, w.ymin -= my, w.ymax += my;
    }
    return w;
}

// The world window of a device rectangle.
CDoubleRect UpdateGridWindow(const CViewTransform& t, const platform::Rect& update)
{
    CDoubleRect w{t.DeviceToWorldX(update.left), t.DeviceToWorldY(update.bottom),
                  t.DeviceToWorldX(update.right), t.DeviceToWorldY(update.top)};
    if (w.xmin > w.xmax)
        std::swap(w.xmin, w.xmax);
    if (w.ymin > w.ymax)
        std::swap(w.ymin, w.ymax);
    return w;
}

// The multiples k * step within [from, to]; false when there are none or absurdly many.
bool GridSteps(double from, double to, double step, double& first, double& last)
{
    first = std::ceil(from / step);
    last = std::floor(to / step);
    return std::isfinite(first) && std::isfinite(last) && first <= last && last - first < MaxGridSteps;
}

// How a grid shows: on the board or on paper, where dots are larger, the skewed lines
// grey and only families wider apart than 20 pixels are drawn.
struct GridLook {
    int dotHalf = 1;         // a dot spans this far either side of its point
    bool paper = false;      // a white dot colour turns black, not the background's
    int minLineSpacing = 3;  // pixels a skewed family needs between its lines
    bool greyLines = false;  // RGB(128, 128, 128) instead of colour-table entry 5
};
constexpr GridLook BoardLook{};
constexpr GridLook PaperLook{3, true, 20, true};

platform::Color DotColour(const GridLook& look)
{
    const platform::Color colour = CColorTable::GetColor(4);
    if (look.paper)
        return colour == platform::RGB(255, 255, 255) ? platform::RGB(0, 0, 0) : colour;
    return colour == CColorTable::GetColor(0) ? platform::RGB(255, 255, 255) : colour;
}

void DrawGridDotsIn(const CViewTransform& t, platform::DC& dc, const CDoubleRect& w, const GridLook& look)
{
    const double sx = DesignRecords().DrawGridX, sy = DesignRecords().DrawGridY;
    if (t.LengthToDeviceX(sx) < 5 || t.LengthToDeviceY(sy) < 5)
        return;
    const platform::Color colour = DotColour(look);
    double i0, i1, j0, j1;
    if (!GridSteps(w.xmin, w.xmax, sx, i0, i1) || !GridSteps(w.ymin, w.ymax, sy, j0, j1))
        return;
    const int d = look.dotHalf;
    for (double i = i0; i <= i1; ++i) {
        const int x = t.WorldToDeviceX(i * sx);
        for (double j = j0; j <= j1; ++j) {
            const int y = t.WorldToDeviceY(j * sy);
            dc.FillRect({x - d, y - d, x + d, y + d}, colour);
        }
    }
}

// The device line between two world points, cut to the device box in floating point so
// that steep lines reach the device with coordinates it can take.
void GridLine(const CViewTransform& t, platform::DC& dc, const platform::Rect& box, double ax, double ay,
              double bx, double by)
{
    double x0 = t.WorldToDeviceXd(ax), y0 = t.WorldToDeviceYd(ay);
    const double dx = t.WorldToDeviceXd(bx) - x0, dy = t.WorldToDeviceYd(by) - y0;
    double u0 = 0.0, u1 = 1.0;
    const auto cut = [&](double p, double q) {  // keeps the part where p * u <= q
        if (p == 0.0)
            return q >= 0.0;
        const double u = q / p;
        if (p < 0.0)
            u0 = std::max(u0, u);
        else
            u1 = std::min(u1, u);
        return u0 <= u1;
    };
    if (!cut(-dx, x0 - box.left) || !cut(dx, box.right - x0) || !cut(-dy, y0 - box.top) ||
        !cut(dy, box.bottom - y0))
        return;
    dc.MoveTo({RoundToDevice(x0 + u0 * dx), RoundToDevice(y0 + u0 * dy)});
    dc.LineTo({RoundToDevice(x0 + u1 * dx), RoundToDevice(y0 + u1 * dy)});
}

void DrawSkewedGridIn(const CViewTransform& t, platform::DC& dc, const CDoubleRect& w, const GridLook& look)
{
    const CGridSettings& g = *GetGridSettings();
    // The lines cut to the window's device box, a pixel wider so that edge lines stay.
    platform::Rect box{t.WorldToDeviceX(w.xmin) - 1, t.WorldToDeviceY(w.ymax) - 1,
                       t.WorldToDeviceX(w.xmax) + 1, t.WorldToDeviceY(w.ymin) + 1};
    const platform::Color colour = look.greyLines ? platform::RGB(128, 128, 128) : CColorTable::GetColor(5);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_DOT, 1, colour});
    // Lines x + tan(a1) y = k s1 from the window's top to its bottom: they meet the x axis
    // at the multiples of s1.
    const double s1 = std::fabs(g.xSpacing);
    if ((g.flags & GridXOn) && std::abs(t.LengthToDeviceX(std::cos(g.xAngle) * s1)) > look.minLineSpacing) {
        const double tn = std::tan(g.xAngle), c = (w.ymax - w.ymin) * tn;
        double k0, k1;
        if (GridSteps(w.xmin - std::fabs(c) + tn * w.ymax, w.xmax + std::fabs(c) + tn * w.ymax, s1, k0, k1))
            for (double k = k0; k <= k1; ++k) {
                const double f = k * s1 - tn * w.ymax;
                GridLine(t, dc, box, f, w.ymax, f + c, w.ymin);
            }
    }
    // Lines y - tan(a2) x = k s2 from the window's left to its right.
    const double s2 = std::fabs(g.ySpacing);
    if ((g.flags & GridYOn) && std::abs(t.LengthToDeviceY(std::cos(g.yAngle) * s2)) > look.minLineSpacing) {
        const double tn = std::tan(g.yAngle), c = (w.xmax - w.xmin) * tn;
        double k0, k1;
        if (GridSteps(w.ymin - std::fabs(c) - tn * w.xmin, w.ymax + std::fabs(c) - tn * w.xmin, s2, k0, k1))
            for (double k = k0; k <= k1; ++k) {
                const double f = k * s2 + tn * w.xmin;
                GridLine(t, dc, box, w.xmin, f, w.xmax, f + c);
            }
    }
}

}  // namespace

void DrawGridDotsTo(CViewTransform& transform)
{
    if (platform::DC* dc = transform.GetDC())
        DrawGridDotsIn(transform, *dc, TransformGridWindow(transform), BoardLook);
}

void DrawGridDotsOnDC(const platform::Rect& update, platform::DC& dc)
{
    DrawGridDotsIn(BoardViewState().ViewTransform, dc,
                   UpdateGridWindow(BoardViewState().ViewTransform, update), BoardLook);
}

void DrawSkewedGridTo(CViewTransform& transform)
{
    if (platform::DC* dc = transform.GetDC())
        DrawSkewedGridIn(transform, *dc, TransformGridWindow(transform), BoardLook);
}

void DrawSkewedGridOnDC(const platform::Rect& update, platform::DC& dc)
{
    DrawSkewedGridIn(BoardViewState().ViewTransform, dc,
                     UpdateGridWindow(BoardViewState().ViewTransform, update), BoardLook);
}

void DrawPrintedGridDots(CViewTransform& transform, double x0, double y0, double x1, double y1)
{
    if (platform::DC* dc = transform.GetDC())
        DrawGridDotsIn(transform, *dc, {x0, y0, x1, y1}, PaperLook);
}

void DrawPrintedSkewedGrid(CViewTransform& transform, double x0, double y0, double x1, double y1)
{
    platform::DC* dc = transform.GetDC();
    if (!dc)
        return;
    const platform::Rect page = PrintedPageRect(transform, x0, y0, x1, y1);
    dc->SelectClipRect(&page);
    DrawSkewedGridIn(transform, *dc, {x0, y0, x1, y1}, PaperLook);
    dc->SelectClipRect(nullptr);
}

platform::Rect PrintedPageRect(const CViewTransform& transform, double x0, double y0, double x1, double y1)
{
    return {transform.WorldToDeviceX(x0), transform.WorldToDeviceY(y1), transform.WorldToDeviceX(x1),
            transform.WorldToDeviceY(y0)};
}
