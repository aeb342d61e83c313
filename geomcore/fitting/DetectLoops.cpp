// The loop engine: bounded faces of a graph of contours.
#include <algorithm>
#include <cmath>

#include "geomcore/fitting/ContourDetectors.h"
#include "geomcore/fitting/DistortionParts.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentReverse.h"

// Finds the bounded faces of a graph of contours by walking its half-edges. LoadEdge builds a
// contour's chain and its reversed copy, and keeps of each only two angles, an area term and the
// twin link. RunAlgorithm first peels edges that end at a vertex of degree 1, then ranks the
// half-edges around each vertex and steps from rank to rank until a walk closes. The sign of the
// summed area terms separates faces from outer walks, of which only the bridges are reported.
// Ranks are set after peeling, because removals shift the positions they stand for.
void ReverseSegmentChain(const std::deque<GeomSegment*>& source, std::deque<GeomSegment*>& destination)
{
    for (auto it = source.rbegin(); it != source.rend(); ++it) {
        GeomSegment* s = *it;
        if (s->kind != GeomKindLine && s->kind != GeomKindArc && s->kind != GeomKindBezier3)
            ThrowAlgoException(AlgoDegenerate);
        GeomSegment* reversed = nullptr;
        try {
            reversed = s->Reversed(1);
        } catch (const std::bad_alloc&) {
            ThrowAlgoException(AlgoNoMemory);
        }
        if (reversed == nullptr)
            ThrowAlgoException(AlgoNoMemory);
        try {
            destination.push_back(reversed);
        } catch (...) {
            // Nothing else owns the copy until push_back has succeeded.
            delete reversed;
            ThrowAlgoException(AlgoNoMemory);
        }
    }
}

// Walks the chain with a as the length already passed. For lengths 2 and 3 and s = 3.5, the second
// segment is evaluated at (3.5 - 2) / 3 = 0.5. Segments of zero length are passed over, which also
// keeps the division defined.
InterfacePoint PointAtChainLength(const std::deque<GeomSegment*>& chain, double s)
{
    if (chain.empty() || s < 0.0)
        ThrowAlgoException(AlgoDegenerate);
    double a = 0.0;
    for (GeomSegment* segment : chain) {
        const double L = segment->CalculateLength(0.0001);
        if (L > 0.0 && a + L >= s)
            return segment->EvaluateAtRatio((s - a) / L);
        a += L;
    }
    ThrowAlgoException(AlgoInvalidInput);
}

EdgeData DetectLoops::HalfEdgeData(const std::deque<GeomSegment*>& chain, bool forward) const
{
    if (chain.empty())
        ThrowAlgoException(AlgoInvalidInput);
    EdgeData d;
    d.used = false;
    d.forward = forward;
    d.twin = -1;
    d.rank = -1;
    // The same reference point for every half-edge, since IsAreaPositive adds up the terms of
    // different edges.
    const InterfacePoint origin{0.0, 0.0};
    d.areaTerm = ContourArea(chain, &origin);
    InterfacePoint t = chain.front()->StartTangent();
    d.startAngle = DirectionAngle(t);
    // The direction of a short chord also reflects how the chain bends, so it can tell apart
    // chains that leave with the same tangent. A chain shorter than probeLength makes
    // PointAtChainLength throw, and the contour is not loaded.
    InterfacePoint probe = PointAtChainLength(chain, probeLength) - *chain.front()->start;
    d.probeAngle = DirectionAngle(probe);
    return d;
}

GraphId DetectLoops::LoadEdge(GraphId from, GraphId to, const InterfaceContour& contour)
{
    if (contour.segments.empty())
        ThrowAlgoException(AlgoInvalidInput);
    if (!IsValidVertex(from) || !IsValidVertex(to))
        ThrowAlgoException(AlgoInvalidInput);
    // The chains live for this call only: their points in a store kept for the next one.
    struct Scratch {
        PointDeque& points;
        OwnedSegments chain, reversed;
        ~Scratch() { points.clear(); }
    } scratch{m_points, {}, {}};
    BuildGeomContour(contour.segments, 0, scratch.chain.list, &m_points, nullptr, -1.0, 1);
    ReverseSegmentChain(scratch.chain.list, scratch.reversed.list);
    EdgeData forwardData = HalfEdgeData(scratch.chain.list, true);
    EdgeData backwardData = HalfEdgeData(scratch.reversed.list, false);
    // Every check is made: from here on the pair goes in whole or not at all.
    const std::size_t before = edgeData.size();
    const std::size_t edgesBefore = edges.size();
    try {
        edgeData.push_back(forwardData);
        edgeData.push_back(backwardData);
        const GraphId e1 = AddEdge(from, to, &edgeData[before]);
        const GraphId e2 = AddEdge(to, from, &edgeData[before + 1]);
        // The twin links can only be set once both ids are known; they are also the indices of the
        // two edgeData entries.
        edgeData[before].twin = e2;
        edgeData[before + 1].twin = e1;
        return e1;
    } catch (...) {
        // Undone newest first, because an edge's id is its position in edges. An id is taken off a
        // vertex list only if it is at the back, as AddEdge may have thrown before listing it.
        while (edges.size() > edgesBefore) {
            const EdgeRecord r = edges.back();
            auto& tail = vertices[static_cast<std::size_t>(r.from)].edgeIds;
            auto& head = vertices[static_cast<std::size_t>(r.to)].inIds;
            if (!tail.empty() && tail.back() == static_cast<GraphId>(edges.size() - 1))
                tail.pop_back();
            if (!head.empty() && head.back() == static_cast<GraphId>(edges.size() - 1))
                head.pop_back();
            edges.pop_back();
            --liveEdgeCount;
        }
        // Dropped after the edge records, which were given the addresses of these entries.
        edgeData.resize(before);
        throw;
    }
}

bool DetectLoops::RunAlgorithm(IdLists& loops, IdLists& singles)
{
    PruneDanglingEdges(singles);
    TraceLoops(loops, singles);
    return true;
}

void DetectLoops::PruneDanglingEdges(IdLists& singles)
{
    std::deque<GraphId> Q;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto v = static_cast<GraphId>(i);
        const std::size_t degree = Degree(v);
        if (degree == 0)
            RemoveVertex(v, false);
        else if (degree == 1)
            Q.push_back(v);
    }
    while (!Q.empty()) {
        const GraphId v = Q.front();
        Q.pop_front();
        // The degree may have fallen to 0 while v was waiting: for a lone edge both ends are
        // queued, the first reports it and the second finds nothing left.
        if (Degree(v) == 1) {
            const GraphId e = vertices[static_cast<std::size_t>(v)].edgeIds.front();
            singles.push_back(IdList{e});
            const GraphId w = edges[static_cast<std::size_t>(e)].to;
            // Tested before v is removed, so 2 means that w will be left with one edge and becomes
            // the next end to peel. A degree of 1 here means w is already in the queue.
            if (Degree(w) == 2)
                Q.push_back(w);
        }
        RemoveVertex(v, false);
    }
}

void DetectLoops::IndexVertexEdges()
{
    SortAllVertexEdges();
    for (VertexRecord& v : vertices) {
        GraphId j = 0;
        // The rank is the half-edge's position in its start vertex's list, which lets NextLoopEdge
        // find a neighbour without searching.
        for (GraphId e : v.edgeIds)
            edgeData[static_cast<std::size_t>(e)].rank = j++;
    }
}

void DetectLoops::TraceLoops(IdLists& loops, IdLists& singles)
{
    IndexVertexEdges();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto v = static_cast<GraphId>(i);
        if (!IsValidVertex(v))
            continue;
        const EdgeIdList& around = vertices[i].edgeIds;
        for (std::size_t k = around.size(); k-- > 0;) {
            const GraphId e = around[k];
            if (IsValidEdge(e) && edgeData[static_cast<std::size_t>(e)].used)
                continue;
            IdList L;
            for (GraphId h = e; h != -1; h = NextLoopEdge(h)) {
                L.push_back(h);
                if (!IsValidEdge(h))
                    ThrowAlgoException(AlgoInvalidInput);
                // Marked before the next step is looked up, so the walk stops when it comes back
                // to e.
                edgeData[static_cast<std::size_t>(h)].used = true;
            }
            // A sum of exactly 0 is treated as a loop, not as an outer walk.
            if (IsAreaPositive(L))
                ReportBridges(L, singles);
            else
                loops.push_back(std::move(L));
        }
    }
}

GraphId DetectLoops::NextLoopEdge(GraphId a)
{
    if (!IsValidEdge(a))
        ThrowAlgoException(AlgoInvalidInput);
    const GraphId v = edges[static_cast<std::size_t>(a)].to;
    const GraphId t = edgeData[static_cast<std::size_t>(a)].twin;
    if (!IsValidVertex(v) || Degree(v) <= 1 || !IsValidEdge(t) ||
        edgeData[static_cast<std::size_t>(t)].rank == -1)
        ThrowAlgoException(AlgoInvalidInput);
    // Turns to the entry after the way back, wrapping at the end: with degree 3 and a twin of rank
    // 2, p becomes 3 and then 0.
    std::size_t p = static_cast<std::size_t>(edgeData[static_cast<std::size_t>(t)].rank) + 1;
    if (p >= Degree(v))
        p = 0;
    const GraphId n = vertices[static_cast<std::size_t>(v)].edgeIds[p];
    if (IsUsed(n) || n == a)
        return -1;
    return n;
}

bool DetectLoops::IsAreaPositive(const IdList& loop) const
{
    if (loop.empty())
        ThrowAlgoException(AlgoInvalidInput);
    double sum = 0.0;
    for (GraphId e : loop)
        sum += edgeData[static_cast<std::size_t>(e)].areaTerm;
    return sum > 0.0;
}

// An outer walk passes a bridge once in each direction, so a half-edge whose twin is on the same
// walk is a bridge. The direction walked first is the one reported.
void DetectLoops::ReportBridges(const IdList& loop, IdLists& singles)
{
    if (m_onFace.size() < edgeData.size())
        m_onFace.assign(edgeData.size(), 0);
    for (GraphId e : loop)
        m_onFace[static_cast<std::size_t>(e)] = 1;
    IdList B;
    for (GraphId e : loop) {
        const GraphId t = edgeData[static_cast<std::size_t>(e)].twin;
        // 2 marks an id already taken into B.
        if (t >= 0 && m_onFace[static_cast<std::size_t>(t)] != 0 &&
            m_onFace[static_cast<std::size_t>(e)] != 2 && m_onFace[static_cast<std::size_t>(t)] != 2) {
            B.push_back(e);
            m_onFace[static_cast<std::size_t>(e)] = 2;
        }
    }
    // Clears only the ids of this walk, so the marks are all zero for the next call without
    // refilling the whole array.
    for (GraphId e : loop)
        m_onFace[static_cast<std::size_t>(e)] = 0;
    // Bridges come out by id, not in the order of the walk.
    std::sort(B.begin(), B.end());
    for (GraphId e : B)
        singles.push_back(IdList{e});
}
