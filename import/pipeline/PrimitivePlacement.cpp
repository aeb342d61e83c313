// Where a free primitive lies against a piece outline (or an item) flattened into the work
// polygon: inside, on one of its edges, across it, or not this outline's at all.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "import/pipeline/ImportContour.h"

namespace {

// Works out where one primitive lies against the polygon held in the store's workX and workY, and
// gives the answer as a single integer code. ClassifyPrimitive picks a test by the primitive's
// kind; the point and notch tests share their bodies with the ItemTest forms, a null item standing
// for a piece outline. Each test first drops primitives by caller flag and by code, then does its
// geometry. The polygon must already have been flattened from the outline or item in question, n
// being its point count. A point test may also mark its primitive used, and the text test may add
// to the candidate list.
bool CodeIn(int code, std::initializer_list<int> accepted)
{
    for (int c : accepted)
        if (c == code)
            return true;
    return false;
}

// The switches are bits of callerFlags and combine: 5 turns off points and lines but leaves texts
// on. The points bit also silences the notch tests, and the lines bit covers arcs, circles and
// polylines too.
bool PointsOff(const ImportContext& ctx) { return ctx.callerFlags & 1u; }
bool TextsOff(const ImportContext& ctx) { return ctx.callerFlags & 2u; }
bool LinesOff(const ImportContext& ctx) { return ctx.callerFlags & 4u; }

// The crossing code lies past the edge codes of the point tests: with n = 4, points on edges 0 to
// 3 give 2 to 5 and crossing gives 17.
int Crossing(int n, int strict) { return strict ? 0 : 4 * n + 1; }

bool Free(const ImportPrimitive& p) { return p.contourIndex < 1; }

// 1 when the point lies on the boundary of the work polygon.
bool OnOutline(ImportContext& ctx, double x, double y, int n)
{
    return ClassifyPointInWork(ctx, x, y, n, nullptr) == 1;
}

// Uses a fixed 0.001 rather than the import tolerance, so only a point that practically coincides
// with a vertex counts.
bool OnWorkVertex(const ImportContext& ctx, double x, double y, int n)
{
    const ImportStore& s = *ctx.store;
    for (int k = 0; k < n; ++k)
        if (ManhattanDistance(s.workX[k], s.workY[k], x, y) < 0.001)
            return true;
    return false;
}

// The segment pulled in by T at both ends when the primitive is free and long enough.
void Shortened(const ImportContext& ctx, bool free, double* x1, double* y1, double* x2, double* y2)
{
    const double len = std::hypot(*x2 - *x1, *y2 - *y1);
    // The pull-in lets a free line whose ends touch the outline still pass as inside. With T = 0.5
    // a line from (0,0) to (10,0) becomes (0.5,0) to (9.5,0), while one of length 0.75 or less
    // stays as it is. With T at zero or more, this return also catches length 0 before the
    // division below.
    if (!free || len <= 1.5 * ctx.tolerance)
        return;
    const double ux = (*x2 - *x1) / len * ctx.tolerance, uy = (*y2 - *y1) / len * ctx.tolerance;
    *x1 += ux;
    *y1 += uy;
    *x2 -= ux;
    *y2 -= uy;
}

// The distance from the point to the nearest of the first `edges` work edges, `cap` when
// none lies nearer. Only the edges within the cap are looked at where the polygon has a grid.
double NearestEdge(ImportContext& ctx, int n, int edges, double x, double y, double cap)
{
    const ImportStore& s = *ctx.store;
    // Starting from the cap means an edge farther away cannot change the result, so the grid's
    // shorter list serves as well as the full scan.
    double d = cap;
    auto take = [&](int k) {
        // The modulo joins the last point back to the first, so edge n - 1 is the closing edge; a
        // caller leaves it out by passing n - 1 as `edges`.
        const int j = (k + 1) % n;
        d = std::min(d, DistPointSegment(ctx, s.workX[k], s.workY[k], s.workX[j], s.workY[j], x, y));
    };
    if (const std::vector<int>* near = WorkEdgesNear(ctx, n, x, y, cap)) {
        for (const int k : *near)
            if (k < edges)
                take(k);
    } else {
        for (int k = 0; k < edges; ++k)
            take(k);
    }
    return d;
}

// The first of the first `edges` work edges nearer to the point than `reach`, leaving out
// those that skip(k, k + 1) rejects; -1 for none.
template <class Skip>
int FirstEdgeWithin(ImportContext& ctx, int n, int edges, double x, double y, double reach, Skip skip)
{
    const ImportStore& s = *ctx.store;
    auto within = [&](int k) {
        const int j = (k + 1) % n;
        return !skip(k, j) &&
               DistPointSegment(ctx, s.workX[k], s.workY[k], s.workX[j], s.workY[j], x, y) < reach;
    };
    if (const std::vector<int>* near = WorkEdgesNear(ctx, n, x, y, reach)) {
        for (const int k : *near) {
            // Stopping here, and taking the first hit as the lowest edge, both need the grid's
            // list to be in ascending order.
            if (k >= edges)
                break;
            if (within(k))
                return k;
        }
        return -1;
    }
    for (int k = 0; k < edges; ++k)
        if (within(k))
            return k;
    return -1;
}

// Edges of the work polygon a point can be next to: all n, without the closing one of an open
// polyline item.
int ItemEdgeCount(const RecognitionItem* item, int n)
{
    // For an open polyline of 5 points, edges 0 to 3 are real and edge 4 would only join its end
    // back to its start.
    if (item && item->kind == ItemPolylineRef && item->source &&
        ManhattanDistance(item->source->x1, item->source->y1, item->source->x2, item->source->y2) > 0.001)
        return n - 1;
    return n;
}

int PointTest(ImportContext& ctx, const RecognitionItem* item, ImportPrimitive& p, int n, int strict)
{
    if (PointsOff(ctx) || !CodeIn(p.code, {-1, 8, 11, 13, 15}))
        return 0;
    const ImportStore& s = *ctx.store;
    const int c = ClassifyPointInWork(ctx, p.x1, p.y1, n, nullptr);
    if (c == 0)
        return 0;
    // When isAama is set but the store has another format, a boundary point on a polygon vertex is
    // never placed. Against an outline with vertexPoints on, it is also marked used, so the lists
    // of free primitives pass over it from then on.
    if (c == 1 && ctx.isAama && s.format != ImportFormatAama && OnWorkVertex(ctx, p.x1, p.y1, n)) {
        if (!item && ctx.vertexPoints)
            p.used = 1;
        return 0;
    }
    if (c == 2)
        return 1;
    // Only boundary points get this far. One on an outline vertex is taken out of circulation here
    // without being placed.
    if (!item && ctx.vertexPoints && OnWorkVertex(ctx, p.x1, p.y1, n)) {
        p.used = 1;
        return 0;
    }
    // Zero-length edges between doubled points are skipped, or they could claim the hit in place
    // of the real edge beside them.
    const int k = FirstEdgeWithin(
        ctx, n, ItemEdgeCount(item, n), p.x1, p.y1, ctx.tolerance + ctx.bulge, [&s](int a, int b) {
            return ManhattanDistance(s.workX[a], s.workY[a], s.workX[b], s.workY[b]) < 0.001;
        });
    // The offset of 2 keeps edge codes clear of 0 and 1: edge 0 gives 2.
    return k >= 0 ? k + 2 : Crossing(n, strict);
}

int NotchSegmentTest(ImportContext& ctx, const RecognitionItem* item, ImportPrimitive& p, int n)
{
    if (PointsOff(ctx) || !CodeIn(p.code, {-1, 4}))
        return 0;
    if (!item && BeyondWorkBoxSide(ctx, p.x1, p.y1, p.x2, p.y2))
        return 0;
    const double t = ctx.tolerance;
    const int edges = ItemEdgeCount(item, n);
    // The cap of 2T is enough, since an end only matters within T. With T = 0.5, distances 0.3 and
    // 1.0 give code 1, 0.9 and 0.2 give 2, and a tie goes to the start.
    const double dS = NearestEdge(ctx, n, edges, p.x1, p.y1, 2 * t);
    const double dE = NearestEdge(ctx, n, edges, p.x2, p.y2, 2 * t);
    if (dS > t && dE > t)
        return 0;
    return dS > dE ? 2 : 1;
}

int NotchPointTest(ImportContext& ctx, const RecognitionItem* item, ImportPrimitive& p, int n, int strict)
{
    if (PointsOff(ctx) || !CodeIn(p.code, {-1, 4}))
        return 0;
    const ImportStore& s = *ctx.store;
    const double t = ctx.tolerance;
    if (!item && !InWorkBox(ctx, p.x1, p.y1))
        return 0;
    // The closing edge is searched too, and a hit on it is thrown away below for an item whose
    // ends differ. As the lowest edge in reach wins, such a hit means no other edge was near
    // enough.
    const int edge = FirstEdgeWithin(ctx, n, n, p.x1, p.y1, t, [&s](int a, int b) {
        return std::hypot(s.workX[b] - s.workX[a], s.workY[b] - s.workY[a]) < 0.001;
    });
    if (edge < 0)
        return 0;
    if (item && edge == n - 1 && ManhattanDistance(item->x1, item->y1, item->x2, item->y2) > 0.001)
        return 0;
    const double s0 = p.arcValue;
    // Only an arcValue from -1.001 to 0.001 goes on to the side probes; other values report the
    // edge at once with the positive code.
    if (s0 > 0.001 || s0 < -1.001)
        return edge + 1;
    const int j = (edge + 1) % n;
    const double dx = s.workX[j] - s.workX[edge], dy = s.workY[j] - s.workY[edge];
    const double len = std::hypot(dx, dy);
    // The search skipped edges shorter than 0.001, so len is not zero. The probes step notchSize
    // away, square to the edge: for an edge from (0,0) to (10,0), notchSize 2 and a mark at (5,0),
    // they are (5,2) on the left and (5,-2) on the right.
    const double f = ctx.notchSize / len;
    if (ClassifyPointInWork(ctx, p.x1 - dy * f, p.y1 + dx * f, n, nullptr) == 2)
        return edge + 1;
    if (ClassifyPointInWork(ctx, p.x1 + dy * f, p.y1 - dx * f, n, nullptr) == 2)
        return -(edge + 1);
    // Neither probe fell strictly inside. With n = 4 and edge 2 the codes are 3 for left, -3 for
    // right and 19 here.
    return strict ? 0 : 4 * n + edge + 1;
}

}  // namespace

int TestLine(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int strict)
{
    if (LinesOff(ctx) || !CodeIn(p.code, {-1, 7, 8, 11, 13, 14, 15}))
        return 0;
    const bool free = Free(p);
    double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
    Shortened(ctx, free, &x1, &y1, &x2, &y2);
    if (SegmentInsideWork(ctx, x1, y1, x2, y2, n)) {
        if (free)
            return 1;
        // A line with a contour index was not shortened, so these are its own ends. If one lies on
        // the outline and the line is longer than 2T, it goes on to the crossing test instead of
        // counting as inside.
        const bool endOn = OnOutline(ctx, p.x1, p.y1, n) || OnOutline(ctx, p.x2, p.y2, n);
        if (!(ManhattanDistance(x1, y1, x2, y2) > 2 * ctx.tolerance && endOn))
            return 1;
    }
    // The original ends are used here, so a touch that the shortening took away still counts.
    if (!strict && SegmentMeetsWork(ctx, p.x1, p.y1, p.x2, p.y2, n))
        return 4 * n + 1;
    return 0;
}

int TestArc(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int strict)
{
    if (LinesOff(ctx) || !CodeIn(p.code, {-1, 8, 11, 13, 14, 15}))
        return 0;
    // A start on the boundary counts as in, since any class but 0 does.
    const bool startIn = ClassifyPointInWork(ctx, p.x1, p.y1, n, nullptr) != 0;
    if (ArcInsideWork(ctx, p.x1, p.y1, p.x2, p.y2, p.arcValue, n)) {
        if (Free(p) || !(OnOutline(ctx, p.x1, p.y1, n) || OnOutline(ctx, p.x2, p.y2, n)))
            return 1;
        return !strict && startIn ? 4 * n + 1 : 0;
    }
    const bool endIn = ClassifyPointInWork(ctx, p.x2, p.y2, n, nullptr) != 0;
    return (!strict && startIn) || endIn ? 4 * n + 1 : 0;
}

int TestCircle(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int strict)
{
    if (LinesOff(ctx) || !CodeIn(p.code, {-1, 8, 11, 13, 14, 15}))
        return 0;
    const double r = std::fabs(p.arcValue);
    double d = 0;
    const int c = ClassifyPointInWork(ctx, p.x1, p.y1, n, &d);
    // The circle may overshoot the boundary by T plus the bulge and still be inside: with r = 3
    // and both at 0.1, a centre 2.9 from the boundary passes because 2.8 < 2.9. At 2.5 it fails
    // and becomes a crossing below, unless strict.
    if (c != 0 && r - ctx.tolerance - ctx.bulge < d)
        return 1;
    if (!strict && d <= r + ctx.tolerance + ctx.bulge)
        return 4 * n + 1;
    return 0;
}

int TestPolyline(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int strict)
{
    if (LinesOff(ctx) || !CodeIn(p.code, {-1, 8, 11, 13, 14, 15}))
        return 0;
    double box[4] = {p.x1, p.y1, p.x1, p.y1};
    for (const auto& seg : p.segments) {
        const double r = std::fabs(seg->arcValue);
        box[0] = std::min(box[0], seg->x2 - r);
        box[1] = std::min(box[1], seg->y2 - r);
        box[2] = std::max(box[2], seg->x2 + r);
        box[3] = std::max(box[3], seg->y2 + r);
    }
    // With all four sides of the box inside, the segments need no test of their own. The box was
    // widened by each segment's |arcValue| to allow for arcs.
    if (SegmentInsideWork(ctx, box[0], box[1], box[0], box[3], n) &&
        SegmentInsideWork(ctx, box[0], box[3], box[2], box[3], n) &&
        SegmentInsideWork(ctx, box[2], box[3], box[2], box[1], n) &&
        SegmentInsideWork(ctx, box[2], box[1], box[0], box[1], n))
        return 1;
    const bool free = Free(p);
    bool outsidePart = false;
    for (const auto& seg : p.segments) {
        // A segment with an arcValue of at most 0.003 in size is taken as straight and follows the
        // rules of TestLine, pull-in included; arcs are tested with their ends as they stand.
        if (std::fabs(seg->arcValue) > 0.003) {
            outsidePart = ArcOutsideWork(ctx, seg->x1, seg->y1, seg->x2, seg->y2, seg->arcValue, n);
        } else {
            double x1 = seg->x1, y1 = seg->y1, x2 = seg->x2, y2 = seg->y2;
            Shortened(ctx, free, &x1, &y1, &x2, &y2);
            outsidePart =
                !SegmentInsideWork(ctx, x1, y1, x2, y2, n) ||
                (!free && ManhattanDistance(seg->x1, seg->y1, seg->x2, seg->y2) > 2 * ctx.tolerance &&
                 (OnOutline(ctx, seg->x1, seg->y1, n) || OnOutline(ctx, seg->x2, seg->y2, n)));
        }
        if (outsidePart)
            break;
    }
    if (outsidePart && strict)
        return 0;
    for (const auto& seg : p.segments)
        if (SegmentMeetsWork(ctx, seg->x1, seg->y1, seg->x2, seg->y2, n))
            return 4 * n + 1;
    return 0;
}

int TestPoint(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int strict)
{
    return PointTest(ctx, nullptr, p, n, strict);
}

int ItemTestPoint(ImportContext& ctx, const RecognitionItem& item, ImportPrimitive& p, int n, int strict)
{
    return PointTest(ctx, &item, p, n, strict);
}

int TestNotchSegment(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int)
{
    return NotchSegmentTest(ctx, nullptr, p, n);
}

int ItemTestNotchSegment(ImportContext& ctx, const RecognitionItem& item, ImportPrimitive& p, int n, int)
{
    return NotchSegmentTest(ctx, &item, p, n);
}

int TestNotchPoint(ImportContext& ctx, const ImportContour&, ImportPrimitive& p, int n, int strict)
{
    return NotchPointTest(ctx, nullptr, p, n, strict);
}

int ItemTestNotchPoint(ImportContext& ctx, const RecognitionItem& item, ImportPrimitive& p, int n, int strict)
{
    return NotchPointTest(ctx, &item, p, n, strict);
}

int TestText(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int,
             CandidateTexts* candidates)
{
    if (TextsOff(ctx) || !CodeIn(p.code, {-1, 1, 8, 15}))
        return 0;
    const unsigned bits = static_cast<unsigned>(p.attribute);
    // Any bit besides TextStyle makes this a keyword text, which is refused when the outline
    // already carries one of its bits. Texts without such bits skip that check.
    const unsigned keywords = bits & ~static_cast<unsigned>(TextStyle);
    if (keywords && (bits & outline.textFlags))
        return 0;
    const double t = ctx.tolerance;
    // The cheap box test comes first, and it also limits the candidates below to texts within T of
    // the outline's box.
    if (p.x1 < outline.MinX() - t || p.x1 > outline.MaxX() + t || p.y1 < outline.MinY() - t ||
        p.y1 > outline.MaxY() + t)
        return 0;
    if (ClassifyPointInWork(ctx, p.x1, p.y1, n, nullptr) != 0)
        return 1;
    if (keywords && candidates) {
        const ImportStore& s = *ctx.store;
        bool held = false;
        // Another contour holds the text when its box, widened by T, contains the point; its exact
        // shape is not looked at. Contours that already carry one of the bits make no claim, so
        // they do not stop the text from becoming a candidate.
        for (const auto& c : s.contours) {
            if (c.get() == &outline || c.get() == s.frameContour || (c->textFlags & bits) ||
                c->pointCount < 1)
                continue;
            if (p.x1 > c->MinX() - t && p.x1 < c->MaxX() + t && p.y1 > c->MinY() - t &&
                p.y1 < c->MaxY() + t) {
                held = true;
                break;
            }
        }
        // A full list drops further texts silently. The list only points at the primitive, which
        // stays unused, and the result is still 0.
        if (!held && static_cast<int>(candidates->texts.size()) < candidates->capacity)
            candidates->texts.push_back(&p);
    }
    return 0;
}

int ClassifyPrimitive(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int n, int strict,
                      CandidateTexts* candidates)
{
    // In this mode the kind alone decides: neither the polygon, the caller flags nor the
    // primitive's code is consulted, and no candidates are gathered.
    if (ctx.runFlags & 4u) {
        switch (p.kind) {
        case PrimNotchSegment:
        case PrimNotchMark: return 0;
        case PrimLine:
        case PrimPointMarker:
        case PrimArc:
        case PrimCircle:
        case PrimPoint:
        case PrimText:
        case PrimCurve:
        case PrimPolyline:
        case PrimJoined: return 1;
        default: return 0;
        }
    }
    switch (p.kind) {
    case PrimLine:
    case PrimPointMarker: return TestLine(ctx, outline, p, n, strict);
    case PrimArc: return TestArc(ctx, outline, p, n, strict);
    case PrimCircle: return TestCircle(ctx, outline, p, n, strict);
    case PrimPoint: return TestPoint(ctx, outline, p, n, strict);
    case PrimText: return TestText(ctx, outline, p, n, strict, candidates);
    case PrimNotchSegment: return TestNotchSegment(ctx, outline, p, n, strict);
    case PrimNotchMark: return TestNotchPoint(ctx, outline, p, n, strict);
    case PrimCurve:
    case PrimPolyline:
    case PrimJoined: return TestPolyline(ctx, outline, p, n, strict);
    default: return 0;
    }
}
