#include "patrona/canvas/ContourPathView.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPathSpan.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "platform/gdi.h"

using pathspan::EndFlagGuard;
using pathspan::WalkSpan;

namespace {

int DrawCurveRunInView(CContourPath& path, CViewTransform& view, int f, int g, int checkVisibility,
                       CContourPath* basePath, int innerStart, int innerEnd);

}  // namespace

// ---- visibility ----------------------------------------------------------------------------

int PathIsInView(CContourPath& path, CViewTransform& view)
{
    const double m = view.DeviceToWorldX(20) - view.DeviceToWorldX(0);
    double x0, y0, x1, y1;
    view.GetWorldWindow(x0, y0, x1, y1);
    const platform::Rect* clip = nullptr;
    if (const platform::DC* dc = view.GetDC())
        clip = dc->GetClipRect();
    const auto meets = [&](const CBoundsBox& b) {
        const auto out = [&](double l, double bottom, double r, double top) {
            return l - m > b.xmax || r + m < b.xmin || bottom - m > b.ymax || top + m < b.ymin;
        };
        if (out(x0, y0, x1, y1))
            return false;
        return !clip || !out(view.DeviceToWorldX(clip->left), view.DeviceToWorldY(clip->bottom),
                             view.DeviceToWorldX(clip->right), view.DeviceToWorldY(clip->top));
    };
    // The points lie within the curves' bounds: a path whose points meet the view needs no
    // bounds worked out (after an edit, solving every curve for them cost a tenth of a redraw).
    if (meets(path.GetPointsBox()))
        return 1;
    CBoundsBox bounds;
    path.GetBounds(bounds.xmin, bounds.ymin, bounds.xmax, bounds.ymax);
    return meets(bounds) ? 1 : 0;
}

int PathCurveMeetsView(CContourPath& path, CViewTransform& view, CCurvePiece* piece)
{
    double x0, y0, x1, y1;
    view.GetWorldWindow(x0, y0, x1, y1);
    return path.CurveMeetsRect(x0, y0, x1, y1, piece);
}

// ---- drawing into a view ------------------------------------------------------------------

int DrawPathRange(CContourPath& path, CViewTransform& view, int a, int b, int checkVisibility,
                  CContourPath* basePath)
{
    if (a == b && !path.Closed) {
        a = 0;
        b = path.GetCount() - 1;
    }
    if (path.GetCount() <= 1 || !PathIsInView(path, view))
        return 0;
    if (path.GetCount() == 2 && path.DeviceX[0] == path.DeviceX[1] && path.DeviceY[0] == path.DeviceY[1])
        return 0;
    if (!path.CacheOnly && !path.DrawEnabled)
        return 0;
    // A path drawn again on the board at the mapping it was last drawn at, unchanged
    // since, makes the very device calls it made then: they are handed over again (one of
    // the shortcuts the line-by-line paint goes without). Other views (thumbnails, paper)
    // keep none, so that they do not take the board's away.
    CKeptCallsKey* key = nullptr;
    if (&view == &BoardViewState().ViewTransform && !view.IsPrinting() && !path.CacheOnly &&
        !path.SampledCurves && !PathDrawState().MetafileDrawing && view.GetDC() && path.GetCount() > 2 &&
        ViewLineShortcutsAllowed()) {
        static CKeptCallsKey scratch;
        key = &scratch;
        key->Clear();
        key->Append({view.DeviceKey(), double(path.ChangeCount()), double(path.GetCount()),
                     double(path.Closed), double(path.CurveFlags.front()), double(path.CurveFlags.back()),
                     double(a), double(b), double(checkVisibility)});
        if (const CPathDeviceCalls* kept = path.ViewCalls.get(); kept && kept->key == *key) {
            view.BeginLineRun();
            view.ReplayDeviceCalls(*kept);
            view.EndLineRun();
            return kept->result;
        }
        if (!path.ViewCalls)
            path.ViewCalls = std::make_unique<CPathDeviceCalls>();
        CPathDeviceCalls& calls = *path.ViewCalls;
        calls.key.Clear();
        // Recording costs a tenth of a drawing: the first drawing of a path's state keeps
        // nothing (an edit rebuilds and draws every path it touched once), the next alike
        // records.
        if (!(calls.drawnOnce == *key)) {
            calls.drawnOnce = *key;
            key = nullptr;
        }
    }
    EndFlagGuard ends(path);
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
        int Run(int f, int g, int is, int ie) { return DrawCurveRunInView(p, v, f, g, check, base, is, ie); }
    } emit{path, view, checkVisibility, basePath};
    // Lines between curves reach the device as one call per unbroken stretch.
    view.BeginLineRun();
    // A drawing that throws leaves no record open (its calls are not kept).
    struct RecordScope {
        CViewTransform* view;
        ~RecordScope()
        {
            if (view)
                view->AbandonDeviceRecord();
        }
    } recording{key ? &view : nullptr};
    if (key)
        view.BeginDeviceRecord(*path.ViewCalls);
    const int drew = WalkSpan(path, a, b, ends.cleared, emit) ? 1 : 0;
    view.EndLineRun();
    recording.view = nullptr;
    if (key && view.EndDeviceRecord()) {
        path.ViewCalls->key = *key;
        path.ViewCalls->result = drew;
    }
    return drew;
}

int DrawPathWhole(CContourPath& path, CViewTransform& view, int checkVisibility, CContourPath* basePath)
{
    const int saved = path.DrawEnabled;
    path.DrawEnabled = 1;
    const int r =
        DrawPathRange(path, view, 0, path.Closed ? 0 : path.GetCount() - 1, checkVisibility, basePath);
    path.DrawEnabled = saved;
    return r;
}

namespace {

int DrawCurveRunInView(CContourPath& path, CViewTransform& view, int f, int g, int checkVisibility,
                       CContourPath* basePath, int innerStart, int innerEnd)
{
    if (path.CacheOnly) {
        path.GetCurvePiece(f, g);
        return 0;
    }
    const int n = path.GetCount();
    const int span = f == g ? n : CContourPath::Wrap(g - f, n);
    const auto& worldX = path.WorldX;
    const auto& worldY = path.WorldY;
    // A run whose every step is under 5 pixels is a polyline.
    const double wx = 5.0 / std::fabs(view.GetXScale()), wy = 5.0 / std::fabs(view.GetYScale());
    bool small = true;
    for (int k = 0, i = f % n; k < span && small; ++k) {
        const int j = i + 1 < n ? i + 1 : 0;
        small = std::fabs(worldX[size_t(j)] - worldX[size_t(i)]) < wx &&
                std::fabs(worldY[size_t(j)] - worldY[size_t(i)]) < wy;
        i = j;
    }
    if (small) {
        const int steps = innerStart == innerEnd ? n : CContourPath::Wrap(innerEnd - innerStart, n);
        view.LinesThrough(worldX.data(), worldY.data(), n, innerStart, steps);
        return 1;
    }
    // Only a run drawn as a curve needs its piece.
    CCurvePiece* piece = path.GetCurvePiece(f, g);
    if (checkVisibility && !PathCurveMeetsView(path, view, piece)) {
        view.LineTo(worldX[size_t(innerEnd)], worldY[size_t(innerEnd)]);
        return 0;
    }
    if (!piece || piece->NodeCount() == 0) {
        view.LineTo(worldX[size_t(innerEnd)], worldY[size_t(innerEnd)]);
        return 1;
    }
    if (!path.SampledCurves && !PathDrawState().MetafileDrawing) {
        // The board's own case, straight to the view without the sampling's callbacks.
        int first = 0, last = 0;
        path.RunNodeOffsets(*piece, f, g, innerStart, innerEnd, first, last);
        view.DrawCurve(*piece, first, last);
        return 1;
    }
    path.EmitRun(
        *piece, f, g, innerStart, innerEnd, true, basePath,
        [&view](double x, double y, int) { view.LineTo(x, y); },
        [&view, piece](int first, int last) { view.DrawCurve(*piece, first, last); });
    return 1;
}

}  // namespace

// ---- markers --------------------------------------------------------------------------------

void DrawPathMarkers(CContourPath& path, int from, int to, CViewTransform& view, int size,
                     const CPathMarkerOwner* owner)
{
    const int count = path.GetCount();
    if (count <= 1 || path.CacheOnly || !path.DrawEnabled || !PathIsInView(path, view))
        return;
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    const uint32_t mode = Design().ShowModePiece;
    from = CContourPath::Wrap(from, count);
    to = CContourPath::Wrap(to, count);
    for (int k = 0, i = from; k < count; ++k, i = (i + 1) % count) {
        const int x = view.WorldToDeviceX(path.WorldX[size_t(i)]);
        const int y = view.WorldToDeviceY(path.WorldY[size_t(i)]);
        const bool shown = !owner || owner->ShowsMarker(size, i, view.MarkerDistance);
        const bool grade = owner ? owner->IsGradePointAt(i) != 0 : path.GradeFlags[size_t(i)] != 0;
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

void DrawAllPathMarkers(CContourPath& path, CViewTransform& view, int size, const CPathMarkerOwner* owner)
{
    const int saved = path.DrawEnabled;
    path.DrawEnabled = 1;
    DrawPathMarkers(path, 0, path.GetCount() - 1, view, size, owner);
    path.DrawEnabled = saved;
}
