/*
 * Run drives four stages that are tied together by indices. FindCrossings turns every edge end,
 * arc extreme and contact into a numbered cut, BuildGroups merges nearby cuts into numbered
 * places, CutPieces turns the stretches between places into pieces, and Walk visits the places in
 * order and reports to ProcessCluster. The stages share edgeList, where loaded edges come first
 * and pieces follow from firstPiece on, so piece id minus firstPiece indexes the pieces vector.
 * Each stage needs the finished output of the one before it. ResetEngine has to come before
 * another load, because the pieces of the last run stay in edgeList and would be taken for loaded
 * edges.
 */
#include "geomcore/sweep/SweepEngine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Directions whose pseudo-angles differ by no more than this count as tangent in Walk's sorts, and
// curvature then decides which piece lies higher.
constexpr double kAngleEps = 1e-9;

// Union-find lookup. BuildGroups hangs the larger root under the smaller, so the root is the
// lowest cut index of its set.
int FindRoot(std::vector<int>& parent, int i)
{
    while (parent[i] != i) {
        // Points each visited entry at its grandparent, which shortens the path for later lookups
        // without changing the root.
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Signed turned angle of an arc in its own direction (counter-clockwise positive).
double ArcSweep(GeomSegment* arc) { return -4.0 * std::atan(arc->GetBulge()); }

// Order-keeping stand-ins for the angle of a direction: from -1 straight down to
// +1 straight up for directions pointing right, and from -1 straight up through 0
// (left) to +1 straight down for directions pointing left.
double PseudoAngleRight(const InterfacePoint& v)
{
    // Dividing by |x| + |y| grows steadily with the true angle and needs no trigonometry: (3, 1)
    // gives 0.25, (1, 1) gives 0.5 and (0, 1) gives 1. A zero vector gives 0.
    const double n = std::fabs(v.x) + std::fabs(v.y);
    return n > 0.0 ? v.y / n : 0.0;
}
double PseudoAngleLeft(const InterfacePoint& v)
{
    // The sign is flipped so that a rising value runs from top to bottom on the left side: (-1, 1)
    // gives -0.5 and (-1, -1) gives 0.5.
    const double n = std::fabs(v.x) + std::fabs(v.y);
    return n > 0.0 ? -v.y / n : 0.0;
}

InterfacePoint Unit(InterfacePoint v)
{
    // A zero vector comes back unchanged instead of being divided by zero.
    const double n = std::hypot(v.x, v.y);
    return n > 0.0 ? InterfacePoint{v.x / n, v.y / n} : v;
}

// Two lines that share an end point object and lie clearly apart elsewhere (each
// far end farther than tol from the other's line) meet only there.
bool LinesMeetOnlyAtSharedEnd(GeomSegment* a, GeomSegment* b, double tol)
{
    // A cheap filter ahead of the full intersection test; false only means that the pair still has
    // to be tested. Ends with equal coordinates but different point objects do not count as
    // shared.
    if (a->kind != GeomKindLine || b->kind != GeomKindLine)
        return false;
    const InterfacePoint* s = nullptr;
    const InterfacePoint *fa = nullptr, *fb = nullptr;
    if (a->start == b->start || a->start == b->end)
        s = a->start, fa = a->end, fb = a->start == b->start ? b->end : b->start;
    else if (a->end == b->start || a->end == b->end)
        s = a->end, fa = a->start, fb = a->end == b->start ? b->end : b->start;
    else
        return false;
    const double ax = fa->x - s->x, ay = fa->y - s->y, bx = fb->x - s->x, by = fb->y - s->y;
    const double cross = ax * by - ay * bx;
    // The distance of one far end from the other's line is |cross| divided by that line's length,
    // and comparing squares avoids the root. With tol 0.01 and arms (10, 0) and (10, 0.005), cross
    // is 0.05, and 0.0025 is not above 0.0001 * 100, so the pair goes on to the full test. A
    // zero-length arm makes cross 0 and also gives false.
    const double cross2 = cross * cross, tol2 = tol * tol;
    return cross2 > tol2 * (ax * ax + ay * ay) && cross2 > tol2 * (bx * bx + by * by);
}

// Calls f(a, b) once for every pair a < b of overlapping boxes. The boxes go into
// the cells of a uniform grid sized to the typical box; a pair is tried in the one
// cell that holds the lower left corner of the two boxes' overlap. Boxes spanning
// many cells are tried against every other box instead.
template <typename F>
void ForOverlappingBoxes(const std::vector<GeomBoundBox>& boxes, F&& f)
{
    const int n = static_cast<int>(boxes.size());
    if (n < 2)
        return;
    auto overlap = [&](int a, int b) { return boxes[a].IntersectRect(boxes[b]) != 0; };
    constexpr long kBig = 16;  // cells per side beyond which a box is tried against all
    std::vector<double> sizes;
    sizes.reserve(n);
    for (const GeomBoundBox& b : boxes)
        sizes.push_back(std::max(b.xmax - b.xmin, b.ymax - b.ymin));
    // Puts the median of the larger sides at n / 2 without a full sort. A few huge boxes therefore
    // cannot inflate the cell size.
    std::nth_element(sizes.begin(), sizes.begin() + n / 2, sizes.end());
    // The lower bound keeps the divisions by cell valid when the median box has no extent.
    double cell = std::max(sizes[n / 2], 1e-12);
    // The grid spans the typical boxes only, so that a far frame does not stretch it.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const GeomBoundBox& b : boxes) {
        // The median box itself passes this test, so at least one box sets the grid's limits.
        if (std::max(b.xmax - b.xmin, b.ymax - b.ymin) > kBig * cell)
            continue;
        x0 = std::min(x0, b.xmin), y0 = std::min(y0, b.ymin), x1 = std::max(x1, b.xmax),
        y1 = std::max(y1, b.ymax);
    }
    // At most about 2n cells.
    while (((x1 - x0) / cell + 1) * ((y1 - y0) / cell + 1) > 2.0 * n + 16)
        cell *= 1.5;
    const long nx = static_cast<long>((x1 - x0) / cell) + 1;
    const long ny = static_cast<long>((y1 - y0) / cell) + 1;
    auto cx = [&](double x) {
        // Clamped as a double before the cast, so a coordinate far outside the grid lands in a
        // border cell instead of overflowing. The mapping never decreases as x grows, which the
        // one-cell rule for pairs relies on.
        return static_cast<long>(std::clamp((x - x0) / cell, 0.0, static_cast<double>(nx - 1)));
    };
    auto cy = [&](double y) {
        return static_cast<long>(std::clamp((y - y0) / cell, 0.0, static_cast<double>(ny - 1)));
    };
    std::vector<int> big;
    // Compressed rows: counts go in one slot late, so that after the running sum start[c] to
    // start[c + 1] bounds the members of cell c.
    std::vector<long> start(static_cast<std::size_t>(nx * ny) + 1, 0);
    for (int e = 0; e < n; ++e) {
        const GeomBoundBox& b = boxes[e];
        const long ax = cx(b.xmin), bx = cx(b.xmax), ay = cy(b.ymin), by = cy(b.ymax);
        // Counted in cells after clamping, so a box that lies mostly outside the grid may still be
        // entered in cells.
        if (bx - ax > kBig || by - ay > kBig) {
            big.push_back(e);
            continue;
        }
        for (long j = ay; j <= by; ++j)
            for (long i = ax; i <= bx; ++i)
                ++start[j * nx + i + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<int> members(static_cast<std::size_t>(start.back()));
    std::vector<long> fill(start.begin(), start.end() - 1);
    std::vector<char> isBig(n, 0);
    for (int e : big)
        isBig[e] = 1;
    // This pass must visit the same cells as the counting pass above, or the rows would overrun
    // each other.
    for (int e = 0; e < n; ++e) {
        if (isBig[e])
            continue;
        const GeomBoundBox& b = boxes[e];
        for (long j = cy(b.ymin); j <= cy(b.ymax); ++j)
            for (long i = cx(b.xmin); i <= cx(b.xmax); ++i)
                members[fill[j * nx + i]++] = e;
    }
    for (long c = 0; c < nx * ny; ++c) {
        const long i = c % nx, j = c / nx;
        for (long p = start[c]; p < start[c + 1]; ++p)
            for (long q = p + 1; q < start[c + 1]; ++q) {
                const int a = std::min(members[p], members[q]);
                const int b = std::max(members[p], members[q]);
                if (!overlap(a, b))
                    continue;
                // Two boxes can share several cells but are reported from one. With cells of width
                // 1 from 0, x ranges 0.2 to 2.5 and 1.3 to 3.1 share columns 1 and 2; the larger
                // xmin, 1.3, picks column 1. That cell is in both boxes' ranges because the boxes
                // overlap.
                if (cx(std::max(boxes[a].xmin, boxes[b].xmin)) != i ||
                    cy(std::max(boxes[a].ymin, boxes[b].ymin)) != j)
                    continue;
                f(a, b);
            }
    }
    for (std::size_t k = 0; k < big.size(); ++k)
        for (int e = 0; e < n; ++e) {
            const int a = std::min(big[k], e), b = std::max(big[k], e);
            // A pair of two big boxes comes up twice in this loop and is kept only in the turn of
            // the lower index. A big and a small box meet here once, as the small one has no turn
            // of its own.
            if (e == big[k] || (isBig[e] && e < big[k]) || !overlap(a, b))
                continue;
            f(a, b);
        }
}

}  // namespace

bool SweepPieceEngine::OnlyTheSharedEnd(GeomSegment* a, GeomSegment* b) const
{
    return LinesMeetOnlyAtSharedEnd(a, b, tolerance);
}

// Both stores are borrowed: the engine adds to them and does not free them, so they must outlive
// its use of them.
SweepPieceEngine::SweepPieceEngine(double tol, PointDeque* points, GeomSegmentStore* segments)
    : pointStore(points), segmentStore(segments), tolerance(tol)
{}

SweepPieceEngine::~SweepPieceEngine() = default;

// The default ignores the group, so Run without an override still builds the groups and pieces.
void SweepPieceEngine::ProcessCluster(int, SweepEdgePair*, int, int*, int*, int, int*, int*, int, int) {}

void SweepPieceEngine::ResetEngine()
{
    // The point and segment stores and the tolerance are left alone, so points and segments made
    // by earlier runs stay in the stores.
    vertexList.clear();
    edgeList.clear();
    crossingList.clear();
    pieces.clear();
    groupPoints.clear();
    firstPiece = 0;
    currentGroup = -1;
}

int SweepPieceEngine::EdgeOrigin(int edge) const
{
    // Before a run firstPiece is 0 and every id would look like a piece; the test for empty pieces
    // catches that. With 4 loaded edges, id 6 reads pieces[2].
    if (edge < firstPiece || pieces.empty())
        return edge;
    return pieces[edge - firstPiece].origin;
}

// These four lookups do not check the id: it must be a piece, from FirstPiece() up to EdgeCount()
// - 1, never a loaded edge.
int SweepPieceEngine::PieceLeftGroup(int edge) const { return pieces[edge - firstPiece].left; }
int SweepPieceEngine::PieceRightGroup(int edge) const { return pieces[edge - firstPiece].right; }
int SweepPieceEngine::PieceBundle(int edge) const { return pieces[edge - firstPiece].bundle; }
bool SweepPieceEngine::PieceForward(int edge) const { return pieces[edge - firstPiece].forward; }

void SweepPieceEngine::Run()
{
    if (vertexList.empty() || edgeList.empty())
        return;
    // Fixed before any piece is appended, since every later stage uses it to tell loaded edges
    // from pieces.
    firstPiece = static_cast<int>(edgeList.size());
    for (int e = 0; e < firstPiece; ++e) {
        GeomSegment* s = edgeList[e];
        if (!s || !s->start || !s->end)
            throw AlgoInvalidInput;
        // Sorting needs ordered numbers: a NaN or an infinity is bad input.
        if (!std::isfinite(s->start->x) || !std::isfinite(s->start->y) || !std::isfinite(s->end->x) ||
            !std::isfinite(s->end->y))
            throw AlgoInvalidInput;
        if (s->kind == GeomKindBezier3)
            throw AlgoDegenerate;  // a Bezier has no y at x for the sweep
        if (s->kind != GeomKindLine && s->kind != GeomKindArc)
            throw AlgoInvalidInput;
    }
    std::vector<Cut> cuts;
    std::vector<InterfacePoint> cutPoints;
    // Runs parallel to vertexList: -1 for each loaded vertex, and FindCrossings appends one entry
    // with every vertex it adds.
    std::vector<int> cutOfVertex(vertexList.size(), -1);
    FindCrossings(cuts, cutPoints, cutOfVertex);
    std::vector<int> groupOfCut;
    std::vector<int> groupOfEnd;
    BuildGroups(cutPoints, groupOfCut, groupOfEnd);
    CutPieces(cuts, groupOfCut, groupOfEnd);
    // The group of every vertex, for the pair records.
    std::vector<int> groupOfVertex(vertexList.size(), -1);
    for (std::size_t v = 0; v < vertexList.size(); ++v) {
        const SweepEvent& ev = vertexList[v];
        // A crossing vertex finds its group through its cut. A loaded one does so through the
        // start of its edgeA, whose cut index is 2 * edgeA, and only if it holds that very point
        // object. Other vertices keep -1 and get no pair record in Walk.
        if (cutOfVertex[v] >= 0)
            groupOfVertex[v] = groupOfCut[cutOfVertex[v]];
        else if (ev.kind == 1 && ev.edgeA >= 0 && ev.edgeA < firstPiece &&
                 ev.point == edgeList[ev.edgeA]->start)
            groupOfVertex[v] = groupOfEnd[2 * ev.edgeA];
    }
    Walk(groupOfVertex);
}

// Every loaded edge gets the ratios where it must be cut: its two ends, the x
// extremes of an arc, and every contact with another edge. cutPoints holds the
// place of each cut; the first 2 * edges entries are the edges' own ends.
void SweepPieceEngine::FindCrossings(std::vector<Cut>& cuts, std::vector<InterfacePoint>& cutPoints,
                                     std::vector<int>& cutOfVertex)
{
    const int n = firstPiece;
    cutPoints.reserve(static_cast<std::size_t>(n) * 3);
    cuts.reserve(static_cast<std::size_t>(n) * 3);
    for (int e = 0; e < n; ++e) {
        cutPoints.push_back(*edgeList[e]->start);
        cutPoints.push_back(*edgeList[e]->end);
        cuts.push_back({e, 0.0, 2 * e});
        cuts.push_back({e, 1.0, 2 * e + 1});
    }
    // Cutting at the leftmost and rightmost points leaves arc pieces that do not turn back in x
    // and lie wholly above or below the centre. The single `upper` flag and the left and right
    // ends of a piece depend on that.
    for (int e = 0; e < n; ++e) {
        GeomSegment* s = edgeList[e];
        if (s->kind != GeomKindArc)
            continue;
        const InterfacePoint c = s->GetCentre();
        const double r = s->GetRadius();
        const double sweep = ArcSweep(s);
        const double a0 = std::atan2(s->start->y - c.y, s->start->x - c.x);
        for (double target : {0.0, kPi}) {
            // Smallest turn from a0 to the target in the arc's direction.
            double d = target - a0;
            // fmod keeps the sign of its argument, so one full turn is added or taken away to
            // match the arc's direction. For an arc starting at pi/2 with sweep +pi, target pi
            // gives d = pi/2 and t = 0.5, a cut; target 0 gives d = 3pi/2 and t = 1.5, which is
            // dropped.
            if (sweep >= 0.0) {
                d = std::fmod(d, 2 * kPi);
                if (d < 0.0)
                    d += 2 * kPi;
            } else {
                d = std::fmod(d, 2 * kPi);
                if (d > 0.0)
                    d -= 2 * kPi;
            }
            // An arc without sweep gets a ratio beyond 1, which the range test below rejects.
            const double t = sweep != 0.0 ? d / sweep : 2.0;
            // Extremes at the ends are left out because the ends already have cuts.
            if (t > 1e-9 && t < 1.0 - 1e-9) {
                cuts.push_back({e, t, static_cast<int>(cutPoints.size())});
                cutPoints.push_back({c.x + r * std::cos(target), c.y + r * std::sin(target)});
            }
        }
    }

    std::vector<GeomBoundBox> boxes(n);
    for (int e = 0; e < n; ++e) {
        boxes[e] = edgeList[e]->GetBoundBox();
        // Edges that come within the tolerance of each other without their own boxes overlapping
        // must still be offered to the test.
        boxes[e].InflateRect(tolerance);
    }
    IntersectionRecord rec[IntersectionCapacity];
    auto test = [&](int a, int b) {
        GeomSegment* sa = edgeList[a];
        GeomSegment* sb = edgeList[b];
        // Nothing is lost by skipping: both edges already have an end cut at the shared point, and
        // BuildGroups puts those in one group.
        if (OnlyTheSharedEnd(sa, sb))
            return;
        const int count = IntersectSegments(rec, sa, sb, tolerance);
        for (int i = 0; i < count; ++i) {
            const IntersectionRecord& r = rec[i];
            if (!std::isfinite(r.point.x) || !std::isfinite(r.point.y))
                throw AlgoDegenerate;
            // ratio1 belongs to edge a and ratio2 to edge b, in the order they were passed; a
            // ratio at or beyond 0 or 1 counts as an end.
            const bool endA = r.ratio1 <= 0.0 || r.ratio1 >= 1.0;
            const bool endB = r.ratio2 <= 0.0 || r.ratio2 >= 1.0;
            if (endA && endB && r.contact == 0) {
                // Two ends meeting: only a cut when they are different points.
                const InterfacePoint* pa = r.ratio1 <= 0.0 ? sa->start : sa->end;
                const InterfacePoint* pb = r.ratio2 <= 0.0 ? sb->start : sb->end;
                if (pa == pb)
                    continue;
            }
            // Both edges get the same cut index, so they are cut at one group even though their
            // ratios differ.
            const int cut = static_cast<int>(cutPoints.size());
            cutPoints.push_back(r.point);
            cuts.push_back({a, std::clamp(r.ratio1, 0.0, 1.0), cut});
            cuts.push_back({b, std::clamp(r.ratio2, 0.0, 1.0), cut});
            // A contact between two ends cuts the edges but makes no vertex; a vertex needs at
            // least one edge to be met in its interior.
            if (!endA || !endB) {
                crossingList.push_back(r);
                pointStore->push_back(r.point);
                SweepEvent v;
                v.kind = 2;
                // The vertex keeps the address of the stored point, so the point store must not
                // move its elements as it grows.
                v.point = &pointStore->back();
                v.edgeA = a;
                v.edgeB = b;
                v.crossing = static_cast<int>(crossingList.size()) - 1;
                vertexList.push_back(v);
                // Keeps cutOfVertex in step with vertexList; Run reads the two with one index.
                cutOfVertex.push_back(cut);
            }
        }
    };
    ForOverlappingBoxes(boxes, test);
}

// Cuts within the tolerance of each other (box test, chained) form one group. A
// group stands at one of the loaded points where it holds one, else at the mean of
// its cuts (a new point of the point store). Groups are numbered in sweep order.
void SweepPieceEngine::BuildGroups(const std::vector<InterfacePoint>& cutPoints, std::vector<int>& groupOfCut,
                                   std::vector<int>& groupOfEnd)
{
    const int m = static_cast<int>(cutPoints.size());
    struct Place {
        double x, y;
        int cut;
    };
    std::vector<int> parent(m);
    std::iota(parent.begin(), parent.end(), 0);
    // Consecutive edges of a contour share their meeting point object: one place.
    int chainStart = 0;
    for (int e = 0; e < firstPiece; ++e) {
        // For a triangle of edges 0, 1 and 2 the end cuts are 0 to 5: cut 2 joins 1, cut 4 joins 3
        // and cut 5 joins 0, leaving the three places 0, 1 and 3.
        if (e > 0 && edgeList[e]->start == edgeList[e - 1]->end)
            parent[2 * e] = parent[2 * e - 1];
        else
            chainStart = e;
        if (edgeList[e]->end == edgeList[chainStart]->start)
            parent[2 * e + 1] = parent[2 * chainStart];
    }
    std::vector<Place> order;
    order.reserve(m);
    // Only roots are compared below, so cuts already joined through a shared point object are not
    // tested again.
    for (int c = 0; c < m; ++c)
        if (parent[c] == c)
            order.push_back({cutPoints[c].x, cutPoints[c].y, c});
    std::sort(order.begin(), order.end(), [](const Place& p, const Place& q) {
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.cut < q.cut)));
    });
    const int distinct = static_cast<int>(order.size());
    for (int i = 0; i < distinct; ++i) {
        const Place& p = order[i];
        for (int j = i + 1; j < distinct; ++j) {
            const Place& q = order[j];
            // The list is sorted by x, so no later place can be within reach either.
            if (q.x - p.x > tolerance)
                break;
            // Joining is transitive: with tolerance 0.01, places at x = 0, 0.008 and 0.016 on one
            // height become one group, although the outer two are 0.016 apart.
            if (std::fabs(q.y - p.y) <= tolerance) {
                const int ra = FindRoot(parent, p.cut);
                const int rb = FindRoot(parent, q.cut);
                if (ra != rb)
                    parent[std::max(ra, rb)] = std::min(ra, rb);
            }
        }
    }
    // One representative point per root: the loaded point of its smallest end cut.
    std::vector<int> rootGroup(m, -1);
    std::vector<InterfacePoint*> reps;
    std::vector<InterfacePoint> sum;
    std::vector<int> members;
    for (int c = 0; c < m; ++c) {
        const int root = FindRoot(parent, c);
        if (rootGroup[root] < 0) {
            rootGroup[root] = static_cast<int>(reps.size());
            reps.push_back(nullptr);
            sum.push_back({0.0, 0.0});
            members.push_back(0);
        }
        const int g = rootGroup[root];
        sum[g].x += cutPoints[c].x;
        sum[g].y += cutPoints[c].y;
        ++members[g];
        // End cuts have the lowest indices, so a group with a loaded end always takes the point
        // object of its first one: cut 5 is the end of edge 2. Keeping the object itself lets
        // CutPieces recognise edges that need no change.
        if (!reps[g] && c < 2 * firstPiece) {
            GeomSegment* s = edgeList[c / 2];
            reps[g] = (c % 2 == 0) ? s->start : s->end;
        }
    }
    const int groups = static_cast<int>(reps.size());
    for (int g = 0; g < groups; ++g) {
        if (!reps[g]) {
            // The address is kept in groupPoints, so this too needs a store whose elements stay in
            // place.
            pointStore->push_back({sum[g].x / members[g], sum[g].y / members[g]});
            reps[g] = &pointStore->back();
        }
    }
    std::vector<Place> rank(groups);
    // In this list the `cut` field holds the provisional group number, not a cut.
    for (int g = 0; g < groups; ++g)
        rank[g] = {reps[g]->x, reps[g]->y, g};
    // Numbering by x, then y, makes a lower group number mean earlier in the sweep. AddPiece takes
    // left and right straight from it; on a vertical piece the lower end becomes the left one.
    std::sort(rank.begin(), rank.end(), [](const Place& p, const Place& q) {
        return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.cut < q.cut)));
    });
    std::vector<int> newIndex(groups);
    groupPoints.assign(groups, nullptr);
    for (int i = 0; i < groups; ++i) {
        // Maps the provisional number to the sweep number, which groupOfCut is translated through
        // below.
        newIndex[rank[i].cut] = i;
        groupPoints[i] = reps[rank[i].cut];
    }
    groupOfCut.assign(m, -1);
    for (int c = 0; c < m; ++c)
        groupOfCut[c] = newIndex[rootGroup[FindRoot(parent, c)]];
    groupOfEnd.assign(2 * firstPiece, -1);
    for (int c = 0; c < 2 * firstPiece; ++c)
        groupOfEnd[c] = groupOfCut[c];
}

void SweepPieceEngine::CutPieces(std::vector<Cut>& cuts, const std::vector<int>& groupOfCut,
                                 const std::vector<int>& groupOfEnd)
{
    // By edge (counting), then by ratio within each edge's few cuts.
    {
        std::vector<int> at(firstPiece + 1, 0);
        for (const Cut& c : cuts)
            ++at[c.edge + 1];
        for (int e = 0; e < firstPiece; ++e)
            at[e + 1] += at[e];
        std::vector<Cut> sorted(cuts.size());
        std::vector<int> fill(at.begin(), at.end() - 1);
        for (const Cut& c : cuts)
            sorted[fill[c.edge]++] = c;
        for (int e = 0; e < firstPiece; ++e)
            std::sort(sorted.begin() + at[e], sorted.begin() + at[e + 1], [](const Cut& a, const Cut& b) {
                // Equal ratios fall back to the cut index, so the order does not depend on how the
                // sort treats ties.
                return a.ratio < b.ratio || (a.ratio == b.ratio && a.cut < b.cut);
            });
        cuts.swap(sorted);
    }
    pieces.reserve(cuts.size());
    std::vector<std::pair<double, int>> places;
    std::size_t next = 0;
    for (int e = 0; e < firstPiece; ++e) {
        GeomSegment* s = edgeList[e];
        // Walk the cuts in order; consecutive cuts in one group are one place.
        double fromRatio = 0.0;
        int fromGroup = groupOfEnd[2 * e];
        places.clear();
        places.push_back({0.0, fromGroup});
        // `next` is not reset between edges: the cuts now lie edge by edge, and each inner loop
        // stops where the next edge's cuts begin.
        for (; next < cuts.size() && cuts[next].edge == e; ++next) {
            const int g = groupOfCut[cuts[next].cut];
            if (g != places.back().second)
                places.push_back({cuts[next].ratio, g});
        }
        // Makes the last place end at ratio 1. With cuts at 0, 0.4, 0.999 and 1 where the last two
        // share a group, the places become 0, 0.4 and 1. An edge whose cuts all fall in one group
        // keeps a single place and yields no piece.
        const int endGroup = groupOfEnd[2 * e + 1];
        if (places.back().second != endGroup)
            places.push_back({1.0, endGroup});
        else
            places.back().first = 1.0;
        // An uncut edge whose ends kept their own point objects is reused: the same segment
        // pointer then stands in edgeList twice, as loaded edge and as piece, and nothing is added
        // to the segment store.
        if (places.size() == 2 && places[0].first == 0.0 && places[1].first == 1.0 &&
            groupPoints[places[0].second] == s->start && groupPoints[places[1].second] == s->end) {
            AddPiece(e, s, places[0].second, places[1].second);
            continue;
        }
        for (std::size_t i = 1; i < places.size(); ++i) {
            fromRatio = places[i - 1].first;
            fromGroup = places[i - 1].second;
            const double toRatio = places[i].first;
            const int toGroup = places[i].second;
            InterfacePoint* p = groupPoints[fromGroup];
            InterfacePoint* q = groupPoints[toGroup];
            GeomSegment* piece = nullptr;
            double bulge = 0.0;
            // The inverse of ArcSweep for a share of the turn. A bulge of -1 is a sweep of pi; its
            // first half gets -tan(pi / 8), about -0.414.
            if (s->kind == GeomKindArc)
                bulge = -std::tan(ArcSweep(s) * (toRatio - fromRatio) / 4.0);
            // A piece that is almost flat becomes a line, which avoids an arc with an enormous
            // radius.
            if (s->kind == GeomKindArc && std::fabs(bulge) > 1e-12) {
                GeomArc arc(p, q, bulge);
                piece = segmentStore->Add(arc);
            } else {
                GeomLine line(p, q);
                piece = segmentStore->Add(line);
            }
            AddPiece(e, piece, fromGroup, toGroup);
        }
    }
}

void SweepPieceEngine::AddPiece(int origin, GeomSegment* segment, int groupFrom, int groupTo)
{
    Piece pc;
    pc.origin = origin;
    // The group numbers alone decide the direction, so a segment running right to left is stored
    // with its ends swapped and forward false.
    pc.forward = groupFrom < groupTo;
    pc.left = pc.forward ? groupFrom : groupTo;
    pc.right = pc.forward ? groupTo : groupFrom;
    pc.kind = segment->kind;
    pc.l = *groupPoints[pc.left];
    pc.r = *groupPoints[pc.right];
    InterfacePoint outLeft{pc.r.x - pc.l.x, pc.r.y - pc.l.y};
    InterfacePoint outRight{-outLeft.x, -outLeft.y};
    if (pc.kind == GeomKindArc) {
        pc.centre = segment->GetCentre();
        pc.radius = segment->GetRadius();
        // One point is enough to decide this because arcs were cut at their x extremes.
        pc.upper = segment->Midpoint().y > pc.centre.y;
        const InterfacePoint ts = Unit(segment->StartTangent());
        const InterfacePoint te = Unit(segment->EndTangent());
        // A positive bulge turns clockwise, hence the minus sign for a right turn. The value is
        // signed along the segment's own direction.
        const double own = (segment->GetBulge() > 0.0 ? -1.0 : 1.0) / pc.radius;
        if (pc.forward) {
            outLeft = ts;
            outRight = {-te.x, -te.y};
            pc.curvature = own;
        } else {
            // Seen from the left group the segment runs backwards, so its end tangent is reversed
            // and the turn changes sign.
            outLeft = {-te.x, -te.y};
            outRight = ts;
            pc.curvature = -own;
        }
        // Leaving the right end means travelling the other way, which swaps left and right turns:
        // a forward counter-clockwise arc of radius 2 has +0.5 at the left and -0.5 at the right.
        pc.curvatureRight = -pc.curvature;
    }
    pc.angle = PseudoAngleRight(outLeft);
    pc.angleRight = PseudoAngleLeft(outRight);
    // The id the piece is about to get, so each piece starts as the leader of its own bundle.
    // edgeList and pieces must grow together here, or ids and piece indices drift apart.
    pc.bundle = static_cast<int>(edgeList.size());
    edgeList.push_back(segment);
    pieces.push_back(pc);
}

// Pieces between the same two groups that run on top of one another form a bundle
// led by its first piece. All of them start at one group: `started` (ascending ids).
void SweepPieceEngine::BundleStarted(const std::vector<int>& started)
{
    for (std::size_t k = 1; k < started.size(); ++k) {
        Piece& pc = pieces[started[k] - firstPiece];
        for (std::size_t l = 0; l < k; ++l) {
            const int lead = started[l];
            const Piece& lp = pieces[lead - firstPiece];
            // Compares with bundle leaders only, and only those ending at the same right group.
            // Since the ids ascend, a leader has the lowest id of its bundle.
            if (lp.bundle != lead || lp.right != pc.right)
                continue;
            // Two lines between the same two groups coincide without a further test. If an arc is
            // involved, the midpoints must agree within four tolerances.
            bool same = lp.kind == GeomKindLine && pc.kind == GeomKindLine;
            if (!same)
                same = PointsEqual(edgeList[lead]->Midpoint(), edgeList[started[k]]->Midpoint(),
                                   4.0 * tolerance);
            if (same) {
                pc.bundle = lead;
                break;
            }
        }
    }
}

// Whether the group point p lies above the piece (the piece spans p's x).
bool SweepPieceEngine::GroupAbovePiece(const InterfacePoint& p, const Piece& pc) const
{
    // For an arc that is very flat for its span, the squared distances below would differ by too
    // little to compare, so its chord is used instead.
    if (pc.kind == GeomKindArc &&
        pc.radius < 1e6 * (std::fabs(pc.r.x - pc.l.x) + std::fabs(pc.r.y - pc.l.y))) {
        const double dx = p.x - pc.centre.x;
        const double dy = p.y - pc.centre.y;
        const double d2 = dx * dx + dy * dy;
        const double r2 = pc.radius * pc.radius;
        // The centre's height separates the two halves of the circle. With radius 5 around the
        // origin, (3, 4.5) has d2 = 29.25 > 25 and lies above the upper arc; (3, -3.5) has d2 =
        // 21.25 < 25 and lies above the lower one.
        if (pc.upper)
            return dy > 0.0 && d2 > r2;
        return dy > 0.0 || d2 < r2;
    }
    // Positive when p is to the left of the direction from l to r, which is above since l comes
    // first in the sweep. A point exactly on the line counts as not above.
    const double cross = (pc.r.x - pc.l.x) * (p.y - pc.l.y) - (pc.r.y - pc.l.y) * (p.x - pc.l.x);
    return cross > 0.0;
}

void SweepPieceEngine::Walk(const std::vector<int>& groupOfVertex)
{
    const int groups = static_cast<int>(groupPoints.size());
    const int np = static_cast<int>(pieces.size());
    // Pieces at each group (compressed rows).
    std::vector<int> start(groups + 1, 0);
    for (const Piece& pc : pieces) {
        if (pc.left == pc.right)
            continue;
        ++start[pc.left + 1];
        ++start[pc.right + 1];
    }
    for (int g = 0; g < groups; ++g)
        start[g + 1] += start[g];
    std::vector<int> incident(start[groups]);
    std::vector<int> fill(start.begin(), start.end() - 1);
    // Filling in piece order leaves the ids of each group ascending, which BundleStarted depends
    // on.
    for (int i = 0; i < np; ++i) {
        const Piece& pc = pieces[i];
        if (pc.left == pc.right)
            continue;
        incident[fill[pc.left]++] = firstPiece + i;
        incident[fill[pc.right]++] = firstPiece + i;
    }
    // Vertices per group, for the pair records.
    std::vector<int> vstart(groups + 1, 0);
    for (int g : groupOfVertex)
        if (g >= 0)
            ++vstart[g + 1];
    for (int g = 0; g < groups; ++g)
        vstart[g + 1] += vstart[g];
    // The pair records of every group in group order, each run closed by a record
    // with vertex -1 (built in one pass over the vertices).
    std::vector<SweepEdgePair> groupPairs(static_cast<std::size_t>(vstart[groups]) + groups);
    std::vector<int> vfill(vstart.begin(), vstart.end() - 1);
    for (std::size_t v = 0; v < groupOfVertex.size(); ++v) {
        const int g = groupOfVertex[v];
        if (g < 0)
            continue;
        const SweepEvent& ev = vertexList[v];
        // The extra g leaves room for the closing record of each earlier group. With 2, 0 and 1
        // vertices the runs begin at 0, 3 and 4.
        SweepEdgePair& pr = groupPairs[vfill[g]++ + g];
        pr.vertex = static_cast<int>(v);
        pr.edge[0] = ev.edgeA;
        pr.edge[1] = ev.edgeB;
        pr.side[0] = ev.kind == 2 ? 4 : 2;
        pr.side[1] = ev.kind == 2 ? 4 : 1;
    }

    // status holds the bundle leaders crossing the sweep line from bottom to top, the reverse of
    // the arrays handed to ProcessCluster.
    std::vector<int> status, leaders;
    std::vector<int> started, ended, startedIds, startedGroups, endedIds, endedSlots;
    auto piece = [&](int id) -> const Piece& { return pieces[id - firstPiece]; };
    for (int g = 0; g < groups; ++g) {
        currentGroup = g;
        started.clear();
        ended.clear();
        for (int k = start[g]; k < start[g + 1]; ++k) {
            const int id = incident[k];
            (piece(id).left == g ? started : ended).push_back(id);
        }
        // Must run before the sort below, while the ids still ascend. Pieces that end here got
        // their bundles when their left group was visited.
        BundleStarted(started);
        // Top to bottom: starting pieces by falling angle, ending ones by rising angle.
        std::sort(started.begin(), started.end(), [&](int a, int b) {
            const Piece& pa = piece(a);
            const Piece& pb = piece(b);
            if (std::fabs(pa.angle - pb.angle) > kAngleEps)
                return pa.angle > pb.angle;
            // At equal angles the piece that turns more to the left rises above the other. The
            // last tie-break on bundle and id puts pieces of one bundle next to each other, which
            // the slot numbers below count on.
            if (pa.curvature != pb.curvature)
                return pa.curvature > pb.curvature;
            return pa.bundle != pb.bundle ? pa.bundle < pb.bundle : a < b;
        });
        std::sort(ended.begin(), ended.end(), [&](int a, int b) {
            const Piece& pa = piece(a);
            const Piece& pb = piece(b);
            if (std::fabs(pa.angleRight - pb.angleRight) > kAngleEps)
                return pa.angleRight < pb.angleRight;
            if (pa.curvatureRight != pb.curvatureRight)
                return pa.curvatureRight < pb.curvatureRight;
            return pa.bundle != pb.bundle ? pa.bundle < pb.bundle : a < b;
        });
        endedIds.assign(ended.begin(), ended.end());
        endedSlots.assign(ended.size(), 0);
        // The slot number rises where the bundle changes: bundles 7, 7, 9 give slots 0, 0, 1.
        for (std::size_t i = 1; i < ended.size(); ++i)
            endedSlots[i] =
                endedSlots[i - 1] + (piece(ended[i]).bundle == piece(ended[i - 1]).bundle ? 0 : 1);
        startedIds.assign(started.begin(), started.end());
        // One entry longer than startedIds, closed by -1, so the array is not empty even when no
        // piece starts here.
        startedGroups.assign(started.size() + 1, -1);
        for (std::size_t i = 0; i < started.size(); ++i)
            startedGroups[i] = i == 0
                                   ? 0
                                   : startedGroups[i - 1] +
                                         (piece(started[i]).bundle == piece(started[i - 1]).bundle ? 0 : 1);

        // Ending pieces leave before the search below, as they pass through the group's own point
        // and could not be called above or below it. Only leaders are looked up, since other
        // bundle members were never inserted. A missing leader means the order has broken down.
        for (int id : ended) {
            if (piece(id).bundle != id)
                continue;
            auto it = std::find(status.begin(), status.end(), id);
            if (it == status.end())
                throw AlgoDegenerate;
            status.erase(it);
        }
        const InterfacePoint& p = *groupPoints[g];
        // A binary search, valid because status is ordered: the pieces below p come first.
        auto at = std::partition_point(status.begin(), status.end(),
                                       [&](int id) { return GroupAbovePiece(p, piece(id)); });
        // Kept as an offset because the insertion below can invalidate iterators.
        const long pos = at - status.begin();
        leaders.clear();
        // Walked backwards since started runs top to bottom and status bottom to top.
        for (auto it = started.rbegin(); it != started.rend(); ++it)
            if (piece(*it).bundle == *it)
                leaders.push_back(*it);
        status.insert(status.begin() + pos, leaders.begin(), leaders.end());
        // The neighbours are read around the inserted leaders. Inserting 20 and 21 at position 1
        // of 12, 15, 18 gives 12, 20, 21, 15, 18, so the lower one is 12 and the upper one, at
        // index 3, is 15. -1 means there is none.
        const int lowerId = pos > 0 ? status[pos - 1] : -1;
        const std::size_t above = static_cast<std::size_t>(pos) + leaders.size();
        const int upperId = above < status.size() ? status[above] : -1;

        SweepEdgePair* pairs = groupPairs.data() + vstart[g] + g;
        const int vertexCount = vstart[g + 1] - vstart[g];
        // Called after status has been updated, with currentGroup still naming this group so that
        // an override can ask for it.
        ProcessCluster(vertexCount, pairs, static_cast<int>(endedIds.size()), endedIds.data(),
                       endedSlots.data(), static_cast<int>(startedIds.size()), startedIds.data(),
                       startedGroups.data(), upperId, lowerId);
    }
    currentGroup = -1;
    if (!status.empty())
        throw AlgoDegenerate;  // a piece never ended: the order went wrong
}
