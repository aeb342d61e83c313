// The long-contour engine: edges paired at each vertex by turning cost, chains read out.
#include <algorithm>
#include <cmath>
#include <utility>

#include "geomcore/fitting/ContourDetectors.h"
#include "geomcore/kernel/GeomVector.h"

// Pairs the half-edges that leave each vertex, cheapest turn first, and reads the resulting links
// out as chains. LoadEdge stores two half-edges per edge, each with the angle at which it leaves
// its own start vertex. PairAtVertices prices pairs with JoinCost and links them through Join, and
// CollectContours then follows the next links. Twin works on the parity of the ids, so the two
// half-edges of an edge must keep consecutive ids, the even one first. Pairing has to finish
// before collecting, which reads prev and used and sets used itself.
bool DetectLongEdgeData::Equal(const DataClass& other) const
{
    return startAngle == static_cast<const DetectLongEdgeData&>(other).startAngle;
}

GraphId DetectLongContours::LoadEdge(const EdgeTangents& edge)
{
    if (!IsValidVertex(edge.from) || !IsValidVertex(edge.to))
        ThrowAlgoException(AlgoInvalidInput);
    InterfacePoint out = edge.startTangent;
    // Negated to point from the end vertex back into the edge, the way the second half-edge
    // leaves.
    InterfacePoint back = -edge.endTangent;
    DetectLongEdgeData a, b;
    a.forward = true;
    a.startAngle = DirectionAngle(out);
    b.forward = false;
    b.startAngle = DirectionAngle(back);
    const std::size_t before = edgeData.size();
    edgeData.push_back(a);
    edgeData.push_back(b);
    // Growing a deque at its end leaves its elements in place, so this address stays good through
    // later loads.
    const GraphId first = AddEdge(edge.from, edge.to, &edgeData[before]);
    AddEdge(edge.to, edge.from, &edgeData[before + 1]);
    return first;
}

// Both half-edges leave the vertex, so a straight passage has angles pi apart and costs about 0; a
// right angle above the threshold costs half of costWeight. The result -1 rules the pair out.
double DetectLongContours::JoinCost(GraphId a, GraphId b) const
{
    const double d = std::fabs(Data(a).startAngle - Data(b).startAngle);
    if (d > angleThreshold)
        return costWeight * std::fabs(std::sin(d) * 0.5);
    return -1.0;
}

void DetectLongContours::Join(GraphId a, GraphId b)
{
    if (Data(a).used || Data(b).used)
        return;
    // Arriving along a's edge means travelling Twin(a), which therefore goes on with b; the
    // opposite trip arrives on Twin(b) and goes on with a.
    Data(Twin(a)).next = b;
    Data(Twin(b)).next = a;
    Data(b).prev = Twin(a);
    Data(a).prev = Twin(b);
    Data(a).used = true;
    Data(b).used = true;
}

void DetectLongContours::PairAtVertices()
{
    std::vector<JoinCandidate> candidates;
    for (const VertexRecord& v : vertices) {
        candidates.clear();
        const EdgeIdList& ids = v.edgeIds;
        for (std::size_t i = 0; i < ids.size(); ++i)
            for (std::size_t j = i + 1; j < ids.size(); ++j) {
                const double c = JoinCost(ids[i], ids[j]);
                if (c != -1.0)
                    candidates.push_back({c, ids[i], ids[j]});
            }
        // Equal costs keep the order the pairs were listed in; the few pairs of a usual
        // vertex are sorted in place, without the merge sort's buffer.
        const auto cheaper = [](const JoinCandidate& x, const JoinCandidate& y) { return x.cost < y.cost; };
        if (candidates.size() <= 16) {
            for (std::size_t i = 1; i < candidates.size(); ++i)
                for (std::size_t j = i; j > 0 && cheaper(candidates[j], candidates[j - 1]); --j)
                    std::swap(candidates[j], candidates[j - 1]);
        } else {
            std::stable_sort(candidates.begin(), candidates.end(), cheaper);
        }
        // With costs ab 0, ac 0.3 and bc 0.4, ab is joined, Join skips the other two, and c stays
        // a free end.
        for (const JoinCandidate& c : candidates)
            Join(c.first, c.second);
    }
}

void DetectLongContours::CollectContours(IdLists& result, bool edgeIndices)
{
    const auto n = static_cast<GraphId>(edgeData.size());
    std::vector<unsigned char> marked(static_cast<std::size_t>(n), 0);
    auto idOf = [edgeIndices](GraphId h) { return edgeIndices ? h / 2 : h; };
    for (GraphId k = 0; k < n; ++k) {
        if (Data(k).prev != -1)
            continue;
        IdList L;
        // An open chain has a free start at both ends. The walk from the first one sets used on
        // the twins, so the other end adds an empty list.
        if (!Data(k).used) {
            for (GraphId h = k; h != -1; h = Data(h).next) {
                // A chain that closes on itself through k cannot start at k (k has no
                // predecessor), so the walk ends at a free end.
                if (marked[static_cast<std::size_t>(h)] != 0)
                    break;
                L.push_back(idOf(h));
                marked[static_cast<std::size_t>(h)] = 1;
                marked[static_cast<std::size_t>(Twin(h))] = 1;
                Data(Twin(h)).used = true;
            }
        }
        result.push_back(std::move(L));
    }
    // What is still unmarked lies on closed chains, which have no free start; the lowest id opens
    // each one, and marking the twins keeps the reverse direction out.
    for (GraphId k = 0; k < n; ++k) {
        if (marked[static_cast<std::size_t>(k)] != 0)
            continue;
        IdList L;
        for (GraphId h = k; h != -1 && marked[static_cast<std::size_t>(h)] == 0; h = Data(h).next) {
            L.push_back(idOf(h));
            marked[static_cast<std::size_t>(h)] = 1;
            marked[static_cast<std::size_t>(Twin(h))] = 1;
        }
        result.push_back(std::move(L));
    }
}

bool DetectLongContours::RunAlgorithm(IdLists& result, bool edgeIndices)
{
    PairAtVertices();
    CollectContours(result, edgeIndices);
    return true;
}
