/*
 * Turns notches that are cut together with the outline into detours of the cutting path. The
 * constructor works out, for one size, the segments and offsets where a notch leaves and rejoins
 * the contour, and its inner points. PlotPathWithNotchShapes hands those offsets to the path as
 * cuts and sets a static pointer to the running plot; when the path reaches a cut,
 * CutNotchAlongPath uses that pointer to find the shape by position and has it written by Emit.
 * Shapes store point indices, so they must be plotted with the contour and size they were built
 * from.
 */
#include "patrona/notches/NotchCutShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlotOutput.h"

namespace {

constexpr int CutTogetherWithOutline = 2;

Cpoint_type At(const Ccont& contour, int i, int size) { return PositionAt(*contour.GetPointAt(i), size); }

double SegmentLength(const Ccont& contour, int i, int size)
{
    const int n = contour.GetPointCount();
    const Cpoint_type a = At(contour, CContourPath::Wrap(i, n), size),
                      b = At(contour, CContourPath::Wrap(i + 1, n), size);
    return Distance(a, b);
}

Cpoint_type Mid(const Cpoint_type& a, const Cpoint_type& b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// Q moved `along` towards `to`.
Cpoint_type Toward(const Cpoint_type& q, const Cpoint_type& to, double along)
{
    const double d = Length(to - q);
    // along is not clamped: a negative value or one beyond d lands on the extension of the line.
    // When q and to coincide there is no direction, so q comes back unchanged.
    return d > 0.0 ? q + (to - q) * (along / d) : q;
}

}  // namespace

CNotchCutShape::CNotchCutShape(const Cnotch& notch, int pointIndex, const Ccont& contour, int size, int m19)
{
    const CNotchShape& shape = notch.FirstSetShape;
    const Cpoint_type base(shape.BaseX.GetAt(size), shape.BaseY.GetAt(size));
    const Cpoint_type end(shape.EndX.GetAt(size), shape.EndY.GetAt(size));
    const double w = notch.Width;
    double h = shape.PointDistance.GetAt(size);
    anchorIndex = startSegment = endSegment = pointIndex;
    distance = startOffset = endOffset = h;
    type = NotchCutSlit;
    for (Cpoint_type& q : p)
        q = base;
    cutWithOutline = NotchCutTime(notch.ModeCode) == CutTogetherWithOutline ? 1 : 0;
    const int n = contour.GetPointCount();
    const double tol = Design().Tolerance;
    double chain = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        chain += SegmentLength(contour, i, size);
    if (n < 2 || chain <= tol)
        return;

    // The anchor segment is the one that holds the base point.
    int a = pointIndex;
    // The stored distance may reach past the point's own segment either way. With segments of 10,
    // a distance of 12 on point 0 becomes 2 on segment 1, and -3 becomes 7 on the last segment.
    // The slack of tol / 3 gives a base point at a segment's end to the next segment, with an
    // offset near 0. The guard ends each walk after two rounds.
    for (int guard = 0; guard < 2 * n && h < -tol / 3.0; ++guard) {
        a = CContourPath::Wrap(a - 1, n);
        h += SegmentLength(contour, a, size);
    }
    for (int guard = 0; guard < 2 * n && h > SegmentLength(contour, a, size) - tol / 3.0; ++guard) {
        h -= SegmentLength(contour, a, size);
        a = CContourPath::Wrap(a + 1, n);
    }
    anchorIndex = startSegment = endSegment = a;
    distance = startOffset = endOffset = h;

    Cpoint_type c[4];
    notch.GetSymbolCorners(size, c);
    int kind = notch.Kind;
    if (kind == NotchKindU && m19)
        kind = NotchKindBox;
    // c[0] and c[1] are the mouth corners. When c[3] to c[2] runs the same way as c[0] to c[1],
    // c[3] lies under c[0]; otherwise the inner pair is swapped, which keeps the two sides from
    // crossing.
    const bool straightSides = Dot(c[2] - c[3], c[1] - c[0]) >= 0.0;
    switch (kind) {
    case NotchKindT:
    case NotchKindI:
        type = NotchCutSlit;
        p[0] = base;
        p[1] = end;
        break;
    case NotchKindV:
    case NotchKindL:
        type = NotchCutV;
        p[0] = c[0];
        p[1] = end;
        p[2] = c[1];
        // With h = 5 and w = 2 a V opens from 4 to 6, while an L opens from 3 to 5 and ends at the
        // base point.
        startOffset = kind == NotchKindV ? h - w / 2.0 : h - w;
        endOffset = kind == NotchKindV ? h + w / 2.0 : h;
        break;
    case NotchKindBox:
        type = NotchCutBox;
        startOffset = h - w / 2.0;
        endOffset = h + w / 2.0;
        p[0] = c[0];
        p[3] = c[1];
        p[1] = straightSides ? c[3] : c[2];
        p[2] = straightSides ? c[2] : c[3];
        break;
    case NotchKindU: {
        startOffset = h - w / 2.0;
        endOffset = h + w / 2.0;
        const Cpoint_type s0 = c[0], s1 = c[1];
        const Cpoint_type f0 = straightSides ? c[3] : c[2];  // bottom of the side from c0
        const Cpoint_type f1 = straightSides ? c[2] : c[3];  // bottom of the side from c1
        const double d = Length(s0 - f0);
        // Without depth there is no arc to fit, and r / d below would divide by almost nothing.
        if (d < 0.001) {
            type = NotchCutV;
            p[0] = s0;
            p[1] = end;
            p[2] = s1;
            break;
        }
        const double r = Length(f1 - f0) / 2.0;
        const Cpoint_type f = Mid(f0, f1);
        // The bottom is too wide for a half circle of this depth, so one arc joins both corners
        // through f. p[3] is its centre, beyond the mouth: with a mouth as wide as the bottom, r =
        // 2 and d = 1 give the factor 1.5 and a radius of 2.5, both down to f and out to s0.
        if (r >= d) {
            type = NotchCutShallowU;
            p[0] = s0;
            p[1] = f;
            p[2] = s1;
            p[3] = Mid(s0, s1) + (s0 - f0) * (((r / d) * (r / d) - 1.0) / 2.0);
        } else {
            type = NotchCutDeepU;
            // The straight sides stop at height r above the bottom to leave room for a half circle
            // of radius r: with r = 1 and d = 3 they run down 2 and the arc takes the last 1.
            const Cpoint_type up = (s0 - f0) * (r / d);
            p[0] = s0;
            p[1] = f0 + up;
            p[2] = f1 + up;
            p[3] = f;
            p[4] = s1;
        }
        break;
    }
    default: break;
    }

    // The corners may lie on the neighbouring segments.
    for (int guard = 0; guard < 2 * n && startOffset < 0.0; ++guard) {
        // A negative offset counts back from the previous segment's end: h = 0.5 and w = 2 start
        // at -0.5, which becomes 9.5 on a previous segment of 10.
        startSegment = CContourPath::Wrap(startSegment - 1, n);
        startOffset += SegmentLength(contour, startSegment, size);
    }
    for (int guard = 0; guard < 2 * n && endOffset > SegmentLength(contour, endSegment, size); ++guard) {
        endOffset -= SegmentLength(contour, endSegment, size);
        endSegment = CContourPath::Wrap(endSegment + 1, n);
    }

    // Across a corner the straight distance between the corners is the width.
    const int own = notch.Kind;
    const bool wide = own == NotchKindV || own == NotchKindL || own == NotchKindU || own == NotchKindBox;
    if (CContourPath::Wrap(startSegment + 1, n) != endSegment || !wide ||
        contour.GetPointAt(endSegment)->IsCurvePoint())
        return;
    const Cpoint_type q = At(contour, endSegment, size);
    const Cpoint_type before = At(contour, startSegment, size);
    const Cpoint_type after = At(contour, CContourPath::Wrap(endSegment + 1, n), size);
    const double t = std::atan2(after.y - q.y, after.x - q.x) - std::atan2(q.y - before.y, q.x - before.x);
    // Turns of up to about 6 degrees are left alone, since the chord hardly differs from the path
    // length there. The sine is also small near a full reversal, which is skipped too.
    if (std::fabs(std::sin(t)) <= 0.1)
        return;
    const double startLength = SegmentLength(contour, startSegment, size);
    double a1 = startLength - startOffset;
    const double a2 = endOffset;
    // Law of cosines with t as the turn at q: the root is the straight distance between the mouth
    // corners, and scaling both legs by k makes it equal a1 + a2. At a right angle with legs of 1
    // the root is 1.414, so each leg grows to 1.414 and the mouth measures 2.
    const double k = (a1 + a2) / std::sqrt(a1 * a1 + a2 * a2 + 2.0 * a1 * a2 * std::cos(t));
    endOffset = k * a2;
    a1 = k * a1;
    startOffset = startLength - a1;
    const Cpoint_type m = Mid(Toward(q, before, a1), Toward(q, after, endOffset));
    const Cpoint_type shift = m - base;
    // The inner points follow the mouth from base to the middle of the new chord. For a V just the
    // tip has to move, because Emit takes the mouth corners as arguments; an L keeps its tip and
    // gets the new offsets alone.
    if (type == NotchCutV && own == NotchKindV) {
        p[1] = p[1] + shift;
    } else if (type == NotchCutShallowU || type == NotchCutDeepU) {
        for (Cpoint_type& point : p)
            point = point + shift;
    } else if (type == NotchCutBox) {
        for (int i = 0; i < 4; ++i)
            p[i] = p[i] + shift;
    }
}

void CNotchCutShape::Emit(CNotchCutOutput& out, bool forward, int part, const Cpoint_type& a,
                          const Cpoint_type& b, int overcut) const
{
    // Written from `in` to `out` of the output: forward from A to B, backward from B to A.
    const Cpoint_type& in = forward ? a : b;
    const Cpoint_type& exit = forward ? b : a;
    if (!cutWithOutline) {
        // Moves only, so the output passes the mouth without drawing a line. BuildNotchCutShapes
        // yields no such shapes; they arise when one is constructed directly.
        if (part != NotchCutStartsHere)
            out.MoveTo(in);
        if (part != NotchCutEndsHere)
            out.MoveTo(exit);
        return;
    }
    const bool through = part == NotchCutThrough;
    const bool first = through || part == NotchCutEndsHere;
    const bool second = through || part == NotchCutStartsHere;
    const Cpoint_type mid = Mid(p[1], p[2]);
    // Points in output order: the near side first.
    const Cpoint_type& near1 = forward ? p[1] : p[2];
    const Cpoint_type& far1 = forward ? p[2] : p[1];
    switch (type) {
    case NotchCutSlit:
        out.MoveTo(p[0]);
        out.LineTo(p[1], overcut);
        out.MoveTo(p[0]);
        break;
    case NotchCutV:
        if (first) {
            out.MoveTo(in);
            out.LineTo(p[1], overcut);
        } else {
            out.MoveTo(p[1]);
        }
        if (second)
            out.LineTo(exit, 0);
        break;
    case NotchCutBox:
        if (first) {
            out.MoveTo(in);
            out.LineTo(near1, overcut);
        }
        if (through) {
            out.LineTo(far1, overcut);
        } else if (first) {
            out.LineTo(mid, overcut);
        } else {
            out.MoveTo(mid);
            out.LineTo(far1, overcut);
        }
        if (second)
            out.LineTo(exit, 0);
        break;
    case NotchCutDeepU: {
        // The round bottom: a half circle about the middle of p1 and p2 through p3.
        const Cpoint_type& arcIn = forward ? p[1] : p[3];
        // Going backward swaps which quarter comes first but not its ends: the quarters still run
        // p[1] to p[3] and p[3] to p[2], so the arcs keep one turning sense in both directions.
        const Cpoint_type& arcInEnd = forward ? p[3] : p[2];
        const Cpoint_type& arcOut = forward ? p[3] : p[1];
        const Cpoint_type& arcOutEnd = forward ? p[2] : p[3];
        if (first) {
            out.MoveTo(in);
            out.LineTo(near1, 0);
            out.MoveTo(mid);
            out.Arc(arcIn, arcInEnd);
        } else {
            out.MoveTo(mid);
        }
        if (second) {
            // There is no move back to mid after the first arc, so an output has to leave the pen
            // at the centre when it draws an arc.
            out.Arc(arcOut, arcOutEnd);
            out.MoveTo(far1);
            out.LineTo(exit, 0);
        }
        break;
    }
    case NotchCutShallowU:
        // p[3] is the arc's centre here, not a bottom point. The arcs run from a towards b in
        // either direction and just their order changes; the closing move takes the pen from the
        // centre to the exit.
        out.MoveTo(p[3]);
        if (forward) {
            if (first)
                out.Arc(a, p[1]);
            if (second) {
                out.Arc(p[1], b);
                out.MoveTo(b);
            }
        } else {
            if (first)
                out.Arc(p[1], b);
            if (second) {
                out.Arc(a, p[1]);
                out.MoveTo(a);
            }
        }
        break;
    default: break;
    }
}

std::vector<CNotchCutShape> BuildNotchCutShapes(const Ccont& contour, int size, int m19)
{
    std::vector<CNotchCutShape> shapes;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (const Cnotch* notch : contour.GetPointAt(i)->GetNotches())
            if (NotchOperation(notch->ModeCode) == 0 &&
                NotchCutTime(notch->ModeCode) == CutTogetherWithOutline)
                shapes.emplace_back(*notch, i, contour, size, m19);
    return shapes;
}

void SortNotchCutShapes(std::vector<CNotchCutShape>& shapes)
{
    std::stable_sort(shapes.begin(), shapes.end(), [](const CNotchCutShape& x, const CNotchCutShape& y) {
        return x.anchorIndex != y.anchorIndex ? x.anchorIndex < y.anchorIndex : x.distance < y.distance;
    });
    const double tol = Design().Tolerance;
    auto same = [tol](const CNotchCutShape& x, const CNotchCutShape& y) {
        if (x.anchorIndex == y.anchorIndex && std::fabs(x.distance - y.distance) <= tol)
            return true;
        // Shapes across the same corner count as one place whatever their offsets; within a single
        // segment both offsets have to agree.
        if (x.startSegment == y.startSegment && x.endSegment == y.endSegment &&
            (x.startSegment != x.endSegment || (std::fabs(x.startOffset - y.startOffset) <= tol &&
                                                std::fabs(x.endOffset - y.endOffset) <= tol)))
            return true;
        return false;
    };
    // Neighbours round the ring; of a pair the second goes, unless it is the head.
    for (size_t i = 0; shapes.size() > 1 && i < shapes.size();) {
        const size_t j = (i + 1) % shapes.size();
        if (!same(shapes[i], shapes[j])) {
            ++i;
            continue;
        }
        // i stays put, so the survivor meets its next neighbour: three shapes at one distance
        // shrink to the first. When the last shape matches the head, the last one goes and the
        // ring is closed.
        shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(j == 0 ? i : j));
        if (j == 0)
            break;
    }
}

// ---- plotting -----------------------------------------------------------------------------

namespace {

size_t NearestCutPoint(const std::vector<Cpoint_type>& points, const Cpoint_type& at)
{
    size_t best = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (Length(points[i] - at) < Length(points[best] - at))
            best = i;
    return best;
}

// The shapes of the path being plotted, which the path's notch cuts write.
struct CNotchCutPlot {
    // Index k means the same shape in all three lists. The references point at the caller's
    // objects, so a plot must not outlive the call that made it.
    const std::vector<CNotchCutShape>& shapes;
    const std::vector<Cpoint_type>& starts;
    const std::vector<Cpoint_type>& ends;
    CNotchCutOutput& output;
};

CNotchCutPlot*& ActiveNotchCutPlot()
{
    static CNotchCutPlot* active = nullptr;
    return active;
}

}  // namespace

void PlotPathWithNotchShapes(CContourPath& path, const Ccont& contour, int size,
                             const std::vector<CNotchCutShape>& shapes, int forward, CDrawTarget& target,
                             CNotchCutOutput& output)
{
    std::vector<CPlotNotchCut> cuts;
    std::vector<Cpoint_type> starts, ends;
    const int n = contour.GetPointCount();
    for (const CNotchCutShape& s : shapes) {
        cuts.push_back({s.startSegment, s.startOffset, s.endSegment, s.endOffset});
        starts.push_back(Toward(At(contour, s.startSegment, size),
                                At(contour, CContourPath::Wrap(s.startSegment + 1, n), size), s.startOffset));
        ends.push_back(Toward(At(contour, s.endSegment, size),
                              At(contour, CContourPath::Wrap(s.endSegment + 1, n), size), s.endOffset));
    }
    CNotchCutPlot plot{shapes, starts, ends, output};
    // The plot's shapes are the active ones while its path runs, also when it is left early.
    struct Active {
        CNotchCutPlot* outer;
        ~Active() { ActiveNotchCutPlot() = outer; }
    } active{std::exchange(ActiveNotchCutPlot(), &plot)};
    path.PlotWithNotches(&cuts, forward, 0, 0, &target, 0, nullptr);
}

void CutNotchAlongPath(platform::DC*, int direction, int mode, const Cpoint_type& s, const Cpoint_type& e,
                       int m19)
{
    // Cuts come only from a path plotted with its notch shapes.
    CNotchCutPlot* plot = ActiveNotchCutPlot();
    if (!plot || plot->shapes.empty())
        return;
    const bool fwd = direction != 0;
    const std::vector<Cpoint_type>& in = fwd ? plot->starts : plot->ends;
    const std::vector<Cpoint_type>& out = fwd ? plot->ends : plot->starts;
    // The cut the path reached is the shape whose corner lies where the cut begins (or, for
    // the rest of a cut, ends).
    const size_t k = mode == NotchCutStartsHere ? NearestCutPoint(out, e) : NearestCutPoint(in, s);
    // The nearest shape is taken without any distance limit. Emit gets the stored corners instead
    // of s and e, and m19 is passed on as the overcut flag, not as the constructor's switch from U
    // to box.
    plot->shapes[k].Emit(plot->output, fwd, mode, plot->starts[k], plot->ends[k], m19);
}
