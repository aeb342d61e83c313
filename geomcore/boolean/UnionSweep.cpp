#include "geomcore/boolean/UnionSweep.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/SegmentReverse.h"

// ---- the shared base ----

int SegmentRunsForward(const GeomSegment* s, double tolerance)
{
    if (std::fabs(s->start->x - s->end->x) >= tolerance)
        return s->end->x > s->start->x ? 1 : 0;
    return s->end->y > s->start->y ? 1 : 0;
}

InterfacePoint* MeanOfVertices(InterfacePoint* out, const SweepEventDeque& vertices, int vertexCount,
                               const SweepEdgePair* pairs)
{
    double x = 0.0, y = 0.0;
    for (int i = 0; i < vertexCount; ++i) {
        const InterfacePoint* p = vertices.at(static_cast<std::size_t>(pairs[i].vertex)).point;
        x += p->x;
        y += p->y;
    }
    if (vertexCount > 0)
        *out = {x / vertexCount, y / vertexCount};
    return out;
}

namespace {
// The room for noted segments of the thread's last operation, so that the next one
// writes to pages already mapped instead of faulting fresh ones in.
thread_local std::unique_ptr<GeomSegment*[]> t_spareNoted;
thread_local std::size_t t_spareNotedRoom = 0;
}  // namespace

BooleanSweep::BooleanSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : SweepLineMethod(tolerance, pointStore, segmentStore)
{
    // The handlers read only the records' vertices, edges, sides and codes.
    m_clusterReadsEdges = false;
}

BooleanSweep::~BooleanSweep()
{
    FreeLoopRecords();
    if (m_notedRoom > t_spareNotedRoom && m_notedRoom <= (std::size_t{1} << 18)) {
        t_spareNoted = std::move(m_notedSegments);
        t_spareNotedRoom = m_notedRoom;
    }
    // A list's destructor walks its nodes to free each; the pool frees their blocks
    // whole. Spliced into one list that is never destroyed, the pool's pieces are left
    // to it (nothing reads them after this, and no destructor of theirs does anything).
    auto* spent = new (m_spentPieces) LoopPieceList(LoopPieceAllocator<LoopPiece>(&m_piecePool));
    for (ResultLoop& loop : loops)
        if (loop.pieces.get_allocator().source == &m_piecePool)
            spent->splice(spent->end(), loop.pieces);
}

void BooleanSweep::Run()
{
    m_marked = -1;
    LoadInput();
    m_marked = ReadMarks() ? 1 : 0;
    SweepLineMethod::Run();
}

bool BooleanSweep::ReadMarks() const
{
    // Last first: the records written last are the likeliest still in the cache.
    // Marks are rare, so they are gathered without a branch per edge.
    const BooleanEdge* const first = edges.data();
    const BooleanEdge* e = first + edges.size();
    int32_t any = 0;
    for (; e - first >= 4; e -= 4)
        any |= e[-1].mark | e[-2].mark | e[-3].mark | e[-4].mark;
    while (e != first)
        any |= (--e)->mark;
    return any != 0;
}

void BooleanSweep::AddInputVertex(InterfacePoint* point, int startEdge, int endEdge)
{
    SweepEvent v;
    v.point = point;
    v.edgeA = startEdge;
    v.edgeB = endEdge;
    m_vertexList.push_back(v);
}

void BooleanSweep::AddInputEdge(int mark, const ShapeTagRecord* tag, int forward, int family,
                                GeomSegment* segment, int shape)
{
    m_edgeList.push_back(segment);
    // Its ends were just read for its direction: the far test's record is made here
    // rather than in a pass of the sweep over every edge once they are evicted.
    LoadFarEdge(*segment->start, *segment->end, segment->kind);
    BooleanEdge e;
    e.mark = mark;
    e.tag = tag;
    e.forward = forward;
    e.family = family;
    e.shape = shape;
    edges.push_back(e);
}

// Flattened: the edge and vertex records of every segment are made in the loop
// instead of through a call each.
[[gnu::flatten]] void BooleanSweep::LoadInput()
{
    if (!inputRecords)
        return;
    // One edge a segment: the lists grow once.
    std::size_t segments = 0;
    for (const GeomShapeRecord* record : *inputRecords)
        if (record)
            for (const GeomContour* contour : record->contours)
                segments += contour->segments.size();
    edges.reserve(edges.size() + segments);
    m_edgeList.reserve(m_edgeList.size() + segments);
    ReserveFarEdges(segments);
    const int before = static_cast<int>(m_vertexList.size());
    LoadShapeRecords(
        *inputRecords, m_segmentStore, static_cast<int>(m_edgeList.size()),
        [this](GeomSegment* segment, int family, int r) {
            AddInputEdge(
                0, recordTagMode == 1 ? (*inputRecords)[static_cast<std::size_t>(r)]->tagRecord : nullptr,
                IsForward(segment), family, segment, r);
        },
        [this](InterfacePoint* p, int edge, int previous) { AddInputVertex(p, edge, previous); }, true);
    NoteContourVertices(before);
}

void BooleanSweep::NoteContourVertices(int before)
{
    if (LeadingContourVertices() == before)
        m_leadingContourVertices = static_cast<int>(m_vertexList.size());
}

int BooleanSweep::IsForward(GeomSegment* s) const { return SegmentRunsForward(s, m_tolerance); }

int BooleanSweep::AddVertex(InterfacePoint point, int edgeA, int edgeB)
{
    m_pointStore->push_back(point);
    LeadingContourVertices();  // none from here on
    SweepEvent v;
    v.kind = 2;
    v.point = &m_pointStore->back();
    v.edgeA = edgeA;
    v.edgeB = edgeB;
    m_vertexList.push_back(v);
    return static_cast<int>(m_vertexList.size()) - 1;
}

InterfacePoint* BooleanSweep::MeanEventPoint(InterfacePoint* out, int vertexCount,
                                             const SweepEdgePair* pairs) const
{
    return MeanOfVertices(out, m_vertexList, vertexCount, pairs);
}

int BooleanSweep::FindAbsorbingLoop(int loop)
{
    int top = loop;
    while (loops[static_cast<std::size_t>(top)].parent != top)
        top = loops[static_cast<std::size_t>(top)].parent;
    for (int at = loop; at != top;) {
        const int next = loops[static_cast<std::size_t>(at)].parent;
        loops[static_cast<std::size_t>(at)].parent = top;
        at = next;
    }
    return top;
}

int BooleanSweep::FindOuterLoop(int loop)
{
    if (loop == -1 || loops[static_cast<std::size_t>(loop)].container == -1)
        return -1;
    int at = loop;
    // Bounded: a container chain never revisits a loop more often than there are loops.
    for (std::size_t guard = 0; loops[static_cast<std::size_t>(at)].container != -1 && guard <= loops.size();
         ++guard) {
        ResultLoop& l = loops[static_cast<std::size_t>(at)];
        l.container = FindLoop(l.container);
        if (l.container == at)
            break;
        at = l.container;
    }
    for (int k = loop; k != at && loops[static_cast<std::size_t>(k)].container != -1;) {
        const int next = loops[static_cast<std::size_t>(k)].container;
        loops[static_cast<std::size_t>(k)].container = at;
        k = next;
    }
    return at;
}

int BooleanSweep::EdgeLoop(int edge)
{
    if (edge == -1 || edges[static_cast<std::size_t>(edge)].onResult == 0)
        return -1;
    BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    e.loop = FindLoop(e.loop);
    return e.loop;
}

int BooleanSweep::EdgeOwnerLoop(int edge)
{
    if (edge == -1)
        return -1;
    BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    e.owner = FindLoop(e.owner);
    const int outer = FindOuterLoop(e.owner);
    if (outer != -1)
        e.owner = outer;
    return e.owner;
}

bool BooleanSweep::LiesInEvent(int edge) const
{
    const GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    return InEventWindow(s->start->x) && InEventWindow(s->end->x);
}

void BooleanSweep::ReconcileDirections(int edgeA, BooleanEdge* a, int edgeB, BooleanEdge* b)
{
    if (!LiesInEvent(edgeA) || !LiesInEvent(edgeB))
        return;
    const GeomSegment* sa = m_edgeList[static_cast<std::size_t>(edgeA)];
    const GeomSegment* sb = m_edgeList[static_cast<std::size_t>(edgeB)];
    const double dxA = std::fabs(sa->end->x - sa->start->x), dxB = std::fabs(sb->end->x - sb->start->x);
    const double t = m_tolerance;
    if (dxA < t && t < dxB)
        b->forward = a->forward;
    else if (dxA > t && t > dxB)
        a->forward = b->forward;
    else if (dxA > t && dxB > t)
        a->forward = b->forward = sa->end->y > sa->start->y ? 1 : 0;
    else
        throw AlgoDegenerate;
}

void BooleanSweep::FlipDirection(int edgeA, BooleanEdge* a, int edgeB)
{
    if (!LiesInEvent(edgeA) && !LiesInEvent(edgeB))
        throw AlgoDegenerate;
    a->forward = a->forward ? 0 : 1;
}

int BooleanSweep::NewLoop(int container)
{
    ResultLoop l;
    if (poolLoopPieces)
        l.pieces = LoopPieceList(LoopPieceAllocator<LoopPiece>(&m_piecePool));
    l.parent = static_cast<int>(loops.size());
    l.container = container;
    loops.push_back(l);
    return l.parent;
}

// Lines, the bulk of every result, are cut straight into the store.
GeomSegment* BooleanSweep::Head(GeomSegment* segment, int vertex)
{
    InterfacePoint* p = m_vertexList[static_cast<std::size_t>(vertex)].point;
    if (segment->kind == GeomKindLine) {
        if (m_tolerance > 0.0 && VectorLength(*p - *segment->start) < m_tolerance)
            return nullptr;
        return m_segmentStore->AddLine(segment->start, p);
    }
    GeomSegment* s = segment->HeadToPoint(p, m_tolerance, 1);
    return s ? m_segmentStore->Adopt(s) : nullptr;
}

GeomSegment* BooleanSweep::Tail(GeomSegment* segment, int vertex)
{
    InterfacePoint* p = m_vertexList[static_cast<std::size_t>(vertex)].point;
    if (segment->kind == GeomKindLine) {
        if (m_tolerance > 0.0 && VectorLength(*segment->end - *p) < m_tolerance)
            return nullptr;
        return m_segmentStore->AddLine(p, segment->end);
    }
    GeomSegment* s = segment->TailFromPoint(p, m_tolerance, 1);
    return s ? m_segmentStore->Adopt(s) : nullptr;
}

LoopPiece BooleanSweep::Piece(int edge, GeomSegment* segment) const
{
    LoopPiece p;
    p.mark = edges[static_cast<std::size_t>(edge)].mark;
    p.segment = segment;
    return p;
}

void BooleanSweep::MoveLoop(int into, int from, bool atBack)
{
    ResultLoop& a = loops[static_cast<std::size_t>(into)];
    ResultLoop& b = loops[static_cast<std::size_t>(from)];
    // Pieces move between lists of one allocation source only.
    if (a.pieces.get_allocator() != b.pieces.get_allocator())
        throw AlgoDegenerate;
    a.pieces.splice(atBack ? a.pieces.end() : a.pieces.begin(), b.pieces);
    FindOuterLoop(into);
    FindOuterLoop(from);
    if (a.container == from || b.container == into)
        a.container = -1;
    else if (a.container == -1 && b.container != -1)
        a.container = b.container;
    b.parent = into;
}

void BooleanSweep::CrossCounts(const BooleanEdge& edge, int* countA, int* countB) const
{
    if (edge.family != 0)
        *countA += edge.forward ? 1 : -1;
    else
        *countB += edge.forward ? -1 : 1;
}

void BooleanSweep::LinkResultLoops()
{
    for (int i = 0; i < static_cast<int>(loops.size()); ++i) {
        ResultLoop& l = loops[static_cast<std::size_t>(i)];
        if (l.parent != i || l.linked)
            continue;
        FindOuterLoop(i);
        const int c = l.container;
        if (c == -1) {
            l.last = i;
        } else {
            ResultLoop& outer = loops[static_cast<std::size_t>(c)];
            if (!outer.linked) {
                outer.next = i;
                outer.linked = 1;
            } else {
                loops[static_cast<std::size_t>(outer.last)].next = i;
            }
            outer.last = i;
        }
        l.linked = 1;
    }
    m_linked = 1;
    m_shapeCursor = 0;
}

int BooleanSweep::NextResultShape()
{
    if (!m_linked)
        LinkResultLoops();
    const int n = static_cast<int>(loops.size());
    for (int i = m_shapeCursor; i < n; ++i) {
        const ResultLoop& l = loops[static_cast<std::size_t>(i)];
        if (l.parent == i && l.container == -1 && !l.pieces.empty()) {
            m_currentLoop = i;
            m_currentShape = i;
            m_shapeCursor = i + 1;
            return 1;
        }
    }
    m_shapeCursor = 0;
    return 0;
}

const ShapeTagRecord* BooleanSweep::CurrentShapeTag() const
{
    if (recordTagMode == 1 && m_currentShape >= 0)
        return loops[static_cast<std::size_t>(m_currentShape)].tagRecord;
    return tagRecord;
}

int BooleanSweep::NextResultContour()
{
    while (m_currentLoop != -1 && loops[static_cast<std::size_t>(m_currentLoop)].pieces.empty())
        m_currentLoop = loops[static_cast<std::size_t>(m_currentLoop)].next;
    if (m_currentLoop == -1)
        return 0;
    ResultLoop& l = loops[static_cast<std::size_t>(m_currentLoop)];
    m_readLoop = m_currentLoop;
    m_readPieces = &l.pieces;
    m_pieceCursor = l.pieces.begin();
    m_readNoted = nullptr;
    if (static_cast<std::size_t>(m_currentLoop) < m_notedLoops.size()) {
        const auto [first, count] = m_notedLoops[static_cast<std::size_t>(m_currentLoop)];
        if (count >= 0 && static_cast<std::size_t>(count) == l.pieces.size())
            m_readNoted = m_notedSegments.get() + first;
    }
    m_currentLoop = l.next;
    return 1;
}

int BooleanSweep::NextResultSegment(GeomSegment** out)
{
    if (!m_readPieces || m_pieceCursor == m_readPieces->end())
        return 0;
    *out = m_pieceCursor->segment;
    ++m_pieceCursor;
    return 1;
}

int BooleanSweep::NextResultPiece(LoopPiece* out)
{
    if (!m_readPieces || m_pieceCursor == m_readPieces->end())
        return 0;
    *out = *m_pieceCursor;
    ++m_pieceCursor;
    return 1;
}

InterfaceSegment* BooleanSweep::TakeCurrentRecords()
{
    if (!m_readNoted || m_readLoop < 0 || static_cast<std::size_t>(m_readLoop) >= m_loopRecords.size())
        return nullptr;
    return std::exchange(m_loopRecords[static_cast<std::size_t>(m_readLoop)], nullptr);
}

void BooleanSweep::FreeLoopRecords()
{
    for (InterfaceSegment* block : m_loopRecords)
        ::operator delete(static_cast<void*>(block));
    m_loopRecords.clear();
}

void BooleanSweep::ResetReading()
{
    FreeLoopRecords();
    m_readLoop = -1;
    m_linked = 0;
    m_shapeCursor = 0;
    m_currentLoop = -1;
    m_currentShape = -1;
    m_readPieces = nullptr;
    m_readNoted = nullptr;
    m_notedLoops.clear();
}

void BooleanSweep::BeginNotingLoops(std::size_t count)
{
    if (count > m_notedRoom && count <= t_spareNotedRoom) {
        m_notedSegments = std::move(t_spareNoted);
        m_notedRoom = std::exchange(t_spareNotedRoom, 0);
    }
    if (count > m_notedRoom) {
        m_notedSegments = std::make_unique_for_overwrite<GeomSegment*[]>(count);
        m_notedRoom = count;
    }
    m_notedUsed = 0;
    m_readNoted = nullptr;
    m_notedLoops.assign(loops.size(), {0, -1});
    FreeLoopRecords();
    if (writeResultRecords && count > 0)
        m_loopRecords.assign(loops.size(), nullptr);
}

GeomSegment** BooleanSweep::NoteLoop(int loop, std::size_t count)
{
    if (static_cast<std::size_t>(loop) >= m_notedLoops.size() || count > m_notedRoom - m_notedUsed)
        return nullptr;
    m_notedLoops[static_cast<std::size_t>(loop)] = {static_cast<int32_t>(m_notedUsed),
                                                    static_cast<int32_t>(count)};
    GeomSegment** at = m_notedSegments.get() + m_notedUsed;
    m_notedUsed += count;
    return at;
}

InterfaceSegment* BooleanSweep::RecordLoop(int loop, std::size_t count)
{
    if (static_cast<std::size_t>(loop) >= m_loopRecords.size() || count == 0)
        return nullptr;
    InterfaceSegment*& block = m_loopRecords[static_cast<std::size_t>(loop)];
    ::operator delete(static_cast<void*>(block));
    // Segments are trivially destructible and their storage takes them as written.
    block = static_cast<InterfaceSegment*>(::operator new(count * sizeof(InterfaceSegment), std::nothrow));
    return block;
}

// ---- the union ----

UnionSweep::UnionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : BooleanSweep(tolerance, pointStore, segmentStore)
{
    m_regions.emplace_back();
    m_regionIndex.emplace(std::vector<int>(), 0);
    m_labels.push_back(-2);
}

void UnionSweep::ResetOperation()
{
    m_ends.clear();
    m_plainVertices = 0;
    m_regions.assign(1, std::vector<int>());
    m_regionIndex.clear();
    m_regionIndex.emplace(std::vector<int>(), 0);
    m_labels.assign(1, -2);
    m_toggles.clear();
    ResetReading();
}

int UnionSweep::RegionLabel(const std::vector<int>& records) const
{
    return records.empty() ? -1 : (recordTagMode == 1 ? records.front() : 0);
}

int UnionSweep::Label(int region)
{
    int& label = m_labels[static_cast<std::size_t>(region)];
    if (label == -2)
        label = RegionLabel(m_regions[static_cast<std::size_t>(region)]);
    return label;
}

// The region that change makes of region's set, interned, and remembered under
// (region, what).
template <class Change>
int UnionSweep::Changed(int region, uint32_t what, Change change)
{
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(region)) << 32) | what;
    const auto hit = m_toggles.find(key);
    if (hit != m_toggles.end())
        return hit->second;
    std::vector<int> set = m_regions[static_cast<std::size_t>(region)];
    change(set);
    const auto [it, added] = m_regionIndex.emplace(set, static_cast<int>(m_regions.size()));
    if (added) {
        m_regions.push_back(std::move(set));
        m_labels.push_back(-2);
    }
    m_toggles.emplace(key, it->second);
    return it->second;
}

int UnionSweep::Toggle(int region, int record)
{
    return Changed(region, static_cast<uint32_t>(record), [record](std::vector<int>& set) {
        const auto at = std::lower_bound(set.begin(), set.end(), record);
        if (at != set.end() && *at == record)
            set.erase(at);
        else
            set.insert(at, record);
    });
}

int UnionSweep::Step(int region, int record, int delta)
{
    return Changed(region, static_cast<uint32_t>(2 * record + (delta > 0 ? 1 : 0)),
                   [record, delta](std::vector<int>& counts) {
                       counts.resize(2, 0);
                       counts[static_cast<std::size_t>(record)] += delta;
                       if (counts[0] == 0 && counts[1] == 0)
                           counts.clear();  // the plane outside everything is region 0
                   });
}

void UnionSweep::GrowEnds(int edge)
{
    // Filled with copies of one value (whole-word stores) rather than each end made.
    m_ends.insert(m_ends.end(), std::max(edges.size(), static_cast<std::size_t>(edge) + 1) - m_ends.size(),
                  kNoLoopEnds);
}

GeomSegment* UnionSweep::Reversed(int edge)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    if (s->kind == GeomKindLine)
        return m_segmentStore->AddLine(s->end, s->start);
    return m_segmentStore->Adopt(ReversedSegment(s, 1));
}

int UnionSweep::NewLabelledLoop(int container, int label)
{
    const int l = NewLoop(container);
    if (recordTagMode == 1 && label >= 0 && inputRecords &&
        static_cast<std::size_t>(label) < inputRecords->size() &&
        (*inputRecords)[static_cast<std::size_t>(label)])
        loops[static_cast<std::size_t>(l)].tagRecord =
            (*inputRecords)[static_cast<std::size_t>(label)]->tagRecord;
    return l;
}

inline void UnionSweep::CarryThrough(int si, int ei)
{
    // A contour vertex: the starting edge carries on what the ending one carried.
    BooleanEdge& s = E(si);
    BooleanEdge& e = E(ei);
    s.countA = e.countA;
    s.owner = e.owner;
    if (s.forward != e.forward) [[unlikely]] {
        ReconcileAndCarry(si, ei);
        return;
    }
    CarryEnds(si, ei);
}

void UnionSweep::ReconcileAndCarry(int si, int ei)
{
    ReconcileDirections(si, &E(si), ei, &E(ei));
    CarryEnds(si, ei);
}

inline void UnionSweep::CarryEnds(int si, int ei)
{
    BooleanEdge& s = E(si);
    BooleanEdge& e = E(ei);
    std::array<LoopEnd, 2>& ended = m_ends[static_cast<std::size_t>(ei)];
    e.onResult = 0;
    // An end is only ever turned off whole (kNoLoopEnds), so ends that are both off
    // are already clear.
    if (!ended[0].on && !ended[1].on) [[likely]] {
        s.onResult = 0;
        return;
    }
    const std::array<LoopEnd, 2> ends = ended;
    ended = kNoLoopEnds;
    CarryLoops(si, ends);
}

inline int UnionSweep::LayAlong(int si, int side, LoopEnd end, LoopPiece** laid)
{
    int l = end.loop;
    ResultLoop* r = &loops[static_cast<std::size_t>(l)];
    if (r->parent != l) {
        l = FindAbsorbingLoop(l);
        r = &loops[static_cast<std::size_t>(l)];
    }
    // One insertion at either end (fewer branches than a push at each).
    const auto at = r->pieces.insert(end.atBack ? r->pieces.end() : r->pieces.begin(),
                                     Piece(si, Directed(si, side == 0)));
    *laid = &*at;
    m_ends[static_cast<std::size_t>(si)][static_cast<std::size_t>(side)] = {l, end.atBack, true};
    return l;
}

void UnionSweep::CarryLoops(int si, std::array<LoopEnd, 2> ends)
{
    // Each loop is its own representative here. A loop along one side only is the
    // rule: along both, two kept regions of different labels meet at the edge.
    LoopPiece* laid[2] = {nullptr, nullptr};
    if (ends[0].on != ends[1].on) [[likely]] {
        const int side = ends[0].on ? 0 : 1;
        const int l = LayAlong(si, side, ends[static_cast<std::size_t>(side)], &laid[0]);
        BooleanEdge& s = E(si);
        s.onResult = 1;
        s.loop = l;
        return;
    }
    const int l = LayAlong(si, 0, ends[0], &laid[0]);
    LayAlong(si, 1, ends[1], &laid[1]);
    laid[0]->link = reinterpret_cast<intptr_t>(laid[1]);
    laid[1]->link = reinterpret_cast<intptr_t>(laid[0]);
    BooleanEdge& s = E(si);
    s.onResult = 1;
    s.loop = l;
}

void UnionSweep::PassThrough(int vertex, int ended, int started)
{
    // ProcessCluster's test for a contour vertex, its record's code known to be 0.
    if (m_handlerPath || (vertex >= m_plainVertices &&
                          m_vertexList[static_cast<std::size_t>(vertex)].kind == 2)) [[unlikely]] {
        SweepLineMethod::PassThrough(vertex, ended, started);
        return;
    }
    CarryThrough(started, ended);
}

int UnionSweep::GroupVertex(int vertexCount, SweepEdgePair* pairs, int edgeCount)
{
    if (edgeCount % 2 != 0)
        throw AlgoDegenerate;
    if (vertexCount == 1)
        return pairs[0].vertex;
    InterfacePoint mean;
    return AddVertex(*MeanEventPoint(&mean, vertexCount, pairs), -1, -1);
}

void UnionSweep::MatchPairDirections(int vertexCount, const SweepEdgePair* pairs)
{
    for (int i = 0; i < vertexCount; ++i) {
        const SweepEdgePair& p = pairs[i];
        if (p.side[0] != 2 || p.edge[1] == -1)
            continue;
        BooleanEdge& a = E(p.edge[0]);
        BooleanEdge& b = E(p.edge[1]);
        if (p.side[1] == 1 && a.forward != b.forward)
            ReconcileDirections(p.edge[0], &a, p.edge[1], &b);
        else if (p.side[1] == 2 && a.forward == b.forward)
            FlipDirection(p.edge[0], &a, p.edge[1]);
    }
}

void UnionSweep::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                int upperId, int lowerId)
{
    if (vertexCount >= 2) {
        MatchPairDirections(vertexCount, pairs);
    } else if (pairs[0].code[0] == 0 && (pairs[0].vertex < m_plainVertices ||
                                         m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].kind != 2)) {
        if (startedCount == 2 && endedCount == 0) {
            if (E(startedIds[0]).forward == E(startedIds[1]).forward)
                FlipDirection(startedIds[0], &E(startedIds[0]), startedIds[1]);
        } else if (endedCount == 1 && startedCount == 1) {
            EnsureEnds(std::max(startedIds[0], endedIds[0]));
            CarryThrough(startedIds[0], endedIds[0]);
            return;
        } else if (!(endedCount == 2 && startedCount == 0)) {
            throw AlgoDegenerate;
        }
    }
    ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                          startedGroups, upperId, lowerId);
}

// ---- general groups ----
//
// Around the group's vertex, clockwise from straight up, lie the starting edges
// top to bottom and then the ending edges bottom to top. Between two neighbours
// lies a region with its label; result loops run along an edge with the kept
// region on their right, so along its lower side forward and along its upper side
// backward, and along both sides where two kept regions of different labels
// meet. Going clockwise, a loop leaves the vertex along the side of an edge that
// faces a kept wedge and arrives along the side of the next edge that faces the
// same wedge; so the loop ends alternate between leaving and arriving, and each
// leaving end is joined to the arriving end after it. Coincident starting edges
// form one boundary at most (the regions above and below the whole bundle
// decide), carried by one of them.

int UnionSweep::ChooseCarrier(int from, int to, const int* startedIds, int label0) const
{
    // An edge that carried a loop into the group, then one that runs the way the
    // loop along its lower side does (no reversed copy), then the first.
    for (const GroupEnd& g : m_groupEnds)
        if (!g.started)
            for (int i = from; i < to; ++i)
                if (startedIds[i] == g.edge)
                    return i;
    for (int i = from; i < to; ++i)
        if ((edges[static_cast<std::size_t>(startedIds[i])].forward != 0) == (label0 >= 0))
            return i;
    return from;
}

void UnionSweep::CutLoopEnd(int loopId, bool back, int vertex)
{
    LoopPieceList& pieces = loops[static_cast<std::size_t>(loopId)].pieces;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pieces.empty())
            throw AlgoDegenerate;
        LoopPiece& p = back ? pieces.back() : pieces.front();
        GeomSegment* s = back ? Head(p.segment, vertex) : Tail(p.segment, vertex);
        if (s) {
            p.segment = s;
            return;
        }
        if (attempt == 1 || pieces.size() < 2)
            throw AlgoDegenerate;
        if (back)
            pieces.pop_back();
        else
            pieces.pop_front();
    }
}

int UnionSweep::JoinLoopsAt(int vertex, int arriving, int leaving)
{
    const int la = FindLoop(arriving), ld = FindLoop(leaving);
    CutLoopEnd(la, true, vertex);
    CutLoopEnd(ld, false, vertex);
    if (la != ld)
        MoveLoop(la, ld, true);
    return la;
}

void UnionSweep::ConnectAtVertex(int vertex, GroupEnd& d, GroupEnd& a, int topOwner)
{
    if (!d.started && !a.started) {
        d.loop = a.loop = JoinLoopsAt(vertex, a.loop, d.loop);
        return;
    }
    if (d.started && a.started) {
        // Kept between the two (the leaving one above): a new outer loop; kept
        // around them: a hole of the region the group lies in.
        GeomSegment* in = Head(Directed(a.edge, false), vertex);
        GeomSegment* out = Tail(Directed(d.edge, true), vertex);
        if (!in || !out)
            throw AlgoDegenerate;
        const int l = NewLabelledLoop(d.first < a.first ? -1 : topOwner, d.label);
        LoopPieceList& pieces = loops[static_cast<std::size_t>(l)].pieces;
        pieces.push_back(Piece(a.edge, in));
        a.piece = &pieces.back();
        pieces.push_back(Piece(d.edge, out));
        d.piece = &pieces.back();
        m_ends[static_cast<std::size_t>(a.edge)][1] = {l, 0, true};
        m_ends[static_cast<std::size_t>(d.edge)][0] = {l, 1, true};
        d.loop = a.loop = l;
        return;
    }
    GroupEnd& ended = d.started ? a : d;
    GroupEnd& started = d.started ? d : a;
    const int l = FindLoop(ended.loop);
    const bool back = started.departs;  // the loop arrived along the ending edge
    if (ended.edge == started.edge && ended.side == started.side) {
        // The edge passes through with its loop.
        m_ends[static_cast<std::size_t>(started.edge)][static_cast<std::size_t>(started.side)] = {
            l, static_cast<int8_t>(ended.atBack), true};
    } else {
        CheckTurn(started.edge);
        CutLoopEnd(l, back, vertex);
        GeomSegment* part =
            back ? Tail(Directed(started.edge, true), vertex) : Head(Directed(started.edge, false), vertex);
        if (!part)
            throw AlgoDegenerate;
        LoopPieceList& pieces = loops[static_cast<std::size_t>(l)].pieces;
        if (back) {
            pieces.push_back(Piece(started.edge, part));
            started.piece = &pieces.back();
        } else {
            pieces.push_front(Piece(started.edge, part));
            started.piece = &pieces.front();
        }
        m_ends[static_cast<std::size_t>(started.edge)][static_cast<std::size_t>(started.side)] = {
            l, static_cast<int8_t>(back ? 1 : 0), true};
    }
    d.loop = a.loop = l;
}

void UnionSweep::ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                       int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                       int, int lowerId)
{
    const int vertex = GroupVertex(vertexCount, pairs, endedCount + startedCount);
    for (int i = 0; i < endedCount; ++i)
        EnsureEnds(endedIds[i]);
    for (int i = 0; i < startedCount; ++i)
        EnsureEnds(startedIds[i]);
    // The region above the group.
    int topRegion = 0, topOwner = EdgeOwnerLoop(lowerId);
    if (endedCount > 0) {
        topRegion = E(endedIds[0]).countA;
        topOwner = E(endedIds[0]).owner;
        for (int i = 1; topOwner == -1 && i < endedCount && endedSlots[i] == endedSlots[0]; ++i)
            topOwner = E(endedIds[i]).owner;
    } else if (lowerId != -1) {
        topRegion = E(lowerId).countA;
    }
    // Loop ends in clockwise order: the starting bundles top to bottom (upper side,
    // then lower side), then the ending edges bottom to top (lower, then upper side).
    m_groupEnds.clear();
    m_bundleAt.clear();
    int region = topRegion;
    for (int i = 0; i < startedCount;) {
        const int above = region;
        int k = i;
        for (; k < startedCount && startedGroups[k] == startedGroups[i]; ++k) {
            BooleanEdge& s = E(startedIds[k]);
            if (windingRegions)
                // Downwards a forward edge of the first record adds one, of any later one
                // takes one away (the later records wind the other way round).
                region = Step(region, s.shape == 0 ? 0 : 1, (s.shape == 0) == (s.forward != 0) ? 1 : -1);
            else
                region = Toggle(region, s.shape);
            s.countA = above;
        }
        m_bundleAt.push_back(static_cast<int>(m_groupEnds.size()));
        const int labelAbove = Label(above), labelBelow = Label(region);
        if (labelAbove != labelBelow) {
            const int c = startedIds[ChooseCarrier(i, k, startedIds, labelBelow)];
            if (labelAbove >= 0)
                m_groupEnds.push_back({c, 1, false, true, i, labelAbove, -1, nullptr, 0});
            if (labelBelow >= 0)
                m_groupEnds.push_back({c, 0, true, true, i, labelBelow, -1, nullptr, 1});
        }
        i = k;
    }
    for (int i = endedCount - 1; i >= 0; --i) {
        const int x = endedIds[i];
        std::array<LoopEnd, 2>& ends = m_ends[static_cast<std::size_t>(x)];
        for (int side = 0; side < 2; ++side)
            if (ends[static_cast<std::size_t>(side)].on)
                m_groupEnds.push_back({x, side, side == 1, false, -1, -1,
                                       ends[static_cast<std::size_t>(side)].loop, nullptr,
                                       ends[static_cast<std::size_t>(side)].atBack});
        ends = kNoLoopEnds;
        E(x).onResult = 0;
    }
    for (int i = 0; i < startedCount; ++i) {
        m_ends[static_cast<std::size_t>(startedIds[i])] = kNoLoopEnds;
        E(startedIds[i]).onResult = 0;
    }
    const int n = static_cast<int>(m_groupEnds.size());
    const int first = FirstLeaving(m_groupEnds);
    for (int t = 0; t < n; t += 2) {
        GroupEnd& d = m_groupEnds[static_cast<std::size_t>((first + t) % n)];
        GroupEnd& a = m_groupEnds[static_cast<std::size_t>((first + t + 1) % n)];
        if (d.started && a.started && d.label != a.label)
            throw AlgoDegenerate;
        ConnectAtVertex(vertex, d, a, topOwner);
    }
    // Two kept regions of different labels on both sides of a starting edge: its
    // two new pieces name each other.
    for (int t = 0; t + 1 < n; ++t) {
        GroupEnd& u = m_groupEnds[static_cast<std::size_t>(t)];
        GroupEnd& v = m_groupEnds[static_cast<std::size_t>(t + 1)];
        if (u.started && v.started && u.edge == v.edge && u.piece && v.piece) {
            u.piece->link = reinterpret_cast<intptr_t>(v.piece);
            v.piece->link = reinterpret_cast<intptr_t>(u.piece);
        }
    }
    // Owners of the regions above the starting edges: a kept region belongs to the
    // loop of the wedge it lies in; the others keep the owner of the region around.
    for (int g = 0, i = 0; i < startedCount; ++g) {
        int owner = topOwner;
        if (n > 0) {
            const GroupEnd& before =
                m_groupEnds[static_cast<std::size_t>((m_bundleAt[static_cast<std::size_t>(g)] + n - 1) % n)];
            if (before.departs)
                owner = FindLoop(before.loop);
        }
        const int group = startedGroups[i];
        for (; i < startedCount && startedGroups[i] == group; ++i) {
            BooleanEdge& s = E(startedIds[i]);
            s.owner = owner;
            const std::array<LoopEnd, 2>& ends = m_ends[static_cast<std::size_t>(startedIds[i])];
            s.onResult = ends[0].on || ends[1].on ? 1 : 0;
            if (s.onResult)
                s.loop = ends[0].on ? ends[0].loop : ends[1].loop;
        }
    }
}
