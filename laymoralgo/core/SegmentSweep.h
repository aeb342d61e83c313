#pragma once
// A sweep line moving along x over a set of segments, keeping those that cross it in
// order of y; hooks per slab between events and after each event. Built on it: the
// raster fill of outlines into span grids and the relation of two outlines.

#include "laymoralgo/core/NSpanRow.h"
#include "laymoralgo/geometry/NPolygon.h"

#include <vector>

class SegmentSweep {
public:
    static constexpr double kNone = 1000000000.0;

    SegmentSweep(const NSegment* segs, int count);
    virtual ~SegmentSweep() = default;

    double NextStartX(int index) const;
    double NextEndX() const;
    void SortActive(double x);
    void AddStarting(int& next, double x);
    void RemoveEnded(double x);
    virtual void Sweep();
    void SortByStart();
    virtual void Slab(double, double) {}
    virtual void AfterEvent(double) {}
    void Run();

    // The order of two segments at x: -1 a below b, +1 above, 0 not told apart.
    static int Order(const NSegment& a, const NSegment& b, double x);

protected:
    const NSegment* m_segs;
    int m_count;
    std::vector<const NSegment*> m_active;
    std::vector<const NSegment*> m_byStart;
};

// Marks the cells of a grid (one span row per x cell, spans of y cells) covered by
// clockwise outer rings, leaving out counter-clockwise holes.
class RasterSweep : public SegmentSweep {
public:
    RasterSweep(const NSegment* segs, int count, NSpanGrid& grid, const NPos& origin)
        : SegmentSweep(segs, count), m_grid(grid), m_origin(origin)
    {}
    void Slab(double x1, double x2) override;
    void MarkCells(double x, int column);

private:
    NSpanGrid& m_grid;
    NPos m_origin;
};

// Relation of outline A (the first nA segments) and outline B (the rest).
class OverlapSweep : public SegmentSweep {
public:
    OverlapSweep(const NSegment* segs, int count, int nA) : SegmentSweep(segs, count), m_nA(nA) {}
    void Sweep() override;
    double NextCrossingX(double x0);
    void AfterEvent(double x) override;
    int Run();

private:
    int OutlineOf(const NSegment* s) const { return (s - m_segs) < m_nA ? 0 : 1; }
    int m_nA;
    int m_outermost = -1;
    int m_result = 1;
};

enum OutlineRelationCode { kOverlap = 0, kApart = 1, kBInsideA = 2, kAInsideB = 3 };

// 0 the outlines overlap, 1 apart, 2 B inside A, 3 A inside B.
int OutlineRelation(const NShape& a, const NShape& b);
// Fills grid with the outline; origin is the outline's box corner (snapped down to whole
// numbers when asked).
void RasterOutline(const NShape& outline, NSpanGrid& grid, NPos& origin, bool snap);
void RasterOutlines(const NShape* outlines, int count, const NBox& region, NSpanGrid& grid, bool keep);
