/*
 * Holds the point lists of rings and shapes with holes, measures how far one shape can drop onto
 * another, and folds outlines and boxes. Storage and live points are kept apart: m_count and
 * m_holeCount say how much of the vectors is in use. The drop and fold code reads an edge's
 * direction as the side its interior lies on, so it needs clockwise outer rings and
 * counter-clockwise holes, which Normalise sets up. The drop functions work down from shapes to
 * rings to edges, passing the best distance so far along as the bound; folding splits a ring,
 * mirrors one part and joins the two.
 */
#include "laymoralgo/geometry/NPolygon.h"

#include "laymoralgo/core/EngineServices.h"

#include <algorithm>
#include <cmath>

namespace {
// Probe takes the least of four gaps, so this must stay above every real one. It is handed on
// unchanged, which lets EdgeDrop test for it with ==.
constexpr double kNoContact = 1e9;
}  // namespace

// Lower left, upper left, upper right, lower right: clockwise, as outer rings have to run.
NPolygon::NPolygon(const NBoxBase& box)
{
    const NPos pts[4] = {
        {box.minx, box.miny}, {box.minx, box.maxy}, {box.maxx, box.maxy}, {box.maxx, box.miny}};
    Assign(pts, 4);
}

NPolygon& NPolygon::operator=(const NPolygon& o)
{
    if (this == &o)
        return *this;
    SetCount(o.m_count);
    std::copy(o.m_pts.begin(), o.m_pts.begin() + o.m_count, m_pts.begin());
    return *this;
}

void NPolygon::Free()
{
    m_pts.clear();
    m_pts.shrink_to_fit();
    m_count = 0;
}

// Shrinking keeps the storage, so growing again within it brings back old points; callers write
// the new ones themselves. Only growth beyond the storage gives fresh points.
void NPolygon::SetCount(int n)
{
    if (n < 0)
        n = 0;
    if (Capacity() >= n) {
        m_count = n;
        return;
    }
    std::vector<NPos> grown(static_cast<size_t>(n));
    std::copy(m_pts.begin(), m_pts.begin() + m_count, grown.begin());
    m_pts.swap(grown);
    m_count = n;
}

// The old storage is released before the copy, so pts must not point into this polygon.
void NPolygon::Assign(const NPos* pts, int n)
{
    Free();
    SetCount(n);
    std::copy(pts, pts + m_count, m_pts.begin());
}

void NPolygon::Append(const NPos& p)
{
    if (m_count < Capacity()) {
        m_pts[m_count++] = p;
        return;
    }
    m_pts.resize(static_cast<size_t>(m_count));
    m_pts.push_back(p);
    // Turns the spare room the vector gained in push_back into usable slots, so the next appends
    // take the short way above.
    m_pts.resize(m_pts.capacity());
    ++m_count;
}

void NPolygon::Reverse() { std::reverse(m_pts.begin(), m_pts.begin() + m_count); }

// Negative for clockwise rings. The box (0,0), (0,1), (2,1), (2,0) gets -4 from its top edge and 0
// from the others, which gives -2.
double NPolygon::SignedArea() const
{
    double s = 0;
    for (int i = 0; i < m_count; ++i) {
        const NPos& p = m_pts[i];
        const NPos& q = m_pts[(i + 1) % m_count];
        s += (p.x - q.x) * (p.y + q.y);
    }
    return s / 2;
}

double NPolygon::Area() const { return std::fabs(SignedArea()); }

void NPolygon::SetClockwise(bool cw)
{
    if (cw != IsClockwise())
        Reverse();
}

// With a null out it only counts, so a caller can ask for the size first, as AllEdges does.
void NPolygon::Edges(NSegment* out, int& n) const
{
    if (out)
        for (int i = 0; i < m_count; ++i)
            out[i] = Edge(i);
    n = m_count;
}

NBox NPolygon::BoundingBox() const
{
    // An empty ring gives a point box at the origin, which would stretch a union of boxes to
    // there.
    if (m_count == 0)
        return {0, 0, 0, 0};
    NBox b(m_pts[0], m_pts[0]);
    for (int i = 1; i < m_count; ++i) {
        b.minx = MinD(b.minx, m_pts[i].x);
        b.miny = MinD(b.miny, m_pts[i].y);
        b.maxx = MaxD(b.maxx, m_pts[i].x);
        b.maxy = MaxD(b.maxy, m_pts[i].y);
    }
    return b;
}

void NPolygon::Transform(const NTransform& t)
{
    if (t.IsIdentity())
        return;
    for (int i = 0; i < m_count; ++i)
        m_pts[i] = t.Apply(m_pts[i]);
}

void NPolygon::Translate(double dx, double dy)
{
    for (int i = 0; i < m_count; ++i) {
        m_pts[i].x += dx;
        m_pts[i].y += dy;
    }
}

// The mean of the edge midpoints weighted by edge length, not the centre of area. An extra vertex
// in the middle of a straight edge does not move it. The sums hold doubled midpoints, hence the 2
// in the division.
NPos NPolygon::OutlineCentre() const
{
    double sx = 0, sy = 0, sum = 0;
    for (int i = 0; i < m_count; ++i) {
        const NPos& s = m_pts[i];
        const NPos& e = m_pts[(i + 1) % m_count];
        const double len = s.Dist(e);
        sx += (s.x + e.x) * len;
        sy += (s.y + e.y) * len;
        sum += len;
    }
    if (!(sum > 0)) {
        EngineFaultAt(1, "centre of an outline of no length");
        return m_count > 0 ? m_pts[0] : NPos(0, 0);
    }
    return {sx / (2 * sum), sy / (2 * sum)};
}

NShape::NShape(const NPolygon& outer, const NPolygon* holes, int n) : m_outer(outer)
{
    SetHoleCount(n);
    for (int i = 0; i < n; ++i)
        m_holes[i] = holes[i];
}

void NShape::SetHoleCount(int n)
{
    if (n < 0)
        n = 0;
    if (static_cast<int>(m_holes.size()) >= n) {
        // Slots left from an earlier, larger count are emptied, or their old points would come
        // back as holes.
        for (int i = m_holeCount; i < n; ++i)
            m_holes[i].SetCount(0);
    } else {
        m_holes.resize(static_cast<size_t>(n));
    }
    m_holeCount = n;
}

// h must not be one of this shape's own holes: making room may move them before the copy.
void NShape::AddHole(const NPolygon& h)
{
    SetHoleCount(m_holeCount + 1);
    m_holes[m_holeCount - 1] = h;
}

void NShape::Normalise()
{
    m_outer.SetClockwise(true);
    for (int i = 0; i < m_holeCount; ++i)
        m_holes[i].SetClockwise(false);
}

// Uses sizes without sign, so it holds for any ring direction, provided the holes lie inside the
// outer ring and apart from each other.
double NShape::Area() const
{
    double a = m_outer.Area();
    for (int i = 0; i < m_holeCount; ++i)
        a -= m_holes[i].Area();
    return a;
}

void NShape::ReverseAll()
{
    m_outer.Reverse();
    for (int i = 0; i < m_holeCount; ++i)
        m_holes[i].Reverse();
}

void NShape::Edges(NSegment* out, int& n) const
{
    n = 0;
    int k = 0;
    m_outer.Edges(out, k);
    n += k;
    for (int i = 0; i < m_holeCount; ++i) {
        m_holes[i].Edges(out ? out + n : nullptr, k);
        n += k;
    }
}

std::vector<NSegment> NShape::AllEdges() const
{
    int n = 0;
    Edges(nullptr, n);
    std::vector<NSegment> edges(static_cast<size_t>(n));
    Edges(edges.data(), n);
    return edges;
}

void NShape::Transform(const NTransform& t)
{
    if (t.IsIdentity())
        return;
    m_outer.Transform(t);
    for (int i = 0; i < m_holeCount; ++i)
        m_holes[i].Transform(t);
}

void NShape::Translate(double dx, double dy)
{
    m_outer.Translate(dx, dy);
    for (int i = 0; i < m_holeCount; ++i)
        m_holes[i].Translate(dx, dy);
}

// Compares exactly, so a rectangle turned by some angle and back may fail through rounding. Five
// points pass only when the last repeats the first.
bool IsAxisRectangle(const NPolygon& poly)
{
    const int n = poly.Count();
    if (n != 4 && !(n == 5 && poly[4].IsSame(poly[0])))
        return false;
    const NPos &p0 = poly[0], &p1 = poly[1], &p2 = poly[2], &p3 = poly[3];
    const bool yFirst = p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x;
    const bool xFirst = p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y;
    return yFirst || xFirst;
}

// On a tie the earlier candidate stays, and out is left untouched unless something nearer turns
// up.
void KeepNearer(double* best, NSegment* out, double d, const NSegment& cand)
{
    if (d < *best) {
        *best = d;
        if (out)
            *out = cand;
    }
}

namespace {

// Needs e to run left to right. Rule 1 is for the left end of an edge and takes in e's left end
// but not its right one; rule 0 does the opposite for right ends. With e from 0 to 10, an edge
// starting at x = 10 is refused, so shapes standing side by side slide past each other.
bool InSpan(const NSegment& e, const NPos& t, int rule)
{
    if (rule == 1)
        return e.start.x - 0.001 < t.x && t.x < e.end.x - 0.001;
    return e.start.x + 0.001 < t.x && t.x < e.end.x + 0.001;
}

double GapBelow(const NSegment& e, const NPos& t, int rule)
{
    if (!InSpan(e, t, rule))
        return kNoContact;
    const double y = e.YAtX(t.x);
    // Up to 0.001 of overlap still counts as contact, with a gap of 0.
    if (t.y - 0.001 > y)
        return kNoContact;
    return MaxD(0, y - t.y);
}

double GapAbove(const NSegment& e, const NPos& t, int rule)
{
    if (!InSpan(e, t, rule))
        return kNoContact;
    const double y = e.YAtX(t.x);
    if (t.y + 0.001 < y)
        return kNoContact;
    return MaxD(0, t.y - y);
}

// The four probes between A's edge p (left to right) and B's edge q.
double Probe(const NSegment& a, const NSegment& b, const NSegment& p, const NSegment& q, NSegment* out)
{
    // The gap between two straight edges changes evenly along x, so it is least at an end of the
    // shared stretch, which is an end of p or q. With p at height 7 over x 0 to 10 and q at height
    // 4 over x 3 to 6, g1 and g2 are 3 and the other two find nothing.
    const double g1 = GapBelow(p, q.start, 1);
    const double g2 = GapBelow(p, q.end, 0);
    const double g3 = GapAbove(q, p.start, 1);
    const double g4 = GapAbove(q, p.end, 0);
    const double g = Min4D(g1, g2, g3, g4);
    if (out)
        *out = (g == g1 || g == g2) ? a : b;
    return g;
}

double EdgeDrop(const NSegment& a, const NSegment& b, double bound, NSegment* out, bool bothWays)
{
    // Even the closest heights are further apart than the bound, so no probe can improve on it.
    if (MinD(a.start.y, a.end.y) - MaxD(b.start.y, b.end.y) > bound)
        return kNoContact;
    NSegment p = a;
    // A's bottom edges run right to left in a clockwise ring, while the probes need left to right.
    // B's top edges already do.
    p.Reverse();
    NSegment q = b;
    double g = Probe(a, b, p, q, out);
    // Also tries b the other way round, so B's ring direction does not decide whether it is met.
    if (bothWays && g == kNoContact) {
        q.Reverse();
        g = Probe(a, b, p, q, out);
    }
    return g;
}

double PolygonDrop(const NPolygon& P, const NPolygon& Q, double bound, NSegment* out, bool full)
{
    const NBox bP = P.BoundingBox(), bQ = Q.BoundingBox();
    // The boxes share no more than 0.001 of width, P is higher above Q than the bound, or P lies
    // wholly below Q. This returns kNoContact, while a search that finds nothing returns bound, so
    // only a result below bound means a contact.
    if (bQ.minx + 0.001 >= bP.maxx || bP.minx + 0.001 >= bQ.maxx || bP.miny - bQ.maxy > bound ||
        bP.maxy < bQ.miny)
        return kNoContact;
    double best = bound;
    NSegment scratch;
    for (int i = 0; i < P.Count(); ++i) {
        const NSegment a = P.Edge(i);
        // Only edges running right to left face down; upright ones and those facing up are passed
        // over.
        if (!(a.end.x + 0.001 < a.start.x))
            continue;
        for (int j = 0; j < Q.Count(); ++j) {
            const NSegment b = Q.Edge(j);
            if (!full) {
                if (b.start.x < a.end.x && b.end.x < a.end.x)
                    continue;
                if (b.start.x > a.start.x && b.end.x > a.start.x)
                    continue;
            }
            // Passing best as the bound lets each contact found rule out more of the remaining
            // edges early.
            const double d = EdgeDrop(a, b, best, &scratch, full);
            KeepNearer(&best, out, d, scratch);
        }
    }
    return best;
}

double ShapeDrop(const NShape& A, const NShape& B, double bound, NSegment* out, bool full)
{
    double best = PolygonDrop(A.Outer(), B.Outer(), bound, out, full);
    NSegment scratch;
    // A may rest inside a hole of B, and below B may lie inside a hole of A. The scratch edge
    // keeps out unchanged unless a hole gives a nearer contact.
    for (int h = 0; h < B.HoleCount(); ++h) {
        const double d = PolygonDrop(A.Outer(), B.Hole(h), best, &scratch, full);
        KeepNearer(&best, out, d, scratch);
    }
    for (int h = 0; h < A.HoleCount(); ++h) {
        const double d = PolygonDrop(A.Hole(h), B.Outer(), best, &scratch, full);
        KeepNearer(&best, out, d, scratch);
    }
    return best;
}

}  // namespace

double EdgeDropDistance(const NSegment& a, const NSegment& b, double bound, NSegment* out)
{
    return EdgeDrop(a, b, bound, out, false);
}

double PolygonDropDistance(const NPolygon& p, const NPolygon& q, double bound, NSegment* out)
{
    return PolygonDrop(p, q, bound, out, false);
}

double DropDistance(const NShape& a, const NShape& b, double bound, NSegment* out)
{
    return ShapeDrop(a, b, bound, out, false);
}

double DropDistanceFull(const int*, const NShape& a, const NShape& b, double bound, NSegment* out)
{
    return ShapeDrop(a, b, bound, out, true);
}

// Cuts at the leftmost and rightmost crossings only. For a clockwise ring a is the part above y
// and b the part below. The square (0,0), (0,4), (4,4), (4,0) cut at 2 gives ib = 0 and ie = 2, so
// a is (0,2), (0,4), (4,4), (4,2) and b is (4,2), (4,0), (0,0), (0,2). poly is read while a and b
// are filled, so neither may be poly itself.
bool SplitAtY(const NPolygon& poly, double y, NPolygon& a, NPolygon& b)
{
    const int n = poly.Count();
    int ib = -1, ie = -1;
    double xb = 1e9, xe = -1e9;
    for (int i = 0; i < n; ++i) {
        const NSegment s = poly.Edge(i);
        if (!(MinD(s.start.y, s.end.y) < y + 0.001 && MaxD(s.start.y, s.end.y) > y - 0.001))
            continue;
        const double x = s.XAtY(y);
        if (x < xb) {
            xb = x;
            ib = i;
        }
        if (x > xe) {
            xe = x;
            ie = i;
        }
    }
    // One edge holding both outermost crossings leaves nothing to split; a and b are still
    // untouched.
    if (ib < 0 || ie < 0 || ib == ie)
        return false;
    a.SetCount(0);
    a.Append({xb, y});
    for (int k = (ib + 1) % n;; k = (k + 1) % n) {
        a.Append(poly[k]);
        if (k == ie)
            break;
    }
    a.Append({xe, y});
    b.SetCount(0);
    b.Append({xe, y});
    for (int k = (ie + 1) % n;; k = (k + 1) % n) {
        b.Append(poly[k]);
        if (k == ib)
            break;
    }
    b.Append({xb, y});
    return true;
}

namespace {

void MirrorY(NPolygon& p, double m)
{
    for (int i = 0; i < p.Count(); ++i)
        p[i].y = 2 * m - p[i].y;
    // Mirroring turns the ring's direction round, and a later SplitAtY relies on clockwise to tell
    // upper from lower.
    p.SetClockwise(true);
}

void MirrorX(NPolygon& p, double m)
{
    for (int i = 0; i < p.Count(); ++i)
        p[i].x = 2 * m - p[i].x;
    p.SetClockwise(true);
}

void TurnCcw(NPolygon& p)
{
    for (int i = 0; i < p.Count(); ++i)
        p[i] = NPos(-p[i].y, p[i].x);
}

void TurnCw(NPolygon& p)
{
    for (int i = 0; i < p.Count(); ++i)
        p[i] = NPos(p[i].y, -p[i].x);
}

void Join(const NPolygon& first, const NPolygon& second, NPolygon& out)
{
    // Built aside, so out may be one of the two inputs.
    NPolygon joined;
    joined.SetCount(first.Count() + second.Count());
    for (int i = 0; i < first.Count(); ++i)
        joined[i] = first[i];
    for (int i = 0; i < second.Count(); ++i)
        joined[first.Count() + i] = second[i];
    out = joined;
}

double MidY(const NPolygon& p)
{
    const NBox b = p.BoundingBox();
    return (b.miny + b.maxy) / 2;
}

// Splits a chain at m2 and folds its lower part up; a chain that does not cross m2
// stays as it is.
void FoldChain(NPolygon& chain, double m2)
{
    NPolygon c1, c2;
    if (!SplitAtY(chain, m2, c1, c2))
        return;
    MirrorY(c2, m2);
    Join(c1, c2, chain);
}

}  // namespace

// Codes 4 and 8 fold in height, keeping the lower or the upper half; 1 and 2 fold in width,
// keeping the right or the left half; 5, 6, 9 and 10 are their sums and do both. poly must be
// clockwise. It is replaced only at the end, so a failed split leaves it as it was.
bool FoldOutline(NPolygon& poly, int fold)
{
    if (fold == 1 || fold == 2 || fold == 4 || fold == 8) {
        NPolygon work = poly;
        // SplitAtY cuts only across y, so a fold in width is done on the outline turned by a
        // quarter and turned back after.
        if (fold == 1 || fold == 2)
            TurnCcw(work);
        const double m = MidY(work);
        NPolygon a, b;
        if (!SplitAtY(work, m, a, b))
            return false;
        if (fold == 4 || fold == 2)
            MirrorY(a, m);
        else
            MirrorY(b, m);
        Join(a, b, work);
        if (fold == 1 || fold == 2)
            TurnCw(work);
        poly = work;
        return true;
    }
    if (fold == 5 || fold == 6 || fold == 9 || fold == 10) {
        const NBox box = poly.BoundingBox();
        const double m = (box.miny + box.maxy) / 2;
        const double k = (box.minx + box.maxx) / 2;
        NPolygon a, b;
        if (!SplitAtY(poly, m, a, b))
            return false;
        MirrorY(b, m);
        NPolygon work = poly;
        TurnCcw(a);
        TurnCcw(b);
        TurnCcw(work);
        // Taken from the whole outline, since one half alone may be narrower and have another
        // middle.
        const double m2 = MidY(work);
        FoldChain(a, m2);
        FoldChain(b, m2);
        Join(a, b, work);
        TurnCw(work);
        // At this point the folded piece lies in the upper right quarter, which is what code 9
        // wants; the others are mirrored over from there.
        if (fold == 5) {
            MirrorY(work, m);
        } else if (fold == 10) {
            MirrorX(work, k);
        } else if (fold == 6) {
            MirrorY(work, m);
            MirrorX(work, k);
        }
        poly = work;
        return true;
    }
    // Code 0, and any code not handled above, leaves the outline unchanged and counts as success.
    return true;
}

// Keeps the same half or quarter as FoldOutline: a box of x 0 to 10 and y 0 to 6 with fold 9
// becomes x 5 to 10 and y 3 to 6.
bool FoldBox(NBoxBase& box, int fold)
{
    const double my = (box.miny + box.maxy) / 2;
    const double mx = (box.minx + box.maxx) / 2;
    if (fold >= 4 && fold <= 6)
        box.maxy = my;
    if (fold >= 8 && fold <= 10)
        box.miny = my;
    if (fold == 1 || fold == 5 || fold == 9)
        box.minx = mx;
    if (fold == 2 || fold == 6 || fold == 10)
        box.maxx = mx;
    return true;
}

int FoldLayerCount(int fold)
{
    if (fold == 0)
        return 1;
    if (fold == 1 || fold == 2 || fold == 4 || fold == 8)
        return 2;
    // Reached by exclusion, as in the two tests below, so these expect one of the nine codes 0, 1,
    // 2, 4, 5, 6, 8, 9 and 10.
    return 4;
}

bool FoldHalvesHeight(int fold) { return !(fold == 0 || fold == 1 || fold == 2); }
bool FoldHalvesWidth(int fold) { return !(fold == 0 || fold == 4 || fold == 8); }

#include "laymoralgo/core/SegmentSweep.h"

// One shape lying inside the other counts as interacting too.
bool ShapesInteract(const NShape& a, const NShape& b) { return OutlineRelation(a, b) != kApart; }
// The order matters: a lying inside b gives false.
bool ShapeContains(const NShape& a, const NShape& b) { return OutlineRelation(a, b) == kBInsideA; }
