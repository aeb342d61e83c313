#pragma once
// The boolean operations on shape records, on the event-form sweep engine.
// Pure_Boolean loads its input records (one edge and one vertex per segment) and
// runs the sweep; at every vertex group the handlers of UnionSweep track the
// region above each edge and lay the result loops wherever the regions on both
// sides of an edge get different labels from the operation's rule (RegionLabel).
//
// Coverage is counted per input record with the even-odd rule, so neither the
// orientation of the contours nor a record that winds twice changes the answer:
//   Weld_Or       covered by at least one record;
//   Weld_And      covered by at least `coverage` records;
//   Weld_Combine  covered by an odd number of records;
//   Even_Combine  covered by an even number of records, at least two.
// With recordTagMode 1 a region takes the tag record of the earliest record that
// covers it and regions with different tags come back as separate shapes.
//
// Result loops run clockwise (y up) for outer loops and counter-clockwise for holes.

#include <deque>
#include <list>
#include <vector>

#include "geomcore/boolean/UnionSweep.h"

class Pure_Boolean : public UnionSweep {
public:
    Pure_Boolean(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);
    Pure_Boolean(double tolerance, const ShapeTagRecord* tagRecord, PointDeque* pointStore,
                 GeomSegmentStore* segmentStore);
    ~Pure_Boolean() override;

    // LoadInput and the event sweep. Where the event walk loses the order of its
    // edges (code 4 or 2: crossings crowded closer than the tolerance, or a result
    // loop turning against its kind that is no sliver), the input came as records
    // and no edge is marked, the piece-form engine runs the same operation over
    // them instead.
    void Run();
    // The same operation over the input records on the piece-form engine alone.
    void RunOnPieces();
    // Whether the same records and labels can go to the piece engine.
    bool CanRunOnPieces() const;
    // Whether no result loop of the walk turns against its kind (outer loops
    // clockwise, holes counter-clockwise; a loop of no area passes).
    bool LoopsTurnTheirWay() const;
    // Empties the loops that hold no hole and either turn against their kind but
    // are thinner than the tolerance (slivers between edges that meet within it)
    // or have no area at all (along one line and back); the result readers pass
    // over empty loops. Whether every loop left turns its way.
    bool DropSlivers();
    // Whether the last run went through the piece-form engine.
    bool RanOnPieces() const { return m_onPieces; }
    // How many runs in this process the event walk gave up and the piece-form
    // engine answered (the crowded scenes the walk still loses).
    static long PieceRuns();

    // -1 keeps the region out of the result; any other value is its label (the
    // index of the record whose tag it carries under recordTagMode 1, else 0).
    int RegionLabel(const std::vector<int>& records) const override;

    // The tag every result shape gets while recordTagMode is 0: none here, the
    // record's tag in the operation classes.
    virtual void* GetFixedTag(const ShapeTagRecord* record) const;

    void RemoveLastVertex();
    void AddPointToLastVertex(InterfacePoint point);
    void ReverseSegment(GeomSegment* segment);
    // The loaded edges as new contours (each closes where a segment ends on the very
    // point object its contour began at); the number of edges.
    int SegmentsToContours(std::deque<GeomContour*>* out) const;
    void Reset();
    int EdgeCount() const { return static_cast<int>(m_edgeList.size()); }

private:
    bool m_onPieces = false;
};

class Weld_Or : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_Or(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;
};

class Weld_And : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_And(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store,
             int coverage);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;
    int coverage;

protected:
    // A loop never turns onto an edge marked 2 (frame lines of a caller).
    void CheckTurn(int started) const override;
};

class Weld_Combine : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_Combine(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;
};

class Even_Combine : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Even_Combine(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;
};

// Stacked shapes knocked out: a region belongs to the earliest record covering it.
class Weld_Topmost : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_Topmost(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
};
