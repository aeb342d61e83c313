#pragma once
// The plane-sweep engine in its event form. An operation class loads the contours
// of its shapes as vertices (SweepEvent, kind 1) and edges (GeomSegment pointers,
// lines and circular arcs only), then calls Run. Vertices whose x chain together
// within the tolerance form one event; an event is split by y into vertex groups.
// The status keeps the edges crossing the sweep line in SweepEdgeComparator order;
// whenever two edges become neighbours the engine asks whether they cross or run
// together. It never cuts an edge: a crossing becomes a vertex of kind 2 (point in
// the caller's point store, record in the crossing list) that the walk reaches
// later, where both edges are reported as passing through. At every group the
// operation class's ProcessCluster receives the edges that end there and those that
// start there, top to bottom, with their coincidence slots and groups and the edges
// just above and below.
//
// Failures are AlgoException codes thrown out of Run: 2 when a group gains more
// than 20 crossing vertices or an event outgrows its capacity, 4 when an edge
// cannot be taken out of the status or a y cannot be evaluated, 6 for an edge that
// is neither a line nor an arc where crossings are placed.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/ScratchBlocks.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/sweep/SweepOrder.h"
#include "geomcore/sweep/SweepRecords.h"

class SweepLineMethod {
public:
    static constexpr int DefaultEventCapacity = 856;
    static constexpr int MaxGroupCrossings = 20;

    SweepLineMethod(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);
    virtual ~SweepLineMethod();
    SweepLineMethod(const SweepLineMethod&) = delete;
    SweepLineMethod& operator=(const SweepLineMethod&) = delete;

    // Run and the steps most vertices take (GatherEvent, AdvanceSorted,
    // PassLoneVertex, SweepStatus::PassApart) are marked hot, which lays them out
    // together: the rest of the walk, taken near other edges, then evicts fewer
    // of their cache lines.
    [[gnu::hot]] void Run();

    // Called once per vertex group; the arrays belong to the engine and are valid
    // only during the call. endedIds run top to bottom just left of the group with
    // equal slots for coincident edges; startedIds top to bottom just right of it,
    // startedGroups equal for coincident neighbours and -1 after the last.
    virtual void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                int upperId, int lowerId);
    // Called in place of ProcessCluster for a contour vertex the walk passes: one
    // edge ends and one starts at the vertex, apart from every other edge there. The
    // arrays ProcessCluster would receive are set as for it (one vertex, its record's
    // first code 0); by default they go to ProcessCluster. Fewer arguments than
    // ProcessCluster's ten, for the call most vertices make.
    virtual void PassThrough(int vertex, int ended, int started);

    // Called as the walk starts, its edges loaded: an operation class may name
    // arrays of its own per-edge records (SetEdgeRecords), whose record of an edge
    // the walk then has fetched into the cache a few vertices before it reaches
    // one of the edge's ends (a hint only: it changes nothing).
    virtual void StartWalk() {}

    double Tolerance() const { return m_tolerance; }
    // The largest number of vertices one event may hold.
    void SetEventCapacity(int capacity) { m_eventCapacity = capacity; }

protected:
    // Per-edge records for StartWalk: slot 0 or 1, the first record, the distance
    // between records in bytes and their number; they must stay where they are
    // through the walk.
    void SetEdgeRecords(int slot, const void* first, std::size_t stride, std::size_t count)
    {
        m_edgeRecords[slot] = {static_cast<const char*>(first), stride, count};
    }
    // The far-test record of the edge just appended to m_edgeList, made by an
    // operation class as it loads the edge, its ends in the cache (ReserveFarEdges
    // first, for the edges it will load): Run takes these records instead of reading
    // every edge again when there is one for each edge, else it makes them all.
    void ReserveFarEdges(std::size_t count) { m_frame.farEdges.reserve(m_frame.farEdges.size() + count); }
    void LoadFarEdge(const InterfacePoint& start, const InterfacePoint& end, int kind)
    {
        m_frame.AppendFarEdge(start, end, kind);
    }
    // Empties every list and structure so that the object can be loaded again.
    void ResetEngine();
    // The x window of the event being processed: strictly inside it.
    bool InEventWindow(double x) const { return m_frame.InWindow(x); }

    PointDeque* m_pointStore;
    GeomSegmentStore* m_segmentStore;  // for the operation classes
    // The vertex queue's blocks, kept from one load to the next while the object lives.
    DequeBlockPool<SweepEvent> m_vertexBlocks;
    SweepEventDeque m_vertexList;
    // Contiguous: indexed on every edge comparison. Loaded before Run and left as
    // it is through the walk, which makes its far-test records from it once.
    std::vector<GeomSegment*> m_edgeList;
    std::deque<IntersectionRecord> m_crossingList;
    double m_tolerance;
    // False when ProcessCluster reads only the records' vertices, edges, sides and
    // codes: the engine may then leave the segment, ends, verticality and slope of
    // an edge it has not needed unset.
    bool m_clusterReadsEdges = true;
    // False: a contour vertex where both edges start, or whose starting line
    // crosses a near neighbour's, takes the general group path instead of
    // PassStartingPair or PassCrossedNeighbour (which make the same steps), so
    // that the two can be compared.
    bool m_passCrowdedVertices = true;
    // False: the edges of a lone crossing vertex go back into the status through
    // InsertStartingEdges' general steps instead of InsertCrossingEdges.
    bool m_passCrossingVertices = true;

private:
    // Vertex ids in sweep order: x, then y, then id (exact).
    struct VertexOrder {
        const SweepEventDeque* vertices;
        bool operator()(int a, int b) const;
    };

    // The walk
    [[gnu::hot]] bool GatherEvent();
    // GatherEvent for an event of one loaded vertex with the next vertex, and any
    // crossing waiting, beyond the tolerance; false, with nothing changed, for any
    // other.
    [[gnu::always_inline]] bool TakeLoneEvent();
    // For TakeLoneEvent while crossings wait: whether the first lies after the
    // cursor and more than the tolerance right of x.
    [[gnu::noinline]] bool CrossingWaitsBeyond(double x) const;
    int SplitEvent();
    bool LinksAcross(int edge, double yi, double yj) const;
    void ExtendGroup(int* size);
    // Moves crossings still to come that must wait for a vertical edge of the
    // event behind the event's own vertices, and those that must come before it
    // to the front.
    void DeferWaitingCrossings();
    // +1 when a crossing vertex of the event must wait for a vertical edge of the
    // event, -1 when it must come before the vertical edge meets its edges, else 0.
    int PlaceByVertical(int vertex, double fromY) const;
    // Brings a crossing of the event that lies left of the next group's first
    // crossing on one of its edges to the front, until none does.
    void PullEarlierAlongEdges();
    bool FallsIntoGroup(int vertex, const InterfacePoint& c, int groupSize) const;
    void PullFallingBeforeFirstGroup();
    // A crossing vertex of two edges (not an end of a shared stretch).
    bool PlainCrossing(int vertex) const;
    void SetGroupBox(int size);
    int Position(int vertex) const;
    bool AtOrAfterMarker(int position) const;
    void ConsumeGroup(int size);
    int NextQueued(bool advance);
    // Takes the vertex NextQueued(false) has just named.
    void TakeQueued(int next);
    // Steps past the next loaded vertex and prefetches those a little further on.
    [[gnu::hot]] void AdvanceSorted();
    // AdvanceSorted inline, for the lone event Run takes: the call saved
    // registers for every vertex.
    [[gnu::always_inline]] void AdvanceSortedInline();

    // Crossings entering the walk
    void InsertIntoQueue(int vertex);
    void InsertIntoEvent(int vertex, InterfacePoint point);
    void AppendToEvent(int vertex, InterfacePoint point);
    void InsertIntoEventByY(int vertex, InterfacePoint point);
    void AddCrossingToGroup(int vertex, InterfacePoint point, int a, int b);
    bool Descends(int edge) const;
    void CheckEventRoom(int code) const;

    // One vertex group. ProcessGroup and ProcessLoneVertex, the general path a few
    // vertices in a hundred take, are marked cold: the compiler lays them, and the
    // branches of the walk that lead to them, apart from the hot steps.
    [[gnu::cold]] void ProcessGroup(int n);
    // ProcessGroup(1) for an event of one vertex.
    [[gnu::cold]] void ProcessLoneVertex();
    // ProcessLoneVertex for a contour vertex whose starting line replaces its
    // ending edge in the status with both neighbours far from it: false, with
    // nothing changed that the other path reads, when that is not shown. Inlined in
    // Run, its one caller: the call's saved registers went with every passed vertex.
    [[gnu::hot, gnu::always_inline]] bool PassLoneVertex();
    // The last steps of a passed vertex: its started group, the handler's call and the
    // group's frame cleared.
    [[gnu::always_inline]] void HandOverPassedVertex(int v, int ended, int started);
    // What the passes set as BeginGroup(1) and the neighbours' reloading would, with
    // the neighbours the status names (no vertical starting edge, no crossing record).
    [[gnu::always_inline]] void BeginPassedGroup(int upper, int lower);
    // What the frame holds of the group just walked, let go once its handler has been
    // called: the end of EndGroup and of either pass.
    [[gnu::always_inline]] void ClearGroupFrame();
    // PassLoneVertex for a contour vertex v where both edges (segments a and b)
    // end, the next keys apart from each other once the two are taken out.
    [[gnu::noinline]] bool PassEndingPair(int v, GeomSegment* a, GeomSegment* b);
    // ProcessLoneVertex for a contour vertex v where both edges start: the
    // general group's steps for its one record, without asking what such a
    // record never holds, and the crossing test of the two edges with each
    // other answered from their shared end where that shows it. Always true.
    [[gnu::noinline, gnu::cold]] bool PassStartingPair(int v);
    // PassStartingPair's step from the first edge tested to both in the status
    // (InsertFurtherStartingEdges), where PassApart, or SearchForSteepLine for
    // a steep line, shows the second taking the first's place; false, with
    // nothing changed but a closed open place, otherwise.
    bool ReplaceFirstStartingEdge(SweepEdgePair& r);
    // The comparator's load of the edge of slot i of the record r: a line, and
    // neither vertical nor steep by its slope or by an end in the window far
    // from the group.
    bool FlatInEvent(const SweepEdgePair& r, int slot) const;
    // The search Insert makes for the edge of slot i of the record r, a line
    // steep in the event and not yet in the status, the record's other edge
    // in it or not, made on pairs (a copy of the intersection cache's pairs):
    // its place, -1 where the general path must decide.
    int SearchForSteepInsertion(const SweepEdgePair& r, int i, SweepIntersectionCache::Pairs* pairs);
    // InsertAndTest for the first edge of the record r where it is such a line,
    // the search is shown and the crossing tests with the neighbours find
    // nothing; false, with nothing changed, otherwise.
    bool InsertSteepFirstEdge(SweepEdgePair& r);
    // PassLoneVertex for a starting line steep in the event (segment s): the
    // status search Insert makes for it, its crossing tests through the
    // intersection cache, and the status step; false when the general path must
    // decide, with nothing changed but a closed open place.
    [[gnu::noinline]] bool SearchForSteepLine(int started, int ended, GeomSegment* s);
    // The crossing tests of such a line with its neighbours, shown to find
    // nothing (or, after PassCrossedNeighbour, the one crossing it stored).
    [[gnu::noinline]] void TestSteepLineNeighbours(int started);
    // PassLoneVertex for a contour vertex v whose starting line PassApart
    // refuses as it crosses one neighbour's line, lying apart from the other's
    // (SweepStatus::CrossedNeighbour): the crossing, one away from the vertex
    // and right of the event's window, is stored in the intersection cache as
    // the first crossing test stores it, and the tests TestSteepLineNeighbours
    // makes schedule it as the general path does. False, with nothing
    // changed, otherwise.
    [[gnu::noinline, gnu::cold]] bool PassCrossedNeighbour(int v, int started, int ended);
    // The pass's group record for a contour vertex v whose starting line (segment
    // s, ends left and right by x, slope as DescribeEdge works it out, or 0 where
    // nothing reads it) replaces its ending edge, with the frame set as for the
    // general path's group.
    [[gnu::always_inline]] void SetPassedRecord(int v, int started, int ended, GeomSegment* s,
                                                const InterfacePoint& left, const InterfacePoint& right,
                                                double slope);
    // PassLoneVertex's crossing tests of the starting edge with neighbours the
    // status passed near it (SweepStatus::PassedNear).
    [[gnu::noinline]] void PassNearNeighbours(int started);
    // The parts of ProcessGroup: the set-up, the group's steps once its records
    // are built, the pairing of its started edges and the handler call, and the
    // records it leaves behind.
    void BeginGroup(int n);
    void FinishGroup(int n);
    void PairAndReport();
    void Report();
    void EndGroup();
    // lone: the group is this one vertex; the ending edge of a contour vertex
    // whose starting edge comes first is then described only when it is read
    // (DescribePutOff), as most such groups never read it.
    void BuildEdgePair(SweepEdgePair& pair, int vertex, InterfacePoint* point, bool lone);
    void ClassifyEdge(SweepEdgePair& pair, int slot, InterfacePoint* point, bool putOffEnding);
    void DescribeEdge(SweepEdgePair& pair, int slot, int side);
    // Describes the ending edge BuildEdgePair put off, if any; called before anything
    // may read it and before the event box moves.
    void DescribePutOff()
    {
        if (m_putOffSlot >= 0) {
            DescribeEdge(m_pairs[0], m_putOffSlot, 1);
            m_putOffSlot = -1;
        }
    }
    // Drops the group's crossings of two lines whose crossing has been passed;
    // the records kept.
    int DropPassedCrossings(int n);
    // Two lines at an angle whose crossing is a clear place, not a long stretch
    // where they run within the tolerance of each other.
    static bool LinesCrossClearly(const GeomSegment* a, const GeomSegment* b);
    int MergeRepeatedEdges(int n);
    void MarkSharedEdges(int n);
    int FindEdgeRecord(int edge, int* slot);
    void DropFirstRecord();
    bool TakeOut(int edge);
    void TakeOutOrFail(int edge);
    void RemoveEndingEdges();
    void InsertEnded(int record, int slot);
    void InsertStartingEdges();
    // InsertStartingEdges for an event of one crossing vertex, both of its edges
    // taken out, with the same calls but for searches the far test answers at
    // the place the two left open. False, with nothing changed, for any other
    // group.
    bool InsertCrossingEdges();
    // The rest of InsertStartingEdges once its first edge (the record current's
    // slot) has gone in: the others, each tested in turn, then all put back.
    void InsertFurtherStartingEdges(int current, int slot, int edge);
    // alone: the event is one contour vertex, its ending edge just taken out.
    void InsertAndTest(int edge, bool alone = false);
    // InsertAndTest's steps once the edge has gone in: the neighbours' reload and
    // the crossing tests with them.
    void TestInsertedEdge(int edge);
    void ReloadNeighbours();
    void ResolveNeighbourCrossings(int edge);
    void PairStartedEdges();
    void SameGroup(int i, int code);
    void ResolveCoincidentEnded();
    void SetSingleVertexCodes();
    void Terminate();
    void Invalidate();

    // Crossings and overlaps
    // Inline where it is called: most pairs are answered by the kept pairs found apart.
    [[gnu::always_inline]] int16_t IntersectEdges(int a, int b, bool atVertex);
    // IntersectEdges past the kept pairs.
    int16_t IntersectUnkeptEdges(int a, int b, const std::pair<int, int>& key, bool atVertex);
    bool LinesApart(int a, int b) const;
    // Whether a crossing test of edge with a neighbour comes to nothing: no neighbour,
    // lines LinesApart finds apart, or a pair the given cache pairs hold with no crossing.
    [[gnu::always_inline]] bool TestedClear(int edge, int neighbour,
                                            const SweepIntersectionCache::Pairs& pairs) const;
    // IntersectEdges(a, b) for two lines LinesApart is known to find apart.
    [[gnu::always_inline]] void KeepApart(int a, int b);
    void ForgetApartPairs() { m_apart[0] = m_apart[1] = {-1, -1}; }
    int16_t IntersectNearEdges(int a, int b, bool atVertex);
    int16_t ClassifyCrossings(int a, const SweepEdgePair& da, int ia, int b, const SweepEdgePair& db, int ib,
                              IntersectionRecord* records, int count, bool atVertex);
    bool NearVertexCheck(const SweepEdgePair& da, int ia, const SweepEdgePair& db, int ib,
                         const InterfacePoint& c) const;
    bool GroupHolds(int edge) const;
    bool CrossingApartFromRecords(int a, int b, const InterfacePoint& c) const;
    void MarkCrossingAtVertex(const IntersectionRecord& r, int a, int b, bool keepRecord);
    // A vertex of kind 2 at the record's point (stored in the point store), with the
    // record kept in the crossing list when asked; its id.
    int AppendCrossingVertex(const IntersectionRecord& r, int a, int b, bool keepRecord);
    void ScheduleCrossing(int a, int b, const IntersectionRecord& r);
    bool IsVisitedConfiguration();
    void RecordConfiguration();

    struct EdgeRecords {
        const char* first = nullptr;
        std::size_t stride = 0, count = 0;
    };
    EdgeRecords m_edgeRecords[2];  // SetEdgeRecords
    // What AdvanceSorted fetches for an edge below m_fetchLimit besides its line:
    // the far-test record and the two record tables (SetFetchTables).
    struct FetchTable {
        const char* first = nullptr;
        std::size_t stride = 0;
    };
    FetchTable m_fetchTables[3];
    std::size_t m_fetchLimit = 0;
    void SetFetchTables();

    // The sort writes every entry of the sorted lists: growing them leaves the new
    // entries unset. Their blocks are kept for the thread's next walk.
    template <class T>
    struct UnsetAllocator : ScratchAllocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept
        {}
        template <class U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    SweepFrame m_frame;
    SweepEdgeComparator m_comparator;  // orders the ending list
    SweepStatus m_status;
    std::set<int, VertexOrder> m_queue;  // crossings placed during the walk
    // The loaded vertices in sweep order.
    std::vector<int, UnsetAllocator<int>> m_sorted;
    std::size_t m_sortedAt = 0;  // first of them after the cursor
    // Their records, for prefetching ahead.
    std::vector<const SweepEvent*, UnsetAllocator<const SweepEvent*>> m_sortedEvents;
    int m_cursor = -1;  // last vertex taken from the queue

    // The event: vertex ids and points, y ascending once split.
    std::vector<int> m_eventIds;
    std::vector<InterfacePoint> m_eventPoints;
    const SweepEvent* m_firstRecord = nullptr;  // the record of the event's first vertex
    int m_eventCapacity = DefaultEventCapacity;
    int m_groupStart = 0;  // first entry of the current group
    int m_groupSize = 0;
    int m_marker = -1;  // first crossing vertex added to the event (vertex id)
    bool m_firstEvent = true;
    std::vector<int> m_eventVerticals;  // vertical edges started in this event
    std::vector<int> m_deferred;        // vertices put behind the event's own ones once

    // The group
    std::vector<SweepEdgePair> m_pairs;  // n + 20 records and the terminator
    int m_pairCount = 0;
    int m_pairLimit = 0;         // records the group may use, the terminator included
    SweepEdgePair m_neighbours;  // index 0 the upper, index 1 the lower neighbour
    // Most neighbours never cross: their slopes are worked out when they do.
    bool m_neighbourSlopePending[2] = {false, false};
    // Most neighbours are never read past their id: they are described from the
    // event box they were found in when they are.
    bool m_neighbourPending[2] = {false, false};
    SweepFrame::Box m_neighbourBox[2];
    void DescribeNeighbours();
    void DescribeNeighbour(int i);  // index 0 the upper, 1 the lower, if its description waits
    void SettleNeighbourSlopes();
    int m_upper = -1;
    int m_lower = -1;
    int m_groupCrossings = 0;
    bool m_retest = false;
    bool m_skip = false;
    std::vector<int> m_endedIds, m_endedSlots, m_scratch, m_startedIds, m_startedGroups;
    int m_putOffSlot = -1;  // the slot of the first record whose description waits (BuildEdgePair)
    SweepCoincidentPairs m_coincident;
    SweepVisitedConfigurations m_visited;
    // IntersectNearEdges' records (a found pair's two are copied over whatever they
    // held) and its descriptions of edges outside the group and the neighbours,
    // kept here so that a call clears only what it uses.
    IntersectionRecord m_nearRecords[IntersectionCapacity];
    SweepEdgePair m_looseEdges[2];
    SweepPlacedCrossings m_scheduled;                         // crossings placed per edge pair
    IntersectionRecord m_steepRecords[IntersectionCapacity];  // SearchForSteepLine's crossing tests
    SweepIntersectionCache::Pairs m_triedPairs;               // the cache's pairs as PassApart tried them
    std::pair<int, int> m_apart[2] = {{-1, -1}, {-1, -1}};    // the last two pairs LinesApart found apart
    int m_apartNext = 0;
};
