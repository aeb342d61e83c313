#include "laymoralgo/core/NSpanRow.h"

#include "laymoralgo/core/EngineServices.h"

#include <algorithm>
#include <cmath>

namespace laymor {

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
    const std::vector<uint32_t>& v;
    size_t i = 0;
    i64 s = 0, e = 0;
    SpanWalk(const std::vector<uint32_t>& values, i64 d) : v(values) { e = d; }
    // Next span (lengths of 0 included); false at the end.
    bool Next()
    {
        if (i + 1 >= v.size())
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
    v_.clear();
    v_.shrink_to_fit();
    end_ = 0;
}

void NSpanRow::Assign(const uint32_t* values, int count)
{
    v_.assign(values, values + std::max(0, count));
    i64 sum = 0;
    for (uint32_t x : v_)
        sum += x;
    end_ = static_cast<int>(std::min<i64>(sum, kSpanLimit));
}

void NSpanRow::Shift(int d)
{
    if (v_.empty() || d == 0)
        return;
    if (static_cast<i64>(v_[0]) + d >= 0 && end_ + static_cast<i64>(d) <= kSpanLimit) {
        v_[0] = static_cast<uint32_t>(v_[0] + d);
        end_ += d;
        return;
    }
    // Cells pushed below 0 or past the limit are cut off.
    SpanBuffer buf;
    SpanWalk w(v_, d);
    while (w.Next())
        buf.Append(w.s, w.e - w.s);
    v_.swap(buf.v);
    end_ = static_cast<int>(buf.end);
}

void NSpanRow::Union(const NSpanRow& other, int d)
{
    SpanBuffer buf;
    buf.v.reserve(v_.size() + other.v_.size());
    SpanWalk a(v_, 0), b(other.v_, d);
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
    v_.swap(buf.v);
    end_ = static_cast<int>(buf.end);
}

void NSpanRow::AddSpan(int a, int b)
{
    NSpanRow one;
    const uint32_t vals[2] = {0, static_cast<uint32_t>(std::max(0, b - a))};
    one.Assign(vals, 2);
    Union(one, a);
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
    if (v_.empty()) {
        v_ = {0u, static_cast<uint32_t>(kSpanLimit)};
        end_ = kSpanLimit;
        return;
    }
    if (v_[0] != 0)
        v_.insert(v_.begin(), 0u);
    else
        v_.erase(v_.begin());
    v_.push_back(static_cast<uint32_t>(kSpanLimit - end_));
    end_ = kSpanLimit;
}

void NSpanRow::Mirror(int width)
{
    if (v_.empty())
        return;
    if (width < end_) {
        // The row reaches past the width it is mirrored in: cut it there first.
        EngineFaultAt(1, "span row mirrored within a width shorter than the row");
        Clip(0, std::max(0, width));
        if (v_.empty())
            return;
    }
    const int n = Count();
    v_[0] = static_cast<uint32_t>(width - end_);
    for (int i = 1; i <= n / 2 - 1; ++i)
        std::swap(v_[i], v_[n - i]);
    i64 sum = 0;
    for (uint32_t x : v_)
        sum += x;
    end_ = static_cast<int>(sum);
}

int NSpanRow::OverlapLength(const NSpanRow& other, int d) const
{
    if (v_.empty() || other.v_.empty())
        return 0;
    SpanWalk a(v_, 0), b(other.v_, d);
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

int NSpanRow::NextFit(const NSpanRow& other, int d) const
{
    SpanWalk a(v_, 0), b(other.v_, d);
    if (!a.NextNonEmpty() || !b.NextNonEmpty())
        return d;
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
    for (int k = i; k + 1 < Count() && static_cast<i64>(v_[k]) < len; k += 2)
        sum += static_cast<i64>(v_[k]) + v_[k + 1];
    return static_cast<int>(std::min<i64>(sum, kSpanLimit));
}

int NSpanRow::OccupiedCells() const
{
    i64 sum = 0;
    for (size_t i = 1; i < v_.size(); i += 2)
        sum += v_[i];
    return static_cast<int>(sum);
}

bool NSpanRow::IsSet(int cell) const
{
    SpanWalk w(v_, 0);
    while (w.Next())
        if (w.s <= cell && cell < w.e)
            return true;
    return false;
}

void NSpanGrid::Resize(int rows, int width)
{
    rows_.clear();
    rows_.resize(static_cast<size_t>(std::max(0, rows)));
    width_ = std::max(0, width);
}

void NSpanGrid::ClearRows()
{
    for (NSpanRow& r : rows_)
        r.Reset();
}

void NSpanGrid::ClearRange(int first, int last)
{
    if (first < 0)
        first = 0;
    if (last < 0 || last >= RowCount())
        last = RowCount() - 1;
    for (int i = first; i <= last; ++i)
        rows_[i].Reset();
}

int NSpanGrid::CountInRect(int row, int col, int rows, int cols) const
{
    NSpanRow window;
    const uint32_t vals[2] = {0, static_cast<uint32_t>(std::max(0, cols))};
    window.Assign(vals, 2);
    int total = 0;
    for (int r = std::max(0, row); r < std::min(RowCount(), row + rows); ++r)
        total += rows_[r].OverlapLength(window, col);
    return total;
}

int NSpanGrid::Overlap(const NSpanGrid& other, int row, int col) const
{
    int total = 0;
    for (int r = std::max(0, row); r < std::min(RowCount(), row + other.RowCount()); ++r)
        total += rows_[r].OverlapLength(other.rows_[r - row], col);
    return total;
}

int NSpanGrid::Paint(const NSpanGrid& other, int row, int col)
{
    int painted = 0;
    for (int i = 0; i < other.RowCount(); ++i) {
        const int r = row + i;
        if (r < 0 || r >= RowCount())
            continue;
        rows_[r].Union(other.rows_[i], col);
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
        maxCol = width_;
    if (maxCol < col + other.width_)
        return -1;
    if (n == 0)
        return col;
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    int phase = 0, agreed = 0, shift = col;
    for (;;) {
        for (int i = phase; i < n; i += step) {
            const int e = rows_[row + i].NextFit(other.rows_[i], shift);
            if (e == shift) {
                if (agreed == n)
                    return shift;
                ++agreed;
            } else {
                if (static_cast<long long>(other.width_) + e > maxCol)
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
    for (NSpanRow& r : rows_)
        r.Complement();
}

void NSpanGrid::ReverseRows() { std::reverse(rows_.begin(), rows_.end()); }

void NSpanGrid::MirrorRows(int first, int last)
{
    if (first < 0)
        first = 0;
    if (last < 0 || last >= RowCount())
        last = RowCount() - 1;
    for (int i = first; i <= last; ++i)
        rows_[i].Mirror(width_);
}

}  // namespace laymor
