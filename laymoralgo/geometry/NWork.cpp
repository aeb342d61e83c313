/*
 * Implements the checked writes and copies of the work containers, a counter kept in a matrix,
 * vector comparisons within the engine's tolerance, and the split of a length into rows of two
 * pitches. Range checks sit in the matrix writers and in the row and column copies; the inline Get
 * and operator[] index directly, so their callers must keep to Count, Rows and Cols. Release
 * empties a matrix's values but leaves its dimensions, which is why emptiness is tested
 * separately.
 */
#include "laymoralgo/geometry/NWork.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/geometry/NTolerance.h"

#include <cmath>

NVector& NVector::operator=(const NVector& o)
{
    if (this == &o)
        return *this;
    // An empty source clears the values but leaves this vector's id as it was, so a copy
    // constructed from an empty vector has id 17.
    if (o.m_v.empty()) {
        m_v.clear();
        return *this;
    }
    m_id = o.m_id;
    m_v = o.m_v;
    return *this;
}

void NVector::SetFirst(double a, double b)
{
    if (Count() >= 2) {
        m_v[0] = a;
        m_v[1] = b;
    }
}

void NVector::SetFirst(double a, double b, double c)
{
    if (Count() >= 3) {
        SetFirst(a, b);
        m_v[2] = c;
    }
}

NMatrix::NMatrix(int id, int rows, int cols)
    : m_id(id), m_rows(rows > 0 ? rows : 0), m_cols(cols > 0 ? cols : 0),
      m_v(static_cast<std::size_t>(m_rows * m_cols), kUnmeasured)
{}

void NMatrix::Set(int r, int c, double v)
{
    if (r < 0 || r >= m_rows || c < 0 || c >= m_cols || m_v.empty())
        return;
    m_v[static_cast<std::size_t>(r * m_cols + c)] = v;
}

NVector NMatrix::Row(int r) const
{
    if (r < 0 || r >= m_rows || m_v.empty())
        return NVector(1, 0);
    NVector v(1, m_cols);
    for (int c = 0; c < m_cols; ++c)
        v[c] = Get(r, c);
    return v;
}

NVector NMatrix::Column(int k) const
{
    if (k < 0 || k >= m_cols || m_v.empty())
        return NVector(1, 0);
    NVector v(1, m_rows);
    for (int r = 0; r < m_rows; ++r)
        v[r] = Get(r, k);
    return v;
}

void NMatrix::SetRow(int r, const NVector& v)
{
    for (int c = 0; c < m_cols && c < v.Count(); ++c)
        Set(r, c, v.Get(c));
}

void NMatrix::SetColumn(int k, const NVector& v)
{
    for (int r = 0; r < m_rows && r < v.Count(); ++r)
        Set(r, k, v.Get(r));
}

void NMatrix::CounterReset(double limit0, double limit1, double limit2)
{
    if (m_rows < 2 || m_cols < 4)
        return;
    const double limits[4] = {limit0, limit1, limit2, 1.0};
    for (int c = 0; c < 4; ++c)
        Set(1, c, limits[c]);
    for (int c = 0; c < 3; ++c)
        Set(0, c, 0);
}

// Digit 0 turns fastest and the limits are inclusive: with limits 1, 2, 0 the digits 1, 0, 0
// become 0, 1, 0. Past the last combination the digits are all back at 0, with no signal to the
// caller.
void NMatrix::CounterAdvance()
{
    if (m_rows < 2 || m_cols < 2)
        return;
    // The last column holds the end mark; the digits are the columns before it.
    double carry = 0;
    for (int i = 0; i + 1 < m_cols; ++i) {
        const double d = Get(0, i) + carry + (i == 0 ? 1 : 0);
        if (d <= Get(1, i)) {
            Set(0, i, d);
            return;
        }
        Set(0, i, 0);
        carry = 1;
    }
}

NVec2 Divided(const NVec2& a, const NVec2& b)
{
    if (HasZero(b)) {
        EngineFaultAt(1, "division by a vector with a zero component");
        return {-17.0, -19.0};
    }
    return {a.x / b.x, a.y / b.y};
}

bool SameVec(const NVec2& a, const NVec2& b) { return TolEqual(a.x, b.x) && TolEqual(a.y, b.y); }
bool XIsZero(const NVec2& v) { return TolEqual(v.x, 0); }
bool YIsZero(const NVec2& v) { return TolEqual(v.y, 0); }
bool HasZero(const NVec2& v) { return XIsZero(v) || YIsZero(v); }
NVec2 Truncated(const NVec2& v) { return {std::trunc(v.x), std::trunc(v.y)}; }
NVec2 Snapped(const NVec2& v) { return {TolSnapInt(v.x), TolSnapInt(v.y)}; }
bool Differs(const NVec2& a, const NVec2& b) { return TolDiffer(a.x, b.x) || TolDiffer(a.y, b.y); }
bool NotAbove(const NVec2& a, const NVec2& b) { return TolNotAbove(a.x, b.x) && TolNotAbove(a.y, b.y); }
bool BothAtMost(const NVec2& v, double value) { return TolNotAbove(v.x, value) && TolNotAbove(v.y, value); }
bool BothBelow(const NVec2& v, double value) { return TolBelow(v.x, value) && TolBelow(v.y, value); }
// The order tested is y < value < x, both beyond the tolerance, so x must carry the upper bound.
bool Between(const NVec2& v, double value) { return TolBelow(v.y, value) && TolBelow(value, v.x); }
bool XBelow(const NVec2& a, const NVec2& b)
{
    return TolBelow(a.x, b.x) || (TolEqual(a.x, b.x) && TolBelow(a.y, b.y));
}

// Full rows of one pitch win when they fill L exactly; otherwise the mixes are tried for the least
// rest. For L = 10 and size (3, 4) one row of 4 and two of 3 leave 0, giving (1, 2).
NVec2 DecomposeLength(double L, const NVec2& size)
{
    const double a = size.y, b = size.x;
    if (!(a > 0.001) || !(b > 0.001))
        return {0, 0};
    const double i0 = TolSnapInt(TolSnapInt(L) / TolSnapInt(a));
    const double j0 = TolSnapInt(TolSnapInt(L) / TolSnapInt(b));
    const double wi = std::trunc(i0), wj = std::trunc(j0);
    const bool iExact = TolEqual(L - wi * a, 0), jExact = TolEqual(L - wj * b, 0);
    const bool belowA = TolBelow(L, a), belowB = TolBelow(L, b);
    if (belowA && belowB)
        return {0, 0};
    if (belowA)
        return {0, wj};
    if (belowB)
        return {wi, 0};
    // Both pitches fit exactly: the fewer rows win, so L = 12 with size (3, 4) gives (3, 0) and
    // not (0, 4).
    if (iExact && jExact)
        return wi < wj ? NVec2(wi, 0) : NVec2(0, wj);
    if (iExact)
        return {wi, 0};
    if (jExact)
        return {0, wj};
    double best = L;
    NVec2 pick(0, 0);
    for (int i = 0; i <= static_cast<int>(wi); ++i)
        for (int j = 0; j <= static_cast<int>(wj); ++j) {
            const double used = i * a + j * b;
            // A larger j only adds length, so the remaining j of this i can be skipped.
            if (used > L + 0.001)
                break;
            if (i == 0 && j == 0)
                continue;
            const double rest = L - used;
            if (TolBelow(rest, best)) {
                best = rest;
                pick = NVec2(i, j);
            }
        }
    // On an equal rest plain rows of pitch a are preferred: L = 11 with size (10, 5) first picks
    // (0, 1), then returns (2, 0).
    if (TolEqual(best, L - wi * a))
        return {wi, 0};
    return pick;
}
