/*
 * Thins the outline of a piece in place and cuts out loops where it crosses itself. The simplifier
 * walks forward from an anchor point, deletes the next point when the outline hardly changes
 * without it, and moves mark points, arc sections and caller ranges down by one rule. The loop
 * remover deletes nothing itself: it writes the crossing point over the loop's vertices and leaves
 * the repeated points to the simplifier, so point numbers hold still during its search. The arc
 * step also reads the shared ShrinkArcSections flag, which a caller sets before the call and
 * clears afterwards.
 */
#include "laymor/placement/OutlineSimplify.h"

#include <array>
#include <cmath>

#include "laymor/marker/PieceGeometry.h"
#include "laymor/placement/OutlineGeometry.h"
#include "misc/Point.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// The tolerance a record works with: at most a tenth of its smaller extent, at least 0.001.
double ClampTolerance(const PieceRecord* record, double t)
{
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    const double limit = 0.1 * std::min(x1 - x0, y1 - y0);
    if (t > limit)
        t = limit;
    // The floor is applied last and so wins on thin pieces: a 5 by 0.4 piece asked for 0.1 gets
    // 0.04, but one with an extent of 0.005 gets 0.001 and not 0.0005.
    return t < kTolerance ? kTolerance : t;
}

bool HasCutPath(const PieceRecord* record)
{
    return record->cutChain.next != nullptr || record->cutChain.count >= 1;
}

bool Inside(const ArcSection& a, int n) { return a.from <= n && n <= a.to; }

// Corrects a section after point n is gone; m is the point a removed twin falls back on, or n
// itself for a flat point. For section 5..9 and n = 5, a twin (m = 4) gives 4..8, starting at the
// surviving twin, while a flat point gives 5..8, starting at the old point 6.
void ShiftDown(ArcSection& a, int m, int n)
{
    if (m < a.from)
        --a.from;
    if (n <= a.to)
        --a.to;
}

void RemovePoint(PieceRecord* record, int n)
{
    auto& p = record->points;
    for (int j = n; j + 1 < record->pointCount; ++j)
        p[static_cast<std::size_t>(j)] = p[static_cast<std::size_t>(j + 1)];
    --record->pointCount;
}

// Whether the points from a to b (going forward) all lie on one spot.
bool SamePointRun(const PieceRecord* record, int a, int b)
{
    for (int j = a; j < b; ++j)
        if (!OutlinePointsCoincide(record, j, j + 1))
            return false;
    return true;
}

}  // namespace

OutlineSimplifyState& OutlineSimplify()
{
    static OutlineSimplifyState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, OutlineSimplify);

int SimplifyPieceOutline(PieceRecord* record, double tolerance, int update, ArcSection* ranges,
                         int* rangeCount)
{
    if (record == nullptr)
        return 0;
    if (update)
        UpdatePieceGeometry(record);
    if (record->componentCount != 0 || record->pointCount < 3 || HasCutPath(record))
        return 0;
    const double t = ClampTolerance(record, tolerance);
    const bool withRanges = ranges != nullptr && rangeCount != nullptr;
    ArcBlock* arcs = record->arcCount > 0 && HasEntries(record->arcs) ? record->arcs : nullptr;
    // The points taken out since the walk's anchor, each with the distance it may keep from
    // the edge that replaces it: a point only goes while all of them stay that close to the
    // new edge, so that a long run of slight bends never drifts off the outline.
    std::array<InterfacePoint, kMaxOutlinePoints> removed;
    std::array<double, kMaxOutlinePoints> allowed;
    int removedCount = 0;
    int i = 0;
    while (i + 1 < record->pointCount) {
        const int n = i + 1;
        // Whether the candidate is a sharp vertex is asked only where it decides (a twin
        // within t, a point within t of the chord): the test looks at the whole outline.
        int sharpness = -1;
        // The answer is kept in sharpness for this candidate. A record with an inward buffer never
        // counts as sharp, so the wider t does not apply to its candidates.
        const auto sharp = [&] {
            if (sharpness < 0)
                sharpness =
                    record->bufferSize > -kTolerance && ClassifyOutlineVertex(record, n, t) != 0 ? 1 : 0;
            return sharpness == 1;
        };
        bool twin =
            OutlinePointsCoincide(record, i, n) != 0 || (OutlinePointDistance(record, i, n) < t && sharp());
        bool flat = false;
        if (!twin) {
            bool kept = false;
            // Points of an arc with a real radius stay; when the caller passes ranges, sections
            // with a radius near zero protect their points too. This guards against the chord test
            // only, so a twin inside an arc can still go.
            if (arcs != nullptr)
                for (const ArcSection& a : *arcs)
                    if (Inside(a, n) && (withRanges || std::fabs(a.radius) >= kTolerance))
                        kept = true;
            if (withRanges)
                for (int r = 0; r < *rangeCount && !kept; ++r)
                    kept = Inside(ranges[r], n);
            if (!kept) {
                const InterfacePoint& a = record->points[static_cast<std::size_t>(i)];
                const InterfacePoint& b =
                    record->points[static_cast<std::size_t>((i + 2) % record->pointCount)];
                const InterfacePoint& p = record->points[static_cast<std::size_t>(n)];
                const double d =
                    tfDistPointLine(a.x, a.y, b.x, b.y, p.x, p.y, nullptr, nullptr, nullptr, kTolerance);
                flat = d < kTolerance || (d < t && sharp());
            }
        }
        // Repeated points add nothing to the shape, so they skip the drift test and are not
        // recorded.
        const bool exact = twin && OutlinePointsCoincide(record, i, n) != 0;
        if ((twin || flat) && !exact && removedCount > 0) {
            const InterfacePoint& a = record->points[static_cast<std::size_t>(i)];
            const InterfacePoint& b = record->points[static_cast<std::size_t>((i + 2) % record->pointCount)];
            for (int k = 0; k < removedCount && (twin || flat); ++k) {
                const InterfacePoint& p = removed[static_cast<std::size_t>(k)];
                if (tfDistPointLine(a.x, a.y, b.x, b.y, p.x, p.y, nullptr, nullptr, nullptr, kTolerance) >=
                    allowed[static_cast<std::size_t>(k)])
                    twin = flat = false;
            }
        }
        // A point that stays becomes the new anchor; the edge up to it is settled, so the removed
        // list starts again.
        if (!twin && !flat) {
            i = n;
            removedCount = 0;
            continue;
        }
        if (!exact && removedCount < kMaxOutlinePoints) {
            removed[static_cast<std::size_t>(removedCount)] = record->points[static_cast<std::size_t>(n)];
            allowed[static_cast<std::size_t>(removedCount)] = sharpness == 1 ? t : kTolerance;
            ++removedCount;
        }
        RemovePoint(record, n);
        // The marks follow the same rule as ShiftDown: a start mark on a removed twin moves to i,
        // while one on a flat point passes to its successor.
        const int m = twin ? i : n;
        if (m < record->markPointA)
            --record->markPointA;
        if (n <= record->markPointB)
            --record->markPointB;
        if (arcs != nullptr)
            for (ArcSection& a : *arcs)
                ShiftDown(a, m, n);
        if (withRanges)
            for (int r = 0; r < *rangeCount; ++r)
                ShiftDown(ranges[r], m, n);
    }
    // The walk compares neighbours going forward but not the last point with the first, so points
    // that end the outline close to point 0 are dropped here.
    while (record->pointCount > 1 && OutlinePointDistance(record, 0, record->pointCount - 1) < t)
        --record->pointCount;
    if (arcs != nullptr) {
        const int count = record->pointCount;
        // An end past the shortened list is pulled back to the point count before the narrowing,
        // which turns 3..9 into 4..8; a section left without length, such as 3..5 becoming 4..4,
        // is dropped.
        std::erase_if(*arcs, [&](ArcSection& a) {
            if (a.to >= count)
                a.to = count;
            if (OutlineSimplify().ShrinkArcSections) {
                ++a.from;
                --a.to;
            }
            return a.to <= a.from || a.from < -1;
        });
        record->arcCount = static_cast<int>(arcs->size());
        if (arcs->empty()) {
            delete arcs;
            record->arcs = nullptr;
            record->arcCount = 0;
        }
    }
    if (withRanges) {
        int kept = 0;
        for (int r = 0; r < *rangeCount; ++r) {
            ArcSection a = ranges[r];
            if (a.to >= record->pointCount)
                a.to = record->pointCount;
            if (a.to <= a.from || a.from < -1)
                continue;
            ranges[kept++] = a;
        }
        *rangeCount = kept;
    }
    // The holes get update = 0, so the recursion stops one level down.
    if (update && HasEntries(record->holes))
        for (PieceRecord* hole : *record->holes)
            if (hole != nullptr)
                SimplifyPieceOutline(hole, t, 0, nullptr, nullptr);
    UpdatePieceGeometry(record);
    return record->pointCount;
}

int RemoveOutlineLoops(PieceRecord* record, int start, double tolerance, int update)
{
    if (record == nullptr || record->pointCount <= 3)
        return 1;
    double t = tolerance;
    if (t >= kTolerance) {
        double x0, y0, x1, y1;
        GetPieceBounds(record, &x0, &y0, &x1, &y1);
        t = std::min(t, 0.1 * std::min(x1 - x0, y1 - y0));
    } else {
        t = kTolerance;
    }
    if (update)
        UpdatePieceGeometry(record);
    int s = start;
    s = FindStartVertex(record, &s);
    const int count = record->pointCount;
    auto at = [&](int k) -> InterfacePoint& {
        return record->points[static_cast<std::size_t>(((s + k) % count + count) % count)];
    };
    for (int k = 0; k < count - 2;) {
        if (OutlinePointsCoincide(record, s + k, s + k + 1)) {
            ++k;
            continue;
        }
        // m is lowered before each test, so edge 0 starts against edge count - 2, because edge
        // count - 1 ends at its own first point; the stop at k + 2 leaves out the other neighbour.
        // Searching from the far end takes the outermost loop first, together with smaller ones
        // between the two edges.
        int m = k == 0 ? count - 1 : count;
        bool crossed = false;
        double xi = 0.0, yi = 0.0;
        const InterfacePoint& a = at(k);
        const InterfacePoint& b = at(k + 1);
        // Edges whose boxes lie apart cannot cross (the quick test of the search).
        constexpr double kMargin = 0.01;
        const double left = std::min(a.x, b.x) - kMargin, right = std::max(a.x, b.x) + kMargin;
        const double bottom = std::min(a.y, b.y) - kMargin, top = std::max(a.y, b.y) + kMargin;
        const InterfacePoint* points = record->points.data();
        int next = ((s + m) % count + count) % count;  // the point after edge m
        while (m - 1 > k + 1) {
            --m;
            const int at0 = next == 0 ? count - 1 : next - 1;
            const InterfacePoint& c = points[at0];
            const InterfacePoint& d = points[next];
            next = at0;
            if (std::max(c.x, d.x) < left || std::min(c.x, d.x) > right || std::max(c.y, d.y) < bottom ||
                std::min(c.y, d.y) > top)
                continue;
            // Edges that only touch through repeated points are neighbours, not a loop
            // (an offset leaves such runs where corners collapsed).
            if (SamePointRun(record, s + k + 1, s + m) || SamePointRun(record, s + m + 1, s + k + count))
                continue;
            if (tfIintsectLines(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, &xi, &yi, kTolerance) == 3) {
                crossed = true;
                break;
            }
        }
        if (!crossed) {
            ++k;
            continue;
        }
        // With k = 2 and m = 6, points 3 to 6 all move to the crossing, so edge 2 ends there and
        // edge 6 runs on from it to point 7. The walk resumes at edge 6, whose remaining part may
        // cross others.
        for (int j = k + 1; j <= m; ++j)
            at(j) = InterfacePoint{xi, yi};
        k = m;
    }
    SimplifyPieceOutline(record, t, 0, nullptr, nullptr);
    return 1;
}

}  // namespace laymor
