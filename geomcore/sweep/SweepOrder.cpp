#include "geomcore/sweep/SweepOrder.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/shared/AlgoException.h"

double SweepYAtX(GeomSegment* segment, double x, double tol)
{
    // A line is never carried on past its ends: a steep one would run far off in y
    // within the few tolerances the probes look beyond them. Between its ends it
    // takes GeomLine::YAtX's own formula; a line narrower than the tolerance takes
    // the call (which refuses it).
    double y;
    if (SweepWideLineYAtX(segment, x, tol, &y))
        return y;
    const InterfacePoint& a = *segment->start;
    const InterfacePoint& b = *segment->end;
    const bool inside = !((x - a.x > tol && x - b.x > tol) || (x - a.x < -tol && x - b.x < -tol));
    if (inside || segment->kind == GeomKindBezier3)
        return segment->YAtX(x, tol);
    return segment->YAtXOrEnd(x, tol);
}

// ---- intersection cache ----

void SweepIntersectionCache::Clear()
{
    for (int i = 0; i < Size; ++i) {
        m_stored.keys[i] = Pairs::Key(-1, -1);
        m_stored.firstIds[i] = -1;
        m_stored.counts[i] = 0;
    }
    m_stored.searched = 0;
    m_stored.cursor = -1;
}

int SweepIntersectionCache::Find(int a, int b, IntersectionRecord* out) const
{
    const int i = m_stored.Find(a, b);
    if (i < 0)
        return -1;
    out[0] = m_values[i][0];
    out[1] = m_values[i][1];
    return m_stored.counts[i];
}

void SweepIntersectionCache::Store(int a, int b, int count, const IntersectionRecord* records)
{
    const int c = m_stored.Store(a, b, count);
    m_values[c][0] = records[0];
    m_values[c][1] = records[1];
}

namespace {

// Whether every key the search of an insertion asks, among n keys with the open
// place at h, is one the far test takes and one takes(its record, whether it lies
// below the open place) accepts; last: the last of them.
template <class Takes>
bool SearchPathTaken(const int* keys, int h, int n, const SweepFarEdge* farEdges, int* last, Takes takes)
{
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        *last = keys[mid + (mid >= h ? 1 : 0)];
        if (!farEdges[*last].candidate || !takes(farEdges[*last], mid < h))
            return false;
        if (mid < h)
            lo = mid + 1;
        else
            hi = mid;
    }
    return true;
}

// Whether IntersectSegments would stop at its first test for two segments of the
// line class, whose boxes (GeomLine's, made from the ends) lie the tolerance
// apart: it then finds nothing and writes no record. The same test, without the
// two virtual calls for the boxes.
bool LineBoxesApart(const GeomSegment* a, const GeomSegment* b, double d)
{
    if (!a || !b || !IsExactLine(*a) || !IsExactLine(*b))
        return false;
    GeomBoundBox boxA, boxB;
    boxA.SetFromPoints(*a->start, *a->end);
    boxB.SetFromPoints(*b->start, *b->end);
    return !GeomBoundBox::Overlaps(boxA, boxB, d);
}

}  // namespace

int SweepIntersectionCache::Intersect(int a, int b, GeomSegment* sa, GeomSegment* sb, double tol,
                                      IntersectionRecord* out, bool* cached)
{
    const int found = Find(a, b, out);
    if (cached)
        *cached = found >= 0;
    if (found >= 0)
        return found;
    const int count = IntersectPair(sa, sb, tol, out);
    Store(a, b, count, out);
    return count;
}

int SweepIntersectionCache::IntersectPair(GeomSegment* sa, GeomSegment* sb, double tol,
                                          IntersectionRecord* out)
{
    out[0].contact = 0;
    out[1].contact = 0;
    if (LineBoxesApart(sa, sb, tol))
        return 0;
    if (const int crossings = IntersectLinesClearOfEnds(sa, sb, tol, out); crossings >= 0)
        return crossings;
    if (const int crossings = IntersectAtSharedEnd(sa, sb, tol, out); crossings >= 0)
        return crossings;
    // Lines and arcs meet in at most two places; a Bezier never reaches the sweep.
    return std::min<int>(2, IntersectSegments(out, sa, sb, tol));
}

int SweepIntersectionCache::IntersectLinesClearOfEnds(GeomSegment* sa, GeomSegment* sb, double tol,
                                                      IntersectionRecord* out)
{
    if (!IsExactLine(*sa) || !IsExactLine(*sb))
        return -1;
    // IntersectLineLine's ends: A and B of the first line, G and H of the second.
    const InterfacePoint A = *sa->start, B = *sa->end, G = *sb->start, H = *sb->end;
    const InterfacePoint d1 = B - A, d2 = H - G;
    // Each end's side of the other line, by the cross product with its direction
    // (the sign ClassifyPoint gives from the unit direction), and more than twice
    // the tolerance from it, with coordinates small enough against the tolerance
    // that the roundings stay far below it: ClassifyPoint then finds each end off
    // the other line, on that side (which also makes each line longer than the
    // tolerance and its ends apart from the other's).
    const double cA = (A.x - G.x) * d2.y - (A.y - G.y) * d2.x, cB = (B.x - G.x) * d2.y - (B.y - G.y) * d2.x;
    const double cG = (G.x - A.x) * d1.y - (G.y - A.y) * d1.x, cH = (H.x - A.x) * d1.y - (H.y - A.y) * d1.x;
    const double limit1 = 4.0 * tol * tol * (d1.x * d1.x + d1.y * d1.y);
    const double limit2 = 4.0 * tol * tol * (d2.x * d2.x + d2.y * d2.y);
    if (!(cA * cA > limit2) || !(cB * cB > limit2) || !(cG * cG > limit1) || !(cH * cH > limit1) ||
        !(1e-12 * (std::fabs(A.x) + std::fabs(A.y) + std::fabs(B.x) + std::fabs(B.y) + std::fabs(G.x) +
                   std::fabs(G.y) + std::fabs(H.x) + std::fabs(H.y)) <
          tol))
        return -1;
    // Both ends of one line on one side of the other: no crossing, nothing written.
    if ((cA > 0.0) == (cB > 0.0) || (cG > 0.0) == (cH > 0.0))
        return 0;
    // The crossing as IntersectLineLine works it out.
    return CrossLines(A, d1, G, d2, out[0]) ? 1 : 0;
}

int SweepIntersectionCache::IntersectAtSharedEnd(GeomSegment* sa, GeomSegment* sb, double tol,
                                                 IntersectionRecord* out)
{
    if (!IsExactLine(*sa) || !IsExactLine(*sb))
        return -1;
    // IntersectLineLine's ends: A and B of the first line, G and H of the second.
    const bool a0 = sa->start == sb->start || sa->start == sb->end;
    const bool b0 = sa->end == sb->start || sa->end == sb->end;
    if (a0 == b0)
        return -1;
    const InterfacePoint& shared = a0 ? *sa->start : *sa->end;
    const bool sharedFirst = a0 ? sa->start == sb->start : sa->end == sb->start;
    const InterfacePoint d1 = (a0 ? *sa->end : *sa->start) - shared;
    const InterfacePoint d2 = (sharedFirst ? *sb->end : *sb->start) - shared;
    // Each far end more than twice the tolerance from the other's line (and so from
    // its ends, and each line longer than the tolerance), with coordinates small
    // enough against the tolerance that the roundings of the distances
    // IntersectLineLine works out stay far below it: it classifies the shared
    // end as on both lines and each far end as off the other's, and finds the
    // shared end once, its ratios 0 or 1 by the end it is of each line.
    const double cross = d1.x * d2.y - d1.y * d2.x;
    const double limit = 4.0 * tol * tol;
    if (!(cross * cross > limit * (d1.x * d1.x + d1.y * d1.y)) ||
        !(cross * cross > limit * (d2.x * d2.x + d2.y * d2.y)) ||
        !(1e-12 * (std::fabs(shared.x) + std::fabs(shared.y) + std::fabs(d1.x) + std::fabs(d1.y) +
                   std::fabs(d2.x) + std::fabs(d2.y)) <
          tol))
        return -1;
    out[0].contact = 0;
    out[1].contact = 0;
    out[0].point = shared;
    out[0].ratio1 = a0 ? 0.0 : 1.0;
    out[0].ratio2 = sharedFirst ? 0.0 : 1.0;
    return 1;
}

// ---- frame ----

namespace {

// Slope from the left end across the event (rule 0), from before the event to the
// right end (rule 1), or across the whole event (rule 2); the event box is read
// from f (a frame or a box kept from an earlier event).
template <class Box>
double SlopeByRule(const Box& f, double t, int rule, GeomSegment* segment, const InterfacePoint& left,
                   const InterfacePoint& right)
{
    const auto y = [segment, t](double x) {
        double at;
        return SweepWideLineYAtX(segment, x, t, &at) ? at : SweepYAtX(segment, x, t);
    };
    if (rule == 0)
        return (y(f.eventMaxX + t) - left.y) / (f.eventMaxX + t - left.x);
    if (rule == 1)
        return (right.y - y(f.eventMinX - t)) / (right.x - (f.eventMinX - t));
    return (y(f.eventMaxX + t) - y(f.eventMinX - t)) / (f.eventMaxX - f.eventMinX + 2.0 * t);
}

int RuleByEnds(const SweepFrame& f, const InterfacePoint& left, const InterfacePoint& right)
{
    return f.InWindow(left.x) ? 0 : f.InWindow(right.x) ? 1 : 2;
}

}  // namespace

double SweepFrame::SecantSlope(GeomSegment* segment, const InterfacePoint& left,
                               const InterfacePoint& right) const
{
    return SlopeByRule(*this, tolerance, RuleByEnds(*this, left, right), segment, left, right);
}

double SweepFrame::SecantSlopeIn(const Box& box, GeomSegment* segment, const InterfacePoint& left,
                                 const InterfacePoint& right) const
{
    // SecantSlope of a frame holding that box.
    const int rule = InWindowOf(box, left.x) ? 0 : InWindowOf(box, right.x) ? 1 : 2;
    return SlopeByRule(box, tolerance, rule, segment, left, right);
}

double SweepFrame::SecantSlopeBySide(int side, GeomSegment* segment, const InterfacePoint& left,
                                     const InterfacePoint& right) const
{
    const int rule = side == 2 ? 0 : side == 1 ? 1 : side == 4 ? RuleByEnds(*this, left, right) : 2;
    return SlopeByRule(*this, tolerance, rule, segment, left, right);
}

// ---- edge order ----

bool SweepFrame::CrossingAfterGroup(const InterfacePoint& c) const
{
    if (!pairs || !vertices || c.y < groupMinY - tolerance || c.y > groupMaxY + tolerance)
        return false;
    bool rightOfOne = false;
    for (const SweepEdgePair* p = pairs; p->vertex != -1; ++p) {
        const InterfacePoint& v = *(*vertices)[static_cast<std::size_t>(p->vertex)].point;
        if (PointsEqual(v, c, tolerance))
            return false;
        rightOfOne = rightOfOne || c.x > v.x;
    }
    return rightOfOne;
}

int SweepFrame::SeparateCrossingsOrder(int a, int b) const
{
    if (phase != 1 || !pairs || !endedOrder || pairs[0].vertex == -1 || pairs[1].vertex == -1)
        return 0;
    // Records sharing an edge are one crossing; each gets the lowest record index
    // it is joined to.
    int count = 0;
    // Crossing records only (an edge shared by two of them is marked 3 in one).
    const auto crossingSide = [](int side) { return side == 4 || side == 3; };
    for (const SweepEdgePair* p = pairs; p->vertex != -1; ++p, ++count)
        if (!crossingSide(p->side[0]) || !crossingSide(p->side[1]) || (p->side[0] == 3 && p->side[1] == 3))
            return 0;
    std::vector<int> label(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        label[static_cast<std::size_t>(i)] = i;
    auto shares = [](const SweepEdgePair& p, const SweepEdgePair& q) {
        return p.edge[0] == q.edge[0] || p.edge[0] == q.edge[1] || p.edge[1] == q.edge[0] ||
               p.edge[1] == q.edge[1];
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                int& li = label[static_cast<std::size_t>(i)];
                int& lj = label[static_cast<std::size_t>(j)];
                if (li != lj && shares(pairs[i], pairs[j])) {
                    li = lj = std::min(li, lj);
                    joined = true;
                }
            }
    }
    auto partOf = [&](int edge) {
        for (int i = 0; i < count; ++i)
            if (pairs[i].edge[0] == edge || pairs[i].edge[1] == edge)
                return label[static_cast<std::size_t>(i)];
        return -1;
    };
    const std::vector<int>& ended = *endedOrder;
    int at[2] = {-1, -1};
    int part[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        const int e = k == 0 ? a : b;
        const auto it = std::find(ended.begin(), ended.end(), e);
        if (it == ended.end())
            return 0;
        at[k] = static_cast<int>(it - ended.begin());
        part[k] = partOf(e);
    }
    if (part[0] < 0 || part[0] == part[1])
        return 0;
    // Every crossing's edges must run together in the order before the group, or
    // the crossings do not stand apart and the group orders them as one vertex.
    std::vector<int> seen;
    int previous = -2;
    for (const int e : ended) {
        const int p = partOf(e);
        if (p < 0)
            return 0;
        if (p == previous)
            continue;
        if (std::find(seen.begin(), seen.end(), p) != seen.end())
            return 0;
        seen.push_back(p);
        previous = p;
    }
    return at[0] < at[1] ? 1 : -1;
}

namespace {

[[gnu::always_inline]] inline SweepFarEdge FarEdgeOf(const InterfacePoint& start, const InterfacePoint& end,
                                                     int kind, double tolerance)
{
    return SweepFarEdgeOf(start, end, kind, tolerance);
}

SweepFarEdge FarEdgeOf(const GeomSegment* s, double tolerance)
{
    return FarEdgeOf(*s->start, *s->end, s->kind, tolerance);
}

}  // namespace

bool SweepFrame::SetFarEdges()
{
    const std::size_t n = edges->size();
    farEdges.resize(n);
    SweepFarEdge* out = farEdges.data();
    const GeomSegment* const* in = edges->data();
    const double t = tolerance;
    for (std::size_t i = 0; i < n; ++i) {
        const GeomSegment* s = in[i];
        if (!s || !s->start || !s->end) [[unlikely]] {
            farEdges.clear();
            return false;
        }
        const InterfacePoint& a = *s->start;
        const InterfacePoint& b = *s->end;
        // x - x is 0 for a number and NaN for a NaN or an infinity.
        const double zero = (a.x - a.x) + (a.y - a.y) + (b.x - b.x) + (b.y - b.y);
        if (zero != 0.0) [[unlikely]] {
            farEdges.clear();
            return false;
        }
        out[i] = FarEdgeOf(a, b, s->kind, t);
    }
    return true;
}

bool SweepFrame::TakeAppendedFarEdges(std::size_t n)
{
    const bool whole = appendedFarEdges == n && farEdges.size() == n && appendedZero == 0.0;
    appendedFarEdges = 0;
    appendedZero = 0.0;
    return whole;
}

SweepEdgeComparator::SweepEdgeComparator(SweepFrame* frame) { SetFrame(frame); }

void SweepEdgeComparator::SetFrame(SweepFrame* frame)
{
    m_frame = frame;
    m_tolerance = frame ? frame->tolerance : 0.0;
    m_window = 0.9 * m_tolerance;
    Invalidate();
}

double SweepEdgeComparator::YAt(int slot, double x) const
{
    double y;
    if (SweepWideLineYAtX(m_segment[slot], x, m_tolerance, &y))
        return y;
    return SweepYAtX(m_segment[slot], x, m_tolerance);
}

inline double SweepEdgeComparator::YAtProbeOf(int slot, int phase)
{
    const double x = ProbeX(phase);
    if (!m_probeKnown[slot][phase] || m_probeX[slot][phase] != x) {
        m_probeY[slot][phase] = YAt(slot, x);
        m_probeX[slot][phase] = x;
        m_probeKnown[slot][phase] = true;
    }
    return m_probeY[slot][phase];
}

double SweepEdgeComparator::Slope(int slot)
{
    if (m_slopePending[slot]) {
        m_slope[slot] =
            m_frame->SecantSlopeIn(m_loadedBox[slot], m_segment[slot], m_leftEnd[slot], m_rightEnd[slot]);
        m_slopePending[slot] = false;
    }
    return m_slope[slot];
}

inline bool SweepEdgeComparator::LinesStayApart(double gap) const
{
    // |dy0 / dx0| + |dy1 / dx1| times the span below the gap, without dividing.
    if (m_segment[0]->kind != GeomKindLine || m_segment[1]->kind != GeomKindLine)
        return false;
    const double dx0 = m_rightEnd[0].x - m_leftEnd[0].x, dx1 = m_rightEnd[1].x - m_leftEnd[1].x;
    if (!(dx0 > 0.0) || !(dx1 > 0.0))
        return false;
    const double dy0 = std::fabs(m_rightEnd[0].y - m_leftEnd[0].y),
                 dy1 = std::fabs(m_rightEnd[1].y - m_leftEnd[1].y);
    const double span = ProbeX(1) - ProbeX(0);
    return (dy0 * dx1 + dy1 * dx0) * span < gap * dx0 * dx1;
}

bool SweepEdgeComparator::Descends(int slot)
{
    return m_rightEnd[slot].y < m_leftEnd[slot].y || Slope(slot) < 0.0;
}

inline void SweepEdgeComparator::LoadNewEdge(int slot)
{
    const int id = m_edgeId[slot];
    const SweepFrame& f = *m_frame;
    m_pairOf[slot] = nullptr;
    m_steep[slot] = 0;
    m_slope[slot] = 0.0;
    m_slopePending[slot] = false;
    m_probeKnown[slot][0] = m_probeKnown[slot][1] = false;
    int index = -1;
    for (SweepEdgePair* p = f.pairs; p && p->vertex != -1 && !m_pairOf[slot]; ++p) {
        for (int i = 0; i < 2; ++i)
            if (p->edge[i] == id) {
                m_pairOf[slot] = p;
                index = i;
                break;
            }
    }
    if (!m_pairOf[slot]) {
        GeomSegment* s = (*f.edges)[static_cast<std::size_t>(id)];
        m_segment[slot] = s;
        m_leftEnd[slot] = *s->start;
        m_rightEnd[slot] = *s->end;
        m_vertical[slot] = f.InWindow(s->start->x) && f.InWindow(s->end->x);
        if (!m_vertical[slot]) {
            if (m_leftEnd[slot].x > m_rightEnd[slot].x)
                std::swap(m_leftEnd[slot], m_rightEnd[slot]);
            // Across the event a line's secant slope is its own slope, or less
            // steep where the window runs past an end; a line at least the
            // tolerance wide whose slope stays well under the steep limit cannot
            // be steep (nor fail to give a y).
            const double dx = std::fabs(s->end->x - s->start->x), dy = std::fabs(s->end->y - s->start->y);
            if (f.SlopeNeverFails(s) && dy <= 19.0 * dx) {
                m_slopePending[slot] = true;
                m_loadedBox[slot] = f.CurrentBox();
            } else {
                m_slope[slot] = f.SecantSlope(s, m_leftEnd[slot], m_rightEnd[slot]);
                m_steep[slot] = std::fabs(m_slope[slot]) > 20.0;
            }
        }
    } else {
        const SweepEdgePair& p = *m_pairOf[slot];
        m_segment[slot] = p.segment[index];
        m_leftEnd[slot] = p.end[index][0];
        m_rightEnd[slot] = p.end[index][1];
        m_vertical[slot] = p.vertical[index];
        if (!m_vertical[slot]) {
            m_slope[slot] = p.slope[index];
            m_steep[slot] = std::fabs(m_slope[slot]) > 20.0;
        }
    }
    // An edge that leaves the event far above or below the group is steep there.
    if (!m_vertical[slot] && !m_steep[slot]) {
        const double far = 30.0 * m_tolerance;
        if (f.InWindow(m_leftEnd[slot].x))
            m_steep[slot] = std::fabs(m_leftEnd[slot].y - f.groupMinY) > far;
        else if (f.InWindow(m_rightEnd[slot].x))
            m_steep[slot] = std::fabs(m_rightEnd[slot].y - f.groupMinY) > far;
    }
    m_loadedId[slot] = id;
    if (slot == 1)
        m_deferred = false;
}

// Out of line: it is called from the walk's own source, and the load it finishes
// is defined here.
void SweepEdgeComparator::SettleDeferred()
{
    if (m_deferred)
        LoadNewEdge(1);
}

int16_t SweepEdgeComparator::Compare(int a, int b)
{
    if (a == b)
        return 0;
    // Only a group of several records can hold separate crossings.
    const SweepFrame& f = *m_frame;
    const int separate = f.phase == 1 && f.pairs && f.pairs[0].vertex != -1 && f.pairs[1].vertex != -1
                             ? f.SeparateCrossingsOrder(a, b)
                             : 0;
    m_edgeId[0] = a;
    m_edgeId[1] = b;
    LoadEdge(0);
    LoadEdge(1);
    // Edges of separate crossings of the group keep their order, unless they too
    // cross at one of its vertices.
    if (separate != 0 && !CrossAtGroupVertex())
        return static_cast<int16_t>(separate);
    if (!m_vertical[0] && !m_vertical[1])
        return static_cast<int16_t>(CompareSloped(a, b));
    if (!m_vertical[0])
        return static_cast<int16_t>(-CompareWithVertical(1, 0));
    if (!m_vertical[1])
        return static_cast<int16_t>(CompareWithVertical(0, 1));
    return b < a ? 1 : -1;
}

bool SweepEdgeComparator::BeginFar(int a, int firstKey)
{
    // The path through Compare, LoadNewEdge and CompareSloped that two far-apart
    // lines take, step by step; what depends on a alone is settled here. Records
    // that may hold separate crossings, and edges named in the group's records,
    // go through Compare.
    const SweepFrame& f = *m_frame;
    m_farEdge = -1;
    // Compare loads a at the first key unless it is a itself.
    if (firstKey == a)
        return false;
    if (f.phase == 1 && f.pairs && f.pairs[0].vertex != -1 && f.pairs[1].vertex != -1)
        return false;
    m_farExcludedCount = 0;
    int32_t* x = m_farExcluded;
    if (f.pairs && f.pairs[0].vertex != -1 && f.pairs[1].vertex == -1 && f.currentPair == f.pairs) {
        // The group is one record, which is also the record being built: its
        // edges are all the loops below would list (each twice). A missing edge
        // and the unused slots hold -1, which no key is.
        x[0] = f.pairs[0].edge[0];
        x[1] = f.pairs[0].edge[1];
        x[2] = x[3] = x[4] = x[5] = -1;
    } else {
        // Unused slots hold -1.
        for (int i = 0; i < 6; ++i)
            x[i] = -1;
        const auto exclude = [this](const SweepEdgePair* p) {
            for (const int e : p->edge)
                if (e != -1) {
                    if (m_farExcludedCount == 6)
                        return false;
                    m_farExcluded[m_farExcludedCount++] = e;
                }
            return true;
        };
        for (const SweepEdgePair* p = f.pairs; p && p->vertex != -1; ++p)
            if (!exclude(p))
                return false;
        if (f.currentPair && !exclude(f.currentPair))
            return false;
    }
    m_edgeId[0] = a;
    LoadEdge(0);
    if (m_vertical[0] || m_steep[0])
        return false;
    m_farEdge = a;
    m_farYKnown = false;
    const double w = 0.9 * f.tolerance;
    m_farWindowLow = f.eventMinX - w;
    m_farWindowHigh = f.eventMaxX + w;
    m_farGatheredHigh = f.gatheredMaxX + f.tolerance;
    m_farProbe = ProbeX(f.phase);
    m_farOtherProbe = ProbeX(1 - f.phase);
    m_farSpan = ProbeX(1) - ProbeX(0);
    m_farGroupMinY = f.groupMinY;
    m_farLine = m_segment[0]->kind == GeomKindLine;
    m_farDx = m_rightEnd[0].x - m_leftEnd[0].x;
    m_farDy = std::fabs(m_rightEnd[0].y - m_leftEnd[0].y);
    return true;
}

int16_t SweepEdgeComparator::CompareFar(int b)
{
    const SweepFrame& f = *m_frame;
    if (b == m_farEdge || m_loadedId[1] == b)
        return 0;
    // Unused slots hold -1, never a key.
    const int32_t* x = m_farExcluded;
    if (x[0] == b || x[1] == b || x[2] == b || x[3] == b || x[4] == b || x[5] == b)
        return 0;
    if (static_cast<std::size_t>(b) < f.farEdges.size()) [[likely]]
        return CompareFarWith(f.farEdges[static_cast<std::size_t>(b)]);
    return CompareFarWith(FarEdgeOf((*f.edges)[static_cast<std::size_t>(b)], f.tolerance));
}

inline bool SweepEdgeComparator::FarByRanges(int b, int sign) const
{
    if (!m_farLine)
        return false;
    const SweepFarEdge& k = m_frame->farEdges[static_cast<std::size_t>(b)];
    return k.candidate && SweepRangesApart(m_leftEnd[0], m_rightEnd[0], k, m_tolerance, sign);
}

inline int16_t SweepEdgeComparator::CompareFarWith(const SweepFarEdge& e)
{
    const SweepFrame& f = *m_frame;
    if (!e.candidate)
        return 0;
    // InWindow, with the bounds BeginFar worked out the same way.
    const auto inWindow = [this](double x) {
        return x > m_farWindowLow && x < m_farWindowHigh && x <= m_farGatheredHigh;
    };
    const InterfacePoint& p = e.start;
    const InterfacePoint& q = e.end;
    const bool pIn = inWindow(p.x), qIn = inWindow(q.x);
    if (pIn && qIn)
        return 0;
    const bool reversed = p.x > q.x;
    const InterfacePoint& left = reversed ? q : p;
    const InterfacePoint& right = reversed ? p : q;
    const bool leftIn = reversed ? qIn : pIn, rightIn = reversed ? pIn : qIn;
    const double far = 30.0 * m_tolerance;
    if (leftIn ? std::fabs(left.y - m_farGroupMinY) > far
               : rightIn && std::fabs(right.y - m_farGroupMinY) > far)
        return 0;
    if (!m_farYKnown) {
        m_farY = YAtProbe(0);
        m_farYKnown = true;
    }
    const double ya = m_farY;
    // SweepWideLineYAtX of a candidate, which always gives a y.
    const auto yAt = [&](double x) { return SweepFarLineY(e, x); };
    const double yb = yAt(m_farProbe);
    const double gap = std::fabs(ya - yb);
    if (!(gap > far))
        return 0;
    // LinesStayApart with b's ends.
    bool apart = false;
    if (m_farLine) {
        const double dx0 = m_farDx, dx1 = right.x - left.x;
        if (dx0 > 0.0 && dx1 > 0.0) {
            const double dy0 = m_farDy, dy1 = std::fabs(right.y - left.y);
            apart = (dy0 * dx1 + dy1 * dx0) * m_farSpan < gap * dx0 * dx1;
        }
    }
    const int other = 1 - f.phase;
    const double ybOther = apart ? 0.0 : yAt(m_farOtherProbe);
    int16_t c = 0;
    if (ya > yb && (apart || YAtProbeOf(0, other) > ybOther))
        c = 1;
    else if (yb > ya && (apart || ybOther > YAtProbeOf(0, other)))
        c = -1;
    // Compare would have loaded b over what the slot held.
    if (c != 0)
        m_loadedId[1] = -1;
    return c;
}

int SweepEdgeComparator::CompareSloped(int a, int b)
{
    const SweepEdgePair* cp = m_frame->currentPair;
    double ya, yb;
    if (cp && ((cp->edge[0] == a && cp->edge[1] == b) || (cp->edge[0] == b && cp->edge[1] == a))) {
        bool decided = false;
        const int r = CompareSameVertex(a, b, &decided);
        if (decided)
            return r;
        ya = YAtProbe(0);
        yb = YAtProbe(1);
    } else {
        ya = YAtProbe(0);
        yb = YAtProbe(1);
        if (!m_steep[0] && !m_steep[1]) {
            // Far apart at the probe and in the same order on the other side of the
            // event: they do not cross in it. Edges that do may pass a crossing
            // the event has still to reach, which the close comparison keeps.
            const double far = 30.0 * m_tolerance;
            if (std::fabs(ya - yb) > far) {
                // Lines whose slopes cannot close the gap across the event need no
                // second look.
                const bool apart = LinesStayApart(std::fabs(ya - yb));
                const int other = 1 - m_frame->phase;
                if (ya > yb && (apart || YAtProbeOf(0, other) > YAtProbeOf(1, other)))
                    return 1;
                if (yb > ya && (apart || YAtProbeOf(1, other) > YAtProbeOf(0, other)))
                    return -1;
            }
        }
    }
    return CompareClose(a, b, ya, yb);
}

int SweepEdgeComparator::CompareSameVertex(int a, int b, bool* decided)
{
    const SweepEdgePair* cp = m_frame->currentPair;
    if (cp->side[0] == 4 || cp->side[1] == 4)
        return CompareAtCrossingVertex(a, b, decided);
    const double ya = YAtProbe(0);
    const double yb = YAtProbe(1);
    *decided = true;
    if (yb - ya > m_tolerance)
        return -1;
    if (ya - yb > m_tolerance)
        return 1;
    *decided = false;
    return 0;
}

int SweepEdgeComparator::CompareAtCrossingVertex(int a, int b, bool* decided)
{
    const SweepEdgePair* cp = m_frame->currentPair;
    const int c = cp->code[0];
    const int phase = m_frame->phase;
    *decided = true;
    if ((c == SweepStretchFromVertex && phase == 1) || (c == SweepStretchToVertex && phase == 0) ||
        (c == SweepStretchAcross && cp->code[1] == SweepStretchAcross)) {
        if (Descends(0) && Descends(1))
            return CompareTouchingRightEnds(a, b);
        return b < a ? 1 : -1;
    }
    if (phase == 0 && (c == SweepRelationNone || c == SweepStretchFromVertex || c == SweepFirstOfTwo))
        return CompareNearLeftEnds();
    if (phase == 0 && c == SweepSecondOfTwo && PointsEqual(m_leftEnd[0], m_leftEnd[1], m_tolerance))
        return CompareNearLeftEnds();
    if (phase == 1 && (c == SweepRelationNone || c == SweepStretchToVertex || c == SweepSecondOfTwo))
        return CompareNearRightEnds();
    *decided = false;
    return 0;
}

int SweepEdgeComparator::CompareNearLeftEnds() { return CompareNearEnds(m_leftEnd, 1.0); }

int SweepEdgeComparator::CompareNearRightEnds() { return CompareNearEnds(m_rightEnd, -1.0); }

int SweepEdgeComparator::CompareNearEnds(const InterfacePoint* ends, double away)
{
    // Compared at the end nearer the event (the later left end, the earlier right
    // one), stepping away from it into both edges when the two are too close there.
    const double t = m_tolerance;
    double x, y0, y1, step;
    if (std::fabs(ends[0].x - ends[1].x) >= t) {
        const int nearer = (ends[0].x - ends[1].x) * away > 0 ? 0 : 1;
        x = ends[nearer].x;
        y0 = nearer == 0 ? ends[0].y : YAt(0, x);
        y1 = nearer == 1 ? ends[1].y : YAt(1, x);
        step = 1.5;
    } else {
        x = ends[1].x;
        y0 = ends[0].y;
        y1 = ends[1].y;
        step = 2.0;
    }
    if (std::fabs(y0 - y1) < t) {
        y0 = YAt(0, x + away * step * t);
        y1 = YAt(1, x + away * step * t);
    }
    return y0 > y1 ? 1 : -1;
}

int SweepEdgeComparator::CompareTouchingRightEnds(int a, int b)
{
    const double t = m_tolerance;
    if (std::fabs(m_rightEnd[0].x - m_rightEnd[1].x) <= t) {
        SegmentProjection proj;
        const double d0 = m_segment[0]->PointDistance(m_rightEnd[1], t, &proj);
        const double d1 = m_segment[1]->PointDistance(m_rightEnd[0], t, &proj);
        if (d0 <= t && t < d1)
            return (m_rightEnd[1].y > m_rightEnd[0].y || a < b) ? -1 : 1;
        if (d1 <= t && t < d0 && m_rightEnd[0].y > m_rightEnd[1].y)
            return 1;
    }
    return b < a ? 1 : -1;
}

int SweepEdgeComparator::CachedIntersect()
{
    return m_frame->cache.Intersect(m_edgeId[0], m_edgeId[1], m_segment[0], m_segment[1], m_tolerance,
                                    m_crossings);
}

void SweepEdgeComparator::EdgesInGroup(int a, int b, bool* inA, bool* inB) const
{
    *inA = *inB = false;
    for (const SweepEdgePair* p = m_frame->pairs; p && p->vertex != -1 && !(*inA && *inB); ++p) {
        *inA = *inA || p->edge[0] == a || p->edge[1] == a;
        *inB = *inB || p->edge[0] == b || p->edge[1] == b;
    }
}

int SweepEdgeComparator::CompareClose(int a, int b, double ya, double yb)
{
    const int n = CachedIntersect();
    if (n == 0)
        return yb < ya ? 1 : -1;
    if (m_frame->CrossingOf(a, b) == SweepFrame::CrossingWaiting)
        return CompareNearLeftEnds();
    if (n == 1)
        return CompareOneCrossing();
    const SweepFrame& f = *m_frame;
    const double t = m_tolerance;
    InterfacePoint p0 = m_crossings[0].point, p1 = m_crossings[1].point;
    if (p1.x < p0.x)
        std::swap(p0, p1);
    const bool in0 = f.InWindow(p0.x), in1 = f.InWindow(p1.x);
    const bool desc0 = Descends(0), desc1 = Descends(1);
    const bool overlap = m_crossings[0].contact != 0;
    const int byId = b < a ? 1 : -1;
    const bool leftEndsMeet = PointsEqual(m_leftEnd[0], m_leftEnd[1], t);
    if (in0 && in1)
        return CompareTwoCrossingsInSlab(p0.y, p1.y);
    if (desc0 && desc1 && overlap && p0.x < f.eventMinX && f.eventMaxX < p1.x)
        return CompareTouchingRightEnds(a, b);
    if (!in0 && in1) {
        if (f.phase == 1)
            return CompareNearRightEnds();
        if (overlap)
            return byId;
        if (leftEndsMeet)
            return CompareNearLeftEnds();
        const bool atRightEnd = PointsEqual(m_rightEnd[0], p1, t) || PointsEqual(m_rightEnd[1], p1, t);
        return atRightEnd ? CompareNearRightEnds() : -CompareNearRightEnds();
    }
    if (!in0 && !in1) {
        if (p0.x > f.eventMaxX)
            return CompareNearLeftEnds();
        if (p1.x <= f.eventMaxX)
            return CompareNearRightEnds();
        if (overlap)
            return byId;
        return leftEndsMeet ? CompareNearLeftEnds() : -CompareNearLeftEnds();
    }
    // Only the left crossing lies in the slab.
    if (f.phase == 0 && (m_leftEnd[0].x < f.eventMaxX - m_window || m_leftEnd[1].x < f.eventMaxX - m_window))
        return CompareNearLeftEnds();
    if (overlap && p0.y >= f.groupMinY - t && p0.y <= f.groupMaxY + t)
        return byId;
    bool inA, inB;
    EdgesInGroup(a, b, &inA, &inB);
    if (inA && inB)
        return yb < ya ? 1 : -1;
    const double yc = m_crossings[0].point.y;
    if (inA && desc0 && yc < f.groupMinY - t)
        return 1;
    if (inB && desc1 && yc < f.groupMinY - t)
        return -1;
    if (inA && !desc0 && yc > f.groupMaxY + t)
        return -1;
    if (inB && !desc1 && yc > f.groupMaxY + t)
        return 1;
    if (leftEndsMeet)
        return CompareNearLeftEnds();
    const bool atLeftEnd = PointsEqual(m_leftEnd[0], p0, t) || PointsEqual(m_leftEnd[1], p0, t);
    return atLeftEnd ? CompareNearLeftEnds() : -CompareNearLeftEnds();
}

bool SweepEdgeComparator::CrossAtGroupVertex()
{
    const SweepFrame& f = *m_frame;
    const int n = CachedIntersect();
    for (int i = 0; i < n; ++i)
        for (const SweepEdgePair* p = f.pairs; p && p->vertex != -1; ++p)
            if (PointsEqual(*(*f.vertices)[static_cast<std::size_t>(p->vertex)].point, m_crossings[i].point,
                            m_tolerance))
                return true;
    return false;
}

bool SweepEdgeComparator::GroupCrosses(int a, int b) const
{
    for (const SweepEdgePair* p = m_frame->pairs; p && p->vertex != -1; ++p)
        if (p->side[0] == 4 && ((p->edge[0] == a && p->edge[1] == b) || (p->edge[0] == b && p->edge[1] == a)))
            return true;
    return false;
}

int SweepEdgeComparator::CompareOneCrossing()
{
    const SweepFrame& f = *m_frame;
    const double t = m_tolerance;
    const InterfacePoint c = m_crossings[0].point;
    bool inA, inB;
    EdgesInGroup(m_edgeId[0], m_edgeId[1], &inA, &inB);
    if (inA && inB) {
        // Two edges of the group whose crossing is a vertex of another group: while
        // it lies ahead they keep the order before it; once passed, the ending
        // edges stand in the order after it (the status has them so).
        if (!GroupCrosses(m_edgeId[0], m_edgeId[1])) {
            const int8_t state = f.CrossingOf(m_edgeId[0], m_edgeId[1]);
            if (state == SweepFrame::CrossingPassed && f.phase == 0)
                return CompareNearRightEnds();
            if (state == SweepFrame::CrossingAhead)
                return CompareNearLeftEnds();
        }
        // Two edges of the group that cross only beyond the probe are still in
        // their order before that crossing there; closer crossings go with the group.
        if (f.phase == 1 && c.x > ProbeX(1))
            return CompareNearLeftEnds();
        return f.phase == 0 ? CompareNearLeftEnds() : CompareNearRightEnds();
    }
    if (f.InWindow(c.x)) {
        // A crossing a group has passed left of this one (the window reaches back
        // over it): the two stand in their order after it, however steep one is.
        if ((c.x <= f.eventMinX || c.x < f.groupMaxX) &&
            f.CrossingOf(m_edgeId[0], m_edgeId[1]) == SweepFrame::CrossingPassed)
            return CompareNearRightEnds();
        // A crossing right of the group in a wide event, near none of its
        // vertices, is still to come there.
        if (c.x > f.groupMaxX + t || f.CrossingAfterGroup(c))
            return CompareNearLeftEnds();
        const double band = t + 1e-12;
        if (c.y >= f.groupMinY - band && c.y <= f.groupMaxY + band)
            return f.phase == 0 ? CompareNearLeftEnds() : CompareNearRightEnds();
        if (c.y > f.groupMaxY + band)
            return inA ? -1 : 1;
        return inA ? 1 : -1;
    }
    return c.x <= f.eventMaxX ? CompareNearRightEnds() : CompareNearLeftEnds();
}

int SweepEdgeComparator::CompareTwoCrossingsInSlab(double y0, double y1)
{
    const SweepFrame& f = *m_frame;
    const double lo = std::min(y0, y1), hi = std::max(y0, y1);
    if (f.groupMaxY < lo)
        return CompareNearLeftEnds();
    if (f.groupMinY > hi)
        return CompareNearRightEnds();
    if (f.groupMinY < lo + m_window && f.groupMaxY > lo - m_window && f.phase == 0)
        return CompareNearLeftEnds();
    if (f.groupMinY < hi + m_window && f.groupMaxY > hi - m_window && f.phase == 1)
        return CompareNearRightEnds();
    return -CompareNearLeftEnds();
}

int SweepEdgeComparator::CompareWithVertical(int v, int s)
{
    const SweepFrame& f = *m_frame;
    const double t = m_tolerance;
    const double far = 30.0 * t;
    const double vLo = std::min(m_leftEnd[v].y, m_rightEnd[v].y);
    const double vHi = std::max(m_leftEnd[v].y, m_rightEnd[v].y);
    const double sA = YAt(s, f.eventMinX), sB = YAt(s, f.eventMaxX);
    const double sLo = std::min(sA, sB), sHi = std::max(sA, sB);
    if (vHi < sLo - far)
        return -1;
    if (sHi < vLo - far)
        return 1;
    const int n = CachedIntersect();
    if (n == 0) {
        if (vHi > sHi && vLo > sLo)
            return 1;
        if (sHi > vHi && sLo > vLo)
            return -1;
        if (vHi < f.groupMinY || f.groupMaxY < sLo)
            return -1;
        if (f.groupMaxY < vLo || sHi <= f.groupMinY)
            return 1;
        return f.phase == 0 ? -1 : 1;
    }
    if (n == 1) {
        const InterfacePoint c = m_crossings[0].point;
        if (f.groupMaxY < c.y - t)
            return -1;
        if (PointsEqual(c, m_rightEnd[s], t))
            return -1;
        // Where the event reaches left of the vertical edge (a crossing there
        // widened it), a steep edge's y at the event's left side is not where it
        // meets the vertical edge: it is taken at the vertical edge's left end.
        const double vx = std::min(m_leftEnd[v].x, m_rightEnd[v].x);
        const double sAt = vx > f.eventMinX ? YAt(s, vx) : sA;
        return (c.y + t < sAt || f.phase == 1) ? 1 : -1;
    }
    const InterfacePoint cl =
        m_crossings[0].point.y <= m_crossings[1].point.y ? m_crossings[0].point : m_crossings[1].point;
    if (Descends(s) && PointsEqual(cl, m_rightEnd[s], t))
        return -1;
    if (f.groupMaxY < cl.y - m_window || (std::fabs(f.groupMaxY - cl.y) < t && f.phase == 0))
        return -1;
    return 1;
}

// ---- status ----
// Kept as a sorted array: the sweep line rarely crosses more than a few hundred
// edges, and a binary search makes the same comparisons as a tree descent.

void SweepStatus::SetNeighbours(int place)
{
    m_lower = place > 0 ? KeyAt(place - 1) : -1;
    m_upper = place < Size() ? KeyAt(place) : -1;
}

void SweepStatus::CloseHole() const
{
    if (m_hole < 0)
        return;
    const int n = static_cast<int>(m_keys.size());
    for (int i = m_hole + 1; i < n; ++i)
        m_keys[static_cast<std::size_t>(i - 1)] = m_keys[static_cast<std::size_t>(i)];
    m_keys.pop_back();
    m_hole = -1;
}

bool SweepStatus::Insert(int edge, bool alone)
{
    m_lowerApart = m_upperApart = false;
    int lo = 0, hi = Size();
    // Keys answered by CompareFar are not loaded; the last one asked is, as it
    // would be after Compare.
    int unloaded = -1;
    // KeyAt, with the open place worked out once.
    const int* keys = m_keys.data();
    const int open = m_hole >= 0 ? m_hole : std::numeric_limits<int>::max();
    const auto keyAt = [keys, open](int i) { return keys[i + (i >= open ? 1 : 0)]; };
    const bool far = lo < hi && m_comparator.BeginFar(edge, keyAt((lo + hi) / 2));
    if (far && alone && m_hole >= 0 && InsertAtOpenPlace(edge))
        return true;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int key = keyAt(mid);
        int c = far ? m_comparator.CompareFar(key) : 0;
        unloaded = c != 0 ? key : -1;
        if (c == 0)
            c = m_comparator.Compare(edge, key);
        if (c == 0) {
            SetNeighbours(mid);
            m_upper = mid + 1 < Size() ? KeyAt(mid + 1) : -1;
            return false;
        }
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (unloaded >= 0)
        m_comparator.DeferLoad(unloaded);
    m_farless += Farless(edge) ? 1 : 0;
    if (lo == m_hole) {
        // Where the last removal left its place open.
        m_keys[static_cast<std::size_t>(lo)] = edge;
        m_hole = -1;
    } else {
        CloseHole();
        // The status is short: moving its tail by hand costs less than vector::insert.
        m_keys.push_back(edge);
        for (int i = Size() - 1; i > lo; --i)
            m_keys[static_cast<std::size_t>(i)] = m_keys[static_cast<std::size_t>(i - 1)];
        m_keys[static_cast<std::size_t>(lo)] = edge;
    }
    Remember(edge, lo);
    m_lower = lo > 0 ? m_keys[static_cast<std::size_t>(lo - 1)] : -1;
    m_upper = lo + 1 < Size() ? m_keys[static_cast<std::size_t>(lo + 1)] : -1;
    return true;
}

bool SweepStatus::InsertAtOpenPlace(int edge)
{
    // At a lone contour vertex the starting edge mostly takes the ending edge's
    // place. When it lies far above the key below that place and far below the
    // one above (the far test's answers, both ways across the event), every key
    // further down lies below it and every key further up above it, far enough
    // for the far test to answer them the same way: with no other edge ending in
    // the window, only a key the far test does not take would go through Compare.
    // So the search's answer and what it leaves in the comparator (the last key
    // asked, to be loaded) follow from the open place alone, provided every key
    // on its path is one the far test takes.
    // The keys are neither the edge nor the ending edge (the group's only
    // records), so of CompareFar's tests on a key's id only the one on slot 1
    // is left, and that is the same for every key.
    const SweepFarEdge* farEdges = m_comparator.FarEdgesOfSearch();
    if (!farEdges)
        return false;
    const int h = m_hole;
    const int n = Size();
    const int* keys = m_keys.data();
    const auto keyAt = [keys, h](int i) { return keys[i + (i >= h ? 1 : 0)]; };
    int last = -1;
    if (!SearchPathFar(h, n, farEdges, &last))
        return false;
    const int below = h > 0 ? keyAt(h - 1) : -1;
    const int above = h < n ? keyAt(h) : -1;
    // Their y ranges mostly show it without working out a y.
    const bool belowApart = below >= 0 && m_comparator.FarByRanges(below, 1);
    if (below >= 0 && !belowApart && m_comparator.CompareFar(below) != 1)
        return false;
    const bool aboveApart = above >= 0 && m_comparator.FarByRanges(above, -1);
    if (above >= 0 && !aboveApart && m_comparator.CompareFar(above) != -1)
        return false;
    m_lowerApart = below < 0 || belowApart;
    m_upperApart = above < 0 || aboveApart;
    m_comparator.DeferLoad(last);
    FillOpenPlace(edge, h);
    m_lower = below;
    m_upper = above;
    return true;
}

void SweepStatus::FillOpenPlace(int edge, int h)
{
    m_farless += Farless(edge) ? 1 : 0;
    m_keys[static_cast<std::size_t>(h)] = edge;
    Remember(edge, h);
    m_hole = -1;
}

bool SweepStatus::Remove(int edge)
{
    CloseHole();
    if (Size() == 1 && m_keys[0] == edge) {
        Clear();
        return true;
    }
    // A scan of the ids costs less than a few comparisons while the status is short.
    if (Size() <= ScanLimit)
        return EraseById(edge);
    int lo = 0, hi = Size();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int key = m_keys[static_cast<std::size_t>(mid)];
        if (key == edge) {
            m_farless -= Farless(edge) ? 1 : 0;
            m_keys.erase(m_keys.begin() + mid);
            SetNeighbours(mid);
            return true;
        }
        if (m_comparator.Compare(edge, key) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

bool SweepStatus::RemoveByList(int edge)
{
    CloseHole();
    if (Size() > ListLimit)
        return false;
    return EraseById(edge);
}

bool SweepStatus::SearchPathFar(int h, int n, const SweepFarEdge* farEdges, int* last) const
{
    return SearchPathTaken(m_keys.data(), h, n, farEdges, last,
                           [](const SweepFarEdge&, bool) { return true; });
}

int SweepStatus::PlaceToReplace(int ended)
{
    // Remove's first step; a removal by id follows while the status holds more
    // than one key and no more than ScanLimit.
    CloseHole();
    const int size = static_cast<int>(m_keys.size());
    if (size < 2 || size > ScanLimit)
        return -1;
    return FindByHint(ended);
}

void SweepStatus::Replace(int place, int ended, int started)
{
    // EraseById, then Insert at the place it left open.
    m_farless += (Farless(started) ? 1 : 0) - (Farless(ended) ? 1 : 0);
    m_keys[static_cast<std::size_t>(place)] = started;
    Remember(started, place);
    const int n = static_cast<int>(m_keys.size());
    m_lower = place > 0 ? m_keys[static_cast<std::size_t>(place - 1)] : -1;
    m_upper = place + 1 < n ? m_keys[static_cast<std::size_t>(place + 1)] : -1;
    m_lowerApart = m_upperApart = false;
}

bool SweepStatus::InsertBeside(int edge, int beside, const InterfacePoint& left, const InterfacePoint& right,
                               double tol)
{
    if (m_hole >= 0 || !m_frame || m_frame->farEdges.size() != m_frame->edges->size())
        return false;
    const int size = static_cast<int>(m_keys.size());
    const int h = FindByHint(beside);
    if (h < 0)
        return false;
    const SweepFarEdge* farEdges = m_frame->farEdges.data();
    const int* keys = m_keys.data();
    // The paths of the searches ending just below and just above beside: both
    // ask beside, and every other key on them must be a candidate.
    for (int place = h; place <= h + 1; ++place) {
        int lo = 0, hi = size;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (mid != h && !farEdges[keys[mid]].candidate)
                return false;
            if (mid < place)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    const int below = h > 0 ? keys[h - 1] : -1, above = h + 1 < size ? keys[h + 1] : -1;
    if (below >= 0 && !SweepRangesApart(left, right, farEdges[below], tol, 1))
        return false;
    if (above >= 0 && !SweepRangesApart(left, right, farEdges[above], tol, -1))
        return false;
    m_lowerApart = m_upperApart = false;
    const int c = m_comparator.Compare(edge, beside);
    if (c == 0) {
        // Insert finds an equal key and inserts nothing.
        m_lower = below;
        m_upper = above;
        return true;
    }
    InsertAt(c > 0 ? h + 1 : h, edge);
    return true;
}

bool SweepStatus::InsertAtFarPath(int edge, const InterfacePoint& left, const InterfacePoint& right,
                                  double tol)
{
    if (m_hole < 0 || !m_frame || m_frame->farEdges.size() != m_frame->edges->size() ||
        !m_comparator.SecondSlotEmpty())
        return false;
    // Insert's search with every answer shown from the y ranges: the far test
    // puts the line above a key below the open place and below one above it.
    const int h = m_hole;
    int last = -1;
    const bool far =
        SearchPathTaken(m_keys.data(), h, Size(), m_frame->farEdges.data(), &last,
                        [&](const SweepFarEdge& k, bool belowOpenPlace) {
                            return !m_frame->InWindow(k.start.x) && !m_frame->InWindow(k.end.x) &&
                                   SweepRangesApart(left, right, k, tol, belowOpenPlace ? 1 : -1);
                        });
    if (!far)
        return false;
    if (last >= 0)
        m_comparator.DeferLoad(last);
    m_lowerApart = m_upperApart = false;
    FillOpenPlace(edge, h);
    m_lower = h > 0 ? m_keys[static_cast<std::size_t>(h - 1)] : -1;
    m_upper = h + 1 < Size() ? m_keys[static_cast<std::size_t>(h + 1)] : -1;
    return true;
}

int SweepStatus::CrossedNeighbour(int ended, int started, const InterfacePoint& s0, const InterfacePoint& s1,
                                  double tol, const std::pair<int, int>* kept, int* place) const
{
    if (m_hole >= 0 || !m_frame || m_frame->farEdges.size() != m_frame->edges->size())
        return -1;
    const int size = static_cast<int>(m_keys.size());
    if (size < 2 || size > ScanLimit)
        return -1;
    const int h = FindByHint(ended);
    if (h < 0)
        return -1;
    const SweepFarEdge* farEdges = m_frame->farEdges.data();
    const int* keys = m_keys.data();
    const int n = size - 1;
    const auto keyAt = [keys, h](int i) { return keys[i + (i >= h ? 1 : 0)]; };
    const int endedFarless = farEdges[ended].candidate ? 0 : 1;
    int last = -1;
    if (keyAt(n / 2) == started || (m_farless != endedFarless && !SearchPathFar(h, n, farEdges, &last)))
        return -1;
    const auto apart = [&](int k, int sign) {
        return k < 0 || (farEdges[k].candidate && SweepRangesApart(s0, s1, farEdges[k], tol, sign));
    };
    const int below = h > 0 ? keyAt(h - 1) : -1, above = h < n ? keyAt(h) : -1;
    const bool belowApart = apart(below, 1);
    if (belowApart == apart(above, -1))
        return -1;
    const int b = belowApart ? above : below, sign = belowApart ? -1 : 1;
    const SweepFarEdge& a = farEdges[started];
    const SweepFarEdge& k = farEdges[b];
    if (FarSide(a, s0, s1, k) != sign)
        return -1;
    const std::pair<int, int> key{std::min(started, b), std::max(started, b)};
    IntersectionRecord found[IntersectionCapacity];
    if (kept[0] == key || kept[1] == key || SweepBoxesApart(a.start, a.end, k.start, k.end, tol) ||
        m_frame->cache.Find(started, b, found) >= 0)
        return -1;
    *place = h;
    return b;
}

void SweepStatus::InsertAt(int place, int edge)
{
    m_lowerApart = m_upperApart = false;
    m_farless += Farless(edge) ? 1 : 0;
    const int size = static_cast<int>(m_keys.size());
    m_keys.push_back(edge);
    for (int i = size; i > place; --i)
        m_keys[static_cast<std::size_t>(i)] = m_keys[static_cast<std::size_t>(i - 1)];
    m_keys[static_cast<std::size_t>(place)] = edge;
    Remember(edge, place);
    m_lower = place > 0 ? m_keys[static_cast<std::size_t>(place - 1)] : -1;
    m_upper = place + 1 <= size ? m_keys[static_cast<std::size_t>(place + 1)] : -1;
}

bool SweepStatus::SearchPathThroughSteepKeys(int h, int n, int started, double tol,
                                             SweepIntersectionCache::Pairs* tried)
{
    // Each key on the path as the search asks it: the far test answers a
    // candidate key (FarSide); Compare answers a key steep in the event, which
    // the far test does not take, by the order of the two lines at the probe
    // right of the event once the crossing test through the intersection cache
    // finds nothing, and the cache keeps the pair. Those tests are made on a
    // copy of the cache's pairs (tried). Every answer must lead to the open
    // place.
    const SweepFrame& f = *m_frame;
    const SweepFarEdge* farEdges = f.farEdges.data();
    const int* keys = m_keys.data();
    GeomSegment* const a = (*f.edges)[static_cast<std::size_t>(started)];
    const SweepFarEdge& line = farEdges[started];
    InterfacePoint lineLeft = line.start, lineRight = line.end;
    if (lineRight.x < lineLeft.x)
        std::swap(lineLeft, lineRight);
    const double probe = f.eventMaxX + 2.0 * tol, far = 30.0 * tol;
    double ya = 0.0;
    bool yaKnown = false;
    SweepIntersectionCache::Pairs& pairs = *tried;
    pairs = f.cache.StoredPairs();
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int key = keys[mid + (mid >= h ? 1 : 0)];
        const bool below = mid < h;
        if (farEdges[key].candidate) {
            if (FarSide(line, lineLeft, lineRight, farEdges[key]) != (below ? 1 : -1))
                return false;
        } else {
            // The comparator's load of the key: not vertical, and steep by its
            // secant slope or by an end in the window far from the group.
            GeomSegment* const k = (*f.edges)[static_cast<std::size_t>(key)];
            if (key == started || (f.InWindow(k->start->x) && f.InWindow(k->end->x)))
                return false;
            InterfacePoint left = *k->start, right = *k->end;
            if (left.x > right.x)
                std::swap(left, right);
            bool steep = std::fabs(f.SecantSlope(k, left, right)) > 20.0;
            if (!steep && f.InWindow(left.x))
                steep = std::fabs(left.y - f.groupMinY) > far;
            else if (!steep && f.InWindow(right.x))
                steep = std::fabs(right.y - f.groupMinY) > far;
            if (!steep)
                return false;
            if (!yaKnown) {
                ya = SweepYAtX(a, probe, tol);
                yaKnown = true;
            }
            const double yb = SweepYAtX(k, probe, tol);
            const int slot = pairs.Find(started, key);
            if (slot >= 0 ? pairs.counts[slot] != 0
                          : SweepIntersectionCache::IntersectPair(a, k, tol, m_triedRecords) != 0)
                return false;
            if (slot < 0)
                pairs.Store(started, key, 0);
            if ((yb < ya) != below)
                return false;
        }
        if (below)
            lo = mid + 1;
        else
            hi = mid;
    }
    return true;
}

bool SweepStatus::ClearOfTried(int started, int b, double tol,
                               const SweepIntersectionCache::Pairs& tried) const
{
    const std::vector<GeomSegment*>& edges = *m_frame->edges;
    if (SweepLinesApart(edges[static_cast<std::size_t>(started)], edges[static_cast<std::size_t>(b)], tol))
        return true;
    const int slot = tried.Find(started, b);
    return slot >= 0 && tried.counts[slot] == 0;
}

int SweepStatus::PassThroughSteepKeys(int h, int ended, int started, double tol)
{
    const int n = static_cast<int>(m_keys.size()) - 1;
    if (!SearchPathThroughSteepKeys(h, n, started, tol, m_tried))
        return 0;
    // The crossing tests with the neighbours: lines apart, or a pair the
    // search tested with no crossing.
    const int* keys = m_keys.data();
    const int below = h > 0 ? keys[h - 1] : -1, above = h < n ? keys[h + 1] : -1;
    const auto clear = [&](int b) {
        return b < 0 || b == started || ClearOfTried(started, b, tol, *m_tried);
    };
    if (!clear(below) || !clear(above))
        return 0;
    Replace(h, ended, started);
    return 2;
}

namespace {

// Whether both ends p0 and p1 of a line lie on one side of the line through a0
// and a1, further from it than twice the tolerance (and the roundings). The
// point classification of IntersectLineLine then puts them there, so that it
// finds no crossing (as it finds none where a line is shorter than the
// tolerance); its records stay as they were.
bool EndsOnOneSide(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& a0,
                   const InterfacePoint& a1, double t)
{
    const double dx = a1.x - a0.x, dy = a1.y - a0.y;
    const double c0 = (p0.x - a0.x) * dy - (p0.y - a0.y) * dx;
    const double c1 = (p1.x - a0.x) * dy - (p1.y - a0.y) * dx;
    const double scale = std::fabs(p0.x) + std::fabs(p0.y) + std::fabs(p1.x) + std::fabs(p1.y) +
                         std::fabs(a0.x) + std::fabs(a0.y) + std::fabs(a1.x) + std::fabs(a1.y);
    // |dx| + |dy| is at least the length the distances are taken over.
    const double limit = (2.0 * t + 1e-9 * scale) * (std::fabs(dx) + std::fabs(dy));
    return (c0 > limit && c1 > limit) || (c0 < -limit && c1 < -limit);
}

}  // namespace

int SweepStatus::FarSide(const SweepFarEdge& a, const InterfacePoint& left, const InterfacePoint& right,
                         const SweepFarEdge& k) const
{
    // CompareFarWith(k) as BeginFar sets it up for a, loaded from the group's
    // record (its ends ordered by x) in the phase of the insertion, where its y
    // at the probes is SweepWideLineYAtX's: a candidate's line gives it.
    if (!a.candidate || !k.candidate)
        return 0;
    const SweepFrame& f = *m_frame;
    const double t = f.tolerance;
    const double windowLow = f.eventMinX - 0.9 * t, windowHigh = f.eventMaxX + 0.9 * t;
    const double gatheredHigh = f.gatheredMaxX + t;
    const auto inWindow = [=](double x) { return x > windowLow && x < windowHigh && x <= gatheredHigh; };
    const InterfacePoint& p = k.start;
    const InterfacePoint& q = k.end;
    const bool pIn = inWindow(p.x), qIn = inWindow(q.x);
    if (pIn && qIn)
        return 0;
    const bool reversed = p.x > q.x;
    const InterfacePoint& kLeft = reversed ? q : p;
    const InterfacePoint& kRight = reversed ? p : q;
    const bool leftIn = reversed ? qIn : pIn, rightIn = reversed ? pIn : qIn;
    const double far = 30.0 * t;
    if (leftIn ? std::fabs(kLeft.y - f.groupMinY) > far : rightIn && std::fabs(kRight.y - f.groupMinY) > far)
        return 0;
    const double probe = f.eventMaxX + 2.0 * t, otherProbe = f.eventMinX - 2.0 * t;
    const double ya = SweepFarLineY(a, probe), yb = SweepFarLineY(k, probe);
    const double gap = std::fabs(ya - yb);
    if (!(gap > far))
        return 0;
    bool apart = false;
    const double dx0 = right.x - left.x, dx1 = kRight.x - kLeft.x;
    if (dx0 > 0.0 && dx1 > 0.0) {
        const double dy0 = std::fabs(right.y - left.y), dy1 = std::fabs(kRight.y - kLeft.y);
        apart = (dy0 * dx1 + dy1 * dx0) * (probe - otherProbe) < gap * dx0 * dx1;
    }
    const double ybOther = apart ? 0.0 : SweepFarLineY(k, otherProbe);
    if (ya > yb && (apart || SweepFarLineY(a, otherProbe) > ybOther))
        return 1;
    if (yb > ya && (apart || ybOther > SweepFarLineY(a, otherProbe)))
        return -1;
    return 0;
}

bool SweepStatus::NearWithoutCrossing(const SweepFarEdge& a, int started, const InterfacePoint& left,
                                      const InterfacePoint& right, int b, int sign,
                                      const std::pair<int, int>* kept, NearTest& out) const
{
    const SweepFarEdge& k = m_frame->farEdges[static_cast<std::size_t>(b)];
    if (FarSide(a, left, right, k) != sign)
        return false;
    const SweepFrame& f = *m_frame;
    const double t = f.tolerance;
    // The crossing test: a pair kept apart is answered before any test (not
    // shown here), one whose boxes lie apart is kept so, and any other is
    // intersected through the cache, which finds nothing where the ends of one
    // line lie on one side of the other line's.
    const std::pair<int, int> key{std::min(started, b), std::max(started, b)};
    if (kept[0] == key || kept[1] == key)
        return false;
    out.tested = !SweepBoxesApart(a.start, a.end, k.start, k.end, t);
    if (!out.tested)
        return true;
    IntersectionRecord found[IntersectionCapacity];
    if (f.cache.Find(started, b, found) >= 0)
        return false;
    return EndsOnOneSide(a.start, a.end, k.start, k.end, t) ||
           EndsOnOneSide(k.start, k.end, a.start, a.end, t);
}

bool SweepStatus::FindEndingPair(int first, int second, int* place, int* lower, int* upper)
{
    CloseHole();
    const int n = static_cast<int>(m_keys.size());
    if (n < 3 || n > ScanLimit)
        return false;
    const int p = FindByHint(first);
    if (p < 0)
        return false;
    const int* keys = m_keys.data();
    int low = -1, high = -1;  // the places of the two, low first
    if (p + 1 < n && keys[p + 1] == second) {
        low = p;
        high = p + 1;
    } else if (p > 0 && keys[p - 1] == second) {
        low = p - 1;
        high = p;
    } else {
        return false;
    }
    *place = p;
    *lower = low > 0 ? keys[low - 1] : -1;
    *upper = high + 1 < n ? keys[high + 1] : -1;
    return true;
}

void SweepStatus::RemoveEndingPair(int first, int second, int place)
{
    // EraseById(first) leaves its place open, Remove(second) closes it and
    // opens second's, which the neighbours of the two then border.
    m_farless -= (Farless(first) ? 1 : 0) + (Farless(second) ? 1 : 0);
    const std::size_t next = static_cast<std::size_t>(place) + 1;
    const bool secondNext = next < m_keys.size() && m_keys[next] == second;
    m_hole = place;
    CloseHole();
    const int n = static_cast<int>(m_keys.size());
    const int open = secondNext ? place : place - 1;
    m_hole = open;
    m_lower = open > 0 ? m_keys[static_cast<std::size_t>(open - 1)] : -1;
    m_upper = open + 1 < n ? m_keys[static_cast<std::size_t>(open + 1)] : -1;
}

void SweepStatus::Recount()
{
    m_farless = 0;
    for (int i = 0; i < Size(); ++i)
        m_farless += Farless(KeyAt(i)) ? 1 : 0;
}

int SweepStatus::FindById(int edge) const
{
    const int n = static_cast<int>(m_keys.size());
    const int* keys = m_keys.data();
    int place = 0;
#if defined(__SSE2__)
    // Four ids at a time.
    const __m128i wanted = _mm_set1_epi32(edge);
    for (; place + 4 <= n; place += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + place));
        const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)));
        if (hits != 0) {
            place += __builtin_ctz(static_cast<unsigned>(hits));
            break;
        }
    }
#endif
    while (place < n && keys[place] != edge)
        ++place;
    return place < n ? place : -1;
}

int SweepStatus::FindNear(int edge, int place) const
{
    const unsigned n = static_cast<unsigned>(m_keys.size());
    const int* keys = m_keys.data();
    const auto at = [=](int p) { return static_cast<unsigned>(p) < n && keys[p] == edge; };
    if (at(place - 2))
        return place - 2;
    if (at(place + 2))
        return place + 2;
    if (at(place - 1))
        return place - 1;
    if (at(place + 1))
        return place + 1;
    return FindById(edge);
}

bool SweepStatus::EraseById(int edge)
{
    const int n = Size();
    const int* keys = m_keys.data();
    const int place = FindByHint(edge);
    if (place < 0)
        return false;
    // The keys after it stay where they are until the next insertion or removal.
    m_farless -= Farless(edge) ? 1 : 0;
    m_hole = place;
    m_lower = place > 0 ? keys[place - 1] : -1;
    m_upper = place + 1 < n ? keys[place + 1] : -1;
    return true;
}

void SweepStatus::Clear()
{
    m_keys.clear();
    m_farless = 0;
    m_hole = -1;
    m_lower = m_upper = -1;
}

// ---- relation codes ----

namespace {

bool HasEndBelow(const SweepEdgePair& p, int i, double x0, double y0, double t)
{
    for (int k = 0; k < 2; ++k)
        if (p.end[i][k].x < x0 + t && p.end[i][k].y < y0 + t)
            return true;
    return false;
}

bool HasEndAbove(const SweepEdgePair& p, int i, double x0, double y1, double t)
{
    for (int k = 0; k < 2; ++k)
        if (p.end[i][k].x < x0 + t && p.end[i][k].y > y1 - t)
            return true;
    return false;
}

}  // namespace

bool OneTouch(const IntersectionRecord* records, const SweepEdgePair& a, int ia, const SweepEdgePair& b,
              int ib, double tol)
{
    if (a.vertical[ia] && b.vertical[ib])
        return false;
    if ((a.slope[ia] < 0.0) == (b.slope[ib] < 0.0))
        return false;
    const double x0 = records[0].point.x, y0 = records[0].point.y, y1 = records[1].point.y;
    if (HasEndBelow(a, ia, x0, y0, tol) && HasEndAbove(b, ib, x0, y1, tol) && !b.vertical[ib])
        return true;
    if (!HasEndBelow(b, ib, x0, y0, tol) || !HasEndAbove(a, ia, x0, y1, tol))
        return false;
    return !a.vertical[ia];
}

SweepOverlap ClassifyOverlap(IntersectionRecord* r, const SweepEdgePair& a, int ia, const SweepEdgePair& b,
                             int ib, const InterfacePoint& cv, double t)
{
    SweepOverlap out;
    if (r[1].point.x + t < r[0].point.x ||
        (std::fabs(r[0].point.x - r[1].point.x) <= t && r[0].point.y - r[1].point.y > t))
        std::swap(r[0], r[1]);
    const InterfacePoint p0 = r[0].point, p1 = r[1].point;
    if (std::fabs(p0.x - p1.x) > t || p1.y <= p0.y || !OneTouch(r, a, ia, b, ib, t)) {
        if (r[0].contact == 0) {
            r[0].contact = SweepFirstOfTwo;
            r[1].contact = SweepSecondOfTwo;
            if (PointsEqual(p0, cv, t))
                out.mark = 0;
            else if (PointsEqual(p1, cv, t))
                out.mark = 1;
            return out;
        }
        r[0].contact = SweepStretchFromVertex;
        r[1].contact = SweepStretchToVertex;
        if (PointsEqual(p0, cv, t)) {
            out.mark = 0;
            out.code = SweepStretchFromVertex;
        } else if (PointsEqual(p1, cv, t)) {
            out.mark = 1;
            out.code = SweepStretchToVertex;
        } else {
            const bool inside =
                (cv.x + t < p1.x && p0.x < cv.x - t) ||
                ((std::fabs(cv.x - p0.x) <= t || std::fabs(cv.x - p1.x) <= t) && std::fabs(cv.y - p0.y) > t &&
                 std::fabs(cv.y - p1.y) > t && cv.y > std::min(p0.y, p1.y) && cv.y < std::max(p0.y, p1.y));
            if (inside) {
                r[0].point = cv;
                r[0].contact = SweepStretchAcross;
                out.code = SweepStretchAcross;
                out.movedToVertex = true;
            }
        }
        return out;
    }
    if (PointsEqual(p1, cv, t))
        std::swap(r[0], r[1]);
    r[0].contact = 0;
    out.count = 1;
    return out;
}

// ---- coincident pairs ----

void SweepCoincidentPairs::Add(int a, int b)
{
    for (const auto& p : m_pairs)
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a))
            return;
    if (Count() < Capacity)
        m_pairs.emplace_back(a, b);
}

namespace {

int Position(int edge, int count, const int* ids)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] == edge)
            return i;
    return -1;
}

}  // namespace

void SweepCoincidentPairs::MergeSlots(int endedCount, const int* endedIds, int* endedSlots)
{
    for (const auto& p : m_pairs) {
        const int pa = Position(p.first, endedCount, endedIds);
        const int pb = Position(p.second, endedCount, endedIds);
        if (pa < 0 || pb < 0)
            continue;
        int j = endedSlots[pa] <= endedSlots[pb] ? pa : pb;
        int i = j == pa ? pb : pa;
        if (endedSlots[i] == endedSlots[j])
            continue;
        if (j > i)
            std::swap(i, j);  // slots grow down the list
        while (i + 1 < endedCount && endedSlots[i + 1] == endedSlots[i])
            ++i;
        for (int k = j + 1; k <= i; ++k)
            endedSlots[k] = std::min(endedSlots[k], endedSlots[k - 1]);
        if (i + 1 < endedCount) {
            const int d = endedSlots[i + 1] - endedSlots[i] - 1;
            for (int k = i + 1; k < endedCount; ++k)
                endedSlots[k] -= d;
        }
    }
    m_pairs.clear();
}

void SweepCoincidentPairs::JoinStarting(int a, int b, int endedCount, const int* endedIds, int* endedSlots)
{
    const int pa = Position(a, endedCount, endedIds);
    const int pb = Position(b, endedCount, endedIds);
    if (pa < 0 || pb < 0)
        return;
    const int lowSlot = std::min(endedSlots[pa], endedSlots[pb]);
    const int highSlot = std::max(endedSlots[pa], endedSlots[pb]);
    if (highSlot - lowSlot == 1) {
        for (int k = 0; k < endedCount; ++k)
            if (endedSlots[k] >= highSlot)
                --endedSlots[k];
    } else if (highSlot - lowSlot > 1) {
        Add(a, b);
    }
}

// ---- visited configurations ----

void SweepVisitedConfigurations::Record(const SweepEdgePair* pairs, int count)
{
    std::vector<int> entry;
    entry.reserve(static_cast<std::size_t>(2 * count + 2));
    entry.push_back(count > 0 ? pairs[0].vertex : -1);
    for (int i = 0; i < count; ++i)
        for (int e : pairs[i].edge)
            if (e != -1 && std::find(entry.begin() + 1, entry.end(), e) == entry.end())
                entry.push_back(e);
    entry.push_back(-1);
    m_entries.push_back(std::move(entry));
}

bool SweepVisitedConfigurations::IsVisited(const SweepEdgePair* pairs, int count, const InterfacePoint& cv,
                                           const SweepEventDeque& vertices, double tol)
{
    const auto held = [&](int e) {
        for (int i = 0; i < count; ++i)
            if (pairs[i].edge[0] == e || pairs[i].edge[1] == e)
                return true;
        return false;
    };
    bool visited = false;
    for (std::vector<int>& entry : m_entries) {
        const int vertex = entry[0];
        if (vertex < 0)
            continue;
        const InterfacePoint* at = vertices[static_cast<std::size_t>(vertex)].point;
        if (!PointsEqual(*at, cv, 10.0 * tol)) {
            entry[0] = -1;
            continue;
        }
        if (visited)
            continue;
        // The ids from the second element on are the configuration's edges.
        const auto first = entry.begin() + 1, last = entry.end() - 1;
        bool match = std::all_of(first, last, held);
        for (int i = 0; i < count && match; ++i)
            for (int e : pairs[i].edge)
                if (e != -1 && std::find(first, last, e) == last)
                    match = false;
        visited = match;
    }
    return visited;
}
