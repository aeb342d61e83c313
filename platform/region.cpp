#include "platform/region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

namespace {

using Spans = std::vector<Region::Span>;

// Spans from sorted boundary points where coverage changes.
Spans CombineRow(const Spans& a, const Spans& b, int op)
{
    Spans out;
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false;
    int start = 0;
    bool inside = false;
    auto covered = [&](bool x, bool y) { return op == 0 ? (x || y) : op == 1 ? (x && y) : (x && !y); };
    while (true) {
        int next = INT_MAX;
        if (i < a.size() * 2)
            next = std::min(next, i % 2 == 0 ? a[i / 2].left : a[i / 2].right);
        if (j < b.size() * 2)
            next = std::min(next, j % 2 == 0 ? b[j / 2].left : b[j / 2].right);
        if (next == INT_MAX)
            break;
        while (i < a.size() * 2 && (i % 2 == 0 ? a[i / 2].left : a[i / 2].right) == next) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() * 2 && (j % 2 == 0 ? b[j / 2].left : b[j / 2].right) == next) {
            inB = !inB;
            ++j;
        }
        const bool now = covered(inA, inB);
        if (now && !inside)
            start = next;
        else if (!now && inside && next > start)
            out.push_back({start, next});
        inside = now;
    }
    return out;
}

}  // namespace

Region Region::FromRect(int left, int top, int right, int bottom)
{
    Region r;
    const long long rows = static_cast<long long>(bottom) - top;
    if (right <= left || rows <= 0 || rows > kMaxPolygonRows)
        return r;
    r.top_ = top;
    r.rows_.assign(static_cast<std::size_t>(rows), Spans{{left, right}});
    return r;
}

Region Region::FromPolygon(const Point* points, int count)
{
    Region r;
    if (points == nullptr || count < 3)
        return r;
    int minY = INT_MAX, maxY = INT_MIN;
    for (int i = 0; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Rows beyond any board (an outline from a damaged file at absurd coordinates) make no
    // region: the caller takes the empty region as one it could not make.
    const long long rows = static_cast<long long>(maxY) - minY;
    if (rows <= 0 || rows > kMaxPolygonRows)
        return r;
    struct Crossing {
        double x;
        int winding;
    };
    std::vector<Crossing> crossings;
    r.top_ = minY;
    r.rows_.resize(static_cast<std::size_t>(rows));
    // Each edge once with its ends and rows, so that the rows below need no wrap-around
    // indexing; a level edge crosses no centre and is left out.
    struct Edge {
        int px, py, qx, qy;
        int firstRow, lastRow;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Point& p = points[i];
        const Point& q = points[i + 1 < count ? i + 1 : 0];
        if (p.y != q.y)
            edges.push_back({p.x, p.y, q.x, q.y, std::min(p.y, q.y), std::max(p.y, q.y)});
    }
    // The edges by the first row whose centre they cross, so that each row looks at the
    // edges across it only; the edges across a row keep their outline order, which the
    // sort of equal crossings below then sees as it would over every edge.
    // A small outline's edges are all looked at on every row: the table costs more there.
    constexpr int kAllEdgesUpTo = 32;
    const int edgeCount = static_cast<int>(edges.size());
    std::vector<int> byStart(static_cast<std::size_t>(edgeCount));
    const bool table = count > kAllEdgesUpTo;
    if (table) {
        // A counting sort on the first row: stable, and linear in the edges and rows.
        std::vector<int> starts(static_cast<std::size_t>(rows) + 1, 0);
        for (const Edge& e : edges)
            ++starts[static_cast<std::size_t>(e.firstRow - minY) + 1];
        for (std::size_t k = 1; k < starts.size(); ++k)
            starts[k] += starts[k - 1];
        for (int i = 0; i < edgeCount; ++i)
            byStart[static_cast<std::size_t>(
                starts[static_cast<std::size_t>(edges[static_cast<std::size_t>(i)].firstRow - minY)]++)] = i;
    } else {
        for (int i = 0; i < edgeCount; ++i)
            byStart[static_cast<std::size_t>(i)] = i;
    }
    std::vector<int> active;
    if (!table)
        active = byStart;
    std::size_t next = table ? 0 : byStart.size();
    for (int y = minY; y < maxY; ++y) {
        const double yc = y + 0.5;
        // An edge from y0 to y1 crosses the centres y0 + 0.5 .. y1 - 0.5.
        if (table) {
            // The edges starting here come in outline order: merged into the active ones,
            // which already are.
            std::erase_if(active, [&](int i) { return edges[static_cast<std::size_t>(i)].lastRow <= y; });
            const std::size_t kept = active.size();
            while (next < byStart.size() && edges[static_cast<std::size_t>(byStart[next])].firstRow <= y)
                active.push_back(byStart[next++]);
            if (active.size() > kept)
                std::inplace_merge(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(kept),
                                   active.end());
        }
        crossings.clear();
        for (int i : active) {
            const Edge& e = edges[static_cast<std::size_t>(i)];
            if (yc < e.firstRow || yc >= e.lastRow)
                continue;
            const bool down = e.py < e.qy;  // y grows downwards on the board
            // In doubles: an edge across the whole int range has a run no int holds.
            const double x =
                e.px + (yc - e.py) * (static_cast<double>(e.qx) - e.px) / static_cast<double>(e.qy - e.py);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        Spans& row = r.rows_[static_cast<std::size_t>(y - minY)];
        int winding = 0;
        double spanStart = 0.0;
        for (const Crossing& c : crossings) {
            const int before = winding;
            winding += c.winding;
            if (before == 0 && winding != 0) {
                spanStart = c.x;
            } else if (before != 0 && winding == 0) {
                // Pixel centres from spanStart (in) to c.x (out).
                const int left = static_cast<int>(std::ceil(spanStart - 0.5));
                const int right = static_cast<int>(std::ceil(c.x - 0.5));
                if (right > left) {
                    if (!row.empty() && row.back().right >= left)
                        row.back().right = std::max(row.back().right, right);
                    else
                        row.push_back({left, right});
                }
            }
        }
    }
    r.Trim();
    return r;
}

void Region::Trim()
{
    std::size_t first = 0;
    while (first < rows_.size() && rows_[first].empty())
        ++first;
    if (first == rows_.size()) {
        rows_.clear();
        top_ = 0;
        return;
    }
    std::size_t last = rows_.size();
    while (rows_[last - 1].empty())
        --last;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(last), rows_.end());
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
    top_ += static_cast<int>(first);
}

RegionKind Region::Kind() const
{
    if (rows_.empty())
        return RegionNull;
    const Spans& first = rows_.front();
    if (first.size() != 1)
        return RegionComplex;
    for (const Spans& row : rows_)
        if (row != first)
            return RegionComplex;
    return RegionSimple;
}

Rect Region::Box() const
{
    if (rows_.empty())
        return {};
    int left = INT_MAX, right = INT_MIN;
    for (const Spans& row : rows_)
        if (!row.empty()) {
            left = std::min(left, row.front().left);
            right = std::max(right, row.back().right);
        }
    return {left, top_, right, top_ + static_cast<int>(rows_.size())};
}

bool Region::Contains(int x, int y) const
{
    if (y < top_ || y >= top_ + static_cast<int>(rows_.size()))
        return false;
    for (const Span& s : rows_[static_cast<std::size_t>(y - top_)])
        if (x >= s.left && x < s.right)
            return true;
    return false;
}

long long Region::PixelCount() const
{
    long long n = 0;
    for (const Spans& row : rows_)
        for (const Span& s : row)
            n += s.right - s.left;
    return n;
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    if (op == Op::Intersect && (a.IsEmpty() || b.IsEmpty()))
        return {};
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return op == Op::Union ? b : Region{};
    // The rows the result can have: the overlap for an intersection, the first region's for a
    // subtraction, both for a union. Regions far apart (outlines of a damaged file) would
    // make a union taller than any board: that union is one that cannot be made (empty).
    const long long aBottom = static_cast<long long>(a.top_) + static_cast<long long>(a.rows_.size());
    const long long bBottom = static_cast<long long>(b.top_) + static_cast<long long>(b.rows_.size());
    long long top = std::min<long long>(a.top_, b.top_), bottom = std::max(aBottom, bBottom);
    if (op == Op::Intersect) {
        top = std::max<long long>(a.top_, b.top_);
        bottom = std::min(aBottom, bBottom);
        if (bottom <= top)
            return {};
    } else if (op == Op::Subtract) {
        top = a.top_;
        bottom = aBottom;
    } else if (bottom - top > kMaxPolygonRows) {
        return {};
    }
    static const Spans kNone;
    auto rowOf = [](const Region& r, int y) -> const Spans& {
        return y >= r.top_ && y < r.top_ + static_cast<int>(r.rows_.size())
                   ? r.rows_[static_cast<std::size_t>(y - r.top_)]
                   : kNone;
    };
    Region out;
    out.top_ = static_cast<int>(top);
    out.rows_.resize(static_cast<std::size_t>(bottom - top));
    const int code = op == Op::Union ? 0 : op == Op::Intersect ? 1 : 2;
    for (long long y = top; y < bottom; ++y)
        out.rows_[static_cast<std::size_t>(y - top)] =
            CombineRow(rowOf(a, static_cast<int>(y)), rowOf(b, static_cast<int>(y)), code);
    out.Trim();
    return out;
}

bool Region::Meets(const Region& other) const
{
    const long long bottom =
        std::min(static_cast<long long>(top_) + static_cast<long long>(rows_.size()),
                 static_cast<long long>(other.top_) + static_cast<long long>(other.rows_.size()));
    for (long long y = std::max(top_, other.top_); y < bottom; ++y) {
        const Spans& a = rows_[static_cast<std::size_t>(y - top_)];
        const Spans& b = other.rows_[static_cast<std::size_t>(y - other.top_)];
        std::size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i].right <= b[j].left)
                ++i;
            else if (b[j].right <= a[i].left)
                ++j;
            else
                return true;
        }
    }
    return false;
}

Rect Region::BoxWithin(const Rect& clip, RegionKind* kind) const
{
    if (kind != nullptr)
        *kind = RegionNull;
    const long long clipRows = static_cast<long long>(clip.bottom) - clip.top;
    if (rows_.empty() || clip.right <= clip.left || clipRows <= 0 || clipRows > kMaxPolygonRows)
        return {};
    const long long bottom = std::min(static_cast<long long>(top_) + static_cast<long long>(rows_.size()),
                                      static_cast<long long>(clip.bottom));
    Span first{};
    int left = INT_MAX, right = INT_MIN, firstRow = 0, lastRow = 0;
    bool any = false, simple = true, gap = false;
    for (long long y = std::max(top_, clip.top); y < bottom; ++y) {
        // The row's spans cut to the clip, touching pieces joined as a combination joins them.
        int pieces = 0;
        Span one{}, current{};
        for (const Span& s : rows_[static_cast<std::size_t>(y - top_)]) {
            const int l = std::max(s.left, clip.left), r = std::min(s.right, clip.right);
            if (r <= l)
                continue;
            if (pieces > 0 && l <= current.right) {
                current.right = std::max(current.right, r);
            } else {
                ++pieces;
                current = {l, r};
                left = std::min(left, l);
            }
            if (pieces == 1)
                one = current;
            right = std::max(right, current.right);
        }
        if (pieces == 0) {
            gap = any;
            continue;
        }
        if (!any) {
            any = true;
            first = one;
            firstRow = static_cast<int>(y);
            simple = pieces == 1;
        } else if (gap || pieces != 1 || !(one == first)) {
            simple = false;
        }
        gap = false;
        lastRow = static_cast<int>(y);
    }
    if (!any)
        return {};
    if (kind != nullptr)
        *kind = simple ? RegionSimple : RegionComplex;
    return {left, firstRow, right, lastRow + 1};
}

Region Region::Union(const Region& other) const { return Combine(*this, other, Op::Union); }
Region Region::Intersect(const Region& other) const { return Combine(*this, other, Op::Intersect); }
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::Subtract); }

void Region::Offset(int dx, int dy)
{
    if (rows_.empty())
        return;
    top_ += dy;
    if (dx != 0)
        for (Spans& row : rows_)
            for (Span& s : row) {
                s.left += dx;
                s.right += dx;
            }
}

void Region::InflateAxis(int n, bool alongX)
{
    if (n == 0 || rows_.empty())
        return;
    auto shifted = [&](int by) {
        Region copy = *this;
        copy.Offset(alongX ? by : 0, alongX ? 0 : by);
        return copy;
    };
    if (n > 0) {
        Region grown = *this;
        for (int k = 1; k <= n; ++k)
            grown = grown.Union(shifted(-k)).Union(shifted(k));
        *this = std::move(grown);
    } else {
        *this = Intersect(shifted(n)).Intersect(shifted(-n));
    }
}

void Region::Inflate(int nx, int ny)
{
    InflateAxis(nx, true);
    InflateAxis(ny, false);
}

}  // namespace platform
