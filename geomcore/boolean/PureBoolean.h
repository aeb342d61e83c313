#pragma once
// The boolean operations on shape records, built on the sweep engine. Pure_Boolean
// loads its input records (one edge and one vertex per segment), runs the sweep and
// decides, at every vertex group, which shapes cover the region above each new
// piece. A piece is on the result boundary when the regions on its two sides get
// different labels from the operation's rule (RegionLabel); the boundary pieces are
// then traced into closed loops, each hole chained to the outer loop around it.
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

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/sweep/SweepEngine.h"

// The tag that result shapes carry back to the caller; tags are pointer-sized.
struct ShapeTagRecord {
    void* tag = nullptr;
    int16_t index = -1;
};

struct BooleanEdge {
    int32_t mark = 0;
    const ShapeTagRecord* tag = nullptr;
    int32_t forward = 1;  // runs forward in sweep order
    int32_t family = 1;   // 1 first contour of its record, 0 later ones
    int32_t onResult = 0;
    int32_t spare = 0;
    int32_t atBack = 0;
    int32_t loop = -1;
    int32_t countA = 0;
    int32_t countB = 0;
    int32_t owner = -1;
    int32_t shape = -1;  // index of its input record
};

struct LoopPiece {
    int32_t mark = 0;
    GeomSegment* segment = nullptr;  // in the segment store, not owned
    // Where two result regions meet along a piece: the other region's piece, which
    // runs the other way (its LoopPiece address in the operation's loops), else 0.
    intptr_t link = 0;
    int32_t fourth = -1;
};

struct ResultLoop {
    int32_t parent = -1;     // union-find: itself for a representative
    int32_t container = -1;  // the outer loop of a hole, -1 for an outer loop
    std::list<LoopPiece> pieces;
    const ShapeTagRecord* tagRecord = nullptr;  // per-loop tag (recordTagMode 1)
    int32_t linked = 0;
    int32_t next = -1;  // next loop of the same shape
    int32_t last = -1;  // last loop of the shape's chain (on the outer loop)
    GeomBoundBox box;
    int32_t spare = 0;
};

// 1 when the segment runs forward in sweep order: to greater x, or, when it is
// shorter than the tolerance in x, to greater y.
int SegmentRunsForward(const GeomSegment* segment, double tolerance);
// The mean of the points of the first vertexCount records' vertices (out unchanged
// for none).
InterfacePoint* MeanOfVertices(InterfacePoint* out, const std::deque<SweepEvent>& vertices, int vertexCount,
                               const SweepEdgePair* pairs);

// Loads input records as the sweep's edges and vertices: per record and contour,
// every segment copied into the store, one edge (addEdge(copy, family, record
// index)) and the vertex at its start (addVertex(start, edge, previous edge)). The
// first contour of a record of orientation +1 is family 1, its later ones 0 (the
// other way round for orientation -1).
template <class AddEdge, class AddVertex>
void LoadShapeRecords(const std::deque<GeomShapeRecord*>& records, GeomSegmentStore* store, int firstEdge,
                      AddEdge addEdge, AddVertex addVertex)
{
    int edge = firstEdge;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const GeomShapeRecord* rec = records[r];
        if (!rec)
            continue;
        int family = rec->orientation == 1 ? 1 : 0;
        for (const GeomContour* contour : rec->contours) {
            const int first = edge;
            const int count = static_cast<int>(contour->segments.size());
            for (int i = 0; i < count; ++i) {
                GeomSegment* copy = store->Add(*contour->segments[static_cast<std::size_t>(i)]);
                addEdge(copy, family, static_cast<int>(r));
                addVertex(copy->start, edge, i == 0 ? first + count - 1 : edge - 1);
                ++edge;
            }
            family = rec->orientation == 1 ? 0 : 1;
        }
    }
}

class Pure_Boolean : public SweepPieceEngine {
public:
    Pure_Boolean(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);
    Pure_Boolean(double tolerance, const ShapeTagRecord* tagRecord, PointDeque* pointStore,
                 GeomSegmentStore* segmentStore);
    ~Pure_Boolean() override;

    // LoadInput, the sweep, then the tracing of the result loops.
    void Run();

    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId, int lowerId) override;

    // -1 keeps the region out of the result; any other value is its label (the
    // index of the record whose tag it carries under recordTagMode 1, else 0).
    virtual int RegionLabel(const std::vector<int>& records) const;

    // The tag every result shape gets while recordTagMode is 0: none here, the
    // record's tag in the operation classes.
    virtual void* GetFixedTag(const ShapeTagRecord* record) const;

    int FindLoop(int loop);
    int FindOuterLoop(int loop);
    void AddInputVertex(InterfacePoint* point, int startEdge, int endEdge);
    void AddInputEdge(int mark, const ShapeTagRecord* tag, int forward, int family, GeomSegment* segment,
                      int shape = -1);
    void RemoveLastVertex();
    void AddPointToLastVertex(InterfacePoint point);
    virtual void LoadInput();
    void ReverseSegment(GeomSegment* segment);
    int IsForward(GeomSegment* segment) const;
    int AddVertex(InterfacePoint point, int edgeA, int edgeB);
    // The mean of the points of the first vertexCount records' vertices.
    InterfacePoint* MeanEventPoint(InterfacePoint* out, int vertexCount, const SweepEdgePair* pairs) const;
    // The loaded edges as new contours (each closes where a segment ends on the very
    // point object its contour began at); the number of edges.
    int SegmentsToContours(std::deque<GeomContour*>* out) const;
    void Reset();

    // Result readers: shapes, their loops (outer first), the loops' pieces.
    int NextResultShape();
    int NextResultContour();
    int NextResultPiece(LoopPiece* out);
    int NextResultSegment(GeomSegment** out);
    // The pieces of the loop NextResultContour made current (null before).
    std::list<LoopPiece>* CurrentPieces() const { return readPieces; }
    // The tag record of the shape NextResultShape made current.
    const ShapeTagRecord* CurrentShapeTag() const;

    std::deque<BooleanEdge> edges;
    std::deque<ResultLoop> loops;
    std::deque<GeomShapeRecord*>* inputRecords = nullptr;
    int recordTagMode = 0;
    const ShapeTagRecord* tagRecord = nullptr;

protected:
    int Label(int region);

private:
    int Toggle(int region, int record);
    void SyncEdges();
    void TraceLoops();
    void LinkResultLoops();

    int linked = 0;
    int shapeCursor = 0;
    int currentLoop = -1;
    int currentShape = -1;
    std::list<LoopPiece>* readPieces = nullptr;
    std::list<LoopPiece>::iterator pieceCursor;

    // Regions: sorted lists of the records covering them, interned.
    std::map<std::vector<int>, int> regionIndex;
    std::vector<std::vector<int>> regions;
    std::vector<int> regionLabels;
    std::unordered_map<uint64_t, int> toggles;

    // Per edge id (pieces): the regions on both sides, the boundary flag, and the
    // face references used to find the outer loop of a hole.
    std::vector<int> regionAbove, regionBelow;
    std::vector<char> boundary;
    std::vector<int> upFace, belowFace;
    // Per group: boundary pieces counter-clockwise from straight down, the group's
    // run of `around` starting at aroundStart[group].
    std::vector<int> around;
    std::vector<int> aroundStart;
    std::vector<int> posLeft, posRight;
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
    Weld_And(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store, int coverage);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;
    int coverage;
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
