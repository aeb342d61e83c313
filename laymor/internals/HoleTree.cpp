/*
 * Edits a piece's holes together with its contour and circle internals as one tree of entries,
 * kept in a flat array and linked by indices, with -1 for none. BuildHoleTree copies the outlines
 * into working records; the editing functions relink, delete and convert entries of that shared
 * tree, mostly around its current entry; ApplyHoleTree hands the kept copies to the piece, frees
 * the rest and clears the tree. Contours and circles start ahead of the holes in the top chain,
 * and a hole's children are the shapes inside it. Geometry tests between entries decide which
 * shape goes under which.
 */
#include "laymor/internals/HoleTree.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geomcore/shared/InterfacePoint.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/OutlineOffset.h"
#include "misc/Point.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

// Serves both as a zero test and as a floor under tolerances, so a marker tolerance of 0 still
// leaves a usable margin.
constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
// Two outlines closer than this count as crossing.
constexpr double kBand = 0.2;

HoleTree& T() { return Holes(); }
// There is no bounds check here, so an index that may be -1 has to pass Valid or a test against 0
// first.
HoleTreeEntry& E(int i) { return T().entries[static_cast<std::size_t>(i)]; }
bool Valid(int i) { return i >= 0 && i < static_cast<int>(T().entries.size()); }
double Tolerance() { return Marker().FlatteningTolerance; }

// True only for a proper crossing, where each segment's ends lie strictly on opposite sides of the
// other. Touching ends and collinear overlap give false; SegmentsDistance finds those through its
// four end distances.
bool SegmentsCross(InterfacePoint a, InterfacePoint b, InterfacePoint c, InterfacePoint d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

double PointSegment(InterfacePoint p, InterfacePoint a, InterfacePoint b)
{
    return tfDistPointLine(a.x, a.y, b.x, b.y, p.x, p.y, nullptr, nullptr, nullptr, kTol);
}

double SegmentsDistance(InterfacePoint a, InterfacePoint b, InterfacePoint c, InterfacePoint d)
{
    if (SegmentsCross(a, b, c, d))
        return 0.0;
    return std::min(
        {PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

bool EntryClosed(const HoleTreeEntry& e) { return (e.flags & HoleOpen) == 0; }

// The segments of an entry's working record (the closing one when closed).
int SegmentCount(const HoleTreeEntry& e)
{
    // A missing record (circles keep none) or one with fewer than two points has no segments. Four
    // points give 4 segments when closed and 3 when open; the fourth runs from point 3 to point 4
    // % 4 = 0, because PointOf wraps its index.
    const int n = e.working != nullptr ? e.working->pointCount : 0;
    if (n < 2)
        return 0;
    return EntryClosed(e) ? n : n - 1;
}
InterfacePoint PointOf(const PieceRecord* r, int i)
{
    const InterfacePoint& p = r->Points()[i % r->pointCount];
    return {p.x, p.y};
}

// A circle is boxed from centre and radius because it has no working record. Its radius may be
// negative, the sign giving a direction, hence the absolute value. For other kinds the caller must
// have checked that a working record exists.
void Box(const HoleTreeEntry& e, double* x0, double* y0, double* x1, double* y1)
{
    if (e.kind == HoleKindCircle) {
        const double r = std::fabs(e.radius);
        *x0 = e.centreX - r;
        *x1 = e.centreX + r;
        *y0 = e.centreY - r;
        *y1 = e.centreY + r;
        return;
    }
    GetPieceBounds(e.working, x0, y0, x1, y1);
}

// The outlines of two polygon entries come within the band.
bool OutlinesNear(const HoleTreeEntry& a, const HoleTreeEntry& b, double band)
{
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    Box(a, &ax0, &ay0, &ax1, &ay1);
    Box(b, &bx0, &by0, &bx1, &by1);
    // The boxes are compared first, widened by the band, and then each segment of a against the
    // box of b, so the inner loop runs only where contact is possible.
    if (ax1 + band < bx0 || bx1 + band < ax0 || ay1 + band < by0 || by1 + band < ay0)
        return false;
    const int na = SegmentCount(a), nb = SegmentCount(b);
    for (int i = 0; i < na; ++i) {
        const InterfacePoint p = PointOf(a.working, i), q = PointOf(a.working, i + 1);
        const double sx0 = std::min(p.x, q.x) - band, sx1 = std::max(p.x, q.x) + band;
        const double sy0 = std::min(p.y, q.y) - band, sy1 = std::max(p.y, q.y) + band;
        if (sx1 < bx0 || sx0 > bx1 || sy1 < by0 || sy0 > by1)
            continue;
        for (int j = 0; j < nb; ++j) {
            const InterfacePoint c = PointOf(b.working, j), d = PointOf(b.working, j + 1);
            if (std::max(c.x, d.x) < sx0 || std::min(c.x, d.x) > sx1 || std::max(c.y, d.y) < sy0 ||
                std::min(c.y, d.y) > sy1)
                continue;
            if (SegmentsDistance(p, q, c, d) < band)
                return true;
        }
    }
    // Also reached when one outline lies well inside the other; telling that from lying apart is
    // left to the caller's point tests.
    return false;
}

bool InsideOrOn(const HoleTreeEntry& e, double x, double y)
{
    return e.working != nullptr && PointInPieceOutline(e.working, x, y) != 0;
}

// Takes the entry out of its chain and repairs what pointed at it: the previous sibling, the
// parent's firstChild or the tree's head. The entry's own parent, children and level and the
// tree's counters stay as they were, so the caller has to settle those next.
void Unlink(int i)
{
    HoleTree& t = T();
    HoleTreeEntry& e = E(i);
    if (e.previous >= 0)
        E(e.previous).next = e.next;
    else if (e.parent >= 0)
        E(e.parent).firstChild = e.next;
    else if (t.head == i)
        t.head = e.next;
    if (e.next >= 0)
        E(e.next).previous = e.previous;
    e.next = e.previous = -1;
}

// The entry must already be out of its old chain, since former neighbours are not repaired here.
// Converted contours and circles enter this way, which puts them ahead of the holes.
void PushFront(int i)
{
    HoleTree& t = T();
    HoleTreeEntry& e = E(i);
    e.next = t.head;
    e.previous = -1;
    e.parent = -1;
    e.level = 0;
    if (t.head >= 0)
        E(t.head).previous = i;
    t.head = i;
}

// Walks to the end of the parent's child chain, or of the top chain when parent is -1. It sets the
// parent but not the level, which is the caller's task.
void AppendToChain(int i, int parent)
{
    HoleTree& t = T();
    int first = parent >= 0 ? E(parent).firstChild : t.head;
    HoleTreeEntry& e = E(i);
    e.parent = parent;
    e.next = -1;
    if (first < 0) {
        e.previous = -1;
        if (parent >= 0)
            E(parent).firstChild = i;
        else
            t.head = i;
        return;
    }
    while (E(first).next >= 0)
        first = E(first).next;
    E(first).next = i;
    e.previous = first;
}

// The level is left alone here too; callers set it from the parent's level and shift the subtree
// when the entry brings one along.
void MakeFirstChild(int i, int parent)
{
    HoleTreeEntry& e = E(i);
    e.parent = parent;
    e.previous = -1;
    e.next = E(parent).firstChild;
    if (e.next >= 0)
        E(e.next).previous = i;
    E(parent).firstChild = i;
}

void ReleaseWorking(HoleTreeEntry& e)
{
    if (e.working != nullptr)
        FreePieceRecord(e.working, 1);
}

// Puts the holes of one entry into consecutive slots from freeIndex on, then recurses for each, so
// siblings lie side by side and deeper levels follow. With two holes and freeIndex 3, the children
// take 3 and 4 and the first grandchild 5. Returns the number of slots used, or -1 when a hole is
// null or cannot be copied, on which the caller drops the whole tree.
int AddHoleChildren(std::vector<HoleTreeEntry>& entries, int freeIndex, int parent)
{
    const PieceRecord* source = entries[static_cast<std::size_t>(parent)].source;
    if (source == nullptr || !HasEntries(source->holes))
        return 0;
    int added = 0, previous = -1;
    std::vector<int> made;
    for (int k = 0; k < source->holeCount && k < static_cast<int>(source->holes->size()); ++k) {
        PieceRecord* hole = (*source->holes)[static_cast<std::size_t>(k)];
        if (hole == nullptr)
            return -1;
        HoleTreeEntry& e = entries[static_cast<std::size_t>(freeIndex + added)];
        e = HoleTreeEntry{};
        e.source = hole;
        e.working = DuplicatePieceRecord(hole, 1, 0, 1, 1, 0);
        if (e.working == nullptr)
            return -1;
        e.kind = e.startKind = HoleKindHole;
        e.level = entries[static_cast<std::size_t>(parent)].level + 1;
        e.parent = parent;
        e.previous = previous;
        if (previous >= 0)
            entries[static_cast<std::size_t>(previous)].next = freeIndex + added;
        else
            entries[static_cast<std::size_t>(parent)].firstChild = freeIndex + added;
        previous = freeIndex + added;
        made.push_back(freeIndex + added);
        ++added;
    }
    for (int child : made) {
        const int more = AddHoleChildren(entries, freeIndex + added, child);
        if (more < 0)
            return -1;
        added += more;
    }
    return added;
}

// Counts by the entry's present kind, so a conversion has to move its count between holeCount and
// contourCount, or a later delete would lower the wrong one.
void UncountDeleted(const HoleTreeEntry& e)
{
    HoleTree& t = T();
    --t.remaining;
    if (e.kind == HoleKindHole)
        --t.holeCount;
    else
        --t.contourCount;
}

// The flag test lets a repeated delete pass without lowering the counters twice.
void MarkDeleted(int k)
{
    if (!(E(k).flags & HoleDeleted)) {
        E(k).flags |= HoleDeleted;
        UncountDeleted(E(k));
    }
}

// Visits first, its later siblings and all their descendants, so callers pass an entry's
// firstChild to reach just what is below it. The callback runs before the links are read, so it
// may change flags and levels but not next or firstChild.
void ForSubtree(int first, const auto& f)
{
    for (int i = first; i >= 0; i = E(i).next) {
        f(i);
        ForSubtree(E(i).firstChild, f);
    }
}

// A polyline of an arc internal (its position the centre, the second point the angles).
std::vector<InterfacePoint> ArcPolyline(const InternalObject& o, double tolerance)
{
    // A negative radius is turned into a positive one by swapping the two angles and adding half a
    // turn to each.
    double r = o.size, start = o.x2, end = o.y2;
    if (r < 0) {
        const double s = start;
        start = end + kPi;
        end = s + kPi;
    }
    // Raises the end angle by whole turns until it is not below the start; the guard stops the
    // loop after 64 turns.
    for (int guard = 0; guard < 64 && end < start; ++guard)
        end += 2 * kPi;
    const double sweep = end - start, ar = std::fabs(r);
    // Takes the smaller of arc length over tolerance and about one step per 5 degrees, but at
    // least one. For a sweep of 1 radian, radius 10 and tolerance 0.01 that is some 1000 against
    // 12, so 12 segments and 13 points.
    const int n = std::max(1, std::min(static_cast<int>(sweep * ar / std::max(tolerance, kTol)) + 1,
                                       static_cast<int>(sweep * 36 / kPi) + 1));
    std::vector<InterfacePoint> pts;
    for (int k = 0; k <= n; ++k) {
        const double a = start + sweep * k / n;
        pts.push_back({o.x + ar * std::cos(a), o.y + ar * std::sin(a)});
    }
    return pts;
}

}  // namespace

HoleTree& Holes()
{
    static HoleTree tree;
    return tree;
}

// Frees the working copies before the entries that point at them go, then resets links, selection
// and counters by assigning a fresh tree. The source records are left alone, as they belong to the
// piece.
void ClearHoleTree()
{
    for (HoleTreeEntry& e : T().entries)
        ReleaseWorking(e);
    T() = HoleTree{};
}
namespace {
void ResetHoleTree() { ClearHoleTree(); }
}  // namespace
VELMORA_STATE_RESET(Document, ResetHoleTree);

// A null hole pointer still counts as one. The loop ends at the smaller of the stored count and
// the block's size, so a count that is too large reads nothing past the end.
int CountNestedHoles(const PieceRecord* record)
{
    if (record == nullptr || !HasEntries(record->holes))
        return 0;
    int n = 0;
    for (int k = 0; k < record->holeCount && k < static_cast<int>(record->holes->size()); ++k)
        n += 1 + CountNestedHoles((*record->holes)[static_cast<std::size_t>(k)]);
    return n;
}

// Gives the number of slots BuildHoleTree will fill, so both must pick the same shapes: holes at
// any depth, plus internals that are contours or circles. Changing the filter in one place alone
// would leave blank entries or run past the array.
int HoleTreeSize(const PieceRecord* record)
{
    if (record == nullptr)
        return 0;
    int n = CountNestedHoles(record);
    if (HasEntries(record->internals))
        for (int k = 0; k < record->internalCount && k < static_cast<int>(record->internals->size()); ++k) {
            const int kind = (*record->internals)[static_cast<std::size_t>(k)].kind;
            n += kind == InternalContour || kind == InternalCircle;
        }
    return n;
}

// Returns 1 with a tree ready, or 0 when there is nothing to edit, memory runs out or a shape
// cannot be copied; after a 0 the tree is empty.
int BuildHoleTree(PieceRecord* edited)
{
    ClearHoleTree();
    HoleTree& t = T();
    const int total = HoleTreeSize(edited);
    if (total == 0)
        return 0;
    try {
        // The array gets its full size at once, so references and indices taken while filling and
        // linking stay valid.
        t.entries.assign(static_cast<std::size_t>(total), HoleTreeEntry{});
    } catch (const std::bad_alloc&) {
        ClearHoleTree();
        return 0;
    }
    t.edited = edited;
    int used = 0, topHoles = 0;
    bool failed = false;
    if (HasEntries(edited->holes))
        for (int k = 0; k < edited->holeCount && k < static_cast<int>(edited->holes->size()); ++k) {
            PieceRecord* hole = (*edited->holes)[static_cast<std::size_t>(k)];
            // Top-level holes take slots 0 to topHoles - 1, which the chain join and the child
            // loop further down rely on. A failed copy is only noted here, and the copies already
            // made are freed together after both loops.
            HoleTreeEntry& e = E(used);
            e.source = hole;
            e.working = hole != nullptr ? DuplicatePieceRecord(hole, 1, 0, 1, 1, 0) : nullptr;
            failed = failed || e.working == nullptr;
            e.kind = e.startKind = HoleKindHole;
            e.sequence = used;
            e.previous = used - 1;
            if (used > 0)
                E(used - 1).next = used;
            ++used;
            ++topHoles;
        }
    int firstContour = -1, lastContour = -1, contours = 0;
    if (HasEntries(edited->internals))
        for (int k = 0; k < edited->internalCount && k < static_cast<int>(edited->internals->size()); ++k) {
            const InternalObject& o = (*edited->internals)[static_cast<std::size_t>(k)];
            if (o.kind != InternalContour && o.kind != InternalCircle)
                continue;
            HoleTreeEntry& e = E(used);
            if (o.kind == InternalContour) {
                e.source = o.contour;
                e.working = o.contour != nullptr ? DuplicatePieceRecord(o.contour, 1, 0, 1, 1, 0) : nullptr;
                failed = failed || e.working == nullptr;
                e.kind = e.startKind = HoleKindContour;
                e.flags = e.startFlags = o.contour != nullptr && o.contour->isOpen ? HoleOpen : 0;
            } else {
                // A circle needs no working record: radius and centre describe it fully until
                // CircleEntryToPolygon builds an outline.
                e.kind = e.startKind = HoleKindCircle;
                e.radius = o.size;
                e.centreX = o.x;
                e.centreY = o.y;
            }
            e.modeCode = o.modeCode;
            e.tool = o.toolLayer;
            e.previous = lastContour;
            if (lastContour >= 0)
                E(lastContour).next = used;
            else
                firstContour = used;
            lastContour = used;
            ++used;
            ++contours;
        }
    if (failed) {
        // A shape that could not be copied would vanish on apply: no tree at all.
        ClearHoleTree();
        return 0;
    }
    t.head = topHoles > 0 ? 0 : -1;
    // Joins the two chains with the contours in front: two holes and two contours give the slot
    // order 2, 3, 0, 1. ContourToHole walks back from the end of this chain and expects to meet
    // the holes before the contours.
    if (firstContour >= 0) {
        if (t.head >= 0) {
            E(lastContour).next = 0;
            E(0).previous = lastContour;
        }
        t.head = firstContour;
    }
    // Nested holes take the slots after the contours. Looping over the top holes is enough, as
    // AddHoleChildren descends by itself.
    for (int k = 0; k < topHoles; ++k) {
        const int added = AddHoleChildren(t.entries, used, k);
        if (added < 0) {
            ClearHoleTree();
            return 0;
        }
        used += added;
    }
    int seq = 0;
    for (int i = t.head; i >= 0; i = E(i).next)
        E(i).sequence = seq++;
    // By now used includes the nested holes. With 2 top holes, 1 island inside one of them and 3
    // contours it is 6, so holeCount becomes 3 while levelHoleCount is 2.
    t.holeCount = used - contours;
    t.contourCount = contours;
    t.levelHoleCount = topHoles;
    t.levelContourCount = contours;
    t.remaining = total;
    t.current = total > 0 ? t.head : -1;
    t.level = 0;
    return 1;
}

// Backs up to the first sibling of the current entry, then numbers that chain from 0 and counts
// its kinds. Chains elsewhere keep their numbers, and without a valid current entry the old counts
// stay.
void RenumberCurrentLevel()
{
    HoleTree& t = T();
    if (!Valid(t.current))
        return;
    int first = t.current;
    while (E(first).previous >= 0)
        first = E(first).previous;
    t.levelHoleCount = t.levelContourCount = 0;
    int seq = 0;
    for (int i = first; i >= 0; i = E(i).next) {
        E(i).sequence = seq++;
        if (E(i).kind == HoleKindHole)
            ++t.levelHoleCount;
        else
            ++t.levelContourCount;
    }
}

// Compares the distance from the centre to the segment with the radius less the tolerance, so a
// graze shallower than the tolerance does not count, while a segment wholly within the circle
// does. The kTol floor keeps the limit above zero for circles smaller than the tolerance.
int SegmentEntersCircle(double cx, double cy, double radius, double x1, double y1, double x2, double y2,
                        double tolerance)
{
    const double d = tfDistPointLine(x1, y1, x2, y2, cx, cy, nullptr, nullptr, nullptr, kTol);
    return d < std::max(std::fabs(radius) - tolerance, kTol) ? 1 : 0;
}

// Returns 2 for a inside b, 3 for b inside a, 1 for shapes taken to meet, and 0 for shapes apart,
// for an invalid index or for a shape without points. Swapping the arguments swaps 2 and 3, so the
// order matters to callers.
int RelateEntries(int a, int b, double tolerance)
{
    if (!Valid(a) || !Valid(b))
        return 0;
    const HoleTreeEntry& A = E(a);
    const HoleTreeEntry& B = E(b);
    const bool ac = A.kind == HoleKindCircle, bc = B.kind == HoleKindCircle;
    // Shapes whose boxes lie apart by more than the band and the tolerance are apart.
    if ((ac || (A.working != nullptr && A.working->pointCount > 0)) &&
        (bc || (B.working != nullptr && B.working->pointCount > 0))) {
        double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
        Box(A, &ax0, &ay0, &ax1, &ay1);
        Box(B, &bx0, &by0, &bx1, &by1);
        // The gap covers both the band used between polygons and the tolerance used with circles,
        // so this quick exit cannot hide a contact that the finer tests would find.
        const double gap = kBand + tolerance;
        if (ax1 + gap < bx0 || bx1 + gap < ax0 || ay1 + gap < by0 || by1 + gap < ay0)
            return 0;
    }
    if (ac && bc) {
        // Compares the centre distance c with the radii. For radii 2 and 5, centres 1 apart and
        // tolerance 0.01, 1 < 5 - 2 - 0.01 gives 2. Circles of equal radius are never nested, so
        // two that coincide give 1.
        const double d = std::fabs(A.radius), e = std::fabs(B.radius);
        const double c = std::hypot(A.centreX - B.centreX, A.centreY - B.centreY);
        if (d + e + tolerance < c)
            return 0;
        if (d < e && c < e - d - tolerance)
            return 2;
        if (d > e && c < d - e - tolerance)
            return 3;
        return 1;
    }
    if (ac || bc) {
        const HoleTreeEntry& circle = ac ? A : B;
        const HoleTreeEntry& poly = ac ? B : A;
        const int n = SegmentCount(poly);
        for (int i = 0; i < n; ++i) {
            const InterfacePoint p = PointOf(poly.working, i), q = PointOf(poly.working, i + 1);
            if (SegmentEntersCircle(circle.centreX, circle.centreY, circle.radius, p.x, p.y, q.x, q.y,
                                    tolerance))
                return 1;
        }
        if (poly.working == nullptr || poly.working->pointCount < 1)
            return 0;
        const InterfacePoint first = PointOf(poly.working, 0);
        // The polygon inside the circle, or the circle inside the polygon.
        const int polyInCircle = ac ? 3 : 2, circleInPoly = ac ? 2 : 3;
        if (std::hypot(first.x - circle.centreX, first.y - circle.centreY) < std::fabs(circle.radius))
            return polyInCircle;
        if (InsideOrOn(poly, circle.centreX, circle.centreY))
            return circleInPoly;
        return 0;
    }
    if (A.working == nullptr || B.working == nullptr || A.working->pointCount < 1 ||
        B.working->pointCount < 1)
        return 0;
    // Has to come before the point tests: once contact is ruled out, an outline lies wholly on one
    // side of the other, and a single point can speak for all of it.
    if (OutlinesNear(A, B, kBand))
        return 1;
    const InterfacePoint b0 = PointOf(B.working, 0), a0 = PointOf(A.working, 0);
    if (InsideOrOn(A, b0.x, b0.y))
        return 3;
    if (InsideOrOn(B, a0.x, a0.y))
        return 2;
    return 0;
}

// Tests whether a button, line or arc meets the inside of an entry; other kinds give 0. A button
// becomes one point, a line two and an arc a polyline, so the polygon part can treat them alike.
int InternalMeetsEntry(const InternalObject& o, int entry, double tolerance)
{
    if (!Valid(entry) || (o.kind != InternalButton && o.kind != InternalLine && o.kind != InternalArc))
        return 0;
    const HoleTreeEntry& e = E(entry);
    std::vector<InterfacePoint> line;
    if (o.kind == InternalButton)
        line = {{o.x, o.y}};
    else if (o.kind == InternalLine)
        line = {{o.x, o.y}, {o.x2, o.y2}};
    else
        line = ArcPolyline(o, tolerance);
    if (e.kind == HoleKindCircle) {
        const double R = std::fabs(e.radius);
        // Asks for a depth greater than the tolerance: with radius 3, a button 2 from the centre
        // and tolerance 0.01, 0.01 < 1 gives 1, while a button on the rim gives 0.
        if (o.kind == InternalButton)
            return tolerance < R - std::hypot(o.x - e.centreX, o.y - e.centreY) ? 1 : 0;
        if (o.kind == InternalLine)
            return SegmentEntersCircle(e.centreX, e.centreY, R, o.x, o.y, o.x2, o.y2, tolerance);
        // Compares the arc's full circle with the entry first. Too far off, or passing round the
        // entry without reaching it, gives 0, and wholly inside gives 1. In between, the arc may
        // cover just the part that stays outside, so its polyline is tested.
        const double v = R, w = std::fabs(o.size), A = std::hypot(o.x - e.centreX, o.y - e.centreY);
        if (!(v + w - tolerance >= A) || A < tolerance + w - v)
            return 0;
        if (A < v - w - tolerance)
            return 1;
        for (std::size_t k = 0; k + 1 < line.size(); ++k)
            if (SegmentEntersCircle(e.centreX, e.centreY, R, line[k].x, line[k].y, line[k + 1].x,
                                    line[k + 1].y, tolerance))
                return 1;
        return 0;
    }
    if (e.working == nullptr || e.working->pointCount < 3)
        return 0;
    // Inside the shape shrunk by twice the tolerance, or crossing its outline.
    const double margin = 2 * tolerance;
    const int n = SegmentCount(e);
    for (const InterfacePoint& p : line) {
        // A point near the outline does not count by this test even when it is inside, so an
        // object that merely lies along the edge is not taken as being in the shape.
        if (PointInPieceOutline(e.working, p.x, p.y) == 2) {
            double least = 1e30;
            for (int i = 0; i < n; ++i)
                least = std::min(least, PointSegment(p, PointOf(e.working, i), PointOf(e.working, i + 1)));
            if (least > margin)
                return 1;
        }
    }
    // Catches a line that has both ends outside but passes through the shape. A button has a
    // single point and skips this loop.
    for (std::size_t k = 0; k + 1 < line.size(); ++k)
        for (int i = 0; i < n; ++i)
            if (SegmentsCross(line[k], line[k + 1], PointOf(e.working, i), PointOf(e.working, i + 1)))
                return 1;
    return 0;
}

// Crossing the entry counts as well as lying in it. An entry flagged HoleClearInside gives 0
// without a search, and GlobalSetHoleTree asks its question only after a 1.
int ContourHasInsideObjects(int entry)
{
    HoleTree& t = T();
    if (!Valid(entry) || (E(entry).flags & HoleClearInside))
        return 0;
    // ContourToHole and ApplyHoleTree use the same widened tolerance, so what is found here is
    // judged alike when it is nested or removed.
    const double tol = Tolerance() + kTol;
    const PieceRecord* r = t.edited;
    if (r != nullptr && HasEntries(r->internals))
        for (int k = 0; k < r->internalCount && k < static_cast<int>(r->internals->size()); ++k) {
            const InternalObject& o = (*r->internals)[static_cast<std::size_t>(k)];
            if (o.kind != InternalContour && o.kind != InternalCircle && InternalMeetsEntry(o, entry, tol))
                return 1;
        }
    for (int i = 0; i < static_cast<int>(t.entries.size()); ++i) {
        if (i == entry || (E(i).flags & HoleDeleted))
            continue;
        // With this argument order 2 means that the other entry lies inside this one; a 3, this
        // one lying inside the other, is ignored.
        const int rel = RelateEntries(i, entry, tol);
        if (rel == 1 || rel == 2)
            return 1;
    }
    return 0;
}

// Marks without unlinking, so the subtree should hang from an entry that is already out of its
// chain; otherwise walks along the chains would still reach it.
void MarkSubtreeDeleted(int first)
{
    ForSubtree(first, [](int i) { MarkDeleted(i); });
}

void LowerSubtreeLevel(int first) { ShiftSubtreeLevel(first, -1); }

void ShiftSubtreeLevel(int first, int amount)
{
    ForSubtree(first, [amount](int i) { E(i).level += amount; });
}

// Deletes the current entry but keeps what it held: its children join the end of the chain it was
// in. The selection goes to the previous sibling, else the next, else the first raised child, else
// the parent. In a chain A, B, C with X under B, deleting B leaves A, C, X with A current.
void DeleteCurrentEntry()
{
    HoleTree& t = T();
    if (!Valid(t.current))
        return;
    const int i = t.current;
    HoleTreeEntry& e = E(i);
    e.flags |= HoleDeleted;
    UncountDeleted(e);
    int chainCount = 0;
    for (int k = i; k >= 0; k = E(k).previous)
        ++chainCount;
    for (int k = e.next; k >= 0; k = E(k).next)
        ++chainCount;
    // With no entry remaining the tree is only marked empty. The entries stay in the array, so
    // their working copies can still be freed later.
    if (t.head == -1 || t.remaining <= 0 || chainCount <= 0) {
        t.head = t.current = -1;
        t.level = 0;
        return;
    }
    if (e.kind == HoleKindHole)
        --t.levelHoleCount;
    else
        --t.levelContourCount;
    const int parent = e.parent, children = e.firstChild;
    int newCurrent = -1;
    if (e.previous < 0) {
        newCurrent = e.next >= 0 ? e.next : -1;
        if (parent >= 0)
            E(parent).firstChild = e.next;
        else
            t.head = e.next;
    } else {
        E(e.previous).next = e.next;
        newCurrent = e.previous;
    }
    if (e.next >= 0)
        E(e.next).previous = e.previous;
    e.next = e.previous = -1;
    e.firstChild = -1;
    // Its islands (or holes) move up a level, to the end of the chain it was in.
    if (children >= 0) {
        LowerSubtreeLevel(children);
        for (int c = children; c >= 0;) {
            // Read first, because AppendToChain overwrites the child's next.
            const int after = E(c).next;
            AppendToChain(c, parent);
            E(c).level = parent >= 0 ? E(parent).level + 1 : 0;
            c = after;
        }
        if (newCurrent < 0)
            newCurrent = parent >= 0 ? E(parent).firstChild : t.head;
    }
    if (t.head == -1 && parent < 0)
        t.head = children;
    if (newCurrent < 0)
        newCurrent = parent >= 0 ? parent : t.head;
    t.current = newCurrent;
    t.level = Valid(t.current) ? E(t.current).level : 0;
    RenumberCurrentLevel();
}

// Looks up the sibling numbered x and takes its place: before it when moving towards the start,
// after it when moving towards the end. In A0 B1 C2 D3, moving D to 1 gives A D B C, and moving A
// to 2 gives B C A D, so the entry ends up numbered x either way. An unknown number or the entry's
// own changes nothing.
void MoveCurrentInSequence(int x)
{
    HoleTree& t = T();
    if (!Valid(t.current))
        return;
    const int i = t.current;
    int first = i;
    while (E(first).previous >= 0)
        first = E(first).previous;
    int target = -1;
    for (int k = first; k >= 0; k = E(k).next)
        if (E(k).sequence == x)
            target = k;
    if (target < 0 || target == i)
        return;
    const int parent = E(i).parent;
    const bool earlier = x < E(i).sequence;
    Unlink(i);
    E(i).parent = parent;
    if (earlier) {
        const int before = E(target).previous;
        E(i).next = target;
        E(i).previous = before;
        E(target).previous = i;
        if (before >= 0)
            E(before).next = i;
        else if (parent >= 0)
            E(parent).firstChild = i;
        else
            t.head = i;
    } else {
        // Neither head nor firstChild needs setting in this branch: if the entry was first, Unlink
        // has already moved them on to its next sibling.
        const int after = E(target).next;
        E(i).previous = target;
        E(i).next = after;
        E(target).next = i;
        if (after >= 0)
            E(after).previous = i;
    }
    RenumberCurrentLevel();
    t.changed = 1;
}

// Frees the record's present holes, then gives it the working records of a chain, recursing for
// the holes inside each. The records change owner without being copied. Deleted entries are not
// met, as they are out of the chains.
void BuildHoleList(PieceRecord* record, int first)
{
    FreeHoles(record);
    std::vector<PieceRecord*> list;
    int position = 0;
    for (int i = first; i >= 0; i = E(i).next) {
        HoleTreeEntry& e = E(i);
        if (e.kind != HoleKindHole || e.working == nullptr)
            continue;
        PieceRecord* w = e.working;
        w->isOpen = 0;
        w->quantityPerGarment = 1;
        BuildHoleList(w, e.firstChild);
        // The slot is the position counted from 1, made negative on even levels: the first
        // top-level hole gets -1, the second hole in a chain at level 1 gets 2.
        w->holeSlot = e.level % 2 == 0 ? -(position + 1) : position + 1;
        list.push_back(w);
        ++position;
    }
    if (!list.empty()) {
        record->holes = new HoleBlock(std::move(list));
        record->holeCount = static_cast<int>(record->holes->size());
    }
}

// Writes the tree back into the edited piece and leaves the tree empty whatever the result. 1
// means applied or nothing to apply; 0 means that memory for the new internals was not to be had
// and the piece is as before. A second record, when given, receives the resulting holes and
// internals too.
int ApplyHoleTree(PieceRecord* edited, int changed, PieceRecord* piece)
{
    HoleTree& t = T();
    const int asked = changed;
    InternalBlock* fresh = nullptr;
    if (changed) {
        // Starts from the old internals, takes off each entry that began as a contour or circle
        // and adds each kept one that is such now. With 5 internals, 2 of them contours and one of
        // these turned into a hole, 5 - 1 + 1 - 1 = 4. Reserving this first makes a lack of memory
        // show before the piece is touched.
        int count = edited->internals != nullptr ? edited->internalCount : 0;
        for (const HoleTreeEntry& e : t.entries) {
            if (e.startKind != HoleKindHole)
                --count;
            if (!(e.flags & HoleDeleted) && e.kind != HoleKindHole)
                ++count;
        }
        fresh = new (std::nothrow) InternalBlock();
        if (fresh == nullptr)
            changed = 0;
        else
            try {
                fresh->reserve(static_cast<std::size_t>(std::max(count, 0)));
            } catch (const std::bad_alloc&) {
                delete fresh;
                fresh = nullptr;
                changed = 0;
            }
    }
    // A failed allocation has set changed to 0, while asked still holds the request, so both cases
    // share this exit but return different values.
    if (!changed) {
        ClearHoleTree();
        return asked ? 0 : 1;
    }
    // The sources go once the working copies take their places.
    std::vector<PieceRecord*> oldHoles;
    if (HasEntries(edited->holes))
        oldHoles.assign(edited->holes->begin(),
                        edited->holes->begin() +
                            std::min<int>(edited->holeCount, static_cast<int>(edited->holes->size())));
    // The record pointers live on in oldHoles. The pointer is nulled because BuildHoleList starts
    // by freeing the holes it finds on the record.
    delete edited->holes;
    edited->holes = nullptr;
    edited->holeCount = 0;
    int firstHole = t.head;
    while (firstHole >= 0 && E(firstHole).kind != HoleKindHole)
        firstHole = E(firstHole).next;
    BuildHoleList(edited, firstHole);
    // From here on the source pointers of the top-level hole entries must not be followed.
    for (PieceRecord*& h : oldHoles)
        FreePieceRecord(h, 1);
    // Old internals but contours and circles, then one per kept contour or circle entry.
    if (HasEntries(edited->internals))
        for (int k = 0; k < edited->internalCount && k < static_cast<int>(edited->internals->size()); ++k) {
            InternalObject& o = (*edited->internals)[static_cast<std::size_t>(k)];
            // The contour's record can go because its entry holds a working copy; a circle has
            // nothing to free, its values being in the entry.
            if (o.kind == InternalContour) {
                if (o.contour != nullptr)
                    FreePieceRecord(o.contour, 1);
                continue;
            }
            if (o.kind == InternalCircle)
                continue;
            fresh->push_back(o);
        }
    for (HoleTreeEntry& e : t.entries) {
        if ((e.flags & HoleDeleted) || e.kind == HoleKindHole)
            continue;
        InternalObject o;
        o.modeCode = e.modeCode;
        if (e.kind == HoleKindCircle) {
            o.kind = InternalCircle;
            o.toolLayer = e.tool;
            o.size = e.radius;
            o.x = e.centreX;
            o.y = e.centreY;
        } else {
            // A contour left without points is dropped, since the bounds and the last point used
            // below need at least one.
            if (e.working == nullptr || e.working->pointCount < 1) {
                ReleaseWorking(e);
                continue;
            }
            PieceRecord* w = e.working;
            w->isOpen = (e.flags & HoleOpen) ? 1 : 0;
            double x0, y0, x1, y1;
            GetPieceBounds(w, &x0, &y0, &x1, &y1);
            o.kind = InternalContour;
            o.contour = w;
            // A closed contour spanning 0 to 4 by 0 to 2 gets (2, 1) for both of its points; an
            // open one gets its last outline point as the second.
            o.x = (x0 + x1) / 2;
            o.y = (y0 + y1) / 2;
            const InterfacePoint& last = w->Points()[w->pointCount - 1];
            o.x2 = w->isOpen ? last.x : o.x;
            o.y2 = w->isOpen ? last.y : o.y;
            o.toolLayer = w->toolLayer;
        }
        fresh->push_back(o);
    }
    delete edited->internals;
    edited->internals = fresh;
    edited->internalCount = static_cast<int>(fresh->size());
    for (HoleTreeEntry& e : t.entries) {
        // No list has taken the copy of a deleted entry, so it is freed here.
        if (e.flags & HoleDeleted) {
            ReleaseWorking(e);
            continue;
        }
        if (e.working != nullptr)
            UpdatePieceGeometry(e.working);
        // Has to run while e.working is still set, since InternalMeetsEntry reads the shape
        // through the entry's index. Contours and circles are passed over because ContourToHole
        // has already nested or deleted them.
        if ((e.flags & HoleClearInside) && HasEntries(edited->internals)) {
            InternalBlock& list = *edited->internals;
            const int index = static_cast<int>(&e - t.entries.data());
            std::erase_if(list, [&](const InternalObject& o) {
                return o.kind != InternalContour && o.kind != InternalCircle &&
                       InternalMeetsEntry(o, index, Tolerance() + kTol);
            });
            edited->internalCount = static_cast<int>(list.size());
        }
        // Kept working records now belong to the piece.
        e.working = nullptr;
    }
    // Brings pointer and count into agreement, null and 0, before the second record takes over the
    // pointer.
    if (edited->internalCount == 0) {
        delete edited->internals;
        edited->internals = nullptr;
    }
    UpdatePieceGeometry(edited);
    if (piece != nullptr && piece != edited) {
        FreeHoles(piece);
        int n = 0;
        // The holes are duplicated, so buffering can change them on one record alone. The
        // internals are not: both records then point at one block, which must be deleted only
        // once.
        piece->holes = DuplicateHoleList(edited->holes, edited->holeCount, &n, 0);
        piece->holeCount = n;
        if (piece->bufferCode == 200 && std::fabs(piece->bufferSize) > kTol)
            BufferPieceHoles(piece, edited, piece->bufferSize);
        piece->internals = edited->internals;
        piece->internalCount = edited->internalCount;
    }
    // The working records belong to the piece now; with the entries gone first, ClearHoleTree has
    // none to free.
    t.entries.clear();
    ClearHoleTree();
    return 1;
}

// ------------------------------------------------------------------ conversions

int ChordArcCentre(double r, double x1, double y1, double x2, double y2, double* cx, double* cy)
{
    // The squared radius less the square of half the chord is the squared distance from the
    // chord's middle to the centre, and the sign of r picks the side. For radius 5 from (0, 0) to
    // (6, 0), 25 - 9 = 16 gives 4 and the centre (3, -4); radius -5 gives (3, 4).
    const double m = std::hypot(x2 - x1, y2 - y1);
    const double q = r * r - m * m / 4;
    // A chord longer than the diameter by a rounding error, as with a half circle, still passes
    // and has its centre in the middle. Coinciding points give no direction for the chord, and m
    // is a divisor below, so they fail.
    if (q < -kTol || m < kTol * kTol)
        return 0;
    const double t = q >= kTol ? std::sqrt(q) : 0.0;
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    if (r >= 0) {
        *cx = mx + t / m * (y2 - y1);
        *cy = my + t / m * (x1 - x2);
    } else {
        *cx = mx + t / m * (y1 - y2);
        *cy = my + t / m * (x2 - x1);
    }
    return 1;
}

// Succeeds only for a closed outline made of one run of arcs, from point 0 back to point 0, that
// agree in radius and centre within the tolerance. The outputs are written only on success.
int FitCircleToRecord(const PieceRecord* r, double* radius, double* cx, double* cy, int requireNoInternals)
{
    if (r == nullptr || r->isOpen || r->componentCount > 0 || r->arcCount < 2 || !HasEntries(r->arcs) ||
        r->pointCount < 2 || !IsCutSegmentEmpty(r->cutChain) ||
        (requireNoInternals && r->internalCount > 0 && HasEntries(r->internals)))
        return 0;
    const double tol = Tolerance();
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    if (std::fabs((x1 - x0) - (y1 - y0)) > 2 * tol)
        return 0;
    const ArcBlock& arcs = *r->arcs;
    // The first estimate comes from the bounds and takes its sign from the first arc, so an arc
    // bending the other way fails the radius comparison.
    double rad = std::copysign(std::max(x1 - x0, y1 - y0) / 2, arcs[0].radius);
    double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const int n = r->pointCount;
    int expected = 0;
    const int count = std::min<int>(r->arcCount, static_cast<int>(arcs.size()));
    for (int i = 0; i < count; ++i) {
        const ArcSection& a = arcs[static_cast<std::size_t>(i)];
        // Each arc has to begin where the one before ended. The modulo lets the last arc end at
        // index n and still meet point 0.
        if (a.from % n != expected % n || std::fabs(a.radius) < kTol || std::fabs(a.radius - rad) > tol)
            return 0;
        double ccx = 0, ccy = 0;
        const InterfacePoint& p = r->Points()[a.from % n];
        const InterfacePoint& q = r->Points()[a.to % n];
        if (!ChordArcCentre(a.radius, p.x, p.y, q.x, q.y, &ccx, &ccy) || std::fabs(ccx - mx) > tol ||
            std::fabs(ccy - my) > tol)
            return 0;
        // Running means: at i = 0 the estimate from the bounds is replaced by the first arc's own
        // values, and later arcs are averaged in. Radii 5.00 and 5.02 give (1 * 5.00 + 5.02) / 2 =
        // 5.01.
        rad = (i * rad + a.radius) / (i + 1);
        mx = (i * mx + ccx) / (i + 1);
        my = (i * my + ccy) / (i + 1);
        expected = a.to % n;
    }
    if (expected != 0)
        return 0;
    *radius = rad;
    *cx = mx;
    *cy = my;
    return 1;
}

// Builds an outline for a circle; an entry that already has one only changes its kind. Chain,
// level and counters are left to the caller. On 0 the entry is as it was.
int CircleEntryToPolygon(int i)
{
    if (!Valid(i))
        return 0;
    HoleTreeEntry& e = E(i);
    if (e.kind == HoleKindCircle) {
        const double tol = Tolerance(), ar = std::fabs(e.radius);
        int steps = 1;
        // Steps per quarter circle, from 1 to 500. Tolerance 0.01 and radius 5 give
        // asin(sqrt(0.001)) = 0.03163 and a quotient of 24.8, so 24 steps and 96 points. A radius
        // not above the tolerance keeps one step, a four-point outline.
        if (tol < ar)
            steps = std::min(
                500,
                std::max(1, static_cast<int>(std::floor(kPi / (4 * std::asin(std::sqrt(tol / (2 * ar))))))));
        PieceRecord* r = NewPieceRecord(4 * steps);
        if (r == nullptr)
            return 0;
        InitPieceRecord(r, 4 * steps);
        // The sign of the radius sets the direction: points start at the top and, with y up, run
        // clockwise for a positive radius. The arcs keep the signed radius, which lets
        // FitCircleToRecord find the circle again.
        const double s = std::copysign(kPi / (2 * steps), e.radius);
        for (int k = 0; k < 4 * steps; ++k) {
            r->points[static_cast<std::size_t>(k)] = {e.centreX + ar * std::sin(k * s),
                                                      e.centreY + ar * std::cos(k * s)};
        }
        r->arcs = new (std::nothrow) ArcBlock();
        if (r->arcs == nullptr) {
            FreePieceRecord(r, 1);
            return 0;
        }
        // The last arc ends at 4 * steps, one past the last point, which readers wrap to point 0.
        for (int q = 0; q < 4; ++q)
            r->arcs->push_back({q * steps, (q + 1) * steps, e.radius});
        r->arcCount = 4;
        UpdatePieceGeometry(r);
        ReleaseWorking(e);
        e.working = r;
    }
    e.kind = HoleKindHole;
    return 1;
}

// The entry must be a counted hole and already unlinked, because the counters move by one here and
// PushFront does not repair old neighbours. An outline made of arcs of a single circle becomes a
// plain circle entry again and gives up its record.
void EntryToContour(int i)
{
    HoleTree& t = T();
    HoleTreeEntry& e = E(i);
    double r = 0, cx = 0, cy = 0;
    if (e.working != nullptr && FitCircleToRecord(e.working, &r, &cx, &cy, 1)) {
        ReleaseWorking(e);
        e.kind = HoleKindCircle;
        e.radius = r;
        e.centreX = cx;
        e.centreY = cy;
    } else {
        e.kind = HoleKindContour;
    }
    --t.holeCount;
    ++t.contourCount;
    e.firstChild = -1;
    PushFront(i);
}

// Turns a chain and all below it into top-level contours. The links are read before they are
// overwritten. Each entry goes to the front, so children X and Y of a hole H end up in the order
// Y, X, H.
void SubtreeToContours(int first)
{
    for (int i = first; i >= 0;) {
        const int next = E(i).next, children = E(i).firstChild;
        E(i).next = E(i).previous = E(i).parent = -1;
        EntryToContour(i);
        SubtreeToContours(children);
        i = next;
    }
}

// The hole's descendants become separate contours as well, since the new contour keeps no
// children. The selection stays on the converted entry, now at level 0; sequence numbers are not
// refreshed here.
void HoleToContour()
{
    HoleTree& t = T();
    if (!Valid(t.current) || E(t.current).kind != HoleKindHole)
        return;
    const int i = t.current;
    Unlink(i);
    const int children = E(i).firstChild;
    E(i).firstChild = E(i).parent = -1;
    EntryToContour(i);
    SubtreeToContours(children);
    t.level = 0;
}

// Answer 1 deletes the entries that cross the new hole or lie in it; 2 deletes those that cross it
// and keeps those inside as children. Both flag the entry, so that applying the tree also removes
// buttons, lines and arcs that meet it.
void ContourToHole(int answer)
{
    HoleTree& t = T();
    const int i = t.current;
    if (!Valid(i) || (E(i).kind != HoleKindContour && E(i).kind != HoleKindCircle))
        return;
    const double tol = Tolerance() + kTol;
    if (answer == 1 || answer == 2)
        E(i).flags |= HoleClearInside;
    // Scans the whole array, not just the top chain, so holes at any depth are reached.
    if (answer == 1)
        for (int k = 0; k < static_cast<int>(t.entries.size()); ++k) {
            if (k == i || (E(k).flags & HoleDeleted))
                continue;
            const int rel = RelateEntries(k, i, tol);
            if (rel == 1 || rel == 2) {
                Unlink(k);
                MarkDeleted(k);
                MarkSubtreeDeleted(E(k).firstChild);
            }
        }
    if (!CircleEntryToPolygon(i))
        return;
    ++t.holeCount;
    --t.contourCount;
    // The entry moves to the very end of the top chain, so following previous from it passes the
    // other top-level entries.
    Unlink(i);
    AppendToChain(i, -1);
    E(i).level = 0;
    if (answer == 1)
        return;
    // The top-level holes before it: those inside become its islands. A hole that crosses
    // or holds it stays where it is (with answer 2 a crossing or holding one goes).
    int k = E(i).previous;
    while (k >= 0 && E(k).kind == HoleKindHole) {
        const int before = E(k).previous;
        const int r = RelateEntries(k, i, tol);
        if (r == 2) {
            Unlink(k);
            MakeFirstChild(k, i);
            // The island comes from level 0 and lands on level 1, so everything below it shifts by
            // the same 1.
            E(k).level = 1;
            ShiftSubtreeLevel(E(k).firstChild, 1);
        } else if (r != 0 && answer == 2) {
            Unlink(k);
            MarkDeleted(k);
            MarkSubtreeDeleted(E(k).firstChild);
        }
        k = before;
    }
    // Then the contours and circles before those.
    while (k >= 0) {
        const int before = E(k).previous;
        const int r = RelateEntries(k, i, tol);
        if (r == 1 || r == 2) {
            Unlink(k);
            if (answer == 2 && r == 1) {
                MarkDeleted(k);
            } else {
                // Goes down from the new hole to the innermost hole that contains k: on a hit the
                // search continues among that hole's children, otherwise with the next sibling. An
                // open contour found inside one of those children is deleted.
                int container = i;
                bool deleted = false;
                for (int w = E(container).firstChild; w >= 0;) {
                    const int c = RelateEntries(k, w, tol);
                    if ((answer == 2 && c == 1) || (c == 2 && (E(k).flags & HoleOpen))) {
                        MarkDeleted(k);
                        deleted = true;
                        break;
                    }
                    if (c == 2) {
                        container = w;
                        w = E(w).firstChild;
                    } else {
                        w = E(w).next;
                    }
                }
                if (!deleted) {
                    MakeFirstChild(k, container);
                    E(k).level = E(container).level + 1;
                    if (CircleEntryToPolygon(k)) {
                        ++t.holeCount;
                        --t.contourCount;
                    }
                    // Siblings lying inside k move under it, so the nesting does not depend on the
                    // order in which shapes are taken in. With k and b both at level 2 the shift
                    // is 2 + 1 - 2 = 1, applied to b and to all below it.
                    for (int b = E(container).firstChild; b >= 0;) {
                        const int after = E(b).next;
                        if (b != k && RelateEntries(b, k, tol) == 2) {
                            Unlink(b);
                            MakeFirstChild(b, k);
                            const int shift = E(k).level + 1 - E(b).level;
                            E(b).level += shift;
                            ShiftSubtreeLevel(E(b).firstChild, shift);
                        }
                        b = after;
                    }
                }
            }
        }
        k = before;
    }
}

// Converts in bulk, closed contours and circles to holes or holes to contours, where the area lies
// within the limits. A limit not above kTol is no limit: lo 2 and hi 0 skip an area of 1.5 and
// accept one of 300.
void GlobalSetHoleTree(int toHoles, double lo, double hi, const std::function<int()>& ask)
{
    HoleTree& t = T();
    int answer = -1;  // not asked yet
    // Runs over the array because conversions relink the chains while indices stay the same. An
    // entry already converted along with another fails the kind test when its turn comes; islands
    // follow their hole whatever their own area.
    for (int i = 0; i < static_cast<int>(t.entries.size()); ++i) {
        const HoleTreeEntry& e = E(i);
        if (e.flags & HoleDeleted)
            continue;
        if (toHoles ? (e.kind == HoleKindHole || (e.flags & HoleOpen)) : e.kind != HoleKindHole)
            continue;
        const double area = HoleEntryArea(i);
        if ((lo > kTol && area < lo) || (hi > kTol && area > hi))
            continue;
        t.current = i;
        if (!toHoles) {
            HoleToContour();
            continue;
        }
        // The question comes up at the first contour that has something inside, and an answer of 0
        // or more serves for the rest. Answer 0, also taken when there is no callback, leaves such
        // contours as they are.
        if (ContourHasInsideObjects(i)) {
            if (answer < 0)
                answer = ask ? ask() : 0;
            if (answer != 0)
                ContourToHole(answer);
        } else {
            ContourToHole(0);
        }
    }
    if (!Valid(t.current) || (E(t.current).flags & HoleDeleted))
        t.current = t.head;
    // The conversions do not keep sequence numbers and level counts up to date, so both are
    // refreshed for the chain of the final selection.
    t.level = Valid(t.current) ? E(t.current).level : 0;
    RenumberCurrentLevel();
}

// Squaring makes a circle's area positive for either sign of the radius. An open contour gives 0.
double HoleEntryArea(int i)
{
    if (!Valid(i))
        return 0;
    const HoleTreeEntry& e = E(i);
    if (e.kind == HoleKindCircle)
        return e.radius * kPi * e.radius;
    if (e.working == nullptr || (e.flags & HoleOpen))
        return 0;
    return e.working->area;
}

double HoleEntryPerimeter(int i)
{
    if (!Valid(i))
        return 0;
    const HoleTreeEntry& e = E(i);
    if (e.kind == HoleKindCircle)
        return std::fabs(e.radius) * 2 * kPi;
    if (e.working == nullptr || e.working->pointCount < 1)
        return 0;
    // The record's perimeter reflects the state at the start, so an entry switched between open
    // and closed is corrected by its closing side: a unit square closed at the start has 4 and,
    // once opened, gives 4 - 1 = 3.
    double p = e.working->perimeter;
    const InterfacePoint a = PointOf(e.working, 0), b = PointOf(e.working, e.working->pointCount - 1);
    const double closing = Distance(b, a);
    const bool openNow = (e.flags & HoleOpen) != 0, openThen = (e.startFlags & HoleOpen) != 0;
    if (openNow && !openThen)
        p -= closing;
    else if (!openNow && openThen)
        p += closing;
    return p;
}

// Measures to the outline and not to the area, so the centre of a circle of radius 3 gives 3. An
// invalid entry, or one without segments, gives 1e30, which loses to any real distance in a search
// for the nearest.
double HoleEntryDistance(int i, double x, double y)
{
    if (!Valid(i))
        return 1e30;
    const HoleTreeEntry& e = E(i);
    if (e.kind == HoleKindCircle)
        return std::fabs(std::hypot(x - e.centreX, y - e.centreY) - std::fabs(e.radius));
    double least = 1e30;
    const int n = SegmentCount(e);
    for (int k = 0; k < n; ++k)
        least = std::min(least, PointSegment({x, y}, PointOf(e.working, k), PointOf(e.working, k + 1)));
    return least;
}

}  // namespace laymor
