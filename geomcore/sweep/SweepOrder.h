#pragma once
// The pieces of the sweep that decide order and relation: the intersection cache
// shared by the edge order and the crossing test, the vertical order of edges near
// an event (SweepEdgeComparator) and the status kept in that order, the relation
// codes of two edges that cross or run together, the coincident-pair list that
// joins ending slots, and the guard against reporting one crossing configuration
// again and again.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/ScratchBlocks.h"
#include "geomcore/sweep/SweepRecords.h"

// Relation of two edges at the current vertex.
enum SweepRelation : int16_t {
    SweepRelationNone = 0,        // nothing that matters, or crossings handled by scheduling
    SweepStretchFromVertex = 12,  // they run together from the vertex on
    SweepStretchToVertex = 22,    // they run together up to the vertex
    SweepStretchAcross = 32,      // they run together on both sides of the vertex
    SweepFirstOfTwo = 112,        // first of two separate crossing points
    SweepSecondOfTwo = 122        // second of two separate crossing points
};

// The y of an edge at x. Near the edge's ends the sweep looks a few tolerances
// past them: there the edge keeps its end's y, so that edges ending at one point
// stay together however steep they are.
double SweepYAtX(GeomSegment* segment, double x, double tol);
// SweepYAtX for a line at least the tolerance wide (every comparison of edges asks
// it, mostly of such lines): false, with y untouched, for any other segment.
[[gnu::always_inline]] inline bool SweepWideLineYAtX(const GeomSegment* segment, double x, double tol,
                                                     double* y)
{
    if (segment->kind != GeomKindLine)
        return false;
    const InterfacePoint& a = *segment->start;
    const InterfacePoint& b = *segment->end;
    if (a.x == b.x)
        return false;
    const InterfacePoint& left = a.x < b.x ? a : b;
    const InterfacePoint& right = a.x < b.x ? b : a;
    if (x <= left.x) {
        *y = left.y;
        return true;
    }
    if (x >= right.x) {
        *y = right.y;
        return true;
    }
    const double dx = b.x - a.x;
    if (!(std::fabs(dx) >= tol && std::fabs(dx) >= GeomZeroLength))
        return false;
    *y = a.y + (b.y - a.y) * (x - a.x) / dx;
    return true;
}

// A map from unordered edge pairs (callers give the smaller id first) to small
// values, in one open-addressed table: the walk makes a few entries per crossing,
// which a tree map allocated one node each for. Only lookup, insertion and
// clearing: nothing walks it in any order.
template <class V>
class SweepPairMap {
public:
    // The pair's value, made V{} when the pair is new.
    V& operator[](const std::pair<int, int>& pair)
    {
        if (2 * (m_used.size() + 1) > m_slots.size())
            Grow();
        const uint64_t key = Key(pair.first, pair.second);
        std::size_t i = Home(key);
        for (; m_slots[i].full; i = (i + 1) & m_mask)
            if (m_slots[i].key == key)
                return m_slots[i].value;
        Slot& s = m_slots[i];
        s.full = true;
        s.key = key;
        s.value = V{};
        m_used.push_back(static_cast<uint32_t>(i));
        return s.value;
    }
    // The pair's value, null when it has none.
    const V* find(int a, int b) const
    {
        if (m_used.empty())
            return nullptr;
        const uint64_t key = Key(std::min(a, b), std::max(a, b));
        for (std::size_t i = Home(key); m_slots[i].full; i = (i + 1) & m_mask)
            if (m_slots[i].key == key)
                return &m_slots[i].value;
        return nullptr;
    }
    // Empties the map; its room is kept.
    void clear()
    {
        for (const uint32_t i : m_used)
            m_slots[i].full = false;
        m_used.clear();
    }

private:
    struct Slot {
        uint64_t key = 0;
        V value{};
        bool full = false;
    };
    static uint64_t Key(int first, int second)
    {
        return (uint64_t{static_cast<uint32_t>(first)} << 32) | static_cast<uint32_t>(second);
    }
    std::size_t Home(uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        const std::size_t size = old.empty() ? 64 : 2 * old.size();
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        m_shift = 64 - std::countr_zero(size);
        m_used.clear();
        for (const Slot& s : old) {
            if (!s.full)
                continue;
            std::size_t i = Home(s.key);
            while (m_slots[i].full)
                i = (i + 1) & m_mask;
            m_slots[i] = s;
            m_used.push_back(static_cast<uint32_t>(i));
        }
    }
    std::vector<Slot> m_slots;     // a power of two of them, at most half full
    std::vector<uint32_t> m_used;  // the full slots, for clear
    std::size_t m_mask = 0;
    int m_shift = 64;
};

// The crossing points placed per edge pair, so that a pair found crossing again at
// a place it crossed before makes no second vertex.
class SweepPlacedCrossings {
public:
    // False when the pair has a point within tol of p already; else p is kept.
    bool Place(int a, int b, const InterfacePoint& p, double tol)
    {
        int& first = m_first[{std::min(a, b), std::max(a, b)}].index;
        for (int i = first; i >= 0; i = m_points[static_cast<std::size_t>(i)].next)
            if (PointsEqual(m_points[static_cast<std::size_t>(i)].point, p, tol))
                return false;
        m_points.push_back({p, first});
        first = static_cast<int>(m_points.size()) - 1;
        return true;
    }
    void clear()
    {
        m_first.clear();
        m_points.clear();
    }

private:
    struct First {
        int index = -1;
    };
    struct Point {
        InterfacePoint point;
        int next;
    };
    SweepPairMap<First> m_first;  // each pair's last point placed
    std::vector<Point> m_points;  // the points, each pair's chained from its last
};

// The crossings of the last ten distinct edge pairs, so that the many comparisons
// of one insertion or removal do not intersect the same two edges again.
class SweepIntersectionCache {
public:
    static constexpr int Size = 10;

    // The pairs stored and their counts, without their records: a caller may try
    // stores on a copy and keep them (SetPairs) once it knows it wants them,
    // provided every pair it stored has no crossing (no record of such a pair
    // is ever read).
    struct Pairs {
        // The unordered pair as one number: the smaller id in the high half.
        static uint64_t Key(int a, int b)
        {
            const uint32_t low = static_cast<uint32_t>(std::min(a, b)),
                           high = static_cast<uint32_t>(std::max(a, b));
            return (uint64_t{low} << 32) | high;
        }
        // The slot holding the pair, -1 when none does. The slots are compared
        // in turn up to the first match, which counts only among the searched
        // ones: a loop of a fixed count, unrolled, with no bound to check at
        // each slot (those never stored hold the key of -1 and -1).
        int Find(int a, int b) const
        {
            const uint64_t key = Key(a, b);
#pragma GCC unroll 10
            for (int i = 0; i < Size; ++i)
                if (keys[i] == key)
                    return i < searched ? i : -1;
            return -1;
        }
        // The slot after the last one used (wrapping after the tenth), filled.
        int Store(int a, int b, int count)
        {
            cursor = (cursor + 1) % Size;
            const int c = cursor;
            keys[c] = Key(a, b);
            firstIds[c] = a;
            counts[c] = static_cast<int16_t>(count);
            if (a == -1) {
                searched = std::min(searched, c);
            } else if (c == searched) {
                while (searched < Size && firstIds[searched] != -1)
                    ++searched;
            }
            return c;
        }
        uint64_t keys[Size] = {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0},
                               ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}};
        // The first id each slot was stored with, -1 where it never was: a search
        // stops at the first slot holding -1 there, which searched counts up to.
        int32_t firstIds[Size];
        int16_t counts[Size];
        int searched = 0;
        int cursor = -1;
    };

    SweepIntersectionCache() { Clear(); }
    void Clear();
    // The stored count for the unordered pair with its two records copied to out,
    // or -1 when the pair is not stored.
    int Find(int a, int b, IntersectionRecord* out) const;
    // Stores in the slot after the last one used (wrapping after the tenth).
    void Store(int a, int b, int count, const IntersectionRecord* records);
    // Find, else IntersectSegments and Store. cached (may be null) tells which.
    int Intersect(int a, int b, GeomSegment* sa, GeomSegment* sb, double tol, IntersectionRecord* out,
                  bool* cached = nullptr);
    // What Intersect works out for a pair it does not find: IntersectSegments'
    // count (at most 2), 0 at once for two lines whose boxes lie the tolerance
    // apart, and the two short answers below where they are shown. out needs
    // room for IntersectionCapacity records.
    static int IntersectPair(GeomSegment* sa, GeomSegment* sb, double tol, IntersectionRecord* out);
    // IntersectPair for two lines of the line class that share exactly one end
    // (the same point record), where each far end lies more than twice the
    // tolerance off the other's line: the shared end, once, written as
    // IntersectSegments writes it (1). -1, with nothing written, where that is
    // not shown.
    static int IntersectAtSharedEnd(GeomSegment* sa, GeomSegment* sb, double tol, IntersectionRecord* out);
    // IntersectPair for two lines of the line class whose boxes meet, where each
    // end lies more than twice the tolerance off the other's line: 0 where both
    // ends of one lie on one side of the other, else 1 with their crossing as
    // IntersectLineLine writes it. -1, with nothing written, where that is not
    // shown.
    static int IntersectLinesClearOfEnds(GeomSegment* sa, GeomSegment* sb, double tol,
                                         IntersectionRecord* out);
    const Pairs& StoredPairs() const { return m_stored; }
    void SetPairs(const Pairs& pairs) { m_stored = pairs; }
    // SetPairs where the pair in the slot has records (the two Intersect stores).
    void SetPairs(const Pairs& pairs, int slot, const IntersectionRecord* records)
    {
        m_stored = pairs;
        m_values[slot][0] = records[0];
        m_values[slot][1] = records[1];
    }

private:
    Pairs m_stored;
    IntersectionRecord m_values[Size][2];
};

// What the far test of the status search reads of an edge, kept beside the others
// so that a probe does not go through the segment to its points: the ends, and
// whether it is a line at least the tolerance wide whose slope stays under 19.
struct SweepFarEdge {
    InterfacePoint start;
    InterfacePoint end;
    bool candidate = false;
    // Where the status last put the edge: a hint for finding it again, checked
    // against the keys before it is taken (it fills the record's padding).
    mutable int32_t place = -1;
};

// Whether an edge of this kind spanning dx and dy is a far-test candidate.
[[gnu::always_inline]] inline bool SweepFarCandidate(double dx, double dy, int kind, double tolerance)
{
    return kind == GeomKindLine && dx >= tolerance && dx >= GeomZeroLength && dy <= 19.0 * dx;
}

// The far-test record of an edge with these ends and kind.
[[gnu::always_inline]] inline SweepFarEdge SweepFarEdgeOf(const InterfacePoint& start,
                                                          const InterfacePoint& end, int kind,
                                                          double tolerance)
{
    SweepFarEdge e;
    e.start = start;
    e.end = end;
    const double dx = std::fabs(e.end.x - e.start.x), dy = std::fabs(e.end.y - e.start.y);
    e.candidate = SweepFarCandidate(dx, dy, kind, tolerance);
    return e;
}

// Whether the line with ends a0 and a1 lies above (sign +1) or below (-1) the
// line of the far-test record k by more than the far test's gap wherever either
// is evaluated, shown from their y ranges alone.
[[gnu::always_inline]] inline bool SweepRangesApart(const InterfacePoint& a0, const InterfacePoint& a1,
                                                    const SweepFarEdge& k, double tol, int sign)
{
    const double aLow = std::min(a0.y, a1.y), aHigh = std::max(a0.y, a1.y);
    const double bLow = std::min(k.start.y, k.end.y), bHigh = std::max(k.start.y, k.end.y);
    // A y worked out along a line may stray from its ends' range by a rounding.
    const double gap =
        30.0 * tol + 1e-9 * (std::fabs(aLow) + std::fabs(aHigh) + std::fabs(bLow) + std::fabs(bHigh));
    return sign > 0 ? aLow - bHigh > gap : bLow - aHigh > gap;
}

// The y at x of the line of a far-test candidate record, the way SweepWideLineYAtX
// works it out for the line itself.
[[gnu::always_inline]] inline double SweepFarLineY(const SweepFarEdge& e, double x)
{
    const InterfacePoint& p = e.start;
    const InterfacePoint& q = e.end;
    const bool reversed = p.x > q.x;
    if (x <= (reversed ? q : p).x)
        return (reversed ? q : p).y;
    if (x >= (reversed ? p : q).x)
        return (reversed ? p : q).y;
    return p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x);
}

// Whether the boxes of two lines with ends a0, a1 and b0, b1 lie more than the
// tolerance apart in x or in y, so that the lines never meet.
[[gnu::always_inline]] inline bool SweepBoxesApart(const InterfacePoint& a0, const InterfacePoint& a1,
                                                   const InterfacePoint& b0, const InterfacePoint& b1,
                                                   double t)
{
    const auto apart = [t](double u0, double u1, double v0, double v1) {
        return std::min(u0, u1) > std::max(v0, v1) + t || std::min(v0, v1) > std::max(u0, u1) + t;
    };
    return apart(a0.x, a1.x, b0.x, b1.x) || apart(a0.y, a1.y, b0.y, b1.y);
}

// Two lines whose boxes lie more than the tolerance apart, so that they never
// meet; false for any other segments.
[[gnu::always_inline]] inline bool SweepLinesApart(const GeomSegment* a, const GeomSegment* b, double t)
{
    if (a->kind != GeomKindLine || b->kind != GeomKindLine)
        return false;
    return SweepBoxesApart(*a->start, *a->end, *b->start, *b->end, t);
}

// The engine state the edge order reads: the edges, the event box, the insertion
// phase and the records of the group being processed.
struct SweepFrame {
    const std::vector<GeomSegment*>* edges = nullptr;
    // One per edge, filled before the walk (edges and their points stay as they are
    // through it); empty: the far test reads the segments.
    std::vector<SweepFarEdge, ScratchAllocator<SweepFarEdge>> farEdges;
    // Fills farEdges from edges; false, with farEdges empty, when an edge or one of
    // its ends is missing or a coordinate is a NaN or an infinity.
    bool SetFarEdges();
    // Appends the record SetFarEdges makes of the next edge from its ends and kind,
    // for an operation class that makes them as it loads its edges.
    void AppendFarEdge(const InterfacePoint& start, const InterfacePoint& end, int kind)
    {
        SweepFarEdge& e = farEdges.emplace_back();
        e.start = start;
        e.end = end;
        const double dx = std::fabs(end.x - start.x), dy = std::fabs(end.y - start.y);
        e.candidate = SweepFarCandidate(dx, dy, kind, tolerance);
        // A NaN or an infinity among the ends makes dx or dy one, and the sum a NaN
        // (ends a finite overflow apart too: SetFarEdges then looks at each).
        appendedZero += (dx + dy) * 0.0;
        ++appendedFarEdges;
    }
    // Whether farEdges holds the records AppendFarEdge made of each of n edges, all
    // of numbers; the count of appended records starts again either way.
    bool TakeAppendedFarEdges(std::size_t n);
    const SweepEventDeque* vertices = nullptr;
    double tolerance = 1e-4;
    double eventMinX = 0.0;  // smallest x of the event
    double groupMaxX = 0.0;  // largest x of the current group
    double eventMaxX = 0.0;  // largest x of the event
    // Largest x of the vertices gathered into the event. Crossings may move the
    // event box further right, but a vertex more than the tolerance beyond this one
    // belongs to a later event and so never lies in the window.
    double gatheredMaxX = std::numeric_limits<double>::infinity();
    double groupMinY = 0.0;
    double groupMaxY = 0.0;
    int phase = 0;                         // 0 while ending edges go out, 1 while starting edges go in
    SweepEdgePair* pairs = nullptr;        // the group's records, ended by vertex -1
    SweepEdgePair* currentPair = nullptr;  // the record being built or examined
    std::size_t appendedFarEdges = 0;      // AppendFarEdge's records since the last take
    double appendedZero = 0.0;             // 0 while all their ends were numbers
    SweepIntersectionCache cache;
    // Per edge pair (smaller id first) whose crossing became a vertex: whether a
    // group has passed it yet. Two edges keep the order of that walk, not of a probe.
    // A crossing waiting behind the event's vertices keeps its edges in their order
    // before it, wherever the group stands.
    enum CrossingState : int8_t { CrossingAhead = 1, CrossingPassed = 2, CrossingWaiting = 3 };
    SweepPairMap<int8_t> crossings;
    int8_t CrossingOf(int a, int b) const
    {
        const int8_t* state = crossings.find(a, b);
        return state ? *state : 0;
    }
    // The ending edges of the group, top to bottom (set while the group is worked).
    const std::vector<int>* endedOrder = nullptr;
    // A group of crossings only, some of which share no edge (several crossings
    // closer together than the tolerance): +1 when a stood above b before the
    // group, -1 below, for edges of separate crossings, each crossing's edges
    // running together there; 0 otherwise (the group orders them). The edge order
    // consults it first, unless the two edges also cross at a vertex of the group.
    int SeparateCrossingsOrder(int a, int b) const;

    // A crossing level with the group (the tolerance band in y) that lies within
    // the tolerance of none of its vertices and right of one of them: in an event
    // widened by crossings it is a vertex of its own, still to come.
    bool CrossingAfterGroup(const InterfacePoint& c) const;

    // Strictly inside the slab window around the event. Asked several times per
    // edge comparison: kept inline wherever it is called.
    [[gnu::always_inline]] bool InWindow(double x) const
    {
        const double w = 0.9 * tolerance;
        return x > eventMinX - w && x < eventMaxX + w && x <= gatheredMaxX + tolerance;
    }
    // Right of the window: in a later event.
    bool AfterWindow(double x) const
    {
        return x > eventMaxX + 0.9 * tolerance || x > gatheredMaxX + tolerance;
    }
    // Secant slope of an edge across the event by the position of its ends.
    double SecantSlope(GeomSegment* segment, const InterfacePoint& left, const InterfacePoint& right) const;
    // The event box as it stands, and the secant slope across an earlier one: a
    // slope worked out late from the box it was asked in is the one it had then.
    struct Box {
        double eventMinX = 0.0, eventMaxX = 0.0, gatheredMaxX = 0.0;
    };
    Box CurrentBox() const { return {eventMinX, eventMaxX, gatheredMaxX}; }
    // InWindow as it was while the event box was box.
    bool InWindowOf(const Box& box, double x) const
    {
        const double w = 0.9 * tolerance;
        return x > box.eventMinX - w && x < box.eventMaxX + w && x <= box.gatheredMaxX + tolerance;
    }
    double SecantSlopeIn(const Box& box, GeomSegment* segment, const InterfacePoint& left,
                         const InterfacePoint& right) const;
    // A line at least the tolerance wide: its secant slope is found without fail.
    bool SlopeNeverFails(const GeomSegment* segment) const
    {
        const double dx = std::fabs(segment->end->x - segment->start->x);
        return segment->kind == GeomKindLine && dx >= tolerance && dx >= GeomZeroLength;
    }
    // The engine's variant for pair records, chosen by the side of the edge.
    double SecantSlopeBySide(int side, GeomSegment* segment, const InterfacePoint& left,
                             const InterfacePoint& right) const;
};

// Which of two edges lies above near the current event: +1 a above b, -1 below,
// 0 for the same edge. Edge data are kept per slot and reloaded when the id in the
// slot changes (Invalidate forgets them, as the event box moves).
class SweepEdgeComparator {
public:
    explicit SweepEdgeComparator(SweepFrame* frame = nullptr);

    void SetFrame(SweepFrame* frame);
    void Invalidate()
    {
        m_loadedId[0] = m_loadedId[1] = -1;
        m_deferred = false;
    }
    int16_t Compare(int a, int b);
    // Compare(a, b) for the keys b of one search, where the answer follows from
    // two lines far apart at the probe: BeginFar(a, the first key asked) once
    // (false when no key can be answered so), then CompareFar(b), 0 when a full
    // Compare must decide. b is not loaded into its slot, which is left as it
    // was: Load(b) afterwards makes the slot what Compare would have left.
    bool BeginFar(int a, int firstKey);
    // One copy out of line for its three calls (the status search, the
    // open-place insertion's two neighbours): inlined, the copies took more
    // cache lines than the calls cost.
    [[gnu::noinline]] int16_t CompareFar(int b);
    // The far-test records of every edge, for a search BeginFar has opened whose
    // slot 1 holds nothing (so that CompareFar leaves it as it found it); null
    // otherwise.
    const SweepFarEdge* FarEdgesOfSearch() const
    {
        const SweepFrame& f = *m_frame;
        if (m_farEdge < 0 || m_loadedId[1] != -1 || f.farEdges.size() != f.edges->size())
            return nullptr;
        return f.farEdges.data();
    }
    // Whether CompareFar(b) would answer sign (+1: the search's edge above b)
    // for a key with no end in the event's window, shown from the y ranges of
    // the two lines alone: the one lies above the other by more than the far
    // test's gap wherever either is evaluated. False when that does not show it.
    [[gnu::always_inline]] bool FarByRanges(int b, int sign) const;
    void Load(int b)
    {
        m_edgeId[1] = b;
        LoadEdge(1);
    }
    // Whether slot 1 holds no edge (as after Invalidate): CompareFar then
    // answers every key it is asked.
    bool SecondSlotEmpty() const { return m_loadedId[1] == -1; }
    // Load(b), its work put off until the slot is next read: most searches are
    // the last of their group. What a load reads of the frame stays as it is
    // until then (the group's records only grow through Invalidate), except the
    // event box: SettleDeferred loads before the box moves.
    void DeferLoad(int b)
    {
        m_edgeId[1] = b;
        if (m_loadedId[1] != b) {
            m_loadedId[1] = b;
            m_deferred = true;
        }
    }
    void SettleDeferred();

private:
    // CompareFar past the tests on b's id, with b's far-test record.
    [[gnu::always_inline]] int16_t CompareFarWith(const SweepFarEdge& e);
    // The edge named in the slot, unless it is loaded there already.
    [[gnu::always_inline]] void LoadEdge(int slot)
    {
        if (m_loadedId[slot] != m_edgeId[slot] || (slot == 1 && m_deferred))
            LoadNewEdge(slot);
    }
    // Inline at its two calls, where the slot is a constant.
    [[gnu::always_inline]] void LoadNewEdge(int slot);
    int CompareSloped(int a, int b);
    int CompareSameVertex(int a, int b, bool* decided);
    int CompareAtCrossingVertex(int a, int b, bool* decided);
    int CompareNearLeftEnds();
    int CompareNearRightEnds();
    int CompareNearEnds(const InterfacePoint* ends, double away);
    int CompareTouchingRightEnds(int a, int b);
    int CompareClose(int a, int b, double ya, double yb);
    int CompareOneCrossing();
    int CompareTwoCrossingsInSlab(double y0, double y1);
    int CompareWithVertical(int v, int s);
    int CachedIntersect();
    void EdgesInGroup(int a, int b, bool* inA, bool* inB) const;
    // Whether a record of the group is the crossing of the two edges.
    bool GroupCrosses(int a, int b) const;
    // Whether the two loaded edges cross within the tolerance of a vertex of the group.
    bool CrossAtGroupVertex();
    bool Descends(int slot);
    double YAt(int slot, double x) const;
    // YAt at ProbeX, kept per slot while the edge stays loaded.
    double YAtProbe(int slot) { return YAtProbeOf(slot, m_frame->phase); }
    // The same at the probe of either phase: left of the event (0) or right of it
    // (1); inline, as the slot is a constant wherever it is asked.
    [[gnu::always_inline]] double YAtProbeOf(int slot, int phase);
    double Slope(int slot);
    double ProbeX(int phase) const
    {
        return phase == 0 ? m_frame->eventMinX - 2.0 * m_tolerance : m_frame->eventMaxX + 2.0 * m_tolerance;
    }
    // Two lines whose slopes cannot close a gap this wide across the event.
    [[gnu::always_inline]] bool LinesStayApart(double gap) const;  // asked once per comparison

    SweepFrame* m_frame = nullptr;
    GeomSegment* m_segment[2] = {nullptr, nullptr};
    int32_t m_vertical[2] = {0, 0};
    int32_t m_steep[2] = {0, 0};
    double m_slope[2] = {0.0, 0.0};
    // A line far from steep needs its secant slope only to tell whether it falls;
    // it is worked out on demand from the event box it was loaded in.
    bool m_slopePending[2] = {false, false};
    SweepFrame::Box m_loadedBox[2];
    double m_probeX[2][2] = {};
    double m_probeY[2][2] = {};
    bool m_probeKnown[2][2] = {};
    double m_tolerance = 0.0;
    double m_window = 0.0;
    int32_t m_edgeId[2] = {-1, -1};
    int32_t m_loadedId[2] = {-1, -1};
    bool m_deferred = false;  // slot 1 is named loaded but its data wait (DeferLoad)
    InterfacePoint m_leftEnd[2];
    InterfacePoint m_rightEnd[2];
    SweepEdgePair* m_pairOf[2] = {nullptr, nullptr};
    IntersectionRecord m_crossings[IntersectionCapacity];
    // The search BeginFar opened: its edge, the edges of the group's records
    // (never answered by CompareFar) and the edge's y at the probe once asked.
    int32_t m_farEdge = -1;
    int32_t m_farExcluded[6] = {};
    int m_farExcludedCount = 0;
    bool m_farYKnown = false;
    double m_farY = 0.0;
    // What stays fixed through one search: the window's bounds as InWindow works
    // them out, the probes and a's line data for LinesStayApart.
    double m_farWindowLow = 0.0, m_farWindowHigh = 0.0, m_farGatheredHigh = 0.0;
    double m_farProbe = 0.0, m_farOtherProbe = 0.0, m_farSpan = 0.0;
    double m_farGroupMinY = 0.0;
    bool m_farLine = false;
    double m_farDx = 0.0, m_farDy = 0.0;
};

// The edges crossing the sweep line, smallest y first, in comparator order. After
// Insert and Remove the neighbour ids name the edges just below and above the
// place (-1 = none).
class SweepStatus {
public:
    static constexpr int ListLimit = 500;
    static constexpr int ScanLimit = 4096;  // Remove scans the ids up to this size
    // The most keys one search of ScanLimit keys asks.
    static constexpr int PathLimit = 14;

    explicit SweepStatus(SweepFrame* frame = nullptr) : m_comparator(frame), m_frame(frame) {}
    void SetFrame(SweepFrame* frame)
    {
        m_comparator.SetFrame(frame);
        m_frame = frame;
        Recount();
    }
    // Counts again the keys the far test does not take, after the frame's
    // far-test records have been filled anew.
    void Recount();
    SweepEdgeComparator& Comparator() { return m_comparator; }

    // False when an equal key is already there (nothing inserted). alone: the
    // event is one contour vertex whose ending edge the removal before took out,
    // so that no other edge has an end in the event's window.
    bool Insert(int edge, bool alone = false);
    // Remove(ended) and then Insert(started, true) where that insertion takes the
    // open place with both neighbours shown apart (the far test's answer for a
    // starting line whose ends are s0 and s1, which the caller has checked is
    // neither vertical nor steep in the event, the group being the one contour
    // vertex of both edges and the comparator holding no key; the frame's
    // far-test records filled for every edge): the same keys,
    // neighbours and apart flags, without the comparator. False when that is not
    // shown; only an open place is then closed, as Remove starts by doing.
    // With kept (the caller's two pairs last found apart, smaller id first), a
    // neighbour whose y range comes nearer passes too where the far test puts the
    // line on its side and the crossing test would find nothing: PassedNear and
    // NearTest tell how.
    // Once handed a place for them (TryPairsIn), a search whose path holds keys
    // steep in the event, which the far test does not take, passes too where
    // Compare answers each as the open place has it with no crossing found
    // (SearchPathThroughSteepKeys) and the crossing tests with both neighbours
    // find nothing (their lines apart, or the pair tried with no crossing): 2
    // is then returned (1 for any other pass, 0 when not shown), the place
    // holding the intersection cache's pairs as that search leaves them.
    // Inline: the walk calls it for most vertices, and the call's saved registers
    // and spilled arguments cost it more than its own checks.
    [[gnu::hot, gnu::always_inline]] int PassApart(int ended, int started, const InterfacePoint& s0,
                                                   const InterfacePoint& s1, double tol,
                                                   const std::pair<int, int>* kept = nullptr);
    // PassApart past its first checks, for a caller that has shown them: the
    // frame is set with its edges, holds one far-test record per edge, and both
    // ids are among them. The walk's lone pass has: its status is handed the
    // walk's frame, whose edges are the walk's edge list, once, when both are
    // made; Run has made one record per edge before the walk, and neither the
    // edges nor the records change through it; and both ids are those of the
    // vertex's edges, which it has read from that list before the call.
    // PassApart then answers the same.
    [[gnu::hot, gnu::always_inline]] int PassApartUnchecked(int ended, int started, const InterfacePoint& s0,
                                                            const InterfacePoint& s1, double tol,
                                                            const std::pair<int, int>* kept = nullptr);
    void TryPairsIn(SweepIntersectionCache::Pairs* tried) { m_tried = tried; }
    // After PassApart: whether a neighbour passed that its y range does not show
    // apart, and for each (0 the lower, 1 the upper) whether the crossing test
    // with the starting line would intersect the two (tested: not in the
    // intersection cache, their boxes not apart, no crossing, the records left
    // as they were) or find them apart by their boxes.
    struct NearTest {
        bool tested = false;
    };
    bool PassedNear() const { return m_passedNear; }
    const NearTest& Near(int i) const { return m_near[i]; }
    // Remove(ended) and then an insertion at the place it leaves open, for a
    // caller that has made the insertion's search itself: PlaceToReplace makes
    // Remove's first steps (an open place closed, the edge found by id among at
    // least two keys and no more than ScanLimit) and tells its place, -1 when it
    // is not found so; KeyData then names the keys in order, and Replace puts
    // started in that place with the keys and neighbours Insert leaves.
    int PlaceToReplace(int ended);
    const int* KeyData() const { return m_keys.data(); }
    void Replace(int place, int ended, int started);
    // Insert(edge) with the comparator's frame set for its phase, where the
    // search ends beside the key beside and asks it, every other key on its
    // path being one the far test takes and answers by the open place's order:
    // edge is a line neither vertical nor steep in the event (ends left and
    // right by x), whose y range lies far above the key below beside and far
    // below the one above it, every key on the paths to both sides of beside
    // a far-test candidate, and there is no open place. Then only Compare(edge,
    // beside) is asked (which may fill the intersection cache as in the
    // search), and the keys and neighbours are left as Insert leaves them: true.
    // False, with nothing asked or changed, when that is not shown.
    bool InsertBeside(int edge, int beside, const InterfacePoint& left, const InterfacePoint& right,
                      double tol);
    // Insert(edge) where its search ends at the open place and CompareFar answers
    // every key it asks: edge is a line neither vertical nor steep in the event
    // (ends left and right by x) and not in the status, the group's records hold
    // no key, and each key on the path to the open place is a far-test candidate
    // with no end in the event's window whose y range lies far from the line's on
    // the side the search takes. Then Compare is never asked, and the keys,
    // neighbours and the comparator's last key are left as Insert leaves them:
    // true. False, with nothing asked or changed, when that is not shown.
    bool InsertAtFarPath(int edge, const InterfacePoint& left, const InterfacePoint& right, double tol);
    // After a PassApart that did not pass: where one neighbour of the open
    // place is shown apart and the other is one NearWithoutCrossing would
    // take but for a crossing (the far test puts the starting line on its
    // side, their pair neither kept apart nor in the intersection cache, their
    // boxes not apart), that neighbour, with the place in place: the open
    // place insertion's search then ends there as for PassApart. -1 otherwise.
    int CrossedNeighbour(int ended, int started, const InterfacePoint& s0, const InterfacePoint& s1,
                         double tol, const std::pair<int, int>* kept, int* place) const;
    // Insert's step once its search, made by the caller over KeyData's keys,
    // has ended at place: the keys, neighbours and apart flags as Insert leaves
    // them. Only while there is no open place (HasOpenPlace).
    void InsertAt(int place, int edge);
    bool HasOpenPlace() const { return m_hole >= 0; }
    // Remove(first) and then Remove(second) for two edges side by side in the
    // status: FindEndingPair closes an open place (as Remove starts by doing)
    // and tells the place of first and the keys below and above the two (-1 =
    // none), false when they are not side by side among at least three keys
    // (and no more than ScanLimit); RemoveEndingPair then takes them out as the
    // two removals do, second's place left open.
    bool FindEndingPair(int first, int second, int* place, int* lower, int* upper);
    void RemoveEndingPair(int first, int second, int place);
    // Removal by a scan of the ids while the status is short, else by descent
    // with the comparator; false when the edge is not found.
    bool Remove(int edge);
    // The fallback: looks the edge up leaf by leaf (at most ListLimit leaves).
    bool RemoveByList(int edge);
    void Clear();

    int LowerNeighbour() const { return m_lower; }
    int UpperNeighbour() const { return m_upper; }
    // After an Insert that took the open place: whether the inserted line and
    // the neighbour's line lie more than thirty tolerances apart in y (their
    // y ranges), so that their boxes are apart, or that there is no such
    // neighbour. False when not shown.
    bool LowerShownApart() const { return m_lowerApart; }
    bool UpperShownApart() const { return m_upperApart; }
    int Size() const { return static_cast<int>(m_keys.size()) - (m_hole >= 0 ? 1 : 0); }
    const std::vector<int>& Keys() const
    {
        CloseHole();
        return m_keys;
    }

private:
    // The key at place i of the status (the open place skipped).
    int KeyAt(int i) const
    {
        return m_keys[static_cast<std::size_t>(i + (m_hole >= 0 && i >= m_hole ? 1 : 0))];
    }
    void SetNeighbours(int place);
    // Insert's search answered at the open place, when edge lies far above and
    // below the keys around it and every key the search would ask is one the
    // far test takes; false (nothing changed) otherwise.
    bool InsertAtOpenPlace(int edge);
    // Not a far-test candidate by the frame's records (or there are none).
    bool Farless(int edge) const
    {
        if (!m_frame)
            return true;
        const auto& far = m_frame->farEdges;
        return static_cast<std::size_t>(edge) >= far.size() || !far[static_cast<std::size_t>(edge)].candidate;
    }
    // For PassApart, a neighbour k (id b) of the open place whose y range comes
    // nearer the starting line a (id started, ends left and right by x) than the
    // far test's gap: whether the open-place insertion's far test puts a on the
    // side sign of k (+1 above) and the crossing test finds nothing, out filled
    // as NearTest tells. Out of line: few neighbours come this near.
    [[gnu::noinline]] bool NearWithoutCrossing(const SweepFarEdge& a, int started, const InterfacePoint& left,
                                               const InterfacePoint& right, int b, int sign,
                                               const std::pair<int, int>* kept, NearTest& out) const;
    // PassApart where SearchPathFar fails, handed a place for the pairs (m_tried):
    // 2, with the status step made, when SearchPathThroughSteepKeys shows the
    // search and ClearOfTried both neighbours; 0 otherwise.
    [[gnu::noinline]] int PassThroughSteepKeys(int h, int ended, int started, double tol);
    // For PassApart where SearchPathFar fails: whether the search of the
    // insertion of started, with n keys and the open place at h, ends there,
    // every key on its path being one the far test takes or one steep in the
    // event with no crossing; the cache's pairs the search leaves in
    // tried. Out of line: few searches meet such a key.
    [[gnu::noinline]] bool SearchPathThroughSteepKeys(int h, int n, int started, double tol,
                                                      SweepIntersectionCache::Pairs* tried);
    // The far test's answer for the starting line a (ends left and right by x)
    // against the candidate k, as the open-place insertion's search asks it: +1
    // a above k, -1 below, 0 when it does not answer.
    int FarSide(const SweepFarEdge& a, const InterfacePoint& left, const InterfacePoint& right,
                const SweepFarEdge& k) const;
    // After SearchPathThroughSteepKeys: whether the crossing tests of started
    // with b find nothing, b's line lying apart from the starting line or the
    // pair held in tried with no crossing.
    bool ClearOfTried(int started, int b, double tol, const SweepIntersectionCache::Pairs& tried) const;
    // Whether every key the search of an insertion asks, with n keys and the open
    // place at h, is one the far test takes; last: the last of them.
    bool SearchPathFar(int h, int n, const SweepFarEdge* farEdges, int* last) const;
    // The edge into the open place h, the place remembered: what every insertion
    // there does besides setting the neighbours.
    void FillOpenPlace(int edge, int h);
    // The place of the edge among the ids (the open place counted), -1 when it is
    // not there.
    int FindById(int edge) const;
    // FindById, trying first the place the far-test record remembers.
    int FindByHint(int edge) const
    {
        if (m_frame && static_cast<std::size_t>(edge) < m_frame->farEdges.size()) {
            const int place = m_frame->farEdges[static_cast<std::size_t>(edge)].place;
            if (place >= 0 && place < static_cast<int>(m_keys.size()) &&
                m_keys[static_cast<std::size_t>(place)] == edge)
                return place;
            return FindNear(edge, place);
        }
        return FindById(edge);
    }
    // FindById for an edge no longer at the place remembered: a remembered place
    // is mostly off by the two edges a turning vertex of a contour puts in or
    // takes out below it, or by one, so those places are tried first. Ids are
    // never twice in the status, so the place found is the one FindById finds.
    int FindNear(int edge, int place) const;
    // Remembers where the edge now lies for FindByHint.
    void Remember(int edge, int place) const
    {
        if (m_frame && static_cast<std::size_t>(edge) < m_frame->farEdges.size())
            m_frame->farEdges[static_cast<std::size_t>(edge)].place = place;
    }
    // Looks the edge up among the ids; false when it is not there.
    bool EraseById(int edge);
    // Moves the keys after the open place down over it (the keys in order stay
    // as they are).
    void CloseHole() const;

    SweepEdgeComparator m_comparator;
    const SweepFrame* m_frame = nullptr;
    mutable std::vector<int> m_keys;
    // How many of the keys (the open place's not counted) are Farless: while none
    // is, every search asks only keys the far test takes.
    int m_farless = 0;
    // A removal by id leaves its place open until the next insertion, which at a
    // contour vertex mostly puts the starting edge exactly there; everything else
    // closes it first.
    mutable int m_hole = -1;
    int m_lower = -1;
    int m_upper = -1;
    bool m_lowerApart = false;
    bool m_upperApart = false;
    bool m_passedNear = false;
    NearTest m_near[2];
    SweepIntersectionCache::Pairs* m_tried = nullptr;         // TryPairsIn
    IntersectionRecord m_triedRecords[IntersectionCapacity];  // SearchPathThroughSteepKeys' crossing tests
};

// Two crossing records of one edge pair classified against the current vertex cv:
// two separate crossings (112/122), a shared stretch (12/22 on the records; code
// 12, 22 or 32 by where cv lies on it), or one touching point (count becomes 1).
struct SweepOverlap {
    int16_t code = 0;
    int count = 2;
    int mark = -1;               // the record at cv, -1 = none
    bool movedToVertex = false;  // code 32: the first record now lies at cv
};
// Whether two records that lie one above the other within the tolerance are one
// touching point of two edges (a, b: the pair records and indices holding their data).
bool OneTouch(const IntersectionRecord* records, const SweepEdgePair& a, int ia, const SweepEdgePair& b,
              int ib, double tol);
SweepOverlap ClassifyOverlap(IntersectionRecord* records, const SweepEdgePair& a, int ia,
                             const SweepEdgePair& b, int ib, const InterfacePoint& cv, double tol);

// Pairs of edges found to run together; their ending slots are joined before the
// group is reported.
class SweepCoincidentPairs {
public:
    static constexpr int Capacity = 99;

    // Nothing when the pair is stored already (either order) or the list is full.
    void Add(int a, int b);
    int Count() const { return static_cast<int>(m_pairs.size()); }
    bool Empty() const { return m_pairs.empty(); }
    void Clear() { m_pairs.clear(); }
    // Gives the two edges of every stored pair one ending slot, closing the gap
    // after them; empties the list.
    void MergeSlots(int endedCount, const int* endedIds, int* endedSlots);
    // Two coincident starting edges that also end here: slots one apart are joined
    // at once, others are kept as a pair for MergeSlots.
    void JoinStarting(int a, int b, int endedCount, const int* endedIds, int* endedSlots);

private:
    std::vector<std::pair<int, int>> m_pairs;
};

inline int SweepStatus::PassApart(int ended, int started, const InterfacePoint& s0, const InterfacePoint& s1,
                                  double tol, const std::pair<int, int>* kept)
{
    if (!m_frame || !m_frame->edges)
        return false;
    const std::size_t count = m_frame->farEdges.size();
    // The two edges are the walk's own, so always among the records.
    if (count != m_frame->edges->size() || static_cast<std::size_t>(ended) >= count ||
        static_cast<std::size_t>(started) >= count)
        return false;
    return PassApartUnchecked(ended, started, s0, s1, tol, kept);
}

inline int SweepStatus::PassApartUnchecked(int ended, int started, const InterfacePoint& s0,
                                           const InterfacePoint& s1, double tol,
                                           const std::pair<int, int>* kept)
{
    const SweepFarEdge* farEdges = m_frame->farEdges.data();
    // Remove's first step (asked here: most walks leave no hole); a removal by id
    // follows while the status holds more than one key and no more than ScanLimit.
    if (m_hole >= 0)
        CloseHole();
    const int size = static_cast<int>(m_keys.size());
    if (size < 2 || size > ScanLimit)
        return false;
    const int* keys = m_keys.data();
    // FindByHint with the records at hand.
    int h = farEdges[ended].place;
    if (h < 0 || h >= size || keys[h] != ended) {
        h = FindNear(ended, h);
        if (h < 0)
            return false;
    }
    // Insert's search with the place left open: its first key is the one the
    // far search opens on (never the edge itself), then InsertAtOpenPlace's
    // steps with the starting record's line in place of the loaded slot.
    const int n = size - 1;
    const auto keyAt = [keys, h](int i) { return keys[i + (i >= h ? 1 : 0)]; };
    // While every key but the ending edge is a candidate, so is every key on the
    // path.
    const int endedFarless = farEdges[ended].candidate ? 0 : 1;
    int last = -1;
    if (keyAt(n / 2) == started)
        return false;
    if (m_farless != endedFarless && !SearchPathFar(h, n, farEdges, &last))
        return m_tried ? PassThroughSteepKeys(h, ended, started, tol) : 0;
    // SweepRangesApart for both neighbours, the starting line's range worked
    // out once (the sums in the same order).
    const double aLow = std::min(s0.y, s1.y), aHigh = std::max(s0.y, s1.y);
    const double aSum = std::fabs(aLow) + std::fabs(aHigh);
    const double base = 30.0 * tol;
    const auto rangesApart = [&](const SweepFarEdge& k, int sign) {
        const double bLow = std::min(k.start.y, k.end.y), bHigh = std::max(k.start.y, k.end.y);
        const double gap = base + 1e-9 * (aSum + std::fabs(bLow) + std::fabs(bHigh));
        return sign > 0 ? aLow - bHigh > gap : bLow - aHigh > gap;
    };
    const int below = h > 0 ? keyAt(h - 1) : -1;
    const bool belowApart = below < 0 || (farEdges[below].candidate && rangesApart(farEdges[below], 1));
    if (!belowApart &&
        (!kept || !NearWithoutCrossing(farEdges[started], started, s0, s1, below, 1, kept, m_near[0])))
        return false;
    const int above = h < n ? keyAt(h) : -1;
    const bool aboveApart = above < 0 || (farEdges[above].candidate && rangesApart(farEdges[above], -1));
    if (!aboveApart &&
        (!kept || !NearWithoutCrossing(farEdges[started], started, s0, s1, above, -1, kept, m_near[1])))
        return false;
    m_farless += (farEdges[started].candidate ? 0 : 1) - endedFarless;
    m_keys[static_cast<std::size_t>(h)] = started;
    farEdges[started].place = h;
    m_lower = below;
    m_upper = above;
    m_lowerApart = belowApart;
    m_upperApart = aboveApart;
    m_passedNear = !(belowApart && aboveApart);
    if (belowApart)
        m_near[0].tested = false;
    if (aboveApart)
        m_near[1].tested = false;
    return 1;
}

// Configurations of groups that gained crossing vertices, so that a group that
// comes back to the same edges at the same place is not reported again.
class SweepVisitedConfigurations {
public:
    // The vertex of the first record, then every distinct edge id of the records.
    void Record(const SweepEdgePair* pairs, int count);
    // A stored configuration near cv (10 x tol, box test) naming exactly the edges
    // of the group's records. Entries far from cv are dropped for good.
    bool IsVisited(const SweepEdgePair* pairs, int count, const InterfacePoint& cv,
                   const SweepEventDeque& vertices, double tol);
    void Clear() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    std::deque<std::vector<int>> m_entries;
};
