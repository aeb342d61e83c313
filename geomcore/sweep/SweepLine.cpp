#include "geomcore/sweep/SweepLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "geomcore/kernel/GeomVector.h"
#include "geomcore/shared/AlgoException.h"

namespace {

bool Starts(int side) { return side == 2 || side == 4; }
bool Ends(int side) { return side == 1 || side == 4; }

// x as an unsigned number in the same order (zero of either sign alike, and every
// value, a non-number too, in one place of a total order): negative numbers in
// reverse, all below the positive ones, every bit of a negative one flipped and the
// sign bit of any other set.
inline std::uint64_t OrderBits(double x)
{
    const std::uint64_t raw = std::bit_cast<std::uint64_t>(x + 0.0);
    const std::uint64_t flip =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(raw) >> 63) | (std::uint64_t{1} << 63);
    return raw ^ flip;
}

// The first n vertex ids in VertexOrder (x, then y, then id), and their records;
// finite coordinates only. A stable radix sort on the bits of x (-0 taken as +0, which compares
// equal to it) makes no data-dependent branches, where a comparison sort of
// scattered x mispredicts about every other comparison. It sorts by the top 33
// bits only (sign, exponent and 21 bits of the mantissa: three passes where the
// whole key takes six), which leave few keys alike; each run of keys alike there
// is then put in order of the whole bits, y and id. A key is one 8-byte number, those 33 bits
// above the id (which fits in the 31 below them), so that each pass moves half
// what a pair of numbers would, and one pass over them counts every digit. Every
// entry of the buffers and of the two lists is written before it is read: none is
// cleared first.
// Below this many vertices the sort compares.
constexpr std::size_t kRadixSortFrom = 1024;

template <class SortedIds, class SortedRecords>
void SortInSweepOrder(const SweepEventDeque& vertices, int n, SortedIds* sorted, SortedRecords* sortedRecords)
{
    constexpr int digitBits = 11;
    constexpr int passes = 3;
    constexpr int low = 64 - passes * digitBits;  // the bits below the sorted ones hold the id
    static_assert(low == 31, "every id of an int count fits below the sorted bits");
    constexpr std::uint64_t idMask = (std::uint64_t{1} << low) - 1;
    constexpr std::size_t buckets = std::size_t{1} << digitBits;
    const std::size_t count = static_cast<std::size_t>(n);
    sorted->resize(count);
    sortedRecords->resize(count);
    if (count == 0)
        return;
    // The records by id, read in the deque's order (indexing it costs more).
    const ScratchArray<const SweepEvent*> records(count);
    ScratchArray<std::uint64_t> keys(count), spare(count);
    // A few hundred vertices (one contour's offset) sort faster by comparisons than
    // through the digit counts, whose tables alone outweigh them; the order, a total
    // one, is the same.
    if (count < kRadixSortFrom) {
        auto it = vertices.begin();
        for (std::size_t i = 0; i < count; ++i, ++it) {
            records[i] = &*it;
            keys[i] = i;
        }
        std::sort(keys.get(), keys.get() + count, [&records](std::uint64_t a, std::uint64_t c) {
            const InterfacePoint& p = *records[a]->point;
            const InterfacePoint& q = *records[c]->point;
            const std::uint64_t px = OrderBits(p.x), qx = OrderBits(q.x);
            if (px != qx)
                return px < qx;
            return p.y != q.y ? p.y < q.y : a < c;
        });
        for (std::size_t i = 0; i < count; ++i) {
            (*sorted)[i] = static_cast<int>(keys[i]);
            (*sortedRecords)[i] = records[keys[i]];
        }
        return;
    }
    std::vector<std::uint32_t> counts(buckets * passes);
    auto it = vertices.begin();
    for (std::size_t i = 0; i < count; ++i, ++it) {
        records[i] = &*it;
        const std::uint64_t bits = OrderBits(it->point->x);
        keys[i] = (bits & ~idMask) | i;
#pragma GCC unroll 3
        for (int pass = 0; pass < passes; ++pass)
            ++counts[static_cast<std::size_t>(pass) * buckets +
                     ((bits >> (low + pass * digitBits)) & (buckets - 1))];
    }
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t* c = counts.data() + static_cast<std::size_t>(pass) * buckets;
        const int shift = low + pass * digitBits;
        // A digit every key shares moves nothing.
        if (c[(keys[0] >> shift) & (buckets - 1)] == count)
            continue;
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < buckets; ++d) {
            const std::uint32_t here = c[d];
            c[d] = at;
            at += here;
        }
#pragma GCC unroll 4
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t k = keys[i];
            spare[c[(k >> shift) & (buckets - 1)]++] = k;
        }
        keys.swap(spare);
    }
    // The ids and records in turn. Runs of keys alike in the sorted bits are rare:
    // each key is checked against the next, and a run found is first sorted from
    // its first key to past its last on the whole bits of x, y and id.
    const auto pointOf = [&records](std::uint64_t k) -> const InterfacePoint& {
        return *records[static_cast<std::size_t>(k & idMask)]->point;
    };
    int* const ids = sorted->data();
    const SweepEvent** const sortedAt = sortedRecords->data();
    const auto put = [&](std::size_t at) {
        const std::size_t id = static_cast<std::size_t>(keys[at] & idMask);
        ids[at] = static_cast<int>(id);
        sortedAt[at] = records[id];
    };
    std::size_t i = 0;
    while (i + 1 < count) {
        if (((keys[i] ^ keys[i + 1]) >> low) == 0) [[unlikely]] {
            std::size_t e = i + 2;
            while (e < count && ((keys[e] ^ keys[i]) >> low) == 0)
                ++e;
            std::sort(keys.get() + i, keys.get() + e, [&pointOf](std::uint64_t a, std::uint64_t c) {
                const InterfacePoint& p = pointOf(a);
                const InterfacePoint& q = pointOf(c);
                const std::uint64_t px = OrderBits(p.x), qx = OrderBits(q.x);
                if (px != qx)
                    return px < qx;
                return p.y != q.y ? p.y < q.y : (a & idMask) < (c & idMask);
            });
            // keys[e] (if any) differs from keys[e - 1]: the next check is e's.
            for (; i < e; ++i)
                put(i);
            continue;
        }
        put(i);
        ++i;
    }
    if (i < count)
        put(i);
}

}  // namespace

bool SweepLineMethod::VertexOrder::operator()(int a, int b) const
{
    const InterfacePoint& p = *(*vertices)[static_cast<std::size_t>(a)].point;
    const InterfacePoint& q = *(*vertices)[static_cast<std::size_t>(b)].point;
    if (p.x != q.x)
        return p.x < q.x;
    if (p.y != q.y)
        return p.y < q.y;
    return a < b;
}

SweepLineMethod::SweepLineMethod(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : m_pointStore(pointStore), m_segmentStore(segmentStore),
      m_vertexList(SweepEventAllocator(&m_vertexBlocks)), m_tolerance(tolerance),
      m_queue(VertexOrder{&m_vertexList})
{
    m_frame.edges = &m_edgeList;
    m_frame.vertices = &m_vertexList;
    m_frame.tolerance = tolerance;
    m_comparator.SetFrame(&m_frame);
    m_status.SetFrame(&m_frame);
    m_status.TryPairsIn(&m_triedPairs);
}

SweepLineMethod::~SweepLineMethod() = default;

void SweepLineMethod::ProcessCluster(int, SweepEdgePair*, int, int*, int*, int, int*, int*, int, int) {}

void SweepLineMethod::PassThrough(int, int, int)
{
    ProcessCluster(1, m_pairs.data(), 1, m_endedIds.data(), m_endedSlots.data(), 1, m_startedIds.data(),
                   m_startedGroups.data(), m_upper, m_lower);
}

void SweepLineMethod::ResetEngine()
{
    m_vertexList.clear();
    m_edgeList.clear();
    m_crossingList.clear();
    m_queue.clear();
    m_sorted.clear();
    m_sortedEvents.clear();
    m_sortedAt = 0;
    m_status.Clear();
    m_visited.Clear();
    m_coincident.Clear();
    m_frame.cache.Clear();
    m_scheduled.clear();
    m_frame.crossings.clear();
    m_frame.farEdges.clear();
    m_frame.TakeAppendedFarEdges(0);
    ForgetApartPairs();
    m_cursor = -1;
    m_firstEvent = true;
}

void SweepLineMethod::Invalidate()
{
    m_comparator.Invalidate();
    m_status.Comparator().Invalidate();
}

// ---- the walk ----

void SweepLineMethod::Run()
{
    const int n = static_cast<int>(m_vertexList.size());
    if (n == 0)
        return;
    // Sorting and ordering need numbers: a missing edge or point, a NaN or an
    // infinity is bad input. The far-test table is filled on the way, unless the
    // operation class made it as it loaded the edges.
    if (!m_frame.TakeAppendedFarEdges(m_edgeList.size()) && !m_frame.SetFarEdges())
        throw AlgoInvalidInput;
    m_marker = -1;
    m_queue.clear();
    // The loaded vertices are sorted once; only crossings found on the way go into
    // the ordered set.
    // Crossings found on the way are appended to the vertex list, which leaves
    // the loaded records where they are.
    SortInSweepOrder(m_vertexList, n, &m_sorted, &m_sortedEvents);
    m_sortedAt = 0;
    m_cursor = -1;
    m_firstEvent = true;
    m_frame.cache.Clear();
    m_scheduled.clear();
    m_frame.crossings.clear();
    m_status.Recount();
    ForgetApartPairs();
    m_edgeRecords[0] = m_edgeRecords[1] = EdgeRecords();
    StartWalk();
    SetFetchTables();
    while (TakeLoneEvent() || GatherEvent()) {
        const int count = static_cast<int>(m_eventIds.size());
        m_groupStart = 0;
        m_groupSize = count >= 2 ? SplitEvent() : 1;
        if (count >= 2)
            PullFallingBeforeFirstGroup();
        SetGroupBox(m_groupSize);
        if (count != 1)
            ProcessGroup(m_groupSize);
        else if (!PassLoneVertex())
            ProcessLoneVertex();
        // ConsumeGroup, whose marker most events never set.
        if (m_marker == -1) [[likely]]
            m_groupStart += m_groupSize;
        else
            ConsumeGroup(m_groupSize);
        while (m_groupStart < static_cast<int>(m_eventIds.size())) {
            DeferWaitingCrossings();
            PullEarlierAlongEdges();
            SetGroupBox(1);
            ExtendGroup(&m_groupSize);
            if (AtOrAfterMarker(m_groupStart)) {
                const InterfacePoint& p = m_eventPoints[static_cast<std::size_t>(m_groupStart)];
                m_frame.eventMinX = p.x;
                m_frame.groupMinY = p.y;
                m_frame.groupMaxY = m_eventPoints[static_cast<std::size_t>(m_groupStart + m_groupSize - 1)].y;
                m_frame.eventMaxX = std::max(m_frame.eventMaxX, m_frame.eventMinX);
            }
            ProcessGroup(m_groupSize);
            ConsumeGroup(m_groupSize);
        }
        m_marker = -1;
    }
}

int SweepLineMethod::NextQueued(bool advance)
{
    // The first of the sorted vertices and the crossings that comes after the cursor;
    // the sorted ones before m_sortedAt all lie at or before it.
    // Crossings at or before the cursor are never taken again.
    // VertexOrder, with the points at hand: the sorted vertex's from its record.
    const auto before = [](int a, const InterfacePoint& p, int b, const InterfacePoint& q) {
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        return a < b;
    };
    int crossing = -1;
    const InterfacePoint* crossingPoint = nullptr;
    if (!m_queue.empty()) {
        crossing = *m_queue.begin();
        crossingPoint = m_vertexList[static_cast<std::size_t>(crossing)].point;
        if (m_cursor >= 0) {
            const InterfacePoint& c = *m_vertexList[static_cast<std::size_t>(m_cursor)].point;
            while (!before(m_cursor, c, crossing, *crossingPoint)) {
                m_queue.erase(m_queue.begin());
                if (m_queue.empty()) {
                    crossing = -1;
                    break;
                }
                crossing = *m_queue.begin();
                crossingPoint = m_vertexList[static_cast<std::size_t>(crossing)].point;
            }
        }
    }
    const int loaded = m_sortedAt < m_sorted.size() ? m_sorted[m_sortedAt] : -1;
    int next = crossing;
    if (loaded >= 0 &&
        (crossing < 0 || before(loaded, *m_sortedEvents[m_sortedAt]->point, crossing, *crossingPoint)))
        next = loaded;
    if (next >= 0 && advance) {
        m_cursor = next;
        if (next == loaded)
            AdvanceSorted();
    }
    return next;
}

namespace {

// __builtin_prefetch, kept: the compiler drops a prefetch whose branch does
// nothing else, and most of these are such.
[[gnu::always_inline]] inline void Prefetch(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace

inline void SweepLineMethod::AdvanceSortedInline()
{
    ++m_sortedAt;
    // The walk takes the loaded vertices in x order, which is not the order they
    // lie in memory: without help every vertex, its point and its edges are a
    // cache miss when the walk gets there. Four stages ahead, the vertex record
    // is fetched; three, what it points to and its edges' entries in the tables;
    // two, the edges the edge list points to; one, their ends (each stage reads
    // only what the one before brought in). Only the timing changes: nothing
    // read here decides anything, and the last few vertices go without.
    constexpr std::size_t records = 12, links = 9, edges = 6, ends = 3;
    if (m_sortedAt + records >= m_sortedEvents.size())
        return;
    const SweepEvent* const* ahead = m_sortedEvents.data() + m_sortedAt;
    Prefetch(ahead[records]);
    const SweepEvent& v = *ahead[links];
    Prefetch(v.point);
    // An edge id out of range (a negative one too, cast) is the walk's to report
    // when it gets there.
    const auto fetchLinks = [this](int e) {
        const std::size_t i = static_cast<std::size_t>(e);
        if (i >= m_fetchLimit)
            return;
        Prefetch(m_edgeList.data() + i);
        Prefetch(m_fetchTables[0].first + i * m_fetchTables[0].stride);
        Prefetch(m_fetchTables[1].first + i * m_fetchTables[1].stride);
        Prefetch(m_fetchTables[2].first + i * m_fetchTables[2].stride);
    };
    fetchLinks(v.edgeA);
    fetchLinks(v.edgeB);
    const SweepEvent& u = *ahead[edges];
    const auto fetchEdge = [this](int e) {
        if (static_cast<std::size_t>(e) < m_fetchLimit)
            Prefetch(m_edgeList[static_cast<std::size_t>(e)]);
    };
    fetchEdge(u.edgeA);
    fetchEdge(u.edgeB);
    const SweepEvent& w = *ahead[ends];
    const auto fetchEnds = [this](int e) {
        if (static_cast<std::size_t>(e) >= m_edgeList.size())
            return;
        const GeomSegment* s = m_edgeList[static_cast<std::size_t>(e)];
        Prefetch(s->start);
        Prefetch(s->end);
    };
    fetchEnds(w.edgeA);
    fetchEnds(w.edgeB);
}

void SweepLineMethod::AdvanceSorted() { AdvanceSortedInline(); }

void SweepLineMethod::SetFetchTables()
{
    // The tables AdvanceSorted fetches an edge's records from, for the edges
    // every one of them holds; one missing fetches a byte of its own instead.
    static const char none = 0;
    m_fetchLimit = std::min(m_edgeList.size(), m_frame.farEdges.size());
    m_fetchTables[0] = {reinterpret_cast<const char*>(m_frame.farEdges.data()), sizeof(SweepFarEdge)};
    for (int k = 0; k < 2; ++k) {
        const EdgeRecords& r = m_edgeRecords[k];
        if (r.first) {
            m_fetchLimit = std::min(m_fetchLimit, r.count);
            m_fetchTables[k + 1] = {r.first, r.stride};
        } else {
            m_fetchTables[k + 1] = {&none, 0};
        }
    }
}

void SweepLineMethod::TakeQueued(int next)
{
    // What NextQueued(true) does right after NextQueued(false) gave next, without
    // comparing the candidates again.
    m_cursor = next;
    if (m_sortedAt < m_sorted.size() && m_sorted[m_sortedAt] == next)
        AdvanceSorted();
}

inline bool SweepLineMethod::TakeLoneEvent()
{
    // Most events are one loaded vertex, at or right of the window and more
    // than the tolerance left of the next one and of any crossing waiting: the
    // steps GatherEvent takes for it, each condition asked once.
    const std::size_t at = m_sortedAt;
    if (m_firstEvent || at + 1 >= m_sorted.size() || m_eventIds.size() != 1)
        return false;
    const SweepEvent* record = m_sortedEvents[at];
    const InterfacePoint p = *record->point;
    if (p.x < m_frame.eventMinX - 0.9 * m_tolerance ||
        !(m_sortedEvents[at + 1]->point->x - p.x > m_tolerance))
        return false;
    if (!m_queue.empty() && !CrossingWaitsBeyond(p.x)) [[unlikely]]
        return false;
    m_eventVerticals.clear();
    m_deferred.clear();
    const int v = m_sorted[at];
    m_firstRecord = record;
    m_cursor = v;
    AdvanceSortedInline();
    m_eventIds[0] = v;
    m_eventPoints[0] = p;
    m_frame.eventMinX = m_frame.eventMaxX = m_frame.gatheredMaxX = p.x;
    return true;
}

bool SweepLineMethod::CrossingWaitsBeyond(double x) const
{
    // NextQueued drops no crossing while the first lies after the cursor, and
    // names the next sorted vertex (at x) while it lies before it; the event
    // then ends there when the crossing lies more than the tolerance right of x,
    // whichever comes next after it.
    const int crossing = *m_queue.begin();
    const InterfacePoint& c = *m_vertexList[static_cast<std::size_t>(crossing)].point;
    if (!(c.x - x > m_tolerance))
        return false;
    if (m_cursor < 0)
        return true;
    const InterfacePoint& q = *m_vertexList[static_cast<std::size_t>(m_cursor)].point;
    return q.x != c.x ? q.x < c.x : q.y != c.y ? q.y < c.y : m_cursor < crossing;
}

bool SweepLineMethod::GatherEvent()
{
    m_eventVerticals.clear();
    m_deferred.clear();
    const double w = 0.9 * m_tolerance;
    // Most events come with no crossing waiting: NextQueued is then the next of
    // the sorted vertices.
    int v = -1;
    if (m_queue.empty()) {
        if (m_sortedAt < m_sorted.size()) {
            v = m_sorted[m_sortedAt];
            m_firstRecord = m_sortedEvents[m_sortedAt];
            m_cursor = v;
            AdvanceSorted();
        }
    } else {
        v = NextQueued(true);
        m_firstRecord = v >= 0 ? &m_vertexList[static_cast<std::size_t>(v)] : nullptr;
    }
    // Vertices left behind by the sweep (crossings placed left of it) are skipped.
    while (!m_firstEvent && v >= 0 && m_firstRecord->point->x < m_frame.eventMinX - w) {
        v = NextQueued(true);
        m_firstRecord = v >= 0 ? &m_vertexList[static_cast<std::size_t>(v)] : nullptr;
    }
    if (v < 0) {
        m_eventIds.clear();
        m_eventPoints.clear();
        return false;
    }
    InterfacePoint last = *m_firstRecord->point;
    if (m_eventIds.size() == 1) {
        m_eventIds[0] = v;
        m_eventPoints[0] = last;
    } else {
        m_eventIds.clear();
        m_eventPoints.clear();
        m_eventIds.push_back(v);
        m_eventPoints.push_back(last);
    }
    m_frame.eventMinX = m_frame.eventMaxX = m_frame.gatheredMaxX = last.x;
    // The next vertex, beyond the tolerance for most events.
    int next = -1;
    if (!m_queue.empty()) {
        next = NextQueued(false);
    } else if (m_sortedAt < m_sorted.size()) {
        next = m_sorted[m_sortedAt];
        if (m_sortedEvents[m_sortedAt]->point->x - last.x > m_tolerance) {
            m_firstEvent = false;
            return true;
        }
    }
    if (next < 0)
        return true;
    for (; next >= 0; next = NextQueued(false)) {
        const InterfacePoint p = *m_vertexList[static_cast<std::size_t>(next)].point;
        if (p.x - last.x > m_tolerance)
            break;
        TakeQueued(next);
        m_eventIds.push_back(next);
        m_eventPoints.push_back(p);
        m_frame.eventMaxX = std::max(m_frame.eventMaxX, p.x);
        m_frame.gatheredMaxX = m_frame.eventMaxX;
        last = p;
        if (static_cast<int>(m_eventIds.size()) >= m_eventCapacity)
            throw AlgoNoMemory;
    }
    m_firstEvent = false;
    return true;
}

bool SweepLineMethod::LinksAcross(int edge, double yi, double yj) const
{
    const SweepFrame& f = m_frame;
    const double t = m_tolerance, w = 0.9 * t;
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    const InterfacePoint& a = *s->start;
    const InterfacePoint& b = *s->end;
    const double probe = f.eventMinX - t;
    if (f.InWindow(a.x)) {
        if (f.InWindow(b.x) || b.x >= f.eventMaxX)
            return false;
        return SweepYAtX(s, probe, t) > a.y && yj >= yi + t;
    }
    if (b.x > f.eventMinX - w && b.x <= f.eventMaxX + w) {
        if (a.x >= f.eventMinX)
            return false;
        return SweepYAtX(s, probe, t) > b.y && yj >= yi + t;
    }
    // An edge across the whole event that falls meets the higher vertex first: the
    // event's own box decides (the group box still holds the last group's).
    return SweepYAtX(s, probe, t) - SweepYAtX(s, f.eventMaxX + t, t) > 0.0 && yj > yi + t;
}

int SweepLineMethod::SplitEvent()
{
    struct Entry {
        int id;
        InterfacePoint p;
        int run;
    };
    std::vector<Entry> es;
    es.reserve(m_eventIds.size());
    for (std::size_t i = 0; i < m_eventIds.size(); ++i)
        es.push_back({m_eventIds[i], m_eventPoints[i], 0});
    std::stable_sort(es.begin(), es.end(), [](const Entry& a, const Entry& b) { return a.p.y < b.p.y; });
    const int count = static_cast<int>(es.size());
    int runs = 0;
    for (int i = 1; i < count; ++i)
        es[static_cast<std::size_t>(i)].run =
            es[static_cast<std::size_t>(i)].p.y - es[static_cast<std::size_t>(i - 1)].p.y < m_tolerance
                ? runs
                : ++runs;
    // A crossing vertex higher up that continues an edge of a vertex in this run is
    // taken into the run, so that both ends of the short stretch are one group.
    auto at = [&es](int i) -> Entry& { return es[static_cast<std::size_t>(i)]; };
    int firstLength = -1;
    for (int b = 0; b < count;) {
        int e = b;
        while (e < count && at(e).run == at(b).run)
            ++e;
        int curEnd = e;
        for (int s = e; s < count;) {
            int tEnd = s;
            while (tEnd < count && at(tEnd).run == at(s).run)
                ++tEnd;
            std::vector<int> moved;
            bool stop = false;
            for (int j = s; j < tEnd && !stop; ++j) {
                const SweepEvent& vj = m_vertexList[static_cast<std::size_t>(at(j).id)];
                if (vj.kind != 2)
                    continue;
                for (int i = b; i < curEnd; ++i) {
                    const SweepEvent& vi = m_vertexList[static_cast<std::size_t>(at(i).id)];
                    const bool sharesA = vj.edgeA != -1 && (vj.edgeA == vi.edgeA || vj.edgeA == vi.edgeB);
                    const bool sharesB = vj.edgeB != -1 && (vj.edgeB == vi.edgeA || vj.edgeB == vi.edgeB);
                    if (sharesA && sharesB) {
                        stop = true;
                        break;
                    }
                    if ((sharesA || sharesB) &&
                        LinksAcross(sharesA ? vj.edgeA : vj.edgeB, at(i).p.y, at(j).p.y)) {
                        moved.push_back(j);
                        break;
                    }
                }
            }
            if (!moved.empty()) {
                // Crossings of the run left behind the moved block that share an
                // edge with it wait for it: their edges keep the order before them.
                for (int i = b; i < curEnd; ++i) {
                    const SweepEvent& vi = m_vertexList[static_cast<std::size_t>(at(i).id)];
                    if (vi.kind != 2 || vi.edgeA < 0 || vi.edgeB < 0)
                        continue;
                    for (int j : moved) {
                        const SweepEvent& vj = m_vertexList[static_cast<std::size_t>(at(j).id)];
                        if (vi.edgeA == vj.edgeA || vi.edgeA == vj.edgeB || vi.edgeB == vj.edgeA ||
                            vi.edgeB == vj.edgeB) {
                            m_frame.crossings[{std::min(vi.edgeA, vi.edgeB), std::max(vi.edgeA, vi.edgeB)}] =
                                SweepFrame::CrossingWaiting;
                            break;
                        }
                    }
                }
                std::vector<Entry> block;
                for (int j : moved) {
                    block.push_back(at(j));
                    block.back().run = -1 - b;  // a run of its own
                }
                for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                    es.erase(es.begin() + *it);
                es.insert(es.begin() + b, block.begin(), block.end());
                curEnd = b + static_cast<int>(block.size());
            }
            s = tEnd;
        }
        if (firstLength < 0)
            firstLength = curEnd - b;
        b = curEnd;
    }
    for (int i = 0; i < count; ++i) {
        m_eventIds[static_cast<std::size_t>(i)] = at(i).id;
        m_eventPoints[static_cast<std::size_t>(i)] = at(i).p;
    }
    return firstLength;
}

int SweepLineMethod::PlaceByVertical(int vertex, double fromY) const
{
    // Only plain crossings of two edges that pass the event, with no vertical edge
    // of their own, which lies along the other one.
    if (!PlainCrossing(vertex))
        return 0;
    const SweepEvent& v = m_vertexList[static_cast<std::size_t>(vertex)];
    for (const int e : {v.edgeA, v.edgeB}) {
        const GeomSegment* s = m_edgeList[static_cast<std::size_t>(e)];
        if (m_frame.InWindow(s->start->x) && m_frame.InWindow(s->end->x))
            return 0;
    }
    const InterfacePoint& c = *v.point;
    const std::vector<int>& keys = m_status.Keys();
    for (const int vertical : m_eventVerticals) {
        if (vertical == v.edgeA || vertical == v.edgeB)
            continue;
        GeomSegment* sv = m_edgeList[static_cast<std::size_t>(vertical)];
        const bool right = c.x > std::max(sv->start->x, sv->end->x);
        const bool left = c.x < std::min(sv->start->x, sv->end->x);
        if (!right && !left)
            continue;
        const auto at = std::find(keys.begin(), keys.end(), vertical);
        if (at == keys.end())
            continue;
        for (const int e : {v.edgeA, v.edgeB}) {
            // Below the vertical edge in the status: it has crossed it already.
            if (std::find(keys.begin(), at, e) != at)
                continue;
            IntersectionRecord r[IntersectionCapacity];
            const int n = std::min<int>(
                2, IntersectSegments(r, m_edgeList[static_cast<std::size_t>(e)], sv, m_tolerance));
            for (int i = 0; i < n; ++i) {
                // Still to cross it: at or above the group about to be worked.
                if (r[i].point.y <= fromY - m_tolerance)
                    continue;
                if (right)
                    return 1;
                if (r[i].point.y < c.y - m_tolerance)
                    return -1;
            }
        }
    }
    return 0;
}

void SweepLineMethod::DeferWaitingCrossings()
{
    if (m_eventVerticals.empty())
        return;
    // A crossing just right of a vertical edge of the event is met after the
    // vertical edge has passed both its edges, however much lower or higher it
    // lies: it waits behind the event's own vertices, where the box moves right,
    // and its edges keep their order before it until then. A crossing just left
    // of it is met before the vertical edge reaches either edge, however much
    // higher it lies: it is worked next.
    const int markerAt = Position(m_marker);
    const int end = markerAt >= 0 ? markerAt : static_cast<int>(m_eventIds.size());
    if (m_groupStart >= end)
        return;
    const double fromY = m_eventPoints[static_cast<std::size_t>(m_groupStart)].y;
    std::vector<std::pair<int, InterfacePoint>> leading;
    for (int pos = end - 1; pos >= m_groupStart; --pos) {
        const int id = m_eventIds[static_cast<std::size_t>(pos)];
        if (std::find(m_deferred.begin(), m_deferred.end(), id) != m_deferred.end())
            continue;
        const int place = PlaceByVertical(id, fromY);
        if (place == 0)
            continue;
        const InterfacePoint p = m_eventPoints[static_cast<std::size_t>(pos)];
        m_eventIds.erase(m_eventIds.begin() + pos);
        m_eventPoints.erase(m_eventPoints.begin() + pos);
        m_deferred.push_back(id);
        if (place < 0) {
            leading.insert(leading.begin(), {id, p});
            continue;
        }
        m_eventIds.push_back(id);
        m_eventPoints.push_back(p);
        if (m_marker == -1)
            m_marker = id;
        const SweepEvent& v = m_vertexList[static_cast<std::size_t>(id)];
        m_frame.crossings[{std::min(v.edgeA, v.edgeB), std::max(v.edgeA, v.edgeB)}] =
            SweepFrame::CrossingWaiting;
    }
    for (std::size_t k = 0; k < leading.size(); ++k) {
        m_eventIds.insert(m_eventIds.begin() + m_groupStart + static_cast<std::ptrdiff_t>(k),
                          leading[k].first);
        m_eventPoints.insert(m_eventPoints.begin() + m_groupStart + static_cast<std::ptrdiff_t>(k),
                             leading[k].second);
    }
}

bool SweepLineMethod::PlainCrossing(int vertex) const
{
    // A crossing of two edges, not an end of a shared stretch.
    const SweepEvent& v = m_vertexList[static_cast<std::size_t>(vertex)];
    if (v.kind != 2 || v.edgeA < 0 || v.edgeB < 0)
        return false;
    if (v.crossing >= 0) {
        const int contact = m_crossingList[static_cast<std::size_t>(v.crossing)].contact;
        if (contact != 0 && contact != SweepFirstOfTwo && contact != SweepSecondOfTwo)
            return false;
    }
    return true;
}

void SweepLineMethod::PullEarlierAlongEdges()
{
    // Two crossings on one edge that is not vertical here are met in the order the
    // edge passes them, left to right, whatever their y or which of them waited
    // behind the event's own vertices: a crossing on an edge of the next group's
    // first crossing but left of it, and not in that group, is worked first.
    const int markerAt = Position(m_marker);
    const bool behind = markerAt >= 0 && m_groupStart >= markerAt;
    const int end = static_cast<int>(m_eventIds.size());
    for (int guard = end - m_groupStart; guard > 0; --guard) {
        const int first = m_eventIds[static_cast<std::size_t>(m_groupStart)];
        if (!PlainCrossing(first))
            return;
        const SweepEvent& v = m_vertexList[static_cast<std::size_t>(first)];
        const double x = m_eventPoints[static_cast<std::size_t>(m_groupStart)].x;
        // Crossings of the group itself are worked together.
        int size = 1;
        SetGroupBox(1);
        ExtendGroup(&size);
        int earlier = -1;
        for (int pos = m_groupStart + size; pos < end && earlier < 0; ++pos) {
            const int id = m_eventIds[static_cast<std::size_t>(pos)];
            if (!PlainCrossing(id))
                continue;
            const InterfacePoint& c = m_eventPoints[static_cast<std::size_t>(pos)];
            if (FallsIntoGroup(id, c, size)) {
                earlier = pos;
                break;
            }
            if (c.x >= x)
                continue;
            const SweepEvent& w = m_vertexList[static_cast<std::size_t>(id)];
            for (const int e : {v.edgeA, v.edgeB}) {
                if (e != w.edgeA && e != w.edgeB)
                    continue;
                const GeomSegment* s = m_edgeList[static_cast<std::size_t>(e)];
                if (!(m_frame.InWindow(s->start->x) && m_frame.InWindow(s->end->x)))
                    earlier = pos;
            }
        }
        if (earlier < 0)
            return;
        const int id = m_eventIds[static_cast<std::size_t>(earlier)];
        const InterfacePoint p = m_eventPoints[static_cast<std::size_t>(earlier)];
        m_eventIds.erase(m_eventIds.begin() + earlier);
        m_eventPoints.erase(m_eventPoints.begin() + earlier);
        if (behind && m_eventIds[static_cast<std::size_t>(m_groupStart)] == m_marker)
            m_marker = id;
        else if (id == m_marker)
            m_marker = earlier < end - 1 ? m_eventIds[static_cast<std::size_t>(earlier)] : -1;
        m_eventIds.insert(m_eventIds.begin() + m_groupStart, id);
        m_eventPoints.insert(m_eventPoints.begin() + m_groupStart, p);
    }
}

void SweepLineMethod::PullFallingBeforeFirstGroup()
{
    // The event's first group, as split by y: a crossing that falls into it is
    // worked first, as for the later groups.
    const int end = static_cast<int>(m_eventIds.size());
    if (!PlainCrossing(m_eventIds[static_cast<std::size_t>(m_groupStart)]))
        return;
    SetGroupBox(m_groupSize);
    for (int k = m_groupStart; k < m_groupStart + m_groupSize; ++k)
        m_frame.groupMaxX = std::max(m_frame.groupMaxX, m_eventPoints[static_cast<std::size_t>(k)].x);
    for (int pos = m_groupStart + m_groupSize; pos < end; ++pos) {
        const int id = m_eventIds[static_cast<std::size_t>(pos)];
        const InterfacePoint p = m_eventPoints[static_cast<std::size_t>(pos)];
        if (!PlainCrossing(id) || !FallsIntoGroup(id, p, m_groupSize))
            continue;
        m_eventIds.erase(m_eventIds.begin() + pos);
        m_eventPoints.erase(m_eventPoints.begin() + pos);
        m_eventIds.insert(m_eventIds.begin() + m_groupStart, id);
        m_eventPoints.insert(m_eventPoints.begin() + m_groupStart, p);
        SetGroupBox(1);
        ExtendGroup(&m_groupSize);
        return;
    }
}

bool SweepLineMethod::FallsIntoGroup(int vertex, const InterfacePoint& c, int groupSize) const
{
    // A steep falling line meets the group's edges between or at its vertices, so
    // its crossings left of the group come first, as the sweep passes them first:
    // one above the group whose line reaches the group's level before the group's
    // right end or runs through one of its vertices at a clear angle, and one
    // below it, left of its right end, whose line came down through that level
    // within this event (such a crossing waits behind the marker otherwise).
    const SweepFrame& f = m_frame;
    const double t = m_tolerance;
    const bool below = c.y < f.groupMinY - t;
    if ((c.y <= f.groupMaxY + t && !below) || c.x >= f.groupMaxX)
        return false;
    if (below && c.x >= f.groupMaxX - t)
        return false;
    const SweepEvent& v = m_vertexList[static_cast<std::size_t>(vertex)];
    for (const int e : {v.edgeA, v.edgeB}) {
        const GeomSegment* s = m_edgeList[static_cast<std::size_t>(e)];
        if (s->kind != GeomKindLine)
            continue;
        const InterfacePoint& l = s->start->x <= s->end->x ? *s->start : *s->end;
        const InterfacePoint& r = s->start->x <= s->end->x ? *s->end : *s->start;
        if (r.x - l.x <= t || r.y >= f.groupMaxY)
            continue;
        const double at = l.x + (r.x - l.x) * (f.groupMaxY - l.y) / (r.y - l.y);
        if (below) {
            if (l.y > f.groupMaxY && at >= f.eventMinX - t && at < f.groupMaxX - t)
                return true;
            continue;
        }
        if (at > c.x && at < f.groupMaxX - t)
            return true;
        // Or it passes through a vertex of the group, within the tolerance.
        const double dx = r.x - l.x, dy = r.y - l.y, length = std::hypot(dx, dy);
        for (int k = m_groupStart; k < m_groupStart + groupSize; ++k) {
            const InterfacePoint& q = m_eventPoints[static_cast<std::size_t>(k)];
            if (!(q.x > c.x && std::fabs(dx * (q.y - l.y) - dy * (q.x - l.x)) <= t * length))
                continue;
            const SweepEvent& g =
                m_vertexList[static_cast<std::size_t>(m_eventIds[static_cast<std::size_t>(k)])];
            if (PlainCrossing(m_eventIds[static_cast<std::size_t>(k)]) &&
                LinesCrossClearly(s, m_edgeList[static_cast<std::size_t>(g.edgeA)]) &&
                LinesCrossClearly(s, m_edgeList[static_cast<std::size_t>(g.edgeB)]))
                return true;
        }
    }
    return false;
}

void SweepLineMethod::SetGroupBox(int size)
{
    const InterfacePoint& first = m_eventPoints[static_cast<std::size_t>(m_groupStart)];
    m_frame.groupMaxX = first.x;
    m_frame.groupMinY = first.y;
    m_frame.groupMaxY = m_eventPoints[static_cast<std::size_t>(m_groupStart + size - 1)].y;
}

void SweepLineMethod::ExtendGroup(int* size)
{
    *size = 1;
    const int count = static_cast<int>(m_eventIds.size());
    for (int pos = m_groupStart + 1; pos < count && m_eventIds[static_cast<std::size_t>(pos)] != m_marker;
         ++pos) {
        const InterfacePoint& p = m_eventPoints[static_cast<std::size_t>(pos)];
        if (p.y > m_frame.groupMaxY + m_tolerance || p.y <= m_frame.groupMinY - m_tolerance)
            break;
        m_frame.groupMaxY = std::max(m_frame.groupMaxY, p.y);
        m_frame.groupMaxX = std::max(m_frame.groupMaxX, p.x);
        ++*size;
    }
}

int SweepLineMethod::Position(int vertex) const
{
    if (vertex < 0)
        return -1;
    const auto it = std::find(m_eventIds.begin(), m_eventIds.end(), vertex);
    return it == m_eventIds.end() ? -1 : static_cast<int>(it - m_eventIds.begin());
}

bool SweepLineMethod::AtOrAfterMarker(int position) const
{
    const int marker = Position(m_marker);
    return marker >= 0 && position >= marker;
}

void SweepLineMethod::ConsumeGroup(int size)
{
    const bool atMarker = m_marker != -1 && m_eventIds[static_cast<std::size_t>(m_groupStart)] == m_marker;
    m_groupStart += size;
    if (atMarker)
        m_marker = m_groupStart < static_cast<int>(m_eventIds.size())
                       ? m_eventIds[static_cast<std::size_t>(m_groupStart)]
                       : -1;
}

// ---- crossings entering the walk ----

void SweepLineMethod::InsertIntoQueue(int vertex) { m_queue.insert(vertex); }

void SweepLineMethod::CheckEventRoom(int code) const
{
    if (static_cast<int>(m_eventIds.size()) + 1 >= m_eventCapacity)
        throw static_cast<AlgoException>(code);
}

void SweepLineMethod::InsertIntoEvent(int vertex, InterfacePoint point)
{
    CheckEventRoom(AlgoNoMemory);
    const int count = static_cast<int>(m_eventIds.size());
    int k = m_groupStart + m_groupSize;
    bool byY = false;
    for (; k < count; ++k) {
        if (m_eventIds[static_cast<std::size_t>(k)] == m_marker)
            break;
        if (m_eventPoints[static_cast<std::size_t>(k)].y >= point.y) {
            byY = true;
            break;
        }
    }
    if (byY) {
        // A short vertical edge of the new vertex: the vertex at its upper end joins
        // the new one, so that both are one group.
        const SweepEvent& v = m_vertexList[static_cast<std::size_t>(vertex)];
        int verticalEdge = -1, verticals = 0;
        for (int e : {v.edgeA, v.edgeB}) {
            if (e < 0)
                continue;
            int slot = 0;
            const int r = FindEdgeRecord(e, &slot);
            bool vertical;
            if (r >= 0) {
                vertical = m_pairs[static_cast<std::size_t>(r)].vertical[slot] != 0;
            } else {
                GeomSegment* s = m_edgeList[static_cast<std::size_t>(e)];
                vertical = m_frame.InWindow(s->start->x) && m_frame.InWindow(s->end->x);
            }
            if (vertical) {
                ++verticals;
                verticalEdge = e;
            }
        }
        if (verticals == 1) {
            GeomSegment* s = m_edgeList[static_cast<std::size_t>(verticalEdge)];
            const double y = s->end->y >= point.y ? s->end->y : s->start->y;
            if (std::fabs(y - point.y) <= m_tolerance) {
                const int count2 = static_cast<int>(m_eventIds.size());
                for (int j = k + 2; j < count2; ++j) {
                    const int id = m_eventIds[static_cast<std::size_t>(j)];
                    if (id == m_marker)
                        break;
                    const SweepEvent& vj = m_vertexList[static_cast<std::size_t>(id)];
                    if (m_eventPoints[static_cast<std::size_t>(j)].y <= point.y + m_tolerance &&
                        (vj.edgeA == verticalEdge || vj.edgeB == verticalEdge)) {
                        const InterfacePoint pj = m_eventPoints[static_cast<std::size_t>(j)];
                        m_eventIds.erase(m_eventIds.begin() + j);
                        m_eventPoints.erase(m_eventPoints.begin() + j);
                        m_eventIds.insert(m_eventIds.begin() + k, id);
                        m_eventPoints.insert(m_eventPoints.begin() + k, pj);
                    }
                }
            }
        }
    }
    m_eventIds.insert(m_eventIds.begin() + k, vertex);
    m_eventPoints.insert(m_eventPoints.begin() + k, point);
}

void SweepLineMethod::AppendToEvent(int vertex, InterfacePoint point)
{
    const SweepEvent& v = m_vertexList[static_cast<std::size_t>(vertex)];
    const int from = Position(m_marker);
    for (int j = from < 0 ? static_cast<int>(m_eventIds.size()) : from;
         j < static_cast<int>(m_eventIds.size()); ++j) {
        const SweepEvent& vj =
            m_vertexList[static_cast<std::size_t>(m_eventIds[static_cast<std::size_t>(j)])];
        if ((vj.edgeA == v.edgeA && vj.edgeB == v.edgeB) || (vj.edgeA == v.edgeB && vj.edgeB == v.edgeA))
            return;
    }
    CheckEventRoom(AlgoNoMemory);
    m_eventIds.push_back(vertex);
    m_eventPoints.push_back(point);
    if (m_marker == -1)
        m_marker = vertex;
}

void SweepLineMethod::InsertIntoEventByY(int vertex, InterfacePoint point)
{
    // Only a real insertion counts; with no entry low enough the vertex stays out.
    const int count = static_cast<int>(m_eventIds.size());
    for (int k = m_groupStart + m_groupSize; k < count; ++k)
        if (m_eventPoints[static_cast<std::size_t>(k)].y <= point.y + m_tolerance) {
            m_eventIds.insert(m_eventIds.begin() + k, vertex);
            m_eventPoints.insert(m_eventPoints.begin() + k, point);
            return;
        }
}

bool SweepLineMethod::Descends(int edge) const
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    const InterfacePoint& a = *s->start;
    const InterfacePoint& b = *s->end;
    const InterfacePoint& left = a.x <= b.x ? a : b;
    const InterfacePoint& right = a.x <= b.x ? b : a;
    if (s->kind == GeomKindLine)
        return left.y > right.y;
    if (s->kind != GeomKindArc)
        throw AlgoInvalidInput;
    if (std::fabs(a.y - b.y) > m_tolerance)
        return left.y > right.y;
    const InterfacePoint cv = *m_vertexList[static_cast<std::size_t>(m_frame.currentPair->vertex)].point;
    const InterfacePoint m = s->Midpoint();
    const double yv = s->YAtXOrEnd(cv.x, m_tolerance);
    if (std::fabs(yv - a.y) <= m_tolerance) {
        if (std::fabs(cv.x - left.x) <= m_tolerance)
            return m.y < yv;
        if (std::fabs(cv.x - right.x) <= m_tolerance)
            return m.y > yv;
    }
    return a.y < m.y ? cv.x > m.x : cv.x <= m.x;
}

void SweepLineMethod::AddCrossingToGroup(int vertex, InterfacePoint point, int a, int b)
{
    const double t = m_tolerance;
    if (point.y > m_frame.groupMinY - t)
        return;
    if (a == m_upper || b == m_upper) {
        // More than the tolerance right of the group the edge order keeps the two
        // edges in their order before the crossing: it is still to come, after
        // the event's own vertices.
        if (point.x > m_frame.groupMaxX + t) {
            CheckEventRoom(AlgoNoMemory);
            AppendToEvent(vertex, point);
        }
        return;
    }
    GeomSegment* sa = m_edgeList[static_cast<std::size_t>(a)];
    GeomSegment* sb = m_edgeList[static_cast<std::size_t>(b)];
    if ((m_frame.InWindow(sa->start->x) && m_frame.InWindow(sa->end->x)) ||
        (m_frame.InWindow(sb->start->x) && m_frame.InWindow(sb->end->x)))
        return;
    const InterfacePoint l = sa->start->x <= sa->end->x ? *sa->start : *sa->end;
    const InterfacePoint r = sa->start->x <= sa->end->x ? *sa->end : *sa->start;
    const bool aDown = Descends(a), bDown = Descends(b);
    if (m_frame.InWindow(r.x) && aDown && r.y < point.y && b == m_lower) {
        CheckEventRoom(AlgoNoMemory);
        InsertIntoEventByY(vertex, point);
        return;
    }
    const InterfacePoint bl = sb->start->x <= sb->end->x ? *sb->start : *sb->end;
    const InterfacePoint br = sb->start->x <= sb->end->x ? *sb->end : *sb->start;
    if (m_frame.InWindow(br.x))
        return;
    const double cvy = m_vertexList[static_cast<std::size_t>(m_frame.currentPair->vertex)].point->y;
    if ((aDown || bDown) && (aDown || !m_frame.InWindow(bl.x) || cvy - 2 * t <= bl.y) &&
        (bDown || !m_frame.InWindow(l.x) || cvy - 2 * t <= l.y)) {
        CheckEventRoom(AlgoDegenerate);
        AppendToEvent(vertex, point);
    }
}

int SweepLineMethod::AppendCrossingVertex(const IntersectionRecord& r, int a, int b, bool keepRecord)
{
    SweepEvent v;
    v.kind = 2;
    v.edgeA = a;
    v.edgeB = b;
    if (keepRecord) {
        m_crossingList.push_back(r);
        v.crossing = static_cast<int>(m_crossingList.size()) - 1;
    }
    m_pointStore->push_back(r.point);
    v.point = &m_pointStore->back();
    m_vertexList.push_back(v);
    return static_cast<int>(m_vertexList.size()) - 1;
}

void SweepLineMethod::ScheduleCrossing(int a, int b, const IntersectionRecord& r)
{
    // A pair is tested again whenever it becomes adjacent again; its crossing at one
    // place becomes one vertex.
    if (!m_scheduled.Place(a, b, r.point, m_tolerance))
        return;
    // The put-off description reads the event box as the group found it.
    DescribePutOff();
    int8_t& state = m_frame.crossings[{std::min(a, b), std::max(a, b)}];
    if (state == 0)
        state = SweepFrame::CrossingAhead;
    const int id = AppendCrossingVertex(r, a, b, true);
    const InterfacePoint p = r.point;
    if (m_frame.InWindow(p.x)) {
        if (p.x > m_frame.eventMaxX && p.y > m_frame.groupMaxY) {
            // A load the status search put off reads the box as it was.
            m_status.Comparator().SettleDeferred();
            m_frame.eventMaxX = p.x;
        }
        // Level with the group but more than the tolerance right of it (an event
        // widened by crossings): a vertex of its own, after the group.
        const bool levelApart = p.y >= m_frame.groupMinY - m_tolerance &&
                                (p.x > m_frame.groupMaxX + m_tolerance || m_frame.CrossingAfterGroup(p));
        if (p.y <= m_frame.groupMaxY + m_tolerance && !levelApart)
            AddCrossingToGroup(id, p, a, b);
        else if (!(m_marker != -1 && m_eventIds[static_cast<std::size_t>(m_groupStart)] == m_marker))
            InsertIntoEvent(id, p);
        else
            AppendToEvent(id, p);
    } else {
        InsertIntoQueue(id);
    }
}

// ---- one vertex group ----

void SweepLineMethod::Terminate()
{
    m_pairs[static_cast<std::size_t>(m_pairCount)].vertex = -1;
    Invalidate();
}

void SweepLineMethod::BeginGroup(int n)
{
    m_upper = m_lower = -1;
    m_putOffSlot = -1;
    // ReloadNeighbours rewrites every field the group reads of a neighbour once its
    // id differs from the one kept: forgetting the ids is enough.
    m_neighbours.edge[0] = m_neighbours.edge[1] = -1;
    m_neighbourSlopePending[0] = m_neighbourSlopePending[1] = false;
    m_neighbourPending[0] = m_neighbourPending[1] = false;
    m_groupCrossings = 0;
    m_retest = m_skip = false;
    m_endedIds.clear();
    m_endedSlots.clear();
    m_startedIds.clear();
    m_startedGroups.clear();
    m_scratch.clear();
    // Room for the group, its crossings and the terminator; only the group's own
    // records are cleared here (a crossing clears its record when it is added).
    m_pairLimit = n + MaxGroupCrossings + 1;
    if (m_pairs.size() < static_cast<std::size_t>(m_pairLimit))
        m_pairs.resize(static_cast<std::size_t>(m_pairLimit));
    std::fill_n(m_pairs.begin(), n, SweepEdgePair());
    m_pairs[static_cast<std::size_t>(n)].vertex = -1;  // the terminator: only its vertex is read
    m_frame.pairs = m_pairs.data();
    m_frame.currentPair = m_pairs.data();
    m_frame.endedOrder = &m_endedIds;
    m_frame.phase = 0;
    Invalidate();
}

void SweepLineMethod::ProcessGroup(int n)
{
    BeginGroup(n);
    for (int i = 0; i < n; ++i) {
        const int v = m_eventIds[static_cast<std::size_t>(m_groupStart + i)];
        BuildEdgePair(m_pairs[static_cast<std::size_t>(i)], v,
                      m_vertexList[static_cast<std::size_t>(v)].point, n == 1);
    }
    FinishGroup(n);
}

void SweepLineMethod::FinishGroup(int n)
{
    m_pairCount = DropPassedCrossings(n);
    n = m_pairCount;
    if (n >= 2) {
        m_pairCount -= MergeRepeatedEdges(n);
        MarkSharedEdges(m_pairCount);
    } else if (m_pairs[0].side[0] == 4 && m_pairs[0].code[0] == SweepStretchToVertex) {
        m_coincident.Add(m_pairs[0].edge[0], m_pairs[0].edge[1]);
    }
    Terminate();
    RemoveEndingEdges();
    if (m_pairCount > 0) {
        m_frame.phase = 1;
        if (!InsertCrossingEdges())
            InsertStartingEdges();
        PairAndReport();
    }
    EndGroup();
}

bool SweepLineMethod::InsertCrossingEdges()
{
    // An event of one crossing vertex whose two edges have just gone out.
    // InsertStartingEdges inserts the first edge and tests it with its
    // neighbours, takes it out again while the second goes in and is tested
    // (InsertFurtherStartingEdges), and puts it back beside the second. The
    // same calls are made here but for the searches: the first edge's, where
    // it ends at the place the two left open with the far test answering every
    // key it asks (so it stores nothing in the intersection cache), is made by
    // the status from the keys' y ranges; the second edge's and the first's
    // again as ReplaceFirstStartingEdge shows them for a record of two starting
    // edges (the same steps on the same keys).
    SweepEdgePair& r = m_pairs[0];
    if (!m_passCrossingVertices || m_eventIds.size() != 1 || m_pairCount != 1 || r.side[0] != 4 ||
        r.side[1] != 4 || r.edge[0] == r.edge[1] || m_endedIds.size() != 2)
        return false;
    const int first = r.edge[0];
    m_frame.currentPair = &r;
    m_frame.phase = 1;
    const bool farPath =
        FlatInEvent(r, 0) && m_status.InsertAtFarPath(first, r.end[0][0], r.end[0][1], m_tolerance);
    if (!farPath) [[unlikely]]
        m_status.Insert(first);
    TestInsertedEdge(first);
    if (m_pairCount != 1 || !ReplaceFirstStartingEdge(r)) [[unlikely]]
        InsertFurtherStartingEdges(0, 0, first);
    return true;
}

void SweepLineMethod::PairAndReport()
{
    if (m_skip)
        return;
    if (!m_endedIds.empty() && m_startedIds.empty()) {
        m_lower = m_status.LowerNeighbour();
        m_upper = m_status.UpperNeighbour();
        ReloadNeighbours();
        IntersectEdges(m_lower, m_upper, false);
    }
    PairStartedEdges();
    if (m_endedIds.size() >= 2)
        ResolveCoincidentEnded();
    Report();
}

void SweepLineMethod::Report()
{
    if (m_pairCount == 1)
        SetSingleVertexCodes();
    m_startedGroups.push_back(-1);
    if (m_clusterReadsEdges)
        DescribePutOff();
    ProcessCluster(m_pairCount, m_pairs.data(), static_cast<int>(m_endedIds.size()), m_endedIds.data(),
                   m_endedSlots.data(), static_cast<int>(m_startedIds.size()), m_startedIds.data(),
                   m_startedGroups.data(), m_upper, m_lower);
}

inline void SweepLineMethod::ClearGroupFrame()
{
    m_frame.pairs = nullptr;
    m_frame.currentPair = nullptr;
    m_frame.endedOrder = nullptr;
    m_putOffSlot = -1;
    Invalidate();
}

void SweepLineMethod::EndGroup()
{
    // Edges the group has turned over have passed their crossing, whether or not
    // it was a record of the group.
    for (std::size_t i = 0; m_endedIds.size() >= 2 && i < m_startedIds.size(); ++i) {
        const auto ei = std::find(m_endedIds.begin(), m_endedIds.end(), m_startedIds[i]);
        if (ei == m_endedIds.end())
            continue;
        for (std::size_t j = i + 1; j < m_startedIds.size(); ++j) {
            const auto ej = std::find(m_endedIds.begin(), m_endedIds.end(), m_startedIds[j]);
            if (ej != m_endedIds.end() && ej < ei)
                m_frame.crossings[{std::min(m_startedIds[i], m_startedIds[j]),
                                   std::max(m_startedIds[i], m_startedIds[j])}] = SweepFrame::CrossingPassed;
        }
    }
    for (int i = 0; i < m_pairCount; ++i) {
        const SweepEdgePair& p = m_pairs[static_cast<std::size_t>(i)];
        for (int s = 0; s < 2; ++s)
            if (Starts(p.side[s]) && p.vertical[s])
                m_eventVerticals.push_back(p.edge[s]);
        if (p.side[0] == 4 || p.side[1] == 4)
            m_frame.crossings[{std::min(p.edge[0], p.edge[1]), std::max(p.edge[0], p.edge[1])}] =
                SweepFrame::CrossingPassed;
    }
    ClearGroupFrame();
}

void SweepLineMethod::ProcessLoneVertex()
{
    BeginGroup(1);
    SweepEdgePair& r = m_pairs[0];
    const int v = m_eventIds[static_cast<std::size_t>(m_groupStart)];
    const SweepEvent& vertex = m_vertexList[static_cast<std::size_t>(v)];
    BuildEdgePair(r, v, vertex.point, true);
    // A contour vertex whose starting edge comes first and whose ending edge is
    // in the status: the steps the general group takes for it, without asking
    // what a group of one such record never holds (no crossing of its own, no
    // shared or repeated edges, one ending edge and one starting).
    if (vertex.kind != 1 || r.side[0] != 2 || r.side[1] != 1) {
        FinishGroup(1);
        return;
    }
    m_pairCount = 1;
    Invalidate();
    m_frame.currentPair = &r;
    if (!TakeOut(r.edge[1])) {
        m_pairCount = 0;
        Terminate();
        EndGroup();
        return;
    }
    m_endedIds.push_back(r.edge[1]);
    m_endedSlots.push_back(0);
    m_frame.phase = 1;
    const int edge = r.edge[0];
    m_frame.currentPair = &r;
    InsertAndTest(edge, true);
    if (m_pairCount != 1 || m_groupCrossings != 0 || (Starts(r.side[1]) && r.edge[1] != edge)) {
        InsertFurtherStartingEdges(0, 0, edge);
        PairAndReport();
        EndGroup();
        return;
    }
    m_frame.phase = 1;
    m_startedIds.push_back(edge);
    // What PairStartedEdges does for one edge: its tests with both neighbours.
    m_startedGroups.push_back(0);
    m_frame.currentPair = &r;
    IntersectEdges(edge, m_upper, false);
    IntersectEdges(edge, m_lower, false);
    if (m_endedIds.size() >= 2)
        ResolveCoincidentEnded();
    Report();
    EndGroup();
}

namespace {

// v = {x}, without the call a push_back after clear makes.
[[gnu::always_inline]] inline void SetSingle(std::vector<int>& v, int x)
{
    if (v.size() == 1) {
        v[0] = x;
    } else {
        v.clear();
        v.push_back(x);
    }
}

}  // namespace

// A passed vertex's one started group, then the vertex handed to the handler and the
// group's frame cleared.
inline void SweepLineMethod::HandOverPassedVertex(int v, int ended, int started)
{
    if (m_startedGroups.size() == 2) {
        m_startedGroups[0] = 0;
        m_startedGroups[1] = -1;
    } else {
        m_startedGroups.assign({0, -1});
    }
    if (m_clusterReadsEdges)
        DescribePutOff();
    PassThrough(v, ended, started);
    ClearGroupFrame();
}

inline void SweepLineMethod::BeginPassedGroup(int upper, int lower)
{
    m_upper = upper;
    m_lower = lower;
    m_neighbours.edge[0] = upper;
    m_neighbours.edge[1] = lower;
    m_neighbourSlopePending[0] = m_neighbourSlopePending[1] = false;
    m_neighbourPending[0] = upper != -1;
    m_neighbourPending[1] = lower != -1;
    m_neighbourBox[0] = m_neighbourBox[1] = m_frame.CurrentBox();
    m_groupCrossings = 0;
    m_retest = m_skip = false;
    m_scratch.clear();
    m_pairLimit = 1 + MaxGroupCrossings + 1;
    if (m_pairs.size() < static_cast<std::size_t>(m_pairLimit))
        m_pairs.resize(static_cast<std::size_t>(m_pairLimit));
}

inline bool SweepLineMethod::PassLoneVertex()
{
    // Most vertices lie on a run of one contour far from every other edge: one
    // edge ends there and the next starts, and the starting edge takes the ending
    // one's place in the status between the same neighbours. What ProcessLoneVertex
    // finds out for such a vertex through the records, the status search and the
    // crossing tests is shown here from the two edges, the status keys and their
    // far-test records; the state it leaves (records, status, apart pairs, the
    // handler call) is set with the same steps.
    const int v = m_eventIds[static_cast<std::size_t>(m_groupStart)];
    const SweepEvent& vertex = *m_firstRecord;
    if (vertex.kind != 1 || vertex.edgeA == -1 || vertex.edgeB == -1)
        return false;
    const InterfacePoint* point = vertex.point;
    // The frame's InWindow and AfterWindow with their bounds worked out once, the
    // same way.
    const double t = m_frame.tolerance;
    const double windowLow = m_frame.eventMinX - 0.9 * t, windowHigh = m_frame.eventMaxX + 0.9 * t;
    const double gatheredHigh = m_frame.gatheredMaxX + t;
    const auto inWindow = [=](double x) { return x > windowLow && x < windowHigh && x <= gatheredHigh; };
    const auto afterWindow = [=](double x) { return x > windowHigh || x > gatheredHigh; };
    // ClassifyEdge's sides: 3 in the group box, 2 starting, 1 ending.
    const double groupMinY = m_frame.groupMinY, groupMaxY = m_frame.groupMaxY;
    const auto sideOf = [&](const GeomSegment* s) {
        const InterfacePoint o = s->start == point ? *s->end : *s->start;
        const bool in = inWindow(o.x);
        if (in && o.y >= groupMinY && o.y <= groupMaxY)
            return 3;
        return afterWindow(o.x) || (in && point->y < o.y) ? 2 : 1;
    };
    GeomSegment* const a = m_edgeList[static_cast<std::size_t>(vertex.edgeA)];
    GeomSegment* const b = m_edgeList[static_cast<std::size_t>(vertex.edgeB)];
    const int sideA = sideOf(a);
    if (sideA == 3 || sideA + sideOf(b) != 3) {
        if (sideA == 1 && sideOf(b) == 1) [[unlikely]]
            return PassEndingPair(v, a, b);
        if (sideA == 2 && sideOf(b) == 2 && vertex.edgeA != vertex.edgeB && m_passCrowdedVertices)
            [[unlikely]]
            return PassStartingPair(v);
        return false;
    }
    // The record BuildEdgePair makes: the starting edge first and described, the
    // ending one put off.
    const bool aStarts = sideA == 2;
    const int started = aStarts ? vertex.edgeA : vertex.edgeB;
    const int ended = aStarts ? vertex.edgeB : vertex.edgeA;
    GeomSegment* const s = aStarts ? a : b;
    if (s->kind != GeomKindLine)
        return false;
    InterfacePoint left = *s->start, right = *s->end;
    if (right.x < left.x)
        std::swap(left, right);
    const bool leftIn = inWindow(left.x), rightIn = inWindow(right.x);
    if (leftIn && rightIn)
        return false;
    // The far-test records are one per edge: Run makes sure of it before the
    // first event (or throws), and neither the edges nor their records change
    // through the walk (both are loaded before it).
    // What the far search asks of the edge as the comparator loads it from the
    // record: neither steep across the event nor leaving it far from the group.
    // Its secant slope from the vertex to just past the event is the line's own
    // slope but for roundings; for a line no steeper than 19 (a far-test
    // candidate), and coordinates small enough against the tolerance that those
    // roundings stay far below 1 (the y of the line is off by a few units in the
    // last place of the ys, the run from the vertex is the tolerance), it stays
    // under the steep limit of 20. A handler that reads no edge data then never
    // reads the slope.
    const bool flat = m_frame.farEdges[static_cast<std::size_t>(started)].candidate &&
                      1e-14 * (std::fabs(left.x) + std::fabs(left.y) + std::fabs(right.y)) < t;
    double slope = 0.0;
    bool steep = false;
    if (m_clusterReadsEdges || !flat) {
        slope = m_frame.SecantSlopeBySide(2, s, left, right);
        steep = std::fabs(slope) > 20.0;
    }
    // A line that leaves the event far above or below the group is steep there
    // too; the far search takes neither.
    const double far = 30.0 * t;
    steep = steep ||
            (leftIn ? std::fabs(left.y - groupMinY) > far : rightIn && std::fabs(right.y - groupMinY) > far);
    if (steep) [[unlikely]] {
        if (!SearchForSteepLine(started, ended, s))
            return false;
    } else if (const int passed = m_status.PassApartUnchecked(ended, started, left, right, t, m_apart);
               passed != 1) {
        if (passed == 0)
            return m_passCrowdedVertices && PassCrossedNeighbour(v, started, ended);
        // Its search asked keys steep in the event: the crossing tests with
        // the neighbours are made as for a steep line.
        m_frame.cache.SetPairs(m_triedPairs);
        steep = true;
    }
    // BeginGroup(1) and BuildEdgePair, the neighbours as ReloadNeighbours loads
    // them into the cleared record.
    BeginPassedGroup(m_status.UpperNeighbour(), m_status.LowerNeighbour());
    SweepEdgePair& r = m_pairs[0];
    SetPassedRecord(v, started, ended, s, left, right, slope);
    // The removal and the insertion, then InsertAndTest's and PairStartedEdges'
    // crossing tests with the neighbours shown apart: lines whose y ranges lie
    // that far apart are apart for LinesApart too, so no test goes further.
    // InsertAndTest keeps both pairs apart; for such lines PairStartedEdges'
    // tests come to keeping them apart again (the first may have been pushed
    // out by the second), without a crossing.
    SetSingle(m_endedIds, ended);
    SetSingle(m_endedSlots, 0);
    SetSingle(m_startedIds, started);
    if (steep) [[unlikely]] {
        TestSteepLineNeighbours(started);
    } else if (m_status.PassedNear()) [[unlikely]] {
        PassNearNeighbours(started);
    } else {
        const std::pair<int, int> upperKey{std::min(started, m_upper), std::max(started, m_upper)};
        KeepApart(started, m_upper);
        KeepApart(started, m_lower);
        if (m_upper != -1 && m_upper != started && m_apart[0] != upperKey && m_apart[1] != upperKey) {
            // Pushed out by the lower pair: the upper one goes back in the other
            // place, where the lower one is found kept.
            m_apart[m_apartNext] = upperKey;
            m_apartNext ^= 1;
        }
    }
    // Report: SetSingleVertexCodes sets the record's first code to 0, and the
    // started groups end with -1.
    r.code[0] = 0;
    HandOverPassedVertex(v, ended, started);
    return true;
}

inline void SweepLineMethod::SetPassedRecord(int v, int started, int ended, GeomSegment* s,
                                             const InterfacePoint& left, const InterfacePoint& right,
                                             double slope)
{
    // Every field as a cleared record holds it but the described starting edge.
    SweepEdgePair& r = m_pairs[0];
    r.vertex = v;
    r.edge[0] = started;
    r.edge[1] = ended;
    r.side[0] = 2;
    r.side[1] = 1;
    r.code[0] = r.code[1] = 0;
    r.segment[0] = s;
    r.segment[1] = nullptr;
    r.end[0][0] = left;
    r.end[0][1] = right;
    r.end[1][0] = r.end[1][1] = InterfacePoint{};
    r.mark[0] = r.mark[1] = 0;
    r.vertical[0] = r.vertical[1] = 0;
    r.slope[0] = slope;
    r.slope[1] = 0.0;
    m_putOffSlot = 1;
    m_pairs[1].vertex = -1;
    m_pairCount = 1;
    m_frame.pairs = m_pairs.data();
    m_frame.currentPair = &r;
    m_frame.endedOrder = &m_endedIds;
    m_frame.phase = 1;
}

bool SweepLineMethod::PassEndingPair(int v, GeomSegment* a, GeomSegment* b)
{
    // Where a run of one contour turns back leftwards both edges end at the
    // vertex. ProcessLoneVertex takes them through FinishGroup: the record with
    // both described, the removal of the first edge and then of the second,
    // which InsertEnded orders against the first (Compare at the vertex, as
    // CompareSameVertex answers it where the two lie more than the tolerance
    // apart at the probe left of the event), the crossing test of the two
    // neighbours they leave side by side and the handler call. Shown here
    // where both are lines at least the tolerance wide, neither vertical in
    // the event, side by side in the status, with neighbours whose boxes lie
    // apart; false, with nothing changed but a closed open place, otherwise.
    const SweepEvent& vertex = *m_firstRecord;
    const int first = vertex.edgeA, second = vertex.edgeB;
    if (!m_coincident.Empty() || m_frame.farEdges.size() != m_edgeList.size() || first == second)
        return false;
    const SweepFarEdge& f0 = m_frame.farEdges[static_cast<std::size_t>(first)];
    const SweepFarEdge& f1 = m_frame.farEdges[static_cast<std::size_t>(second)];
    // Lines at least the tolerance wide: the slopes BuildEdgePair works out
    // for them never fail.
    if ((!f0.candidate && !m_frame.SlopeNeverFails(a)) || (!f1.candidate && !m_frame.SlopeNeverFails(b)))
        return false;
    InterfacePoint left[2] = {*a->start, *b->start}, right[2] = {*a->end, *b->end};
    for (int i = 0; i < 2; ++i) {
        if (right[i].x < left[i].x)
            std::swap(left[i], right[i]);
        if (m_frame.InWindow(left[i].x) && m_frame.InWindow(right[i].x))
            return false;
    }
    const double t = m_frame.tolerance;
    const double probe = m_frame.eventMinX - 2.0 * t;
    // The comparator's y at the probe: a candidate's line gives it, any other
    // edge (one steep in the event) SweepYAtX.
    const double y0 = f0.candidate ? SweepFarLineY(f0, probe) : SweepYAtX(a, probe, t);
    const double y1 = f1.candidate ? SweepFarLineY(f1, probe) : SweepYAtX(b, probe, t);
    if (!(y1 - y0 > t) && !(y0 - y1 > t))
        return false;
    const bool firstAbove = y0 - y1 > t;
    int place = -1, lower = -1, upper = -1;
    if (!m_status.FindEndingPair(first, second, &place, &lower, &upper))
        return false;
    // IntersectEdges(lower, upper): a pair kept apart, or one LinesApart finds
    // apart and keeps.
    bool keep = false;
    if (lower != -1 && upper != -1 && lower != upper) {
        const std::pair<int, int> key{std::min(lower, upper), std::max(lower, upper)};
        if (m_apart[0] != key && m_apart[1] != key) {
            if (!LinesApart(lower, upper))
                return false;
            keep = true;
        }
    }
    m_status.RemoveEndingPair(first, second, place);
    // BeginGroup(1), BuildEdgePair and the rest of the group's steps.
    BeginPassedGroup(upper, lower);
    SweepEdgePair& r = m_pairs[0];
    r = SweepEdgePair();
    r.vertex = v;
    r.edge[0] = first;
    r.edge[1] = second;
    r.side[0] = r.side[1] = 1;
    r.segment[0] = a;
    r.segment[1] = b;
    for (int i = 0; i < 2; ++i) {
        r.end[i][0] = left[i];
        r.end[i][1] = right[i];
        // A handler that reads no edge data never reads the slopes.
        if (m_clusterReadsEdges)
            r.slope[i] = m_frame.SecantSlopeBySide(1, r.segment[i], left[i], right[i]);
    }
    m_pairs[1].vertex = -1;
    m_pairCount = 1;
    m_putOffSlot = -1;
    // InsertEnded: the ending edges top to bottom, one slot each.
    m_endedIds.clear();
    m_endedIds.push_back(firstAbove ? first : second);
    m_endedIds.push_back(firstAbove ? second : first);
    m_endedSlots.clear();
    m_endedSlots.push_back(0);
    m_endedSlots.push_back(1);
    m_startedIds.clear();
    m_startedGroups.clear();
    m_startedGroups.push_back(-1);
    if (keep) {
        m_apart[m_apartNext] = {std::min(lower, upper), std::max(lower, upper)};
        m_apartNext ^= 1;
    }
    // SetSingleVertexCodes: the first edge named is the upper one.
    if (r.edge[0] != m_endedIds[0])
        std::swap(r.edge[0], r.edge[1]);
    m_frame.pairs = m_pairs.data();
    m_frame.currentPair = &r;
    m_frame.endedOrder = &m_endedIds;
    m_frame.phase = 1;
    Invalidate();
    ProcessCluster(1, m_pairs.data(), 2, m_endedIds.data(), m_endedSlots.data(), 0, m_startedIds.data(),
                   m_startedGroups.data(), m_upper, m_lower);
    ClearGroupFrame();
    return true;
}

bool SweepLineMethod::PassStartingPair(int v)
{
    // Where a run of one contour turns back rightwards both edges start at the
    // vertex. ProcessLoneVertex takes them through FinishGroup: the record with
    // both described, nothing to take out, the first edge inserted and tested
    // with its neighbours, then taken out again while the second goes in and is
    // tested (InsertFurtherStartingEdges), the first put back beside it, the
    // crossing tests of the started edges (PairStartedEdges) and the handler
    // call. The same steps are made here with the same calls, but for what
    // a record of two distinct starting edges never holds (a crossing to drop,
    // shared or repeated edges, an edge to take out) and the crossing test of
    // the two edges with each other: edges sharing an end that meet nowhere
    // else (no crossing, or the one at that end) come to nothing there but
    // the intersection cache's store, which is made as the test makes it.
    // Where the walk gains crossings on the way, or the two may meet elsewhere,
    // the general steps finish the group.
    const SweepEvent& vertex = *m_firstRecord;
    BeginGroup(1);
    SweepEdgePair& r = m_pairs[0];
    r.vertex = v;
    r.edge[0] = vertex.edgeA;
    r.edge[1] = vertex.edgeB;
    r.side[0] = r.side[1] = 2;
    DescribeEdge(r, 0, 2);
    DescribeEdge(r, 1, 2);
    m_pairCount = 1;
    Terminate();
    m_frame.phase = 1;
    m_frame.currentPair = &r;
    if (!InsertSteepFirstEdge(r))
        InsertAndTest(r.edge[0]);
    if (m_pairCount != 1 || !ReplaceFirstStartingEdge(r)) [[unlikely]]
        InsertFurtherStartingEdges(0, 0, r.edge[0]);
    if (m_skip || m_pairCount != 1 || !m_endedIds.empty() || m_startedIds.size() != 2) [[unlikely]] {
        PairAndReport();
        EndGroup();
        return true;
    }
    // PairStartedEdges for the two, top to bottom: the upper one with the
    // upper neighbour, the two with each other, the lower one with the lower
    // neighbour.
    const int s0 = m_startedIds[0], s1 = m_startedIds[1];
    GeomSegment* const a = m_edgeList[static_cast<std::size_t>(s0)];
    GeomSegment* const b = m_edgeList[static_cast<std::size_t>(s1)];
    const bool shared = a->start == b->start || a->start == b->end || a->end == b->start || a->end == b->end;
    // What IntersectNearEdges finds for the two (the cache's count, else the
    // intersection the cache would store), asked before the test with the upper
    // neighbour, which stores at most one pair: the two's stored pair must not
    // be the one it would overwrite.
    IntersectionRecord records[IntersectionCapacity];
    const SweepIntersectionCache::Pairs& stored = m_frame.cache.StoredPairs();
    const int slot = stored.Find(s0, s1);
    int count = slot >= 0 ? m_frame.cache.Find(s0, s1, records)
                          : SweepIntersectionCache::IntersectAtSharedEnd(a, b, m_tolerance, records);
    if (count < 0)
        count = SweepIntersectionCache::IntersectPair(a, b, m_tolerance, records);
    const std::pair<int, int> key{std::min(s0, s1), std::max(s0, s1)};
    if (!shared || count > 1 || m_apart[0] == key || m_apart[1] == key ||
        (slot >= 0 && slot == (stored.cursor + 1) % SweepIntersectionCache::Size)) [[unlikely]] {
        PairAndReport();
        EndGroup();
        return true;
    }
    m_startedGroups.assign(2, 0);
    m_frame.currentPair = &r;
    IntersectEdges(s0, m_upper, false);
    // Edges sharing an end are never apart by their boxes: the test goes past
    // the kept pairs to the cache, and finds no crossing or only the shared end.
    if (slot < 0)
        m_frame.cache.Store(s0, s1, count, records);
    m_startedGroups[1] = 1;
    m_frame.currentPair = &r;
    IntersectEdges(s1, m_lower, false);
    Report();
    EndGroup();
    return true;
}

bool SweepLineMethod::FlatInEvent(const SweepEdgePair& r, int slot) const
{
    const InterfacePoint& left = r.end[slot][0];
    const InterfacePoint& right = r.end[slot][1];
    if (r.segment[slot]->kind != GeomKindLine || r.vertical[slot] || std::fabs(r.slope[slot]) > 20.0)
        return false;
    const double far = 30.0 * m_tolerance;
    return !(m_frame.InWindow(left.x)
                 ? std::fabs(left.y - m_frame.groupMinY) > far
                 : m_frame.InWindow(right.x) && std::fabs(right.y - m_frame.groupMinY) > far);
}

bool SweepLineMethod::ReplaceFirstStartingEdge(SweepEdgePair& r)
{
    // InsertFurtherStartingEdges takes the first edge out and inserts the
    // second, which goes into the place the first leaves open: what the lone
    // pass shows for a starting line taking an ending edge's place (the group's
    // record holding both), with SweepStatus::PassApart for a line neither
    // vertical nor steep in the event and with SearchForSteepLine for a steep
    // one. Either shows the crossing tests with the neighbours, the first
    // edge's, to find nothing.
    const int first = r.edge[0], second = r.edge[1];
    const double t = m_tolerance;
    const auto flatLine = [&](int slot) { return FlatInEvent(r, slot); };
    m_frame.currentPair = &r;
    m_frame.phase = 1;
    if (flatLine(1)) {
        const int passed = m_status.PassApartUnchecked(first, second, r.end[1][0], r.end[1][1], t);
        if (passed == 0)
            return false;
        // Its search asked keys steep in the event: the cache takes the pairs it
        // tested, as the insertion's search stores them.
        if (passed == 2)
            m_frame.cache.SetPairs(m_triedPairs);
    } else if (r.segment[1]->kind != GeomKindLine || r.vertical[1] ||
               !SearchForSteepLine(second, first, r.segment[1])) {
        return false;
    }
    // The rest of InsertAndTest for the second edge, then what
    // InsertFurtherStartingEdges does once both have been tested: the second
    // one is the started edge, the first goes back in beside it.
    m_lower = m_status.LowerNeighbour();
    m_upper = m_status.UpperNeighbour();
    ReloadNeighbours();
    IntersectEdges(second, m_upper, true);
    IntersectEdges(second, m_lower, true);
    m_startedIds.push_back(second);
    m_frame.currentPair = &r;
    if (flatLine(0)) {
        if (!m_status.InsertBeside(first, second, r.end[0][0], r.end[0][1], t))
            m_status.Insert(first);
    } else {
        SweepIntersectionCache::Pairs pairs;
        const int place = SearchForSteepInsertion(r, 0, &pairs);
        if (place >= 0) {
            m_frame.cache.SetPairs(pairs);
            m_status.InsertAt(place, first);
        } else {
            m_status.Insert(first);
        }
    }
    m_startedIds.insert(m_status.LowerNeighbour() == second ? m_startedIds.begin() : m_startedIds.end(),
                        first);
    return true;
}

int SweepLineMethod::SearchForSteepInsertion(const SweepEdgePair& r, int i,
                                             SweepIntersectionCache::Pairs* pairs)
{
    // BeginFar takes no steep line: Insert asks Compare of every key on its
    // path. A key outside the record is answered by the order of the two at the
    // probe right of the event once the crossing test through the intersection
    // cache (CompareClose) finds nothing, the cache keeping the pair; the
    // record's other edge, which shares the vertex, by CompareSameVertex, where
    // the two lie more than the tolerance apart at the probe. The tests are made
    // on the copy as SearchForSteepLine makes them: every pair stored has no
    // crossing, so no record of it is ever read.
    const int edge = r.edge[i], other = r.edge[1 - i];
    GeomSegment* const s = r.segment[i];
    if (m_status.HasOpenPlace() || s->kind != GeomKindLine || r.vertical[i] || r.vertical[1 - i])
        return -1;
    const int n = m_status.Size();
    const int* keys = m_status.KeyData();
    const double t = m_tolerance;
    const double probe = m_frame.eventMaxX + 2.0 * t;
    const double ya = SweepYAtX(s, probe, t);
    *pairs = m_frame.cache.StoredPairs();
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int key = keys[mid];
        GeomSegment* const k = m_edgeList[static_cast<std::size_t>(key)];
        if (key == edge || (m_frame.InWindow(k->start->x) && m_frame.InWindow(k->end->x)))
            return -1;
        const double yb = SweepYAtX(k, probe, t);
        bool below = yb < ya;
        if (key == other) {
            if (!(std::fabs(ya - yb) > t))
                return -1;
            below = ya - yb > t;
        } else {
            const int slot = pairs->Find(edge, key);
            if (slot >= 0 ? pairs->counts[slot] != 0
                          : SweepIntersectionCache::IntersectPair(s, k, t, m_steepRecords) != 0)
                return -1;
            if (slot < 0)
                pairs->Store(edge, key, 0);
        }
        if (below)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

inline bool SweepLineMethod::TestedClear(int edge, int neighbour,
                                         const SweepIntersectionCache::Pairs& pairs) const
{
    if (neighbour == -1 || LinesApart(edge, neighbour))
        return true;
    const int slot = pairs.Find(edge, neighbour);
    return slot >= 0 && pairs.counts[slot] == 0;
}

bool SweepLineMethod::InsertSteepFirstEdge(SweepEdgePair& r)
{
    // Only a line the comparator loads as steep: one far from steep goes
    // through the far search.
    const double far = 30.0 * m_tolerance;
    const InterfacePoint& left = r.end[0][0];
    const InterfacePoint& right = r.end[0][1];
    const bool steep = std::fabs(r.slope[0]) > 20.0 ||
                       (m_frame.InWindow(left.x)
                            ? std::fabs(left.y - m_frame.groupMinY) > far
                            : m_frame.InWindow(right.x) && std::fabs(right.y - m_frame.groupMinY) > far);
    if (!steep)
        return false;
    SweepIntersectionCache::Pairs pairs;
    m_frame.phase = 1;
    const int place = SearchForSteepInsertion(r, 0, &pairs);
    if (place < 0)
        return false;
    // InsertAndTest's crossing tests with the neighbours, after an insertion
    // that shows neither apart, come to nothing where both lines lie apart
    // from the edge's or their pair was tested with no crossing.
    const int edge = r.edge[0];
    const int* keys = m_status.KeyData();
    const int lower = place > 0 ? keys[place - 1] : -1, upper = place < m_status.Size() ? keys[place] : -1;
    if (!TestedClear(edge, lower, pairs) || !TestedClear(edge, upper, pairs))
        return false;
    m_frame.cache.SetPairs(pairs);
    m_status.InsertAt(place, edge);
    m_lower = m_status.LowerNeighbour();
    m_upper = m_status.UpperNeighbour();
    ReloadNeighbours();
    ResolveNeighbourCrossings(edge);
    return true;
}

bool SweepLineMethod::PassCrossedNeighbour(int v, int started, int ended)
{
    // ProcessLoneVertex's insertion takes the open place here (the far test
    // answers every key on its path, the near neighbour's too) and leaves its
    // neighbours to the crossing tests: the near one's crosses the starting
    // line once, away from the vertex (a crossing there would join the group)
    // and right of the window (one in it would join the event), so the tests
    // at the vertex find nothing to mark and the started edge's tests
    // schedule it.
    GeomSegment* const s = m_edgeList[static_cast<std::size_t>(started)];
    InterfacePoint left = *s->start, right = *s->end;
    if (right.x < left.x)
        std::swap(left, right);
    int place = -1;
    const int b = m_status.CrossedNeighbour(ended, started, left, right, m_tolerance, m_apart, &place);
    if (b < 0)
        return false;
    IntersectionRecord records[IntersectionCapacity];
    if (SweepIntersectionCache::IntersectPair(s, m_edgeList[static_cast<std::size_t>(b)], m_tolerance,
                                              records) != 1)
        return false;
    const InterfacePoint& c = records[0].point;
    if (PointsEqual(c, *m_firstRecord->point, m_tolerance) || m_frame.InWindow(c.x))
        return false;
    m_status.Replace(place, ended, started);
    // The first test of the pair finds the cache without it and stores it:
    // nothing comes between, the other neighbour's box lying apart.
    m_frame.cache.Store(started, b, 1, records);
    // The rest of the pass, with the crossing tests made in full (they read
    // the record's slope) as for a steep line.
    BeginPassedGroup(m_status.UpperNeighbour(), m_status.LowerNeighbour());
    SetPassedRecord(v, started, ended, s, left, right, m_frame.SecantSlopeBySide(2, s, left, right));
    SetSingle(m_endedIds, ended);
    SetSingle(m_endedSlots, 0);
    SetSingle(m_startedIds, started);
    TestSteepLineNeighbours(started);
    m_pairs[0].code[0] = 0;
    HandOverPassedVertex(v, ended, started);
    return true;
}

bool SweepLineMethod::SearchForSteepLine(int started, int ended, GeomSegment* s)
{
    // The far search takes no steep line: Insert asks Compare of every key on
    // its path, which for a steep line comes to the order of the two at the
    // probe right of the event once the crossing test through the intersection
    // cache (CompareClose) finds nothing; the cache keeps every pair it tests.
    // The same tests are made here in the same order, stored on a copy of the
    // cache's pairs that the cache takes once the pass is shown: every pair
    // stored has no crossing, so no record of it is ever read. A key that
    // Compare would take another way, a crossing, or a search that ends
    // anywhere but at the ending edge's place refuses the pass with the cache
    // as it was, except that a crossing found is kept where the general path
    // will find it with what its search tested before.
    const int h = m_status.PlaceToReplace(ended);
    if (h < 0)
        return false;
    const int n = m_status.Size() - 1;
    const int* keys = m_status.KeyData();
    const auto keyAt = [keys, h](int i) { return keys[i + (i >= h ? 1 : 0)]; };
    const double t = m_frame.tolerance;
    const double probe = m_frame.eventMaxX + 2.0 * t;
    const double ya = SweepYAtX(s, probe, t);
    SweepIntersectionCache::Pairs pairs = m_frame.cache.StoredPairs();
    // Only the count is read; the records go where they are not cleared on each call.
    IntersectionRecord* const records = m_steepRecords;
    // The keys asked and the slots their pairs were found or stored in.
    int asked[SweepStatus::PathLimit], slots[SweepStatus::PathLimit];
    int count = 0;
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int key = keyAt(mid);
        GeomSegment* const k = m_edgeList[static_cast<std::size_t>(key)];
        if (key == started || (m_frame.InWindow(k->start->x) && m_frame.InWindow(k->end->x)))
            return false;
        const double yb = SweepYAtX(k, probe, t);
        int slot = pairs.Find(started, key);
        if (slot >= 0 && pairs.counts[slot] != 0)
            return false;
        if (slot < 0) {
            const int crossings = SweepIntersectionCache::IntersectPair(s, k, t, records);
            slot = pairs.Store(started, key, crossings);
            if (crossings != 0) {
                // The general path's search asks the same keys up to this one;
                // where it finds each in the slot it was tested in here, the
                // cache takes what was tested, and that search finds it all.
                asked[count] = key;
                slots[count++] = slot;
                for (int i = 0; i < count; ++i)
                    if (pairs.Find(started, asked[i]) != slots[i])
                        return false;
                m_frame.cache.SetPairs(pairs, slot, records);
                return false;
            }
        }
        asked[count] = key;
        slots[count++] = slot;
        if (yb < ya)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo != h)
        return false;
    // The crossing tests with the neighbours come to nothing: lines whose boxes
    // lie apart, or a pair the cache holds with no crossing.
    const int lower = h > 0 ? keyAt(h - 1) : -1, upper = h < n ? keyAt(h) : -1;
    if ((lower != started && !TestedClear(started, lower, pairs)) ||
        (upper != started && !TestedClear(started, upper, pairs)))
        return false;
    m_frame.cache.SetPairs(pairs);
    m_status.Replace(h, ended, started);
    return true;
}

void SweepLineMethod::TestSteepLineNeighbours(int started)
{
    // InsertAndTest's crossing tests with the neighbours (ResolveNeighbourCrossings',
    // the upper one first), then PairStartedEdges': SearchForSteepLine has shown
    // that they find nothing, and they keep the pairs apart as they go; after
    // PassCrossedNeighbour the second round schedules the crossing it stored.
    for (int round = 0; round < 2; ++round) {
        IntersectEdges(started, m_upper, round == 0);
        IntersectEdges(started, m_lower, round == 0);
    }
}

void SweepLineMethod::PassNearNeighbours(int started)
{
    // InsertAndTest's crossing tests (ResolveNeighbourCrossings', the upper
    // neighbour first), then PairStartedEdges': a neighbour whose box lies apart
    // is kept apart each time; one the status tested is described with the other
    // neighbour and intersected into the cache the first time (no crossing, the
    // test's records as they were made), and found there the second.
    const IntersectionRecord none[IntersectionCapacity];
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i >= 0; --i) {
            const int neighbour = i == 1 ? m_upper : m_lower;
            const SweepStatus::NearTest& test = m_status.Near(i);
            if (!test.tested) {
                KeepApart(started, neighbour);
            } else if (round == 0) {
                DescribeNeighbours();
                m_frame.cache.Store(started, neighbour, 0, none);
            }
        }
    }
}

void SweepLineMethod::DescribeEdge(SweepEdgePair& pair, int slot, int side)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(pair.edge[slot])];
    pair.segment[slot] = s;
    InterfacePoint a = *s->start, b = *s->end;
    if (b.x < a.x)
        std::swap(a, b);
    pair.end[slot][0] = a;
    pair.end[slot][1] = b;
    pair.vertical[slot] = m_frame.InWindow(a.x) && m_frame.InWindow(b.x);
    if (!pair.vertical[slot])
        pair.slope[slot] =
            side == 0 ? m_frame.SecantSlope(s, a, b) : m_frame.SecantSlopeBySide(side, s, a, b);
}

void SweepLineMethod::BuildEdgePair(SweepEdgePair& pair, int vertex, InterfacePoint* point, bool lone)
{
    // ProcessGroup hands the record over cleared.
    pair.vertex = vertex;
    const SweepEvent& v = m_vertexList[static_cast<std::size_t>(vertex)];
    if (v.kind == 2) {
        pair.edge[0] = v.edgeA;
        pair.edge[1] = v.edgeB;
        const int16_t code =
            v.crossing >= 0
                ? static_cast<int16_t>(m_crossingList[static_cast<std::size_t>(v.crossing)].contact)
                : 0;
        for (int i = 0; i < 2; ++i) {
            pair.side[i] = 4;
            pair.code[i] = code;
            DescribeEdge(pair, i, 4);
        }
        return;
    }
    // The end of an open line has only an ending edge: it takes the first slot.
    pair.edge[0] = v.edgeA != -1 ? v.edgeA : v.edgeB;
    if (pair.edge[0] == -1)
        return;
    ClassifyEdge(pair, 0, point, lone);
    pair.edge[1] = v.edgeA != -1 ? v.edgeB : -1;
    if (pair.edge[1] != -1)
        ClassifyEdge(pair, 1, point, lone);
    if (!lone)
        return;
    // The ending edge was left undescribed: it waits only behind a starting edge
    // (the group RemoveEndingEdges and InsertStartingEdges take the short way).
    if (pair.side[0] == 2 && pair.side[1] == 1) {
        m_putOffSlot = 1;
        return;
    }
    for (int slot = 0; slot < 2; ++slot)
        if (pair.side[slot] == 1)
            DescribeEdge(pair, slot, 1);
}

void SweepLineMethod::ClassifyEdge(SweepEdgePair& pair, int slot, InterfacePoint* point, bool putOffEnding)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(pair.edge[slot])];
    const InterfacePoint o = s->start == point ? *s->end : *s->start;
    if (m_frame.InWindow(o.x) && o.y >= m_frame.groupMinY && o.y <= m_frame.groupMaxY) {
        pair.side[slot] = 3;
        return;
    }
    const bool starts = m_frame.AfterWindow(o.x) || (m_frame.InWindow(o.x) && point->y < o.y);
    if (starts && slot == 1 && pair.side[0] != 2) {
        // The starting edge goes first.
        std::swap(pair.edge[0], pair.edge[1]);
        pair.side[1] = pair.side[0];
        if (pair.side[0] == 1) {
            pair.segment[1] = pair.segment[0];
            pair.end[1][0] = pair.end[0][0];
            pair.end[1][1] = pair.end[0][1];
            pair.slope[1] = pair.slope[0];
            pair.vertical[1] = pair.vertical[0];
        }
        slot = 0;
    }
    pair.side[slot] = starts ? 2 : 1;
    if (starts || !putOffEnding)
        DescribeEdge(pair, slot, pair.side[slot]);
}

bool SweepLineMethod::LinesCrossClearly(const GeomSegment* a, const GeomSegment* b)
{
    if (a->kind != GeomKindLine || b->kind != GeomKindLine)
        return false;
    const double ax = a->end->x - a->start->x, ay = a->end->y - a->start->y;
    const double bx = b->end->x - b->start->x, by = b->end->y - b->start->y;
    // The sine of the angle between them: above a tenth they part by more than
    // the tolerance within ten tolerances of their crossing.
    const double cross = ax * by - ay * bx;
    return cross * cross > 0.01 * (ax * ax + ay * ay) * (bx * bx + by * by);
}

int SweepLineMethod::DropPassedCrossings(int n)
{
    // A crossing of two lines that a group has passed already (met at that
    // group's vertex and scheduled as well) is no second crossing.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const SweepEdgePair& p = m_pairs[static_cast<std::size_t>(i)];
        // Crossing vertices come with both sides 4.
        const bool again = p.side[0] == 4 && p.side[1] == 4 && PlainCrossing(p.vertex) &&
                           LinesCrossClearly(p.segment[0], p.segment[1]) &&
                           m_frame.CrossingOf(p.edge[0], p.edge[1]) == SweepFrame::CrossingPassed;
        if (again)
            continue;
        if (kept != i)
            m_pairs[static_cast<std::size_t>(kept)] = p;
        ++kept;
    }
    for (int i = kept; i < n; ++i)
        m_pairs[static_cast<std::size_t>(i)] = SweepEdgePair();
    return kept;
}

int SweepLineMethod::MergeRepeatedEdges(int n)
{
    std::vector<SweepEdgePair>& p = m_pairs;
    for (int i = 0; i < n; ++i)
        if (p[static_cast<std::size_t>(i)].code[0] == SweepStretchToVertex &&
            p[static_cast<std::size_t>(i)].code[1] == SweepStretchToVertex)
            m_coincident.Add(p[static_cast<std::size_t>(i)].edge[0], p[static_cast<std::size_t>(i)].edge[1]);
    auto holds4 = [&p](int i) {
        return p[static_cast<std::size_t>(i)].side[0] == 4 || p[static_cast<std::size_t>(i)].side[1] == 4;
    };
    for (int i = 0; i < n; ++i) {
        SweepEdgePair& ri = p[static_cast<std::size_t>(i)];
        if (!holds4(i))
            continue;
        for (int j = 0; j < n; ++j) {
            if (j == i || (j < i && holds4(j)))
                continue;
            const SweepEdgePair& rj = p[static_cast<std::size_t>(j)];
            int shared = 0, slotI = -1, slotJ = -1;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    if (ri.edge[a] != -1 && ri.edge[a] == rj.edge[b]) {
                        ++shared;
                        slotI = a;
                        slotJ = b;
                    }
            if (shared == 2) {
                ri.side[0] = ri.side[1] = 3;
            } else if (shared == 1 && ri.side[slotI] != 3 && rj.side[slotJ] != 3) {
                ri.side[slotI] = 3;
            }
            if (ri.side[0] == 3 && ri.side[1] == 3)
                break;
        }
    }
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (!(p[static_cast<std::size_t>(i)].side[0] == 3 && p[static_cast<std::size_t>(i)].side[1] == 3))
            p[static_cast<std::size_t>(kept++)] = p[static_cast<std::size_t>(i)];
    for (int i = kept; i < n; ++i)
        p[static_cast<std::size_t>(i)] = SweepEdgePair();
    return n - kept;
}

void SweepLineMethod::MarkSharedEdges(int n)
{
    for (int i = 0; i < n; ++i) {
        SweepEdgePair& ri = m_pairs[static_cast<std::size_t>(i)];
        if (m_vertexList[static_cast<std::size_t>(ri.vertex)].kind == 2 ||
            (ri.side[0] == 3 && ri.side[1] == 3))
            continue;
        for (int j = i + 1; j < n; ++j) {
            SweepEdgePair& rj = m_pairs[static_cast<std::size_t>(j)];
            if (m_vertexList[static_cast<std::size_t>(rj.vertex)].kind == 2)
                continue;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    if (ri.edge[a] != -1 && ri.side[a] != 3 && ri.edge[a] == rj.edge[b]) {
                        ri.side[a] = 3;
                        rj.side[b] = 3;
                    }
        }
    }
}

int SweepLineMethod::FindEdgeRecord(int edge, int* slot)
{
    if (m_pairCount == 1) {
        SweepEdgePair& p = m_pairs[0];
        if (p.edge[0] != edge && p.edge[1] != edge)
            return -1;
        *slot = p.edge[0] == edge ? 0 : 1;
        m_frame.currentPair = &p;
        return 0;
    }
    for (int i = 0; i < m_pairCount; ++i) {
        SweepEdgePair& p = m_pairs[static_cast<std::size_t>(i)];
        for (int s = 0; s < 2; ++s)
            if (p.edge[s] == edge && p.side[s] != 3) {
                *slot = s;
                m_frame.currentPair = &p;
                return i;
            }
    }
    return -1;
}

bool SweepLineMethod::TakeOut(int edge) { return m_status.Remove(edge) || m_status.RemoveByList(edge); }

void SweepLineMethod::TakeOutOrFail(int edge)
{
    if (!TakeOut(edge))
        throw AlgoDegenerate;
}

void SweepLineMethod::DropFirstRecord()
{
    DescribePutOff();
    m_pairs.erase(m_pairs.begin());
    m_pairs.push_back(SweepEdgePair());
    --m_pairCount;
    m_frame.pairs = m_pairs.data();
    m_frame.currentPair = m_pairs.data();
    Terminate();
}

void SweepLineMethod::RemoveEndingEdges()
{
    // Most groups are one contour vertex, its starting edge first: the same steps
    // as the loop below takes for it.
    if (m_pairCount == 1 && m_pairs[0].side[0] == 2 && m_pairs[0].side[1] == 1) {
        SweepEdgePair& r = m_pairs[0];
        m_frame.currentPair = &r;
        if (TakeOut(r.edge[1])) {
            m_endedIds.push_back(r.edge[1]);
            m_endedSlots.push_back(0);
        } else {
            m_pairCount = 0;
            Terminate();
        }
        return;
    }
    // A first vertex whose edge is not in the status is dropped from the group.
    for (int startSlot = 0;;) {
        bool dropped = false;
        for (int s = startSlot; s < 2 && !dropped; ++s) {
            SweepEdgePair& r = m_pairs[0];
            if (!Ends(r.side[s]))
                continue;
            m_frame.currentPair = &r;
            if (TakeOut(r.edge[s])) {
                InsertEnded(0, s);
                continue;
            }
            if (s == 1 && Ends(r.side[0]))
                m_status.Insert(r.edge[0]);
            if (m_pairCount == 1) {
                m_pairCount = 0;
                Terminate();
                return;
            }
            DropFirstRecord();
            if (Ends(m_pairs[0].side[0])) {
                TakeOutOrFail(m_pairs[0].edge[0]);
                InsertEnded(0, 0);
            }
            startSlot = 1;
            dropped = true;
        }
        if (!dropped)
            break;
    }
    for (int i = 1; i < m_pairCount; ++i)
        for (int s = 0; s < 2; ++s) {
            SweepEdgePair& r = m_pairs[static_cast<std::size_t>(i)];
            if (!Ends(r.side[s]))
                continue;
            m_frame.currentPair = &r;
            TakeOutOrFail(r.edge[s]);
            InsertEnded(i, s);
        }
}

void SweepLineMethod::InsertEnded(int record, int slot)
{
    const int edge = m_pairs[static_cast<std::size_t>(record)].edge[slot];
    if (m_endedIds.empty()) {
        // The first ending edge of the group: nothing to order it against.
        m_frame.currentPair = &m_pairs[static_cast<std::size_t>(record)];
        m_endedIds.push_back(edge);
        m_endedSlots.push_back(0);
        return;
    }
    if (std::find(m_endedIds.begin(), m_endedIds.end(), edge) != m_endedIds.end())
        return;
    DescribePutOff();
    m_frame.currentPair = &m_pairs[static_cast<std::size_t>(record)];
    const int savedPhase = m_frame.phase;
    m_frame.phase = 0;
    std::size_t at = 0;
    while (at < m_endedIds.size() && m_comparator.Compare(m_endedIds[at], edge) == 1)
        ++at;
    m_frame.phase = savedPhase;
    const int slotNo = at == 0 ? 0 : m_endedSlots[at - 1] + 1;
    for (std::size_t k = at; k < m_endedSlots.size(); ++k)
        ++m_endedSlots[k];
    m_endedIds.insert(m_endedIds.begin() + static_cast<std::ptrdiff_t>(at), edge);
    m_endedSlots.insert(m_endedSlots.begin() + static_cast<std::ptrdiff_t>(at), slotNo);
}

void SweepLineMethod::ReloadNeighbours()
{
    const int ids[2] = {m_upper, m_lower};
    for (int i = 0; i < 2; ++i) {
        if (m_neighbours.edge[i] == ids[i])
            continue;
        m_neighbours.edge[i] = ids[i];
        m_neighbourSlopePending[i] = false;
        m_neighbourPending[i] = ids[i] != -1;
        m_neighbourBox[i] = m_frame.CurrentBox();
    }
}

void SweepLineMethod::DescribeNeighbours()
{
    DescribeNeighbour(0);
    DescribeNeighbour(1);
}

void SweepLineMethod::DescribeNeighbour(int i)
{
    if (!m_neighbourPending[i])
        return;
    m_neighbourPending[i] = false;
    const SweepFrame::Box& box = m_neighbourBox[i];
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(m_neighbours.edge[i])];
    InterfacePoint a = *s->start, b = *s->end;
    if (b.x < a.x)
        std::swap(a, b);
    m_neighbours.segment[i] = s;
    m_neighbours.end[i][0] = a;
    m_neighbours.end[i][1] = b;
    m_neighbours.vertical[i] = m_frame.InWindowOf(box, a.x) && m_frame.InWindowOf(box, b.x);
    m_neighbours.slope[i] = 0.0;
    if (!m_neighbours.vertical[i]) {
        if (m_frame.SlopeNeverFails(s))
            m_neighbourSlopePending[i] = true;
        else
            m_neighbours.slope[i] = m_frame.SecantSlopeIn(box, s, a, b);
    }
    m_neighbours.mark[i] = 0;
}

void SweepLineMethod::SettleNeighbourSlopes()
{
    for (int i = 0; i < 2; ++i)
        if (m_neighbourSlopePending[i]) {
            m_neighbours.slope[i] = m_frame.SecantSlopeIn(m_neighbourBox[i], m_neighbours.segment[i],
                                                          m_neighbours.end[i][0], m_neighbours.end[i][1]);
            m_neighbourSlopePending[i] = false;
        }
}

void SweepLineMethod::InsertAndTest(int edge, bool alone)
{
    m_frame.phase = 1;
    m_status.Insert(edge, alone);
    TestInsertedEdge(edge);
}

void SweepLineMethod::TestInsertedEdge(int edge)
{
    m_lower = m_status.LowerNeighbour();
    m_upper = m_status.UpperNeighbour();
    ReloadNeighbours();
    const int before = m_pairCount;
    if (m_status.LowerShownApart() && m_status.UpperShownApart()) {
        // The neighbours' boxes lie apart from the edge's (their y ranges are
        // far apart): what the crossing tests with them come to.
        KeepApart(edge, m_upper);
        KeepApart(edge, m_lower);
    } else {
        ResolveNeighbourCrossings(edge);
    }
    const int added = m_pairCount - before;
    if (added == 0)
        return;
    m_groupCrossings += added;
    if (m_groupCrossings > MaxGroupCrossings)
        throw AlgoNoMemory;
    m_skip = IsVisitedConfiguration();
    for (int r = before; r < m_pairCount; ++r)
        InsertEnded(r, 1);
    m_frame.phase = 1;
}

void SweepLineMethod::ResolveNeighbourCrossings(int edge)
{
    if (m_upper == -1 && m_lower == -1)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        int side = pass;  // 0 the upper neighbour, 1 the lower one
        int neighbour = side == 0 ? m_upper : m_lower;
        int before = m_pairCount;
        IntersectEdges(edge, neighbour, true);
        while (m_pairCount > before) {
            before = m_pairCount;
            m_frame.phase = 0;
            TakeOut(edge);
            TakeOutOrFail(neighbour);
            m_frame.phase = 1;
            m_status.Insert(edge);
            const int upper = m_status.UpperNeighbour();
            if (upper != m_upper)
                side = 0;
            m_upper = upper;
            m_lower = m_status.LowerNeighbour();
            ReloadNeighbours();
            neighbour = side == 0 ? m_upper : m_lower;
            IntersectEdges(edge, neighbour, true);
            if (m_pairCount == before)
                IntersectEdges(m_pairs[static_cast<std::size_t>(m_pairCount - 1)].edge[1], neighbour, true);
        }
    }
}

void SweepLineMethod::InsertStartingEdges()
{
    auto startingSlot = [](const SweepEdgePair& r, bool first) {
        if (Starts(r.side[0]))
            return 0;
        if (Starts(r.side[1]) && (!first || r.side[0] == 3))
            return 1;
        return -1;
    };
    int current = 0;
    int slot = startingSlot(m_pairs[0], true);
    for (int i = 1; slot < 0 && i < m_pairCount; ++i)
        if ((slot = startingSlot(m_pairs[static_cast<std::size_t>(i)], false)) >= 0)
            current = i;
    if (slot < 0)
        return;
    m_frame.currentPair = &m_pairs[static_cast<std::size_t>(current)];
    int edge = m_pairs[static_cast<std::size_t>(current)].edge[slot];
    // The event is this one contour vertex, whose ending edge has just gone out.
    const bool alone = m_eventIds.size() == 1 && m_pairCount == 1 && m_pairs[0].side[0] == 2 &&
                       m_pairs[0].side[1] == 1 && m_endedIds.size() == 1;
    InsertAndTest(edge, alone);
    // A lone record without crossings and no second starting edge: what the loop
    // below comes to.
    if (m_pairCount == 1 && m_groupCrossings == 0 &&
        !(slot == 0 && Starts(m_pairs[0].side[1]) && m_pairs[0].edge[1] != edge)) {
        m_frame.phase = 1;
        m_startedIds.push_back(edge);
        return;
    }
    InsertFurtherStartingEdges(current, slot, edge);
}

void SweepLineMethod::InsertFurtherStartingEdges(int current, int slot, int edge)
{
    auto scratched = [this](int e) {
        return std::find(m_scratch.begin(), m_scratch.end(), e) != m_scratch.end();
    };
    m_scratch.push_back(edge);
    for (;;) {
        int next = -1;
        const SweepEdgePair& cr = m_pairs[static_cast<std::size_t>(current)];
        if (slot == 0 && Starts(cr.side[1]) && !scratched(cr.edge[1])) {
            slot = 1;
            next = cr.edge[1];
        } else {
            for (int i = current + 1; i < m_pairCount && next < 0; ++i) {
                const SweepEdgePair& r = m_pairs[static_cast<std::size_t>(i)];
                for (int s = 0; s < 2; ++s)
                    if (Starts(r.side[s]) && !scratched(r.edge[s])) {
                        current = i;
                        slot = s;
                        next = r.edge[s];
                        break;
                    }
            }
        }
        if (next < 0)
            break;
        m_frame.currentPair = &m_pairs[static_cast<std::size_t>(current)];
        // Each starting edge meets the group's true neighbours, never a sibling:
        // the one before leaves the status until all are in.
        m_frame.phase = 0;
        TakeOutOrFail(m_scratch.back());
        m_frame.phase = 1;
        InsertAndTest(next);
        m_scratch.push_back(next);
    }
    if (m_groupCrossings > 0)
        RecordConfiguration();
    m_frame.phase = 1;
    m_startedIds.push_back(m_scratch.back());
    for (std::size_t i = 0; i + 1 < m_scratch.size(); ++i) {
        const int e = m_scratch[i];
        int r = 0;
        FindEdgeRecord(e, &r);
        m_status.Insert(e);
        const auto below = std::find(m_startedIds.begin(), m_startedIds.end(), m_status.LowerNeighbour());
        m_startedIds.insert(below, e);
    }
}

void SweepLineMethod::SameGroup(int i, int code)
{
    const std::size_t k = static_cast<std::size_t>(i);
    m_startedGroups[k + 1] = m_startedGroups[k];
    int slot = 0;
    if (FindEdgeRecord(m_startedIds[k], &slot) >= 0)
        m_frame.currentPair->code[slot] = static_cast<int16_t>(code);
    const int count = static_cast<int>(m_startedIds.size());
    if (i >= 1 && IntersectEdges(m_startedIds[k - 1], m_startedIds[k + 1], false) == SweepStretchAcross)
        m_coincident.Add(m_startedIds[k - 1], m_startedIds[k + 1]);
    if (i < count - 2 && IntersectEdges(m_startedIds[k], m_startedIds[k + 2], false) == SweepStretchAcross)
        m_coincident.Add(m_startedIds[k], m_startedIds[k + 2]);
}

void SweepLineMethod::PairStartedEdges()
{
    const int count = static_cast<int>(m_startedIds.size());
    m_startedGroups.assign(static_cast<std::size_t>(count), 0);
    if (count == 1) {
        // What the loop below does for one edge: its tests with both neighbours.
        int slot = 0;
        FindEdgeRecord(m_startedIds[0], &slot);
        IntersectEdges(m_startedIds[0], m_upper, false);
        IntersectEdges(m_startedIds[0], m_lower, false);
        return;
    }
    bool anyCode = false;
    const int markerPos = Position(m_marker);
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        int slot = 0;
        FindEdgeRecord(m_startedIds[k], &slot);
        if (i == 0)
            anyCode |= IntersectEdges(m_startedIds[0], m_upper, false) != 0;
        if (i < count - 1) {
            const int code = IntersectEdges(m_startedIds[k], m_startedIds[k + 1], false);
            anyCode |= code != 0;
            FindEdgeRecord(m_startedIds[k], &slot);
            if (code == SweepStretchFromVertex) {
                const int at = Position(m_frame.currentPair->vertex);
                if (markerPos < 0 || at < markerPos)
                    SameGroup(i, code);
                else
                    m_startedGroups[k + 1] = m_startedGroups[k] + 1;
            } else if (code == SweepStretchAcross) {
                SameGroup(i, code);
                m_coincident.JoinStarting(m_startedIds[k], m_startedIds[k + 1],
                                          static_cast<int>(m_endedIds.size()), m_endedIds.data(),
                                          m_endedSlots.data());
            } else {
                m_startedGroups[k + 1] = m_startedGroups[k] + 1;
            }
        }
        if (i == count - 1)
            anyCode |= IntersectEdges(m_startedIds[k], m_lower, false) != 0;
    }
    if (!anyCode || count == 0)
        return;
    if (m_upper != -1)
        for (int k = 1; k < count && m_startedGroups[static_cast<std::size_t>(k)] == 0; ++k)
            IntersectEdges(m_startedIds[static_cast<std::size_t>(k)], m_upper, false);
    if (m_lower != -1)
        for (int k = count - 2;
             k >= 0 && m_startedGroups[static_cast<std::size_t>(k)] == m_startedGroups.back(); --k)
            IntersectEdges(m_startedIds[static_cast<std::size_t>(k)], m_lower, false);
}

void SweepLineMethod::ResolveCoincidentEnded()
{
    DescribePutOff();
    const int firstAdded = m_pairCount - m_groupCrossings;
    if (m_groupCrossings > 0 && static_cast<int>(m_endedIds.size()) > m_groupCrossings)
        m_retest = true;
    for (int i = 0; i < m_pairCount; ++i)
        for (int s = 0; s < 2; ++s) {
            const SweepEdgePair& r = m_pairs[static_cast<std::size_t>(i)];
            if (r.side[s] != 1)
                continue;
            for (int j = firstAdded; j < m_pairCount; ++j) {
                const int other = m_pairs[static_cast<std::size_t>(j)].edge[1];
                if (IntersectEdges(r.edge[s], other, false) == SweepStretchToVertex)
                    m_coincident.Add(r.edge[s], other);
            }
        }
    if (!m_coincident.Empty())
        m_coincident.MergeSlots(static_cast<int>(m_endedIds.size()), m_endedIds.data(), m_endedSlots.data());
}

void SweepLineMethod::SetSingleVertexCodes()
{
    SweepEdgePair& r = m_pairs[0];
    const int started = static_cast<int>(m_startedIds.size());
    const int ended = static_cast<int>(m_endedIds.size());
    if ((started == 2 && r.edge[0] != m_startedIds[0]) ||
        (ended == 2 && r.side[0] != 4 && r.edge[0] != m_endedIds[0]))
        std::swap(r.edge[0], r.edge[1]);
    if (r.side[0] != 4) {
        if ((started == 1 && ended == 1) || (started == 2 && m_startedGroups[0] != m_startedGroups[1]))
            r.code[0] = 0;
        else if (started == 2)
            r.code[0] = SweepStretchFromVertex;
    }
    if (ended == 2 && m_endedSlots[0] == m_endedSlots[1])
        r.code[0] = r.code[1] = SweepStretchToVertex;
}

// ---- crossings and overlaps ----

bool SweepLineMethod::LinesApart(int a, int b) const
{
    // Two lines whose boxes lie more than the tolerance apart never meet.
    return SweepLinesApart(m_edgeList[static_cast<std::size_t>(a)], m_edgeList[static_cast<std::size_t>(b)],
                           m_tolerance);
}

inline int16_t SweepLineMethod::IntersectEdges(int a, int b, bool atVertex)
{
    // Most pairs asked are apart: they are answered without the frame of the full test.
    if (a == -1 || b == -1 || a == b)
        return 0;
    // A group asks its new edge and each neighbour twice (when it goes in and
    // when the started edges are paired): the last pairs found apart are kept,
    // as the ends of the edges stay where they are through the walk.
    const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
    if (m_apart[0] == key || m_apart[1] == key)
        return 0;
    return IntersectUnkeptEdges(a, b, key, atVertex);
}

int16_t SweepLineMethod::IntersectUnkeptEdges(int a, int b, const std::pair<int, int>& key, bool atVertex)
{
    if (LinesApart(a, b)) {
        m_apart[m_apartNext] = key;
        m_apartNext ^= 1;
        return 0;
    }
    return IntersectNearEdges(a, b, atVertex);
}

inline void SweepLineMethod::KeepApart(int a, int b)
{
    if (a == -1 || b == -1 || a == b)
        return;
    const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
    if (m_apart[0] == key || m_apart[1] == key)
        return;
    m_apart[m_apartNext] = key;
    m_apartNext ^= 1;
}

int16_t SweepLineMethod::IntersectNearEdges(int a, int b, bool atVertex)
{
    if (m_putOffSlot >= 0 && (m_pairs[0].edge[m_putOffSlot] == a || m_pairs[0].edge[m_putOffSlot] == b))
        DescribePutOff();
    // Only the neighbours the pair names are read below (the other may never be).
    if (b == m_upper)
        DescribeNeighbour(0);
    if (a == m_lower || b == m_lower)
        DescribeNeighbour(1);
    IntersectionRecord* const records = m_nearRecords;
    const int found = m_frame.cache.Find(a, b, records);
    if (found == 0)
        return 0;
    // Where each edge's data live: the neighbour record or the group record; the
    // rare edge in neither is described in a record of its own.
    const SweepEdgePair* da = nullptr;
    const SweepEdgePair* db = nullptr;
    int ia = 0, ib = 0;
    if (a == m_lower) {
        da = &m_neighbours;
        ia = 1;
    } else if (FindEdgeRecord(a, &ia) >= 0) {
        da = m_frame.currentPair;
    }
    SweepEdgePair* const current = m_frame.currentPair;
    if (b == m_upper) {
        db = &m_neighbours;
        ib = 0;
    } else if (b == m_lower) {
        db = &m_neighbours;
        ib = 1;
    } else if (FindEdgeRecord(b, &ib) >= 0) {
        db = m_frame.currentPair;
    }
    m_frame.currentPair = current;
    for (int k = 0; k < 2; ++k) {
        const SweepEdgePair*& d = k == 0 ? da : db;
        int& idx = k == 0 ? ia : ib;
        if (d && d->segment[idx])
            continue;
        SweepEdgePair& own = m_looseEdges[k];
        own = SweepEdgePair();
        own.edge[0] = k == 0 ? a : b;
        DescribeEdge(own, 0, 0);
        d = &own;
        idx = 0;
    }
    int count = found;
    if (found < 0) {
        // The pair is not stored (Find has just said so): what Intersect does past
        // its Find, on records as a fresh array holds them.
        std::fill_n(records, IntersectionCapacity, IntersectionRecord());
        count = SweepIntersectionCache::IntersectPair(da->segment[ia], db->segment[ib], m_tolerance, records);
        m_frame.cache.Store(a, b, count, records);
    }
    if (count == 0)
        return 0;
    return ClassifyCrossings(a, *da, ia, b, *db, ib, records, count, atVertex);
}

int16_t SweepLineMethod::ClassifyCrossings(int a, const SweepEdgePair& da, int ia, int b,
                                           const SweepEdgePair& db, int ib, IntersectionRecord* r, int count,
                                           bool atVertex)
{
    const double t = m_tolerance;
    const InterfacePoint cv = *m_vertexList[static_cast<std::size_t>(m_frame.currentPair->vertex)].point;
    int16_t code = 0;
    int mark = -1;
    // The neighbours' slopes are worked out once a test reads them: most pairs
    // that share an end return before.
    if (count == 2) {
        SettleNeighbourSlopes();
        const SweepOverlap o = ClassifyOverlap(r, da, ia, db, ib, cv, t);
        code = o.code;
        count = o.count;
        mark = o.mark;
        if (o.movedToVertex && atVertex)
            MarkCrossingAtVertex(r[0], a, b, false);
    }
    if (count == 2 && (code == SweepStretchAcross || (code == SweepStretchToVertex && m_retest)))
        return code;
    GeomSegment* sa = da.segment[ia];
    GeomSegment* sb = db.segment[ib];
    // Ends the two segments share (both, for a contour of two arcs).
    const InterfacePoint* shared[2] = {nullptr, nullptr};
    int sharedCount = 0;
    for (InterfacePoint* p : {sa->start, sa->end})
        if (p == sb->start || p == sb->end)
            shared[sharedCount++] = p;
    const auto atShared = [&](const InterfacePoint& q) {
        for (int k = 0; k < sharedCount; ++k)
            if (PointsEqual(q, *shared[k], t))
                return true;
        return false;
    };
    if (count == 1) {
        if (sharedCount > 0)
            return 0;
        if (PointsEqual(r[0].point, cv, t)) {
            if (!atVertex)
                return code;
            mark = 0;
        }
        SettleNeighbourSlopes();
        if (!da.vertical[ia] && !db.vertical[ib] && da.slope[ia] < 0.0 && db.slope[ib] < 0.0 &&
            !NearVertexCheck(da, ia, db, ib, r[0].point))
            return 0;
    }
    const bool neighbours = a == m_upper || a == m_lower || b == m_upper || b == m_lower;
    for (int i = 0; i < count; ++i) {
        if (atShared(r[i].point) && r[i].contact != SweepStretchToVertex)
            continue;
        if (atVertex && i == mark) {
            // Only an edge passing by the group is cut there; an edge of the
            // group meets the other one at the vertex already. Two edges that
            // meet once and have passed that crossing at an earlier group (three
            // edges crossing within the tolerance) stand in their order after it.
            const bool passed = count == 1 && LinesCrossClearly(sa, sb) &&
                                m_frame.CrossingOf(a, b) == SweepFrame::CrossingPassed;
            if (!GroupHolds(b) && !passed)
                MarkCrossingAtVertex(r[i], a, b, true);
        } else if (!atVertex && i != mark) {
            if (PointsEqual(r[i].point, cv, 10.0 * t) && !neighbours && count == 1 &&
                !CrossingApartFromRecords(a, b, r[i].point))
                continue;  // a crossing at the vertex between edges of the group
            ScheduleCrossing(a, b, r[i]);
        }
    }
    return code;
}

bool SweepLineMethod::CrossingApartFromRecords(int a, int b, const InterfacePoint& c) const
{
    // Two edges of separate crossing records of one group (crossings closer
    // together than the tolerance) meet again only where they cross: unless that is
    // at one of their records' vertices, it is a crossing of its own.
    int ra = -1, rb = -1;
    for (int i = 0; i < m_pairCount; ++i) {
        const SweepEdgePair& p = m_pairs[static_cast<std::size_t>(i)];
        if ((p.side[0] != 4 && p.side[0] != 3) || (p.side[1] != 4 && p.side[1] != 3))
            return false;
        if (p.edge[0] == a || p.edge[1] == a)
            ra = i;
        if (p.edge[0] == b || p.edge[1] == b)
            rb = i;
    }
    if (ra < 0 || rb < 0 || ra == rb)
        return false;
    for (const int r : {ra, rb})
        if (PointsEqual(
                *m_vertexList[static_cast<std::size_t>(m_pairs[static_cast<std::size_t>(r)].vertex)].point, c,
                m_tolerance))
            return false;
    return true;
}

bool SweepLineMethod::GroupHolds(int edge) const
{
    for (int i = 0; i < m_pairCount; ++i) {
        const SweepEdgePair& p = m_pairs[static_cast<std::size_t>(i)];
        if (p.edge[0] == edge || p.edge[1] == edge)
            return true;
    }
    return false;
}

bool SweepLineMethod::NearVertexCheck(const SweepEdgePair& da, int ia, const SweepEdgePair& db, int ib,
                                      const InterfacePoint& c) const
{
    const double t = m_tolerance;
    const InterfacePoint& ra = da.end[ia][1];
    const InterfacePoint& rb = db.end[ib][1];
    if (!(std::fabs(ra.x - rb.x) <= t && std::fabs(ra.x - c.x) <= t && std::fabs(ra.y - rb.y) > t))
        return true;
    // A below B just right of the later left end.
    const InterfacePoint& la = da.end[ia][0];
    const InterfacePoint& lb = db.end[ib][0];
    const double x = std::max(la.x, lb.x);
    double ya = la.x >= lb.x ? la.y : SweepYAtX(da.segment[ia], x, t);
    double yb = lb.x > la.x ? lb.y : SweepYAtX(db.segment[ib], x, t);
    if (std::fabs(ya - yb) < t) {
        ya = SweepYAtX(da.segment[ia], x + 1.5 * t, t);
        yb = SweepYAtX(db.segment[ib], x + 1.5 * t, t);
    }
    const bool aBelow = !(ya > yb);
    if (ra.y <= rb.y && std::fabs(rb.y - c.y) <= t)
        return !aBelow;
    if (ra.y > rb.y && std::fabs(ra.y - c.y) <= t)
        return aBelow;
    return true;
}

void SweepLineMethod::MarkCrossingAtVertex(const IntersectionRecord& r, int a, int b, bool keepRecord)
{
    // The group grows: from here its ending edges are ordered and compared.
    DescribePutOff();
    DescribeNeighbours();
    if (m_pairCount + 1 >= m_pairLimit)
        throw AlgoNoMemory;
    SweepEdgePair& p = m_pairs[static_cast<std::size_t>(m_pairCount)];
    p = SweepEdgePair();
    p.vertex = static_cast<int>(m_vertexList.size());
    p.edge[0] = a;
    p.edge[1] = b;
    p.side[0] = p.side[1] = 4;
    p.code[0] = p.code[1] = static_cast<int16_t>(r.contact);
    auto copyFrom = [&p](int to, const SweepEdgePair& from, int idx) {
        p.segment[to] = from.segment[idx];
        p.end[to][0] = from.end[idx][0];
        p.end[to][1] = from.end[idx][1];
        p.slope[to] = from.slope[idx];
        p.vertical[to] = from.vertical[idx];
    };
    if (b == m_upper)
        copyFrom(1, m_neighbours, 0);
    else if (b == m_lower)
        copyFrom(1, m_neighbours, 1);
    else
        DescribeEdge(p, 1, 4);
    DescribeEdge(p, 0, 4);
    AppendCrossingVertex(r, a, b, keepRecord);
    ++m_pairCount;
    Terminate();
}

bool SweepLineMethod::IsVisitedConfiguration()
{
    const InterfacePoint cv = *m_vertexList[static_cast<std::size_t>(m_frame.currentPair->vertex)].point;
    return m_visited.IsVisited(m_pairs.data(), m_pairCount, cv, m_vertexList, m_tolerance);
}

void SweepLineMethod::RecordConfiguration() { m_visited.Record(m_pairs.data(), m_pairCount); }
