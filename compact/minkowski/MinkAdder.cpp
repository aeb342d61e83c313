/*
 * Computes the outline of the sum in stages that build on each other. The constructors copy the
 * input and reflect the second outline; Run snaps and checks both, then loads the convolution
 * segments into the stores and lists the sweep works on. During the sweep ProcessCluster gathers
 * the cut pieces as pairs of groups, and TraceOuterFace walks those pairs as a graph. The working
 * lists are never cleared here, so an adder serves one run.
 */
#include "compact/minkowski/MinkAdder.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "compact/minkowski/ConvolutionPairs.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/shared/AlgoException.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// Drops points that repeat their predecessor (the last compared with the first too).
void DropRepeats(std::vector<InterfacePoint>& p)
{
    std::vector<InterfacePoint> out;
    out.reserve(p.size());
    for (const InterfacePoint& q : p)
        if (out.empty() || q.x != out.back().x || q.y != out.back().y)
            out.push_back(q);
    // The outline is closed, so A, B, B, A must end as A, B; the size test keeps at least one
    // point.
    while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y)
        out.pop_back();
    p.swap(out);
}

// The shoelace sum is positive for a counter-clockwise outline; a unit square gives 2.
double TwiceArea(const std::vector<InterfacePoint>& p)
{
    double s = 0.0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const InterfacePoint& u = p[i];
        const InterfacePoint& v = p[(i + 1) % n];
        s += u.x * v.y - u.y * v.x;
    }
    return s;
}

// An outline without a strict left turn would receive no edges from ReducedConvolutionPairs.
bool HasStrictLeftTurn(const std::vector<InterfacePoint>& p)
{
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const InterfacePoint& q0 = p[(i + n - 1) % n];
        const InterfacePoint& q1 = p[i];
        const InterfacePoint& q2 = p[(i + 1) % n];
        if (Cross(q1.x - q0.x, q1.y - q0.y, q2.x - q1.x, q2.y - q1.y) > 0.0)
            return true;
    }
    return false;
}

// The outline must be a counter-clockwise polygon of at least three points.
void CheckOutline(const std::vector<InterfacePoint>& p)
{
    // This runs on snapped points, so a sliver that the grid flattens to zero area is refused here
    // too. The negated comparison also refuses an area that is not a number.
    if (p.size() < 3 || !(TwiceArea(p) > 0.0) || !HasStrictLeftTurn(p))
        ThrowAlgoException(AlgoInvalidInput);
}

}  // namespace

MinkAdder::MinkAdder(std::deque<InterfacePoint*>& result, const std::deque<InterfacePoint*>& first,
                     const std::deque<InterfacePoint*>& second, double tol, PointDeque* points,
                     GeomSegmentStore* store)
    : SweepPieceEngine(tol, points, store), pointerResult(&result)
{
    for (const InterfacePoint* p : first) {
        if (!p)
            ThrowAlgoException(AlgoInvalidInput);
        a.push_back(*p);
    }
    for (const InterfacePoint* p : second) {
        if (!p)
            ThrowAlgoException(AlgoInvalidInput);
        // Adding the negated points yields the differences a - b. Negating both coordinates is a
        // half turn, so the outline stays counter-clockwise.
        b.push_back({-p->x, -p->y});
    }
}

MinkAdder::MinkAdder(std::deque<InterfacePoint>& result, const InterfacePoint* first, int firstCount,
                     const InterfacePoint* second, int secondCount, double tol, PointDeque* points,
                     GeomSegmentStore* store)
    : SweepPieceEngine(tol, points, store), valueResult(&result)
{
    // A null array is accepted with a count of zero; the empty outline is then refused by
    // CheckOutline during Run.
    if ((firstCount > 0 && !first) || (secondCount > 0 && !second))
        ThrowAlgoException(AlgoInvalidInput);
    for (int i = 0; i < firstCount; ++i)
        a.push_back(first[i]);
    for (int i = 0; i < secondCount; ++i)
        b.push_back({-second[i].x, -second[i].y});
}

double MinkAdder::Snap(double c, double grid) { return std::floor(c / grid) * grid; }

void MinkAdder::LoadOutlines()
{
    // Snapped coordinates that differ are about 1.1 tolerances apart, so they stay distinct at the
    // working tolerance.
    const double grid = 1.1 * tolerance;
    for (std::vector<InterfacePoint>* p : {&a, &b}) {
        for (InterfacePoint& q : *p) {
            // Infinity and not-a-number would survive the snapping and spoil the area and turn
            // tests.
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                ThrowAlgoException(AlgoInvalidInput);
            q = {Snap(q.x, grid), Snap(q.y, grid)};
        }
        // Snapping can merge neighbouring points, so repeats can only be dropped afterwards, and
        // the checks need the final points.
        DropRepeats(*p);
        CheckOutline(*p);
    }
}

// Edge j of one outline moved to vertex i of the other, for every convex vertex
// whose sector (from its incoming to its outgoing direction, both included) holds
// the edge's direction.
void MinkAdder::LoadConvolution()
{
    auto add = [&](InterfacePoint s, InterfacePoint e) {
        if (s.x == e.x && s.y == e.y)
            return;
        // The segment and the event keep the addresses of these points, so the store must not move
        // its elements as it grows.
        pointStore->push_back(s);
        InterfacePoint* ps = &pointStore->back();
        pointStore->push_back(e);
        InterfacePoint* pe = &pointStore->back();
        edgeList.push_back(segmentStore->AddLine(ps, pe));
        SweepEvent v;
        v.point = ps;
        // The event refers to its segment by index, so the segment has to be appended first.
        v.edgeA = static_cast<int>(edgeList.size()) - 1;
        vertexList.push_back(v);
    };
    auto convolve = [&](const std::vector<InterfacePoint>& edges,
                        const std::vector<InterfacePoint>& vertices) {
        const std::size_t ne = edges.size();
        for (const auto& [i, j] : ReducedConvolutionPairs(edges, vertices)) {
            const InterfacePoint& v = vertices[static_cast<std::size_t>(i)];
            const InterfacePoint& e0 = edges[static_cast<std::size_t>(j)];
            const InterfacePoint& e1 = edges[(static_cast<std::size_t>(j) + 1) % ne];
            const InterfacePoint s{e0.x + v.x, e0.y + v.y};
            add(s, {s.x + (e1.x - e0.x), s.y + (e1.y - e0.y)});
        }
    };
    // Both directions are needed, as the boundary is made of edges from either outline. For two
    // unit squares each vertex takes its incoming and outgoing edge, giving 8 segments per call
    // and 16 in all.
    convolve(a, b);
    convolve(b, a);
}

void MinkAdder::Run()
{
    LoadOutlines();
    LoadConvolution();
    // The qualified name reaches the engine's sweep; a bare Run() would call this method again.
    SweepPieceEngine::Run();
    std::vector<InterfacePoint> outline = TraceOuterFace();
    if (outline.size() < 3)
        ThrowAlgoException(AlgoDegenerate);
    // Everything is known: only now does the caller's container change.
    try {
        // Each constructor sets just one of the two result pointers, which selects the output
        // form.
        if (pointerResult) {
            std::vector<InterfacePoint*> made;
            made.reserve(outline.size());
            // Until the insert succeeds the new points belong to this block, so a failure while
            // allocating or inserting must delete them before passing on.
            try {
                for (const InterfacePoint& p : outline)
                    made.push_back(new InterfacePoint(p));
                pointerResult->insert(pointerResult->end(), made.begin(), made.end());
            } catch (...) {
                for (InterfacePoint* p : made)
                    delete p;
                throw;
            }
        } else {
            valueResult->insert(valueResult->end(), outline.begin(), outline.end());
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory while the result is appended reaches the caller as an
        // AlgoException code like the other failures.
        ThrowAlgoException(AlgoNoMemory);
    }
}

void MinkAdder::ProcessCluster(int, SweepEdgePair*, int, int*, int*, int startedCount, int* startedIds, int*,
                               int, int)
{
    // Each piece starts at exactly one group; a bundle counts once.
    for (int k = 0; k < startedCount; ++k) {
        const int id = startedIds[k];
        if (PieceBundle(id) != id)
            continue;
        // A piece whose two ends fall into one group has no length and would give the walk an arm
        // from a point to itself.
        const int l = PieceLeftGroup(id), r = PieceRightGroup(id);
        if (l != r)
            pieceGroups.emplace_back(l, r);
    }
}

// The outer face of the arrangement, walked counter-clockwise: from the lowest of
// the leftmost points, always leaving a point by the first edge met turning
// counter-clockwise from the way back, which keeps the unbounded face on the right.
std::vector<InterfacePoint> MinkAdder::TraceOuterFace() const
{
    const int groups = GroupCount();
    struct Arm {
        int to;
        double angle;
    };
    std::vector<std::vector<Arm>> arms(groups);
    auto angleOf = [&](int from, int to) {
        const InterfacePoint* p = GroupPoint(from);
        const InterfacePoint* q = GroupPoint(to);
        return std::atan2(q->y - p->y, q->x - p->x);
    };
    // Each piece is entered at both ends, since the walk may cross it in either direction.
    for (const auto& [l, r] : pieceGroups) {
        arms[l].push_back({r, angleOf(l, r)});
        arms[r].push_back({l, angleOf(r, l)});
    }
    int start = -1;
    // An extreme point is sure to lie on the outer face, which an arbitrary group would not
    // guarantee. Groups without arms are passed over.
    for (int g = 0; g < groups; ++g) {
        if (arms[g].empty())
            continue;
        if (start < 0 || GroupPoint(g)->x < GroupPoint(start)->x ||
            (GroupPoint(g)->x == GroupPoint(start)->x && GroupPoint(g)->y < GroupPoint(start)->y))
            start = g;
    }
    if (start < 0)
        ThrowAlgoException(AlgoDegenerate);
    auto next = [&](int at, double back) {
        int best = -1;
        double bestTurn = 0.0;
        for (const Arm& arm : arms[at]) {
            // Adding two full turns keeps the fmod argument positive, as both angles lie between
            // -pi and pi. With back at pi, an arm at -pi/2 gives 2.5 pi and so a turn of pi/2.
            double turn = std::fmod(arm.angle - back + 2.0 * kTwoPi, kTwoPi);
            if (turn <= 1e-15)
                turn += kTwoPi;  // straight back: only at a dead end
            if (best < 0 || turn < bestTurn)
                best = arm.to, bestTurn = turn;
        }
        return best;
    };
    const double kPiValue = kTwoPi / 2.0;
    // The walk begins as if it had come from the left, where no point lies. Arms at 0 and pi/2
    // then turn by pi and 1.5 pi, so the lower one is taken.
    const int first = next(start, kPiValue);
    std::vector<InterfacePoint> path;
    path.push_back(*GroupPoint(start));
    int prev = start, cur = first;
    // A proper walk crosses each piece at most once each way; a longer one is not returning to its
    // start and is stopped by the exception.
    const std::size_t limit = 2 * pieceGroups.size() + 4;
    for (std::size_t step = 0;; ++step) {
        if (step > limit)
            ThrowAlgoException(AlgoDegenerate);
        const int after = next(cur, angleOf(cur, prev));
        // The start may be passed more than once where the outline touches itself, so the walk
        // ends only when it is also about to leave by its first edge.
        if (cur == start && after == first)
            break;
        const InterfacePoint& p = *GroupPoint(cur);
        // A spike out and back along one edge is no part of the outline.
        if (path.size() >= 2 && PointsEqual(path[path.size() - 2], p, tolerance))
            path.pop_back();
        else if (!PointsEqual(path.back(), p, tolerance))
            path.push_back(p);
        prev = cur;
        cur = after;
    }
    // The walk came back to its start: the contour closes; the closing point is not repeated.
    while (path.size() > 1 && PointsEqual(path.back(), path.front(), tolerance))
        path.pop_back();
    return path;
}
