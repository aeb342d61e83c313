/*
 * Turns one overlap region into half-planes for the linear program. SetOutline comes first and
 * once; each loop then calls SetReferencePoints, BuildLines, and NextRow until it returns false.
 * BuildLines ranks vertices and facing edges by distance from B, gives a line to each one that the
 * lines so far leave uncut, and lets CloseGaps cover the rest. The lines are absolute positions
 * for the current refA, so the reference points must not change before the rows are read.
 */
#include "compact/compaction/ConstraintRegion.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geomcore/kernel/GeomVector.h"
#include "geomcore/shared/AlgoException.h"

namespace {

constexpr double kGeomEps = 1e-12;
constexpr double kInsideTolerance = 0.0001;

bool WithinBox(const InterfacePoint& a, const InterfacePoint& b, double t)
{
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t;
}

}  // namespace

void ConstraintRegion::SetOutline(const InterfacePoint* points, int32_t count, double maxOverlapTol,
                                  double clearance)
{
    if (!features.empty() || !lines.empty())
        throw AlgoInvalidInput;
    this->maxOverlapTol = maxOverlapTol;
    this->clearance = clearance;
    try {
        outline.assign(points, points + count);
        features.resize(2 * static_cast<std::size_t>(count));
        // Room for one line per feature and one more per edge from CloseGaps, 2n + n, so AddLineAt
        // needs no check of its own.
        lines.resize(3 * static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
    needsPushOut = 1;
}

void ConstraintRegion::SetReferencePoints(const InterfacePoint& a, const InterfacePoint& b)
{
    refA = a;
    refB = b;
}

InterfacePoint ConstraintRegion::V(int32_t i) const
{
    const int32_t n = OutlineCount();
    // Wraps both ways: with n = 4, V(-1) is point 3 and V(4) is point 0.
    const InterfacePoint& o = outline[static_cast<std::size_t>(((i % n) + n) % n)];
    return {refA.x + o.x, refA.y + o.y};
}

void ConstraintRegion::BuildLines()
{
    if (needsPushOut) {
        PushOut();
        needsPushOut = 0;
    }
    SelectFeatures();
    lineCount = 0;
    nextLine = 0;
    // Going nearest first lets a near line make farther features needless. For the square (0, 0)
    // to (10, 10) and B at (12, -3), the corner (10, 0) comes first; its line runs along (-3, -2)
    // and has the corners (0, 0) and (10, 10) behind it, so one line is enough.
    for (int32_t f = 0; f < featureCount; ++f)
        if (IsFeatureFree(features[static_cast<std::size_t>(f)]))
            AddLine(features[static_cast<std::size_t>(f)]);
    CloseGaps();
}

// The greedy lines leave an edge uncut when it is neither a chosen feature nor
// behind one: an edge whose foot misses it between two convex turns, or a back
// edge, next to a line from a far feature; and they count an edge as cut once it
// is behind a line moved out by the clearance, though it may lie closer than the
// clearance to the permitted side. B could then slide along a line into the region
// or up to it. Each edge with a part less than the clearance behind every line gets
// the tangent at that part's point nearest to B, which puts the whole part at least
// the clearance behind (it lies beyond the perpendicular through its nearest
// point). Then the permitted set, a convex set holding B, keeps the clearance from
// every edge and so from the whole region.
void ConstraintRegion::CloseGaps()
{
    const int32_t n = OutlineCount();
    for (int32_t i = 0; i < n; ++i) {
        InterfacePoint s, e;
        // The 1e-9 keeps rounding from reporting an edge that lies exactly the clearance behind
        // its own line, which would give it a second one.
        if (!FreePart(i, clearance - 1e-9, &s, &e))
            continue;
        const InterfacePoint d = e - s;
        const double d2 = Dot(d, d);
        double u = d2 > 0.0 ? Dot(refB - s, d) / d2 : 0.0;
        u = std::clamp(u, 0.0, 1.0);
        const InterfacePoint x{s.x + u * d.x, s.y + u * d.y};
        InterfacePoint direction{refB.y - x.y, x.x - refB.x};
        if (std::hypot(direction.x, direction.y) < kInsideTolerance)
            direction = V(i) - V(i + 1);  // B on the edge: the edge's own line
        AddLineAt(x, direction);
    }
}

void ConstraintRegion::PushOut()
{
    // Finds the boundary point nearest to B among the vertices and the perpendicular feet on the
    // edges, then moves B out through it. In the square (0, 0) to (10, 10) with clearance 0.01, B
    // at (9.8, 5) has depth 0.2 and lands at (10.01, 5).
    const int32_t n = OutlineCount();
    if (!PointInPolygon(refB - refA, outline.data(), n, kInsideTolerance))
        return;
    double best = 1e20;
    InterfacePoint nearest = refB;
    for (int32_t i = 0; i < n; ++i) {
        const InterfacePoint v = V(i);
        const InterfacePoint w = refB - v;
        const double d2 = Dot(w, w);
        if (d2 < best) {
            best = d2;
            nearest = v;
        }
        const InterfacePoint e = V(i + 1) - v;
        const double e2 = Dot(e, e);
        if (e2 < kGeomEps)
            throw AlgoDegenerate;
        const double s = Dot(e, w);
        if (s > kGeomEps && s < e2 - kGeomEps) {
            const double c = Cross(e, w);
            const double d = c * c / e2;
            if (d < best) {
                best = d;
                nearest = {v.x + s / e2 * e.x, v.y + s / e2 * e.y};
            }
        }
    }
    const double depth = std::sqrt(best);
    if (depth < kInsideTolerance)
        return;
    if (depth > maxOverlapTol)
        throw AlgoInvalidInput;
    InterfacePoint u = nearest - refB;
    const double length = std::hypot(u.x, u.y);
    if (length > 0.0)
        u = {u.x / length, u.y / length};
    refB = {refB.x + (depth + clearance) * u.x, refB.y + (depth + clearance) * u.y};
    // The way out may end in another part of a region that isn't convex, or, with a clearance too
    // small for the 0.0001 tolerance, still count as on the boundary.
    if (PointInPolygon(refB - refA, outline.data(), n, kInsideTolerance))
        throw AlgoDegenerate;
}

void ConstraintRegion::ClassifyEdges()
{
    // The inside is to the left of an edge, so an edge with B on its left faces away. For the edge
    // (0, 0) to (10, 0) and B at (4, -3) the cross product is -30 and distance2 is 900 / 100 = 9.
    const int32_t n = OutlineCount();
    for (int32_t i = 0; i < n; ++i) {
        const InterfacePoint v = V(i);
        const InterfacePoint w = refB - v;
        const InterfacePoint e = V(i + 1) - v;
        RegionFeature& vertex = features[2 * static_cast<std::size_t>(i)];
        RegionFeature& edge = features[2 * static_cast<std::size_t>(i) + 1];
        vertex = {FeatureVertex, i, Dot(w, w)};
        edge = {FeatureFacingEdge, i, 0.0};
        const double c = Cross(e, w);
        if (c > kInsideTolerance) {
            edge.kind = FeatureBackEdge;
            continue;
        }
        const double e2 = Dot(e, e);
        if (e2 < kGeomEps)
            throw AlgoDegenerate;
        const double s = Dot(e, w);
        if (s < -kGeomEps || s > e2 + kGeomEps) {
            const InterfacePoint pe = v - V(i - 1);
            const InterfacePoint ne = V(i + 2) - V(i + 1);
            // With B's foot off the edge, the edge's nearest point is one of its ends, so between
            // convex corners it gets no line of its own. Next to a reflex corner it stays a facing
            // edge, ranked by the distance to its extended line.
            if (Cross(pe, e) >= -kGeomEps && Cross(e, ne) >= -kGeomEps)
                edge.kind = FeatureIgnored;
        }
        if (edge.kind == FeatureFacingEdge)
            edge.distance2 = c * c / e2;
    }
}

void ConstraintRegion::SelectFeatures()
{
    ClassifyEdges();
    const int32_t n = OutlineCount();
    for (int32_t i = 0; i < n; ++i) {
        const RegionFeatureKind before = features[2 * static_cast<std::size_t>((i + n - 1) % n) + 1].kind;
        const RegionFeatureKind after = features[2 * static_cast<std::size_t>(i) + 1].kind;
        // A vertex beside a facing edge is left to that edge's line, and one between two back
        // edges is on the side turned away from B.
        if (before == FeatureFacingEdge || after == FeatureFacingEdge ||
            (before == FeatureBackEdge && after == FeatureBackEdge))
            features[2 * static_cast<std::size_t>(i)].kind = FeatureIgnored;
    }
    featureCount = 0;
    // Packing in place works because featureCount never passes f. ClassifyEdges refills all the
    // slots at the next build.
    for (std::size_t f = 0; f < 2 * static_cast<std::size_t>(n); ++f)
        if (features[f].kind == FeatureVertex || features[f].kind == FeatureFacingEdge)
            features[static_cast<std::size_t>(featureCount++)] = features[f];
    if (featureCount == 0)
        throw AlgoDegenerate;
    // Equal distances keep the order vertex 0, edge 0, vertex 1, …
    std::stable_sort(
        features.begin(), features.begin() + featureCount,
        [](const RegionFeature& a, const RegionFeature& b) { return a.distance2 < b.distance2; });
}

bool ConstraintRegion::IsFeatureFree(const RegionFeature& f) const
{
    InterfacePoint s, e;
    // An edge stays free while some part of it is uncut; a vertex is cut as soon as one line has
    // it on or behind it.
    if (f.kind != FeatureVertex)
        return FreePart(f.index, 0.0, &s, &e);
    const InterfacePoint v = V(f.index);
    for (int32_t l = 0; l < lineCount; ++l) {
        const ConstraintLine& line = lines[static_cast<std::size_t>(l)];
        if (Cross(line.direction, v - line.point) < kGeomEps)
            return false;
    }
    return true;
}

bool ConstraintRegion::FreePart(int32_t edge, double back, InterfacePoint* start, InterfacePoint* end) const
{
    // Clips the edge by one line after another. A line through (4, 0) with direction (0, 1)
    // permits x < 4 and cuts the edge (0, 0) to (10, 0) down to its part from 0 to 4. On false,
    // start and end are not written.
    InterfacePoint s = V(edge), e = V(edge + 1);
    for (int32_t l = 0; l < lineCount; ++l) {
        ConstraintLine line = lines[static_cast<std::size_t>(l)];
        line.point.x += back * line.direction.y;  // moved back away from B
        line.point.y -= back * line.direction.x;
        const bool sLeft = Cross(line.direction, s - line.point) > kGeomEps;
        const bool eLeft = Cross(line.direction, e - line.point) > kGeomEps;
        if (sLeft && eLeft)
            continue;
        if (!sLeft && !eLeft)
            return false;
        const InterfacePoint d = s - e;
        const double den = Cross(line.direction, d);
        if (std::fabs(den) < kGeomEps)
            continue;  // parallel: the segment stays
        const double t = Cross(s - line.point, d) / den;
        const InterfacePoint x{line.point.x + t * line.direction.x, line.point.y + t * line.direction.y};
        if (sLeft)
            e = x;
        else
            s = x;
    }
    *start = s;
    *end = e;
    return true;
}

void ConstraintRegion::AddLine(const RegionFeature& f)
{
    const InterfacePoint v = V(f.index);
    InterfacePoint d;
    if (f.kind == FeatureVertex) {
        d = {refB.y - v.y, v.x - refB.x};
        if (std::hypot(d.x, d.y) < kInsideTolerance)
            throw AlgoDegenerate;
    } else {
        // The edge is taken backwards, which puts the outside of the counter-clockwise outline on
        // the permitted left.
        d = v - V(f.index + 1);
    }
    AddLineAt(v, d);
}

void ConstraintRegion::AddLineAt(const InterfacePoint& at, const InterfacePoint& d)
{
    ConstraintLine& line = lines[static_cast<std::size_t>(lineCount)];
    const double length = std::hypot(d.x, d.y);
    // The direction must have a length above 0. At unit length the clearance is a true distance:
    // for (0, 0), d = (2, 0) and clearance 0.01, the line passes through (0, 0.01).
    line.direction = {d.x / length, d.y / length};
    line.point.x = at.x + clearance * -line.direction.y;
    line.point.y = at.y + clearance * line.direction.x;
    ++lineCount;
}

bool ConstraintRegion::NextRow(double cA[2], double cB[2], double* constant)
{
    if (nextLine == lineCount)
        return false;
    const ConstraintLine& line = lines[static_cast<std::size_t>(nextLine)];
    const InterfacePoint& p = line.point;
    const InterfacePoint& d = line.direction;
    // The row is Cross(d, B - A) + Cross(d, refA - p), so the line travels with A. For refA = (0,
    // 0), p = (10, 0) and d = (0, -1) it reads -10 - A.x + B.x ≥ 0, which keeps B at least 10 to
    // the right of A.
    cA[0] = d.y;
    cA[1] = -d.x;
    cB[0] = -d.y;
    cB[1] = d.x;
    *constant = (refA.y - p.y) * d.x - (refA.x - p.x) * d.y;
    ++nextLine;
    return true;
}

bool PointInPolygon(const InterfacePoint& p, const InterfacePoint* polygon, int32_t count, double t)
{
    if (count < 2)
        throw AlgoDegenerate;
    int crossings = 0, leftTouches = 0, rightTouches = 0;
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePoint& a = polygon[i];
        const InterfacePoint& b = polygon[(i + 1) % count];
        if (WithinBox(a, p, t))
            return true;
        // Such a short edge is tested by its midpoint, as its squared length could be 0 and is a
        // divisor below.
        if (WithinBox(a, b, t)) {
            if (WithinBox({(a.x + b.x) / 2, (a.y + b.y) / 2}, p, t))
                return true;
        } else {
            const InterfacePoint d = b - a;
            const double u = Dot(p - a, d) / Dot(d, d);
            if (u > 0.0 && u < 1.0 && WithinBox({a.x + u * d.x, a.y + u * d.y}, p, t))
                return true;
        }
        if (!((a.x - t < p.x && p.x < b.x + t) || (b.x - t < p.x && p.x < a.x + t)))
            continue;
        // The upward ray meets a vertex here, and each edge counts as half a crossing, sorted by
        // the way it runs and not by its side. Two edges running right make one crossing; a tip
        // has one of each, and 1 / 2 + 1 / 2 is 0 in integers.
        if (std::fabs(a.x - p.x) < t) {
            if (a.y < p.y || std::fabs(b.x - p.x) < t)
                continue;
            (b.x < a.x ? leftTouches : rightTouches) += 1;
        } else if (std::fabs(b.x - p.x) < t) {
            if (b.y < p.y)
                continue;
            (b.x < a.x ? leftTouches : rightTouches) += 1;
        } else if (a.y + (b.y - a.y) / (b.x - a.x) * (p.x - a.x) > p.y) {
            ++crossings;
        }
    }
    return (crossings + leftTouches / 2 + rightTouches / 2) % 2 == 1;
}
