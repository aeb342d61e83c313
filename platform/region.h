// Pixel regions: sets of whole pixels kept as sorted spans row by row, made from
// rectangles and polygons and combined by union, intersection and difference. The regions
// of piece outlines on the board (overlap tests, label fitting, fitting into free space)
// are these.
//
// Fill rule (pinned): a polygon covers pixel (x, y) when the pixel's centre
// (x + 0.5, y + 0.5) lies inside it by the winding rule; a centre exactly on an edge counts
// for the edge's left and top side, so a rectangle's polygon covers what the rectangle
// region of the same corners covers (left and top edges in, right and bottom edges out).
#pragma once

#include <vector>

#include "platform/types.h"

namespace platform {

// What a region holds, as the window system's region calls reported it.
enum RegionKind { RegionError = 0, RegionNull = 1, RegionSimple = 2, RegionComplex = 3 };

class Region {
public:
    struct Span {
        int left, right;  // pixels left .. right - 1
        friend bool operator==(const Span&, const Span&) = default;
    };

    Region() = default;
    static Region FromRect(int left, int top, int right, int bottom);
    static Region FromRect(const Rect& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
    // A closed polygon (the last point joins the first), winding fill.
    // A rectangle or polygon more than kMaxPolygonRows rows high (beyond any board: an
    // outline from a damaged file) gives the empty region.
    static constexpr long long kMaxPolygonRows = 1 << 16;
    static Region FromPolygon(const Point* points, int count);
    static Region FromPolygon(const std::vector<Point>& points)
    {
        return FromPolygon(points.data(), static_cast<int>(points.size()));
    }

    bool IsEmpty() const { return rows_.empty(); }
    // Null, simple (one rectangle) or complex.
    RegionKind Kind() const;
    Rect Box() const;
    bool Contains(int x, int y) const;
    long long PixelCount() const;

    // Whether the two share a pixel: Intersect(other) not empty, without making it.
    bool Meets(const Region& other) const;
    // Intersect(FromRect(clip)).Box(), and its Kind() when asked, without making it.
    Rect BoxWithin(const Rect& clip, RegionKind* kind = nullptr) const;
    Region Union(const Region& other) const;
    Region Intersect(const Region& other) const;
    Region Subtract(const Region& other) const;
    void Offset(int dx, int dy);
    // Grows (positive) or shrinks (negative) by whole pixels along x, then along y: growing
    // by n unites the copies shifted by every offset from -n to n, shrinking intersects the
    // copies shifted by -n and by n. A growth taller than kMaxPolygonRows gives the empty
    // region, as a union that tall does.
    void Inflate(int nx, int ny);

    friend bool operator==(const Region& a, const Region& b)
    {
        return a.top_ == b.top_ && a.rows_ == b.rows_;
    }

private:
    friend class PolygonRows;
    enum class Op { Union, Intersect, Subtract };
    static Region Combine(const Region& a, const Region& b, Op op);
    void Trim();
    void InflateAxis(int n, bool alongX);

    int top_ = 0;                          // the row of rows_[0]
    std::vector<std::vector<Span>> rows_;  // first and last rows are never empty
};

// A closed polygon's pixel rows as FromPolygon fills them, kept as each row's crossings
// (the first pixel at or right of each, and its winding) without making the spans: for a
// caller that asks a few strips of an outline (label fitting), what the region would
// answer at a fraction of its making.
class PolygonRows {
public:
    struct Crossing {
        int pixel;
        int winding;
    };

    PolygonRows(const Point* points, int count);
    explicit PolygonRows(const std::vector<Point>& points)
        : PolygonRows(points.data(), static_cast<int>(points.size()))
    {}
    // FromPolygon(...).IsEmpty().
    bool IsEmpty() const;
    // FromPolygon(...).BoxWithin(clip, kind).
    Rect BoxWithin(const Rect& clip, RegionKind* kind = nullptr) const;
    // BoxWithin of n clips, in one walk over the rows they ask.
    void BoxesWithin(const Rect* clips, int n, Rect* boxes, RegionKind* kinds) const;
    // FromPolygon(...).
    Region ToRegion() const;

private:
    int top_ = 0;  // the row of rowStarts_[0]
    // Row i's crossings are pixels_ and windings_ [rowStarts_[i], rowStarts_[i + 1]), in no
    // order within the row.
    std::vector<int> rowStarts_;
    std::vector<int> pixels_;
    std::vector<int> windings_;
};

}  // namespace platform
