// Drawing contour paths on the live window as an XOR rubber band (through the view's live
// target, PathDrawHooks) or on a drawing target, through the path's view; curve pieces
// built and curve runs sampled the same way. Corner runs are polylines, curve runs Beziers
// (or samples where the output cannot take curves). Drawing into a view is the canvas's
// (canvas/ContourPathView.cpp).

#include <algorithm>
#include <cmath>
#include <memory>

#include "misc/Point.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPathSpan.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotOutput.h"

using pathspan::EndFlagGuard;
using pathspan::HasCorner;
using pathspan::WalkSpan;

namespace {

// Samples per node interval: the whole steps that fit in dt plus one, held between 1 and 100. With
// dt 1 and step 0.3, floor(3.33) is 3, so 4 samples. The cap is tested on the double, so a huge
// quotient never reaches the caller's cast to int. The negated comparison also sends a NaN step to
// the finest sampling.
double SampleCount(double dt, double step)
{
    if (!(step > 0.0))
        return 100.0;  // no usable step: the finest sampling
    const double k = std::floor(dt / step);
    return k >= 99.0 ? 100.0 : std::max(1.0, k + 1.0);
}

}  // namespace

// ---- drawing on a target -----------------------------------------------------------------

void CContourPath::DrawSpan(int a, int b, CDrawTarget* target, int checkVisibility, CContourPath* basePath)
{
    // On an open path equal ends stand for the whole path; on a closed one they mean once round
    // from that point, so they are left as they are.
    if (a == b && !Closed) {
        a = 0;
        b = GetCount() - 1;
    }
    if (GetCount() <= 1)
        return;
    if (GetCount() == 2 && DeviceX[0] == DeviceX[1] && DeviceY[0] == DeviceY[1])
        return;
    // A cache-only pass goes on without any target. Real drawing needs DrawEnabled and either a
    // live window or a given target.
    if (!CacheOnly && !(DrawEnabled && (LiveWindow || target)))
        return;
    // Owns the live target for this call only; Target just borrows it.
    std::unique_ptr<CDrawTarget> live;
    if (!CacheOnly) {
        if (target) {
            Target = target;
        } else {
            if (PathDrawHooks().LiveTarget)
                live = PathDrawHooks().LiveTarget(*LiveWindow, LivePaintDC, Mapping(),
                                                  PathDrawState().AltPreviewColour ? 2 : 12);
            if (!live)
                return;
            Target = live.get();
        }
    }
    EndFlagGuard ends(*this);
    const bool world = WorldOutput || SampledCurves || PathDrawState().PrintingInProgress;
    // The callbacks WalkSpan drives: Start places the pen, Line draws to a corner point, Run hands
    // a curve run to DrawCurveRun. PrevDevX and PrevDevY follow the pen through all three, because
    // Line clips from the previous point. In a cache-only pass Start and Line do nothing, while
    // Run still reaches DrawCurveRun, which fetches the piece.
    struct Emit {
        CContourPath& p;
        const CDeviceMapping& view;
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
                    // The previous point is found by index here, as only the world coordinates are
                    // still exact. On a closed path of 5 points, the line to point 0 starts from
                    // point 4.
                    const int prev = Wrap(h - 1, p.GetCount());
                    ClipDeviceLineTo(*p.Target, view.WorldToDeviceXd(p.WorldX[size_t(h)]),
                                     view.WorldToDeviceYd(p.WorldY[size_t(h)]),
                                     view.WorldToDeviceXd(p.WorldX[size_t(prev)]),
                                     view.WorldToDeviceYd(p.WorldY[size_t(prev)]));
                }
            }
            p.PrevDevX = p.DeviceX[size_t(h)];
            p.PrevDevY = p.DeviceY[size_t(h)];
            return 1;
        }
        int Run(int f, int g, int is, int ie)
        {
            // The run draws with its own calls, so the previous device position is moved to its
            // end afterwards; a following Line then clips from there.
            p.DrawCurveRun(f, g, check, base, is, ie);
            p.PrevDevX = p.DeviceX[size_t(ie)];
            p.PrevDevY = p.DeviceY[size_t(ie)];
            return 1;
        }
    } emit{*this, Mapping(), world, checkVisibility, basePath};
    WalkSpan(*this, a, b, ends.cleared, emit);
    // The live target dies with this call, so the borrowed pointer to it must not stay behind.
    if (live)
        Target = nullptr;
}

// Draws the whole path even when DrawEnabled is off, and puts the old setting back. As the live
// drawing is exclusive-or, a second call with unchanged points takes the picture off again.
void CContourPath::DrawWholeLive()
{
    const int saved = DrawEnabled;
    DrawEnabled = 1;
    DrawSpan(0, Closed ? 0 : GetCount() - 1, nullptr, 0, nullptr);
    DrawEnabled = saved;
}

// The paint DC is lent for this one call: DrawSpan passes it to the live target hook, and the
// pointer is cleared before returning.
void CContourPath::DrawWholeLiveOn(platform::DC& paint)
{
    LivePaintDC = &paint;
    DrawWholeLive();
    LivePaintDC = nullptr;
}

// Unlike DrawWholeLive this respects DrawEnabled, so a disabled path draws nothing. A null target
// means the live window.
void CContourPath::DrawWhole(CDrawTarget* target, int checkVisibility, CContourPath* basePath)
{
    DrawSpan(0, Closed ? 0 : GetCount() - 1, target, checkVisibility, basePath);
}

// Runs the ordinary span walk with drawing switched off, so the pieces are asked for with the same
// corner pairs that a later DrawSpan will use. No window or target is needed.
void CContourPath::BuildCurvePieces()
{
    CacheOnly = 1;
    DrawSpan(0, Closed ? 0 : GetCount() - 1, nullptr, 0, nullptr);
    CacheOnly = 0;
}

// Draws the part innerStart to innerEnd of the run between corners f and g. The cases are tried in
// order: cache only, out of view, plotter, curve or samples, and a straight line when there is no
// piece. Except for that last case, the pen is expected to stand at innerStart already.
void CContourPath::DrawCurveRun(int f, int g, int checkVisibility, CContourPath* basePath, int innerStart,
                                int innerEnd)
{
    // Fetched before the CacheOnly test, since getting the piece is the whole purpose of a
    // cache-only pass.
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
    // A run out of view still moves the pen to its end; otherwise the next line would start from
    // the point before the run.
    if (checkVisibility && !CurveMeetsBoard(piece)) {
        moveTo(innerEnd);
        return;
    }
    // The smoothed plot is left out when samples are asked for or a metafile is being drawn; those
    // go through EmitRun below.
    if (piece && piece->NodeCount() > 0 && PathDrawState().PlottingInProgress && !SampledCurves &&
        !PathDrawState().MetafileDrawing) {
        PlotCurveRun(*piece, f, g, innerStart, innerEnd);
        return;
    }
    if (piece && piece->NodeCount() > 0) {
        const bool sampled =
            SampledCurves || PathDrawState().MetafileDrawing || PathDrawState().PlottingInProgress;
        EmitRun(
            *piece, f, g, innerStart, innerEnd, sampled, basePath,
            [this](double x, double y, int flag) { Target->LineToWorld(x, y, flag); },
            [this, piece](int first, int last) { Target->DrawCurvePiece(piece, first, last); });
        return;
    }
    moveTo(innerStart);
    if (world)
        Target->LineToWorld(WorldX[size_t(innerEnd)], WorldY[size_t(innerEnd)], 0);
    else
        Target->LineTo(DeviceX[size_t(innerEnd)], DeviceY[size_t(innerEnd)]);
}

// Plots the run part through the smoothing calls, with evenly spaced parameters over the whole
// part and not node by node as EmitSamples does.
void CContourPath::PlotCurveRun(CCurvePiece& piece, int f, int g, int innerStart, int innerEnd)
{
    // Points skipped at each end of the run, which NodeOffsets then turns into node offsets. Wrap
    // carries the count over the path's start: with 10 points, f 8 and innerStart 1, it gives 3.
    int r = Wrap(innerStart - f, GetCount());
    int s = Wrap(g - innerEnd, GetCount());
    piece.NodeOffsets(r, s);
    const int intervals = piece.LastNode() - piece.FirstNode();
    if (s > piece.LastNode())
        s = 0;
    // A start offset beyond the piece's intervals falls back to 0, so plotting begins at its first
    // node.
    if (r > intervals)
        r = 0;
    const double t0 = piece.GetNodeParam(piece.FirstNode() + r);
    const double t1 = piece.GetNodeParam(piece.LastNode() - s);
    const double d = t1 - t0;
    const double step = PathDrawState().PlotCurveStep > 0 ? PathDrawState().PlotCurveStep : 0.5;
    // Intervals over the part: a parameter span of 3 with step 0.5 gives 7. An empty span still
    // gives 1, and only a negative one gives 0 or less, which ends in a single line to t1.
    const int e = static_cast<int>(std::floor(d / step + 1));
    double x = 0.0, y = 0.0;
    if (e <= 0) {
        piece.Evaluate(t1, &x, &y);
        Target->LineToWorld(x, y, 0);
        return;
    }
    BeginPlotSmoothing(e, GetPlotSmoothTolerance());
    for (int k = 0; k <= e; ++k) {
        piece.Evaluate(t0 + d * k / e, &x, &y);
        PlotSmoothPoint(*Target, x, y);
    }
    // The last pass of the loop gives t0 + d, which can differ from t1 by rounding. This passes on
    // the end node's exact position before the smoothing is closed.
    piece.Evaluate(t1, &x, &y);
    PlotSmoothPoint(*Target, x, y);
    EndPlotSmoothing(*Target);
}

// The common way out for drawing and flattening: either curve gets the node range, or out gets
// samples one by one. curve is called only when sampled is false, so SampleCurveRun may pass an
// empty one.
void CContourPath::EmitRun(CCurvePiece& piece, int f, int g, int innerStart, int innerEnd, bool sampled,
                           CContourPath* basePath, const SampleOut& out,
                           const std::function<void(int first, int last)>& curve)
{
    int first = 0, last = 0;
    RunNodeOffsets(piece, f, g, innerStart, innerEnd, first, last);
    if (!sampled) {
        curve(first, last);
        return;
    }
    // EmitSamples reads this member, so it has to be set before the call.
    if (PathDrawState().MetafileDrawing)
        CurveStep = 0.1;
    // The base path's run between the same indices sets the number of samples, so the two paths
    // must number their points alike. Without a base path, or with the path itself as base, the
    // piece paces itself.
    CCurvePiece* source = basePath && basePath != this ? basePath->GetCurvePiece(f, g) : nullptr;
    EmitSamples(piece, source, first, last, f, out);
}

// Turns the inner points into node numbers counted from the piece's first node. For a piece with
// nodes 0 to 6 and node offsets 1 and 2, first is 1 and last is 4.
void CContourPath::RunNodeOffsets(const CCurvePiece& piece, int f, int g, int innerStart, int innerEnd,
                                  int& first, int& last)
{
    int p = Wrap(innerStart - f, GetCount());
    int q = Wrap(g - innerEnd, GetCount());
    piece.NodeOffsets(p, q);
    first = p;
    last = piece.LastNode() - piece.FirstNode() - q;
}

void CContourPath::EmitSamples(CCurvePiece& piece, CCurvePiece* stepSource, int firstNode, int lastNode,
                               int f, const SampleOut& out)
{
    // Both ends are held inside the piece, as k + 1 is read in the loop below and must not pass
    // the last node.
    const int first = piece.FirstNode() + std::max(firstNode, 0);
    const int last = std::min(piece.FirstNode() + lastNode, piece.LastNode());
    if (stepSource && stepSource->NodeCount() != piece.NodeCount())
        stepSource = nullptr;  // a differently merged base run cannot pace this one
    const CCurvePiece& steps = stepSource ? *stepSource : piece;
    // A plot step of 0 or less becomes 0, which SampleCount answers with 100 samples per interval.
    const double step = PathDrawState().PlottingInProgress && !SampledCurves
                            ? std::max(PathDrawState().PlotCurveStep, 0.0)
                            : CurveStep;
    for (int k = first; k < last; ++k) {
        const double t0 = piece.GetNodeParam(k), t1 = piece.GetNodeParam(k + 1);
        // Only the count comes from the pacing piece; the positions use this piece's own
        // parameters. If the pacing interval is 1 and the step 0.25, there are 5 samples, and an
        // own interval from 2 to 4 is evaluated at 2.4, 2.8, 3.2, 3.6 and 4.
        const double dt = steps.GetNodeParam(k + 1) - steps.GetNodeParam(k);
        const int samples = static_cast<int>(SampleCount(dt, step));
        // Starts at 1 because the interval's first node is the previous sample or the point where
        // the pen already stands.
        for (int j = 1; j <= samples; ++j) {
            double x = 0.0, y = 0.0;
            piece.Evaluate(t0 + j * (t1 - t0) / samples, &x, &y);
            const bool veryLast = k == last - 1 && j == samples;
            // The flag is 0 only on the final sample, and only when point f is a corner. In a loop
            // without corners it stays 1 to the end.
            out(x, y, veryLast && !CurveFlags[size_t(f)] ? 0 : 1);
        }
    }
}

// ---- visibility ----------------------------------------------------------------------------

int CContourPath::CurveMeetsRect(double x0, double y0, double x1, double y1, CCurvePiece* piece)
{
    const CDeviceMapping& view = Mapping();
    // World size of one device pixel. The rectangle is widened by 20 pixels on each side, and a
    // curve must span at least 2 pixels in one direction to count. At 0.5 world units per pixel
    // that is 10 units of margin and a least size of 1.
    const double px = std::fabs(view.DeviceToWorldX(1) - view.DeviceToWorldX(0));
    const double py = std::fabs(view.DeviceToWorldY(0) - view.DeviceToWorldY(1));
    const double lx = std::min(x0, x1) - 20 * px, hx = std::max(x0, x1) + 20 * px;
    const double ly = std::min(y0, y1) - 20 * py, hy = std::max(y0, y1) + 20 * py;
    const double h = 2 * px;
    auto meets = [&](double a, double b, double c, double d) {  // min x, max x, min y, max y
        return a <= hx && b >= lx && c <= hy && d >= ly;
    };
    // Valid stored bounds decide alone, without a look at the piece.
    if (BoundsValid)
        return meets(Bounds.xmin, Bounds.xmax, Bounds.ymin, Bounds.ymax) &&
               (Bounds.Width() >= h || Bounds.Height() >= h);
    if (!piece)
        return 0;
    std::vector<CBoundsBox> boxes;
    piece->AppendSegmentBounds(boxes);
    if (boxes.empty())
        return 0;
    bool any = false;
    CBoundsBox all = boxes.front();
    for (const CBoundsBox& b : boxes) {
        // Each segment's box is tested by itself, since the box round a bent curve can cover the
        // rectangle while no segment comes near it. The joint box serves only for the size test.
        any = any || meets(b.xmin, b.xmax, b.ymin, b.ymax);
        all.xmin = std::min(all.xmin, b.xmin);
        all.xmax = std::max(all.xmax, b.xmax);
        all.ymin = std::min(all.ymin, b.ymin);
        all.ymax = std::max(all.ymax, b.ymax);
    }
    return any && (all.xmax - all.xmin >= h || all.ymax - all.ymin >= h);
}

int CContourPath::CurveMeetsBoard(CCurvePiece* piece)
{
    double x0, y0, x1, y1;
    Mapping().GetWorldWindow(x0, y0, x1, y1);
    return CurveMeetsRect(x0, y0, x1, y1, piece);
}

// ---- markers --------------------------------------------------------------------------------

void CContourPath::DrawMarkers(int from, int to, const uint8_t* skip, CDrawTarget* target)
{
    if (GetCount() <= 1 || CacheOnly || !DrawEnabled || !(LiveWindow || target))
        return;
    std::unique_ptr<CDrawTarget> live;
    CDrawTarget* t = target;
    if (!t) {
        if (PathDrawHooks().LiveTarget)
            live = PathDrawHooks().LiveTarget(*LiveWindow, LivePaintDC, Mapping(), 12);
        t = live.get();
        if (!t)
            return;
    }
    const uint32_t mode = Design().ShowModePiece;
    from = Wrap(from, GetCount());
    to = Wrap(to, GetCount());
    // Walks forward from `from` to `to` inclusive, over the end if need be: with 5 points, 3 to 1
    // marks 3, 4, 0 and 1. Equal ends mark one point.
    for (int k = 0, i = from; k < GetCount(); ++k, i = (i + 1) % GetCount()) {
        int x = DeviceX[size_t(i)], y = DeviceY[size_t(i)];
        // For world output the pixels are worked out through the target's own view, not taken from
        // the stored device coordinates.
        if (WorldOutput) {
            x = t->GetView().WorldToDeviceX(WorldX[size_t(i)]);
            y = t->GetView().WorldToDeviceY(WorldY[size_t(i)]);
        }
        if (std::abs(x) < DeviceCoordLimit && std::abs(y) < DeviceCoordLimit) {
            // A point set in skip loses only its square: it falls through to the circle when that
            // mode bit is on. With both bits on, the other points get the square alone.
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
    DrawMarkers(0, GetCount() - 1, skip, target);
    DrawEnabled = saved;
}

// Compares the point's place at two sizes, axis by axis. With distance 1, a shift of (0.9, 0.9)
// shows no marker and (1.1, 0) shows one. A negative comparisonSize shows every point that exists.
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

// Appends to points without clearing them first, and returns 1 even for an empty path.
int CContourPath::Flatten(std::vector<Cpoint_type>& points)
{
    const int n = GetCount();
    if (n <= 0)
        return 1;
    if (!HasCorner(*this)) {
        SampleCurveRun(0, 0, points);
        return 1;
    }
    int start = 0, stop = n - 1;
    // Point 0 lies inside a run, so that run comes first, whole, and the walk goes on from its end
    // corner to its start corner. With 6 points and corners 2 and 4, the run from 4 to 2 is
    // sampled, then the rest up to 4.
    if (CurveFlags[0]) {
        const int f = PrevCornerIndex(0);
        const int g = NextCornerIndex(0);
        SampleCurveRun(f, g, points);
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
            SampleCurveRun(h, g, points);
            h = g;
        } else {
            points.emplace_back(WorldX[size_t(next)], WorldY[size_t(next)]);
            h = next;
        }
    }
    return 1;
}

// Appends the run's points after f up to g; f itself is left to the caller, as the sampling starts
// beyond it. Without a usable piece the run shrinks to its end point.
void CContourPath::SampleCurveRun(int f, int g, std::vector<Cpoint_type>& points)
{
    CCurvePiece* piece = GetCurvePiece(f, g);
    if (CacheOnly)
        return;
    if (!piece || piece->NodeCount() == 0) {
        points.emplace_back(WorldX[size_t(g)], WorldY[size_t(g)]);
        return;
    }
    EmitRun(*piece, f, g, f, g, true, nullptr,
            [&points](double x, double y, int) { points.emplace_back(x, y); }, {});
}
