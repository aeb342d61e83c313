#pragma once
// The union, intersection and combinations in their handler form, driven by the
// event-form sweep engine (SweepLineMethod). Each input edge carries a
// BooleanEdge; at every vertex group the engine calls ProcessCluster, which
// handles plain contour vertices (a start, an end, a pass-through) directly and
// every other group (several vertices within the tolerance, crossing vertices,
// edges running together) in ProcessGeneralCluster. The counts of the region just
// above an edge are kept on the edge when it starts: countA counts the first
// contours of the records around the region, countB their later contours (holes);
// the depth countA - countB is the number of shapes covering the region. Each
// operation says which regions it keeps (Kept); kept edges are chained into result
// loops with the kept region on their right; a loop absorbed by another points at
// it through parent, a hole names its outer loop in container.

#include <deque>
#include <vector>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/sweep/SweepLine.h"

// What every handler-form operation shares: the loading of input records, the
// BooleanEdge and ResultLoop records, the loop queries and the result readers.
class BooleanSweep : public SweepLineMethod {
public:
    BooleanSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);

    // LoadInput, then the sweep.
    void Run();

    void AddInputVertex(InterfacePoint* point, int startEdge, int endEdge);
    void AddInputEdge(int mark, const ShapeTagRecord* tag, int forward, int family, GeomSegment* segment);
    virtual void LoadInput();
    int IsForward(GeomSegment* segment) const;
    // A vertex of its own for a group of several vertices (kind 2, not swept).
    int AddVertex(InterfacePoint point, int edgeA, int edgeB);
    InterfacePoint* MeanEventPoint(InterfacePoint* out, int vertexCount, const SweepEdgePair* pairs) const;

    int FindLoop(int loop);
    int FindOuterLoop(int loop);
    // The edge's loop when it carries a piece of an open result loop, else -1.
    int EdgeLoop(int edge);
    // The loop owning the region above the edge, through absorbed and hole loops.
    int EdgeOwnerLoop(int edge);
    // Two edges of one vertex whose forward flags disagree: the one that is long
    // in x decides for a short one; two long ones both follow edge A's rise.
    void ReconcileDirections(int edgeA, BooleanEdge* a, int edgeB, BooleanEdge* b);
    // Toggles a's forward flag; only an edge that lies inside the event may flip.
    void FlipDirection(int edgeA, BooleanEdge* a, int edgeB);

    // Result readers: shapes (outer loop first, then its holes), their segments.
    int NextResultShape();
    int NextResultContour();
    int NextResultSegment(GeomSegment** out);

    std::deque<BooleanEdge> edges;
    std::deque<ResultLoop> loops;
    std::deque<GeomShapeRecord*>* inputRecords = nullptr;
    int recordTagMode = 0;

protected:
    // A new representative loop with the given container.
    int NewLoop(int container);
    // The part of a segment up to or from the vertex, kept in the segment store.
    GeomSegment* Head(GeomSegment* segment, int vertex);
    GeomSegment* Tail(GeomSegment* segment, int vertex);
    LoopPiece Piece(int edge, GeomSegment* segment) const;
    void MoveLoop(int into, int from, bool atBack);
    void CrossCounts(const BooleanEdge& edge, int* countA, int* countB) const;

private:
    bool LiesInEvent(int edge) const;
    void LinkResultLoops();

    int m_linked = 0;
    int m_shapeCursor = 0;
    int m_currentLoop = -1;
    std::list<LoopPiece>* m_readPieces = nullptr;
    std::list<LoopPiece>::iterator m_pieceCursor;
};

class UnionSweep : public BooleanSweep {
public:
    UnionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);

    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;

    // Whether the operation keeps a region with these counts (the union: covered
    // by at least one shape; counts that make no sense keep nothing).
    virtual bool Kept(int countA, int countB) const { return countA >= countB + 1 && countB >= 0; }
    void CrossEdge(BooleanEdge* running, BooleanEdge* edge) const;

    void OpenAtStart(int lower, int upper, int countA, int countB, int owner);
    void CloseAtEnd(int lower, int upper);
    void PassThrough(int started, int ended);

    // Every group that is not a plain contour vertex: the boundary edges around the
    // vertex are paired in angular order, each pair enclosing one kept wedge.
    void ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                               int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                               int upperId, int lowerId);

protected:
    // Called before a loop turns from another edge onto the starting edge.
    virtual void CheckTurn(int) const {}
    int Depth(int edge) const;
    // Whether the edge's segment runs against the way the loops are laid (the kept
    // side is on its left); such an edge joins loops as a reversed copy.
    bool Turned(int edge) const;
    GeomSegment* Carried(int edge);
    bool OnResult(int edge) const { return edges[static_cast<std::size_t>(edge)].onResult != 0; }
    BooleanEdge& E(int edge) { return edges[static_cast<std::size_t>(edge)]; }

private:
    // A boundary edge at a group: whether the loop leaves the vertex along it
    // (kept region clockwise after it), whether it starts here, and for a starting
    // edge the index of its coincident group's first entry.
    struct GroupBoundary {
        int edge;
        bool departs;
        bool started;
        int first;
        int loop;  // for an ending edge, the loop it carries
    };
    int ChooseCarrier(int from, int to, const int* startedIds, bool keptBelow) const;
    void ConnectAtVertex(int vertex, const GroupBoundary& d, const GroupBoundary& a);
    // Cuts the piece at one end of a loop at the vertex; a piece that vanishes
    // gives its place to the next one.
    void CutLoopEnd(int loop, bool back, int vertex);
    GeomSegment* Directed(int edge, bool departs);

    std::vector<GroupBoundary> m_bounds;
    std::vector<int> m_regionOwner;
};

// The intersection in its handler form: keeps what at least `coverage` shapes
// cover. A loop never turns onto an edge marked 2 (edges a caller loads as frame
// lines).
class IntersectionSweep : public UnionSweep {
public:
    IntersectionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore, int coverage);

    bool Kept(int countA, int countB) const override { return countA >= countB + coverage && countB >= 0; }

    int coverage;

protected:
    void CheckTurn(int started) const override;
};

// The even-odd combine in its handler form: keeps the areas covered by an even
// number of shapes, at least two. Where the kept side of a boundary is the
// shallower one, the edge joins the loops as a reversed copy.
class EvenCombineSweep : public UnionSweep {
public:
    EvenCombineSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);

    bool Kept(int countA, int countB) const override
    {
        const int depth = countA - countB;
        return countB >= 0 && depth >= 2 && depth % 2 == 0;
    }
};

// The combine in its handler form: keeps the areas covered by an odd number of
// shapes.
class CombineSweep : public UnionSweep {
public:
    CombineSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);

    bool Kept(int countA, int countB) const override
    {
        const int depth = countA - countB;
        return countB >= 0 && depth >= 1 && depth % 2 == 1;
    }
};
