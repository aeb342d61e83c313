// Interactive moves of contour path points and spans with their exclusive-or previews:
// each move erases the span it changes, changes it and draws it again.

#include <algorithm>
#include <cmath>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPathEditing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// A point given relative to the base start -> old end re-placed on start -> new end: the
// same fraction along the base and the same perpendicular distance from it.
Cpoint_type MapPointToNewBase(const Cpoint_type& point, const Cpoint_type& start, const Cpoint_type& oldEnd,
                              const Cpoint_type& newEnd)
{
    const Cpoint_type u = oldEnd - start;
    const Cpoint_type w = newEnd - start;
    const double lu = std::hypot(u.x, u.y);
    const double lw = std::hypot(w.x, w.y);
    if (lu < 1e-9 || lw < 1e-9)
        return point + (newEnd - oldEnd);
    const Cpoint_type p = point - start;
    const double along = (p.x * u.x + p.y * u.y) / (lu * lu);
    const double side = (u.x * p.y - u.y * p.x) / lu;
    return Cpoint_type(start.x + along * w.x - side * w.y / lw, start.y + along * w.y + side * w.x / lw);
}

Cpoint_type FootOnLine(const Cpoint_type& a, const Cpoint_type& b, const Cpoint_type& p)
{
    const Cpoint_type d = b - a;
    const double dd = d.x * d.x + d.y * d.y;
    if (dd <= 0.0)
        return a;
    const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd;
    return a + d * t;
}

// Re-places x while the dragged point moves from m to m2 between the fixed anchors near
// and far: x moves by k (m2 - m), k falling off with x's distance from the anchors' line.
Cpoint_type MapPointBetweenAnchors(const Cpoint_type& nearAnchor, const Cpoint_type& m, const Cpoint_type& m2,
                                   const Cpoint_type& x, const Cpoint_type& farAnchor)
{
    const double tol = Design().Tolerance;
    double k = 0.0;
    if (PointRecordDistance(nearAnchor, farAnchor) >= tol) {
        const Cpoint_type s = FootOnLine(nearAnchor, farAnchor, m);
        const Cpoint_type q = FootOnLine(nearAnchor, farAnchor, x);
        const double ms = PointRecordDistance(m, s);
        if (ms >= tol) {
            k = PointRecordDistance(x, q) / ms;
            const Cpoint_type line = farAnchor - nearAnchor;
            const double sideM = line.x * (m.y - nearAnchor.y) - line.y * (m.x - nearAnchor.x);
            const double sideX = line.x * (x.y - nearAnchor.y) - line.y * (x.x - nearAnchor.x);
            if (sideM * sideX < 0.0)
                k = -k;
        } else {
            const double sn = PointRecordDistance(s, nearAnchor);
            const double sf = PointRecordDistance(s, farAnchor);
            if (sn >= tol && sf >= tol) {
                const Cpoint_type towardsFar = farAnchor - s;
                const bool farSide = (q.x - s.x) * towardsFar.x + (q.y - s.y) * towardsFar.y > 0.0;
                k = farSide ? PointRecordDistance(x, farAnchor) / sf
                            : PointRecordDistance(x, nearAnchor) / sn;
            }
        }
    }
    return x + (m2 - m) * k;
}

Cpoint_type WorldOf(const CContourPath& path, int i)
{
    return Cpoint_type(path.WorldX[static_cast<size_t>(i)], path.WorldY[static_cast<size_t>(i)]);
}

// The live span from a to b: the whole path, or a .. b (an open path with b not after a
// runs to its last point).
void DrawSpanOrWhole(CContourPath& path, int a, int b, bool whole, int checkVisibility)
{
    if (whole || (!path.Closed && a == b))
        return pathedit::DrawWholeLive(path);
    if (!path.Closed && b < a)
        b = path.GetCount() - 1;
    pathedit::DrawLive(path, a, b, checkVisibility);
}

// Indices strictly between a and b going forward (an open path stops at its last point).
template <class F>
void ForEachBetween(const CContourPath& path, int a, int b, F&& f)
{
    const int n = path.GetCount();
    for (int k = a + 1, steps = 0; steps < n; ++k, ++steps) {
        if (!path.Closed && k >= n)
            break;
        const int i = CContourPath::Wrap(k, n);
        if (i == b)
            break;
        f(i);
    }
}

}  // namespace

namespace {

// Moves one point (setter) with the redraw of its neighbourhood.
template <class Set>
void MovePointLive(CContourPath& path, int relative, int whole, Set&& set)
{
    const int n = path.GetCount();
    if (n <= 0)
        return;
    const int i = CContourPath::Wrap(relative + path.StartIndex, n);
    if (whole || !path.LiveWindow) {
        if (path.LiveWindow)
            pathedit::DrawWholeLive(path);
        set(i);
        if (path.LiveWindow)
            pathedit::DrawWholeLive(path);
        return;
    }
    // Ends of an open path are corners for the span arithmetic (as they are drawn).
    const size_t last = static_cast<size_t>(n - 1);
    const int savedFirst = path.CurveFlags[0];
    const int savedLast = path.CurveFlags[last];
    if (!path.Closed)
        path.CurveFlags[0] = path.CurveFlags[last] = 0;
    auto span = [&](bool extend, int& a, int& b) {
        a = path.Closed ? CContourPath::Wrap(i - 1, n) : std::max(i - 1, 0);
        b = path.Closed ? CContourPath::Wrap(i + 1, n) : std::min(i + 1, n - 1);
        if (extend) {
            if (path.CurveFlags[static_cast<size_t>(a)])
                a = path.PrevCornerIndex(a);
            if (path.CurveFlags[static_cast<size_t>(b)])
                b = path.NextCornerIndex(b);
        }
    };
    int a = 0, b = 0;
    span(n > 2, a, b);
    DrawSpanOrWhole(path, a, b, false, 0);
    set(i);
    span(true, a, b);
    DrawSpanOrWhole(path, a, b, false, 0);
    if (!path.Closed && (savedFirst || savedLast)) {
        path.CurveFlags[0] = savedFirst;
        path.CurveFlags[last] = savedLast;
        path.DropCurvePieces();  // pieces built with the ends as corners
    }
}

// A span drag in absolute indices: the span a to b and the dragged point d. A negative
// `to` drags every point, and the whole path is redrawn.
struct SpanDrag {
    int a = 0, b = 0, d = 0;
    bool all = false;
};

SpanDrag SpanDragIndices(const CContourPath& path, int dragged, int from, int to, int& whole)
{
    const int n = path.GetCount();
    SpanDrag span;
    span.all = to < 0;
    if (span.all) {
        to = CContourPath::Wrap(to, n);
        whole = 1;
    }
    span.a = CContourPath::Wrap(from + path.StartIndex, n);
    span.b = CContourPath::Wrap(to + path.StartIndex, n);
    span.d = CContourPath::Wrap(dragged + path.StartIndex, n);
    return span;
}

// The points a span drag moves: those between its ends, or every point.
template <class F>
void ForEachSpanPoint(const CContourPath& path, int a, int b, bool all, F&& f)
{
    if (!all) {
        ForEachBetween(path, a, b, f);
        return;
    }
    for (int i = 0; i < path.GetCount(); ++i)
        f(i);
}

// The tool's other preview paths move along with every point, each erased and drawn again.
template <class Move>
void MovePreviews(const CContourPath& dragged, Move&& move)
{
    for (CContourPath* preview : ToolPreviewPaths()) {
        if (!preview || preview == &dragged)
            continue;
        pathedit::DrawWholeLive(*preview);
        for (int i = 0; i < preview->GetCount(); ++i)
            move(*preview, i);
        preview->DropCurvePieces();
        pathedit::DrawWholeLive(*preview);
    }
}

}  // namespace

void CContourPath::MovePointDevice(int x, int y, int relative, int whole)
{
    MovePointLive(*this, relative, whole, [&](int i) { SetDeviceXY(x, y, i); });
}

void CContourPath::MovePointWorld(double x, double y, int relative, int whole)
{
    MovePointLive(*this, relative, whole, [&](int i) { SetXY(x, y, i); });
}

void CContourPath::RotateSpan(int cursorX, int cursorY, const Cpoint_type& pivot, int dragged, int from,
                              int to, int whole, int movePreviews)
{
    if (GetCount() <= 0)
        return;
    const auto [a, b, d, all] = SpanDragIndices(*this, dragged, from, to, whole);
    const double wx = Mapping().DeviceToWorldX(cursorX);
    const double wy = Mapping().DeviceToWorldY(cursorY);
    const double angle = AngleBetweenRays(wx, wy, pivot.x, pivot.y, WorldX[static_cast<size_t>(d)],
                                          WorldY[static_cast<size_t>(d)]);
    const double s = std::sin(angle), c = std::cos(angle);
    auto turn = [&](CContourPath& path, int i) {
        const Cpoint_type v = RotateVector(WorldOf(path, i) - pivot, angle, &s, &c);
        pathedit::StoreWorld(path, i, pivot.x + v.x, pivot.y + v.y);
    };
    DrawSpanOrWhole(*this, a, b, whole != 0, 0);
    ForEachSpanPoint(*this, a, b, all, [&](int i) { turn(*this, i); });
    DropCurvePieces();
    DrawSpanOrWhole(*this, a, b, whole != 0, 0);
    if (movePreviews)
        MovePreviews(*this, turn);
}

void CContourPath::MoveSpan(int cursorX, int cursorY, int dragged, int from, int to, int whole, int anchorA,
                            int anchorB, int movePreviews)
{
    const int n = GetCount();
    if (n <= 0)
        return;
    const auto [a, b, d, all] = SpanDragIndices(*this, dragged, from, to, whole);
    const int firstAnchor = anchorA < 0 ? a : Wrap(anchorA + StartIndex, n);
    const int secondAnchor = anchorB < 0 ? b : Wrap(anchorB + StartIndex, n);
    const int devDx = cursorX - DeviceX[static_cast<size_t>(d)];
    const int devDy = cursorY - DeviceY[static_cast<size_t>(d)];
    const CDeviceMapping& view = Mapping();
    const Cpoint_type shift(
        view.DeviceToWorldX(cursorX) - view.DeviceToWorldX(DeviceX[static_cast<size_t>(d)]),
        view.DeviceToWorldY(cursorY) - view.DeviceToWorldY(DeviceY[static_cast<size_t>(d)]));

    // Bases of the stretched ends, taken before anything moves.
    const Cpoint_type anchorAPoint = WorldOf(*this, firstAnchor);
    const Cpoint_type anchorBPoint = WorldOf(*this, secondAnchor);
    const Cpoint_type afterStart = WorldOf(*this, Wrap(a + 1, n));
    const Cpoint_type beforeEnd = WorldOf(*this, Wrap(b - 1, n));
    std::vector<std::pair<int, Cpoint_type>> placed;
    if (!all) {
        // From the first anchor (exclusive) to the span's start (inclusive).
        if (firstAnchor != a) {
            auto place = [&](int i) {
                const Cpoint_type p = WorldOf(*this, i);
                placed.emplace_back(
                    i, anchorA == anchorB ? MapPointToNewBase(p, anchorAPoint, afterStart, afterStart + shift)
                                          : MapPointBetweenAnchors(anchorAPoint, afterStart,
                                                                   afterStart + shift, p, anchorBPoint));
            };
            ForEachBetween(*this, firstAnchor, a, place);
            place(a);
        }
        // From the span's end (inclusive) to the second anchor (exclusive).
        if (secondAnchor != b) {
            auto place = [&](int i) {
                const Cpoint_type p = WorldOf(*this, i);
                placed.emplace_back(i, anchorA < 0
                                           ? MapPointToNewBase(p, anchorBPoint, beforeEnd, beforeEnd + shift)
                                           : MapPointBetweenAnchors(anchorBPoint, beforeEnd,
                                                                    beforeEnd + shift, p, anchorAPoint));
            };
            place(b);
            ForEachBetween(*this, b, secondAnchor, place);
        }
    }

    DrawSpanOrWhole(*this, firstAnchor, secondAnchor, whole != 0, 1);
    auto moveDevice = [&](CContourPath& path, int i) {
        const auto k = static_cast<size_t>(i);
        const int x = path.DeviceX[k] + devDx;
        const int y = path.DeviceY[k] + devDy;
        const CDeviceMapping& pathView = path.Mapping();
        path.WorldX[k] = pathView.DeviceToWorldX(x);
        path.WorldY[k] = pathView.DeviceToWorldY(y);
        path.DeviceX[k] = x;
        path.DeviceY[k] = y;
    };
    ForEachSpanPoint(*this, a, b, all, [&](int i) { moveDevice(*this, i); });
    for (const auto& [i, p] : placed)
        pathedit::StoreWorld(*this, i, p.x, p.y);
    DropCurvePieces();
    DrawSpanOrWhole(*this, firstAnchor, secondAnchor, whole != 0, 1);
    if (movePreviews)
        MovePreviews(*this, moveDevice);
}

void CContourPath::DragPointWithSpan(int cursorX, int cursorY, int dragged, int anchorA, int anchorB,
                                     int whole, int singleAnchor)
{
    const int n = GetCount();
    if (n <= 0)
        return;
    const int c = Wrap(dragged + StartIndex, n);
    const int a = Wrap(anchorA + StartIndex, n);
    const int e = Wrap(anchorB + StartIndex, n);
    const bool useSaved = !SavedX.empty() && a != e;
    auto original = [&](int i) {
        return useSaved ? Cpoint_type(SavedX[static_cast<size_t>(i)], SavedY[static_cast<size_t>(i)])
                        : WorldOf(*this, i);
    };
    const Cpoint_type target(Mapping().DeviceToWorldX(cursorX), Mapping().DeviceToWorldY(cursorY));
    const Cpoint_type oldC = original(c);
    const Cpoint_type pa = WorldOf(*this, a);
    const Cpoint_type pe = WorldOf(*this, e);

    std::vector<int> between;
    ForEachBetween(*this, a, e, [&](int i) {
        if (i != c)
            between.push_back(i);
    });
    bool single = a == e || singleAnchor;
    if (!single) {
        // Points across the anchor line from c, or far beyond it, make the two-anchor
        // mapping fold the shape: use the single-anchor one then.
        const Cpoint_type line = pe - pa;
        const double inner = line.x * (oldC.y - pa.y) - line.y * (oldC.x - pa.x);
        for (int i : between) {
            const Cpoint_type p = original(i);
            const double outer = line.x * (p.y - pa.y) - line.y * (p.x - pa.x);
            if ((inner >= 0.0) != (outer >= 0.0) ||
                (inner >= 0.0 ? outer > 2.0 * inner : outer < 2.0 * inner)) {
                single = true;
                break;
            }
        }
    }
    DrawSpanOrWhole(*this, a, e, whole != 0, 0);
    for (int i : between) {
        const Cpoint_type p = original(i);
        const Cpoint_type moved =
            single ? MapPointToNewBase(p, pa, oldC, target) : MapPointBetweenAnchors(pa, oldC, target, p, pe);
        pathedit::StoreWorld(*this, i, moved.x, moved.y);
    }
    pathedit::StoreWorld(*this, c, target.x, target.y);
    DropCurvePieces();
    DrawSpanOrWhole(*this, a, e, whole != 0, 0);
}
