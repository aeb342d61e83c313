/*
 * Widens part of an outline, either a run of points moved by one straight vector or a single edge
 * shifted sideways, and keeps it joined with two inserted points. The tests only read the record;
 * BufferOneSide and BufferEdge change its points last, after their refusals. markPointA and
 * markPointB carry the chosen range in, and positions are taken modulo the point count, so a run
 * may pass over the end of the point array.
 */
#include "laymor/placement/SideBuffers.h"

#include <algorithm>

#include "laymor/marker/PieceGeometry.h"
#include "laymor/placement/OutlineGeometry.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

InterfacePoint Direction(int code, double w)
{
    switch (code) {
    case 201: return {0.0, w};
    case 202: return {0.0, -w};
    case 203: return {w, 0.0};
    case 204: return {-w, 0.0};
    default: return {0.0, 0.0};
    }
}

// A remainder keeps its sign in C++, so it is lifted first: with 5 points, -1 gives 4 and 5 gives
// 0. The count must not be 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

const InterfacePoint& At(const PieceRecord* r, int i)
{
    return r->points[static_cast<std::size_t>(Wrap(i, r->pointCount))];
}

bool Crosses(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c,
             const InterfacePoint& d)
{
    double x, y;
    return tfIintsectLines(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, &x, &y, kTolerance) == 3;
}

// Whether the outline keeps running along the side when stepping forward from a to b.
bool KeepsSide(const PieceRecord* r, int code, const InterfacePoint& a, const InterfacePoint& b)
{
    const bool cw = r->clockwise != 0;
    switch (code) {
    case 201: return cw ? b.x >= a.x : b.x <= a.x;
    case 202: return cw ? b.x <= a.x : b.x >= a.x;
    case 203: return cw ? b.y <= a.y : b.y >= a.y;
    default: return cw ? b.y >= a.y : b.y <= a.y;
    }
}

}  // namespace

int CanPushOutlinePoint(const PieceRecord* r, double w, int code, int index)
{
    const int n = r->pointCount;
    if (index < 0 || index > n || n < 2)
        return 0;
    const int i = index % n;
    const InterfacePoint& p = At(r, i);
    const InterfacePoint d = Direction(code, w);
    const InterfacePoint q{p.x + d.x, p.y + d.y};
    if (PointInPieceOutline(r, q.x, q.y) == 2)
        return 0;
    for (int c = 0; c < n; ++c) {
        // The two edges that meet at the point share its position with the push path and could
        // count as crossed at once.
        if (c == i || Wrap(c + 1, n) == i)
            continue;
        if (Crosses(p, q, At(r, c), At(r, c + 1)))
            return 0;
    }
    return 1;
}

int FindPushRange(const PieceRecord* r, double w, int code, int a, int b)
{
    const int n = r->pointCount;
    if (n < 2 || !CanPushOutlinePoint(r, w, code, a) || !CanPushOutlinePoint(r, w, code, b))
        return 0;
    a %= n;
    b %= n;
    if (a == b || b == Wrap(a + 1, n))
        return 1;
    if (a == Wrap(b + 1, n))
        return -1;
    // Forward wins when both ways are open. The ends have passed already, so with 6 points from 1
    // to 4 this tests 2 and 3, and the backward walk tests 0 and 5.
    bool forward = true;
    for (int i = Wrap(a + 1, n); forward && i != b; i = Wrap(i + 1, n))
        forward = CanPushOutlinePoint(r, w, code, i) != 0;
    if (forward)
        return 1;
    for (int i = Wrap(a - 1, n); i != b; i = Wrap(i - 1, n))
        if (!CanPushOutlinePoint(r, w, code, i))
            return 0;
    return -1;
}

int BufferOneSide(PieceRecord* r, double w, int code)
{
    const int n = r->pointCount;
    if (n < 3)
        return 0;
    const InterfacePoint d = Direction(code, w);
    int e = r->markPointA, l = r->markPointB;
    int result = 0;
    // Two different marks decide alone: if their range cannot be pushed, the call fails and does
    // not search for a side.
    if (e >= 0 && l >= 0 && e % n != l % n) {
        result = FindPushRange(r, w, code, e, l);
        e %= n;
        l %= n;
    } else {
        double x0, y0, x1, y1;
        GetPieceBounds(r, &x0, &y0, &x1, &y1);
        const bool across = code == 201 || code == 202;
        const int start = code == 201   ? r->maxYIndex
                          : code == 202 ? r->minYIndex
                          : code == 203 ? r->maxXIndex
                                        : r->minXIndex;
        if ((across ? x1 - x0 : y1 - y0) >= kTolerance && code >= 201 && code <= 204) {
            e = l = Wrap(start, n);
            int steps = 0;
            // Both walks share one step count, so the range takes no point twice. For the
            // clockwise square (0,0), (0,10), (10,10), (10,0) pushed up by 2, it runs from 0 to 3
            // and the result is (0,0), (0,2), (0,12), (10,12), (10,2), (10,0).
            while (steps < n - 1 && KeepsSide(r, code, At(r, e - 1), At(r, e))) {
                e = Wrap(e - 1, n);
                ++steps;
            }
            while (steps < n - 1 && KeepsSide(r, code, At(r, l), At(r, l + 1))) {
                l = Wrap(l + 1, n);
                ++steps;
            }
            result = 1;
        }
    }
    if (result == 0)
        return 0;
    // The two wall points need room; without it the buffer is refused.
    if (n + 2 > kMaxOutlinePoints)
        return 0;
    if (result == -1) {
        r->markPointA = l;
        r->markPointB = e;
        std::swap(e, l);
    }
    // The higher index goes first, because an insertion there leaves the lower one valid.
    InsertOutlinePoint(r, std::max(e, l), 0);
    InsertOutlinePoint(r, std::min(e, l), 0);
    auto move = [&](int i) {
        InterfacePoint& p = r->points[static_cast<std::size_t>(i)];
        p.x += d.x;
        p.y += d.y;
    };
    if (e < l) {
        for (int i = e + 1; i <= l + 1; ++i)
            move(i);
    } else {
        // The run passes the array's end here. With 4 points before the insertions, e = 3 and l =
        // 0, points 0 and 5 move and 1 to 4 stay.
        for (int i = 0; i <= l; ++i)
            move(i);
        for (int i = e + 2; i < r->pointCount; ++i)
            move(i);
    }
    return 1;
}

int TryEdgeShift(const PieceRecord* r, double w, int index, double* px, double* py, double* qx, double* qy)
{
    const int n = r->pointCount;
    if (index < 0 || index > n || n < 3)
        return 0;
    const int a = index % n, b = Wrap(a + 1, n);
    const InterfacePoint& pa = At(r, a);
    const InterfacePoint& pb = At(r, b);
    InterfacePoint p, q;
    // The outputs are written before the tests, so they hold the shifted ends even when a test
    // then returns 0.
    tfShiftLine(pa.x, pa.y, pb.x, pb.y, w, r->clockwise ? 1 : 0, &p.x, &p.y, &q.x, &q.y);
    *px = p.x;
    *py = p.y;
    *qx = q.x;
    *qy = q.y;
    if (PointInPieceOutline(r, p.x, p.y) == 2 || PointInPieceOutline(r, q.x, q.y) == 2)
        return 0;
    for (int c = 0; c < n; ++c) {
        if (c == a)
            continue;
        const InterfacePoint& c0 = At(r, c);
        const InterfacePoint& c1 = At(r, c + 1);
        if (Wrap(c + 1, n) != a && Crosses(pa, p, c0, c1))
            return 0;
        if (c != b && Crosses(pb, q, c0, c1))
            return 0;
    }
    return 1;
}

int BufferEdge(PieceRecord* r, double w)
{
    if (r == nullptr || r->pointCount > kMaxOutlinePoints - 2)
        return 0;
    double px, py, qx, qy;
    if (!TryEdgeShift(r, w, r->markPointA, &px, &py, &qx, &qy))
        return 0;
    const int start = r->markPointA % r->pointCount;
    InsertOutlinePoint(r, start + 1, 0);
    InsertOutlinePoint(r, start + 2, 0);
    r->points[static_cast<std::size_t>(start + 1)] = {px, py};
    r->points[static_cast<std::size_t>(start + 2)] = {qx, qy};
    r->markPointA = start;
    // The count has grown by two by now: with 4 points and start 3, the new ends lie at 4 and 5,
    // and markPointB becomes 6 % 6 = 0, the edge's old far end.
    r->markPointB = (start + 3) % r->pointCount;
    return 1;
}

}  // namespace laymor
