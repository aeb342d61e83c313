/*
 * Moves an outline outwards or inwards by a width, corner by corner, and carries arcs and holes
 * along. OffsetOutlineAround adjusts the radii, walks the corners from a convex start vertex,
 * bridges notches too narrow for the offset, and then either buffers the holes or puts back the
 * points outside a marked range. The record and its net outline must share their point numbering
 * during the walk, so points are inserted into both and the net outline is simplified only at the
 * end.
 */
#include "laymor/placement/OutlineOffset.h"

#include <algorithm>
#include <cmath>

#include "laymor/marker/PieceGeometry.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/OutlineSimplify.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Distance of p to the segment a-b, with its foot on the line; `inside` when the foot lies
// strictly inside the segment.
double DistanceToEdge(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& p,
                      InterfacePoint* foot, bool* inside)
{
    // The foot lies between the ends when its differences to them have opposite signs: ends 0 and
    // 10 with foot 4 give 4 * -6. Both axes are tried because an axis-parallel edge gives 0 in one
    // of them.
    const double d = tfDistPointLine(a.x, a.y, b.x, b.y, p.x, p.y, &foot->x, &foot->y, nullptr, kTolerance);
    *inside =
        (foot->x - a.x) * (foot->x - b.x) < -kTolerance || (foot->y - a.y) * (foot->y - b.y) < -kTolerance;
    return d;
}

void Extent(const PieceRecord* r, double* width, double* height)
{
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    *width = x1 - x0;
    *height = y1 - y0;
}

// Collapses arc runs that an offset turns inside out and grows the others' radii; true
// when a run was collapsed.
bool OffsetArcRadii(PieceRecord* r, PieceRecord* net, double side)
{
    // Without net arcs the record may not keep any either. Both may point to the same block, which
    // is then deleted only once.
    if (net->arcCount <= 0 || !HasEntries(net->arcs)) {
        ArcBlock* own = r->arcs;
        ArcBlock* netArcs = net->arcs;
        delete own;
        if (netArcs != own)
            delete netArcs;
        r->arcs = net->arcs = nullptr;
        r->arcCount = net->arcCount = 0;
        return false;
    }
    if (r->arcCount <= 0 || !HasEntries(r->arcs))
        return false;
    ArcBlock sections;
    bool collapsed = false;
    for (ArcSection a : *net->arcs) {
        // The new radius starts from the net radius, not the record's own, so repeated offsets do
        // not add up.
        const double old = a.radius;
        if (std::fabs(a.radius) > kTolerance)
            a.radius = old + side;
        // A radius that changes sign or shrinks to nothing cannot be drawn: 5 with side -6 gives
        // -1 and collapses, 5 with side 3 gives 8 and stays. The run's points are moved onto its
        // first one, except the last, where the next stretch begins.
        if (std::fabs(old) > kTolerance && a.radius * old < kTolerance) {
            const int first = std::max(a.from, 0);
            for (int j = first; j <= a.to - 1 && j < r->pointCount; ++j)
                r->points[static_cast<std::size_t>(j)] = r->points[static_cast<std::size_t>(first)];
            collapsed = true;
            continue;
        }
        sections.push_back(a);
    }
    *r->arcs = std::move(sections);
    r->arcCount = static_cast<int>(r->arcs->size());
    if (r->arcs->empty()) {
        delete r->arcs;
        r->arcs = nullptr;
    }
    return collapsed;
}

// Puts the points outside the buffer range back from the net outline and takes the arc
// sections outside it back to their net radii.
void RestoreOutsideRange(PieceRecord* r, const PieceRecord* net, double side)
{
    const int rs = r->markPointA, re = r->markPointB;
    auto restore = [&](int j) {
        if (j >= 0 && j < net->pointCount && j < r->pointCount)
            r->points[static_cast<std::size_t>(j)] = net->points[static_cast<std::size_t>(j)];
    };
    // A range with A at or above B runs through the end of the outline. With A = 8, B = 2 and 10
    // points, 8, 9, 0, 1, 2 are buffered and 3 to 7 are restored.
    if (rs < re) {
        for (int j = 0; j < rs; ++j)
            restore(j);
        for (int j = re + 1; j < net->pointCount; ++j)
            restore(j);
    } else {
        for (int j = re + 1; j < rs; ++j)
            restore(j);
    }
    if (r->arcCount <= 1 || !HasEntries(r->arcs))
        return;
    auto inside = [&](int j) { return rs < re ? (j >= rs && j <= re) : (j >= rs || j <= re); };
    ArcBlock kept;
    for (ArcSection a : *r->arcs) {
        const bool fromIn = inside(a.from), toIn = inside(a.to);
        if (fromIn && toIn) {
            kept.push_back(a);
            continue;
        }
        bool crosses = false;
        const int first = std::max(a.from, 0);
        for (int j = first; j <= a.to && j <= first + r->pointCount && !crosses; ++j)
            crosses = inside(j % std::max(r->pointCount, 1));
        // A section partly in and partly out of the range has no single radius any more, so it is
        // dropped.
        if (crosses)
            continue;
        // Wholly outside the range, the points are back on the net outline and the offset must
        // come off the radius again.
        if (std::fabs(a.radius) > kTolerance)
            a.radius -= side;
        if (a.from > 0)
            --a.from;
        if (a.to < r->pointCount)
            ++a.to;
        kept.push_back(a);
    }
    *r->arcs = std::move(kept);
    r->arcCount = static_cast<int>(r->arcs->size());
    if (r->arcs->empty()) {
        delete r->arcs;
        r->arcs = nullptr;
    }
}

}  // namespace

int OffsetOutlineAround(PieceRecord* r, PieceRecord* net, double w, int* startOut)
{
    // Two facing parts each move by w, so anything closer than twice the width would meet.
    const double d2 = 2.0 * std::fabs(w) + kTolerance;
    if (std::fabs(w) < kTolerance || r->pointCount < 3)
        return 1;
    double netWidth, netHeight;
    Extent(net, &netWidth, &netHeight);
    // An inward offset needs room in both directions and enough area. A 100 x 50 rectangle passes
    // at 2, with about 1200 against 5000, and fails at 10, with about 6000. The points then stay
    // unmoved, and the result is still 1, with code 500 as the sign.
    if (w < 0.0 && !(d2 <= netWidth && d2 <= netHeight && 2.0 * (netWidth + netHeight) * d2 <= net->area)) {
        r->bufferCode = 500;
        return 1;
    }
    const double side = r->clockwise ? w : -w;
    if (OffsetArcRadii(r, net, side))
        SimplifyPieceOutline(r, kTolerance, 1, nullptr, nullptr);

    int s = -1;
    s = FindStartVertex(r, &s);
    if (startOut != nullptr)
        *startOut = s;
    // Positions in the walk count from the start vertex, and both lambdas read the current point
    // count, which grows with each bevel.
    auto index = [&](int k) { return ((s + k) % r->pointCount + r->pointCount) % r->pointCount; };
    auto vertex = [&](int k) -> InterfacePoint& { return r->points[static_cast<std::size_t>(index(k))]; };
    // Kept as a copy because the walk overwrites the start vertex at once, while the last corner
    // still needs its original place.
    const InterfacePoint first = vertex(0);
    const int winding = r->clockwise ? 1 : 0;

    int b = r->pointCount - 1;
    if (w > kTolerance) {
        // Looks back for the last vertex that can take the offset; the loop below then moves
        // forward to the first place near enough to the start vertex for the gap between to be
        // bridged. If none is near, the real predecessor is used.
        while (b > 1 && ClassifyOutlineVertex(r, index(b), w) != 0)
            --b;
        const InterfacePoint before = vertex(r->pointCount - 1);
        while (b < r->pointCount - 1) {
            if (Distance(vertex(b), first) < d2)
                break;
            const InterfacePoint old = vertex(b);
            ++b;
            InterfacePoint foot;
            bool inside = false;
            if (DistanceToEdge(first, before, old, &foot, &inside) < d2 && inside) {
                vertex(b) = foot;
                break;
            }
            if (DistanceToEdge(old, vertex(b), first, &foot, &inside) < d2 && inside) {
                vertex(b) = foot;
                break;
            }
        }
    }

    InterfacePoint prev = vertex(b);
    InterfacePoint cur = first;
    int k = 0, a = 1;
    for (;;) {
        const InterfacePoint i = vertex(k);
        const InterfacePoint next = vertex(k + 1);
        if (w > kTolerance)
            while (a < r->pointCount && ClassifyOutlineVertex(r, index(a), w) != 0)
                ++a;
        // Works back from the next usable vertex towards the current one. The first place within
        // reach closes the notch at that point; otherwise the walk ends at the direct neighbour,
        // and wide notches are followed point by point.
        while (a > k + 1) {
            if (Distance(vertex(a), i) < d2)
                break;
            const InterfacePoint ahead = vertex(a);
            --a;
            InterfacePoint foot;
            bool inside = false;
            if (DistanceToEdge(cur, next, ahead, &foot, &inside) < d2 && inside) {
                vertex(a) = foot;
                break;
            }
            if (DistanceToEdge(ahead, vertex(a), cur, &foot, &inside) < d2 && inside) {
                vertex(a) = foot;
                break;
            }
        }
        // Reaching the point count means the walk is round; a then becomes 0 and marks the last
        // corner.
        const int end = std::min(a, r->pointCount);
        a = end % r->pointCount;
        const InterfacePoint after = a == 0 ? first : vertex(a);
        InterfacePoint x, y;
        int bevel = 0;
        if (w > 0.0)
            bevel = tfFindBufferPoints(prev.x, prev.y, cur.x, cur.y, after.x, after.y, w, winding, &x.x, &x.y,
                                       &y.x, &y.y);
        else
            tfFindVertex(prev.x, prev.y, cur.x, cur.y, after.x, after.y, w, winding, 1, 1, &x.x, &x.y);
        // The unmoved point is saved before the loop below overwrites it, since the next corner is
        // built from original edges.
        prev = i;
        const InterfacePoint nextCur = after;
        // Bridged points are stacked on the corner instead of removed, which keeps the numbering
        // equal to the net outline's. With k = 3 and a = 6, points 3, 4 and 5 all take the same
        // place.
        for (int j = k; j < end; ++j)
            vertex(j) = x;
        cur = nextCur;
        if (bevel) {
            // A bevel needs a free slot in both records; without one the offset is refused.
            if (r->pointCount >= kMaxOutlinePoints || net->pointCount >= kMaxOutlinePoints)
                return 0;
            // A bevel after the last vertex goes in before the first one (or at the end).
            const int slot = a == 0 ? (s > 0 ? s : r->pointCount) : index(a);
            InsertOutlinePoint(r, slot, 0);
            InsertOutlinePoint(net, slot, 0);
            r->points[static_cast<std::size_t>(slot)] = y;
            // A slot at or before the start pushes the start up by one, so the walk's positions
            // still meet the same vertices. With 6 points, start 4 and a = 3, the slot is 1 and
            // the start becomes 5.
            if (slot < s || (a == 0 && slot == s))
                ++s;
            if (a != 0)
                ++a;
        }
        if (a == 0)
            break;
        k = a;
        a = a + 1;
    }

    const int n = r->pointCount;
    // Missing or equal marks mean the whole outline was buffered, and only then do the holes
    // follow.
    if (r->markPointA < 0 || r->markPointB < 0 || r->markPointA % n == r->markPointB % n) {
        r->markPointA = r->markPointB = 0;
        if (!BufferPieceHoles(r, net, w))
            return 0;
    }
    r->markPointA %= n;
    r->markPointB %= n;
    // Marks where A comes right after B enclose every point, such as 5 and 4, so nothing lies
    // outside to restore.
    const bool empty = r->markPointA == r->markPointB || r->markPointA == (r->markPointB + 1) % n;
    if (w < 0.0 || r->holeSlot != 0 || empty) {
        SimplifyPieceOutline(net, kTolerance, 1, nullptr, nullptr);
        return 1;
    }
    // Must run before the net outline is simplified, because it copies points by equal index.
    RestoreOutsideRange(r, net, side);
    SimplifyPieceOutline(net, kTolerance, 1, nullptr, nullptr);
    return 1;
}

int BufferPieceHoles(PieceRecord* r, PieceRecord* net, double w)
{
    if (!HasEntries(r->holes) || net == nullptr || !HasEntries(net->holes) || r->holeCount != net->holeCount)
        return 1;
    const std::size_t count = std::min(r->holes->size(), net->holes->size());
    for (std::size_t i = 0; i < count; ++i) {
        PieceRecord* hole = (*r->holes)[i];
        PieceRecord* netHole = (*net->holes)[i];
        if (hole == nullptr || netHole == nullptr)
            continue;
        int start = -1;
        // The sign turns because a growing piece has shrinking holes, and it turns again for
        // islands inside a hole. A hole too small for this still returns 1; only a bevel without a
        // free slot stops the loop.
        if (!OffsetOutlineAround(hole, netHole, -w, &start))
            return 0;
    }
    return 1;
}

}  // namespace laymor
