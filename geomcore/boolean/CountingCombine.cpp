// The combine's counting handlers (even-odd over all contours of all records).
// Every edge bounds the result, so the handlers only decide how the pieces join
// into loops: countA of an edge is the parity of the region above it (1 inside),
// and an edge is laid with the inside on its right, which its parity alone tells
// (forward where the region above is outside); an edge loaded the other way is
// laid as a reversed copy, so the input records' segments are never turned round.

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/shared/AlgoException.h"

// Joins the edges that meet at a vertex into closed loops of pieces. ProcessCluster receives the
// ending and starting edges of a vertex, listed top to bottom, and settles the simple cases
// itself: a crossing, a start, an end and a pass-through. Larger groups go to
// ProcessGeneralCluster, which closes ending pairs, counts the starting edges, passes leftover
// loops on and then opens new pairs. The steps share the edge records (countA, owner, loop,
// atBack, onResult) and the loops list. A count has to be written before its edge is laid, since
// Directed derives the laying direction from it.
GeomSegment* Weld_Combine::Directed(int edge)
{
    GeomSegment* s = m_edgeList[static_cast<std::size_t>(edge)];
    if (!RunsReversed(edge))
        return s;
    // A line is reversed by swapping its end points; other kinds need a full reversed copy, which
    // the segment store adopts.
    if (s->kind == GeomKindLine)
        return m_segmentStore->AddLine(s->end, s->start);
    return m_segmentStore->Adopt(ReversedSegment(s, 1));
}

// Gives the edge the parity and owner of the region above it, then flips the running parity for
// the region below. A running count of 0 leaves the edge with 0 and goes on as 1.
void Weld_Combine::CrossEdge(BooleanEdge* running, BooleanEdge* edge) const
{
    edge->countA = running->countA;
    edge->owner = running->owner;
    running->countA = running->countA == 0 ? 1 : 0;
}

// Looks only at the lower edge's first count, the parity of the region between the two edges: 1
// means an inside region (an outer loop), 2 an outside one (a hole).
int Weld_Combine::CompareSides(int, int, int c, int) const { return c != 0 ? 1 : 2; }

// Keeps the tag with the highest index. On equal indices the tag already held stays, and a null
// tag changes nothing.
void Pure_Boolean::TakeTagIfHigher(int loop, const ShapeTagRecord* tag)
{
    ResultLoop& l = loops[static_cast<std::size_t>(loop)];
    if (tag && (!l.tagRecord || tag->index > l.tagRecord->index))
        l.tagRecord = tag;
}

// Offers the started edge's tag to an outer loop, and only if the edge runs the way the loop
// grows: forward at the back end, or backward at the front end. Holes are left alone. The loop
// index is used directly, so callers pass one already resolved.
void Pure_Boolean::TakeTagAlong(int loop, int started, int ended, bool startedForward)
{
    if (recordTagMode != 1 || loops[static_cast<std::size_t>(loop)].container != -1)
        return;
    const bool back = E(ended).atBack == 1;
    if (back == startedForward)
        TakeTagIfHigher(loop, E(started).tag);
}

// Returns true when the group has been dealt with here, and false when a single vertex is left to
// the caller's own short cases.
bool Pure_Boolean::CombinationCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                      int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                      int upperId, int lowerId)
{
    if (!m_handlerPath) {
        // The qualified name keeps this on the base version; an overriding one could lead back to
        // Weld_Combine::ProcessCluster, which calls this method first.
        Pure_Boolean::ProcessCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount,
                                     startedIds, startedGroups, upperId, lowerId);
        return true;
    }
    // Crossing an edge flips the parity, so both sides of the vertex reach the same region below
    // only if the total is even. Two ending and one starting edge, for example, cannot agree.
    if ((startedCount + endedCount) % 2 != 0)
        throw AlgoDegenerate;
    if (vertexCount < 2)
        return false;
    MatchPairDirections(vertexCount, pairs);
    ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                          startedGroups, upperId, lowerId);
    return true;
}

void Weld_Combine::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                  int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                  int upperId, int lowerId)
{
    if (CombinationCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                           startedGroups, upperId, lowerId))
        return;
    const int vertex = pairs[0].vertex;
    const bool crossing = m_vertexList[static_cast<std::size_t>(vertex)].kind == 2;
    // The short cases below assume one plain vertex, and for a crossing exactly two edges in and
    // two out; the rest takes the general route.
    if (pairs[0].code[0] != 0 || (crossing && (endedCount != 2 || startedCount != 2))) {
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
        return;
    }
    if (crossing) {
        // Two edges cross and go on: the upper one before (a) is the lower one
        // after, and the other way round (b). Each now has the other side of the
        // other edge above it, so each turns round here. The region between them
        // on the left closes where it is inside and the one on the right opens;
        // where it is outside, the loop along each edge turns onto the other.
        const int a = endedIds[0], b = endedIds[1];
        if (!OnResult(a) || !OnResult(b))
            throw AlgoDegenerate;
        const int above = E(a).countA, between = E(b).countA;
        const int ownerAbove = E(a).owner, ownerBetween = E(b).owner;
        if (between != 0) {
            CloseAtVertex(vertex, a, b);
            // Counts are exchanged before opening, because OpenAtVertex reads them: b, now on top,
            // gets the outer parity, and a gets 1, so the right-hand region opens as an outer
            // loop.
            E(b).countA = above;
            E(b).owner = ownerAbove;
            E(a).countA = between;
            OpenAtVertex(vertex, a, b, EdgeOwnerLoop(lowerId));
            return;
        }
        // Loops and end flags of both edges are read first, since each edge ends one loop and
        // takes over the other's.
        const int loopA = FindLoop(E(a).loop), loopB = FindLoop(E(b).loop);
        const int8_t backA = E(a).atBack, backB = E(b).atBack;
        E(b).countA = above;
        E(b).owner = ownerAbove;
        E(a).countA = between;
        E(a).owner = ownerBetween;
        // With the loop given, PassAtVertex leaves the started edge's loop and atBack untouched,
        // so the second call still finds b's old end flag. The links are exchanged only after both
        // calls. With above 1 and between 0, loopA turns at its front onto b and loopB at its back
        // onto a.
        PassAtVertex(vertex, b, a, above, loopA);
        PassAtVertex(vertex, a, b, between, loopB);
        E(b).loop = loopA;
        E(b).atBack = backA;
        E(a).loop = loopB;
        E(a).atBack = backB;
        E(a).onResult = E(b).onResult = 1;
        return;
    }
    if (startedCount == 2 && endedCount == 0) {
        const int owner = EdgeOwnerLoop(lowerId);
        const int parity = lowerId == -1 ? 0 : E(lowerId).countA;
        // One edge must run into the vertex and the other away from it, so two edges with the same
        // direction have one flipped before they are laid.
        if (E(startedIds[0]).forward == E(startedIds[1]).forward)
            FlipDirection(startedIds[0], &E(startedIds[0]), startedIds[1]);
        OpenAtStart(startedIds[1], startedIds[0], parity, -1, owner);
    } else if (endedCount == 2 && startedCount == 0) {
        CloseAtEnd(endedIds[1], endedIds[0]);
    } else if (endedCount == 1 && startedCount == 1) {
        BooleanEdge& s = E(startedIds[0]);
        BooleanEdge& e = E(endedIds[0]);
        // No edge lies between the two, so the region above is unchanged. The count has to be in
        // place before PassThrough lays the segment.
        s.countA = e.countA;
        s.owner = e.owner;
        if (s.forward != e.forward)
            ReconcileDirections(startedIds[0], &s, endedIds[0], &e);
        if (!e.onResult)
            throw AlgoDegenerate;
        PassThrough(startedIds[0], endedIds[0]);
    } else {
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
    }
}

// Opens a loop from two edges starting at the same vertex; whole segments are laid, as nothing
// needs cutting. With parity 0 the wedge is inside and an outer loop runs lower then upper. With
// parity 1 it is a hole of the owner and runs upper then lower.
void Weld_Combine::OpenAtStart(int lower, int upper, int parity, int, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    lo.countA = parity == 0 ? 1 : 0;
    up.countA = parity;
    const bool outer = lo.countA != 0;  // the wedge between the edges is inside
    const int l = NewLoop(outer ? -1 : owner);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    GeomSegment* ls = Directed(lower);
    GeomSegment* us = Directed(upper);
    loop.pieces.push_back(Piece(outer ? lower : upper, outer ? ls : us));
    loop.pieces.push_back(Piece(outer ? upper : lower, outer ? us : ls));
    lo.onResult = up.onResult = 1;
    lo.loop = up.loop = l;
    // atBack names the loop end an edge extends. It agrees with the count: an edge with count 0 is
    // at the back, one with count 1 at the front, which PassThrough and PassAtVertex rely on.
    lo.atBack = outer ? 0 : 1;
    up.atBack = outer ? 1 : 0;
    // The region above the lower edge is the wedge: it belongs to the new loop if inside, else
    // still to the surrounding owner.
    lo.owner = outer ? l : owner;
    up.owner = owner;
    if (recordTagMode == 1) {
        if (lo.tag != up.tag)
            throw AlgoDegenerate;
        // The tag is recorded only if both edges already run the way the loop lays them, so
        // neither was reversed.
        if ((outer && !lo.forward && up.forward) || (!outer && lo.forward && !up.forward))
            loop.tagRecord = lo.tag;
    }
}

// Ends two edges at a common vertex. If they hold the two ends of one loop, it is complete and
// only its tag is settled; otherwise their loops are joined into the lower edge's loop.
void Weld_Combine::CloseAtEnd(int lower, int upper)
{
    const int a = EdgeLoop(lower), b = EdgeLoop(upper);
    if (a == -1 && b == -1)
        return;
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    if (a == b) {
        ResultLoop& loop = loops[static_cast<std::size_t>(a)];
        if (recordTagMode == 1 && loop.container == -1) {
            if (E(lower).tag != E(upper).tag)
                throw AlgoDegenerate;
            if (!loop.tagRecord)
                loop.tagRecord = tagRecord;
        }
        return;
    }
    // The upper edge's loop ends here when the region above it is outside (it runs
    // into the vertex), and goes before the lower edge's loop.
    MoveLoop(a, b, E(upper).countA != 0);
    if (recordTagMode == 1 && loops[static_cast<std::size_t>(a)].container == -1)
        TakeTagIfHigher(a, loops[static_cast<std::size_t>(b)].tagRecord);
}

// Extends the ending edge's loop by the whole started segment, at the back for count 0 and at the
// front for count 1, and hands the loop end over to the started edge.
void Weld_Combine::PassThrough(int started, int ended)
{
    const int l = EdgeLoop(ended);
    if (l == -1)
        throw AlgoDegenerate;
    TakeTagAlong(l, started, ended, Forward(started));
    BooleanEdge& e = E(ended);
    BooleanEdge& s = E(started);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    const LoopPiece piece = Piece(started, Directed(started));
    if (e.countA == 0)
        loop.pieces.push_back(piece);
    else
        loop.pieces.push_front(piece);
    s.onResult = 1;
    s.atBack = e.atBack;
    s.loop = l;
}

void Weld_Combine::OpenAtVertex(int vertex, int lower, int upper, int owner)
{
    // An outside region between the edges would make a hole, and with no owner there is no loop to
    // hold it, so nothing is opened.
    if (E(lower).countA == 0 && owner == -1)
        return;
    OpenLoopAt(vertex, lower, upper, owner);
}

void Weld_Combine::OpenLoopAt(int vertex, int lower, int upper, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    const bool outer = lo.countA != 0;  // the region between the edges is inside
    GeomSegment* ls = Directed(lower);
    GeomSegment* us = Directed(upper);
    // Inside between them, the lower edge runs into the vertex and the upper one
    // away from it; outside (a hole), the other way round.
    GeomSegment* lp = outer ? Head(ls, vertex) : Tail(ls, vertex);
    GeomSegment* upPart = outer ? Tail(us, vertex) : Head(us, vertex);
    // Both parts are checked before NewLoop, so a failed cut leaves no empty loop behind.
    if (!lp || !upPart)
        throw AlgoDegenerate;
    const int l = NewLoop(outer ? -1 : owner);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    if (outer) {
        loop.pieces.push_front(Piece(lower, lp));
        loop.pieces.push_back(Piece(upper, upPart));
    } else {
        loop.pieces.push_front(Piece(upper, upPart));
        loop.pieces.push_back(Piece(lower, lp));
    }
    lo.onResult = up.onResult = 1;
    lo.loop = up.loop = l;
    lo.atBack = outer ? 0 : 1;
    up.atBack = outer ? 1 : 0;
    lo.owner = outer ? l : owner;
    up.owner = outer ? -1 : owner;
    if (recordTagMode == 1 && outer) {
        const ShapeTagRecord* lt = lo.tag;
        const ShapeTagRecord* ut = up.tag;
        const auto index = [](const ShapeTagRecord* t) { return t ? t->index : -1; };
        // Only edges already running the way they are laid offer a tag: the lower one backward,
        // the upper one forward. If both do, the higher index wins, a missing tag counts as -1,
        // and a tie goes to the lower edge.
        if (!lo.forward && up.forward)
            loop.tagRecord = index(ut) > index(lt) ? ut : lt;
        else if (up.forward)
            loop.tagRecord = ut;
        else if (!lo.forward)
            loop.tagRecord = lt;
    }
}

// Joins the loops of two ending edges that bound an inside wedge. The order matters: first is the
// upper edge, whose loop is cut at its back, and second the lower one, whose loop is cut at its
// front.
void Weld_Combine::CloseAtVertex(int vertex, int first, int second)
{
    if (!OnResult(first) || !OnResult(second))
        throw AlgoDegenerate;
    const int a = EdgeLoop(first), b = EdgeLoop(second);
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    // The upper edge runs into the vertex (the region below it is inside), the
    // lower one away from it.
    CutLoopEnd(a, true, vertex);
    CutLoopEnd(b, false, vertex);
    if (a == b) {
        ResultLoop& loop = loops[static_cast<std::size_t>(a)];
        if (recordTagMode == 1) {
            if (loop.container == -1 && Forward(first)) {
                TakeTagIfHigher(a, E(first).tag);
                const ShapeTagRecord* st = E(second).tag;
                // On equal indices the lower edge's record replaces the one held, the same
                // preference OpenLoopAt shows.
                if (!Forward(second) && st && loop.tagRecord && st->index == loop.tagRecord->index)
                    loop.tagRecord = st;
            }
            if (!loop.tagRecord)
                loop.tagRecord = tagRecord;
        }
    } else {
        MoveLoop(a, b, true);
        if (recordTagMode == 1 && loops[static_cast<std::size_t>(a)].container == -1)
            TakeTagIfHigher(a, loops[static_cast<std::size_t>(b)].tagRecord);
    }
    // An edge that goes on through the vertex stays off the result until it is opened or passed
    // again as a starting edge.
    E(first).onResult = 0;
    E(second).onResult = 0;
}

// Turns the ending edge's loop onto the started edge at the vertex. A parity of -1 means the
// ending edge's current count; callers pass a saved one where that count may have been
// overwritten. With a loop given, the caller must set the started edge's loop and atBack itself.
void Weld_Combine::PassAtVertex(int vertex, int started, int ended, int parity, int loop)
{
    BooleanEdge& e = E(ended);
    const int l = loop != -1 ? loop : FindLoop(e.loop);
    if (l == -1)
        throw AlgoDegenerate;
    e.loop = l;
    const int p = parity == -1 ? e.countA : parity;
    TakeTagAlong(l, started, ended, Forward(started));
    TurnLoopOnto(l, p == 0, started, Directed(started), vertex);
    // The ending edge keeps its flag: it may go on through the vertex as another
    // starting edge a later pass reads.
    BooleanEdge& st = E(started);
    st.onResult = 1;
    if (loop == -1) {
        st.atBack = e.atBack;
        st.loop = l;
    }
}

// Numbers the starting edges top to bottom with alternating parity, from the topmost ending edge's
// count or, without one, from the region the group lies in. Three edges from parity 0 get 0, 1, 0.
void Weld_Combine::CountStartingEdges(int endedCount, int* endedIds, int*, int startedCount, int* startedIds,
                                      int*, int lowerId)
{
    int parity = lowerId == -1 ? 0 : E(lowerId).countA;
    int owner = EdgeOwnerLoop(lowerId);
    if (endedCount > 0) {
        parity = E(endedIds[0]).countA;
        owner = E(endedIds[0]).owner;
    }
    for (int i = 0; i < startedCount; ++i) {
        BooleanEdge& s = E(startedIds[i]);
        s.owner = owner;
        s.countA = parity;
        parity = parity == 0 ? 1 : 0;
    }
}

void Weld_Combine::CloseEndingPairs(int endedCount, int* endedIds, int*, int vertex)
{
    int i = 0;
    while (i < endedCount - 1) {
        if (!OnResult(endedIds[i]))
            throw AlgoDegenerate;
        // Count 0 means outside above and inside below, so this edge and the next bound a wedge to
        // close. Counts 1, 0, 1, 0 close the middle two and leave the first and last to
        // PassGroups.
        if (E(endedIds[i]).countA == 0) {
            CloseAtVertex(vertex, endedIds[i], endedIds[i + 1]);
            i += 2;
        } else {
            ++i;
        }
    }
}

// Carries on the loops that CloseEndingPairs left open, on the starting edges that
// OpenStartingPairs will not pair. The two methods' pairing rule decides which edges those are, so
// the three must change together.
void Weld_Combine::PassGroups(int a, int* endedIds, int*, int b, int* startedIds, int*, int vertex,
                              int* savedA, int*)
{
    const int e0 = endedIds[0], ea = endedIds[a - 1];
    const int s0 = startedIds[0], sb = startedIds[b - 1];
    // An even group whose last count is 1 starts with 0, as in 0, 1, 0, 1, and leaves no edge
    // over.
    if (a % 2 == 0 && savedA[a - 1] != 0)
        return;  // the ending edges closed in pairs
    const auto pass = [&](int s, int e, int saved, int loop) { PassAtVertex(vertex, s, e, saved, loop); };
    if (a == 1) {
        // With starting counts 0, 1, 0 the first two open a pair of their own, so the loop goes to
        // the last; with 1, 0, 1 it goes to the first.
        if (b == 1 || E(s0).countA != 0)
            pass(s0, e0, savedA[0], -1);
        else
            pass(sb, e0, savedA[0], -1);
    } else if (b == 1) {
        // The mirrored choice among the ending edges: counts 0, 1, 0 leave the last one open, 1,
        // 0, 1 the first.
        if (E(e0).countA == 0)
            pass(s0, ea, savedA[a - 1], -1);
        else
            pass(s0, e0, savedA[0], -1);
    } else if (b % 2 == 0) {
        // Two loops stay open here and go top to top and bottom to bottom. Their links are read
        // before either pass and written after both, because an edge may be in both lists.
        const int loop0 = FindLoop(E(e0).loop), loopA = FindLoop(E(ea).loop);
        const int8_t back0 = E(e0).atBack, backA = E(ea).atBack;
        pass(s0, e0, savedA[0], loop0);
        pass(sb, ea, savedA[a - 1], loopA);
        E(s0).loop = loop0;
        E(s0).atBack = back0;
        E(sb).loop = loopA;
        E(sb).atBack = backA;
    } else if (savedA[0] == 0) {
        pass(sb, ea, savedA[a - 1], -1);
    } else {
        pass(s0, e0, savedA[0], -1);
    }
}

// Opens an outer loop for each inside wedge: an edge with count 0 and the one after it. Edges
// skipped here are those PassGroups has given a loop.
void Weld_Combine::OpenStartingPairs(int startedCount, int* startedIds, int*, int lowerId, int vertex)
{
    const int owner = EdgeOwnerLoop(lowerId);
    int i = 0;
    while (i < startedCount - 1) {
        if (E(startedIds[i]).countA == 0) {
            OpenAtVertex(vertex, startedIds[i + 1], startedIds[i], owner);
            i += 2;
        } else {
            ++i;
        }
    }
}

void Weld_Combine::OpenStartingPairsAlone(int vertex, int startedCount, int* startedIds, int lowerId)
{
    const int owner = EdgeOwnerLoop(lowerId);
    int lo = 0, hi = startedCount - 1;
    // With counts 1, 0, 1, 0 the first and last edge bound the hole, and the middle two open an
    // outer loop inside it.
    if (E(startedIds[0]).countA != 0) {
        // The group starts inside an area: its outermost pair bounds a hole.
        OpenLoopAt(vertex, startedIds[hi], startedIds[lo], owner);
        ++lo;
        --hi;
    }
    for (int i = lo; i < hi; i += 2)
        OpenLoopAt(vertex, startedIds[i + 1], startedIds[i], owner);
}

void Weld_Combine::ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                         int* endedSlots, int startedCount, int* startedIds,
                                         int* startedGroups, int, int lowerId)
{
    NoteCoincidentEdges(endedCount, endedSlots, startedCount, startedGroups);
    const int vertex = GroupVertex(vertexCount, pairs, endedCount + startedCount);
    if (endedCount == 0) {
        CountStartingEdges(0, endedIds, endedSlots, startedCount, startedIds, startedGroups, lowerId);
        OpenStartingPairsAlone(vertex, startedCount, startedIds, lowerId);
        return;
    }
    if (endedCount > m_scratchCapacity)
        SetScratchCapacity(endedCount);
    // The pointer is fetched after the capacity has been raised, since growing may replace the
    // buffer.
    int* savedA = m_savedA.get();
    // Counts are saved because CountStartingEdges writes countA anew, also on an edge that both
    // ends and starts here, while PassGroups needs the values from the left.
    for (int i = 0; i < endedCount; ++i)
        savedA[i] = E(endedIds[i]).countA;
    if (endedCount > 1)
        CloseEndingPairs(endedCount, endedIds, endedSlots, vertex);
    if (startedCount > 0) {
        CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups,
                           lowerId);
        PassGroups(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups, vertex, savedA,
                   m_savedB.get());
    }
    if (startedCount >= 2)
        OpenStartingPairs(startedCount, startedIds, startedGroups, lowerId, vertex);
}
