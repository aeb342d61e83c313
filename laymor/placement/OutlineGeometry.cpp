/*
 * Answers questions about an outline's turns and about points inside it, and makes room for new
 * points. The turn at a vertex comes from the sign of CornerSum read against the stored winding
 * flag, so that flag must be right before FindStartVertex or ClassifyOutlineVertex is called.
 * Neighbours are reached by wrapping indices. InsertOutlinePoint moves the marks, extremes and arc
 * ends along with the points, which lets a walk insert points while it runs.
 */
#include "laymor/placement/OutlineGeometry.h"

#include <cmath>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Wraps any index, so -1 is the last point and n the first. The record must have at least one
// point.
const InterfacePoint& At(const PieceRecord* record, int index)
{
    const int n = record->pointCount;
    int i = index % n;
    if (i < 0)
        i += n;
    return record->points[static_cast<std::size_t>(i)];
}

// A sum of exactly 0 counts as convex in a clockwise outline and as not convex in the other
// winding.
bool IsConvex(const PieceRecord* record, double sum) { return record->clockwise ? sum >= 0.0 : sum < 0.0; }

}  // namespace

int IsPieceClockwise(const PieceRecord* record)
{
    if (record->pointCount < 3 || record->isOpen)
        return 1;
    return tfPolClockwise(record->pointCount, record->Points());
}

// The outline is tested as it stands, so with an item index it must already be placed; only the
// holes are moved here.
int PointInPieceWithHoles(const PieceRecord* record, double x, double y, int itemIndex)
{
    int r = PointInPieceOutline(record, x, y);
    if (r != 2 || record->holeCount <= 0 || !HasEntries(record->holes))
        return r;
    double sine = 0.0, cosine = 1.0;
    PlacedItem* item = itemIndex >= 0 ? ItemAt(itemIndex) : nullptr;
    if (item != nullptr) {
        // Worked out once, as all holes share the item's angle.
        sine = std::sin(item->transform.angle);
        cosine = std::cos(item->transform.angle);
    }
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return r;
    for (const PieceRecord* hole : *record->holes) {
        if (r != 2)
            break;
        // OffsetOutlineAround sets code 500 on an outline too small for its inward offset, so such
        // a hole takes nothing away.
        if (hole == nullptr || hole->bufferCode == 500)
            continue;
        CopyPieceRecord(scratch, hole);
        if (item != nullptr) {
            PlacementTransform t = item->transform;  // the axis is the item's, not reset
            TransformPieceRecordSinCos(scratch, &t, 0, sine, cosine);
        }
        // Outside is 0, on the edge 1, inside 2, so the subtraction turns inside a hole into
        // outside and leaves an edge an edge. The recursion lets an island, at 0 within the hole,
        // come back as 2.
        r = 2 - PointInPieceWithHoles(scratch, x, y, itemIndex);
    }
    // The loop leaves by break rather than return, so the scratch record is always given back.
    ReleaseScratchPiece();
    return r;
}

double CornerSum(const InterfacePoint& p, const InterfacePoint& v, const InterfacePoint& n)
{
    // Twice the signed area of the triangle, positive for clockwise with y upwards: (0,0), (0,1),
    // (1,0) gives 1.
    return (v.x - p.x) * (v.y + p.y) + (n.x - v.x) * (n.y + v.y) + (p.x - n.x) * (p.y + n.y);
}

int FindStartVertex(const PieceRecord* record, int* index)
{
    const int n = record->pointCount;
    if (n < 4)
        return 0;
    // An index in range is returned without checking that it is convex; pass -1 to force the
    // search.
    if (*index >= 0 && *index < n)
        return *index;
    *index = 0;
    int best = 0;
    double magnitude = 0.0;
    for (int i = 0; i < n; ++i) {
        const double sum = CornerSum(At(record, i - 1), At(record, i), At(record, i + 1));
        if (std::fabs(sum) >= magnitude && IsConvex(record, sum)) {
            best = i;
            magnitude = std::fabs(sum);
        }
    }
    *index = best;
    return best;
}

int ClassifyOutlineVertex(const PieceRecord* record, int index, double width)
{
    if (record->pointCount < 4)
        return 0;
    const InterfacePoint& p = At(record, index - 1);
    const InterfacePoint& v = At(record, index);
    const InterfacePoint& nx = At(record, index + 1);
    const double sum = CornerSum(p, v, nx);
    // Three points almost in line have next to no area, whichever way they turn.
    if (std::fabs(sum) < kTolerance)
        return 1;
    if (!IsConvex(record, sum))
        return 2;
    if (width <= kTolerance)
        return 0;
    double ax, ay, bx, by;
    const int bevel = tfFindBufferPoints(p.x, p.y, v.x, v.y, nx.x, nx.y, width, record->clockwise ? 1 : 0,
                                         &ax, &ay, &bx, &by);
    double x = ax, y = ay;
    // A bevelled corner has two offset points, and their midpoint stands for both in the tests.
    if (bevel) {
        x = (ax + bx) / 2.0;
        y = (ay + by) / 2.0;
    }
    int r = PointInPieceOutline(record, x, y);
    if (r > 0)
        return -r;
    // The second probe lies twice as far from the vertex: with the vertex at 0,0 and the corner at
    // 3,3 it tests 6,6, where an opposite part of the outline may lie whose own offset comes to
    // meet this one.
    r = PointInPieceOutline(record, 2.0 * x - v.x, 2.0 * y - v.y);
    return r > 0 ? -r : 0;
}

int InsertOutlinePoint(PieceRecord* record, int k, int arcMode)
{
    if (record == nullptr || record->pointCount >= kMaxOutlinePoints || k < 0)
        return 0;
    const int n = record->pointCount;
    if (k > n)
        return 0;
    if (record->points.size() < static_cast<std::size_t>(n + 1))
        record->points.resize(static_cast<std::size_t>(n + 1));
    // Runs from the end so that no point is overwritten before it is moved. Points A B C with k =
    // 1 become A B B C.
    for (int i = n; i > k; --i)
        record->points[static_cast<std::size_t>(i)] = record->points[static_cast<std::size_t>(i - 1)];
    if (k == n && n > 0)
        record->points[static_cast<std::size_t>(k)] = record->points[static_cast<std::size_t>(n - 1)];
    record->pointCount = n + 1;
    // Negative marks stay as they are because k is never negative.
    for (std::int32_t* index : {&record->markPointA, &record->markPointB, &record->minXIndex,
                                &record->minYIndex, &record->maxXIndex, &record->maxYIndex})
        if (*index >= k)
            ++*index;
    if (record->arcCount <= 0 || !HasEntries(record->arcs))
        return 1;
    ArcBlock& arcs = *record->arcs;
    for (std::size_t s = 0; s < arcs.size(); ++s) {
        ArcSection& a = arcs[s];
        if (arcMode != 0) {
            if (a.from >= k)
                ++a.from;
            if (a.to >= k)
                ++a.to;
            continue;
        }
        // A section 2..6 split at 4 becomes 2..4 and 5..7, which leaves the edge from 4 to 5
        // straight. If only one edge would remain behind the split, no second section is made.
        if (a.from < k && k < a.to) {
            if (k + 1 < a.to) {
                // The second part runs on to the old last point, one place up.
                ArcSection tail{k + 1, a.to + 1, a.radius};
                a.to = k;
                // The insertion may move the block, so the first part is shortened beforehand and
                // not touched afterwards. The tail already has its new numbers and is stepped
                // over.
                arcs.insert(arcs.begin() + static_cast<std::ptrdiff_t>(s) + 1, tail);
                record->arcCount = static_cast<int>(arcs.size());
                ++s;
            } else {
                a.to = k;
            }
            continue;
        }
        if (a.from >= k)
            ++a.from;
        // A section ending at k keeps its end on the new slot, while one starting at k moves on
        // with the old point.
        if (a.to > k)
            ++a.to;
    }
    return 1;
}

}  // namespace laymor
