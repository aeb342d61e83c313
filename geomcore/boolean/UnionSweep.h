#pragma once
// The union in its handler form, driven by the event-form sweep engine
// (SweepLineMethod). Each input edge carries a BooleanEdge; at every vertex group
// the engine calls ProcessCluster, which handles plain contour vertices (a start,
// an end, a pass-through) directly and every other group (several vertices within
// the tolerance, crossing vertices, edges running together) in
// ProcessGeneralCluster. The counts of the region just above an edge are kept on
// the edge when it starts: countA counts the first contours of the records around
// the region, countB their later contours (holes); the depth countA - countB is the
// number of shapes covering the region, and the union keeps the boundary between
// depth 0 and depth 1 or more. Kept edges are chained into result loops; a loop
// absorbed by another points at it through parent, a hole names its outer loop in
// container.

#include <deque>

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

    // 1 when region B (c, d) is deeper, 2 when region A (a, b) is, else 0 (also for
    // negative counts and for more holes than outer contours).
    virtual int CompareSides(int a, int b, int c, int d) const;
    void CrossEdge(BooleanEdge* running, BooleanEdge* edge) const;

    void OpenAtStart(int lower, int upper, int countA, int countB, int owner);
    void CloseAtEnd(int lower, int upper);
    void PassThrough(int started, int ended);

    void ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                               int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                               int upperId, int lowerId);
    void OpenAtVertex(int vertex, int lower, int upper, int owner);
    void CloseAtVertex(int vertex, int lower, int upper);
    virtual void PassAtVertex(int vertex, int started, int ended);
    virtual void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                    int* startedIds, int* startedGroups, int lowerId);
    void CloseEndingPairs(int endedCount, int* endedIds, int vertex);
    virtual void PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex);
    void PassGroups(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                    int* startedGroups, int vertex);
    void OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId, int vertex);
    void OpenStartingPairsAlone(int startedCount, int* startedIds, int* startedGroups, int lowerId, int vertex);

protected:
    // Whether the boundary between region A and region B (r from CompareSides, the
    // depths of the two regions) is kept: for the union, where the shallower side
    // is uncovered.
    virtual bool Keeps(int r, int depthA, int depthB) const
    {
        return (r == 1 && depthA == 0) || (r == 2 && depthB == 0);
    }
    // The neighbouring starting edges of a group where nothing ends, tested in pairs.
    void OpenPairsAlone(int startedCount, int* startedIds, int* startedGroups, int owner, int vertex);
    // A failed opening leaves the lower edge the owner passed (the union's rule).
    virtual bool OwnerOnFailedOpen() const { return true; }
    // Passing a boundary on at a group of coincident edges: the starting edge that
    // takes it when the bottom ending edge has slot 0 (-1 for none), whether edges
    // already on the result are passed over, how a candidate's depth stands to the
    // limit, and the limit when all starting edges form one group.
    virtual int ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin, int lastSum,
                              int startedCount, const int* startedIds);
    virtual bool SkipsPassedEdges() const { return true; }
    // The depth of the region around the kept area (0 for the union); another
    // value also turns round the direction tests of a group where nothing ends.
    virtual int EnclosingDepth() const { return 0; }
    virtual bool WithinLimit(int depth, int limit) const { return depth <= limit; }
    virtual int OneGroupLimit(int saved) const { return saved; }
    int Depth(int edge) const;
    // Whether the edge's segment runs against the way the loops are laid (the kept
    // side is its shallower side); such an edge joins loops as a reversed copy.
    virtual bool Turned(int) const { return false; }
    // Whether a starting edge can carry a boundary passed on at a group (any edge
    // for the union, whose depth limits decide).
    virtual bool Bounds(int) const { return true; }
    GeomSegment* Carried(int edge);
    // The direction in which the edge's pieces run in the loops.
    bool Forward(int edge) const { return (edges[static_cast<std::size_t>(edge)].forward != 0) != Turned(edge); }
    bool OnResult(int edge) const { return edges[static_cast<std::size_t>(edge)].onResult != 0; }
    BooleanEdge& E(int edge) { return edges[static_cast<std::size_t>(edge)]; }

    std::vector<int> m_savedA, m_savedB;  // counts of the ending edges before the starting ones are counted
};

// The intersection in its handler form: the union's handlers with the keep test
// turned round (the deeper side must be covered by exactly `coverage` shapes, the
// shallower side may be anything less), and its own rules where a boundary is
// passed on at a group, for owners of starting edges and at a lone crossing.
class IntersectionSweep : public UnionSweep {
public:
    IntersectionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore, int coverage);

    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;
    // A loop never turns onto an edge marked 2 (edges a caller loads as frame lines).
    void PassAtVertex(int vertex, int started, int ended) override;
    void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int lowerId) override;
    void PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex) override;

    int coverage;

protected:
    bool Keeps(int r, int depthA, int depthB) const override
    {
        return (r == 1 && depthB >= coverage && depthA < coverage) ||
               (r == 2 && depthA >= coverage && depthB < coverage);
    }
    bool OwnerOnFailedOpen() const override { return false; }
    int ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin, int lastSum,
                      int startedCount, const int* startedIds) override;
    bool SkipsPassedEdges() const override { return false; }
    int EnclosingDepth() const override { return coverage; }
    bool WithinLimit(int depth, int limit) const override { return depth >= limit; }
    int OneGroupLimit(int) const override { return 0; }
};

// The even-odd combine in its handler form: keeps the areas covered by an even
// number of shapes, at least two. The union's handlers carry it with the sides
// compared by that rule instead of by depth: a boundary lies between a kept
// region and one that is not, and the kept side plays the deeper side's part.
class EvenCombineSweep : public UnionSweep {
public:
    EvenCombineSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);

    // 1 when region B (c, d) is kept and region A (a, b) is not, 2 the other way, else 0.
    int CompareSides(int a, int b, int c, int d) const override;

protected:
    bool Keeps(int r, int, int) const override { return r != 0; }
    bool Turned(int edge) const override;
    bool Bounds(int edge) const override;
    int ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin, int lastSum,
                      int startedCount, const int* startedIds) override;
    bool WithinLimit(int, int) const override { return true; }

public:
    void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int lowerId) override;

private:
    // The counts of the region just below the edge (below its group of coincident
    // edges when it started in one).
    void CountsBelow(int edge, int* a, int* b) const;
    struct Below {
        int countA, countB;
        bool set;
    };
    std::vector<Below> m_below;
};
