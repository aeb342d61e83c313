/*
 * Builds and edits rings of vertices that are matched corner against corner. A ring made from a
 * component is turned counter-clockwise, measured, moved to the origin and given a start vertex,
 * in that order. Neighbours are found by wrapping round the ring, and the start vertex decides
 * where RemoveVertices cuts and where Splice inserts. Those edits return copies whose stored
 * angles, directions and lengths are the old ones, so ComputeAngles has to follow before they are
 * read; Simplify does this itself.
 */
#include "laymoralgo/core/NMatchPoly.h"

#include "laymoralgo/core/NComp.h"
#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NTolerance.h"

#include <cmath>

namespace {

double Pi() { return 4 * std::atan(1.0); }

}  // namespace

// A negative count gives an empty polygon. The vertices hold default points until the caller sets
// them, so corners must be computed after that.
NMatchPoly::NMatchPoly(int count, int quantity, int id, const NVec2& position)
    : m_id(id), m_quantity(quantity), m_position(position),
      m_v(static_cast<std::size_t>(count > 0 ? count : 0))
{}

NMatchPoly::NMatchPoly(const NComp& comp) : m_id(comp.itsID), m_quantity(comp.quantity), m_position(0, 0)
{
    // The engine keeps outer contours clockwise; corners are measured inside a
    // counter-clockwise ring, like the free region's.
    NPolygon outer = comp.GetOutline().Outer();
    if (outer.IsClockwise())
        outer.Reverse();
    m_v.resize(static_cast<std::size_t>(outer.Count()));
    for (int i = 0; i < outer.Count(); ++i)
        m_v[static_cast<std::size_t>(i)].point = NVec2(outer[i].x, outer[i].y);
    ComputeAngles();
    MoveToOrigin();
    ChooseStart();
}

int NMatchPoly::CountUsed() const
{
    int n = 0;
    for (const NMatchVertex& v : m_v)
        n += v.IsUsed() ? 1 : 0;
    return n;
}

void NMatchPoly::ComputeAngles()
{
    const double toDeg = 180 / Pi();
    for (int i = 0; i < Count(); ++i) {
        NMatchVertex& v = Vertex(i);
        // Index -1 wraps to the last vertex and Count() to the first, so the ring closes without a
        // repeated end point.
        const NVec2& p = Vertex(i - 1).point;
        const NVec2& n = Vertex(i + 1).point;
        const double in = std::atan2(v.point.y - p.y, v.point.x - p.x);
        const double out = std::atan2(n.y - v.point.y, n.x - v.point.x);
        v.dirIn = in * toDeg;
        v.dirOut = out * toDeg;
        v.lenIn = Distance(p, v.point);
        v.lenOut = Distance(v.point, n);
        v.angle = CornerAngle(in, out) * toDeg;
    }
}

// Picks the leftmost unused vertex, and the lowest of those equal in x within tolerance. If all
// vertices are used the start stays at 0; an empty polygon gets -1.
void NMatchPoly::ChooseStart()
{
    if (IsEmpty()) {
        m_start = -1;
        return;
    }
    m_start = 0;
    NVec2 best(9.9e101, 9.9e101);
    for (int i = 0; i < Count(); ++i) {
        const NMatchVertex& v = m_v[static_cast<std::size_t>(i)];
        if (v.IsUsed())
            continue;
        if (TolBelow(v.point.x, best.x) || (TolEqual(v.point.x, best.x) && TolBelow(v.point.y, best.y))) {
            m_start = i;
            best = v.point;
        }
    }
}

// Shifts the vertices so that their smallest x and y become 0. m_position is not adjusted, and
// corners stay valid because a shift changes no angle or length.
void NMatchPoly::MoveToOrigin()
{
    double mx = 9.9e101, my = 9.9e101;
    for (const NMatchVertex& v : m_v) {
        mx = std::min(mx, v.point.x);
        my = std::min(my, v.point.y);
    }
    for (NMatchVertex& v : m_v) {
        v.point.x -= mx;
        v.point.y -= my;
    }
}

bool NMatchPoly::IsRectangle() const
{
    if (Count() != 4)
        return false;
    // Angles are measured on a copy, since the stored ones may be stale and this method is const.
    NMatchPoly p(*this);
    p.ComputeAngles();
    for (const NMatchVertex& v : p.m_v)
        if (TolDiffer(v.angle, 90))
            return false;
    return true;
}

NMatchPoly NMatchPoly::Reversed() const
{
    NMatchPoly r(*this);
    const int n = Count();
    for (int i = 0; i < n; ++i)
        r.m_v[static_cast<std::size_t>(i)] = m_v[static_cast<std::size_t>(n - 1 - i)];
    // Keeps the start on the same vertex: with 4 vertices, start 1 becomes 4 - 1 - 1 = 2.
    if (n > 0)
        r.m_start = n - m_start - 1;
    return r;
}

// Drops n vertices from the start onwards, wrapping if needed; n above the count empties the ring.
// The new start is the vertex that followed the removed run.
NMatchPoly NMatchPoly::RemoveVertices(int n) const
{
    if (IsEmpty() || n <= 0)
        return *this;
    n = std::min(n, Count());
    NMatchPoly r(*this);
    r.m_v.clear();
    const int count = Count(), s = m_start;
    if (s + n < count) {
        for (int i = 0; i < count; ++i)
            if (i < s || i >= s + n)
                r.m_v.push_back(m_v[static_cast<std::size_t>(i)]);
        r.m_start = s;
    } else {
        // The run wraps past the last vertex: the survivors keep their order from 0.
        const int wrapped = s + n - count;
        for (int i = wrapped; i < s; ++i)
            r.m_v.push_back(m_v[static_cast<std::size_t>(i)]);
        r.m_start = 0;
    }
    if (r.IsEmpty())
        r.m_start = -1;
    return r;
}

// Inserts the other ring, read from its own start, just after this ring's start vertex. The result
// keeps this polygon's id, quantity and position.
NMatchPoly NMatchPoly::Splice(const NMatchPoly& other) const
{
    if (Count() + other.Count() == 0)
        return other;
    NMatchPoly r(*this);
    r.m_v.clear();
    const int s = IsEmpty() ? -1 : m_start;
    for (int i = 0; i <= s; ++i)
        r.m_v.push_back(m_v[static_cast<std::size_t>(i)]);
    // Points are relative to their polygon's position. With positions (10, 0) and (12, 5) the
    // other's points move by (2, 5) to lie in this one's frame.
    const NVec2 shift(other.m_position.x - m_position.x, other.m_position.y - m_position.y);
    for (int k = 0; k < other.Count(); ++k) {
        NMatchVertex v = other.Vertex(other.Start() + k);
        v.point = v.point + shift;
        r.m_v.push_back(v);
    }
    for (int i = s + 1; i < Count(); ++i)
        r.m_v.push_back(m_v[static_cast<std::size_t>(i)]);
    r.m_start = IsEmpty() ? 0 : m_start;
    return r;
}

NMatchPoly NMatchPoly::Simplify() const
{
    NMatchPoly p(*this);
    // Removing a vertex changes its neighbours' corners and makes the loop step over the one that
    // slides into its place, so passes repeat until one removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        p.ComputeAngles();
        for (int pos = 0; pos < p.Count(); ++pos) {
            auto removeAt = [&p, &removed](int at) {
                const int saved = p.m_start;
                p.m_start = at;
                p = p.RemoveVertices(1);
                // The start was borrowed to tell RemoveVertices where to cut. Restoring it takes
                // one off when the removed vertex lay before it; Wrap below covers a removed last
                // vertex.
                p.m_start = at < saved ? saved - 1 : saved;
                if (p.IsEmpty())
                    p.m_start = -1;
                else
                    p.m_start = p.Wrap(p.m_start);
                removed = true;
            };
            const NVec2 a = p.Vertex(pos).point, b = p.Vertex(pos + 1).point;
            if (p.Count() > 1 && TolEqual(a.x, b.x) && TolEqual(a.y, b.y))
                removeAt(pos);
            // The count is tested again because the removal above may have taken the last vertex,
            // and Vertex would then wrap to the first.
            if (pos < p.Count() && (TolEqual(p.Vertex(pos).angle, 0) || TolEqual(p.Vertex(pos).angle, 180)))
                removeAt(pos);
        }
    }
    return p;
}

NMatchPoly NMatchPoly::Rectangle(const NVec2& position, const NVec2& size, int id)
{
    NMatchPoly p(4, 1, id, position);
    // Corners are relative to the position, which is stored apart; the order is counter-clockwise
    // for positive sizes.
    const NVec2 corners[4] = {NVec2(0, 0), NVec2(size.x, 0), NVec2(size.x, size.y), NVec2(0, size.y)};
    for (int i = 0; i < 4; ++i)
        p.Vertex(i).point = corners[i];
    p.ComputeAngles();
    return p;
}
