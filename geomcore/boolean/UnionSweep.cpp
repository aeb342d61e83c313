#include "geomcore/boolean/UnionSweep.h"

#include <algorithm>
#include <cmath>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/SegmentReverse.h"

// ---- the shared base ----

BooleanSweep::BooleanSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : SweepLineMethod(tolerance, pointStore, segmentStore)
{}

void BooleanSweep::Run()
{
    LoadInput();
    SweepLineMethod::Run();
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
                                GeomSegment* segment)
{
    m_edgeList.push_back(segment);
    BooleanEdge e;
    e.mark = mark;
    e.tag = tag;
    e.forward = forward;
    e.family = family;
    edges.push_back(e);
}

void BooleanSweep::LoadInput()
{
    if (!inputRecords)
        return;
    LoadShapeRecords(
        *inputRecords, m_segmentStore, static_cast<int>(m_edgeList.size()),
        [this](GeomSegment* copy, int family, int r) {
            AddInputEdge(
                0, recordTagMode == 1 ? (*inputRecords)[static_cast<std::size_t>(r)]->tagRecord : nullptr,
                IsForward(copy), family, copy);
        },
        [this](InterfacePoint* p, int edge, int previous) { AddInputVertex(p, edge, previous); });
}

int BooleanSweep::IsForward(GeomSegment* s) const { return SegmentRunsForward(s, m_tolerance); }

int BooleanSweep::AddVertex(InterfacePoint point, int edgeA, int edgeB)
{
    m_pointStore->push_back(point);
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

int BooleanSweep::FindLoop(int loop)
{
    if (loop == -1)
        return -1;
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
    l.parent = static_cast<int>(loops.size());
    l.container = container;
    loops.push_back(l);
    return l.parent;
}

GeomSegment* BooleanSweep::Head(GeomSegment* segment, int vertex)
{
    GeomSegment* s =
        segment->HeadToPoint(m_vertexList[static_cast<std::size_t>(vertex)].point, m_tolerance, 1);
    return s ? m_segmentStore->Adopt(s) : nullptr;
}

GeomSegment* BooleanSweep::Tail(GeomSegment* segment, int vertex)
{
    GeomSegment* s =
        segment->TailFromPoint(m_vertexList[static_cast<std::size_t>(vertex)].point, m_tolerance, 1);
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
        if (l.parent == i && l.container == -1) {
            m_currentLoop = i;
            m_shapeCursor = i + 1;
            return 1;
        }
    }
    m_shapeCursor = 0;
    return 0;
}

int BooleanSweep::NextResultContour()
{
    if (m_currentLoop == -1)
        return 0;
    ResultLoop& l = loops[static_cast<std::size_t>(m_currentLoop)];
    m_readPieces = &l.pieces;
    m_pieceCursor = l.pieces.begin();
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

// ---- the union ----

UnionSweep::UnionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : BooleanSweep(tolerance, pointStore, segmentStore)
{}

bool UnionSweep::Turned(int edge) const
{
    const BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    int a = e.countA, b = e.countB;
    CrossCounts(e, &a, &b);
    const bool below = Kept(a, b);
    return Kept(e.countA, e.countB) != below && (e.forward != 0) != below;
}

GeomSegment* UnionSweep::Carried(int edge)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    return Turned(edge) ? m_segmentStore->Adopt(ReversedSegment(s, 1)) : s;
}

GeomSegment* UnionSweep::Directed(int edge, bool departs)
{
    // A loop leaves the vertex to the right along an edge with the kept region
    // below it, so such a piece runs forward.
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    return (E(edge).forward != 0) == departs ? s : m_segmentStore->Adopt(ReversedSegment(s, 1));
}

void UnionSweep::CrossEdge(BooleanEdge* running, BooleanEdge* edge) const
{
    edge->countA = running->countA;
    edge->countB = running->countB;
    edge->owner = running->owner;
    int a = running->countA, b = running->countB;
    CrossCounts(*edge, &a, &b);
    running->countA = a;
    running->countB = b;
}

int UnionSweep::Depth(int edge) const
{
    const BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    return e.countA - e.countB;
}

void UnionSweep::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                int upperId, int lowerId)
{
    if (vertexCount >= 2) {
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
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
        return;
    }
    if (pairs[0].code[0] != 0 || m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].kind == 2) {
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
        return;
    }
    if (startedCount == 2 && endedCount == 0) {
        const int owner = EdgeOwnerLoop(lowerId);
        const int baseA = lowerId == -1 ? 0 : E(lowerId).countA;
        const int baseB = lowerId == -1 ? 0 : E(lowerId).countB;
        if (E(startedIds[0]).forward == E(startedIds[1]).forward)
            FlipDirection(startedIds[0], &E(startedIds[0]), startedIds[1]);
        OpenAtStart(startedIds[1], startedIds[0], baseA, baseB, owner);
    } else if (endedCount == 2 && startedCount == 0) {
        CloseAtEnd(endedIds[1], endedIds[0]);
    } else if (endedCount == 1 && startedCount == 1) {
        BooleanEdge& s = E(startedIds[0]);
        BooleanEdge& e = E(endedIds[0]);
        s.countA = e.countA;
        s.countB = e.countB;
        s.owner = e.owner;
        if (s.forward != e.forward)
            ReconcileDirections(startedIds[0], &s, endedIds[0], &e);
        if (e.onResult)
            PassThrough(startedIds[0], endedIds[0]);
    } else {
        throw AlgoDegenerate;
    }
}

void UnionSweep::OpenAtStart(int lower, int upper, int baseA, int baseB, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    if (lo.family != up.family)
        throw AlgoDegenerate;
    lo.countA = baseA;
    lo.countB = baseB;
    if (lo.family != 0)
        lo.countA = baseA - (lo.forward ? 1 : -1);
    else
        lo.countB = baseB - (lo.forward ? -1 : 1);
    up.countA = baseA;
    up.countB = baseB;
    const bool outside = Kept(baseA, baseB), inside = Kept(lo.countA, lo.countB);
    up.owner = owner;
    lo.owner = owner;
    if (inside == outside)
        return;
    // Kept between the edges: a new outer loop; kept around them: a hole.
    const int l = NewLoop(inside ? -1 : owner);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    GeomSegment* ls = Carried(lower);
    GeomSegment* us = Carried(upper);
    loop.pieces.push_back(Piece(inside ? lower : upper, inside ? ls : us));
    loop.pieces.push_back(Piece(inside ? upper : lower, inside ? us : ls));
    lo.onResult = up.onResult = 1;
    lo.loop = up.loop = l;
    lo.atBack = inside ? 0 : 1;
    up.atBack = inside ? 1 : 0;
    if (inside)
        lo.owner = l;
}

void UnionSweep::CloseAtEnd(int lower, int upper)
{
    const int a = EdgeLoop(lower), b = EdgeLoop(upper);
    if (a == -1 && b == -1)
        return;
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    if (a != b)
        MoveLoop(a, b, E(lower).atBack == 1);
}

void UnionSweep::PassThrough(int started, int ended)
{
    const int l = EdgeLoop(ended);
    BooleanEdge& e = E(ended);
    BooleanEdge& s = E(started);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    const LoopPiece piece = Piece(started, Carried(started));
    if (e.atBack == 0)
        loop.pieces.push_front(piece);
    else
        loop.pieces.push_back(piece);
    s.onResult = 1;
    s.atBack = e.atBack;
    s.loop = l;
}

// ---- general groups ----
//
// Around the group's vertex, clockwise from straight up, lie the starting edges
// top to bottom and then the ending edges bottom to top. Between two neighbours
// lies a region, kept or not; a boundary edge has a kept region on one side only
// and result loops run along it with the kept region on their right. Going
// clockwise, a loop leaves the vertex along a boundary edge with the kept region
// after it and arrives along the next boundary edge; so the boundary edges must
// alternate between leaving and arriving, and each leaving edge is joined to the
// arriving edge after it. Coincident starting edges form one boundary at most
// (the regions above and below the whole bundle decide), carried by one of them.

int UnionSweep::ChooseCarrier(int from, int to, const int* startedIds, bool keptBelow) const
{
    // An edge that carried the boundary into the group, then one that runs the
    // way the loop does (no reversed copy), then the first.
    for (const GroupBoundary& b : m_bounds)
        if (!b.started)
            for (int i = from; i < to; ++i)
                if (startedIds[i] == b.edge && b.departs != keptBelow)
                    return i;
    for (int i = from; i < to; ++i)
        if ((edges[static_cast<std::size_t>(startedIds[i])].forward != 0) == keptBelow)
            return i;
    return from;
}

void UnionSweep::CutLoopEnd(int loopId, bool back, int vertex)
{
    std::list<LoopPiece>& pieces = loops[static_cast<std::size_t>(loopId)].pieces;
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

void UnionSweep::ConnectAtVertex(int vertex, const GroupBoundary& d, const GroupBoundary& a)
{
    if (!d.started && !a.started) {
        const int la = FindLoop(a.loop), ld = FindLoop(d.loop);
        CutLoopEnd(la, true, vertex);
        CutLoopEnd(ld, false, vertex);
        if (la != ld)
            MoveLoop(la, ld, true);
        return;
    }
    if (d.started && a.started) {
        // Kept between the two (the leaving one above): a new outer loop; kept
        // around them: a hole of the region the group lies in.
        const int container = d.first < a.first ? -1 : m_regionOwner.front();
        GeomSegment* in = Head(Directed(a.edge, false), vertex);
        GeomSegment* out = Tail(Directed(d.edge, true), vertex);
        if (!in || !out)
            throw AlgoDegenerate;
        const int l = NewLoop(container);
        ResultLoop& loop = loops[static_cast<std::size_t>(l)];
        loop.pieces.push_back(Piece(a.edge, in));
        loop.pieces.push_back(Piece(d.edge, out));
        BooleanEdge& ea = E(a.edge);
        BooleanEdge& ed = E(d.edge);
        ea.onResult = ed.onResult = 1;
        ea.loop = ed.loop = l;
        ea.atBack = 0;
        ed.atBack = 1;
        return;
    }
    const GroupBoundary& ended = d.started ? a : d;
    const GroupBoundary& started = d.started ? d : a;
    const int l = FindLoop(ended.loop);
    BooleanEdge& s = E(started.edge);
    const bool back = started.departs;  // the loop arrived along the ending edge
    if (ended.edge != started.edge) {
        CheckTurn(started.edge);
        CutLoopEnd(l, back, vertex);
        GeomSegment* part =
            back ? Tail(Directed(started.edge, true), vertex) : Head(Directed(started.edge, false), vertex);
        if (!part)
            throw AlgoDegenerate;
        std::list<LoopPiece>& pieces = loops[static_cast<std::size_t>(l)].pieces;
        if (back)
            pieces.push_back(Piece(started.edge, part));
        else
            pieces.push_front(Piece(started.edge, part));
    }
    s.onResult = 1;
    s.atBack = back ? 1 : 0;
    s.loop = l;
}

void UnionSweep::ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                       int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                       int, int lowerId)
{
    if ((startedCount + endedCount) % 2 != 0)
        throw AlgoDegenerate;
    int vertex = pairs[0].vertex;
    if (vertexCount > 1) {
        InterfacePoint mean;
        vertex = AddVertex(*MeanEventPoint(&mean, vertexCount, pairs), -1, -1);
    }
    // The region above the group.
    int topA = 0, topB = 0, topOwner = EdgeOwnerLoop(lowerId);
    if (endedCount > 0) {
        topA = E(endedIds[0]).countA;
        topB = E(endedIds[0]).countB;
        topOwner = E(endedIds[0]).owner;
        for (int i = 1; topOwner == -1 && i < endedCount && endedSlots[i] == endedSlots[0]; ++i)
            topOwner = E(endedIds[i]).owner;
    } else if (lowerId != -1) {
        topA = E(lowerId).countA;
        topB = E(lowerId).countB;
    }
    // The loop ends arriving here, taken before the starting edges (an edge passing
    // through is in both lists) are counted.
    m_bounds.clear();
    for (int i = endedCount - 1; i >= 0; --i) {
        BooleanEdge& e = E(endedIds[i]);
        if (e.onResult)
            m_bounds.push_back({endedIds[i], e.atBack == 0, false, -1, FindLoop(e.loop)});
        e.onResult = 0;
    }
    const std::size_t endedBounds = m_bounds.size();
    int a = topA, b = topB;
    for (int i = 0; i < startedCount;) {
        const int groupA = a, groupB = b;
        int k = i;
        for (; k < startedCount && startedGroups[k] == startedGroups[i]; ++k)
            CrossCounts(E(startedIds[k]), &a, &b);
        for (int j = i; j < k; ++j) {
            BooleanEdge& s = E(startedIds[j]);
            s.countA = groupA;
            s.countB = groupB;
            s.onResult = 0;
        }
        const bool keptAbove = Kept(groupA, groupB), keptBelow = Kept(a, b);
        if (keptAbove != keptBelow)
            m_bounds.push_back({startedIds[ChooseCarrier(i, k, startedIds, keptBelow)], keptBelow, true, i, -1});
        i = k;
    }
    // Clockwise order: starting edges top to bottom, then ending ones bottom to top.
    std::rotate(m_bounds.begin(), m_bounds.begin() + static_cast<std::ptrdiff_t>(endedBounds), m_bounds.end());
    const int n = static_cast<int>(m_bounds.size());
    if (n % 2 != 0)
        throw AlgoDegenerate;
    int first = 0;
    while (first < n && !m_bounds[static_cast<std::size_t>(first)].departs)
        ++first;
    for (int t = 0; t < n; ++t)
        if (m_bounds[static_cast<std::size_t>((first + t) % n)].departs != (t % 2 == 0))
            throw AlgoDegenerate;
    m_regionOwner.assign(1, topOwner);
    for (int t = 0; t < n; t += 2)
        ConnectAtVertex(vertex, m_bounds[static_cast<std::size_t>((first + t) % n)],
                        m_bounds[static_cast<std::size_t>((first + t + 1) % n)]);
    // Owners of the regions above the starting edges: a kept region belongs to the
    // loop along its nearest boundary (through the ending side when the starting
    // side has none); the others keep the owner of the region the group lies in.
    int above = -1;  // loop of the last starting boundary passed, top to bottom
    int firstStartedLoop = -1;
    for (const GroupBoundary& g : m_bounds)
        if (g.started && firstStartedLoop == -1)
            firstStartedLoop = E(g.edge).loop;
    int keptOwner = topOwner;
    if (firstStartedLoop != -1)
        keptOwner = firstStartedLoop;
    else if (endedBounds > 0)
        keptOwner = FindLoop(m_bounds[static_cast<std::size_t>(n - 1)].loop);
    std::size_t nextBound = 0;
    a = topA;
    b = topB;
    for (int i = 0; i < startedCount;) {
        while (nextBound < m_bounds.size() && m_bounds[nextBound].started && m_bounds[nextBound].first < i) {
            above = E(m_bounds[nextBound].edge).loop;
            ++nextBound;
        }
        const int owner = Kept(a, b) ? (above != -1 ? above : keptOwner) : topOwner;
        int k = i;
        for (; k < startedCount && startedGroups[k] == startedGroups[i]; ++k) {
            CrossCounts(E(startedIds[k]), &a, &b);
            E(startedIds[k]).owner = owner;
        }
        i = k;
    }
}

// ---- the intersection ----

IntersectionSweep::IntersectionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore,
                                     int coverage_)
    : UnionSweep(tolerance, pointStore, segmentStore), coverage(coverage_)
{}

void IntersectionSweep::CheckTurn(int started) const
{
    if (edges[static_cast<std::size_t>(started)].mark == 2)
        throw AlgoDegenerate;
}

// ---- the combinations ----

EvenCombineSweep::EvenCombineSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : UnionSweep(tolerance, pointStore, segmentStore)
{}

CombineSweep::CombineSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : UnionSweep(tolerance, pointStore, segmentStore)
{}
