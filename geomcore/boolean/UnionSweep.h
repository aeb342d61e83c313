#pragma once
// The union, intersection and combinations in their handler form, driven by the
// event-form sweep engine (SweepLineMethod). Each input edge carries a
// BooleanEdge; at every vertex group the engine calls ProcessCluster, which
// carries loops through plain contour vertices directly and handles every other
// group (starts and ends of contours, several vertices within the tolerance,
// crossing vertices, edges running together) in ProcessGeneralCluster. A region
// is the set of input records covering it by the even-odd rule of each record
// (interned; the orientation of the input plays no part); an edge keeps the id of
// the region just above it in countA. Each operation labels regions
// (RegionLabel): -1 keeps a region out, other labels keep it, and a boundary runs
// wherever the labels on both sides differ. Loops run with the kept region on
// their right; a loop absorbed by another points at it through parent, a hole
// names its outer loop in container.

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geomcore/boolean/BooleanRecords.h"
#include "geomcore/shared/AlgoException.h"
#include "geomcore/sweep/SweepLine.h"

// What every handler-form operation shares: the loading of input records, the
// BooleanEdge and ResultLoop records, the loop queries and the result readers.
class BooleanSweep : public SweepLineMethod {
public:
    BooleanSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);
    ~BooleanSweep() override;

    // LoadInput, then the sweep.
    void Run();

    void AddInputVertex(InterfacePoint* point, int startEdge, int endEdge);
    void AddInputEdge(int mark, const ShapeTagRecord* tag, int forward, int family, GeomSegment* segment,
                      int shape = -1);
    virtual void LoadInput();
    void StartWalk() override { SetEdgeRecords(0, edges.data(), sizeof(BooleanEdge), edges.size()); }
    int IsForward(GeomSegment* segment) const;
    // A vertex of its own for a group of several vertices (kind 2, not swept).
    int AddVertex(InterfacePoint point, int edgeA, int edgeB);
    InterfacePoint* MeanEventPoint(InterfacePoint* out, int vertexCount, const SweepEdgePair* pairs) const;

    // The loop's representative (-1 for none): most loops are their own.
    int FindLoop(int loop)
    {
        if (loop == -1)
            return -1;
        return loops[static_cast<std::size_t>(loop)].parent == loop ? loop : FindAbsorbingLoop(loop);
    }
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
    int NextResultPiece(LoopPiece* out);
    // The pieces of the loop NextResultContour made current (null before).
    LoopPieceList* CurrentPieces() const { return m_readPieces; }
    // The segments of those pieces in order, one per piece, where the loop's area
    // check noted them as it walked the loop (and the loop has not changed size
    // since); else null, and the pieces are read from the list.
    GeomSegment* const* CurrentNotedSegments() const { return m_readNoted; }
    // The result records the loop's area check wrote (writeResultRecords) for the
    // loop NextResultContour made current, one per piece in the loop's order, handed
    // over whole: the caller then owns the block (made with ::operator new). Null
    // where none were written or the loop changed size since.
    InterfaceSegment* TakeCurrentRecords();
    // The tag record of the shape NextResultShape made current: its loop's under
    // recordTagMode 1, else the operation's.
    const ShapeTagRecord* CurrentShapeTag() const;

    std::vector<BooleanEdge, ScratchAllocator<BooleanEdge>> edges;  // contiguous: read at every vertex
    // Whether an edge carries a mark. Run reads the marks once the input is loaded,
    // while the records just written are still in the cache (the walk sets none),
    // instead of a pass over them all, long evicted, once the walk is done.
    bool AnyEdgeMarked() const { return m_marked >= 0 ? m_marked != 0 : ReadMarks(); }

private:
    bool ReadMarks() const;

    int m_marked = -1;  // AnyEdgeMarked as Run read it, -1 before
    int m_leadingContourVertices = 0;
    LoopPiecePool m_piecePool;  // the nodes of the loops below (goes after them)
    // Where the destructor puts the pool's pieces of every loop, so that they go with
    // the pool's blocks instead of each being walked to and freed; never destroyed.
    alignas(LoopPieceList) unsigned char m_spentPieces[sizeof(LoopPieceList)];

public:
    ResultLoops loops;
    // The records' segments are the sweep's edges, and the result segments
    // running along an edge forward are the edge itself: the records and their
    // segments must stay as they are until the results have been read.
    std::deque<GeomShapeRecord*>* inputRecords = nullptr;
    int recordTagMode = 0;
    const ShapeTagRecord* tagRecord = nullptr;
    // The loops' pieces come from the operation's pool (they go with it); off,
    // from the heap, so that they can be spliced into lists that outlive it.
    bool poolLoopPieces = true;
    // Whether the loops' area check writes every loop's result records as it walks
    // the loop, for a reader that takes them whole (CollectResultShapes) instead of
    // reading the pieces' segments again once they are evicted.
    bool writeResultRecords = false;

protected:
    // How many vertices at the front of the vertex list are known to be contour
    // vertices (NoteContourVertices), so that no pass over the list need look for its
    // first crossing vertex. At most the list's size as it stands: vertices may have
    // been taken off its back (the count kept so, as the walk appends its crossing
    // vertices only after asking).
    int LeadingContourVertices()
    {
        m_leadingContourVertices = std::min(m_leadingContourVertices, static_cast<int>(m_vertexList.size()));
        return m_leadingContourVertices;
    }
    // After a loading that appended only contour vertices (AddInputVertex) to the
    // before there were: they lead the list if those before did.
    void NoteContourVertices(int before);
    // FindLoop for a loop another has absorbed: shortens the chain it walks.
    int FindAbsorbingLoop(int loop);
    // A new representative loop with the given container.
    int NewLoop(int container);
    // The part of a segment up to or from the vertex, kept in the segment store.
    GeomSegment* Head(GeomSegment* segment, int vertex);
    GeomSegment* Tail(GeomSegment* segment, int vertex);
    LoopPiece Piece(int edge, GeomSegment* segment) const;
    void MoveLoop(int into, int from, bool atBack);
    void CrossCounts(const BooleanEdge& edge, int* countA, int* countB) const;
    // Forgets what the result readers walked (and the loops' noted segments).
    void ResetReading();
    // Room for count noted segments, every loop's note forgotten; then a loop's
    // segments go to NoteLoop's answer (its first of count), in the loop's order.
    void BeginNotingLoops(std::size_t count);
    GeomSegment** NoteLoop(int loop, std::size_t count);
    // Room for the loop's count result records, for a loop NoteLoop noted, or null
    // (writeResultRecords off, or no memory).
    InterfaceSegment* RecordLoop(int loop, std::size_t count);

private:
    bool LiesInEvent(int edge) const;
    void LinkResultLoops();

    int m_linked = 0;
    int m_shapeCursor = 0;
    int m_currentLoop = -1;
    int m_currentShape = -1;
    LoopPieceList* m_readPieces = nullptr;
    LoopPieceList::iterator m_pieceCursor;
    GeomSegment* const* m_readNoted = nullptr;
    // The loops' segments as the area check walked them, loop after loop, so that
    // the result's reading takes them from one flat array instead of walking the
    // pieces' nodes (long evicted) a second time; per loop its first and count,
    // or a count of -1.
    std::unique_ptr<GeomSegment*[]> m_notedSegments;
    std::size_t m_notedRoom = 0;
    std::size_t m_notedUsed = 0;
    std::vector<std::pair<int32_t, int32_t>> m_notedLoops;
    // The result records written per loop (owned until taken), and the loop whose
    // pieces NextResultContour made current.
    std::vector<InterfaceSegment*> m_loopRecords;
    int m_readLoop = -1;
    void FreeLoopRecords();
};

class UnionSweep : public BooleanSweep {
public:
    UnionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);

    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;
    // ProcessCluster's contour vertex for the walk's passed vertices.
    void PassThrough(int vertex, int ended, int started) override;
    // The loop ends are sized for every edge before the walk, so that they stay
    // where they are through it.
    void StartWalk() override
    {
        BooleanSweep::StartWalk();
        if (!edges.empty())
            EnsureEnds(static_cast<int>(edges.size()) - 1);
        SetEdgeRecords(1, m_ends.data(), sizeof(m_ends[0]), m_ends.size());
        m_plainVertices = LeadingContourVertices();
    }

    // -1 keeps a region covered by these records (ascending) out of the result; any
    // other value is its label: the index of the record whose tag its loops carry
    // under recordTagMode 1, else 0. The union keeps what any record covers.
    virtual int RegionLabel(const std::vector<int>& records) const;
    // Regions are interned record sets; 0 is the empty one.
    int Label(int region);
    // The region on the other side of an edge of the record.
    int Toggle(int region, int record);
    // Under windingRegions a region is the pair of winding counts {first record,
    // every later record} instead of the set of records covering it: crossing an
    // edge downwards adds delta to its record's count.
    int Step(int region, int record, int delta);
    bool windingRegions = false;
    const std::vector<int>& RegionRecords(int region) const
    {
        return m_regions[static_cast<std::size_t>(region)];
    }

    // Every group that is not a plain pass-through vertex: the loop ends around the
    // vertex are paired in angular order, each pair enclosing one kept wedge. Cold:
    // most groups are pass-through vertices, which ProcessCluster answers itself.
    [[gnu::cold]] void ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount,
                                             int* endedIds, int* endedSlots, int startedCount,
                                             int* startedIds, int* startedGroups, int upperId, int lowerId);

protected:
    // The vertex a general group's pieces are cut at: its one vertex, or a new one at
    // the mean of its vertices; an odd number of edges ending and starting there is
    // code 4.
    int GroupVertex(int vertexCount, SweepEdgePair* pairs, int edgeCount);
    // The forward flags of the two edges at each vertex of a group of several made
    // to agree: one ending and one starting the same way, two starting opposite.
    void MatchPairDirections(int vertexCount, const SweepEdgePair* pairs);
    // Cuts the piece at one end of a loop at the vertex (the back's head, the
    // front's tail); a piece that vanishes gives its place to the next one.
    void CutLoopEnd(int loop, bool back, int vertex);
    // Loop ends round a vertex in clockwise order must alternate, leaving and
    // arriving (each kept wedge between a leaving end and the arriving one after it):
    // the first leaving one; code 4 where they do not alternate.
    template <class End>
    static int FirstLeaving(const std::vector<End>& ends)
    {
        const int n = static_cast<int>(ends.size());
        if (n % 2 != 0)
            throw AlgoDegenerate;
        int first = 0;
        while (first < n && !ends[static_cast<std::size_t>(first)].departs)
            ++first;
        for (int t = 0; t < n; ++t)
            if (ends[static_cast<std::size_t>((first + t) % n)].departs != (t % 2 == 0))
                throw AlgoDegenerate;
        return first;
    }
    // Two loops meet at the vertex: the one arriving there takes on the one leaving
    // (one loop: it closes); the loop that remains.
    int JoinLoopsAt(int vertex, int arriving, int leaving);
    // The run goes through the counting handlers of Pure_Boolean: the walk's
    // passed vertices go to ProcessCluster as the engine makes them.
    bool m_handlerPath = false;
    // Forgets the regions and the loop ends of a run.
    void ResetOperation();
    // Called before a loop turns from another edge onto the starting edge.
    virtual void CheckTurn(int) const {}
    BooleanEdge& E(int edge) { return edges[static_cast<std::size_t>(edge)]; }

    // Where an open loop runs along an edge: side 0 is the edge's lower side (the
    // loop runs forward there, the kept region below it), side 1 its upper side.
    // Eight bytes, so that an edge's two ends share one cache line; every byte a
    // field (spare always 0), so that ends are filled and copied by whole words.
    struct LoopEnd {
        int32_t loop = -1;
        int8_t atBack = 0;
        bool on = false;
        int16_t spare = 0;
    };
    std::vector<std::array<LoopEnd, 2>, ScratchAllocator<std::array<LoopEnd, 2>>> m_ends;
    // An edge's two ends with no loop, copied whole (one 16-byte move, not a store
    // per field).
    static constexpr std::array<LoopEnd, 2> kNoLoopEnds{{{-1, 0, false, 0}, {-1, 0, false, 0}}};

private:
    // A contour vertex: the starting edge si carries on what the ending edge ei
    // carried (its region, owner and loops). Both edges have their loop ends: the
    // walk's, sized by StartWalk for every edge, or EnsureEnds' before the call.
    [[gnu::always_inline]] inline void CarryThrough(int si, int ei);
    // CarryThrough's loops, laid along the starting edge si from the ending edge's
    // loop ends: out of line, so that a vertex no loop runs through (about half of
    // those passed) is answered with no register to save, the call made as a jump.
    [[gnu::noinline]] void CarryLoops(int si, std::array<LoopEnd, 2> ends);
    // The piece of one side's loop along the starting edge si, at the loop's end
    // where the ending edge's piece lies (laid); answers the loop.
    [[gnu::always_inline]] inline int LayAlong(int si, int side, LoopEnd end, LoopPiece** laid);
    // CarryThrough past the copy of the region and owner: the loop ends.
    [[gnu::always_inline]] inline void CarryEnds(int si, int ei);
    // CarryThrough for two edges whose directions disagree (rare, and a call that
    // would make every passed vertex save registers).
    [[gnu::cold, gnu::noinline]] void ReconcileAndCarry(int si, int ei);
    // A loop end at the group's vertex, in clockwise order: whether the loop leaves
    // the vertex along it, the edge's side, whether the edge starts here (then the
    // first entry of its coincident bundle), the label of the kept wedge it faces
    // and, for an ending edge, its loop.
    struct GroupEnd {
        int edge;
        int side;
        bool departs;
        bool started;
        int first;
        int label;
        int loop;
        LoopPiece* piece;  // the piece laid here, for links between two kept sides
        int atBack;
    };
    int ChooseCarrier(int from, int to, const int* startedIds, int label0) const;
    void ConnectAtVertex(int vertex, GroupEnd& d, GroupEnd& a, int topOwner);
    // The edge's segment running forward or backward in sweep order.
    GeomSegment* Directed(int edge, bool forward)
    {
        GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
        if ((E(edge).forward != 0) == forward)
            return s;
        if (s->kind == GeomKindLine)  // the reversed copy most loops take, in place
            return m_segmentStore->AddLine(s->end, s->start);
        return Reversed(edge);
    }
    GeomSegment* Reversed(int edge);
    int NewLabelledLoop(int container, int label);
    void EnsureEnds(int edge)
    {
        if (m_ends.size() <= static_cast<std::size_t>(edge))
            GrowEnds(edge);
    }
    void GrowEnds(int edge);
    template <class Change>
    int Changed(int region, uint32_t what, Change change);

    // The vertices before the first crossing vertex as the walk starts: vertices
    // are only ever appended, so none of them is a crossing vertex.
    int m_plainVertices = 0;
    std::vector<GroupEnd> m_groupEnds;
    std::vector<int> m_bundleAt;

    std::map<std::vector<int>, int> m_regionIndex;
    std::vector<std::vector<int>> m_regions;
    std::vector<int> m_labels;
    std::unordered_map<uint64_t, int> m_toggles;
};
