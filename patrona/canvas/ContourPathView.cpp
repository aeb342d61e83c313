// Drawing contour paths into a view: visibility against the view's window and clip
// rectangle, the path's runs through the view's pen, and point markers.

#include <cmath>
#include <cstdlib>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPathSpan.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "platform/gdi.h"

using pathspan::EndFlagGuard;
using pathspan::WalkSpan;

// ---- visibility ----------------------------------------------------------------------------

int CContourPath::IsInView(CViewTransform& view)
{
    const double m = view.DeviceToWorldX(20) - view.DeviceToWorldX(0);
    double minX, minY, maxX, maxY;
    GetBounds(minX, minY, maxX, maxY);
    double x0, y0, x1, y1;
    view.GetWorldWindow(x0, y0, x1, y1);
    auto out = [&] { return x0 - m > maxX || x1 + m < minX || y0 - m > maxY || y1 + m < minY; };
    if (out())
        return 0;
    if (const platform::DC* dc = view.GetDC()) {
        if (const platform::Rect* clip = dc->GetClipRect()) {
            x0 = view.DeviceToWorldX(clip->left);
            x1 = view.DeviceToWorldX(clip->right);
            y0 = view.DeviceToWorldY(clip->bottom);
            y1 = view.DeviceToWorldY(clip->top);
            return out() ? 0 : 1;
        }
    }
    return 1;
}

int CContourPath::CurveMeetsView(CViewTransform& view, CCurvePiece* piece)
{
    double x0, y0, x1, y1;
    view.GetWorldWindow(x0, y0, x1, y1);
    return CurveMeetsRect(x0, y0, x1, y1, piece);
}

// ---- drawing into a view ------------------------------------------------------------------

int CContourPath::DrawRange(CViewTransform& view, int a, int b, int checkVisibility, CContourPath* basePath)
{
    if (a == b && !Closed) {
        a = 0;
        b = GetCount() - 1;
    }
    if (GetCount() <= 1 || !IsInView(view))
        return 0;
    if (GetCount() == 2 && DeviceX[0] == DeviceX[1] && DeviceY[0] == DeviceY[1])
        return 0;
    if (!CacheOnly && !DrawEnabled)
        return 0;
    EndFlagGuard ends(*this);
    struct Emit {
        CContourPath& p;
        CViewTransform& v;
        int check;
        CContourPath* base;
        void Start(int i, bool)
        {
            if (!p.CacheOnly)
                v.MoveTo(p.WorldX[size_t(i)], p.WorldY[size_t(i)]);
        }
        int Line(int h)
        {
            if (p.CacheOnly)
                return 0;
            v.LineTo(p.WorldX[size_t(h)], p.WorldY[size_t(h)]);
            return 1;
        }
        int Run(int f, int g, int is, int ie) { return p.DrawCurveRunInView(v, f, g, check, base, is, ie); }
    } emit{*this, view, checkVisibility, basePath};
    // Lines between curves reach the device as one call per unbroken stretch.
    view.BeginLineRun();
    const int drew = WalkSpan(*this, a, b, ends.cleared, emit);
    view.EndLineRun();
    return drew ? 1 : 0;
}

int CContourPath::DrawWholeTo(CViewTransform& view, int checkVisibility, CContourPath* basePath)
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    const int r = DrawRange(view, 0, Closed ? 0 : GetCount() - 1, checkVisibility, basePath);
    DrawEnabled = saved;
    return r;
}

int CContourPath::DrawCurveRunInView(CViewTransform& view, int f, int g, int checkVisibility,
                                     CContourPath* basePath, int innerStart, int innerEnd)
{
    CCurvePiece* piece = GetCurvePiece(f, g);
    if (CacheOnly)
        return 0;
    const int n = GetCount();
    const int span = f == g ? n : Wrap(g - f, n);
    // A run whose every step is under 5 pixels is a polyline.
    const double wx = 5.0 / std::fabs(view.GetXScale()), wy = 5.0 / std::fabs(view.GetYScale());
    bool small = true;
    for (int k = 0; k < span && small; ++k) {
        const int i = (f + k) % n, j = (i + 1) % n;
        small = std::fabs(WorldX[size_t(j)] - WorldX[size_t(i)]) < wx &&
                std::fabs(WorldY[size_t(j)] - WorldY[size_t(i)]) < wy;
    }
    if (small) {
        const int steps = innerStart == innerEnd ? n : Wrap(innerEnd - innerStart, n);
        for (int k = 1; k <= steps; ++k) {
            const int i = (innerStart + k) % n;
            view.LineTo(WorldX[size_t(i)], WorldY[size_t(i)]);
        }
        return 1;
    }
    if (checkVisibility && !CurveMeetsView(view, piece)) {
        view.LineTo(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)]);
        return 0;
    }
    if (!piece || piece->NodeCount() == 0) {
        view.LineTo(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)]);
        return 1;
    }
    if (!SampledCurves && !MetafileDrawing) {
        // The board's own case, straight to the view without the sampling's callbacks.
        int first = 0, last = 0;
        RunNodeOffsets(*piece, f, g, innerStart, innerEnd, first, last);
        view.DrawCurve(*piece, first, last);
        return 1;
    }
    EmitRun(
        *piece, f, g, innerStart, innerEnd, true, basePath,
        [&view](double x, double y, int) { view.LineTo(x, y); },
        [&view, piece](int first, int last) { view.DrawCurve(*piece, first, last); });
    return 1;
}

// ---- markers --------------------------------------------------------------------------------

void CContourPath::DrawMarkersInView(int from, int to, CViewTransform& view, int size,
                                     const CPathMarkerOwner* owner)
{
    if (GetCount() <= 1 || CacheOnly || !DrawEnabled || !IsInView(view))
        return;
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    const uint32_t mode = Design().ShowModePiece;
    from = Wrap(from, GetCount());
    to = Wrap(to, GetCount());
    for (int k = 0, i = from; k < GetCount(); ++k, i = (i + 1) % GetCount()) {
        const int x = view.WorldToDeviceX(WorldX[size_t(i)]);
        const int y = view.WorldToDeviceY(WorldY[size_t(i)]);
        const bool shown = !owner || owner->ShowsMarker(size, i, view.MarkerDistance);
        const bool grade = owner ? owner->IsGradePointAt(i) != 0 : GradeFlags[size_t(i)] != 0;
        if (shown && std::abs(x) < DeviceCoordLimit && std::abs(y) < DeviceCoordLimit) {
            if (grade && (mode & 0x20000000u)) {
                const platform::Point square[] = {
                    {x - 2, y + 2}, {x + 2, y + 2}, {x + 2, y - 2}, {x - 2, y - 2}};
                dc->MoveTo({x - 2, y - 2});
                dc->PolylineTo(square);
            } else if (mode & 0x10000000u) {
                const platform::Point diamond[] = {{x, y + 2}, {x + 2, y}, {x, y - 2}, {x - 2, y}};
                dc->MoveTo({x - 2, y});
                dc->PolylineTo(diamond);
            }
        }
        if (i == to)
            break;
    }
}

void CContourPath::DrawAllMarkersInView(CViewTransform& view, int size, const CPathMarkerOwner* owner)
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    DrawMarkersInView(0, GetCount() - 1, view, size, owner);
    DrawEnabled = saved;
}
