#include "laymoralgo/core/NSpanRow.h"

#include "laymoralgo/core/EngineServices.h"

#include <algorithm>
#include <cmath>

namespace {

using i64 = long long;

// Builds a row by appending spans in start order; touching spans merge.
struct SpanBuffer {
    std::vector<uint32_t> v;
    i64 end = 0;
    void Append(i64 a, i64 len)
    {
        if (a < 0) {  // cells left of 0 do not exist
            len += a;
            a = 0;
        }
        if (len < 0)
            len = 0;
        if (a + len > NSpanRow::kSpanLimit)
            len = std::max<i64>(0, NSpanRow::kSpanLimit - a);
        if (a >= NSpanRow::kSpanLimit)
            return;
        if (!v.empty() && end >= a) {
            v.back() += static_cast<uint32_t>(std::max<i64>(0, a + len - end));
        } else {
            v.push_back(static_cast<uint32_t>(a - end));
            v.push_back(static_cast<uint32_t>(len));
        }
        end = std::max(end, a + len);
    }
};

// Walks the spans of a row shifted by d: [s, e) per step.
struct SpanWalk {
    const uint32_t* v;
    size_t n;
    size_t i = 0;
    i64 s = 0, e = 0;
    SpanWalk(const uint32_t* values, size_t count, i64 d) : v(values), n(count) { e = d; }
    SpanWalk(const std::vector<uint32_t>& values, i64 d) : SpanWalk(values.data(), values.size(), d) {}
    // Next span (lengths of 0 included); false at the end.
    bool Next()
    {
        if (i + 1 >= n)
            return false;
        s = e + v[i];
        e = s + v[i + 1];
        i += 2;
        return true;
    }
    bool NextNonEmpty()
    {
        while (Next())
            if (e > s)
                return true;
        return false;
    }
};

}  // namespace

void NSpanRow::Reset()
{
    m_v.clear();
    m_v.shrink_to_fit();
    m_end = 0;
    m_merged = true;
}

void NSpanRow::NoteMerged()
{
    // A merge drops an empty span at the limit (a complement's last one).
    m_merged = m_v.empty() || m_v.back() != 0 || m_end < kSpanLimit;
    for (size_t i = 2; i < m_v.size(); i += 2)
        if (m_v[i] == 0) {
            m_merged = false;
            return;
        }
}

void NSpanRow::Assign(const uint32_t* values, int count)
{
    m_v.assign(values, values + std::max(0, count));
    i64 sum = 0;
    for (uint32_t x : m_v)
        sum += x;
    m_end = static_cast<int>(std::min<i64>(sum, kSpanLimit));
    // An odd count or a row past the limit is left to the full merge.
    NoteMerged();
    if (m_v.size() % 2 != 0 || sum > kSpanLimit)
        m_merged = false;
}

void NSpanRow::Shift(int d)
{
    if (m_v.empty() || d == 0)
        return;
    if (static_cast<i64>(m_v[0]) + d >= 0 && m_end + static_cast<i64>(d) <= kSpanLimit) {
        m_v[0] = static_cast<uint32_t>(m_v[0] + d);
        m_end += d;
        return;
    }
    // Cells pushed below 0 or past the limit are cut off.
    SpanBuffer buf;
    SpanWalk w(m_v, d);
    while (w.Next())
        buf.Append(w.s, w.e - w.s);
    m_v.swap(buf.v);
    m_end = static_cast<int>(buf.end);
    m_merged = true;
}

void NSpanRow::Union(const NSpanRow& other, int d) { UnionValues(other.m_v.data(), other.m_v.size(), d); }

bool NSpanRow::UnionSpanInPlace(i64 bs, i64 be)
{
    // Only a span that needs no cutting at 0 or at the limit.
    if (bs < 0 || be <= bs || be > kSpanLimit)
        return false;
    // Spans starting left of bs stay; the last of them may grow into the new span.
    const size_t n = m_v.size();
    size_t k = 0;
    i64 prevEnd = 0;
    for (; k + 1 < n; k += 2) {
        const i64 s = prevEnd + m_v[k];
        if (s >= bs)
            break;
        prevEnd = s + m_v[k + 1];
    }
    const bool grow = k > 0 && prevEnd >= bs;
    const i64 start = grow ? prevEnd - m_v[k - 1] : bs;
    i64 cur = grow ? std::max(prevEnd, be) : be;
    // Spans the new one reaches are swallowed; the first clear of it keeps its place.
    i64 orig = prevEnd;  // end of the last span passed, as the row was
    size_t j = k;
    while (j + 1 < n) {
        const i64 qs = orig + m_v[j], qe = qs + m_v[j + 1];
        if (cur < qs)
            break;
        cur = std::max(cur, qe);
        orig = qe;
        j += 2;
    }
    const bool rest = j + 1 < n;
    const uint32_t nextGap = rest ? static_cast<uint32_t>(orig + m_v[j] - cur) : 0;
    // The merged span takes the values at m and m + 1; the row goes on with those from j.
    const size_t m = grow ? k - 2 : k, keep = m + 2;
    if (keep < j)
        m_v.erase(m_v.begin() + static_cast<std::ptrdiff_t>(keep),
                  m_v.begin() + static_cast<std::ptrdiff_t>(j));
    else if (keep > j)
        m_v.insert(m_v.begin() + static_cast<std::ptrdiff_t>(j), keep - j, 0u);
    if (!grow)
        m_v[m] = static_cast<uint32_t>(bs - prevEnd);
    m_v[m + 1] = static_cast<uint32_t>(cur - start);
    if (rest)
        m_v[keep] = nextGap;
    else
        m_end = static_cast<int>(cur);
    return true;
}

void NSpanRow::UnionWhole(const NSpanRow& other, int d)
{
    const bool merged = m_merged;
    m_merged = false;
    UnionValues(other.m_v.data(), other.m_v.size(), d);
    m_merged = merged || m_merged;
}

void NSpanRow::UnionValues(const uint32_t* values, size_t count, int d)
{
    // One span into a merged row, as most rows of a piece are: merged in place.
    if (m_merged && count == 2 &&
        UnionSpanInPlace(static_cast<i64>(d) + values[0], static_cast<i64>(d) + values[0] + values[1]))
        return;
    // Merged into a buffer kept per thread and swapped in: the row's old storage becomes
    // the next merge's buffer, so painting rasters does not allocate once warm.
    static thread_local SpanBuffer buf;
    buf.v.clear();
    buf.end = 0;
    buf.v.reserve(m_v.size() + count);
    SpanWalk a(m_v, 0), b(values, count, d);
    bool ha = a.Next(), hb = b.Next();
    while (ha || hb) {
        if (hb && (!ha || b.s <= a.s)) {
            buf.Append(b.s, b.e - b.s);
            hb = b.Next();
        } else {
            buf.Append(a.s, a.e - a.s);
            ha = a.Next();
        }
    }
    m_v.swap(buf.v);
    m_end = static_cast<int>(buf.end);
    m_merged = true;
}

void NSpanRow::AddSpan(int a, int b)
{
    const uint32_t vals[2] = {0, static_cast<uint32_t>(std::max(0, b - a))};
    UnionValues(vals, 2, a);
}

void NSpanRow::Intersect(const NSpanRow& other, int d)
{
    NSpanRow copy = other;
    copy.Shift(d);
    Complement();
    copy.Complement();
    Union(copy, 0);
    Complement();
}

void NSpanRow::Clip(int a, int b)
{
    a = std::clamp(a, 0, kSpanLimit);
    b = std::clamp(b, a, kSpanLimit);
    const uint32_t vals[4] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b - a),
                              static_cast<uint32_t>(kSpanLimit - b), 0};
    NSpanRow window;
    window.Assign(vals, 4);
    Intersect(window, 0);
}

void NSpanRow::Complement()
{
    if (m_v.empty()) {
        m_v = {0u, static_cast<uint32_t>(kSpanLimit)};
        m_end = kSpanLimit;
        return;
    }
    if (m_v[0] != 0)
        m_v.insert(m_v.begin(), 0u);
    else
        m_v.erase(m_v.begin());
    m_v.push_back(static_cast<uint32_t>(kSpanLimit - m_end));
    m_end = kSpanLimit;
    NoteMerged();
}

void NSpanRow::Mirror(int width)
{
    if (m_v.empty())
        return;
    if (width < m_end) {
        // The row reaches past the width it is mirrored in: cut it there first.
        EngineFaultAt(1, "span row mirrored within a width shorter than the row");
        Clip(0, std::max(0, width));
        if (m_v.empty())
            return;
    }
    const int n = Count();
    m_v[0] = static_cast<uint32_t>(width - m_end);
    for (int i = 1; i <= n / 2 - 1; ++i)
        std::swap(m_v[i], m_v[n - i]);
    i64 sum = 0;
    for (uint32_t x : m_v)
        sum += x;
    m_end = static_cast<int>(sum);
    NoteMerged();
}

int NSpanRow::OverlapLength(const NSpanRow& other, int d) const
{
    if (m_v.empty() || other.m_v.empty())
        return 0;
    SpanWalk a(m_v, 0), b(other.m_v, d);
    if (!a.Next() || !b.Next())
        return 0;
    i64 total = 0;
    for (;;) {
        total += std::max<i64>(0, std::min(a.e, b.e) - std::max(a.s, b.s));
        if (a.e < b.e) {
            if (!a.Next())
                break;
        } else if (!b.Next()) {
            break;
        }
    }
    return static_cast<int>(std::min<i64>(total, kSpanLimit));
}

int NSpanRow::NextFit(const NSpanRow& other, int d) const { return NextFit(other, d, nullptr); }

int NSpanRow::NextFit(const NSpanRow& other, int d, FitHint* hint) const
{
    SpanWalk a(m_v, 0), b(other.m_v, d);
    if (!b.NextNonEmpty())
        return d;
    // While other's first span is no further left than at the hint's call, the walk
    // over this row passes through the state the hint holds: resume there.
    if (hint && hint->valid && b.s >= hint->firstStart) {
        if (hint->exhausted)
            return d;
        a.i = hint->index;
        a.s = hint->start;
        a.e = hint->end;
    } else {
        bool more = a.NextNonEmpty();
        while (more && a.e <= b.s)
            more = a.NextNonEmpty();
        if (hint) {
            *hint = FitHint{true, !more, b.s, a.i, a.s, a.e};
        }
        if (!more)
            return d;
    }
    for (;;) {
        if (a.e <= b.s) {
            if (!a.NextNonEmpty())
                return d;
        } else if (b.e <= a.s) {
            if (!b.NextNonEmpty())
                return d;
        } else {
            const i64 next =
                d + (a.e - b.s) + LengthBefore(static_cast<int>(a.i), static_cast<int>(b.e - b.s));
            return static_cast<int>(std::min<i64>(next, kSpanLimit));
        }
    }
}

int NSpanRow::LengthBefore(int i, int len) const
{
    i64 sum = 0;
    for (int k = i; k + 1 < Count() && static_cast<i64>(m_v[k]) < len; k += 2)
        sum += static_cast<i64>(m_v[k]) + m_v[k + 1];
    return static_cast<int>(std::min<i64>(sum, kSpanLimit));
}

int NSpanRow::OccupiedCells() const
{
    i64 sum = 0;
    for (size_t i = 1; i < m_v.size(); i += 2)
        sum += m_v[i];
    return static_cast<int>(sum);
}

bool NSpanRow::IsSet(int cell) const
{
    SpanWalk w(m_v, 0);
    while (w.Next())
        if (w.s <= cell && cell < w.e)
            return true;
    return false;
}

void NSpanGrid::Resize(int rows, int width)
{
    m_rows.clear();
    m_rows.resize(static_cast<size_t>(std::max(0, rows)));
    m_width = std::max(0, width);
}

void NSpanGrid::ClearRows()
{
    for (NSpanRow& r : m_rows)
        r.Clear();
}

void NSpanGrid::ClearRange(int first, int last)
{
    if (first < 0)
        first = 0;
    if (last < 0 || last >= RowCount())
        last = RowCount() - 1;
    for (int i = first; i <= last; ++i)
        m_rows[i].Clear();
}

int NSpanGrid::CountInRect(int row, int col, int rows, int cols) const
{
    NSpanRow window;
    const uint32_t vals[2] = {0, static_cast<uint32_t>(std::max(0, cols))};
    window.Assign(vals, 2);
    int total = 0;
    for (int r = std::max(0, row); r < std::min(RowCount(), row + rows); ++r)
        total += m_rows[r].OverlapLength(window, col);
    return total;
}

int NSpanGrid::Overlap(const NSpanGrid& other, int row, int col) const
{
    int total = 0;
    for (int r = std::max(0, row); r < std::min(RowCount(), row + other.RowCount()); ++r)
        total += m_rows[r].OverlapLength(other.m_rows[r - row], col);
    return total;
}

int NSpanGrid::Paint(const NSpanGrid& other, int row, int col)
{
    int painted = 0;
    for (int i = 0; i < other.RowCount(); ++i) {
        const int r = row + i;
        if (r < 0 || r >= RowCount())
            continue;
        m_rows[r].Union(other.m_rows[i], col);
        ++painted;
    }
    return painted;
}

int NSpanGrid::FirstFit(const NSpanGrid& other, int row, int col, int maxCol) const
{
    const int n = other.RowCount();
    if (row < 0 || n + row > RowCount())
        return -1;
    if (maxCol < 0)
        maxCol = m_width;
    if (maxCol < col + other.m_width)
        return -1;
    if (n == 0)
        return col;
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    // The shift only grows: each row pair's walk resumes where it last got to. A hint
    // counts as fresh when its stamp is not this call's, so no call clears them all.
    static thread_local std::vector<NSpanRow::FitHint> hints;
    static thread_local std::vector<uint32_t> stamps;
    static thread_local uint32_t call = 0;
    if (hints.size() < static_cast<size_t>(n)) {
        hints.resize(static_cast<size_t>(n));
        stamps.resize(static_cast<size_t>(n), 0);
    }
    if (++call == 0) {
        std::fill(stamps.begin(), stamps.end(), 0);
        call = 1;
    }
    int phase = 0, agreed = 0, shift = col;
    for (;;) {
        for (int i = phase; i < n; i += step) {
            NSpanRow::FitHint& hint = hints[static_cast<size_t>(i)];
            if (stamps[static_cast<size_t>(i)] != call) {
                stamps[static_cast<size_t>(i)] = call;
                hint.valid = false;
            }
            const int e = m_rows[row + i].NextFit(other.m_rows[i], shift, &hint);
            if (e == shift) {
                if (agreed == n)
                    return shift;
                ++agreed;
            } else {
                if (static_cast<long long>(other.m_width) + e > maxCol)
                    return -1;
                agreed = 0;
                shift = e;
            }
        }
        phase = (phase + 1) % step;
    }
}

void NSpanGrid::ComplementRows()
{
    for (NSpanRow& r : m_rows)
        r.Complement();
}

void NSpanGrid::ReverseRows() { std::reverse(m_rows.begin(), m_rows.end()); }

void NSpanGrid::MirrorRows(int first, int last)
{
    if (first < 0)
        first = 0;
    if (last < 0 || last >= RowCount())
        last = RowCount() - 1;
    for (int i = first; i <= last; ++i)
        m_rows[i].Mirror(m_width);
}
