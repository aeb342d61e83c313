#include "geomcore/kernel/ChainsApart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/ScratchBlocks.h"

namespace {

// Working arrays in blocks the thread keeps for the next call, not fresh pages.
template <class T>
using Scratch = std::vector<T, ScratchAllocator<T>>;

struct ChainPiece {
    GeomSegment* segment;
    GeomBoundBox box;
    int chain;
    int at;
    int count;
};

bool Neighbours(const ChainPiece& a, const ChainPiece& b)
{
    if (a.chain != b.chain)
        return false;
    const int d = std::abs(a.at - b.at);
    return d == 1 || d == a.count - 1;
}

// Whether q, a point of both circles or lines the two pieces lie on, is a second
// contact of theirs: further than reach from their shared point and within the
// boxes of both (grown by the margin; a box is a generous stand-in for the piece).
bool SecondContact(const InterfacePoint& q, const InterfacePoint& p, const GeomBoundBox& a,
                   const GeomBoundBox& b, double reach, double margin)
{
    return !PointsWithinDistance(q, p, reach) && a.ContainsPoint(q, margin) && b.ContainsPoint(q, margin);
}

// The direction of an arc's tangent at p, a point of it, as the unit tangent
// there has it but of any length.
InterfacePoint ArcDirectionAt(GeomSegment* arc, const InterfacePoint& p)
{
    const double b = arc->GetBulge();
    if (b == 0.0)
        return *arc->end - *arc->start;
    const InterfacePoint C = arc->GetCentre();
    return b >= 0.0 ? PerpendicularRight(p - C) : PerpendicularLeft(p - C);
}

// Whether the chain turns by more than 120 degrees from first to second, by their
// unit tangents where they meet.
bool FoldsBack(GeomSegment* first, GeomSegment* second)
{
    const InterfacePoint ta = first->kind == GeomKindLine ? *first->end - *first->start : first->EndTangent();
    const InterfacePoint tb =
        second->kind == GeomKindLine ? *second->end - *second->start : second->StartTangent();
    const double dot = Dot(ta, tb);
    return dot < 0.0 && dot * dot > 0.25 * Dot(ta, ta) * Dot(tb, tb);
}

// Whether two neighbours of a chain, first ending where second begins, meet only
// at that point P: they do not fold back onto each other (a turn of more than 120
// degrees); two lines then meet nowhere else; a line and a circle through P meet
// at one more point, two circles through P at its mirror image in the line of
// their centres, and that point is no contact where it lies within the stretch
// round P in which a tangent and its circle stay within the tolerance of each
// other, or off either piece.
bool MeetOnlyAtTheirPoint(GeomSegment* first, GeomSegment* second, const GeomBoundBox& firstBox,
                          const GeomBoundBox& secondBox, double tol)
{
    // A line's direction from its ends (the virtual tangent of a line is the same),
    // an arc's from its centre, neither of unit length: the turn test is the same
    // for any, and only a turn within rounding of the bound is taken again with the
    // unit tangents.
    const InterfacePoint ta = first->kind == GeomKindLine  ? *first->end - *first->start
                              : first->kind == GeomKindArc ? ArcDirectionAt(first, *first->end)
                                                           : first->EndTangent();
    const InterfacePoint tb = second->kind == GeomKindLine  ? *second->end - *second->start
                              : second->kind == GeomKindArc ? ArcDirectionAt(second, *second->start)
                                                            : second->StartTangent();
    const double dot = Dot(ta, tb);
    if (dot < 0.0) {
        const double folded = dot * dot, bound = 0.25 * Dot(ta, ta) * Dot(tb, tb);
        if (!(std::fabs(folded - bound) > 1e-9 * bound) || !(bound > 1e-280)) {
            if (FoldsBack(first, second))
                return false;
        } else if (folded > bound) {
            return false;
        }
    }
    if (first->kind == GeomKindLine && second->kind == GeomKindLine)
        return true;
    double radius = 1e300;
    for (GeomSegment* s : {first, second})
        if (s->kind == GeomKindArc)
            radius = std::min(radius, std::fabs(s->GetRadius()));
    if (!(radius > 100.0 * tol) || !(radius < 1e12))
        return false;
    // A second contact within this distance would need a turn of 120 degrees on a
    // circle of that radius.
    const double reach = 2.0 * std::sqrt(2.0 * radius * tol) + 4.0 * tol;
    const double margin = 2.0 * tol;
    const InterfacePoint P = *first->end;
    if (first->kind == GeomKindArc && second->kind == GeomKindArc) {
        const InterfacePoint c1 = first->GetCentre(), c2 = second->GetCentre();
        const InterfacePoint axis = c2 - c1;
        const double len = VectorLength(axis);
        if (len <= tol) {
            // One circle: the pieces meet again only where their far ends do.
            return std::fabs(first->GetRadius() - second->GetRadius()) <= tol &&
                   !PointsWithinDistance(*first->start, *second->end, reach);
        }
        const InterfacePoint u = (1.0 / len) * axis;
        const InterfacePoint foot = c1 + Dot(P - c1, u) * u;
        const InterfacePoint q = foot + (foot - P);
        return !SecondContact(q, P, firstBox, secondBox, reach, margin);
    }
    GeomSegment* arc = first->kind == GeomKindArc ? first : second;
    const InterfacePoint u = UnitVector(first->kind == GeomKindLine ? ta : tb);
    const InterfacePoint c = arc->GetCentre();
    // P + s u on the circle: s = 0 and s = -2 u.(P - c).
    const InterfacePoint q = P + (-2.0 * Dot(u, P - c)) * u;
    return !SecondContact(q, P, firstBox, secondBox, reach, margin);
}

// Whether the two pieces, their grown boxes meeting, are apart: neighbours that
// meet only at their point, others with no contact within the margin.
bool PairApart(const ChainPiece& p, const ChainPiece& q, double tol)
{
    const double margin = 2.0 * tol;
    if (Neighbours(p, q)) {
        const bool pFirst = p.segment->end == q.segment->start;
        const bool qFirst = q.segment->end == p.segment->start;
        if (pFirst == qFirst)
            return false;
        return pFirst ? MeetOnlyAtTheirPoint(p.segment, q.segment, p.box, q.box, tol)
                      : MeetOnlyAtTheirPoint(q.segment, p.segment, q.box, p.box, tol);
    }
    IntersectionRecord out[IntersectionCapacity];
    return IntersectSegments(out, p.segment, q.segment, margin) == 0;
}

// Whether the boxes, grown by half the margin each, meet.
bool BoxesMeet(const GeomBoundBox& a, const GeomBoundBox& b, double margin)
{
    return !(b.xmax + margin < a.xmin || a.xmax + margin < b.xmin || b.ymax + margin < a.ymin ||
             a.ymax + margin < b.ymin);
}

// Calls test(i, j) once for each pair of the boxes that meet (grown by half the
// margin each), false as soon as a test is; false too for boxes too many or not
// finite. The boxes go into the cells of a grid about twice their mean size that
// they cover (a cell holds a few of a chain's; a sweep over x would hold every box
// of a steep run at once), and each pair that meets is tried in the cell of the
// lower left corner of where they meet.
template <class Test>
bool EachMeetingPair(const std::vector<GeomBoundBox>& boxes, double margin, double minCell, Test test)
{
    if (boxes.size() >= (std::size_t{1} << 24))
        return false;
    if (boxes.size() < 2)
        return true;
    GeomBoundBox all;
    double sizes = 0.0;
    for (const GeomBoundBox& b : boxes) {
        all.Unite(b);
        sizes += std::max(b.xmax - b.xmin, b.ymax - b.ymin);
    }
    constexpr double kCells = double(std::uint64_t{1} << 20);
    double cell = std::max(2.0 * sizes / static_cast<double>(boxes.size()), minCell);
    cell = std::max({cell, (all.xmax - all.xmin + 2.0 * margin) / (kCells - 2.0),
                     (all.ymax - all.ymin + 2.0 * margin) / (kCells - 2.0)});
    if (!(cell > 0.0) || !std::isfinite(cell))
        return false;
    const double x0 = all.xmin - margin, y0 = all.ymin - margin;
    double perCell = 0.0;
    const auto column = [&](double x) { return static_cast<std::uint64_t>((x - x0) * perCell); };
    const auto row = [&](double y) { return static_cast<std::uint64_t>((y - y0) * perCell); };
    // A few large boxes among many small ones would cover cells by the square of
    // their number: coarser cells then.
    std::size_t covered = 0;
    for (;;) {
        perCell = 1.0 / cell;
        covered = 0;
        for (const GeomBoundBox& b : boxes)
            covered += (column(b.xmax + margin) - column(b.xmin - margin) + 1) *
                       (row(b.ymax + margin) - row(b.ymin - margin) + 1);
        if (covered <= 8 * boxes.size() + 64)
            break;
        cell *= 2.0;
    }
    // A cell's key above the box's index: 20 bits of column, 20 of row, 24 of index.
    Scratch<std::uint64_t> entries;
    entries.reserve(covered);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const GeomBoundBox& b = boxes[i];
        const std::uint64_t c1 = column(b.xmax + margin), r0 = row(b.ymin - margin),
                            r1 = row(b.ymax + margin);
        for (std::uint64_t c = column(b.xmin - margin); c <= c1; ++c)
            for (std::uint64_t r = r0; r <= r1; ++r)
                entries.push_back((c << 44) | (r << 24) | i);
    }
    // Into buckets by a hash of the cell (a counting sort, linear where a sort by
    // cell would not be): pairs are tried within a bucket, of one cell only.
    int bits = 1;
    while ((std::size_t{1} << bits) < entries.size())
        ++bits;
    const std::size_t buckets = std::size_t{1} << bits;
    const auto bucketOf = [bits](std::uint64_t entry) {
        return static_cast<std::size_t>(((entry >> 24) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    };
    Scratch<std::uint32_t> starts(buckets + 1, 0);
    for (std::uint64_t e : entries)
        ++starts[bucketOf(e) + 1];
    for (std::size_t k = 0; k < buckets; ++k)
        starts[k + 1] += starts[k];
    Scratch<std::uint64_t> sorted(entries.size());
    {
        Scratch<std::uint32_t> at(starts.begin(), starts.end() - 1);
        for (std::uint64_t e : entries)
            sorted[at[bucketOf(e)]++] = e;
    }
    constexpr std::uint64_t kIndex = (std::uint64_t{1} << 24) - 1;
    for (std::size_t k = 0; k < buckets; ++k) {
        const std::size_t from = starts[k], to = starts[k + 1];
        for (std::size_t a = from; a + 1 < to; ++a) {
            const std::uint64_t key = sorted[a] >> 24;
            const std::size_t i = sorted[a] & kIndex;
            const GeomBoundBox& p = boxes[i];
            for (std::size_t b = a + 1; b < to; ++b) {
                if ((sorted[b] >> 24) != key)
                    continue;
                const std::size_t j = sorted[b] & kIndex;
                const GeomBoundBox& q = boxes[j];
                if (!BoxesMeet(p, q, margin))
                    continue;
                // Only in the cell of the corner where the grown boxes begin to meet.
                const double cx = std::max(p.xmin, q.xmin) - margin;
                const double cy = std::max(p.ymin, q.ymin) - margin;
                if (((column(cx) << 20) | row(cy)) != key)
                    continue;
                if (!test(i, j))
                    return false;
            }
        }
    }
    return true;
}

// A run of pieces of one chain that follow on from one another, each ending on the
// very point the next begins at, all heading one way in x and one way in y (or
// along the axes). Two pieces of a run that are not neighbours lie on either side
// of the one between them, a piece longer than four tolerances: they come no
// nearer than its length, so only neighbours need trying. The box of a stretch of
// a run is that of its first and last pieces.
struct Run {
    std::size_t begin;
    std::size_t end;
};

GeomBoundBox StretchBox(const std::vector<ChainPiece>& pieces, std::size_t from, std::size_t to)
{
    GeomBoundBox box = pieces[from].box;
    box.Unite(pieces[to - 1].box);
    return box;
}

// Whether the pieces of [a0, a1) and of [b0, b1), two stretches of different runs,
// are apart: stretches whose boxes meet are halved until single pieces are tried.
bool StretchesApart(const std::vector<ChainPiece>& pieces, std::size_t a0, std::size_t a1, std::size_t b0,
                    std::size_t b1, double tol)
{
    if (!BoxesMeet(StretchBox(pieces, a0, a1), StretchBox(pieces, b0, b1), 2.0 * tol))
        return true;
    if (a1 - a0 == 1 && b1 - b0 == 1)
        return PairApart(pieces[a0], pieces[b0], tol);
    if (a1 - a0 >= b1 - b0) {
        const std::size_t mid = a0 + (a1 - a0) / 2;
        return StretchesApart(pieces, a0, mid, b0, b1, tol) && StretchesApart(pieces, mid, a1, b0, b1, tol);
    }
    const std::size_t mid = b0 + (b1 - b0) / 2;
    return StretchesApart(pieces, a0, a1, b0, mid, tol) && StretchesApart(pieces, a0, a1, mid, b1, tol);
}

// The way a piece heads in x or y: -1, 0 along the other axis, 1.
int Heading(double from, double to) { return to > from ? 1 : to < from ? -1 : 0; }

// Whether no two pieces come within twice the tolerance of each other, but
// neighbours at the point they share: neighbours within a run are tried in turn,
// and the pieces of runs whose boxes meet.
bool PiecesApart(const std::vector<ChainPiece>& pieces, std::vector<Run>& runs,
                 std::vector<GeomBoundBox>& boxes, double tol)
{
    const double margin = 2.0 * tol;
    int hx = 0, hy = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ChainPiece& p = pieces[i];
        // An arc that reaches beyond the box of its ends turns back in x or y.
        const bool monotone = p.segment->kind == GeomKindLine ||
                              (p.box.xmin == std::min(p.segment->start->x, p.segment->end->x) &&
                               p.box.xmax == std::max(p.segment->start->x, p.segment->end->x) &&
                               p.box.ymin == std::min(p.segment->start->y, p.segment->end->y) &&
                               p.box.ymax == std::max(p.segment->start->y, p.segment->end->y));
        const int px = monotone ? Heading(p.segment->start->x, p.segment->end->x) : 2;
        const int py = monotone ? Heading(p.segment->start->y, p.segment->end->y) : 2;
        bool extend = false;
        // A run holds no chain whole: its first and last pieces are neighbours too.
        if (monotone && p.at > 0 && hx != 2 && !(p.at == p.count - 1 && pieces[runs.back().begin].at == 0)) {
            extend = *pieces[i - 1].segment->end == *p.segment->start && (px == 0 || hx == 0 || px == hx) &&
                     (py == 0 || hy == 0 || py == hy);
        }
        if (extend) {
            runs.back().end = i + 1;
            boxes.back().Unite(p.box);
            if (hx == 0)
                hx = px;
            if (hy == 0)
                hy = py;
            // Two lines of a run sharing their point turn by no more than a right angle.
            const ChainPiece& q = pieces[i - 1];
            const bool lines = q.segment->kind == GeomKindLine && p.segment->kind == GeomKindLine &&
                               q.segment->end == p.segment->start && p.segment->end != q.segment->start;
            if (!lines && BoxesMeet(q.box, p.box, margin) && !PairApart(q, p, tol))
                return false;
        } else {
            runs.push_back({i, i + 1});
            boxes.push_back(p.box);
            hx = px;
            hy = py;
        }
    }
    return EachMeetingPair(boxes, margin, 8.0 * tol, [&](std::size_t a, std::size_t b) {
        return StretchesApart(pieces, runs[a].begin, runs[a].end, runs[b].begin, runs[b].end, tol);
    });
}

}  // namespace

bool ChainsMeetNowhere(const std::vector<const std::deque<GeomSegment*>*>& chains, double tol,
                       GeomBoundBox* boxes)
{
    // The working arrays stay with the thread for the next call (an offset asks
    // once a contour), but those of an outsize call go with it.
    struct Work {
        std::vector<ChainPiece> pieces;
        std::vector<Run> runs;
        std::vector<GeomBoundBox> boxes;
    };
    thread_local Work work;
    struct Reset {
        Work& w;
        ~Reset()
        {
            constexpr std::size_t kKept = std::size_t{1} << 16;
            if (w.pieces.capacity() > kKept)
                w = Work();
            w.pieces.clear();
            w.runs.clear();
            w.boxes.clear();
        }
    } reset{work};
    std::vector<ChainPiece>& pieces = work.pieces;
    std::size_t total = 0;
    for (const std::deque<GeomSegment*>* chain : chains)
        total += chain->size();
    pieces.reserve(total);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::deque<GeomSegment*>& segments = *chains[c];
        const int count = static_cast<int>(segments.size());
        if (count < 3)
            return false;
        for (int k = 0; k < count; ++k) {
            GeomSegment* s = segments[static_cast<std::size_t>(k)];
            if (!s || (s->kind != GeomKindLine && s->kind != GeomKindArc))
                return false;
            // A piece this short leaves its neighbours' far ends within reach of each other.
            if (PointsWithinDistance(*s->start, *s->end, 4.0 * tol))
                return false;
            GeomBoundBox box;
            if (s->kind == GeomKindLine)
                box.SetFromPoints(*s->start, *s->end);
            else
                box = s->GetBoundBox();
            pieces.push_back({s, box, static_cast<int>(c), k, count});
            if (boxes)
                boxes[c].Unite(box);
        }
    }
    return PiecesApart(pieces, work.runs, work.boxes, tol);
}
