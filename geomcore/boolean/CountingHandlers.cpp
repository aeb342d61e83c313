// The counting handlers of Pure_Boolean at plain vertices (a contour's start, end
// and pass-through vertex), the counting rule, the comparison of two regions and
// the handlers' loading; the general groups are in CountingGroups.cpp.

#include <memory>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/shared/AlgoException.h"

namespace {
// One value per thread, so a scope opened on one thread leaves the path of the others alone, and a
// new thread begins at Labels whatever its creator had set.
thread_local BooleanPath t_shapeFunctionPath = BooleanPath::Labels;
}  // namespace

BooleanPath ShapeFunctionPath() { return t_shapeFunctionPath; }

// Remembers the path in force and the destructor puts it back, so nested scopes must end in
// reverse order, on the thread that opened them.
BooleanPathScope::BooleanPathScope(BooleanPath path) : m_before(t_shapeFunctionPath)
{
    t_shapeFunctionPath = path;
}

BooleanPathScope::~BooleanPathScope() { t_shapeFunctionPath = m_before; }

void Pure_Boolean::LoadInput()
{
    if (path == BooleanPath::Handlers && HasHandlers())
        LoadOriented();
    else
        UnionSweep::LoadInput();
}

void Pure_Boolean::LoadOriented()
{
    if (!inputRecords)
        return;
    const int before = static_cast<int>(m_vertexList.size());
    // Runs in step with the edges added below: it is the index of the next edge, which the
    // vertices use to name their edges.
    int edge = static_cast<int>(m_edgeList.size());
    for (std::size_t r = 0; r < inputRecords->size(); ++r) {
        const GeomShapeRecord* rec = (*inputRecords)[r];
        if (!rec)
            continue;
        const ShapeTagRecord* tag = recordTagMode == 1 ? rec->tagRecord : nullptr;
        // Orientation 1 gives the first contour family 1 and the later ones 0; other orientations
        // give 0 first, then 1. An empty contour adds no edges but still counts as the first.
        int family = rec->orientation == 1 ? 1 : 0;
        for (const GeomContour* contour : rec->contours) {
            const std::deque<GeomSegment*>& segments = contour->segments;
            const int first = edge;
            const int count = static_cast<int>(segments.size());
            // A first contour turns clockwise, a later one counter-clockwise (y up),
            // so that crossing an edge downwards counts the region below it in.
            const double area = count == 0 ? 0.0 : ContourArea(segments, segments.front()->start);
            // Afterwards a family 0 contour has no negative area and a family 1 contour no
            // positive one; a contour of zero area stays as it came.
            const bool reverse = family == 1 ? area > 0.0 : area < 0.0;
            // With first = 10 and count = 4 the vertices get the edge pairs (10, 13), (11, 10),
            // (12, 11) and (13, 12).
            int previous = first + count - 1;  // the contour's last edge ends at its first vertex
            for (int k = 0; k < count; ++k) {
                // Reversal takes the segments from last to first as well as turning each one, so
                // s0, s1, s2 load as r2, r1, r0 and still join end to start.
                GeomSegment* loaded =
                    reverse ? m_segmentStore->Adopt(
                                  ReversedSegment(segments[static_cast<std::size_t>(count - 1 - k)], 1))
                            : GeomSegmentStore::Checked(segments[static_cast<std::size_t>(k)]);
                AddInputEdge(0, tag, IsForward(loaded), family, loaded, static_cast<int>(r));
                AddInputVertex(loaded->start, edge, previous);
                previous = edge++;
            }
            family = rec->orientation == 1 ? 0 : 1;
        }
    }
    NoteContourVertices(before);
}

// The old contents are dropped and the new entries are uninitialised, so callers must write an
// entry before reading it.
void Pure_Boolean::SetScratchCapacity(int capacity)
{
    m_savedA.reset(new int[static_cast<std::size_t>(capacity)]);
    m_savedB.reset(new int[static_cast<std::size_t>(capacity)]);
    m_scratchCapacity = capacity;
}

// Compares the depths a - b and c - d: 1 when the second side is deeper, 2 when the first is. So
// (0, 0, 1, 0) gives 1 and (1, 0, 1, 1) gives 2. A 0 means equal depths, but also a negative count
// or a negative depth on either side.
int Pure_Boolean::CompareSides(int a, int b, int c, int d) const
{
    if (a < 0 || b < 0 || c < 0 || d < 0)
        return 0;
    if (d > c || b > a)
        return 0;
    const int e = (a - b) - (c - d);
    return e < 0 ? 1 : e > 0 ? 2 : 0;
}

// The edge keeps the counts from before the crossing, so they must be copied before CrossCounts
// moves the running ones on. The running owner is not changed here; a caller that needs another
// one sets it.
void Pure_Boolean::CrossEdge(BooleanEdge* running, BooleanEdge* edge) const
{
    edge->countA = running->countA;
    edge->countB = running->countB;
    edge->owner = running->owner;
    int a = running->countA, b = running->countB;
    CrossCounts(*edge, &a, &b);
    running->countA = a;
    running->countB = static_cast<int16_t>(b);
}

void Pure_Boolean::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                  int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                  int upperId, int lowerId)
{
    if (m_handlerPath)
        CountingCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                        startedGroups, upperId, lowerId);
    else
        UnionSweep::ProcessCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount,
                                   startedIds, startedGroups, upperId, lowerId);
}

void Pure_Boolean::CountingCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                   int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                   int upperId, int lowerId)
{
    if (vertexCount >= 2) {
        MatchPairDirections(vertexCount, pairs);
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
        return;
    }
    // Only a single vertex with a zero pair code and a kind other than 2 is plain enough for the
    // short cases below.
    if (pairs[0].code[0] != 0 || m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].kind == 2) {
        ProcessGeneralCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount, startedIds,
                              startedGroups, upperId, lowerId);
        return;
    }
    if (startedCount == 2 && endedCount == 0) {
        const int owner = EdgeOwnerLoop(lowerId);
        // An edge's counts describe the region above it, so the edge below the vertex supplies the
        // surrounding counts; -1 means there is none, and both start at 0.
        const int baseA = lowerId == -1 ? 0 : E(lowerId).countA;
        const int baseB = lowerId == -1 ? 0 : E(lowerId).countB;
        // The contour comes in along one edge and leaves along the other, so their directions must
        // differ. Otherwise crossing both would not lead back to the surrounding counts that
        // OpenAtStart gives the upper edge.
        if (E(startedIds[0]).forward == E(startedIds[1]).forward)
            FlipDirection(startedIds[0], &E(startedIds[0]), startedIds[1]);
        OpenAtStart(startedIds[1], startedIds[0], baseA, baseB, owner);
    } else if (endedCount == 2 && startedCount == 0) {
        CloseAtEnd(endedIds[1], endedIds[0]);
    } else if (endedCount == 1 && startedCount == 1) {
        BooleanEdge& s = E(startedIds[0]);
        BooleanEdge& e = E(endedIds[0]);
        // The started edge carries on the ended one with the same region above it, so counts and
        // owner pass over unchanged.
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

// Works out the region between the two edges and opens a loop there if the keep rule and MayOpen
// both agree. Both edges must be of one family, since the upper one has to undo what the lower one
// did to the counts.
void Pure_Boolean::OpenAtStart(int lower, int upper, int baseA, int baseB, int owner)
{
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    if (lo.family != up.family)
        throw AlgoDegenerate;
    lo.countA = baseA;
    lo.countB = static_cast<int16_t>(baseB);
    // Family 1 moves countA and family 0 moves countB. From base (0, 0), a backward family 1 edge
    // gives (1, 0); from base (1, 0), a forward family 0 edge gives (1, 1).
    if (lo.family != 0)
        lo.countA = baseA - (lo.forward ? 1 : -1);
    else
        lo.countB = static_cast<int16_t>(baseB - (lo.forward ? -1 : 1));
    const int r = CompareSides(baseA, baseB, lo.countA, lo.countB);
    if (Keeps(r, baseA - baseB, lo.countA - lo.countB) && MayOpen(lower, upper)) {
        // With r == 1 the region between is deeper than its surroundings, so the loop is an outer
        // one without an owner; otherwise it is a hole and belongs to the surrounding loop.
        const int l = NewLoop(r == 1 ? -1 : owner);
        ResultLoop& loop = loops[static_cast<std::size_t>(l)];
        GeomSegment* ls = m_edgeList[static_cast<std::size_t>(lower)];
        GeomSegment* us = m_edgeList[static_cast<std::size_t>(upper)];
        loop.pieces.push_back(Piece(r == 1 ? lower : upper, r == 1 ? ls : us));
        loop.pieces.push_back(Piece(r == 1 ? upper : lower, r == 1 ? us : ls));
        lo.onResult = up.onResult = 1;
        lo.loop = up.loop = l;
        // atBack must agree with the order of the two pushes above, because PassThrough extends
        // the loop at the end it names.
        lo.atBack = r == 1 ? 0 : 1;
        up.atBack = r == 1 ? 1 : 0;
        lo.owner = r == 1 ? l : owner;
    } else {
        lo.owner = owner;
    }
    // Above the upper edge lies the same surrounding region as below the lower one, so the base
    // counts return.
    up.countA = baseA;
    up.countB = static_cast<int16_t>(baseB);
    up.owner = owner;
}

// When both edges lie on the same loop, their meeting closes it and nothing moves. Two different
// loops are joined, with the flag telling at which end of its loop the lower edge sits. One edge
// on the result without the other is degenerate.
void Pure_Boolean::CloseAtEnd(int lower, int upper)
{
    const int a = EdgeLoop(lower), b = EdgeLoop(upper);
    if (a == -1 && b == -1)
        return;
    if (a == -1 || b == -1)
        throw AlgoDegenerate;
    if (a != b)
        MoveLoop(a, b, E(lower).atBack == 1);
}

// The ended edge must be on the result, since its loop number is used as an index unchecked. The
// started edge's piece goes on at the same end and takes over that end's atBack and loop, ready
// for the next vertex.
void Pure_Boolean::PassThrough(int started, int ended)
{
    const int l = EdgeLoop(ended);
    BooleanEdge& e = E(ended);
    BooleanEdge& s = E(started);
    ResultLoop& loop = loops[static_cast<std::size_t>(l)];
    const LoopPiece piece = Piece(started, m_edgeList[static_cast<std::size_t>(started)]);
    if (e.atBack == 0)
        loop.pieces.push_front(piece);
    else
        loop.pieces.push_back(piece);
    s.onResult = 1;
    s.atBack = e.atBack;
    s.loop = l;
}
