// The even combine's counting handlers: the areas covered an even number of times,
// at least twice. countA of an edge is 1 where an even number of contour edges lie
// between the region above it and the unbounded outside (which has 1), countB the
// winding count of that region (the loading turns every record's first contour
// clockwise, so over clean records it is the number of records covering it). A
// boundary runs between two covered regions, on the side even by both counts.
// Unlike the union's, a kept area may lie on either side of an edge's loaded
// direction: the edge is then reversed, and its pieces are reversed copies in the
// segment store, so that every loop runs with the kept area on its right; the
// engine's edges and the input records' segments never turn round.

#include <algorithm>
#include <tuple>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/shared/AlgoException.h"

namespace {
int IndexOf(const ShapeTagRecord* t) { return t ? t->index : -1; }
bool Even(int n) { return n % 2 == 0; }
}  // namespace

void Even_Combine::LoadInput()
{
    m_reversed.clear();
    Pure_Boolean::LoadInput();
    m_reversed.assign(edges.size(), 0);
}

GeomSegment* Even_Combine::Laid(int edge)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    if (Reversed(edge) == 0)
        return s;
    if (s->kind == GeomKindLine)
        return m_segmentStore->AddLine(s->end, s->start);
    return m_segmentStore->Adopt(ReversedSegment(s, 1));
}

void Even_Combine::CrossEdge(BooleanEdge* running, BooleanEdge* edge) const
{
    edge->countA = running->countA;
    edge->countB = running->countB;
    edge->owner = running->owner;
    running->countA = running->countA == 0 ? 1 : 0;
    running->countB = static_cast<int16_t>(edge->countB + (edge->forward ? 1 : -1));
}

int Even_Combine::CompareSides(int a, int b, int c, int d) const
{
    if (d <= 0 || b <= 0)
        return 0;
    if (c != 0 && Even(d))
        return 1;
    if (a != 0 && Even(b))
        return 2;
    return 0;
}

void Even_Combine::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                  int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                  int upperId, int lowerId)
{
    if (CombinationCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                           startedGroups, upperId, lowerId))
        return;
    if (pairs[0].code[0] != 0 || m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].kind == 2) {
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
        return;
    }
    if (startedCount == 2 && endedCount == 0) {
        const int owner = EdgeOwnerLoop(lowerId);
        const int baseA = lowerId == -1 ? 1 : E(lowerId).countA;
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
        Reversed(startedIds[0]) = Reversed(endedIds[0]);
        if (s.forward != e.forward)
            ReconcileDirections(startedIds[0], &s, endedIds[0], &e);
        if (e.onResult)
            PassThrough(startedIds[0], endedIds[0]);
    } else {
        // A plain vertex joins two edges of one contour: any other count is broken input.
        throw AlgoDegenerate;
    }
}

void Even_Combine::OpenAtStart(int lower, int upper, int baseA, int baseB, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    const bool e = Effective(lower);
    lo.countA = baseA == 0 ? 1 : 0;
    lo.countB = static_cast<int16_t>(baseB + (e ? -1 : 1));
    const int r = CompareSides(baseA, baseB, lo.countA, lo.countB);
    if (r == 1 || (r == 2 && owner != -1)) {
        // The wedge between the edges is kept (r 1, an outer loop) or what lies
        // round it is (a hole): either way the result runs into the vertex along
        // one edge and out along the other.
        const bool wedgeKept = lo.countA != 0;
        if (wedgeKept == e) {
            Reverse(lower);
            Reverse(upper);
        }
        const int l = NewLoop(wedgeKept ? -1 : owner);
        ResultLoop& loop = loops[static_cast<std::size_t>(l)];
        GeomSegment* ls = Laid(lower);
        GeomSegment* us = Laid(upper);
        if (wedgeKept) {
            loop.pieces.push_back(Piece(lower, ls));
            loop.pieces.push_back(Piece(upper, us));
        } else {
            loop.pieces.push_back(Piece(upper, us));
            loop.pieces.push_back(Piece(lower, ls));
        }
        if (recordTagMode == 1) {
            if (lo.tag != up.tag)
                throw AlgoDegenerate;
            const bool loF = lo.forward != 0, upF = up.forward != 0;
            if ((r == 1 && !loF && upF) || (r == 2 && loF && !upF))
                loop.tagRecord = lo.tag;
        }
        lo.onResult = up.onResult = 1;
        lo.loop = up.loop = l;
        lo.atBack = r == 1 ? 0 : 1;
        up.atBack = r == 1 ? 1 : 0;
        lo.owner = r == 1 ? l : owner;
    } else {
        lo.owner = owner;
    }
    up.countA = baseA;
    up.countB = static_cast<int16_t>(baseB);
    up.owner = r == 1 ? -1 : owner;
}

void Even_Combine::PassThrough(int started, int ended)
{
    const int l = EdgeLoop(ended);
    if (l == -1)
        throw AlgoDegenerate;
    TakeTagAlong(l, started, ended, Effective(started));
    BooleanEdge& e = E(ended);
    BooleanEdge& s = E(started);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    const LoopPiece piece = Piece(started, Laid(started));
    // The region above an even edge is the kept side, so the loop runs into the vertex
    // at its front.
    if (e.countA != 0)
        loop.pieces.push_front(piece);
    else
        loop.pieces.push_back(piece);
    s.onResult = 1;
    s.atBack = e.atBack;
    s.loop = l;
}

void Even_Combine::CloseAtEnd(int lower, int upper)
{
    const int a = EdgeLoop(lower), b = EdgeLoop(upper);
    if (a == -1 && b == -1)
        return;
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    if (a == b) {
        ResultLoop& loop = loops[static_cast<std::size_t>(a)];
        if (recordTagMode == 1) {
            if (loop.container == -1 && E(lower).tag != E(upper).tag)
                throw AlgoDegenerate;
            if (!loop.tagRecord)
                loop.tagRecord = tagRecord;
        }
        return;
    }
    // The loop along the upper edge runs into the vertex at its back where the
    // region above the upper edge is the one not kept.
    MoveLoop(a, b, E(upper).countA != 0);
    if (recordTagMode == 1 && loops[static_cast<std::size_t>(a)].container == -1)
        TakeTagIfHigher(a, loops[static_cast<std::size_t>(b)].tagRecord);
}

void Even_Combine::OpenAtVertex(int vertex, int lower, int upper, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    const int r = CompareSides(up.countA, up.countB, lo.countA, lo.countB);
    if (r == 0 || (r == 2 && owner == -1))
        return;
    // The lower edge runs into the vertex, the upper one away from it (the callers
    // turned them so): the kept region lies between them.
    GeomSegment* lp = Head(Laid(lower), vertex);
    GeomSegment* upPart = Tail(Laid(upper), vertex);
    if (!lp || !upPart)
        throw AlgoDegenerate;
    const int l = NewLoop(lo.countA == 0 ? owner : -1);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    loop.pieces.push_front(Piece(lower, lp));
    loop.pieces.push_back(Piece(upper, upPart));
    if (recordTagMode == 1 && r == 1) {
        const ShapeTagRecord* lt = lo.tag;
        const ShapeTagRecord* ut = up.tag;
        const bool loF = lo.forward != 0, upF = up.forward != 0;
        if (!loF && upF)
            loop.tagRecord = IndexOf(ut) > IndexOf(lt) ? ut : lt;
        else if (upF)
            loop.tagRecord = ut;
        else if (!loF)
            loop.tagRecord = lt;
    }
    lo.onResult = up.onResult = 1;
    lo.loop = up.loop = l;
    lo.atBack = 0;
    up.atBack = 1;
    lo.owner = r == 1 ? l : owner;
    up.owner = r == 1 ? -1 : owner;
}

void Even_Combine::CloseAtVertex(int vertex, int upper, int lower)
{
    const bool onU = OnResult(upper), onL = OnResult(lower);
    if (!onU && !onL)
        return;
    if (onU != onL)
        throw AlgoDegenerate;
    const int a = EdgeLoop(upper), b = EdgeLoop(lower);
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    // The loop along the upper edge runs into the vertex, the one along the lower
    // edge leaves it.
    CutLoopEnd(a, E(upper).atBack == 1, vertex);
    CutLoopEnd(b, E(lower).atBack == 1, vertex);
    if (a == b) {
        ResultLoop& loop = loops[static_cast<std::size_t>(a)];
        if (recordTagMode == 1) {
            if (loop.container == -1) {
                const bool uF = Effective(upper), lF = Effective(lower);
                if (uF && !lF) {
                    TakeTagIfHigher(a, E(upper).tag);
                    const ShapeTagRecord* lt = E(lower).tag;
                    if (lt && loop.tagRecord && lt->index == loop.tagRecord->index)
                        loop.tagRecord = lt;
                } else if (uF) {
                    TakeTagIfHigher(a, E(upper).tag);
                }
            }
            if (!loop.tagRecord)
                loop.tagRecord = tagRecord;
        }
    } else {
        MoveLoop(a, b, E(upper).atBack == 1);
        if (recordTagMode == 1 && loops[static_cast<std::size_t>(a)].container == -1)
            TakeTagIfHigher(a, loops[static_cast<std::size_t>(b)].tagRecord);
    }
    E(upper).onResult = 0;
    E(lower).onResult = 0;
}

void Even_Combine::PassAtVertex(int vertex, int started, int ended, int parity, int loop)
{
    BooleanEdge& e = E(ended);
    const int l = loop != -1 ? loop : FindLoop(e.loop);
    if (l == -1)
        throw AlgoDegenerate;
    if (loop == -1)
        e.loop = l;
    TakeTagAlong(l, started, ended, Effective(started));
    const bool back = (parity == -1 ? e.countA : parity) == 0;
    TurnLoopOnto(l, back, started, Laid(started), vertex);
    BooleanEdge& st = E(started);
    const int8_t was = st.onResult;
    st.onResult = e.onResult;
    e.onResult = was;
    if (loop == -1) {
        st.atBack = e.atBack;
        st.loop = l;
    }
}

bool Even_Combine::EndedEffective(int ended)
{
    for (const auto& [edge, way] : m_endedWay)
        if (edge == ended)
            return way;
    return Effective(ended);
}

void Even_Combine::PassFrom(int vertex, int started, int ended, int parity, int loop)
{
    if (Effective(started) != EndedEffective(ended))
        Reverse(started);
    PassAtVertex(vertex, started, ended, parity, loop);
}

void Even_Combine::CountStartingEdges(int endedCount, int* endedIds, int*, int startedCount, int* startedIds,
                                      int*, int lowerId)
{
    int a = lowerId == -1 ? 1 : E(lowerId).countA;
    int b = lowerId == -1 ? 0 : E(lowerId).countB;
    int owner = EdgeOwnerLoop(lowerId);
    if (endedCount > 0) {
        a = E(endedIds[0]).countA;
        b = E(endedIds[0]).countB;
        owner = E(endedIds[0]).owner;
    }
    BooleanEdge running;
    running.countA = a;
    running.countB = static_cast<int16_t>(b);
    running.owner = owner;
    // An edge that goes on through the group (a crossing) keeps its reversed
    // flag: whoever takes it up next turns it as it needs.
    for (int i = 0; i < startedCount; ++i)
        CrossEdge(&running, &E(startedIds[i]));
}

void Even_Combine::CloseEndingPairs(int endedCount, int* endedIds, int*, int vertex)
{
    int i = 0, resume = 0;
    while (i < endedCount - 1) {
        if (OnResult(endedIds[i]) && E(endedIds[i]).countA == 0) {
            CloseAtVertex(vertex, endedIds[i], endedIds[i + 1]);
            resume = i + 2;
        }
        i = std::max(resume, i + 1);
    }
}

void Even_Combine::PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex,
                           int* savedA, int* savedB)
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
    for (int i = 0; i < startedCount; ++i) {
        const int s = startedIds[i];
        if (OnResult(s)) {
            if (s == boundary)
                return;
            throw AlgoDegenerate;
        }
        if (E(s).countA == savedA[e] && E(s).countB == savedB[e]) {
            PassFrom(vertex, s, boundary, -1, -1);
            return;
        }
    }
    throw AlgoDegenerate;
}

void Even_Combine::PassGroups(int a, int* endedIds, int*, int b, int* startedIds, int*, int vertex,
                              int* savedA, int*)
{
    if (a % 2 == 0 && savedA[a - 1] != 0)
        return;
    const int e0 = endedIds[0], ea = endedIds[a - 1];
    if (!OnResult(e0) && !OnResult(ea))
        return;
    const int s0 = startedIds[0], sb = startedIds[b - 1];
    if (a == 1 && b == 1) {
        PassFrom(vertex, s0, e0, savedA[0], -1);
    } else if (a == 1) {
        PassFrom(vertex, E(s0).countA == 0 ? sb : s0, e0, savedA[0], -1);
    } else if (b == 1) {
        if (E(e0).countA == 0)
            PassFrom(vertex, s0, ea, savedA[a - 1], -1);
        else
            PassFrom(vertex, s0, e0, savedA[0], -1);
    } else if (b % 2 == 0) {
        const int loop0 = FindLoop(E(e0).loop), loopA = FindLoop(E(ea).loop);
        const int8_t back0 = E(e0).atBack, backA = E(ea).atBack;
        const bool on0 = OnResult(e0), onA = OnResult(ea);
        if (on0)
            PassFrom(vertex, s0, e0, savedA[0], loop0);
        if (onA)
            PassFrom(vertex, sb, ea, savedA[a - 1], loopA);
        if (on0 && onA)
            E(s0).onResult = E(sb).onResult = 1;
        for (const auto& [s, l, back] : {std::tuple{s0, loop0, back0}, std::tuple{sb, loopA, backA}}) {
            if (OnResult(s)) {
                E(s).loop = l;
                E(s).atBack = back;
            } else {
                E(s).loop = -1;
            }
        }
    } else if ((savedA[0] == 0 || !OnResult(e0)) && OnResult(ea)) {
        PassFrom(vertex, sb, ea, savedA[a - 1], -1);
    } else if (OnResult(e0)) {
        PassFrom(vertex, s0, e0, savedA[0], -1);
    }
}

void Even_Combine::OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId,
                                     int vertex)
{
    const int owner = EdgeOwnerLoop(lowerId);
    int i = 0, resume = 0;
    while (i < startedCount - 1) {
        if (E(startedIds[i]).countA == 0 && !OnResult(startedIds[i])) {
            int c = i + 1;
            while (c < startedCount - 1 && OnResult(startedIds[c]) &&
                   startedGroups[c] == startedGroups[c + 1])
                ++c;
            const BooleanEdge& ei = E(startedIds[i]);
            const BooleanEdge& ec = E(startedIds[c]);
            const int r = CompareSides(ei.countA, ei.countB, ec.countA, ec.countB);
            if (r != 0 && !OnResult(startedIds[c])) {
                if (Effective(startedIds[c]))
                    Reverse(startedIds[c]);
                if (!Effective(startedIds[i]))
                    Reverse(startedIds[i]);
                OpenAtVertex(vertex, startedIds[c], startedIds[i], owner);
                resume = c + 1;
            }
        }
        i = std::max(resume, i + 1);
    }
}

void Even_Combine::ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                         int* endedSlots, int startedCount, int* startedIds,
                                         int* startedGroups, int, int lowerId)
{
    NoteCoincidentEdges(endedCount, endedSlots, startedCount, startedGroups);
    const int vertex = GroupVertex(vertexCount, pairs, endedCount + startedCount);
    m_endedWay.clear();
    if (endedCount == 0) {
        CountStartingEdges(0, endedIds, endedSlots, startedCount, startedIds, startedGroups, lowerId);
        OpenStartingPairs(startedCount, startedIds, startedGroups, lowerId, vertex);
        return;
    }
    if (endedCount > m_scratchCapacity)
        SetScratchCapacity(endedCount);
    int* savedA = m_savedA.get();
    int* savedB = m_savedB.get();
    // An edge crossing another at the vertex ends and starts there under one id:
    // its way in is the way it came, whatever its way on becomes.
    m_endedWay.clear();
    for (int i = 0; i < endedCount; ++i) {
        savedA[i] = E(endedIds[i]).countA;
        savedB[i] = E(endedIds[i]).countB;
        m_endedWay.emplace_back(endedIds[i], Effective(endedIds[i]));
    }
    if (endedCount > 1)
        CloseEndingPairs(endedCount, endedIds, endedSlots, vertex);
    if (startedCount > 0) {
        CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups,
                           lowerId);
        if (endedSlots[endedCount - 1] != 0 || startedGroups[startedCount - 1] != 0)
            PassGroups(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups, vertex,
                       savedA, savedB);
        else
            PassOne(endedCount, endedIds, startedCount, startedIds, vertex, savedA, savedB);
    }
    if (startedCount >= 2)
        OpenStartingPairs(startedCount, startedIds, startedGroups, lowerId, vertex);
}
