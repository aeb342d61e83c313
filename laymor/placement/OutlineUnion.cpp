/*
 * Merges several polygons, or the selected placed items, into one closed outline and can register
 * it as a block piece. MakeUnionBlock copies and places each item's points, UniteOutlines takes
 * the gap to bridge from ConnectingGap, grows the copies, unites them and shrinks the result, and
 * AddBlockPiece turns the points into a record. PolygonDistance reports touching polygons as the
 * working tolerance and not as zero; the growth relies on this, since even touching pieces then
 * grow enough to overlap. The work is done on copies, so input polygons and pieces keep their
 * points.
 */
#include "laymor/placement/OutlineUnion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "compact/polygon/PolygonExports.h"
#include "geomcore/shared/AlgoException.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/StyleMaintenance.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Zero inside the box; for p = (5, 7) and a box from (0, 0) to (2, 3) it is 3 * 3 + 4 * 4 = 25. It
// stays squared to match the values it is compared with in PolygonDistance.
double BoxDistanceSquared(const InterfacePoint& p, const CDoubleRect& b)
{
    const double dx = std::max({b.xmin - p.x, 0.0, p.x - b.xmax});
    const double dy = std::max({b.ymin - p.y, 0.0, p.y - b.ymax});
    return dx * dx + dy * dy;
}

bool InBox(const InterfacePoint& p, const CDoubleRect& b) { return b.HoldsPoint(p.x, p.y); }

// Offsets a polygon in place by the compaction library; false when it failed or the
// result does not fit the room.
bool Offset(std::vector<InterfacePoint>& polygon, int* count, double distance)
{
    // The library gets the full room to write into, so afterwards only *count tells how many
    // points are valid, not the vector's size. On failure *count keeps its old value.
    polygon.resize(kMaxOutlinePoints);
    InterfacePoint* p = polygon.data();
    std::int32_t n = *count;
    if (!PolygonBuffer(&p, &n, kMaxOutlinePoints, kTolerance, distance, 1.0) || n < 3 ||
        n >= kMaxOutlinePoints)
        return false;
    *count = n;
    return true;
}

}  // namespace

CDoubleRect PolygonBox(int count, const InterfacePoint* points)
{
    CDoubleRect box;
    if (count > 0)
        tfPolMinMax(count, points, &box.xmin, &box.ymin, &box.xmax, &box.ymax);
    return box;
}

double PolygonDistance(int na, const InterfacePoint* a, const CDoubleRect& ba, int nb,
                       const InterfacePoint* b, const CDoubleRect& bb, double tolerance, double* dx,
                       double* dy)
{
    if (dx != nullptr)
        *dx = 0.0;
    if (dy != nullptr)
        *dy = 0.0;
    if (na <= 0 || nb <= 0 || a == nullptr || b == nullptr)
        return 0.0;
    const double t = tolerance > kTolerance ? tolerance : kTolerance;
    // Polygons with nearly the same box are taken as touching without a look at their points.
    if (std::fabs(ba.xmin - bb.xmin) <= t && std::fabs(ba.ymin - bb.ymin) <= t &&
        std::fabs(ba.xmax - bb.xmax) <= t && std::fabs(ba.ymax - bb.ymax) <= t)
        return t;
    // Both directions are tested, since either polygon may lie wholly inside the other, with its
    // vertices far from the outer edges.
    if (ba.IntersectRect(bb)) {
        for (int i = 0; i < na; ++i)
            if (InBox(a[i], bb) && tfPolIntPoint(nb, b, a[i].x, a[i].y) != 0)
                return t;
        for (int i = 0; i < nb; ++i)
            if (InBox(b[i], ba) && tfPolIntPoint(na, a, b[i].x, b[i].y) != 0)
                return t;
    }
    double best = std::numeric_limits<double>::max();
    double bx = 0.0, by = 0.0;
    bool found = false;
    auto scan = [&](int nv, const InterfacePoint* v, int ne, const InterfacePoint* e, const CDoubleRect& eb,
                    bool fromA) {
        for (int i = 1; i < nv; ++i) {
            // No edge comes nearer to the vertex than the box round all of them, so a vertex whose
            // box distance reaches the best so far can skip its whole edge loop.
            if (found && BoxDistanceSquared(v[i], eb) >= best)
                continue;
            for (int j = 0; j < ne; ++j) {
                const InterfacePoint& p = e[j];
                const InterfacePoint& q = e[(j + 1) % ne];
                double fx, fy;
                int where = 0;
                // With the negative tolerance the result is used as a squared distance: it is
                // compared with t * t, and the root is taken only at the end. For where = 1 or 2
                // the closest point is the edge's end p or q.
                const double d2 =
                    tfDistPointLine(p.x, p.y, q.x, q.y, v[i].x, v[i].y, &fx, &fy, &where, -kTolerance);
                if (where == 1) {
                    fx = p.x;
                    fy = p.y;
                } else if (where == 2) {
                    fx = q.x;
                    fy = q.y;
                }
                if (d2 < t * t)
                    return true;
                if (!found || d2 < best) {
                    found = true;
                    best = d2;
                    // The vector must run from A to B in both passes: in the first the vertex
                    // belongs to A and the closest point to B, in the second it is the other way
                    // round, so the sign turns.
                    bx = fromA ? fx - v[i].x : v[i].x - fx;
                    by = fromA ? fy - v[i].y : v[i].y - fy;
                }
            }
        }
        return false;
    };
    // The second pass keeps the best of the first and only improves on it. Both are needed because
    // the closest approach of separate polygons involves a vertex of one of them, and it can be
    // either.
    if (scan(na, a, nb, b, bb, true) || scan(nb, b, na, a, ba, false))
        return t;
    if (!found)
        return t;
    if (dx != nullptr)
        *dx = bx;
    if (dy != nullptr)
        *dy = by;
    return std::sqrt(best);
}

// The answer is the longest link of the shortest tree, not the largest distance: with gaps of 2
// between polygons 0 and 1, 5 between 1 and 2 and 9 between 0 and 2, the tree takes 2 and 5 and
// the result is 5.
double ConnectingGap(int n, const CDoubleRect* boxes, const int* counts,
                     const InterfacePoint* const* polygons, double tolerance)
{
    if (n < 2)
        return 0.0;
    auto distance = [&](int i, int j) {
        return PolygonDistance(counts[i], polygons[i], boxes[i], counts[j], polygons[j], boxes[j], tolerance,
                               nullptr, nullptr);
    };
    if (n == 2)
        return distance(0, 1);
    // Prim's tree over the matrix of distances, each distance measured only when the gap
    // between the two boxes (never more than it) could still beat the nearest so far.
    std::vector<double> d(static_cast<std::size_t>(n * n), -1.0);
    auto measured = [&](int i, int j) {
        // A pair shares one cell, smaller index first, since the distance is the same both ways;
        // -1 marks a pair not measured yet.
        double& cell = d[static_cast<std::size_t>(std::min(i, j) * n + std::max(i, j))];
        if (cell < 0.0)
            cell = distance(i, j);
        return cell;
    };
    auto boxGap = [&](int i, int j) {
        const double gx = std::max({boxes[j].xmin - boxes[i].xmax, boxes[i].xmin - boxes[j].xmax, 0.0});
        const double gy = std::max({boxes[j].ymin - boxes[i].ymax, boxes[i].ymin - boxes[j].ymax, 0.0});
        return std::hypot(gx, gy);
    };
    std::vector<char> inTree(static_cast<std::size_t>(n), 0);
    inTree[0] = 1;
    double gap = 0.0;
    for (int added = 1; added < n; ++added) {
        double best = std::numeric_limits<double>::max();
        int next = -1;
        for (int i = 0; i < n; ++i) {
            if (!inTree[static_cast<std::size_t>(i)])
                continue;
            for (int j = 0; j < n; ++j) {
                if (inTree[static_cast<std::size_t>(j)] || (next >= 0 && boxGap(i, j) > best))
                    continue;
                const double dij = measured(i, j);
                if (dij < best) {
                    best = dij;
                    next = j;
                }
            }
        }
        inTree[static_cast<std::size_t>(next)] = 1;
        gap = std::max(gap, best);
    }
    return gap;
}

bool UniteOutlines(int* resultCount, InterfacePoint* result, int n, const CDoubleRect* boxes,
                   const int* counts, const InterfacePoint* const* polygons, double b)
{
    *resultCount = 0;
    if (n <= 0)
        return false;
    try {
        if (n == 1) {
            if (counts[0] <= 0 || counts[0] >= kMaxOutlinePoints)
                return false;
            std::vector<InterfacePoint> copy(polygons[0], polygons[0] + counts[0]);
            int count = counts[0];
            if (b > kTolerance && !Offset(copy, &count, b))
                return false;
            std::copy(copy.begin(), copy.begin() + count, result);
            *resultCount = count;
            return count > 0;
        }
        CDoubleRect all = boxes[0];
        for (int i = 1; i < n; ++i)
            all.ResizeRect(boxes[i]);
        const double s = std::min(all.Width(), all.Height());
        // For pieces within a 100 by 50 box the tolerance is 0.5, so g is at least 0.5 even when
        // they touch.
        const double g = ConnectingGap(n, boxes, counts, polygons, 0.01 * s);
        // A bridge beyond a third of a piece's smaller extent is refused: with g = 5 and b = 1, 3
        // * 4 = 12, so a single piece narrower than 12 stops the union.
        for (int i = 0; i < n; ++i)
            if (3.0 * (g - b) > std::min(boxes[i].Width(), boxes[i].Height()))
                return false;
        std::vector<std::vector<InterfacePoint>> copies(static_cast<std::size_t>(n));
        std::vector<InterfacePoint*> inputs(static_cast<std::size_t>(n));
        std::vector<std::int32_t> inCounts(static_cast<std::size_t>(n));
        // Two polygons g apart both grow by g, so the copies overlap and do not merely touch. If b
        // is the larger, the growth already gives the wanted buffer and no shrink follows.
        const double d = g > b ? g : b;
        for (int i = 0; i < n; ++i) {
            std::vector<InterfacePoint>& copy = copies[static_cast<std::size_t>(i)];
            copy.assign(polygons[i], polygons[i] + counts[i]);
            if (!tfPolClockwise(counts[i], copy.data()))
                std::reverse(copy.begin(), copy.end());
            int count = counts[i];
            if (d > kTolerance && !Offset(copy, &count, d))
                return false;
            // Taken after Offset, whose resize can move the points to other memory.
            inputs[static_cast<std::size_t>(i)] = copy.data();
            inCounts[static_cast<std::size_t>(i)] = count;
        }
        std::vector<InterfacePoint> united(kMaxOutlinePoints);
        InterfacePoint* out = united.data();
        std::int32_t outCount = kMaxOutlinePoints;
        PolygonsOr(n, inputs.data(), inCounts.data(), 1, &out, &outCount, kTolerance);
        // An outline that did not fit leaves its room untouched: refused, never cut short.
        if (outCount <= 0 || outCount >= kMaxOutlinePoints)
            return false;
        // A shrink that parts the bridged pieces again gives no union either.
        int count = outCount;
        // Growth and shrink add up to b + 0.001: for g = 5 and b = 1 the union shrinks by 3.999
        // and ends 1.001 outside the pieces. A difference of 0.002 or less is left in the result.
        if (g - b > 0.002 && !Offset(united, &count, b - g + kTolerance))
            return false;
        std::copy(united.begin(), united.begin() + count, result);
        *resultCount = count;
        return count > 0;
    } catch (...) {
        *resultCount = 0;
        return false;
    }
}

PieceRecord* MakeUnionBlock(double gap)
{
    MarkerState& m = Marker();
    if (m.Pieces.count >= kMaxPieces - 1)
        return nullptr;
    std::vector<std::vector<InterfacePoint>> outlines;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // An item counts only when it is selected and its piece is found in the piece table.
        if (!(item.flags & 1) || item.piece == nullptr || FindPieceIndex(item.piece) < 0)
            continue;
        const PieceRecord* piece = item.piece;
        std::vector<InterfacePoint> outline(piece->points.begin(), piece->points.begin() + piece->pointCount);
        if (outline.size() < 3)
            continue;
        PlacementTransform transform = item.transform;
        ApplyPlacementToPoints(outline.data(), static_cast<int>(outline.size()), &transform, 0);
        if (!tfPolClockwise(static_cast<int>(outline.size()), outline.data()))
            std::reverse(outline.begin(), outline.end());
        outlines.push_back(std::move(outline));
    }
    if (outlines.empty())
        return nullptr;
    std::vector<CDoubleRect> boxes;
    std::vector<int> counts;
    std::vector<const InterfacePoint*> polygons;
    // polygons holds pointers into outlines, so this runs after the last outline is added, and
    // outlines must stay unchanged until the union is done.
    for (const auto& outline : outlines) {
        counts.push_back(static_cast<int>(outline.size()));
        polygons.push_back(outline.data());
        boxes.push_back(PolygonBox(counts.back(), outline.data()));
    }
    std::vector<InterfacePoint> result(kMaxOutlinePoints);
    int count = 0;
    if (!UniteOutlines(&count, result.data(), static_cast<int>(outlines.size()), boxes.data(), counts.data(),
                       polygons.data(), gap))
        return nullptr;
    return AddBlockPiece(result.data(), count);
}

PieceRecord* AddBlockPiece(const InterfacePoint* points, int count)
{
    if (count < 3 || count > kMaxOutlinePoints)
        return nullptr;
    PieceRecord* block = NewPieceRecord(count);
    if (block == nullptr)
        return nullptr;
    InitPieceRecord(block, count);
    std::copy(points, points + count, block->points.begin());
    block->isBlock = 1;
    block->quantity = 1;
    block->locked = 1;
    // The geometry is brought in line with the copied points before the style and the table get
    // the block. If either refuses it, the record is freed here and the caller gets null, with
    // nothing to release.
    UpdatePieceGeometry(block);
    if (!RegisterBlockPiece(block) || !AppendPiece(block)) {
        FreePieceRecord(block, 1);
        return nullptr;
    }
    return block;
}

}  // namespace laymor
