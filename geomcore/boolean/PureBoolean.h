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
//
// The union, the intersection and the combination also have a second walk (the
// combination's handlers are its own, below), the counting handlers
// (path Handlers): each edge carries the counts of the region above it (countA the
// first contours around it, countB the later ones, depth countA - countB), and the
// handlers below open, pass on and close loops where the operation's keep rule
// holds between two depths. It needs contours that turn the loader's way (a
// record's first contour clockwise, its later ones counter-clockwise); its
// LoadInput loads a contour that turns the other way reversed. The region labels
// stay the default (at about the same speed); the handlers answer the same inputs
// (edges of different shapes running together included) with the same shapes.

#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "geomcore/boolean/UnionSweep.h"

// Which walk answers a run: the region labels or the operation's counting handlers.
enum class BooleanPath { Labels, Handlers };

// The walk the shape functions give the union and intersection they make on this
// thread: Labels unless a BooleanPathScope says otherwise.
BooleanPath ShapeFunctionPath();
class BooleanPathScope {
public:
    explicit BooleanPathScope(BooleanPath path);
    ~BooleanPathScope();
    BooleanPathScope(const BooleanPathScope&) = delete;
    BooleanPathScope& operator=(const BooleanPathScope&) = delete;

private:
    BooleanPath m_before;
};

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
    // How many runs in this process the counting handlers gave up (the caller then
    // tries the next tolerance).
    static long HandlerFailures();

    // -1 keeps the region out of the result; any other value is its label (the
    // index of the record whose tag it carries under recordTagMode 1, else 0).
    int RegionLabel(const std::vector<int>& records) const override;

    // The tag every result shape gets while recordTagMode is 0: none here, the
    // record's tag in the operation classes.
    virtual void* GetFixedTag(const ShapeTagRecord* record) const;

    // Which walk the next Run takes; Handlers only where the class has them.
    BooleanPath path = BooleanPath::Labels;
    virtual bool HasHandlers() const { return false; }
    // Whether the handlers' loops of one tag that abut along a shared stretch are
    // joined after the run (the combinations, where every edge bounds a region).
    virtual bool JoinsSharedStretches() const { return false; }
    // Whether the last Run went through the counting handlers.
    bool RanOnHandlers() const { return m_handlerPath; }

    // ---- the counting handlers ----
    // The engine's call per vertex group: the region labels' walk, or the
    // handlers' (plain start, end and pass-through vertices here, the rest in
    // ProcessGeneralCluster).
    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;
    using UnionSweep::PassThrough;
    // The edge takes the running counts and owner; the running counts then move
    // across it (the counting rule).
    virtual void CrossEdge(BooleanEdge* running, BooleanEdge* edge) const;
    // Region A (a, b) against region B (c, d): 1 B is deeper, 2 A is, 0 equal or
    // either malformed (a negative count, more later contours than first ones).
    virtual int CompareSides(int a, int b, int c, int d) const;
    virtual void OpenAtVertex(int vertex, int lower, int upper, int owner);
    virtual void CloseAtVertex(int vertex, int lower, int upper);
    // parity and loop are not read by the union and the intersection (-1).
    virtual void PassAtVertex(int vertex, int started, int ended, int parity, int loop);
    virtual void OpenAtStart(int lower, int upper, int countA, int countB, int owner);
    virtual void CloseAtEnd(int lower, int upper);
    virtual void PassThrough(int started, int ended);
    virtual void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                    int* startedIds, int* startedGroups, int lowerId);
    virtual void CloseEndingPairs(int endedCount, int* endedIds, int* endedSlots, int vertex);
    virtual void PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex,
                         int* savedA, int* savedB);
    virtual void PassGroups(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int vertex, int* savedA, int* savedB);
    virtual void OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                                   int vertex);
    virtual void ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                       int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                       int upperId, int lowerId);
    // Room in the two scratch arrays (the ending edges' counts of a group).
    virtual void SetScratchCapacity(int capacity);
    void LoadInput() override;

    void RemoveLastVertex();
    void AddPointToLastVertex(InterfacePoint point);
    void ReverseSegment(GeomSegment* segment);
    // The loaded edges as new contours (each closes where a segment ends on the very
    // point object its contour began at); the number of edges.
    int SegmentsToContours(std::deque<GeomContour*>* out) const;
    void Reset();
    int EdgeCount() const { return static_cast<int>(m_edgeList.size()); }

protected:
    // The keep rule between the two regions r = CompareSides compared, of depths
    // depthA and depthB: the base keeps nothing.
    virtual bool Keeps(int, int, int) const { return false; }
    // A failed opening leaves the lower edge the owner passed (the union's rule).
    virtual bool OwnerOnFailedOpen() const { return true; }
    // Whether a loop may open between the two edges (the offset's bridges open none).
    virtual bool MayOpen(int, int) const { return true; }
    // A count's part of a group of coincident edges that carry it together.
    virtual int ShareOf(int count, int group) const { return count / group; }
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
    // Notes whether edges of the group run together (two ending edges of one slot,
    // two starting edges of one group): only then can two loops share a stretch.
    void NoteCoincidentEdges(int endedCount, const int* endedSlots, int startedCount,
                             const int* startedGroups)
    {
        for (int i = 1; i < endedCount && !m_coincidentEdges; ++i)
            m_coincidentEdges = endedSlots[i] == endedSlots[i - 1];
        for (int i = 1; i < startedCount && !m_coincidentEdges; ++i)
            m_coincidentEdges = startedGroups[i] == startedGroups[i - 1];
    }
    bool m_coincidentEdges = false;
    // Whether a region of these counts is kept (the union: covered; the intersection:
    // covered at least coverage deep); malformed counts keep nothing.
    virtual bool SideKept(int countA, int countB) const
    {
        return countA >= 0 && countB >= 0 && countB <= countA && KeptDepth(countA - countB);
    }
    virtual bool KeptDepth(int) const { return false; }
    // A general group where edges run together (two ending edges of one slot, two
    // starting edges of one group): each bundle of coincident edges is one boundary
    // or none, by whether the regions above and below it are kept differently; the
    // boundaries round the vertex are paired in clockwise order, each pair enclosing
    // one kept wedge (closing, passing on or opening a loop), and a starting bundle
    // lays its boundary along one of its edges that runs with the kept side on its
    // right.
    void ConnectCoincidentGroup(int vertex, int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                int* startedIds, int* startedGroups, int lowerId);
    // The combinations' tag rule where an outer loop carries on along a starting
    // edge that runs the way given: the edge's tag record when it is earlier.
    void TakeTagAlong(int loop, int started, int ended, bool startedForward);
    // The combinations' ProcessCluster before their own cases: the labels' walk
    // off the handler path, the parity test, and groups of several vertices;
    // whether it answered the group.
    bool CombinationCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                            int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                            int upperId, int lowerId);
    // The loop takes the tag record when it is of a higher index (an earlier record).
    void TakeTagIfHigher(int loop, const ShapeTagRecord* tag);
    // A group where only edges start.
    void OpenStartingPairsAlone(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                                int vertex);
    int Depth(int edge) const
    {
        const BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
        return e.countA - e.countB;
    }
    bool Forward(int edge) const { return edges[static_cast<std::size_t>(edge)].forward != 0; }
    bool OnResult(int edge) const { return edges[static_cast<std::size_t>(edge)].onResult != 0; }
    // Cuts the loop's end (its back's head, its front's tail) at the vertex and lays
    // on from there the part of the segment (the starting edge's) beyond it.
    void TurnLoopOnto(int loop, bool back, int started, GeomSegment* segment, int vertex);
    // The index of the first of the edges that is on the result, -1 for none.
    int TopmostOnResult(int count, const int* ids) const;
    // The handlers' ProcessCluster.
    void CountingCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                         int* endedSlots, int startedCount, int* startedIds, int* startedGroups, int upperId,
                         int lowerId);

private:
    // A boundary at a coincident group's vertex: a bundle of coincident edges
    // [first, last) of the starting (started) or ending ids, whether the loop leaves
    // the vertex along it (the kept wedge follows it clockwise), the edge that carries
    // it (-1 for a starting bundle until it is connected) and its loop.
    struct BundleEnd {
        int first;
        int last;
        bool started;
        bool departs;
        int edge;
        int loop;
    };
    int BundleCarrier(const BundleEnd& bundle, const int* startedIds, int preferred) const;
    void ConnectBundles(int vertex, BundleEnd& d, BundleEnd& a, const int* startedIds, int topOwner);
    std::vector<BundleEnd> m_bundleEnds;
    std::vector<BundleEnd> m_endingBundles;
    std::vector<int> m_bundleStart;
    // The neighbouring starting edges of a group where nothing ends, in pairs.
    void OpenPairsAlone(int startedCount, int* startedIds, int* startedGroups, int owner, int vertex);
    // LoadInput for the handlers: a contour turning against its family's way is
    // loaded reversed (copies in the segment store).
    void LoadOriented();
    // Splits the loops that pass one point twice into one loop per closed run.
    void SplitPinchedLoops();
    // Joins two outer loops with one tag that run along one stretch both ways
    // (two areas of one kind abutting along edges that run together, the zero-wide
    // strip between them counted outside) into one loop round both.
    void JoinSharedStretches();
    // A hole that passes two points of its outer loop splits the area round it in
    // two: the outer loop becomes two loops touching at those points (as the
    // region labels give them).
    void SplitHolesTouchingTwice();
    // The first input record that covers the point (even-odd over its contours),
    // -1 for none.
    int FrontRecordAt(const InterfacePoint& point) const;

    bool m_onPieces = false;

protected:
    // The scratch arrays of a general group (SetScratchCapacity).
    int m_scratchCapacity = 10;
    std::unique_ptr<int[]> m_savedA{new int[10]};
    std::unique_ptr<int[]> m_savedB{new int[10]};
};

class Weld_Or : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_Or(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
    bool HasHandlers() const override { return true; }
    bool JoinsSharedStretches() const override { return true; }
    double ownTolerance;

protected:
    // The boundary between an uncovered region and a covered one.
    bool Keeps(int r, int depthA, int depthB) const override
    {
        return (r == 1 && depthA == 0) || (r == 2 && depthB == 0);
    }
    bool KeptDepth(int depth) const override { return depth >= 1; }
};

class Weld_And : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_And(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store,
             int coverage);
    int RegionLabel(const std::vector<int>& records) const override;
    bool HasHandlers() const override { return true; }
    bool JoinsSharedStretches() const override { return true; }
    // A lone crossing vertex is answered in place.
    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;
    // A loop never turns onto an edge marked 2.
    void PassAtVertex(int vertex, int started, int ended, int parity, int loop) override;
    // The edges of the first coincidence group take the owner above the group,
    // the others the owner below.
    void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int lowerId) override;
    void PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex, int* savedA,
                 int* savedB) override;
    double ownTolerance;
    int coverage;

protected:
    // A loop never turns onto an edge marked 2 (frame lines of a caller).
    void CheckTurn(int started) const override;
    // The boundary where the depth reaches the coverage: the deeper side at least
    // coverage deep, the shallower less.
    bool Keeps(int r, int depthA, int depthB) const override
    {
        return (r == 1 && depthB >= coverage && depthA < coverage) ||
               (r == 2 && depthA >= coverage && depthB < coverage);
    }
    bool KeptDepth(int depth) const override { return depth >= coverage; }
    bool OwnerOnFailedOpen() const override { return false; }
    int ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin, int lastSum,
                      int startedCount, const int* startedIds) override;
    bool SkipsPassedEdges() const override { return false; }
    int EnclosingDepth() const override { return coverage; }
    bool WithinLimit(int depth, int limit) const override { return depth >= limit; }
    int OneGroupLimit(int) const override { return 0; }
};

class Weld_Combine : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_Combine(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;

    // ---- the counting handlers: countA is the parity of the region above an edge
    // (1 inside), every edge is on the result, and each runs with the inside on its
    // right (a reversed copy where its loaded direction is the other way) ----
    bool HasHandlers() const override { return true; }
    bool JoinsSharedStretches() const override { return true; }
    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;
    void CrossEdge(BooleanEdge* running, BooleanEdge* edge) const override;
    int CompareSides(int a, int b, int c, int d) const override;
    void OpenAtVertex(int vertex, int lower, int upper, int owner) override;
    void CloseAtVertex(int vertex, int first, int second) override;
    void PassAtVertex(int vertex, int started, int ended, int parity, int loop) override;
    void OpenAtStart(int lower, int upper, int parity, int countB, int owner) override;
    void CloseAtEnd(int lower, int upper) override;
    void PassThrough(int started, int ended) override;
    void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int lowerId) override;
    void CloseEndingPairs(int endedCount, int* endedIds, int* endedSlots, int vertex) override;
    void PassOne(int, int*, int, int*, int, int*, int*) override {}
    void PassGroups(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                    int* startedGroups, int vertex, int* savedA, int* savedB) override;
    void OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                           int vertex) override;
    void ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                               int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                               int upperId, int lowerId) override;

private:
    // Whether the edge runs against the way the result takes it (the inside on the
    // right: forward where the region above is outside), and its segment the way the
    // result takes it.
    bool RunsReversed(int edge) const
    {
        return Forward(edge) == (edges[static_cast<std::size_t>(edge)].countA != 0);
    }
    GeomSegment* Directed(int edge);
    // OpenAtVertex without its test for a hole with no owner.
    void OpenLoopAt(int vertex, int lower, int upper, int owner);
    // A group where only edges start: the outermost pair a hole where the group
    // starts inside, the rest outer loops in pairs.
    void OpenStartingPairsAlone(int vertex, int startedCount, int* startedIds, int lowerId);
};

class Even_Combine : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Even_Combine(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
    double ownTolerance;

    // ---- the counting handlers: countA of an edge is 1 where an even number of
    // contour edges lie between the region above it and the unbounded outside,
    // countB that region's winding count; a boundary runs between two covered
    // regions on the side that is even by both. An edge the result takes the
    // other way is reversed: its pieces are reversed copies (the engine's and the
    // records' segments stay as they are) ----
    bool HasHandlers() const override { return true; }
    bool JoinsSharedStretches() const override { return true; }
    void LoadInput() override;
    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;
    void CrossEdge(BooleanEdge* running, BooleanEdge* edge) const override;
    int CompareSides(int a, int b, int c, int d) const override;
    void OpenAtVertex(int vertex, int lower, int upper, int owner) override;
    void CloseAtVertex(int vertex, int upper, int lower) override;
    void PassAtVertex(int vertex, int started, int ended, int parity, int loop) override;
    void OpenAtStart(int lower, int upper, int baseA, int baseB, int owner) override;
    void CloseAtEnd(int lower, int upper) override;
    void PassThrough(int started, int ended) override;
    void CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int lowerId) override;
    void CloseEndingPairs(int endedCount, int* endedIds, int* endedSlots, int vertex) override;
    void PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex, int* savedA,
                 int* savedB) override;
    void PassGroups(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                    int* startedGroups, int vertex, int* savedA, int* savedB) override;
    void OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                           int vertex) override;
    void ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                               int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                               int upperId, int lowerId) override;

private:
    // The direction the result takes the edge in: its forward flag, turned round
    // while the edge is reversed.
    bool Effective(int edge) { return (E(edge).forward != 0) != (Reversed(edge) != 0); }
    void Reverse(int edge) { Reversed(edge) ^= 1; }
    int8_t& Reversed(int edge)
    {
        const auto at = static_cast<std::size_t>(edge);
        if (at >= m_reversed.size())
            m_reversed.resize(std::max(at + 1, edges.size()), 0);
        return m_reversed[at];
    }
    // The edge's segment as the result takes it (a reversed copy while reversed).
    GeomSegment* Laid(int edge);
    // Passes the boundary on from the ending edge to the starting one, turning the
    // starting edge round first where it runs against the ending edge's way.
    void PassFrom(int vertex, int started, int ended, int parity, int loop);
    // The way an ending edge of the group came in (Effective as the group began).
    bool EndedEffective(int ended);
    std::vector<int8_t> m_reversed;
    std::vector<std::pair<int, bool>> m_endedWay;
};

// Stacked shapes knocked out: a region belongs to the earliest record covering it.
class Weld_Topmost : public Pure_Boolean {
public:
    void* GetFixedTag(const ShapeTagRecord* record) const override { return record ? record->tag : nullptr; }
    Weld_Topmost(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store);
    int RegionLabel(const std::vector<int>& records) const override;
};
