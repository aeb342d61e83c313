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

GeomSegment* UnionSweep::Carried(int edge)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    return Turned(edge) ? m_segmentStore->Adopt(ReversedSegment(s, 1)) : s;
}

UnionSweep::UnionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : BooleanSweep(tolerance, pointStore, segmentStore)
{}

int UnionSweep::CompareSides(int a, int b, int c, int d) const
{
    if (a < 0 || b < 0 || c < 0 || d < 0)
        return 0;
    if (d > c || b > a)
        return 0;
    const int e = (a - b) - (c - d);
    return e < 0 ? 1 : e > 0 ? 2 : 0;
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
    const int r = CompareSides(baseA, baseB, lo.countA, lo.countB);
    if (Keeps(r, baseA - baseB, lo.countA - lo.countB)) {
        const int l = NewLoop(r == 1 ? -1 : owner);
        ResultLoop& loop = loops[static_cast<std::size_t>(l)];
        GeomSegment* ls = Carried(lower);
        GeomSegment* us = Carried(upper);
        loop.pieces.push_back(Piece(r == 1 ? lower : upper, r == 1 ? ls : us));
        loop.pieces.push_back(Piece(r == 1 ? upper : lower, r == 1 ? us : ls));
        lo.onResult = up.onResult = 1;
        lo.loop = up.loop = l;
        lo.atBack = r == 1 ? 0 : 1;
        up.atBack = r == 1 ? 1 : 0;
        lo.owner = r == 1 ? l : owner;
    } else {
        lo.owner = owner;
    }
    up.owner = owner;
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
    if (endedCount == 0) {
        CountStartingEdges(0, endedIds, endedSlots, startedCount, startedIds, startedGroups, lowerId);
        OpenStartingPairsAlone(startedCount, startedIds, startedGroups, lowerId, vertex);
        return;
    }
    m_savedA.assign(static_cast<std::size_t>(endedCount), 0);
    m_savedB.assign(static_cast<std::size_t>(endedCount), 0);
    for (int i = 0; i < endedCount; ++i) {
        m_savedA[static_cast<std::size_t>(i)] = E(endedIds[i]).countA;
        m_savedB[static_cast<std::size_t>(i)] = E(endedIds[i]).countB;
    }
    if (endedCount > 1)
        CloseEndingPairs(endedCount, endedIds, vertex);
    if (startedCount > 0)
        CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups,
                           lowerId);
    if (startedCount > 0) {
        if (endedSlots[endedCount - 1] != 0 || startedGroups[startedCount - 1] != 0)
            PassGroups(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups, vertex);
        else
            PassOne(endedCount, endedIds, startedCount, startedIds, vertex);
    }
    if (startedCount >= 2)
        OpenStartingPairs(startedCount, startedIds, startedGroups, lowerId, vertex);
}

void UnionSweep::OpenAtVertex(int vertex, int lower, int upper, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    const int r = CompareSides(up.countA, up.countB, lo.countA, lo.countB);
    if (!Keeps(r, up.countA - up.countB, lo.countA - lo.countB)) {
        if (OwnerOnFailedOpen())
            lo.owner = owner;
        return;
    }
    if (r == 2 && owner == -1)
        return;
    GeomSegment* loHead = nullptr;
    GeomSegment* upPart = nullptr;
    GeomSegment* ls = Carried(lower);
    GeomSegment* us = Carried(upper);
    const int l = NewLoop(r == 1 ? -1 : owner);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    if (r == 1) {
        loHead = Head(ls, vertex);
        upPart = Tail(us, vertex);
        if (!loHead || !upPart)
            throw AlgoDegenerate;
        loop.pieces.push_front(Piece(lower, loHead));
        loop.pieces.push_back(Piece(upper, upPart));
    } else {
        loHead = Tail(ls, vertex);
        upPart = Head(us, vertex);
        if (!loHead || !upPart)
            throw AlgoDegenerate;
        loop.pieces.push_back(Piece(lower, loHead));
        loop.pieces.push_front(Piece(upper, upPart));
    }
    lo.onResult = up.onResult = 1;
    lo.loop = up.loop = l;
    lo.atBack = r == 1 ? 0 : 1;
    up.atBack = r == 1 ? 1 : 0;
    lo.owner = r == 1 ? l : owner;
}

void UnionSweep::CloseAtVertex(int vertex, int lower, int upper)
{
    const int a = EdgeLoop(lower), b = EdgeLoop(upper);
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    const bool atBack = E(lower).atBack == 1;
    // Cuts the piece at one end of a loop; a piece that vanishes gives its place to
    // the next one.
    const auto cut = [this, vertex](int loopId, bool back, bool head) {
        std::list<LoopPiece>& pieces = loops[static_cast<std::size_t>(loopId)].pieces;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (pieces.empty())
                throw AlgoDegenerate;
            LoopPiece& p = back ? pieces.back() : pieces.front();
            GeomSegment* s = head ? Head(p.segment, vertex) : Tail(p.segment, vertex);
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
    };
    if (atBack) {
        cut(a, true, true);
        if (a != b)
            cut(b, false, false);
        else
            cut(a, false, false);
    } else {
        cut(a, false, false);
        if (a != b)
            cut(b, true, true);
        else
            cut(a, true, true);
    }
    if (a != b)
        MoveLoop(a, b, atBack);
    // An edge passing through the group carries on as a starting edge: the closed
    // boundary must not be taken up again there.
    E(lower).onResult = 0;
    E(upper).onResult = 0;
}

void UnionSweep::PassAtVertex(int vertex, int started, int ended)
{
    BooleanEdge& e = E(ended);
    e.loop = FindLoop(e.loop);
    const int l = e.loop;
    std::list<LoopPiece>& pieces = loops[static_cast<std::size_t>(l)].pieces;
    if (pieces.empty())
        throw AlgoDegenerate;
    const bool back = e.atBack == 1;
    LoopPiece& end = back ? pieces.back() : pieces.front();
    GeomSegment* trimmed = back ? Head(end.segment, vertex) : Tail(end.segment, vertex);
    GeomSegment* next = back ? Tail(Carried(started), vertex) : Head(Carried(started), vertex);
    if (!trimmed || !next)
        throw AlgoDegenerate;
    end.segment = trimmed;
    if (back)
        pieces.push_back(Piece(started, next));
    else
        pieces.push_front(Piece(started, next));
    e.onResult = 0;
    BooleanEdge& s = E(started);
    s.onResult = 1;
    s.atBack = e.atBack;
    s.loop = l;
}

void UnionSweep::CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                    int* startedIds, int* startedGroups, int lowerId)
{
    const int ownerBelow = EdgeOwnerLoop(lowerId);
    int baseA = lowerId == -1 ? 0 : E(lowerId).countA;
    int baseB = lowerId == -1 ? 0 : E(lowerId).countB;
    int owner = ownerBelow;
    if (endedCount > 0) {
        baseA = E(endedIds[0]).countA;
        baseB = E(endedIds[0]).countB;
        owner = E(endedIds[0]).owner;
        for (int i = 1; owner == -1 && i < endedCount && endedSlots[i] != 1; ++i)
            owner = E(endedIds[i]).owner;
    }
    int curA = baseA, curB = baseB, runA = baseA, runB = baseB;
    for (int i = 0; i < startedCount; ++i) {
        BooleanEdge& s = E(startedIds[i]);
        s.owner = startedGroups[i] == 0 || owner != -1 ? owner : ownerBelow;
        s.countA = curA;
        s.countB = curB;
        CrossCounts(s, &runA, &runB);
        if (i + 1 < startedCount && startedGroups[i] != startedGroups[i + 1]) {
            curA = runA;
            curB = runB;
        }
    }
}

void UnionSweep::CloseEndingPairs(int endedCount, int* endedIds, int vertex)
{
    int i = 0, resume = 0;
    while (i < endedCount - 1) {
        if (OnResult(endedIds[i])) {
            const BooleanEdge& ei = E(endedIds[i]);
            for (int j = i + 1; j < endedCount; ++j) {
                const BooleanEdge& ej = E(endedIds[j]);
                if (!ej.onResult)
                    continue;
                const int r = CompareSides(ei.countA, ei.countB, ej.countA, ej.countB);
                if ((r == 1 && !Forward(endedIds[j]) && Forward(endedIds[i])) ||
                    (r == 2 && Forward(endedIds[j]) && !Forward(endedIds[i]))) {
                    CloseAtVertex(vertex, endedIds[j], endedIds[i]);
                    resume = j + 1;
                    break;
                }
            }
        }
        i = std::max(resume, i + 1);
    }
}

void UnionSweep::PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex)
{
    int e = -1;
    if (endedCount == 1) {
        if (!OnResult(endedIds[0]))
            return;
        e = 0;
    } else {
        for (int i = 0; i < endedCount && e < 0; ++i)
            if (OnResult(endedIds[i]))
                e = i;
        if (e < 0)
            return;
        if (Forward(endedIds[e]) != Forward(startedIds[0]))
            throw AlgoDegenerate;
    }
    const int boundary = endedIds[e];
    const int depth = m_savedA[static_cast<std::size_t>(e)] / endedCount -
                      m_savedB[static_cast<std::size_t>(e)] / endedCount;
    for (int i = 0; i < startedCount; ++i) {
        const int s = startedIds[i];
        if (OnResult(s)) {
            if (s == boundary)
                return;
            throw AlgoDegenerate;
        }
        const int d = E(s).countA / startedCount - E(s).countB / startedCount;
        if (d >= 0 && WithinLimit(d, depth) && Forward(s) == Forward(boundary) && Bounds(s)) {
            PassAtVertex(vertex, s, boundary);
            return;
        }
    }
    throw AlgoDegenerate;
}

void UnionSweep::PassGroups(int endedCount, int* endedIds, int* endedSlots, int startedCount, int* startedIds,
                            int* startedGroups, int vertex)
{
    const int lastGroup = startedGroups[startedCount - 1];
    int firstEnd = 0;  // entries [0, firstEnd) form the first group
    while (firstEnd < startedCount && startedGroups[firstEnd] == 0)
        ++firstEnd;
    int lastBegin = startedCount;  // entries [lastBegin, startedCount) form the last group
    if (lastGroup != 0)
        while (lastBegin > 0 && startedGroups[lastBegin - 1] == lastGroup)
            --lastBegin;
    const auto sum = [&](int from, int to) {
        int s = 0;
        for (int i = from; i < to; ++i)
            s += E(startedIds[i]).forward ? -1 : 1;
        return s;
    };
    const int firstSum = sum(0, firstEnd);
    const int lastSum = lastGroup != 0 ? sum(lastBegin, startedCount) : 0;
    const auto saved = [this](int i) {
        return m_savedA[static_cast<std::size_t>(i)] - m_savedB[static_cast<std::size_t>(i)];
    };
    const auto topmostOnResult = [&]() {
        for (int i = 0; i < endedCount; ++i)
            if (OnResult(endedIds[i]))
                return i;
        return -1;
    };
    // Walks [from, to) with running counts from the first edge's; the first
    // candidate not on the result, or -2 when the boundary edge itself is met.
    const auto firstCandidate = [&](int from, int to, int boundary, int limit, bool failOnMiddle) {
        if (from >= to)
            return -1;
        int a = E(startedIds[from]).countA, b = E(startedIds[from]).countB;
        for (int i = from; i < to; ++i) {
            const int s = startedIds[i];
            if (failOnMiddle && startedGroups[i] != 0 && startedGroups[i] != lastGroup)
                throw AlgoDegenerate;
            if (s == boundary)
                return -2;
            if (OnResult(s)) {
                if (!SkipsPassedEdges())
                    throw AlgoDegenerate;
                continue;
            }
            const int d = a - b;
            if (Forward(s) == Forward(boundary) && d >= 0 && WithinLimit(d, limit) && Bounds(s))
                return i;
            CrossCounts(E(s), &a, &b);
        }
        return -1;
    };
    if (endedSlots[endedCount - 1] == 0) {
        const int e = topmostOnResult();
        if (e < 0)
            return;
        const int boundary = endedIds[e];
        const int choice = ChooseCarrier(boundary, saved(e), firstEnd, firstSum, lastBegin, lastSum,
                                         startedCount, startedIds);
        if (choice < 0) {
            for (int i = 0; i < startedCount; ++i)
                if (startedIds[i] == boundary && (i < firstEnd || i >= lastBegin))
                    return;
            throw AlgoDegenerate;
        }
        if (startedIds[choice] != boundary)
            PassAtVertex(vertex, startedIds[choice], boundary);
        return;
    }
    if (lastGroup == 0) {
        const int e = topmostOnResult();
        if (e < 0)
            return;
        const int c = firstCandidate(0, startedCount, endedIds[e], OneGroupLimit(saved(e)), false);
        if (c == -2)
            return;
        if (c < 0)
            throw AlgoDegenerate;
        PassAtVertex(vertex, startedIds[c], endedIds[e]);
        return;
    }
    int e1 = -1, e2 = -1;
    for (int i = 0; i < endedCount && endedSlots[i] == 0 && e1 < 0; ++i)
        if (OnResult(endedIds[i]))
            e1 = i;
    for (int i = endedCount - 1; i >= 1 && endedSlots[i] == endedSlots[endedCount - 1] && e2 < 0; --i)
        if (OnResult(endedIds[i]))
            e2 = i;
    if (e1 < 0 && e2 < 0)
        return;
    if (e1 >= 0) {
        const bool first = firstSum != 0;
        const int c = first ? firstCandidate(0, firstEnd, endedIds[e1], saved(e1), true)
                            : firstCandidate(lastBegin, startedCount, endedIds[e1], saved(e1), true);
        if (c == -2)
            return;
        if (c < 0)
            throw AlgoDegenerate;
        PassAtVertex(vertex, startedIds[c], endedIds[e1]);
        if (firstSum == 0)
            return;
    }
    if (e2 >= 0) {
        const bool last = lastSum != 0;
        const int c = last ? firstCandidate(lastBegin, startedCount, endedIds[e2], saved(e2), false)
                           : firstCandidate(0, firstEnd, endedIds[e2], saved(e2), false);
        if (c == -2)
            return;
        if (c < 0)
            throw AlgoDegenerate;
        PassAtVertex(vertex, startedIds[c], endedIds[e2]);
    }
}

int UnionSweep::ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin, int lastSum,
                              int startedCount, const int* startedIds)
{
    // The group the boundary's loop end faces; the shallowest candidate not above
    // the boundary's depth.
    int from = 0, to = 0;
    if (E(boundary).atBack == 1 && firstSum != 0) {
        from = 0;
        to = firstEnd;
    } else if (E(boundary).atBack == 0 && lastSum != 0) {
        from = lastBegin;
        to = startedCount;
    }
    int choice = -1;
    if (from < to) {
        int a = E(startedIds[from]).countA, b = E(startedIds[from]).countB;
        for (int i = from; i < to; ++i) {
            const int s = startedIds[i];
            if (OnResult(s) && s != boundary)
                continue;
            const int d = a - b;
            if (Forward(s) == Forward(boundary) && d >= 0 && WithinLimit(d, limit) && Bounds(s)) {
                choice = i;
                limit = d;
            }
            CrossCounts(E(s), &a, &b);
        }
    }
    return choice;
}

void UnionSweep::OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                                   int vertex)
{
    int owner = EdgeOwnerLoop(lowerId);
    const int last = startedCount - 1;
    const auto afterGroup = [&](int k) {
        const int g = startedGroups[k];
        while (k < startedCount && startedGroups[k] == g)
            ++k;
        return k;
    };
    int i = 0, resume = 0;
    while (i < last) {
        if (OnResult(startedIds[i]) && startedGroups[i] == startedGroups[i + 1]) {
            resume = afterGroup(i);
            if (resume >= startedCount)
                return;
        }
        if (!OnResult(startedIds[i])) {
            int c = i + 1;
            if (i + 2 < startedCount && startedGroups[i + 1] == startedGroups[i + 2])
                c = std::min(afterGroup(i + 1), last);
            const BooleanEdge& ei = E(startedIds[i]);
            const BooleanEdge& ec = E(startedIds[c]);
            const int r = CompareSides(ei.countA, ei.countB, ec.countA, ec.countB);
            if (!ec.onResult && Keeps(r, Depth(startedIds[i]), Depth(startedIds[c])) &&
                ((r == 1 && !Forward(startedIds[c]) && Forward(startedIds[i])) ||
                 (r == 2 && Forward(startedIds[c]) && !Forward(startedIds[i])))) {
                if (owner == -1 && c != last)
                    owner = EdgeOwnerLoop(startedIds[last]);
                OpenAtVertex(vertex, startedIds[c], startedIds[i], owner);
                c = afterGroup(c);
                if (c >= last)
                    return;
                resume = c;
            }
        }
        i = std::max(resume, i + 1);
    }
}

void UnionSweep::OpenStartingPairsAlone(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                                        int vertex)
{
    const int last = startedCount - 1;
    if (startedGroups[last] == 0)
        return;
    const int owner = EdgeOwnerLoop(lowerId);
    // The group lies in a region of the depth that the operation keeps outside of
    // (the union: uncovered) or inside of (the intersection: the coverage): a
    // region of the other kind may open between the top group and the bottom one.
    // The intersection looks for the opposite directions and the opposite side.
    const int around = EnclosingDepth();
    const bool mirrored = around != 0;
    const auto along = [&](int i) { return Forward(startedIds[i]) != mirrored; };
    if ((lowerId == -1 ? 0 : Depth(lowerId)) == around) {
        int sum = 0;
        bool alongAtDepth = false;
        for (int i = 0; i < startedCount && startedGroups[i] == 0; ++i) {
            sum += along(i) ? -1 : 1;
            alongAtDepth |= along(i) && Depth(startedIds[i]) == around;
        }
        if (!(alongAtDepth && sum < 0))
            return;
        sum = 0;
        int h = -1;
        for (int i = last; i > 0 && startedGroups[i] == startedGroups[last]; --i) {
            sum += along(i) ? -1 : 1;
            if (h < 0 && !along(i))
                h = i;
        }
        if (!(h >= 0 && sum > 0))
            return;
        const BooleanEdge& t = E(startedIds[0]);
        const BooleanEdge& hh = E(startedIds[h]);
        if (!hh.onResult && CompareSides(t.countA, t.countB, hh.countA, hh.countB) == (mirrored ? 2 : 1))
            OpenAtVertex(vertex, startedIds[h], startedIds[0], owner);
        const int hOwner = E(startedIds[h]).owner;
        for (int i = last; i > 0 && startedGroups[i] != 0; --i)
            E(startedIds[i]).owner = hOwner;
        return;
    }
    OpenPairsAlone(startedCount, startedIds, startedGroups, owner, vertex);
}

void UnionSweep::OpenPairsAlone(int startedCount, int* startedIds, int* startedGroups, int owner, int vertex)
{
    const int last = startedCount - 1;
    int i = 0, resume = 0;
    int own = owner;
    while (i < last) {
        if (!OnResult(startedIds[i]) || startedGroups[i] != startedGroups[i + 1]) {
            if (!OnResult(startedIds[i])) {
                int c = i + 1;
                while (c < last && startedGroups[c] == startedGroups[i])
                    ++c;
                const BooleanEdge& ei = E(startedIds[i]);
                const BooleanEdge& ec = E(startedIds[c]);
                const int r = CompareSides(ei.countA, ei.countB, ec.countA, ec.countB);
                if (!ec.onResult && Keeps(r, Depth(startedIds[i]), Depth(startedIds[c])) &&
                    ((r == 1 && !Forward(startedIds[c]) && Forward(startedIds[i])) ||
                 (r == 2 && Forward(startedIds[c]) && !Forward(startedIds[i])))) {
                    if (own == -1 && c != last)
                        own = EdgeOwnerLoop(startedIds[last]);
                    OpenAtVertex(vertex, startedIds[c], startedIds[i], own);
                    resume = c;
                }
            }
        } else {
            resume += 2;
        }
        i = std::max(resume, i + 1);
    }
}

// ---- the intersection ----

IntersectionSweep::IntersectionSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore,
                                     int coverage_)
    : UnionSweep(tolerance, pointStore, segmentStore), coverage(coverage_)
{}

void IntersectionSweep::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                       int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                       int upperId, int lowerId)
{
    const bool loneCrossing = vertexCount == 1 && pairs[0].code[0] == 0 &&
                              m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].kind == 2 &&
                              endedCount == 2 && startedCount == 2;
    if (!loneCrossing) {
        UnionSweep::ProcessCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount,
                                   startedIds, startedGroups, upperId, lowerId);
        return;
    }
    // Both edges pass through: the upper one after the crossing takes the counts of
    // the region above the pair, the lower one those of the region between.
    const int vertex = pairs[0].vertex;
    const int lower = startedIds[1], upper = startedIds[0];
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    up.countA = lo.countA;
    up.countB = lo.countB;
    up.owner = lo.owner;
    int a = lo.countA, b = lo.countB;
    CrossCounts(up, &a, &b);
    lo.countA = a;
    lo.countB = b;
    if (!lo.onResult && !up.onResult)
        OpenAtVertex(vertex, lower, upper, EdgeOwnerLoop(lowerId));
    else if (!lo.onResult || !up.onResult)
        PassAtVertex(vertex, lo.onResult ? upper : lower, lo.onResult ? lower : upper);
    else
        CloseAtVertex(vertex, endedIds[1], endedIds[0]);
}

void IntersectionSweep::PassAtVertex(int vertex, int started, int ended)
{
    if (E(started).mark == 2)
        throw AlgoDegenerate;
    UnionSweep::PassAtVertex(vertex, started, ended);
}

void IntersectionSweep::CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                           int* startedIds, int* startedGroups, int lowerId)
{
    UnionSweep::CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups,
                                   lowerId);
    const int ownerBelow = EdgeOwnerLoop(lowerId);
    const int owner = endedCount > 0 ? E(endedIds[0]).owner : ownerBelow;
    for (int i = 0; i < startedCount; ++i)
        E(startedIds[i]).owner = startedGroups[i] == startedGroups[0] ? owner : ownerBelow;
}

void IntersectionSweep::PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex)
{
    int e = -1;
    for (int i = 0; i < endedCount && e < 0; ++i)
        if (OnResult(endedIds[i]))
            e = i;
    if (e < 0)
        return;
    const int boundary = endedIds[e];
    const int depth = m_savedA[static_cast<std::size_t>(e)] - m_savedB[static_cast<std::size_t>(e)];
    for (int i = 0; i < startedCount; ++i) {
        const int s = startedIds[i];
        if (OnResult(s)) {
            if (s == boundary)
                return;
            throw AlgoDegenerate;
        }
        const int d = Depth(s);
        if (d >= 0 && d >= depth && Forward(s) == Forward(boundary)) {
            PassAtVertex(vertex, s, boundary);
            return;
        }
    }
    throw AlgoDegenerate;
}

int IntersectionSweep::ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin,
                                     int lastSum, int startedCount, const int* startedIds)
{
    // Both groups whose directions do not cancel; the deepest candidate not above
    // the coverage wins, the later one on equal depth.
    int choice = -1;
    const auto scan = [&](int from, int to) {
        if (from >= to)
            return;
        int a = E(startedIds[from]).countA, b = E(startedIds[from]).countB;
        for (int i = from; i < to; ++i) {
            const int s = startedIds[i];
            if (!(OnResult(s) && s != boundary)) {
                const int d = a - b;
                if (Forward(s) == Forward(boundary) && d >= 0 && d <= coverage && d >= limit) {
                    choice = i;
                    limit = d;
                }
            }
            CrossCounts(E(s), &a, &b);
        }
    };
    if (firstSum != 0)
        scan(0, firstEnd);
    if (lastSum != 0)
        scan(lastBegin, startedCount);
    return choice;
}

// ---- the even-odd combine ----

EvenCombineSweep::EvenCombineSweep(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    : UnionSweep(tolerance, pointStore, segmentStore)
{}

void EvenCombineSweep::CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                          int* startedIds, int* startedGroups, int lowerId)
{
    UnionSweep::CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups,
                                   lowerId);
    if (m_below.size() < edges.size())
        m_below.resize(edges.size(), {0, 0, false});
    // Coincident edges share the region above them; what lies below is below the
    // whole group.
    for (int i = 0; i < startedCount;) {
        int a = E(startedIds[i]).countA, b = E(startedIds[i]).countB;
        int k = i;
        for (; k < startedCount && startedGroups[k] == startedGroups[i]; ++k)
            CrossCounts(E(startedIds[k]), &a, &b);
        for (; i < k; ++i)
            m_below[static_cast<std::size_t>(startedIds[i])] = {a, b, true};
    }
}

void EvenCombineSweep::CountsBelow(int edge, int* a, int* b) const
{
    const BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    if (static_cast<std::size_t>(edge) < m_below.size() && m_below[static_cast<std::size_t>(edge)].set) {
        *a = m_below[static_cast<std::size_t>(edge)].countA;
        *b = m_below[static_cast<std::size_t>(edge)].countB;
        return;
    }
    *a = e.countA;
    *b = e.countB;
    CrossCounts(e, a, b);
}

bool EvenCombineSweep::Turned(int edge) const
{
    const BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    int a, b;
    CountsBelow(edge, &a, &b);
    const int deeper = std::max(e.countA - e.countB, a - b);
    return deeper >= 3 && deeper % 2 == 1;
}

bool EvenCombineSweep::Bounds(int edge) const
{
    const BooleanEdge& e = edges[static_cast<std::size_t>(edge)];
    int a, b;
    CountsBelow(edge, &a, &b);
    return CompareSides(e.countA, e.countB, a, b) != 0;
}

int EvenCombineSweep::ChooseCarrier(int boundary, int, int firstEnd, int, int lastBegin, int, int startedCount,
                                    const int* startedIds)
{
    // Coincident edges cancel in pairs here, so no depth limit picks the carrier:
    // the first edge of the group the loop end faces whose sides differ in being
    // kept and which runs with the boundary, else any such edge.
    const auto search = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const int s = startedIds[i];
            if ((s == boundary || !OnResult(s)) && Forward(s) == Forward(boundary) && Bounds(s))
                return i;
        }
        return -1;
    };
    int choice = E(boundary).atBack == 1 ? search(0, firstEnd) : search(lastBegin, startedCount);
    if (choice < 0)
        choice = search(0, startedCount);
    return choice;
}

int EvenCombineSweep::CompareSides(int a, int b, int c, int d) const
{
    const auto kept = [](int depth) { return depth >= 2 && depth % 2 == 0; };
    const bool keptA = kept(a - b), keptB = kept(c - d);
    return keptB && !keptA ? 1 : keptA && !keptB ? 2 : 0;
}
