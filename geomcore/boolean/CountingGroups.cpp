// The counting handlers of Pure_Boolean at general vertex groups: several vertices
// within the tolerance (cut at their mean point), crossing vertices and edges
// running together. The ending edges' counts are saved before the starting edges
// are counted; pairs of ending result edges are closed, a boundary arriving on an
// ending edge is passed to the starting edge whose depth carries it on, and pairs
// of starting edges open new loops where the keep rule holds between them. A group
// where edges of different shapes lie on each other goes another way
// (ConnectCoincidentGroup, at the end): the rules above lose a boundary there (a
// bundle between depth 1 and depth 3 of the overlap of two draws none, a boundary
// arriving on one edge of a bundle finds no carrier in the group they name).

#include <algorithm>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/shared/AlgoException.h"

void Pure_Boolean::ProcessGeneralCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                         int* endedSlots, int startedCount, int* startedIds,
                                         int* startedGroups, int, int lowerId)
{
    const bool before = m_coincidentEdges;
    m_coincidentEdges = false;
    NoteCoincidentEdges(endedCount, endedSlots, startedCount, startedGroups);
    const bool coincident = m_coincidentEdges;
    m_coincidentEdges = before || coincident;
    const int vertex = GroupVertex(vertexCount, pairs, endedCount + startedCount);
    if (coincident) {
        ConnectCoincidentGroup(vertex, endedCount, endedIds, endedSlots, startedCount, startedIds,
                               startedGroups, lowerId);
        return;
    }
    if (endedCount == 0) {
        CountStartingEdges(0, endedIds, endedSlots, startedCount, startedIds, startedGroups, lowerId);
        OpenStartingPairsAlone(startedCount, startedIds, startedGroups, lowerId, vertex);
        return;
    }
    if (endedCount > m_scratchCapacity)
        SetScratchCapacity(endedCount);
    int* savedA = m_savedA.get();
    int* savedB = m_savedB.get();
    for (int i = 0; i < endedCount; ++i) {
        savedA[i] = E(endedIds[i]).countA;
        savedB[i] = E(endedIds[i]).countB;
    }
    if (endedCount > 1)
        CloseEndingPairs(endedCount, endedIds, endedSlots, vertex);
    if (startedCount > 0)
        CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups,
                           lowerId);
    if (startedCount > 0) {
        if (endedSlots[endedCount - 1] != 0 || startedGroups[startedCount - 1] != 0)
            PassGroups(endedCount, endedIds, endedSlots, startedCount, startedIds, startedGroups, vertex,
                       savedA, savedB);
        else
            PassOne(endedCount, endedIds, startedCount, startedIds, vertex, savedA, savedB);
    }
    if (startedCount >= 2)
        OpenStartingPairs(startedCount, startedIds, startedGroups, lowerId, vertex);
}

void Pure_Boolean::OpenAtVertex(int vertex, int lower, int upper, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    const int r = CompareSides(up.countA, up.countB, lo.countA, lo.countB);
    if (!Keeps(r, up.countA - up.countB, lo.countA - lo.countB) || !MayOpen(lower, upper)) {
        if (OwnerOnFailedOpen())
            lo.owner = owner;
        return;
    }
    if (r == 2 && owner == -1)
        return;
    GeomSegment* loHead = nullptr;
    GeomSegment* upPart = nullptr;
    GeomSegment* ls = m_edgeList[static_cast<std::size_t>(lower)];
    GeomSegment* us = m_edgeList[static_cast<std::size_t>(upper)];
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

void Pure_Boolean::CloseAtVertex(int vertex, int lower, int upper)
{
    const int a = EdgeLoop(lower), b = EdgeLoop(upper);
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    const bool atBack = E(lower).atBack == 1;
    // The loop that ends at the vertex is cut back to it, the one that leaves it
    // cut from it (one loop: its two ends).
    CutLoopEnd(a, atBack, vertex);
    CutLoopEnd(b, !atBack, vertex);
    if (a != b)
        MoveLoop(a, b, atBack);
    // An edge passing through the group carries on as a starting edge: the closed
    // boundary must not be taken up again there.
    E(lower).onResult = 0;
    E(upper).onResult = 0;
}

void Pure_Boolean::TurnLoopOnto(int loop, bool back, int started, GeomSegment* segment, int vertex)
{
    LoopPieceList& pieces = loops[static_cast<std::size_t>(loop)].pieces;
    if (pieces.empty())
        throw AlgoDegenerate;
    LoopPiece& end = back ? pieces.back() : pieces.front();
    GeomSegment* trimmed = back ? Head(end.segment, vertex) : Tail(end.segment, vertex);
    GeomSegment* next = back ? Tail(segment, vertex) : Head(segment, vertex);
    if (!trimmed || !next)
        throw AlgoDegenerate;
    end.segment = trimmed;
    if (back)
        pieces.push_back(Piece(started, next));
    else
        pieces.push_front(Piece(started, next));
}

void Pure_Boolean::PassAtVertex(int vertex, int started, int ended, int, int)
{
    BooleanEdge& e = E(ended);
    e.loop = FindLoop(e.loop);
    const int l = e.loop;
    TurnLoopOnto(l, e.atBack == 1, started, m_edgeList[static_cast<std::size_t>(started)], vertex);
    e.onResult = 0;
    BooleanEdge& s = E(started);
    s.onResult = 1;
    s.atBack = e.atBack;
    s.loop = l;
}

void Pure_Boolean::CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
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
        s.countB = static_cast<int16_t>(curB);
        CrossCounts(s, &runA, &runB);
        if (i + 1 < startedCount && startedGroups[i] != startedGroups[i + 1]) {
            curA = runA;
            curB = runB;
        }
    }
}

void Pure_Boolean::CloseEndingPairs(int endedCount, int* endedIds, int*, int vertex)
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
                if ((r == 1 && !ej.forward && ei.forward) || (r == 2 && ej.forward && !ei.forward)) {
                    CloseAtVertex(vertex, endedIds[j], endedIds[i]);
                    resume = j + 1;
                    break;
                }
            }
        }
        i = std::max(resume, i + 1);
    }
}

void Pure_Boolean::PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex,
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
    const int depth = ShareOf(savedA[e], endedCount) - ShareOf(savedB[e], endedCount);
    for (int i = 0; i < startedCount; ++i) {
        const int s = startedIds[i];
        if (OnResult(s)) {
            if (s == boundary)
                return;
            throw AlgoDegenerate;
        }
        const int d = ShareOf(E(s).countA, startedCount) - ShareOf(E(s).countB, startedCount);
        if (d >= 0 && d <= depth && Forward(s) == Forward(boundary)) {
            PassAtVertex(vertex, s, boundary, -1, -1);
            return;
        }
    }
    throw AlgoDegenerate;
}

void Pure_Boolean::PassGroups(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                              int* startedIds, int* startedGroups, int vertex, int* savedA, int* savedB)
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
            s += Forward(startedIds[i]) ? -1 : 1;
        return s;
    };
    const int firstSum = sum(0, firstEnd);
    const int lastSum = lastGroup != 0 ? sum(lastBegin, startedCount) : 0;
    const auto saved = [savedA, savedB](int i) { return savedA[i] - savedB[i]; };
    const auto topmostOnResult = [&]() { return TopmostOnResult(endedCount, endedIds); };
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
            if (Forward(s) == Forward(boundary) && d >= 0 && WithinLimit(d, limit))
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
            PassAtVertex(vertex, startedIds[choice], boundary, -1, -1);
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
        PassAtVertex(vertex, startedIds[c], endedIds[e], -1, -1);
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
    // A boundary that finds no carrier in the group its rule names looks in the
    // other one: where a corner of one area touches another's coincident edges,
    // the edge that carries it on can lie there.
    if (e1 >= 0) {
        const bool first = firstSum != 0;
        int c = first ? firstCandidate(0, firstEnd, endedIds[e1], saved(e1), true)
                      : firstCandidate(lastBegin, startedCount, endedIds[e1], saved(e1), true);
        if (c == -1)
            c = first ? firstCandidate(lastBegin, startedCount, endedIds[e1], saved(e1), true)
                      : firstCandidate(0, firstEnd, endedIds[e1], saved(e1), true);
        if (c == -2)
            return;
        if (c < 0)
            throw AlgoDegenerate;
        PassAtVertex(vertex, startedIds[c], endedIds[e1], -1, -1);
        if (firstSum == 0)
            return;
    }
    if (e2 >= 0) {
        const bool last = lastSum != 0;
        int c = last ? firstCandidate(lastBegin, startedCount, endedIds[e2], saved(e2), false)
                     : firstCandidate(0, firstEnd, endedIds[e2], saved(e2), false);
        if (c == -1)
            c = last ? firstCandidate(0, firstEnd, endedIds[e2], saved(e2), false)
                     : firstCandidate(lastBegin, startedCount, endedIds[e2], saved(e2), false);
        if (c == -2)
            return;
        if (c < 0)
            throw AlgoDegenerate;
        PassAtVertex(vertex, startedIds[c], endedIds[e2], -1, -1);
    }
}

int Pure_Boolean::ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin,
                                int lastSum, int startedCount, const int* startedIds)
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
            if (Forward(s) == Forward(boundary) && d >= 0 && d <= limit) {
                choice = i;
                limit = d;
            }
            CrossCounts(E(s), &a, &b);
        }
    }
    return choice;
}

void Pure_Boolean::OpenStartingPairs(int startedCount, int* startedIds, int* startedGroups, int lowerId,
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
                ((r == 1 && !ec.forward && ei.forward) || (r == 2 && ec.forward && !ei.forward))) {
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

void Pure_Boolean::OpenStartingPairsAlone(int startedCount, int* startedIds, int* startedGroups, int lowerId,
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

void Pure_Boolean::OpenPairsAlone(int startedCount, int* startedIds, int* startedGroups, int owner,
                                  int vertex)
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
                    ((r == 1 && !ec.forward && ei.forward) || (r == 2 && ec.forward && !ei.forward))) {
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

int Pure_Boolean::TopmostOnResult(int count, const int* ids) const
{
    for (int i = 0; i < count; ++i)
        if (OnResult(ids[i]))
            return i;
    return -1;
}

void Pure_Boolean::ConnectCoincidentGroup(int vertex, int endedCount, int* endedIds, int* endedSlots,
                                          int startedCount, int* startedIds, int* startedGroups, int lowerId)
{
    // The region above the group and the loop owning it.
    int topA = lowerId == -1 ? 0 : E(lowerId).countA;
    int topB = lowerId == -1 ? 0 : E(lowerId).countB;
    int topOwner = EdgeOwnerLoop(lowerId);
    if (endedCount > 0) {
        topA = E(endedIds[0]).countA;
        topB = E(endedIds[0]).countB;
        int owner = E(endedIds[0]).owner;
        for (int i = 1; owner == -1 && i < endedCount && endedSlots[i] == endedSlots[0]; ++i)
            owner = E(endedIds[i]).owner;
        topOwner = FindLoop(owner);
        const int outer = FindOuterLoop(topOwner);
        if (outer != -1)
            topOwner = outer;
    }
    // The ending bundles top to bottom, each with the one edge that carries its
    // boundary (the loops arriving and leaving there are read before any edge of
    // the group is written: an edge passing through is also a starting edge).
    m_endingBundles.clear();
    int a = topA, b = topB;
    for (int i = 0; i < endedCount;) {
        int k = i;
        const bool keptAbove = SideKept(a, b);
        int carrier = -1, carriers = 0;
        for (; k < endedCount && endedSlots[k] == endedSlots[i]; ++k) {
            CrossCounts(E(endedIds[k]), &a, &b);
            if (OnResult(endedIds[k])) {
                carrier = endedIds[k];
                ++carriers;
            }
        }
        const bool keptBelow = SideKept(a, b);
        if (keptAbove != keptBelow) {
            // On the left of the vertex the kept wedge follows a bundle clockwise when
            // it lies above it: the loop leaves the vertex along the edge (its front).
            const bool departs = keptAbove;
            if (carriers != 1 || Forward(carrier) == departs || (E(carrier).atBack == 1) == departs)
                throw AlgoDegenerate;
            m_endingBundles.push_back({i, k, false, departs, carrier, FindLoop(E(carrier).loop)});
        } else if (carriers != 0) {
            throw AlgoDegenerate;
        }
        i = k;
    }
    const int bottomA = a, bottomB = b;
    for (int i = 0; i < endedCount; ++i)
        E(endedIds[i]).onResult = 0;
    // The starting bundles top to bottom: each edge gets the counts above its bundle.
    m_bundleEnds.clear();
    m_bundleStart.clear();
    a = topA;
    b = topB;
    for (int i = 0; i < startedCount;) {
        const int aboveA = a, aboveB = b;
        int k = i;
        for (; k < startedCount && startedGroups[k] == startedGroups[i]; ++k)
            CrossCounts(E(startedIds[k]), &a, &b);
        for (int j = i; j < k; ++j) {
            BooleanEdge& s = E(startedIds[j]);
            s.countA = aboveA;
            s.countB = static_cast<int16_t>(aboveB);
            s.onResult = 0;
        }
        m_bundleStart.push_back(static_cast<int>(m_bundleEnds.size()));
        const bool keptAbove = SideKept(aboveA, aboveB), keptBelow = SideKept(a, b);
        // On the right of the vertex the kept wedge follows a bundle clockwise when
        // it lies below it.
        if (keptAbove != keptBelow)
            m_bundleEnds.push_back({i, k, true, keptBelow, -1, -1});
        i = k;
    }
    // Both sides must come down to the region below the group.
    if (a != bottomA || b != bottomB)
        throw AlgoDegenerate;
    // Clockwise from above: the starting bundles top to bottom, the ending ones
    // bottom to top.
    for (auto it = m_endingBundles.rbegin(); it != m_endingBundles.rend(); ++it)
        m_bundleEnds.push_back(*it);
    const int n = static_cast<int>(m_bundleEnds.size());
    const int first = FirstLeaving(m_bundleEnds);
    for (int t = 0; t < n; t += 2)
        ConnectBundles(vertex, m_bundleEnds[static_cast<std::size_t>((first + t) % n)],
                       m_bundleEnds[static_cast<std::size_t>((first + t + 1) % n)], startedIds, topOwner);
    // The owner of the region above each starting bundle: the loop of the kept wedge
    // it lies in, else the loop owning the region round the group.
    for (int g = 0, i = 0; i < startedCount; ++g) {
        int owner = topOwner;
        if (n > 0) {
            const BundleEnd& above = m_bundleEnds[static_cast<std::size_t>(
                (m_bundleStart[static_cast<std::size_t>(g)] + n - 1) % n)];
            if (above.departs)
                owner = FindLoop(above.loop);
        }
        const int group = startedGroups[i];
        for (; i < startedCount && startedGroups[i] == group; ++i)
            E(startedIds[i]).owner = owner;
    }
}

int Pure_Boolean::BundleCarrier(const BundleEnd& bundle, const int* startedIds, int preferred) const
{
    // The edge must run with the kept side on its right: forward where the loop
    // leaves the vertex. An edge passing straight through with its loop goes on
    // carrying it; else the first edge that runs that way and is no frame line.
    int any = -1;
    for (int j = bundle.first; j < bundle.last; ++j) {
        const int s = startedIds[j];
        if (Forward(s) != bundle.departs)
            continue;
        if (s == preferred)
            return s;
        if (any == -1 ||
            (edges[static_cast<std::size_t>(any)].mark == 2 && edges[static_cast<std::size_t>(s)].mark != 2))
            any = s;
    }
    if (any == -1)
        throw AlgoDegenerate;
    return any;
}

void Pure_Boolean::ConnectBundles(int vertex, BundleEnd& d, BundleEnd& a, const int* startedIds, int topOwner)
{
    if (!d.started && !a.started) {
        d.loop = a.loop = JoinLoopsAt(vertex, a.loop, d.loop);
        return;
    }
    if (d.started && a.started) {
        // The kept wedge between them (the leaving one above): a new outer loop; the
        // kept wedge round them: a hole of the region the group lies in.
        d.edge = BundleCarrier(d, startedIds, -1);
        a.edge = BundleCarrier(a, startedIds, -1);
        GeomSegment* in = Head(m_edgeList[static_cast<std::size_t>(a.edge)], vertex);
        GeomSegment* out = Tail(m_edgeList[static_cast<std::size_t>(d.edge)], vertex);
        if (!in || !out)
            throw AlgoDegenerate;
        const int l = NewLoop(d.first < a.first ? -1 : topOwner);
        LoopPieceList& pieces = loops[static_cast<std::size_t>(l)].pieces;
        pieces.push_back(Piece(a.edge, in));
        pieces.push_back(Piece(d.edge, out));
        BooleanEdge& ea = E(a.edge);
        BooleanEdge& ed = E(d.edge);
        ea.onResult = ed.onResult = 1;
        ea.loop = ed.loop = l;
        ea.atBack = 0;
        ed.atBack = 1;
        d.loop = a.loop = l;
        return;
    }
    BundleEnd& ended = d.started ? a : d;
    BundleEnd& started = d.started ? d : a;
    const int l = FindLoop(ended.loop);
    const bool back = started.departs;  // the loop arrived along the ending edge
    started.edge = BundleCarrier(started, startedIds, ended.edge);
    BooleanEdge& s = E(started.edge);
    if (started.edge != ended.edge) {
        CheckTurn(started.edge);
        CutLoopEnd(l, back, vertex);
        GeomSegment* segment = m_edgeList[static_cast<std::size_t>(started.edge)];
        GeomSegment* part = back ? Tail(segment, vertex) : Head(segment, vertex);
        if (!part)
            throw AlgoDegenerate;
        LoopPieceList& pieces = loops[static_cast<std::size_t>(l)].pieces;
        if (back)
            pieces.push_back(Piece(started.edge, part));
        else
            pieces.push_front(Piece(started.edge, part));
    }
    s.onResult = 1;
    s.loop = l;
    s.atBack = back ? 1 : 0;
    d.loop = a.loop = l;
}
