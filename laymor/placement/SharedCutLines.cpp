/*
 * Finds the stretches of a placed item's outline that run along marker borders or along earlier
 * items, and takes them out of the item's cut path so the common line is not cut twice. Stretches
 * are gathered edge by edge as records of edge numbers and offsets, trimmed round notches, then
 * snapped to vertices, sorted and merged. The surviving ends become real outline vertices, because
 * the cut chain can start and stop at vertices only. The chain is then rebuilt from the gaps
 * between records. Inserting a vertex renumbers edges, so the outline, the record list, the placed
 * copy and the chains of items sharing the outline must change together.
 */
#include "laymor/placement/SharedCutLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/placement/OutlineGeometry.h"
#include "misc/DoubleRect.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Serves both as the length below which two points count as one and as the smallest fraction of a
// stretch worth keeping beside a notch.
constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kNotchesShown = 0x100u;
constexpr unsigned kCutInternalsShown = 0x200000u;

using Box = CDoubleRect;

Box SegmentBox(double x1, double y1, double x2, double y2)
{
    // The corners are sorted, so the segment may run in either direction.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool Apart(const Box& a, const Box& b, double d)
{
    // A gap wider than d along either axis is enough to rule the pair out; boxes that pass may
    // still be farther apart than d, so the exact distance tests must follow.
    return a.xmin - b.xmax > d || b.xmin - a.xmax > d || a.ymin - b.ymax > d || b.ymin - a.ymax > d;
}

const InterfacePoint& Vertex(const PieceRecord* r, int i)
{
    // The index wraps both ways, so Vertex(r, i + 1) on the last edge gives vertex 0. The record
    // must have at least one point, or the modulo divides by zero.
    const int n = r->pointCount;
    return r->points[static_cast<std::size_t>(((i % n) + n) % n)];
}

// Distance of a point from the segment a-b, with the foot on the segment (its end where the
// perpendicular falls beyond it).
// The piece's cut outline record of the item (net outline when buffered).
PieceRecord* CutOutlineOf(int itemIndex) { return const_cast<PieceRecord*>(ItemOutlineRecord(itemIndex, 1)); }

void Remove(SharedSegment* list, int* count, int at)
{
    // The order of the rest is kept, which the sorted list relies on. The next record slides into
    // place `at`, so a loop that goes forward must step its index back after the call.
    std::copy(list + at + 1, list + *count, list + at);
    --*count;
}

// The length of a record along the outline.
double RecordLength(const PieceRecord* placed, const SharedSegment& s)
{
    const int n = placed->pointCount;
    // Offsets are measured from the first vertex of their own edge, so the full length of each
    // edge left behind is added. From edge 3 at offset 4 to edge 4 at offset 2, with edge 3 being
    // 10 long: 2 - 4 + 10 = 8. The walk wraps past vertex 0.
    double length = s.endOffset - s.startOffset;
    for (int e = s.fromEdge; e != s.toEdge; e = (e + 1) % n)
        length += OutlinePointDistance(placed, e, (e + 1) % n);
    return length;
}

// Shortens the list around the notches cut together with the outline, so that the notch
// gap on each side of each stays in the cut path.
void KeepNotchGaps(int itemIndex, const PieceRecord* placed, double notchGap, SharedSegment* list, int* count)
{
    // Must run before snapping and merging: each record still lies on a single edge here, so the
    // straight line between its ends is the stretch itself and the box and foot tests hold.
    const PieceRecord* outline = CutOutlineOf(itemIndex);
    if (outline == nullptr || outline->internals == nullptr)
        return;
    PlacedItem& item = *ItemAt(itemIndex);
    for (const InternalObject& notch : *outline->internals) {
        if (!IsNotchType(notch.kind) || IsDrawOnlyInternal(notch) || GetCutTime(notch.modeCode) != 2)
            continue;
        // A notch that is not a line has width, so the gap is at least half its size to each side.
        const double g = IsLineNotch(notch.kind) ? notchGap : std::max(notchGap, notch.size / 2.0);
        double nx = notch.x, ny = notch.y;
        // Notches are stored in piece coordinates while the records are in marker coordinates.
        ApplyPlacement(&nx, &ny, 1, &item.transform, 0);
        for (int t = 0; t < *count; ++t) {
            SharedSegment& s = list[t];
            const Box box = SegmentBox(s.startX, s.startY, s.endX, s.endY);
            if (nx < box.xmin - kTol || nx > box.xmax + kTol || ny < box.ymin - kTol || ny > box.ymax + kTol)
                continue;
            const InterfacePoint foot = SegmentFoot({nx, ny}, {s.startX, s.startY}, {s.endX, s.endY});
            if (Distance(foot, {nx, ny}) > kTol)
                continue;
            const double fx = foot.x, fy = foot.y;
            const double d1 = Distance(s.startX, s.startY, fx, fy), d2 = Distance(s.endX, s.endY, fx, fy);
            // The fractions of the way from each end towards the notch that remain shared; 0 when
            // the notch is within g of that end. With d1 = 10 and g = 2, r1 is 0.8.
            const double r1 = d1 > g ? (d1 - g) / d1 : 0.0, r2 = d2 > g ? (d2 - g) / d2 : 0.0;
            const double p1x = s.startX + r1 * (fx - s.startX), p1y = s.startY + r1 * (fy - s.startY);
            const double p2x = s.endX + r2 * (fx - s.endX), p2y = s.endY + r2 * (fy - s.endY);
            // Moving an end changes its offset too, measured afresh from the first vertex of the
            // edge it lies on.
            auto endAt = [&](SharedSegment& r, double x, double y) {
                r.endX = x;
                r.endY = y;
                const InterfacePoint& v = Vertex(placed, r.toEdge);
                r.endOffset = Distance(v.x, v.y, x, y);
            };
            auto startAt = [&](SharedSegment& r, double x, double y) {
                r.startX = x;
                r.startY = y;
                const InterfacePoint& v = Vertex(placed, r.fromEdge);
                r.startOffset = Distance(v.x, v.y, x, y);
            };
            // For a record from 0 to 10 and g = 2, a notch at 6 leaves 0 to 4 and 8 to 10, one at
            // 1 leaves 3 to 10, and a record with both ends within g of the notch goes altogether.
            if (r1 >= kTol && r2 >= kTol) {
                if (*count >= kMaxSharedSegments) {
                    // No room for the second part: the stretch beyond the notch stays cut.
                    endAt(s, p1x, p1y);
                    continue;
                }
                // Opens a slot behind t by moving the tail from its far end, so no record is
                // overwritten before it is copied; the room for one more was checked above.
                std::copy_backward(list + t + 1, list + *count, list + *count + 1);
                ++*count;
                SharedSegment& copy = list[t + 1];
                copy = s;
                endAt(list[t], p1x, p1y);
                startAt(copy, p2x, p2y);
                // Skips the second part, which already keeps its distance from this notch. Later
                // notches test both parts.
                ++t;
            } else if (r1 >= kTol) {
                endAt(s, p1x, p1y);
            } else if (r2 >= kTol) {
                startAt(s, p2x, p2y);
            } else {
                Remove(list, count, t);
                --t;
            }
        }
    }
}

void SnapToVertices(const PieceRecord* placed, SharedSegment* list, int* count)
{
    // Gives the end of edge i and the start of edge i + 1 the same name, i + 1 at offset 0, so
    // that records meeting at a vertex can be recognised as touching when merged.
    const int n = placed->pointCount;
    for (int t = 0; t < *count; ++t) {
        SharedSegment& s = list[t];
        if (OutlinePointDistance(placed, s.fromEdge, (s.fromEdge + 1) % n) - s.startOffset < kTol) {
            // A record that starts at the end of its own and only edge has no length left.
            if (s.fromEdge == s.toEdge) {
                Remove(list, count, t);
                --t;
                continue;
            }
            s.fromEdge = (s.fromEdge + 1) % n;
            s.startOffset = 0.0;
        }
        if (OutlinePointDistance(placed, s.toEdge, (s.toEdge + 1) % n) - s.endOffset < kTol) {
            s.toEdge = (s.toEdge + 1) % n;
            s.endOffset = 0.0;
        }
    }
}

void MergeOverlaps(const PieceRecord* placed, SharedSegment* list, int* count)
{
    // Needs the list sorted by CompareSharedSegments, since only cyclic neighbours are compared.
    // The last record is also compared with the first, because a stretch may run through vertex 0.
    const int n = placed->pointCount;
    for (int m = 0; *count >= 2 && m < *count;) {
        const int next = (m + 1) % *count;
        SharedSegment &a = list[m], &b = list[next];
        // Edge numbers are unrolled past n so that they can be compared across vertex 0. With n =
        // 4, a record from edge 3 to edge 0 ends at 4, and the first record, starting on edge 0,
        // then starts at 4 as well.
        const int e = a.toEdge + (a.toEdge < a.fromEdge ? n : 0);
        const int s = b.fromEdge + (next == 0 ? n : 0);
        if (!(e > s || (e == s && b.startOffset - a.endOffset <= kTol))) {
            ++m;
            continue;
        }
        const int f = b.toEdge + (b.toEdge < s ? n : 0);
        // The end moves only if b reaches farther; a record lying inside a is simply dropped.
        if (f > e || (f == e && a.endOffset < b.endOffset)) {
            a.endX = b.endX;
            a.endY = b.endY;
            a.toEdge = b.toEdge;
            a.endOffset = b.endOffset;
        }
        // m is not advanced, so the grown record is tested against its new successor. When the
        // record removed was the first one, everything moved down a place and m follows.
        Remove(list, count, next);
        if (next < m)
            --m;
    }
}

// The cut path of the item runs over the gaps between the records only.
void RewriteCutPath(int itemIndex, const PieceRecord* placed, const SharedSegment* list, int count)
{
    PlacedItem& item = *ItemAt(itemIndex);
    CutSegment& head = item.cutChain;
    const int n = placed->pointCount;
    // A chain node running backwards stores the complement of its start vertex, so that vertex 0
    // has a negative form too: ~0 is -1. The direction the item had is kept.
    const bool forward = head.start >= 0;
    const int oldStart = forward ? head.start : ~head.start;
    const PieceRecord* outline = CutOutlineOf(itemIndex);
    // The tool is settled before the old chain is released. A chain of several nodes takes the
    // outline's own tool when that is set, a single node keeps the one it has.
    int tool = head.tool;
    if (head.next != nullptr && outline != nullptr && outline->toolLayer >= 1)
        tool = outline->toolLayer;
    FreeCutChain(&head);
    head.count = 0;
    head.tool = tool;
    head.next = nullptr;
    // Picks the record after which cutting begins, judged against the old start vertex; record 0
    // serves when none qualifies.
    int j = 0;
    for (int t = 0; t < count; ++t)
        if (forward ? list[t].toEdge <= oldStart : list[t].fromEdge >= oldStart) {
            j = t;
            break;
        }
    CutSegment* last = nullptr;
    for (int t = 0; t < count; ++t) {
        int start, edges;
        if (forward) {
            const SharedSegment& cur = list[(j + t) % count];
            const SharedSegment& following = list[(j + t + 1) % count];
            start = cur.toEdge;
            // A gap runs from the end of one record to the start of the next, modulo n. With n = 4
            // and a single record from vertex 1 to 2, the node starts at 2 and covers (1 - 2) mod
            // 4 = 3 edges: 2, 3 and 0.
            edges = ((following.fromEdge - cur.toEdge) % n + n) % n;
        } else {
            const SharedSegment& cur = list[((j - t) % count + count) % count];
            const SharedSegment& preceding = list[((j - t - 1) % count + count) % count];
            start = ~cur.fromEdge;
            // The same gap walked the other way: for that record the node starts at ~1 and runs 3
            // edges back, through 0 and 3 to vertex 2.
            edges = ((cur.fromEdge - preceding.toEdge) % n + n) % n;
        }
        // Records that meet at a vertex leave nothing to cut between them.
        if (edges == 0)
            continue;
        // The first node is the one embedded in the item, so it is filled in place; further nodes
        // are allocated and hang from it.
        CutSegment* node = last == nullptr ? &head : new CutSegment{};
        node->start = start;
        node->count = edges;
        node->tool = tool;
        node->next = nullptr;
        if (last != nullptr)
            last->next = node;
        last = node;
    }
}

}  // namespace

// Orders records by where they start along the outline, then by where they end. With equal starts,
// one that runs past vertex 0 comes after one that does not, since it ends farther along although
// its edge number is lower: 3 to 4 sorts before 3 to 0.
int CompareSharedSegments(const SharedSegment& a, const SharedSegment& b)
{
    if (a.fromEdge != b.fromEdge)
        return a.fromEdge < b.fromEdge ? -1 : 1;
    if (std::fabs(a.startOffset - b.startOffset) > kTol)
        return a.startOffset < b.startOffset ? -1 : 1;
    const bool aStraight = a.toEdge >= a.fromEdge, bStraight = b.toEdge >= b.fromEdge;
    if (aStraight != bStraight)
        return aStraight ? -1 : 1;
    if (a.toEdge != b.toEdge)
        return a.toEdge < b.toEdge ? -1 : 1;
    if (std::fabs(a.endOffset - b.endOffset) > kTol)
        return a.endOffset < b.endOffset ? -1 : 1;
    return 0;
}

// Appends the parts of the placed outline that lie along one segment. Each record covers part of
// one edge and runs in the edge's direction, whichever way the segment points. It adds to what the
// list holds and stops when the list is full, so the caller sets the count to 0 first.
void CollectSharedSegments(const PieceRecord* placed, double maxAngle, double maxDistance, double x1,
                           double y1, double x2, double y2, SharedSegment* list, int* count)
{
    if (placed == nullptr || placed->pointCount < 2 || list == nullptr || count == nullptr)
        return;
    const Box segment = SegmentBox(x1, y1, x2, y2);
    Box outline;
    GetPieceBounds(placed, &outline.xmin, &outline.ymin, &outline.xmax, &outline.ymax);
    if (Apart(segment, outline, maxDistance))
        return;
    const double theta = myArctan2(y1 - y2, x1 - x2);
    const int n = placed->pointCount;
    for (int i = 0; i < n && *count < kMaxSharedSegments; ++i) {
        const InterfacePoint &a = Vertex(placed, i), &b = Vertex(placed, i + 1);
        if (Apart(SegmentBox(a.x, a.y, b.x, b.y), segment, maxDistance))
            continue;
        const double v = std::fabs(tfNormAngle(theta - myArctan2(a.y - b.y, a.x - b.x)));
        // Both directions count as parallel, so v may be near 0 or near pi; outlines lying side by
        // side often run opposite ways.
        if (v > maxAngle && kPi - v > maxAngle)
            continue;
        const InterfacePoint p1{x1, y1}, p2{x2, y2};
        // The feet are held to the edge, so a segment end far beyond the edge gives a vertex that
        // fails the distance test below.
        const InterfacePoint f1 = SegmentFoot(p1, a, b), f2 = SegmentFoot(p2, a, b);
        const double f1x = f1.x, f1y = f1.y, f2x = f2.x, f2y = f2.y;
        const bool startNear = Distance(f1, p1) < maxDistance;
        const bool endNear = Distance(f2, p2) < maxDistance;
        const bool firstNear = SegmentDistance(a, p1, p2) < maxDistance;
        const bool secondNear = SegmentDistance(b, p1, p2) < maxDistance;
        if (!startNear && !endNear && !firstNear && !secondNear)
            continue;
        // Tells which segment end comes first along the edge, so that the record starts nearer to
        // a.
        const bool f1Nearer = Distance(f2x, f2y, a.x, a.y) > Distance(f1x, f1y, a.x, a.y);
        double sx, sy, tx, ty;
        // The edge's own vertex wins when it is close to the segment, otherwise the foot nearest
        // to it. For an edge from (0, 0) to (10, 0), a segment from (4, 0.1) to (15, 0.1) and a
        // distance of 0.5, the start is the foot (4, 0) and the end is vertex b, giving offsets 4
        // and 10.
        if (firstNear) {
            sx = a.x, sy = a.y;
        } else if (startNear && (f1Nearer || !endNear)) {
            sx = f1x, sy = f1y;
        } else if (endNear) {
            sx = f2x, sy = f2y;
        } else {
            sx = b.x, sy = b.y;
        }
        if (secondNear) {
            tx = b.x, ty = b.y;
        } else if (startNear && (!f1Nearer || !endNear)) {
            tx = f1x, ty = f1y;
        } else if (endNear) {
            tx = f2x, ty = f2y;
        } else {
            tx = a.x, ty = a.y;
        }
        // Drops contact at a single point, such as two corners touching.
        if (Distance(sx, sy, tx, ty) < kTol)
            continue;
        list[(*count)++] =
            SharedSegment{sx, sy, tx, ty, i, i, Distance(sx, sy, a.x, a.y), Distance(tx, ty, a.x, a.y)};
    }
}

// Keeps a chain covering the same path after a vertex is inserted on edge p; n is the point count
// before the insertion. For n = 4, a forward node from 3 with 2 edges and p = 0: edge 0 is on its
// way, so the count becomes 3, and the start moves to 4.
void ShiftCutChainForInsert(int n, CutSegment* path, int p)
{
    if (n <= 0)
        return;
    for (CutSegment* node = path; node != nullptr; node = node->next) {
        const bool forward = node->start >= 0;
        const int c = forward ? node->start : ~node->start;
        const int end = forward ? (c + node->count) % n : ((c - node->count) % n + n) % n;
        if (node->count >= n) {
            // Round the whole outline: the new vertex lies on its way.
            ++node->count;
        } else if (node->count > 0 && end != c) {
            // The node runs over edges c .. c + count - 1 forwards, end .. c - 1 backwards.
            const int first = forward ? c : end;
            if (((p - first) % n + n) % n < node->count)
                ++node->count;
        }
        if (c > p)
            node->start = forward ? c + 1 : ~(c + 1);
    }
}

// Turns a record end into a vertex of the stored outline and renumbers what refers to its edges.
// Returns 0 without a change when the offset is practically 0, as the vertex is there already.
// Edge and offset come by value, so rewriting the list they were read from does not disturb them.
int InsertSharedLineVertex(int itemIndex, PieceRecord* placed, int edge, double offset, double x, double y,
                           SharedSegment* list, int count)
{
    if (itemIndex < 0 || edge < 0 || placed == nullptr || offset < kTol)
        return 0;
    PieceRecord* outline = CutOutlineOf(itemIndex);
    if (outline == nullptr || outline->pointCount <= 0 || outline->pointCount >= kMaxOutlinePoints)
        return 0;
    const int n = outline->pointCount;
    const PlacedItem& item = *ItemAt(itemIndex);
    const int e = edge % n;
    // A flipped item runs through the outline in reverse: with n = 5, placed edge 1 is stored edge
    // 3.
    const int p = item.transform.flipped ? n - e - 1 : e;
    GrowPieceRecord(outline);
    if (!InsertOutlinePoint(outline, p + 1, 1))
        return 0;
    double px = x, py = y;
    ApplyInversePlacement(&px, &py, 1, &item.transform);
    outline->points[static_cast<std::size_t>(p + 1)] = {px, py};
    ShrinkPieceRecord(outline);
    UpdatePieceGeometry(outline);
    MarkerState& m = Marker();
    // Items can share one outline record, so the chain of each of them is adjusted, with the edge
    // counted in that item's own direction.
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& other = m.Items.items[static_cast<std::size_t>(i)];
        if (other.piece == nullptr || CutOutlineOf(i) != outline)
            continue;
        ShiftCutChainForInsert(n, &other.cutChain, other.transform.flipped ? n - p - 1 : p);
    }
    for (int t = 0; t < count; ++t) {
        SharedSegment& s = list[t];
        // Positions from the new vertex on move to the next edge, and those on the split edge lose
        // the offset. Inserting at edge 2, offset 3 turns a record from 2 at 3 to 2 at 7 into 3 at
        // 0 to 3 at 4.
        if (s.fromEdge > e || (s.fromEdge == e && s.startOffset > offset - kTol)) {
            if (s.fromEdge == e)
                s.startOffset -= offset;
            ++s.fromEdge;
        }
        if (s.toEdge > e || (s.toEdge == e && s.endOffset > offset - kTol)) {
            if (s.toEdge == e)
                s.endOffset -= offset;
            ++s.toEdge;
        }
    }
    // The placed copy is made again so that its numbering matches the list for the next insertion.
    GetPlacedOutline(placed, itemIndex, 1);
    return 1;
}

// Returns the number of shared stretches taken out of the item's cut path; on 0 the path stays as
// it was. The angle is in radians.
int DetectSharedCutLines(int itemIndex, int borderMask, double maxAngle, double maxDistance, double minLength,
                         double notchGap)
{
    MarkerState& m = Marker();
    const PlacedItem* item = ItemAt(itemIndex);
    if (itemIndex < 0 || item == nullptr || item->piece == nullptr || (item->flags & ItemDoNotCut))
        return 0;
    PieceRecord* placed = AllocScratchPiece();
    if (placed == nullptr)
        return 0;
    if (!GetPlacedOutline(placed, itemIndex, 1) || placed->pointCount < 2) {
        ReleaseScratchPiece();
        return 0;
    }
    UnlockAllPieces();
    std::vector<SharedSegment> storage(kMaxSharedSegments);
    SharedSegment* list = storage.data();
    int count = 0;
    // The marker borders counted as cut.
    const double length = m.MarkerLength, width = m.MarkerWidth;
    const struct {
        int bit;
        double x1, y1, x2, y2;
    } borders[] = {{BorderBottom, 0, 0, length, 0},
                   {BorderTop, 0, width, length, width},
                   {BorderLeft, 0, 0, 0, width},
                   {BorderRight, length, 0, length, width}};
    for (const auto& b : borders)
        if (borderMask & b.bit)
            CollectSharedSegments(placed, maxAngle, maxDistance, b.x1, b.y1, b.x2, b.y2, list, &count);
    // The items cut before this one.
    for (int j = 0; j < itemIndex && count < kMaxSharedSegments; ++j) {
        const PlacedItem& other = m.Items.items[static_cast<std::size_t>(j)];
        if (other.piece == nullptr || (other.flags & ItemDoNotCut))
            continue;
        if (other.minX - item->maxX > maxDistance || item->minX - other.maxX > maxDistance ||
            other.minY - item->maxY > maxDistance || item->minY - other.maxY > maxDistance)
            continue;
        PieceRecord* neighbour = AllocScratchPiece();
        if (neighbour == nullptr)
            continue;
        if (GetPlacedOutline(neighbour, j, 1) && neighbour->pointCount >= 2) {
            const int n = neighbour->pointCount;
            for (int k = 0; k < n && count < kMaxSharedSegments; ++k) {
                const InterfacePoint &a = Vertex(neighbour, k), &b = Vertex(neighbour, k + 1);
                CollectSharedSegments(placed, maxAngle, maxDistance, a.x, a.y, b.x, b.y, list, &count);
            }
        }
        // The release names no piece, so it has to pair with the allocation above, while the
        // item's own scratch piece stays in use.
        ReleaseScratchPiece();
    }
    if (count == 0) {
        ReleaseScratchPiece();
        return 0;
    }
    const unsigned show = static_cast<unsigned>(m.MarkerDisplayFlags);
    if (notchGap > kTol && (show & kNotchesShown) && (show & kCutInternalsShown))
        KeepNotchGaps(itemIndex, placed, notchGap, list, &count);
    SnapToVertices(placed, list, &count);
    std::stable_sort(list, list + count, [](const SharedSegment& a, const SharedSegment& b) {
        return CompareSharedSegments(a, b) < 0;
    });
    MergeOverlaps(placed, list, &count);
    // Length is judged after merging, so short stretches left by several neighbours count
    // together: two touching ones of 3 pass a minimum of 5.
    for (int t = 0; t < count; ++t)
        if (RecordLength(placed, list[t]) <= minLength) {
            Remove(list, &count, t);
            --t;
        }
    if (count == 0) {
        ReleaseScratchPiece();
        return 0;
    }
    // The second call reads the record again, because the first may have moved its end to another
    // edge and offset.
    for (int t = 0; t < count; ++t) {
        InsertSharedLineVertex(itemIndex, placed, list[t].fromEdge, list[t].startOffset, list[t].startX,
                               list[t].startY, list, count);
        InsertSharedLineVertex(itemIndex, placed, list[t].toEdge, list[t].endOffset, list[t].endX,
                               list[t].endY, list, count);
    }
    // Comes after all insertions, since the chain is built from edge numbers alone and ignores
    // offsets.
    RewriteCutPath(itemIndex, placed, list, count);
    ReleaseScratchPiece();
    return count;
}

}  // namespace laymor
