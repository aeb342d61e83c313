/*
 * A vertical line moves left to right over outline edges, stopping where edges start or end, and
 * keeps the edges it cuts in m_active from lowest to highest. An edge running right to left opens
 * a filled stretch, one running left to right closes it. The raster sweep turns the stretches
 * between two stops into unit cells; the overlap sweep tests neighbours for crossings and reads
 * nesting from the list's order. Run sorts the edges by start first, because the stops are found
 * by walking them in that order.
 */
#include "laymoralgo/core/SegmentSweep.h"

#include <algorithm>
#include <cmath>

namespace {

double LeftX(const NSegment& s) { return MinD(s.start.x, s.end.x); }
double RightX(const NSegment& s) { return MaxD(s.start.x, s.end.x); }
bool RunsRightToLeft(const NSegment& s) { return s.start.x > s.end.x; }

// Extra height tolerance for an edge narrower than 0.1, whose height changes fast with x: a
// vertical one gets 0.001 / 0.001 = 1, one at 60 degrees about 0.002. The edge must already run
// left to right, or the cosine and the tolerance turn negative.
double Slack(const NSegment& s)
{
    if (RightX(s) - LeftX(s) >= 0.1)
        return 0.0;
    return 0.001 / (std::cos(s.Angle()) + 0.001);
}

// Whether a and b lie on opposite sides of each other, beyond the tolerance, at the two
// ends of the x range they share. The crossing test calls a crossing near an end of
// either segment a touch (its tolerance grows with the segments' length, so on a long
// edge "near" reaches a hundredth and more); the sweep then keeps the order it found at
// the touch and a sharp corner can run on through the other outline unseen.
bool PassThrough(const NSegment& a0, const NSegment& b0)
{
    NSegment a = a0, b = b0;
    a.OrientLeftToRight();
    b.OrientLeftToRight();
    const double lo = MaxD(a.start.x, b.start.x), hi = MinD(a.end.x, b.end.x);
    if (hi - lo < 0.001)
        return false;
    const double r = 0.001 + Slack(a) + Slack(b);
    // With r = 0.001, heights differing by -0.2 at lo and 0.3 at hi pass through; 0 and 0.3 only
    // touch.
    const double d1 = a.YAtX(lo) - b.YAtX(lo), d2 = a.YAtX(hi) - b.YAtX(hi);
    return (d1 < -r && d2 > r) || (d1 > r && d2 < -r);
}

}  // namespace

// Only pointers into segs are kept and sorted, so the array must outlive the sweep and stay in
// place.
SegmentSweep::SegmentSweep(const NSegment* segs, int count) : m_segs(segs), m_count(count)
{
    m_byStart.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_byStart.push_back(&segs[i]);
}

double SegmentSweep::NextStartX(int index) const
{
    return index < static_cast<int>(m_byStart.size()) ? LeftX(*m_byStart[index]) : kNone;
}

double SegmentSweep::NextEndX() const
{
    // The list is ordered by height, not by right end, so each active edge is asked; an empty list
    // gives kNone.
    double x = kNone;
    for (const NSegment* s : m_active)
        x = MinD(x, RightX(*s));
    return x;
}

int SegmentSweep::Order(const NSegment& a0, const NSegment& b0, double x)
{
    NSegment a = a0, b = b0;
    a.OrientLeftToRight();
    b.OrientLeftToRight();
    const double r = 0.001 + Slack(a) + Slack(b);
    // Edges that meet at x, such as two leaving one corner, are told apart by their heights where
    // the first of them ends.
    for (const double at : {x, MinD(a.end.x, b.end.x)}) {
        const double y1 = a.YAtX(at), y2 = b.YAtX(at);
        if (y2 - r > y1)
            return -1;
        if (y1 > y2 + r)
            return 1;
    }
    // Of two edges lying along each other, the left-to-right one sorts lower: the piece below
    // closes before the piece above opens, so mere contact does not look like nesting.
    const bool ra = RunsRightToLeft(a0), rb = RunsRightToLeft(b0);
    if (ra && !rb)
        return 1;
    if (rb && !ra)
        return -1;
    return 0;
}

void SegmentSweep::SortActive(double x)
{
    // Insertion sort: the order with tolerances is not transitive, which a library
    // sort may not be given; the active lists are short.
    for (size_t i = 1; i < m_active.size(); ++i) {
        const NSegment* s = m_active[i];
        size_t j = i;
        while (j > 0 && Order(*m_active[j - 1], *s, x) > 0) {
            m_active[j] = m_active[j - 1];
            --j;
        }
        m_active[j] = s;
    }
}

void SegmentSweep::AddStarting(int& next, double x)
{
    while (next < static_cast<int>(m_byStart.size()) && LeftX(*m_byStart[next]) <= x + 0.001)
        m_active.push_back(m_byStart[next++]);
}

void SegmentSweep::RemoveEnded(double x)
{
    std::erase_if(m_active, [x](const NSegment* s) { return !(RightX(*s) > x + 0.001); });
}

void SegmentSweep::Sweep()
{
    m_active.clear();
    double prev = -kNone;
    int next = 0;
    for (;;) {
        const double x = MinD(NextStartX(next), NextEndX());
        if (x >= kNone)
            break;
        // The slab is handled before the list changes, while it still holds the edges that span
        // prev to x; the first stop has no slab behind it.
        if (prev > -kNone)
            Slab(prev, x);
        prev = x;
        // Adding before removing lets a vertical edge come and go within one stop. Whatever is
        // left ends or starts beyond x + 0.001, so x grows each turn and the loop ends.
        AddStarting(next, x);
        RemoveEnded(x);
        SortActive(x);
        AfterEvent(x);
    }
}

void SegmentSweep::SortByStart()
{
    std::stable_sort(m_byStart.begin(), m_byStart.end(),
                     [](const NSegment* a, const NSegment* b) { return LeftX(*a) < LeftX(*b); });
}

void SegmentSweep::Run()
{
    SortByStart();
    Sweep();
}

void RasterSweep::Slab(double x1, double x2)
{
    const double u1 = x1 - m_origin.x, u2 = x2 - m_origin.x;
    MarkCells(x1, static_cast<int>(std::floor(u1 + 0.001)));
    for (double l = std::ceil(u1 + 0.001); l <= std::floor(u2 - 0.001); l += 1) {
        MarkCells(m_origin.x + l, static_cast<int>(l) - 1);
        MarkCells(m_origin.x + l, static_cast<int>(l));
    }
    // The slab's end is also the right edge of the column before a grid line it ends on.
    MarkCells(x2, static_cast<int>(std::floor(u2 - 0.001)));
    MarkCells(x2, static_cast<int>(std::floor(u2 + 0.001)));
}

void RasterSweep::MarkCells(double x, int column)
{
    if (column < 0 || column >= m_grid.RowCount())
        return;
    int depth = 0;
    double yOpen = 0;
    for (const NSegment* s : m_active) {
        NSegment copy = *s;
        copy.OrientLeftToRight();
        const double y = copy.YAtX(x);
        if (RunsRightToLeft(*s)) {
            if (depth == 0)
                yOpen = y;
            ++depth;
        } else {
            // Only the outermost close writes a span, so nested stretches merge. Rounding goes
            // outward: heights 1.2 to 3.5 give 1 and 4, while 1 to 3 stay 1 and 3 thanks to the
            // tolerance.
            if (depth == 1)
                m_grid.Row(column).AddSpan(static_cast<int>(std::floor(yOpen - m_origin.y + 0.001)),
                                           static_cast<int>(std::ceil(y - m_origin.y - 0.001)));
            depth = std::max(0, depth - 1);
        }
    }
}

void OverlapSweep::Sweep()
{
    m_active.clear();
    double prev = -kNone;
    int next = 0;
    for (;;) {
        // Looking for crossings may itself set m_result, which is why the result is tested after
        // this line.
        const double x = Min3D(NextStartX(next), NextEndX(), NextCrossingX(prev));
        if (m_result == kOverlap || x >= kNone)
            break;
        prev = x;
        AddStarting(next, x);
        RemoveEnded(x);
        SortActive(x);
        AfterEvent(x);
    }
}

double OverlapSweep::NextCrossingX(double x0)
{
    double best = kNone;
    // Neighbours suffice, since two edges must become adjacent in the list before they can cross.
    for (size_t i = 0; i + 1 < m_active.size(); ++i) {
        const NSegment* a = m_active[i];
        const NSegment* b = m_active[i + 1];
        if (OutlineOf(a) == OutlineOf(b))
            continue;
        NPos p;
        if (CrossingPoint(*a, *b, p)) {
            m_result = kOverlap;
            if (p.x > x0)
                best = MinD(best, p.x);
        } else if (PassThrough(*a, *b)) {
            m_result = kOverlap;
        }
    }
    return best;
}

void OverlapSweep::AfterEvent(double)
{
    const double halfPi = std::acos(-1.0) / 2;
    // Near-vertical or very narrow edges have no dependable height order, so nesting is left to
    // other stops.
    for (const NSegment* s : m_active) {
        if (RightX(*s) - LeftX(*s) < 0.001 || std::fabs(std::fabs(s->Angle()) - halfPi) < 0.01)
            return;
    }
    int stack[8];
    int depth = 0;
    bool differs = false;
    for (const NSegment* s : m_active) {
        const int o = OutlineOf(s);
        bool open = false;
        for (int k = 0; k < depth; ++k)
            open = open || stack[k] == o;
        if (!open) {
            if (depth == 0) {
                if (m_outermost < 0)
                    m_outermost = o;
                else if (m_outermost != o)
                    differs = true;
            }
            stack[depth++] = o;
            // The second outline to open lies inside the first: the order b, a, a, b gives
            // kAInsideB.
            if (depth == 2 && m_result == kApart)
                m_result = o == 0 ? kAInsideB : kBInsideA;
        } else {
            // An outline closing while the other is on top means interleaving, as in a, b, a, b:
            // neither holds the other.
            if (stack[depth - 1] != o) {
                m_result = kOverlap;
                return;
            }
            --depth;
        }
    }
    // Nesting found at one stop is void if the other outline is outermost elsewhere.
    if (differs && (m_result == kBInsideA || m_result == kAInsideB))
        m_result = kOverlap;
}

int OverlapSweep::Run()
{
    m_result = kApart;
    SegmentSweep::Run();
    return m_result;
}

int OutlineRelation(const NShape& a, const NShape& b)
{
    std::vector<NSegment> edges = a.AllEdges();
    // Taken before b's edges are appended: it marks where a's edges stop.
    const int nA = static_cast<int>(edges.size());
    const std::vector<NSegment> eb = b.AllEdges();
    edges.insert(edges.end(), eb.begin(), eb.end());
    OverlapSweep sweep(edges.data(), static_cast<int>(edges.size()), nA);
    return sweep.Run();
}

namespace {
// An extent of 3.0005 needs 3 cells and 3.2 needs 4; a negative one gives 0.
int Cells(double extent) { return std::max(0, static_cast<int>(std::ceil(extent - 0.001))); }
}  // namespace

void RasterOutline(const NShape& outline, NSpanGrid& grid, NPos& origin, bool snap)
{
    const NBox box = outline.BoundingBox();
    origin = box.MinCorner();
    // A box from 2.3 to 5.1 snaps to origin 2 and needs 4 cells, though its own width of 2.8 would
    // give 3.
    if (snap)
        origin = NPos(std::floor(origin.x + 0.001), std::floor(origin.y + 0.001));
    // Measured from the (possibly snapped) origin, so that no covered cell falls off.
    grid.Resize(Cells(box.maxx - origin.x), Cells(box.maxy - origin.y));
    const std::vector<NSegment> edges = outline.AllEdges();
    RasterSweep sweep(edges.data(), static_cast<int>(edges.size()), grid, origin);
    sweep.Run();
}

void RasterOutlines(const NShape* outlines, int count, const NBox& region, NSpanGrid& grid, bool keep)
{
    const int rows = Cells(region.Width()), width = Cells(region.Height());
    // Earlier marks can be kept only when the size already fits; keep has no say in a resize.
    if (grid.RowCount() != rows || grid.Width() != width)
        grid.Resize(rows, width);
    else if (!keep)
        grid.ClearRows();
    // Each outline gets its own sweep, so its opens and closes are counted apart from the others'.
    for (int i = 0; i < count; ++i) {
        const std::vector<NSegment> edges = outlines[i].AllEdges();
        RasterSweep sweep(edges.data(), static_cast<int>(edges.size()), grid, region.MinCorner());
        sweep.Run();
    }
}
