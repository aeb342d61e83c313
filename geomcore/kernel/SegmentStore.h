#pragma once
// Owner of the segments of one library operation, kept by value so that contours
// and sweep structures may hold pointers to them: elements are only appended, so
// their addresses stay valid for the life of the store. Elements are plain segments
// and never own their points; never delete one individually.

#include <deque>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomLine.h"

class GeomSegmentStore {
public:
    GeomSegmentStore();
    GeomSegmentStore(const GeomSegmentStore&) = delete;
    GeomSegmentStore& operator=(const GeomSegmentStore&) = delete;
    ~GeomSegmentStore();

    // A copy of the scratch element, appended; the caller attaches its points.
    GeomLine* NewLine();
    GeomArc* NewArc();
    GeomBezier3* NewBezier3();
    // A line between two points, made in place (no heap copy to adopt).
    GeomLine* AddLine(InterfacePoint* start, InterfacePoint* end);

    // Stores a copy (sharing the points, keeping the caches); the segment stays the
    // caller's. A segment whose class does not match its kind raises std::bad_cast;
    // a kind outside 1..3 is AlgoException 4.
    GeomSegment* Add(const GeomSegment& segment);
    GeomSegment* Add(GeomSegment* segment) { return Add(*segment); }

    // Stores a copy of a heap plain segment and deletes the original. A class that
    // does not match the kind: AlgoException 2 and the segment is left to the caller;
    // kind outside 1..3: 4. Never adopt a temporary segment (it frees its points).
    GeomSegment* Adopt(GeomSegment* segment);

    std::size_t LineCount() const { return m_lines.size(); }
    std::size_t ArcCount() const { return m_arcs.size(); }
    std::size_t Bezier3Count() const { return m_beziers.size(); }

private:
    // Destroyed in reverse order: Beziers, arcs, lines.
    std::deque<GeomLine> m_lines;
    GeomLine m_lineScratch;
    std::deque<GeomArc> m_arcs;
    GeomArc m_arcScratch;
    std::deque<GeomBezier3> m_beziers;
    GeomBezier3 m_bezierScratch;
};

// The same shape for points.
class PointStore {
public:
    PointStore() = default;
    PointStore(const PointStore&) = delete;
    PointStore& operator=(const PointStore&) = delete;

    InterfacePoint* NewPoint();
    InterfacePoint* NewPoint(const InterfacePoint& p);
    std::size_t Count() const { return m_points.size(); }
    PointDeque& Points() { return m_points; }

private:
    PointDeque m_points;
    InterfacePoint m_scratch;
};
