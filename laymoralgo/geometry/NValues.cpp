/*
 * Implements the small value types: points, boxes and the profile, an array of heights that can be
 * merged or compared with another at an offset. Boxes use sentinel sides for the empty state,
 * which Add replaces with its first point. Profile loops run to m_count rather than the storage
 * size, because assignment may leave unused storage behind. A fractional offset is handled by
 * considering both neighbouring whole positions.
 */
#include "laymoralgo/geometry/NValues.h"

#include <algorithm>
#include <climits>
#include <cmath>

int NVec2::Cross(const NVec2& o) const
{
    const double c = CrossD(o);
    // NaN becomes 0 and large values saturate, because casting a double that does not fit an int
    // is undefined.
    if (!(c == c))
        return 0;
    if (c >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (c <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(c);
}

double NPos::Norm() const { return std::sqrt(Norm2()); }
double NPos::Dist(const NPos& o) const { return std::sqrt(Dist2(o)); }

void NBoxBase::Normalise()
{
    if (minx > maxx)
        std::swap(minx, maxx);
    if (miny > maxy)
        std::swap(miny, maxy);
}

bool NBox::IsSet() const
{
    // One side still at its sentinel is enough to make the box count as unset.
    return !(minx == kBoxEmptyMin || miny == kBoxEmptyMin || maxx == kBoxEmptyMax || maxy == kBoxEmptyMax);
}

void NBox::Reset()
{
    minx = miny = kBoxEmptyMin;
    maxx = maxy = kBoxEmptyMax;
}

bool NBox::Contains(const NPos& p, double tol) const
{
    // The comparisons are strict, so with tol 0 a point on the border is outside.
    return minx - tol < p.x && p.x < maxx + tol && miny - tol < p.y && p.y < maxy + tol;
}

void NBox::Add(const NPos& p)
{
    if (!IsSet()) {
        minx = maxx = p.x;
        miny = maxy = p.y;
        return;
    }
    minx = MinD(minx, p.x);
    miny = MinD(miny, p.y);
    maxx = MaxD(maxx, p.x);
    maxy = MaxD(maxy, p.y);
}

bool BoxesOverlap(const NBoxBase& a, const NBoxBase& b)
{
    // Boxes that merely touch do not overlap. A box of zero height still does when it lies
    // strictly within the other's y range.
    return a.minx < b.maxx && a.maxx > b.minx && a.miny < b.maxy && a.maxy > b.miny;
}

bool BoxContainsBox(const NBoxBase& a, const NBoxBase& b)
{
    return a.minx - 0.001 <= b.minx && a.miny - 0.001 <= b.miny && a.maxx + 0.001 >= b.maxx &&
           a.maxy + 0.001 >= b.maxy;
}

bool BoxContainsPoint(const NBoxBase& a, const NPos& p)
{
    return a.minx - 0.001 <= p.x && a.miny - 0.001 <= p.y && p.x < a.maxx + 0.001 && p.y < a.maxy + 0.001;
}

static double AxisGap(double amin, double amax, double bmin, double bmax)
{
    if (amin > bmax)
        return amin - bmax;
    if (amax < bmin)
        return bmin - amax;
    return 0.0;
}

double BoxGap(const NBoxBase& a, const NBoxBase& b)
{
    // The larger axis gap, not the straight-line distance: gaps of 3 in x and 4 in y give 4.
    // Overlapping or touching boxes give 0.
    return MaxD(AxisGap(a.minx, a.maxx, b.minx, b.maxx), AxisGap(a.miny, a.maxy, b.miny, b.maxy));
}

NProfile::NProfile(int n, double v)
{
    if (n > 0) {
        m_v.assign(static_cast<size_t>(n), v);
        m_count = n;
    }
}

NProfile& NProfile::operator=(const NProfile& o)
{
    if (this == &o)
        return *this;
    // Storage is replaced only when too small, so Capacity may exceed the count afterwards.
    if (Capacity() < o.m_count)
        m_v.assign(static_cast<size_t>(o.m_count), 0.0);
    m_count = o.m_count;
    std::copy(o.m_v.begin(), o.m_v.begin() + o.m_count, m_v.begin());
    return *this;
}

void NProfile::AddAll(double d)
{
    for (int i = 0; i < m_count; ++i)
        m_v[i] += d;
}

void NProfile::Negate()
{
    for (int i = 0; i < m_count; ++i)
        m_v[i] = -m_v[i];
}

void NProfile::Fill(double v) { std::fill(m_v.begin(), m_v.begin() + m_count, v); }
void NProfile::Reverse() { std::reverse(m_v.begin(), m_v.begin() + m_count); }

namespace {
void OffsetRange(double x, int& lo, int& hi)
{
    // An offset within 0.001 of a whole number gives lo equal to hi: 2.0004 yields 2 and 2, while
    // 2.5 yields 2 and 3.
    lo = static_cast<int>(std::floor(x + 0.001));
    hi = static_cast<int>(std::ceil(x - 0.001));
}
}  // namespace

void NProfile::MaxMerge(double x, const NProfile& q)
{
    int lo, hi;
    OffsetRange(x, lo, hi);
    for (int i = lo; i <= hi; ++i)
        for (int j = MaxI(0, i); j < MinI(m_count, i + q.m_count); ++j)
            if (m_v[j] < q.m_v[j - i])
                m_v[j] = q.m_v[j - i];
}

void NProfile::MinMerge(double x, const NProfile& q)
{
    int lo, hi;
    OffsetRange(x, lo, hi);
    for (int i = lo; i <= hi; ++i)
        for (int j = MaxI(0, i); j < MinI(m_count, i + q.m_count); ++j)
            if (m_v[j] > q.m_v[j - i])
                m_v[j] = q.m_v[j - i];
}

double NProfile::MinGap(double x, const NProfile& q, bool upper) const
{
    int lo, hi;
    OffsetRange(x, lo, hi);
    // Comes back unchanged when the profiles share no position.
    double best = 99999;
    // Both j - lo and j - hi must index q, so the range starts at hi and ends at lo plus q's
    // count: offset 2.5 with four entries visits 3 to 5.
    for (int j = MaxI(0, hi); j < MinI(m_count, lo + q.m_count); ++j) {
        const double a = q.m_v[j - lo], b = q.m_v[j - hi];
        // The gap is q minus this profile, so it is negative where q lies lower.
        best = MinD(best, (upper ? MaxD(a, b) : MinD(a, b)) - m_v[j]);
    }
    return best;
}
