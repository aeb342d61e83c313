// Drawing contour paths: on the live window as an XOR rubber band, on a drawing target,
// or into a view transform. Corner runs are polylines, curve runs Beziers (or samples
// where the output cannot take curves).

#include <algorithm>
#include <cmath>
#include <memory>

#include "misc/Point.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

int Wrap(int i, int n)
{
    return ((i % n) + n) % n;
}

bool HasCorner(const CContourPath& p)
{
    for (int f : p.CurveFlags)
        if (!f)
            return true;
    return false;
}

// The XOR target on the live window for the length of one drawing call.
struct LiveTarget {
    std::unique_ptr<platform::DC> dc;
    std::unique_ptr<CDrawTarget> target;
    platform::Pen oldPen;
    int oldRop = 0;
    LiveTarget(platform::Window& window, int entry)
    {
        dc = window.GetDC();
        if (!dc)
            return;
        const uint32_t colour = CColorTable::GetColor(entry) ^ CColorTable::GetColor(0);
        oldPen = dc->SelectPen({platform::PS_SOLID, 0, colour});
        oldRop = dc->SetROP2(platform::R2_XORPEN);
        target = std::make_unique<CDrawTarget>(dc.get());
    }
    ~LiveTarget()
    {
        if (!dc)
            return;
        target.reset();
        dc->SelectPen(oldPen);
        dc->SetROP2(oldRop);
    }
};

// Open paths are drawn with corners at both ends; the flags come back afterwards.
struct EndFlagGuard {
    CContourPath& path;
    int first = 0, last = 0;
    bool active = false;
    bool cleared = false;
    explicit EndFlagGuard(CContourPath& p) : path(p)
    {
        if (path.Closed || path.Count < 1)
            return;
        active = true;
        first = path.CurveFlags.front();
        last = path.CurveFlags.back();
        cleared = first || last;
        path.CurveFlags.front() = 0;
        path.CurveFlags.back() = 0;
    }
    ~EndFlagGuard()
    {
        if (!active)
            return;
        path.CurveFlags.front() = first;
        path.CurveFlags.back() = last;
    }
};

double SampleCount(double dt, double step)
{
    if (!(step > 0.0))
        return 100.0;  // no usable step: the finest sampling
    const double k = std::floor(dt / step);
    return k >= 99.0 ? 100.0 : std::max(1.0, k + 1.0);
}

}  // namespace

// ---- the span walk shared by targets and view transforms ------------------------------

// Walks the span [a, b] as DrawSpan describes; `emit` receives starts, corners and runs.
template <class Emit>
static int WalkSpan(CContourPath& path, int a, int b, int cleared, Emit& emit)
{
    const int n = path.Count;
    a = Wrap(a, n);
    b = Wrap(b, n);
    int a0 = a, b0 = b;
    const bool corners = HasCorner(path);
    if (path.CurveFlags[size_t(a)] && corners) {
        a0 = a;
        a = path.PrevCornerIndex(a);
        if (b == a0)
            b = a;
        if (b < a0 && a < b && a == 0 && !cleared && path.NextCornerIndex(a0) == 0) {
            // A closed path whose only corner is point 0: two spans.
            const int r1 = WalkSpan(path, a0, 0, cleared, emit);
            const int r2 = WalkSpan(path, 0, b, cleared, emit);
            return r1 | r2;
        }
    }
    // b inside the stretch from corner a to the requested start: the whole loop.
    if (Wrap(b - a, n) <= Wrap(a0 - a, n))
        b = a;
    if (b != a && path.CurveFlags[size_t(b)] && corners) {
        b0 = b;
        b = path.NextCornerIndex(b);
    }
    emit.Start(a0, !path.Closed);
    int drew = 0;
    if (!corners) {
        drew |= emit.Run(a, a, a0, b0);
        return drew;
    }
    int h = a;
    for (int guard = 0; guard <= n; ++guard) {
        h = (h + 1) % n;
        if (path.CurveFlags[size_t(h)]) {
            const int p = path.PrevCornerIndex(h);
            const int g = path.NextCornerIndex(h);
            drew |= emit.Run(p, g, p == a ? a0 : p, g == b ? b0 : g);
            h = g;
        } else {
            drew |= emit.Line(h);
        }
        if (h == b) {
            if (path.CurveFlags[size_t(b)] && b != a)
                drew |= emit.Run(b, path.NextCornerIndex(b), b, path.NextCornerIndex(b));
            break;
        }
    }
    return drew;
}

// ---- drawing on a target -----------------------------------------------------------------

void CContourPath::DrawSpan(int a, int b, CDrawTarget* target, int checkVisibility,
                            CContourPath* basePath)
{
    if (a == b && !Closed) {
        a = 0;
        b = Count - 1;
    }
    if (Count <= 1)
        return;
    if (Count == 2 && DeviceX[0] == DeviceX[1] && DeviceY[0] == DeviceY[1])
        return;
    if (!CacheOnly && !(DrawEnabled && (LiveWindow || target)))
        return;
    std::unique_ptr<LiveTarget> live;
    if (!CacheOnly) {
        if (target) {
            Target = target;
        } else {
            live = std::make_unique<LiveTarget>(*LiveWindow, AltPreviewColour ? 2 : 12);
            if (!live->target)
                return;
            Target = live->target.get();
        }
    }
    EndFlagGuard ends(*this);
    const bool world = WorldOutput || SampledCurves || PrintingInProgress;
    struct Emit {
        CContourPath& p;
        bool world;
        int check;
        CContourPath* base;
        void Start(int i, bool open)
        {
            if (p.CacheOnly)
                return;
            if (world)
                p.Target->MoveToWorld(p.WorldX[size_t(i)], p.WorldY[size_t(i)]);
            else
                p.Target->MoveTo(p.DeviceX[size_t(i)], p.DeviceY[size_t(i)]);
            p.PrevDevX = p.DeviceX[size_t(i)];
            p.PrevDevY = p.DeviceY[size_t(i)];
            if (open)
                p.Target->BeginOpenFigure();
        }
        int Line(int h)
        {
            if (p.CacheOnly)
                return 0;
            if (world) {
                p.Target->LineToWorld(p.WorldX[size_t(h)], p.WorldY[size_t(h)], 0);
            } else {
                // Device values near the int limit came from far points: clip from world.
                const bool far = std::abs(p.DeviceX[size_t(h)]) > DeviceCoordLimit ||
                                 std::abs(p.DeviceY[size_t(h)]) > DeviceCoordLimit ||
                                 std::abs(p.PrevDevX) > DeviceCoordLimit ||
                                 std::abs(p.PrevDevY) > DeviceCoordLimit;
                if (!far) {
                    ClipDeviceLineTo(*p.Target, p.DeviceX[size_t(h)], p.DeviceY[size_t(h)], p.PrevDevX,
                                     p.PrevDevY);
                } else {
                    const int prev = Wrap(h - 1, p.Count);
                    ClipDeviceLineTo(*p.Target, ViewTransform.WorldToDeviceXd(p.WorldX[size_t(h)]),
                                     ViewTransform.WorldToDeviceYd(p.WorldY[size_t(h)]),
                                     ViewTransform.WorldToDeviceXd(p.WorldX[size_t(prev)]),
                                     ViewTransform.WorldToDeviceYd(p.WorldY[size_t(prev)]));
                }
            }
            p.PrevDevX = p.DeviceX[size_t(h)];
            p.PrevDevY = p.DeviceY[size_t(h)];
            return 1;
        }
        int Run(int f, int g, int is, int ie)
        {
            p.DrawCurveRun(f, g, check, base, is, ie);
            p.PrevDevX = p.DeviceX[size_t(ie)];
            p.PrevDevY = p.DeviceY[size_t(ie)];
            return 1;
        }
    } emit{*this, world, checkVisibility, basePath};
    WalkSpan(*this, a, b, ends.cleared, emit);
    if (live)
        Target = nullptr;
}

void CContourPath::DrawWholeLive()
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    DrawSpan(0, Closed ? 0 : Count - 1, nullptr, 0, nullptr);
    DrawEnabled = saved;
}

void CContourPath::DrawWhole(CDrawTarget* target, int checkVisibility, CContourPath* basePath)
{
    DrawSpan(0, Closed ? 0 : Count - 1, target, checkVisibility, basePath);
}

void CContourPath::BuildCurvePieces()
{
    CacheOnly = 1;
    DrawSpan(0, Closed ? 0 : Count - 1, nullptr, 0, nullptr);
    CacheOnly = 0;
}

void CContourPath::DrawCurveRun(int f, int g, int checkVisibility, CContourPath* basePath,
                                int innerStart, int innerEnd)
{
    CCurvePiece* piece = GetCurvePiece(f, g);
    const bool world = WorldOutput || SampledCurves;
    auto moveTo = [&](int i) {
        if (world)
            Target->MoveToWorld(WorldX[size_t(i)], WorldY[size_t(i)]);
        else
            Target->MoveTo(DeviceX[size_t(i)], DeviceY[size_t(i)]);
    };
    if (CacheOnly)
        return;
    if (checkVisibility && !CurveMeetsBoard(piece)) {
        moveTo(innerEnd);
        return;
    }
    if (piece && piece->NodeCount() > 0) {
        int p = Wrap(innerStart - f, Count);
        int q = Wrap(g - innerEnd, Count);
        piece->NodeOffsets(p, q);
        const int intervals = piece->LastNode() - piece->FirstNode();
        if (SampledCurves || MetafileDrawing || PlottingInProgress) {
            if (MetafileDrawing)
                CurveStep = 0.1;
            CCurvePiece* source = basePath && basePath != this ? basePath->GetCurvePiece(f, g) : nullptr;
            EmitSamples(*piece, source, p, intervals - q, f, nullptr, nullptr);
        } else {
            Target->DrawCurvePiece(piece, p, intervals - q);
        }
        return;
    }
    moveTo(innerStart);
    if (world)
        Target->LineToWorld(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)], 0);
    else
        Target->LineTo(DeviceX[size_t(innerEnd)], DeviceY[size_t(innerEnd)]);
}

void CContourPath::EmitSamples(CCurvePiece& piece, CCurvePiece* stepSource, int firstNode,
                               int lastNode, int f, CViewTransform* view,
                               std::vector<Cpoint_type>* sink)
{
    const int first = piece.FirstNode() + std::max(firstNode, 0);
    const int last = std::min(piece.FirstNode() + lastNode, piece.LastNode());
    if (stepSource && stepSource->NodeCount() != piece.NodeCount())
        stepSource = nullptr;  // a differently merged base run cannot pace this one
    const CCurvePiece& steps = stepSource ? *stepSource : piece;
    const double step = PlottingInProgress && !SampledCurves ? std::max(PlotCurveStep, 0.0) : CurveStep;
    for (int k = first; k < last; ++k) {
        const double t0 = piece.GetNodeParam(k), t1 = piece.GetNodeParam(k + 1);
        const double dt = steps.GetNodeParam(k + 1) - steps.GetNodeParam(k);
        const int samples = static_cast<int>(SampleCount(dt, step));
        for (int j = 1; j <= samples; ++j) {
            double x = 0.0, y = 0.0;
            piece.Evaluate(t0 + j * (t1 - t0) / samples, &x, &y);
            const bool veryLast = k == last - 1 && j == samples;
            const int flag = veryLast && !CurveFlags[size_t(f)] ? 0 : 1;
            if (sink)
                sink->emplace_back(x, y);
            else if (view)
                view->LineTo(x, y);
            else
                Target->LineToWorld(x, y, flag);
        }
    }
}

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

int CContourPath::CurveMeetsRect(double x0, double y0, double x1, double y1, CCurvePiece* piece)
{
    const double px = std::fabs(ViewTransform.DeviceToWorldX(1) - ViewTransform.DeviceToWorldX(0));
    const double py = std::fabs(ViewTransform.DeviceToWorldY(0) - ViewTransform.DeviceToWorldY(1));
    const double lx = std::min(x0, x1) - 20 * px, hx = std::max(x0, x1) + 20 * px;
    const double ly = std::min(y0, y1) - 20 * py, hy = std::max(y0, y1) + 20 * py;
    const double h = 2 * px;
    auto meets = [&](double a, double b, double c, double d) {  // min x, max x, min y, max y
        return a <= hx && b >= lx && c <= hy && d >= ly;
    };
    if (BoundsValid)
        return meets(Bounds[0], Bounds[1], Bounds[2], Bounds[3]) &&
               (Bounds[1] - Bounds[0] >= h || Bounds[3] - Bounds[2] >= h);
    if (!piece)
        return 0;
    std::vector<CBoundsBox> boxes;
    piece->CollectIntervalBoxes(boxes);
    if (boxes.empty())
        return 0;
    bool any = false;
    CBoundsBox all = boxes.front();
    for (const CBoundsBox& b : boxes) {
        any = any || meets(b.MinX, b.MaxX, b.MinY, b.MaxY);
        all.MinX = std::min(all.MinX, b.MinX);
        all.MaxX = std::max(all.MaxX, b.MaxX);
        all.MinY = std::min(all.MinY, b.MinY);
        all.MaxY = std::max(all.MaxY, b.MaxY);
    }
    return any && (all.MaxX - all.MinX >= h || all.MaxY - all.MinY >= h);
}

int CContourPath::CurveMeetsBoard(CCurvePiece* piece)
{
    return CurveMeetsRect(BoardWorldWindow[0], BoardWorldWindow[1], BoardWorldWindow[2],
                          BoardWorldWindow[3], piece);
}

int CContourPath::CurveMeetsView(CViewTransform& view, CCurvePiece* piece)
{
    double x0, y0, x1, y1;
    view.GetWorldWindow(x0, y0, x1, y1);
    return CurveMeetsRect(x0, y0, x1, y1, piece);
}

// ---- drawing into a view transform ----------------------------------------------------------

int CContourPath::DrawRange(CViewTransform& view, int a, int b, int checkVisibility,
                            CContourPath* basePath)
{
    if (a == b && !Closed) {
        a = 0;
        b = Count - 1;
    }
    if (Count <= 1 || !IsInView(view))
        return 0;
    if (Count == 2 && DeviceX[0] == DeviceX[1] && DeviceY[0] == DeviceY[1])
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
        int Run(int f, int g, int is, int ie)
        {
            return p.DrawCurveRunInView(&v, f, g, check, base, is, ie, nullptr);
        }
    } emit{*this, view, checkVisibility, basePath};
    return WalkSpan(*this, a, b, ends.cleared, emit) ? 1 : 0;
}

int CContourPath::DrawWholeTo(CViewTransform& view, int checkVisibility, CContourPath* basePath)
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    const int r = DrawRange(view, 0, Closed ? 0 : Count - 1, checkVisibility, basePath);
    DrawEnabled = saved;
    return r;
}

int CContourPath::DrawCurveRunInView(CViewTransform* view, int f, int g, int checkVisibility,
                                     CContourPath* basePath, int innerStart, int innerEnd,
                                     std::vector<Cpoint_type>* sink)
{
    CCurvePiece* piece = GetCurvePiece(f, g);
    if (CacheOnly)
        return 0;
    const int n = Count;
    const int span = f == g ? n : Wrap(g - f, n);
    if (view && !sink) {
        // A run whose every step is under 5 pixels is a polyline.
        const double wx = 5.0 / std::fabs(view->GetXScale()), wy = 5.0 / std::fabs(view->GetYScale());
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
                view->LineTo(WorldX[size_t(i)], WorldY[size_t(i)]);
            }
            return 1;
        }
        if (checkVisibility && !CurveMeetsView(*view, piece)) {
            view->LineTo(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)]);
            return 0;
        }
    }
    if (!piece || piece->NodeCount() == 0) {
        if (sink)
            sink->emplace_back(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)]);
        else if (view)
            view->LineTo(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)]);
        return 1;
    }
    int p = Wrap(innerStart - f, n);
    int q = Wrap(g - innerEnd, n);
    piece->NodeOffsets(p, q);
    const int intervals = piece->LastNode() - piece->FirstNode();
    if (SampledCurves || MetafileDrawing || sink) {
        if (MetafileDrawing)
            CurveStep = 0.1;
        CCurvePiece* source = basePath && basePath != this ? basePath->GetCurvePiece(f, g) : nullptr;
        EmitSamples(*piece, source, p, intervals - q, f, view, sink);
    } else if (view) {
        view->DrawCurve(*piece, p, intervals - q);
    }
    return 1;
}

// ---- markers --------------------------------------------------------------------------------

void CContourPath::DrawMarkers(int from, int to, const uint8_t* skip, CDrawTarget* target)
{
    if (Count <= 1 || CacheOnly || !DrawEnabled || !(LiveWindow || target))
        return;
    std::unique_ptr<LiveTarget> live;
    CDrawTarget* t = target;
    if (!t) {
        live = std::make_unique<LiveTarget>(*LiveWindow, 12);
        t = live->target.get();
        if (!t)
            return;
    }
    const uint32_t mode = Design().ShowModePiece;
    from = Wrap(from, Count);
    to = Wrap(to, Count);
    for (int k = 0, i = from; k < Count; ++k, i = (i + 1) % Count) {
        int x = DeviceX[size_t(i)], y = DeviceY[size_t(i)];
        if (WorldOutput) {
            x = ViewTransform.WorldToDeviceX(WorldX[size_t(i)]);
            y = ViewTransform.WorldToDeviceY(WorldY[size_t(i)]);
        }
        if (std::abs(x) < DeviceCoordLimit && std::abs(y) < DeviceCoordLimit) {
            if ((!skip || skip[i] == 0) && (mode & 0x20000000u)) {
                t->MoveTo(x - 2, y - 2);
                t->LineTo(x - 2, y + 2);
                t->LineTo(x + 2, y + 2);
                t->LineTo(x + 2, y - 2);
                t->LineTo(x - 2, y - 2);
            } else if (mode & 0x10000000u) {
                t->Ellipse(x - 2, y - 2, x + 2, y + 2);
            }
        }
        if (i == to)
            break;
    }
}

void CContourPath::DrawAllMarkers(CDrawTarget* target, const uint8_t* skip)
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    DrawMarkers(0, Count - 1, skip, target);
    DrawEnabled = saved;
}

int CContourMarkerOwner::ShowsMarker(int size, int index, double distance) const
{
    const CContourPoint* p = contour.GetPointAt(index);
    if (!p)
        return 0;
    if (comparisonSize < 0)
        return 1;
    double x = 0.0, y = 0.0, cx = 0.0, cy = 0.0;
    p->GetXYAtSize(size, &x, &y);
    p->GetXYAtSize(comparisonSize, &cx, &cy);
    return std::fabs(x - cx) <= distance && std::fabs(y - cy) <= distance ? 0 : 1;
}

int CContourMarkerOwner::IsGradePointAt(int index) const
{
    const CContourPoint* p = contour.GetPointAt(index);
    return p && p->IsGradePoint() ? 1 : 0;
}

void CContourPath::DrawMarkersInView(int from, int to, CViewTransform& view, int size,
                                     const CPathMarkerOwner* owner)
{
    if (Count <= 1 || CacheOnly || !DrawEnabled || !IsInView(view))
        return;
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    const uint32_t mode = Design().ShowModePiece;
    from = Wrap(from, Count);
    to = Wrap(to, Count);
    for (int k = 0, i = from; k < Count; ++k, i = (i + 1) % Count) {
        const int x = view.WorldToDeviceX(WorldX[size_t(i)]);
        const int y = view.WorldToDeviceY(WorldY[size_t(i)]);
        const bool shown = !owner || owner->ShowsMarker(size, i, view.MarkerDistance);
        const bool grade = owner ? owner->IsGradePointAt(i) != 0 : GradeFlags[size_t(i)] != 0;
        if (shown && std::abs(x) < DeviceCoordLimit && std::abs(y) < DeviceCoordLimit) {
            if (grade && (mode & 0x20000000u)) {
                dc->MoveTo({x - 2, y - 2});
                dc->LineTo({x - 2, y + 2});
                dc->LineTo({x + 2, y + 2});
                dc->LineTo({x + 2, y - 2});
                dc->LineTo({x - 2, y - 2});
            } else if (mode & 0x10000000u) {
                dc->MoveTo({x - 2, y});
                dc->LineTo({x, y + 2});
                dc->LineTo({x + 2, y});
                dc->LineTo({x, y - 2});
                dc->LineTo({x - 2, y});
            }
        }
        if (i == to)
            break;
    }
}

void CContourPath::DrawAllMarkersInView(CViewTransform& view, int size,
                                        const CPathMarkerOwner* owner)
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    DrawMarkersInView(0, Count - 1, view, size, owner);
    DrawEnabled = saved;
}

int CContourPath::Flatten(std::vector<Cpoint_type>& points)
{
    const int n = Count;
    if (n <= 0)
        return 1;
    if (!HasCorner(*this)) {
        DrawCurveRunInView(nullptr, 0, 0, 0, nullptr, 0, 0, &points);
        return 1;
    }
    int start = 0, stop = n - 1;
    if (CurveFlags[0]) {
        const int f = PrevCornerIndex(0);
        const int g = NextCornerIndex(0);
        DrawCurveRunInView(nullptr, f, g, 0, nullptr, f, g, &points);
        start = g;
        stop = f;
    } else {
        points.emplace_back(WorldX[0], WorldY[0]);
    }
    // Points after `start` up to and including `stop`, runs replaced by samples.
    int h = start;
    for (int guard = 0; guard < n && h != stop; ++guard) {
        const int next = (h + 1) % n;
        if (CurveFlags[size_t(next)]) {
            const int g = NextCornerIndex(next);
            DrawCurveRunInView(nullptr, h, g, 0, nullptr, h, g, &points);
            h = g;
        } else {
            points.emplace_back(WorldX[size_t(next)], WorldY[size_t(next)]);
            h = next;
        }
    }
    return 1;
}
