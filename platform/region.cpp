#include "platform/region.h"

#include <algorithm>
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

PolygonRows::PolygonRows(const Point* points, int count)
{
    if (points == nullptr || count < 3)
        return;
    int minY = INT_MAX, maxY = INT_MIN;
    for (int i = 0; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Rows beyond any board (an outline from a damaged file at absurd coordinates) make no
    // region: the caller takes the empty region as one it could not make.
    const long long rows = static_cast<long long>(maxY) - minY;
    if (rows <= 0 || rows > Region::kMaxPolygonRows)
        return;
    top_ = minY;
    // Each edge crosses the row centres from its first row to the one before its last (a
    // level edge none). Where it crosses a centre y + 0.5, the first pixel whose centre
    // lies at or right of it is px + ceil(num / den), num = (2 (y - py) + 1) dx - dy and
    // den = 2 dy (signs made den positive): whole numbers, stepped from row to row without
    // a division, and exact where a double would round.
    struct Edge {
        long long q, rest, step, stepRest;  // rest: q den - num, in [0, den)
        int den, px, lastRow, winding;
    };
    const auto floorDiv = [](long long n, long long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); };
    std::vector<Edge> edges;
    std::vector<int> firstRows;
    edges.reserve(static_cast<std::size_t>(count));
    firstRows.reserve(static_cast<std::size_t>(count));
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        const Point& p = points[i];
        const Point& q = points[i + 1 < count ? i + 1 : 0];
        if (p.y == q.y)
            continue;
        const long long dx = static_cast<long long>(q.x) - p.x, dy = static_cast<long long>(q.y) - p.y;
        const long long sign = dy > 0 ? 1 : -1, den = 2 * dy * sign;
        const int firstRow = std::min(p.y, q.y), lastRow = std::max(p.y, q.y);
        const long long num = ((2 * (static_cast<long long>(firstRow) - p.y) + 1) * dx - dy) * sign;
        const long long first = -floorDiv(-num, den), step = 2 * dx * sign;
        const long long stepWhole = floorDiv(step, den);
        edges.push_back({first, first * den - num, stepWhole, step - stepWhole * den, static_cast<int>(den),
                         p.x, lastRow, dy > 0 ? 1 : -1});
        firstRows.push_back(firstRow);
        total += static_cast<std::size_t>(lastRow - firstRow);
    }
    // The edges by their first row (a counting sort: linear in the edges and rows).
    std::vector<int> starts(static_cast<std::size_t>(rows) + 1, 0);
    for (int first : firstRows)
        ++starts[static_cast<std::size_t>(first - minY) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    std::vector<int> byStart(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        byStart[static_cast<std::size_t>(starts[static_cast<std::size_t>(firstRows[i] - minY)]++)] =
            static_cast<int>(i);
    // Every edge gives one crossing a row from its first row to the one before its last:
    // `total` in all, written through plain pointers.
    pixels_.resize(total);
    windings_.resize(total);
    rowStarts_.resize(static_cast<std::size_t>(rows) + 1);
    int* const pixels = pixels_.data();
    int* const windings = windings_.data();
    int* rowStart = rowStarts_.data();
    int at = 0;
    std::vector<int> active;
    std::size_t next = 0;
    for (int y = minY; y < maxY; ++y) {
        *rowStart++ = at;
        for (; next < byStart.size() && firstRows[static_cast<std::size_t>(byStart[next])] <= y; ++next)
            active.push_back(byStart[next]);
        std::size_t kept = 0;
        for (const int i : active) {
            Edge& e = edges[static_cast<std::size_t>(i)];
            pixels[at] = static_cast<int>(e.px + e.q);
            windings[at] = e.winding;
            ++at;
            // Without a branch: whether the remainder borrows is as good as random.
            e.rest -= e.stepRest;
            const long long borrow = e.rest >> 63;  // -1 or 0
            e.rest += borrow & e.den;
            e.q += e.step - borrow;
            if (e.lastRow > y + 1)
                active[kept++] = i;
        }
        active.resize(kept);
    }
    *rowStart = at;
}

namespace {

// A row's pixels from its crossings: pixel x is covered where the windings of the
// crossings at or left of its centre do not sum to 0. `cuts` is sorted by pixel; the
// runs (maximal, left to right) within [from, to) go to emit, after the windings of
// the crossings at or left of `from` (`base`).
template <class Emit>
void RowRuns(const PolygonRows::Crossing* cuts, std::size_t n, int base, int from, int to, Emit emit)
{
    int winding = base;
    int start = from;
    for (std::size_t i = 0; i < n;) {
        const int at = cuts[i].pixel;
        int sum = 0;
        for (; i < n && cuts[i].pixel == at; ++i)
            sum += cuts[i].winding;
        if (sum == 0)
            continue;
        const bool was = winding != 0;
        winding += sum;
        if (!was && winding != 0) {
            start = at;
        } else if (was && winding == 0 && at > start) {
            emit(start, at);
        }
    }
    if (winding != 0 && to > start)
        emit(start, to);
}

// The box and kind of pixel runs gathered row by row, as Region::BoxWithin reports them:
// one rectangle only when every row met holds the same single run and no row between
// holds none.
struct BoxGather {
    Region::Span first{};
    int left = INT_MAX, right = INT_MIN, firstRow = 0, lastRow = 0;
    bool any = false, simple = true, gap = false;
    // The row under way.
    int pieces = 0;
    Region::Span one{}, current{};

    void Run(int l, int r)
    {
        if (r <= l)
            return;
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
    void EndRow(long long y)
    {
        if (pieces == 0) {
            gap = any;
        } else {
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
        pieces = 0;
    }
    Rect Result(RegionKind* kind) const
    {
        if (!any)
            return {};
        if (kind != nullptr)
            *kind = simple ? RegionSimple : RegionComplex;
        return {left, firstRow, right, lastRow + 1};
    }
};

bool UsableClip(const Rect& clip)
{
    const long long clipRows = static_cast<long long>(clip.bottom) - clip.top;
    return clip.right > clip.left && clipRows > 0 && clipRows <= Region::kMaxPolygonRows;
}

}  // namespace

namespace {

// A row's crossings in pixel order.
void SortedRow(const int* pixels, const int* windings, int n, std::vector<PolygonRows::Crossing>& row)
{
    row.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        row[static_cast<std::size_t>(i)] = {pixels[i], windings[i]};
    std::sort(row.begin(), row.end(), [](const PolygonRows::Crossing& a, const PolygonRows::Crossing& b) {
        return a.pixel < b.pixel;
    });
}

}  // namespace

bool PolygonRows::IsEmpty() const
{
    std::vector<Crossing> row;
    for (std::size_t y = 0; y + 1 < rowStarts_.size(); ++y) {
        SortedRow(pixels_.data() + rowStarts_[y], windings_.data() + rowStarts_[y],
                  rowStarts_[y + 1] - rowStarts_[y], row);
        bool covered = false;
        RowRuns(row.data(), row.size(), 0, INT_MIN, INT_MIN, [&](int, int) { covered = true; });
        if (covered)
            return false;
    }
    return true;
}

Rect PolygonRows::BoxWithin(const Rect& clip, RegionKind* kind) const
{
    Rect box;
    RegionKind found = RegionNull;
    BoxesWithin(&clip, 1, &box, &found);
    if (kind != nullptr)
        *kind = found;
    return box;
}

void PolygonRows::BoxesWithin(const Rect* clips, int n, Rect* boxes, RegionKind* kinds) const
{
    std::vector<BoxGather> gathers(static_cast<std::size_t>(std::max(n, 0)));
    long long first = LLONG_MAX, last = LLONG_MIN;
    const long long rows = static_cast<long long>(rowStarts_.size()) - 1;
    for (int c = 0; c < n; ++c) {
        boxes[c] = {};
        kinds[c] = RegionNull;
        if (rows <= 0 || !UsableClip(clips[c]))
            continue;
        first = std::min(first, std::max<long long>(top_, clips[c].top));
        last = std::max(
            last, std::min(static_cast<long long>(top_) + rows, static_cast<long long>(clips[c].bottom)));
    }
    // Per row, the clips across it; for each, the windings of the crossings at or left of
    // its first pixel and, in order, the crossings inside it give the runs.
    std::vector<int> across;
    std::vector<std::vector<Crossing>> inside(gathers.size());
    for (long long y = first; y < last; ++y) {
        across.clear();
        for (int c = 0; c < n; ++c)
            if (y >= clips[c].top && y < clips[c].bottom && UsableClip(clips[c])) {
                across.push_back(c);
                inside[static_cast<std::size_t>(c)].clear();
            }
        const std::size_t row = static_cast<std::size_t>(y - top_);
        const int* pixels = pixels_.data() + rowStarts_[row];
        const int* windings = windings_.data() + rowStarts_[row];
        const int count = rowStarts_[row + 1] - rowStarts_[row];
        for (const int c : across) {
            const int left = clips[c].left, right = clips[c].right;
            // Without branches: the winding at the first pixel, and how many crossings lie
            // inside (mostly none: a narrow strip).
            const unsigned width = static_cast<unsigned>(right) - static_cast<unsigned>(left) - 1u;
            int base = 0, within = 0, i = 0;
#if defined(__SSE2__)
            // Four crossings at a time.
            const __m128i l4 = _mm_set1_epi32(left), r4 = _mm_set1_epi32(right);
            __m128i base4 = _mm_setzero_si128(), within4 = _mm_setzero_si128();
            for (; i + 4 <= count; i += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(windings + i));
                const __m128i past = _mm_cmpgt_epi32(p, l4);  // right of the first pixel
                base4 = _mm_add_epi32(base4, _mm_andnot_si128(past, w));
                within4 = _mm_sub_epi32(within4, _mm_and_si128(past, _mm_cmpgt_epi32(r4, p)));
            }
            alignas(16) int lanes[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), base4);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), within4);
            base = lanes[0] + lanes[1] + lanes[2] + lanes[3];
            within = lanes[4] + lanes[5] + lanes[6] + lanes[7];
#endif
            for (; i < count; ++i) {
                base += windings[i] & -static_cast<int>(pixels[i] <= left);
                within += static_cast<int>(
                    static_cast<unsigned>(pixels[i]) - static_cast<unsigned>(left) - 1u < width);
            }
            if (within > 0)
                for (int i = 0; i < count; ++i)
                    if (pixels[i] > left && pixels[i] < right)
                        inside[static_cast<std::size_t>(c)].push_back({pixels[i], windings[i]});
            std::vector<Crossing>& in = inside[static_cast<std::size_t>(c)];
            if (in.size() > 1)
                std::sort(in.begin(), in.end(),
                          [](const Crossing& a, const Crossing& b) { return a.pixel < b.pixel; });
            BoxGather& gather = gathers[static_cast<std::size_t>(c)];
            RowRuns(in.data(), in.size(), base, left, clips[c].right,
                    [&](int l, int r) { gather.Run(l, r); });
            gather.EndRow(y);
        }
    }
    for (int c = 0; c < n; ++c)
        if (UsableClip(clips[c]))
            boxes[c] = gathers[static_cast<std::size_t>(c)].Result(&kinds[c]);
}

Region PolygonRows::ToRegion() const
{
    Region r;
    if (rowStarts_.size() < 2)
        return r;
    r.top_ = top_;
    r.rows_.resize(rowStarts_.size() - 1);
    std::vector<Crossing> row;
    for (std::size_t y = 0; y + 1 < rowStarts_.size(); ++y) {
        SortedRow(pixels_.data() + rowStarts_[y], windings_.data() + rowStarts_[y],
                  rowStarts_[y + 1] - rowStarts_[y], row);
        Spans& spans = r.rows_[y];
        RowRuns(row.data(), row.size(), 0, INT_MIN, INT_MIN, [&](int left, int right) {
            spans.push_back({left, right});
        });
    }
    r.Trim();
    return r;
}

Region Region::FromPolygon(const Point* points, int count) { return PolygonRows(points, count).ToRegion(); }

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
    if (rows_.empty() || !UsableClip(clip))
        return {};
    const long long bottom = std::min(static_cast<long long>(top_) + static_cast<long long>(rows_.size()),
                                      static_cast<long long>(clip.bottom));
    BoxGather gather;
    for (long long y = std::max(top_, clip.top); y < bottom; ++y) {
        // The row's spans cut to the clip, touching pieces joined as a combination joins them.
        for (const Span& s : rows_[static_cast<std::size_t>(y - top_)])
            gather.Run(std::max(s.left, clip.left), std::min(s.right, clip.right));
        gather.EndRow(y);
    }
    return gather.Result(kind);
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
    if (n > 0 && alongX) {
        // Each span widened by n on both sides, spans that then meet or touch merged: the
        // union of the copies, row by row.
        for (Spans& row : rows_) {
            std::size_t kept = 0;
            for (std::size_t k = 0; k < row.size(); ++k) {
                const Span wide{row[k].left - n, row[k].right + n};
                if (kept > 0 && wide.left <= row[kept - 1].right)
                    row[kept - 1].right = std::max(row[kept - 1].right, wide.right);
                else
                    row[kept++] = wide;
            }
            row.resize(kept);
        }
    } else if (n > 0) {
        // Taller than any board, the union cannot be made, as for any union.
        if (static_cast<long long>(rows_.size()) + 2LL * n > kMaxPolygonRows) {
            *this = Region();
            return;
        }
        // The copies shifted by -reach .. reach united, the reach grown threefold a step.
        Region grown = *this;
        for (int reach = 0; reach < n;) {
            const int step = std::min(2 * reach + 1, n - reach);
            Region down = grown, up = grown;
            down.Offset(0, -step);
            up.Offset(0, step);
            grown = grown.Union(down).Union(up);
            reach += step;
        }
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
