/*
 * Works on scratch copies of the selected items' outlines in two phases. The order matters,
 * because the distances used by the second phase have a meaning only for outlines that do not
 * overlap. The push phase follows one outline's edges across another, pairs the crossings into
 * chords and sums the pushes of all pairs before anything moves. The pull phase keeps a matrix of
 * gaps, moves one piece or one cluster per step and marks the gaps this changed with -1 so that
 * they are measured again. Both phases add to one running shift per piece, which is handed to the
 * items at the end.
 */
#include "laymor/marker/ContourRefit.h"

#include "laymor/internals/OutlineNotches.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/OutlineUnion.h"

#include <cfloat>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/SelectionRules.h"

namespace laymor {

namespace {

// One number serves several measures: a distance, a cross product, a squared length and the
// position along an edge from 0 to 1. Changing it therefore shifts all these limits together.
constexpr double kEps = 0.001;
// Neither phase may run for ever: a push that cannot separate the outlines (one inside the
// other) or a pull that cannot close a gap ends after this many steps.
constexpr int kMaxPhaseSteps = 400;

// Does no wrapping of its own; callers pass an index already within the outline.
const InterfacePoint& Pt(const PieceRecord* r, int i) { return r->points[static_cast<std::size_t>(i)]; }
// The second modulo brings negative indices back into range: for n = 5, -1 gives -1 % 5 = -1, then
// 4. n must not be 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// The side of point k of the outline to the line; walking back from `from` (excluded) to
// the first point that lies off the line. 0 when every point lies on it.
int SideWalkingBack(const PieceRecord* r, int from, double ax, double ay, double dx, double dy)
{
    const int n = r->pointCount;
    // Stops at n - 1 steps, so the starting point itself is never tested.
    for (int k = 1; k < n; ++k) {
        const InterfacePoint& p = Pt(r, Wrap(from - k, n));
        if (int side = OrientationSign(ax, ay, dx, dy, p.x, p.y))
            return side;
    }
    return 0;
}

// Reads the box from the stored extreme indices instead of scanning the points, so these must have
// been updated after the last change of shape. A pure shift keeps them valid.
CDoubleRect RecordBox(const PieceRecord* r)
{
    return {Pt(r, r->minXIndex).x, Pt(r, r->minYIndex).y, Pt(r, r->maxXIndex).x, Pt(r, r->maxYIndex).y};
}

// Zero for a point within the box. As no part of an outline lies nearer than its box, the result
// is a lower bound that can rule out a vertex or an edge without a square root.
double BoxGapSquared(const InterfacePoint& p, const CDoubleRect& b)
{
    const double dx = p.x < b.xmin ? b.xmin - p.x : p.x > b.xmax ? p.x - b.xmax : 0.0;
    const double dy = p.y < b.ymin ? b.ymin - p.y : p.y > b.ymax ? p.y - b.ymax : 0.0;
    return dx * dx + dy * dy;
}

// The smallest distance between two outlines that do not overlap (every vertex against
// every edge of the other, both ways) and the vector from A's nearest point to B's.
double OutlineGap(const PieceRecord* a, const PieceRecord* b, double* vx, double* vy)
{
    // Holds a squared distance until the return, where the root is taken.
    double best = DBL_MAX;
    *vx = *vy = 0.0;
    // A first bound from a sample of vertex pairs lets the scans below skip every vertex
    // farther from the other outline's box.
    const int sa = std::max(1, a->pointCount / 64), sb = std::max(1, b->pointCount / 64);
    // An outline of 640 points is sampled at every 10th point, one with fewer than 128 at every
    // point.
    for (int i = 0; i < a->pointCount; i += sa)
        for (int j = 0; j < b->pointCount; j += sb) {
            const double dx = Pt(a, i).x - Pt(b, j).x, dy = Pt(a, i).y - Pt(b, j).y;
            best = std::min(best, dx * dx + dy * dy);
        }
    // The scans accept only a strictly smaller distance. Without this small widening, a sampled
    // vertex pair that is already the nearest would never be accepted and the vector would stay
    // zero. When the bound is 0 the outlines touch, and the zero vector is the right one.
    best *= 1.000001;
    // The edges of each outline by their left end, so that a vertex looks only at the edges
    // within the current best distance of it in x.
    struct Edge {
        CDoubleRect box;
        InterfacePoint p, q;
    };
    // Also reports the greatest x extent of an edge, which the search below needs to know how far
    // left an edge reaching the vertex may begin.
    auto edgesOf = [](const PieceRecord* r, double* widest) {
        std::vector<Edge> edges(static_cast<std::size_t>(r->pointCount));
        *widest = 0.0;
        for (int j = 0; j < r->pointCount; ++j) {
            const InterfacePoint& p = Pt(r, j);
            const InterfacePoint& q = Pt(r, (j + 1) % r->pointCount);
            edges[static_cast<std::size_t>(j)] = {
                {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)}, p, q};
            *widest = std::max(*widest, std::fabs(q.x - p.x));
        }
        // The binary search over the left ends depends on this order.
        std::sort(edges.begin(), edges.end(),
                  [](const Edge& e, const Edge& f) { return e.box.xmin < f.box.xmin; });
        return edges;
    };
    auto scan = [&](const PieceRecord* from, const PieceRecord* to, double sign) {
        const CDoubleRect box = RecordBox(to);
        double widest = 0.0;
        const std::vector<Edge> edges = edgesOf(to, &widest);
        for (int i = 0; i < from->pointCount; ++i) {
            const InterfacePoint& v = Pt(from, i);
            if (BoxGapSquared(v, box) >= best)
                continue;
            const double reach = std::sqrt(best);
            // Edges that start farther left cannot matter: with the vertex at x = 10, a reach of 2
            // and a widest edge of 5, an edge starting before 3 ends before 8.
            auto first = std::lower_bound(edges.begin(), edges.end(), v.x - reach - widest,
                                          [](const Edge& e, double x) { return e.box.xmin < x; });
            // The root is taken anew on each round because best may have shrunk, which ends the
            // walk earlier.
            for (auto it = first; it != edges.end() && it->box.xmin <= v.x + std::sqrt(best); ++it) {
                if (BoxGapSquared(v, it->box) >= best)
                    continue;
                const InterfacePoint& p = it->p;
                const InterfacePoint& q = it->q;
                const double ex = q.x - p.x, ey = q.y - p.y;
                const double len2 = ex * ex + ey * ey;
                // Position of the foot along the edge. An edge of zero length has no direction and
                // is treated as its first point; the clamp below keeps the foot between the end
                // points.
                double t = len2 > 0 ? ((v.x - p.x) * ex + (v.y - p.y) * ey) / len2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double fx = p.x + t * ex, fy = p.y + t * ey;
                const double d2 = (fx - v.x) * (fx - v.x) + (fy - v.y) * (fy - v.y);
                if (d2 < best) {
                    best = d2;
                    *vx = sign * (fx - v.x);
                    *vy = sign * (fy - v.y);
                }
            }
        }
    };
    scan(a, b, 1.0);
    // Here the vector found runs from B to A, so the sign turns it round and the result points
    // from A to B in both scans.
    scan(b, a, -1.0);
    return std::sqrt(best);
}

// Adds (L + 0.01) / L times the longest foot vector of the points to the push; a point
// lying on the chord (L = 0) gives no push.
void AddDeepestPush(const PieceRecord* r, int first, int count, const EdgeCrossing& e, const EdgeCrossing& x,
                    double* px, double* py)
{
    double best = 0.0, bx = 0.0, by = 0.0;
    // With a count of 0, as when both crossings lie on the same edge, nothing is added to the
    // push.
    for (int k = 0; k < count; ++k) {
        double vx = 0.0, vy = 0.0;
        const double l = ChordFootVector(r, Wrap(first + k, r->pointCount), e.x, e.y, x.x, x.y, &vx, &vy);
        if (l > best)
            best = l, bx = vx, by = vy;
    }
    if (best <= 0.0)
        return;
    // Lengthens the vector by 0.01 so that the deepest point ends beyond the chord and not on it:
    // a depth of 0.5 gives 0.51 / 0.5 = 1.02.
    const double scale = (best + 0.01) / best;
    *px += bx * scale;
    *py += by * scale;
}

}  // namespace

int OrientationSign(double ax, double ay, double dx, double dy, double px, double py)
{
    const double w = (py - ay) * dx - (px - ax) * dy;
    if (std::fabs(w) < kEps)
        return 0;
    return w > 0 ? 1 : -1;
}

// Projects the point onto the endless line through both chord ends, so the foot may lie outside
// the chord. For the chord (4, 2) to (0, 2) and the point (1, 5), q is 16 and k is 8, the foot is
// (1, 2), the vector (0, -3) and the result 3.
double ChordFootVector(const PieceRecord* outline, int index, double c1x, double c1y, double c2x, double c2y,
                       double* vx, double* vy)
{
    const InterfacePoint& v = Pt(outline, index);
    const double dx = c1x - c2x, dy = c1y - c2y;
    const double q = dx * dx + dy * dy;
    // q is a squared length, so a chord shorter than about 0.032 takes the other branch, which
    // also keeps the division away from zero.
    if (q > kEps) {
        const double k = c1x * c2y - c1y * c2x;
        const double fx = (dx * dx * v.x + dx * dy * v.y - dy * k) / q;
        const double fy = (dx * k + dy * dy * v.y + dx * dy * v.x) / q;
        *vx = fx - v.x;
        *vy = fy - v.y;
    } else {
        // A chord too short to have a direction: towards its point.
        *vx = c1x - v.x;
        *vy = c1y - v.y;
    }
    return std::hypot(*vx, *vy);
}

// Orders crossings along the edge of A. Each is measured from its own start point, so the order
// has a meaning only among crossings of the same edge.
bool CompareCrossingDistance(const EdgeCrossing& a, const EdgeCrossing& b)
{
    return std::hypot(a.x - a.startX, a.y - a.startY) < std::hypot(b.x - b.startX, b.y - b.startY);
}

// Intersects the edge P to Q with each edge U to V of the other outline, both taken without their
// end point, so that a crossing at a vertex belongs to the edge that starts there. The state in
// entering is carried from call to call: -1 means the next crossing goes in, 1 that it goes out.
// The caller begins with -1 at a point outside B and passes the edges in outline order.
bool FindEdgeCrossings(const PieceRecord* a, const PieceRecord* b, int from, int to, EdgeCrossing* buffer,
                       int* count, int* entering)
{
    const InterfacePoint P = Pt(a, from), Q = Pt(a, to);
    const double ex = Q.x - P.x, ey = Q.y - P.y;
    const int nb = b->pointCount;
    const CDoubleRect bb = RecordBox(b);
    // The comparisons are strict, so an edge that just touches the box is still examined.
    if (std::max(P.x, Q.x) < bb.xmin || std::min(P.x, Q.x) > bb.xmax || std::max(P.y, Q.y) < bb.ymin ||
        std::min(P.y, Q.y) > bb.ymax)
        return false;
    std::vector<EdgeCrossing> found;
    for (int i = 0; i < nb; ++i) {
        const int iv = (i + 1) % nb;
        const InterfacePoint U = Pt(b, i), V = Pt(b, iv);
        if (std::max(P.x, Q.x) < std::min(U.x, V.x) || std::max(U.x, V.x) < std::min(P.x, Q.x) ||
            std::max(P.y, Q.y) < std::min(U.y, V.y) || std::max(U.y, V.y) < std::min(P.y, Q.y))
            continue;
        const double fx = V.x - U.x, fy = V.y - U.y;
        const double c = ey * fx - ex * fy;
        // Parallel edges, and edges lying on one line, have no single crossing point. Leaving them
        // out also avoids dividing by a value near zero.
        if (std::fabs(c) < kEps)
            continue;
        const double wx = U.x - P.x, wy = U.y - P.y;
        // Solves P + s * (Q - P) = U + t * (V - U). For P (0, 0), Q (4, 0), U (1, -1) and V (1,
        // 1), c is -8, s is 0.25 and t is 0.5, so the crossing is (1, 0).
        const double s = (wy * fx - wx * fy) / c;
        const double t = (wy * ex - wx * ey) / c;
        if (s < -kEps || s > 1 - kEps || t < -kEps || t > 1 - kEps)
            continue;
        EdgeCrossing rec;
        rec.startX = P.x, rec.startY = P.y, rec.edgeA = from, rec.edgeB = i;
        if (s >= kEps && t >= kEps) {
            rec.x = P.x + s * ex, rec.y = P.y + s * ey;
        } else if (s < kEps && t < kEps) {
            // Two vertices meet. This is a crossing only if each outline changes to the other side
            // of the other's edge; corners that merely touch would upset the alternation of
            // entering and leaving.
            const int sideQ = OrientationSign(U.x, U.y, fx, fy, Q.x, Q.y);
            if (sideQ == 0 || SideWalkingBack(a, from, U.x, U.y, fx, fy) == sideQ)
                continue;
            const int sideV = OrientationSign(P.x, P.y, ex, ey, V.x, V.y);
            if (sideV == 0 || SideWalkingBack(b, i, P.x, P.y, ex, ey) == sideV)
                continue;
            rec.x = P.x, rec.y = P.y;
        } else if (s >= kEps) {
            // At U inside A's edge: once only when the crossing before lay on B's edge ending at U.
            if (!found.empty() && found.back().edgeB == Wrap(i - 1, nb) &&
                std::hypot(found.back().x - U.x, found.back().y - U.y) < kEps)
                continue;
            // B must come from the opposite side of A's edge. If it only touches the edge with its
            // corner and turns back, the sides agree and nothing is recorded.
            const int sideV = OrientationSign(P.x, P.y, ex, ey, V.x, V.y);
            if (sideV == 0 || SideWalkingBack(b, i, P.x, P.y, ex, ey) != -sideV)
                continue;
            rec.x = U.x, rec.y = U.y;
        } else {
            // The mirrored case: A's vertex lies inside an edge of B, and A must pass from one
            // side of that edge to the other.
            const int sideQ = OrientationSign(U.x, U.y, fx, fy, Q.x, Q.y);
            if (sideQ == 0 || SideWalkingBack(a, from, U.x, U.y, fx, fy) != -sideQ)
                continue;
            rec.x = P.x, rec.y = P.y;
        }
        found.push_back(rec);
    }
    if (found.empty())
        return false;
    // The crossings were found in the order of B's edges, but entering and leaving alternate along
    // A. Crossings found at distances 3 and 1 from P must be taken as 1 in, 3 out.
    std::stable_sort(found.begin(), found.end(), CompareCrossingDistance);
    for (EdgeCrossing& rec : found) {
        // A full buffer drops the remaining crossings, and the state of entering then counts just
        // the stored ones.
        if (*count >= kMaxEdgeCrossings)
            break;
        rec.entering = *entering == -1;
        buffer[(*count)++] = rec;
        *entering = -*entering;
    }
    return true;
}

// Each overlap is bounded by an entry and an exit of A's outline; the line between them is the
// chord. The points of A inside B are pushed back over it, and so are the points of B inside A.
// The pushes of several overlaps add up, and the outlines themselves are not changed here.
bool PushApartPair(const PieceRecord* a, const PieceRecord* b, double* pushAX, double* pushAY, double* pushBX,
                   double* pushBY)
{
    *pushAX = *pushAY = *pushBX = *pushBY = 0.0;
    const int na = a->pointCount, nb = b->pointCount;
    // Fewer than three points enclose no area.
    if (na < 3 || nb < 3)
        return false;
    const CDoubleRect ba = RecordBox(a), bb = RecordBox(b);
    if (!ba.IntersectRect(bb))
        return false;
    int s = 0;
    // Looks for a vertex of A that is not inside B, so that the first crossing met is an entry. If
    // there is none, s reaches na and the modulo returns it to 0.
    while (s < na && PointInPieceOutline(b, Pt(a, s).x, Pt(a, s).y) > 0)
        ++s;
    s %= na;
    EdgeCrossing buffer[kMaxEdgeCrossings];
    int count = 0, entering = -1;
    for (int k = 0; k < na && count < kMaxEdgeCrossings; ++k)
        FindEdgeCrossings(a, b, Wrap(s + k, na), Wrap(s + k + 1, na), buffer, &count, &entering);
    // One crossing alone makes no chord; both pushes stay zero.
    if (count < 2)
        return false;
    // Drops a last entry without its exit: 5 crossings become 4.
    count &= ~1;
    // Decides which way B's part inside A runs. With equal directions B enters A where A leaves B,
    // with opposite directions both run from the same crossing.
    const bool sameDirection = (a->clockwise != 0) == (b->clockwise != 0);
    for (int k = 0; k < count; k += 2) {
        const EdgeCrossing& e = buffer[k];
        const EdgeCrossing& x = buffer[k + 1];
        // Number of A's points between the crossings, over the outline's end if needed: entry on
        // edge 8, exit on edge 1 and 10 points give -7 + 10 = 3, the points 9, 0 and 1.
        int ca = x.edgeA - e.edgeA;
        if (ca < 0)
            ca += na;
        AddDeepestPush(a, e.edgeA + 1, ca, e, x, pushAX, pushAY);
        // For equal directions, an entry on B's edge 2, an exit on its edge 8 and 10 points, this
        // starts at point 9 and takes 2 - 8 + 10 = 4 points: 9, 0, 1 and 2.
        int first = sameDirection ? x.edgeB + 1 : e.edgeB + 1;
        int cb = sameDirection ? e.edgeB - x.edgeB : x.edgeB - e.edgeB;
        if (cb < 0)
            cb += nb;
        AddDeepestPush(b, first, cb, e, x, pushBX, pushBY);
    }
    return true;
}

// Changes the coordinates alone. Extreme indices and direction stay valid, as a shift does not
// alter which point is outermost or which way the outline runs.
void TranslateOutline(PieceRecord* outline, double dx, double dy)
{
    for (int k = 0; k < outline->pointCount; ++k) {
        outline->points[static_cast<std::size_t>(k)].x += dx;
        outline->points[static_cast<std::size_t>(k)].y += dy;
    }
}

void FillDistanceEntry(std::vector<PairDistance>& matrix, int n, const PieceRecord* const* outlines, int i,
                       int j)
{
    PairDistance& ij = matrix[static_cast<std::size_t>(i * n + j)];
    PairDistance& ji = matrix[static_cast<std::size_t>(j * n + i)];
    // A distance of 0 or more is still current. A piece that has moved has -1 in its entries, so
    // just those pairs pay for a new measurement.
    if (ij.distance >= 0 || ji.distance >= 0)
        return;
    const PieceRecord* a = outlines[i];
    const PieceRecord* b = outlines[j];
    double vx = 0.0, vy = 0.0;
    const double d = OutlineGap(a, b, &vx, &vy);
    // Entry (i, j) holds the vector from i to j, and its mirror the reverse, so a row can be read
    // as the ways from one piece to the others.
    ij = {d, vx, vy};
    ji = {d, -vx, -vy};
}

// Looks at the upper half of the matrix only, as the distances are symmetric. Among equal
// distances the first in row order wins. When no pair qualifies, i and j keep their values.
double FindFarthestPair(const std::vector<PairDistance>& matrix, int n, double lower, double upper, int* i,
                        int* j)
{
    double best = -FLT_MAX;
    for (int r = 0; r < n; ++r)
        for (int c = r + 1; c < n; ++c) {
            const double d = matrix[static_cast<std::size_t>(r * n + c)].distance;
            if (d > lower && d < upper && d > best)
                best = d, *i = r, *j = c;
        }
    return best;
}

// First seeks a piece that stands apart from all others, starting with the farthest pair, and
// moves it alone. If there is none, it moves a whole cluster. All entries off the diagonal must
// have been filled before the call, because a leftover -1 would pass for a touching pair.
bool PullTogetherStep(std::vector<PairDistance>& matrix, int n, double* dx, double* dy, double t)
{
    auto at = [&](int r, int c) -> PairDistance& { return matrix[static_cast<std::size_t>(r * n + c)]; };
    double upper = FLT_MAX;
    for (;;) {
        int i = -1, j = -1;
        const double pair = FindFarthestPair(matrix, n, t + kEps, upper, &i, &j);
        if (pair == -FLT_MAX)
            break;
        double nearest[2] = {FLT_MAX, FLT_MAX};
        double sum[2][2] = {{0, 0}, {0, 0}};
        int nearestOf[2] = {-1, -1};
        const int which[2] = {i, j};
        for (int w = 0; w < 2; ++w)
            for (int o = 0; o < n; ++o) {
                if (o == which[w])
                    continue;
                const PairDistance& e = at(which[w], o);
                // Finds the nearest other piece for each of the two, while the sum of all vectors
                // gives a direction towards the rest as a whole.
                if (e.distance < nearest[w])
                    nearest[w] = e.distance, nearestOf[w] = o;
                sum[w][0] += e.vx, sum[w][1] += e.vy;
            }
        // Takes the more isolated of the two; on a tie it is the second.
        const int w = nearest[0] > nearest[1] ? 0 : 1;
        const double m = nearest[w];
        // Even the more isolated one has a neighbour within the tolerance, so neither needs to
        // move. Lowering the upper bound makes the next search continue with a closer pair.
        if (m <= t + kEps) {
            upper = pair;
            continue;
        }
        const int chosen = which[w];
        double sx = sum[w][0], sy = sum[w][1];
        if (std::hypot(sx, sy) <= kEps) {
            // The vectors to the others cancel out: towards the nearest one instead, so that
            // the step is never nothing.
            const PairDistance& e = at(chosen, nearestOf[w]);
            sx = e.vx, sy = e.vy;
        }
        const double len = std::hypot(sx, sy);
        if (len > kEps) {
            // The step is m - t long whatever its direction. Since no other outline is nearer than
            // m, at least t remains and the step cannot cause an overlap: with m = 5 and t = 0.001
            // the piece moves 4.999.
            dx[chosen] = sx / len * (m - t);
            dy[chosen] = sy / len * (m - t);
        }
        // The row and the column of the moved piece are out of date and must be measured again
        // before the next step.
        for (int o = 0; o < n; ++o)
            at(chosen, o).distance = at(o, chosen).distance = -1;
        return len > kEps;
    }
    // No piece stands apart from all others: the cluster of piece 0 moves to the nearest outsider.
    std::vector<char> in(static_cast<std::size_t>(n), 0);
    in[0] = 1;
    // Repeats whole passes until one adds nothing, because a piece may join through another that
    // joined late in the same pass.
    for (bool grown = true; grown;) {
        grown = false;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n && in[static_cast<std::size_t>(a)]; ++b)
                if (!in[static_cast<std::size_t>(b)] && at(a, b).distance < t + kEps) {
                    in[static_cast<std::size_t>(b)] = 1;
                    grown = true;
                }
    }
    // All pieces hang together, which ends the pull phase.
    if (std::all_of(in.begin(), in.end(), [](char c) { return c != 0; }))
        return false;
    double z = FLT_MAX;
    int u = -1, o = -1;
    // Finds the shortest link from the cluster to a piece outside it.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (in[static_cast<std::size_t>(a)] && !in[static_cast<std::size_t>(b)] && at(a, b).distance < z)
                z = at(a, b).distance, u = a, o = b;
    if (u < 0 || z <= t + kEps)
        return false;
    // The link vector is z long, so this factor leaves a gap of t: z = 0.5 and t = 0.001 give
    // 0.998, a shift of 0.499.
    const double f = (z - t) / z;
    for (int a = 0; a < n; ++a)
        if (in[static_cast<std::size_t>(a)]) {
            dx[a] = f * at(u, o).vx;
            dy[a] = f * at(u, o).vy;
        }
    // The cluster moves as one: only its distances to the pieces outside it change.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (in[static_cast<std::size_t>(a)] != in[static_cast<std::size_t>(b)])
                at(a, b).distance = -1;
    return true;
}

int RefitSelectionByContour()
{
    MarkerState& m = Marker();
    std::vector<int> taken;
    std::vector<PieceRecord*> outlines;
    // The release call takes no argument, so it must be made once for each outline obtained. The
    // early returns that hold scratch pieces go through here too.
    auto releaseAll = [&] {
        for (std::size_t k = 0; k < outlines.size(); ++k)
            ReleaseScratchPiece();
        outlines.clear();
    };
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = *ItemAt(i);
        if (!IsItemSelected(item) || item.piece == nullptr)
            continue;
        // Met on the 21st matching item, before any item has been moved.
        if (static_cast<int>(taken.size()) == kMaxRefitItems) {
            releaseAll();
            return -1;
        }
        PieceRecord* rec = AllocScratchPiece();
        if (rec == nullptr)
            continue;
        // Both lists grow together, so position k means the same piece in the outlines, the item
        // indices, the shifts and the matrix.
        outlines.push_back(rec);
        taken.push_back(i);
        GetPlacedOutline(rec, i, 0);
        std::vector<InterfacePoint> pts;
        const double a = item.transform.angle;
        const int count = GetOutlineWithNotches(pts, rec, &item.transform, std::sin(a), std::cos(a));
        // A result with too few or too many points is not used; the record then keeps the outline
        // fetched just before.
        if (count >= 3 && count <= kMaxOutlinePoints) {
            std::copy(pts.begin(), pts.begin() + count, rec->points.begin());
            rec->pointCount = count;
        }
        // Must follow the replacement of the points: the box tests read the extreme indices, and
        // the push phase reads the direction.
        UpdateExtremeIndices(rec);
        rec->clockwise = static_cast<std::uint32_t>(IsPieceClockwise(rec));
    }
    const int n = static_cast<int>(taken.size());
    if (n == 0)
        return -2;
    if (n == 1) {
        releaseAll();
        return 0;
    }
    // Every return that follows must switch the cursor back; the earlier returns lie before this
    // call.
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    std::vector<double> dx(static_cast<std::size_t>(n)), dy(static_cast<std::size_t>(n));
    std::vector<double> X(static_cast<std::size_t>(n), 0.0), Y(static_cast<std::size_t>(n), 0.0);
    // Moves the copies and records the same shift in the totals, so that X and Y remain the
    // difference between the copies and the items.
    auto apply = [&] {
        for (int k = 0; k < n; ++k) {
            TranslateOutline(outlines[static_cast<std::size_t>(k)], dx[static_cast<std::size_t>(k)],
                             dy[static_cast<std::size_t>(k)]);
            X[static_cast<std::size_t>(k)] += dx[static_cast<std::size_t>(k)];
            Y[static_cast<std::size_t>(k)] += dy[static_cast<std::size_t>(k)];
        }
    };
    for (int step = 0; step < kMaxPhaseSteps; ++step) {
        std::fill(dx.begin(), dx.end(), 0.0);
        std::fill(dy.begin(), dy.end(), 0.0);
        bool any = false;
        // All pairs are measured at the same positions and the outlines move afterwards. A piece
        // overlapping two others receives the sum of both pushes, and neither pair sees a
        // half-finished step.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                double ax, ay, bx, by;
                if (PushApartPair(outlines[static_cast<std::size_t>(i)],
                                  outlines[static_cast<std::size_t>(j)], &ax, &ay, &bx, &by)) {
                    any = true;
                    dx[static_cast<std::size_t>(i)] += ax, dy[static_cast<std::size_t>(i)] += ay;
                    dx[static_cast<std::size_t>(j)] += bx, dy[static_cast<std::size_t>(j)] += by;
                }
            }
        if (!any)
            break;
        apply();
    }
    // New entries start at -1, so the first round measures all pairs and later rounds just those
    // that moved.
    std::vector<PairDistance> matrix(static_cast<std::size_t>(n * n));
    for (int step = 0; step < kMaxPhaseSteps; ++step) {
        std::fill(dx.begin(), dx.end(), 0.0);
        std::fill(dy.begin(), dy.end(), 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                FillDistanceEntry(matrix, n, outlines.data(), i, j);
        // With kEps as the tolerance, a gap counts as closed up to t + kEps = 0.002, while a step
        // aims at 0.001. The difference keeps rounding from starting the same move again.
        if (!PullTogetherStep(matrix, n, dx.data(), dy.data(), kEps))
            break;
        apply();
    }
    for (int k = 0; k < n; ++k) {
        const int index = taken[static_cast<std::size_t>(k)];
        // The item receives the net shift of both phases in one move, and its overlap flag is
        // cleared even if the shift is zero.
        MoveItem(index, X[static_cast<std::size_t>(k)], Y[static_cast<std::size_t>(k)]);
        ItemAt(index)->flags &= ~ItemOverlaps;
    }
    releaseAll();
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    return 0;
}

}  // namespace laymor
