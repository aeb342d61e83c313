/*
 * Stores a directed graph as two growing lists whose indices serve as ids, and sorts vertices and
 * edges through the Less of their payloads. A live edge is entered in two places, its tail's
 * edgeIds and its head's inIds, and the add and remove methods keep both in step with the live
 * counts. Removal marks the record and leaves it in its slot, so other ids stay valid until Reset.
 * Payloads are held by pointer and have to outlive their use here.
 */
#include "geomcore/fitting/GraphStore.h"

#include <algorithm>

#include "geomcore/kernel/GeomVector.h"

bool DataClass::Less(const DataClass&) const { return false; }
bool DataClass::Equal(const DataClass&) const { return false; }

bool GeomVertexData::Less(const DataClass& other) const
{
    // The cast is unchecked, so payloads that are sorted together must all be of this type.
    const auto& o = static_cast<const GeomVertexData&>(other);
    return x < o.x || (x == o.x && y < o.y);
}

bool GeomVertexData::Equal(const DataClass& other) const
{
    const auto& o = static_cast<const GeomVertexData&>(other);
    return x == o.x && y == o.y;
}

bool HalfEdgeAngleData::Less(const DataClass& other) const
{
    if (startAngle < static_cast<const HalfEdgeAngleData&>(other).startAngle)
        return true;
    // Also reached when this startAngle is the larger one. An override of Equal must therefore
    // test for equal angles itself and be false for a payload against itself, or std::sort gets an
    // inconsistent order.
    return Equal(other);
}

bool EdgeData::Equal(const DataClass& other) const
{
    const auto& o = static_cast<const EdgeData&>(other);
    // With equal start angles, probe angles 0.2 and 0.3 put the first payload ahead, and the
    // reverse comparison is false.
    return startAngle == o.startAngle && probeAngle < o.probeAngle;
}

GraphId GraphDB::AddVertex(DataClass* data)
{
    VertexRecord& r = vertices.emplace_back();
    r.data = data;
    ++liveVertexCount;
    return static_cast<GraphId>(vertices.size() - 1);
}

GraphId GraphDB::AddVertexAt(std::deque<GeomVertexData>& data, double x, double y)
{
    // The payload is stored first because the vertex keeps its address; it is taken out again if
    // the vertex cannot be added.
    data.emplace_back(x, y);
    try {
        return AddVertex(&data.back());
    } catch (...) {
        data.pop_back();
        throw;
    }
}

GraphId GraphDB::AddEdge(GraphId from, GraphId to, DataClass* data)
{
    if (!IsValidVertex(from) || !IsValidVertex(to))
        ThrowAlgoException(AlgoInvalidInput);
    const auto id = static_cast<GraphId>(edges.size());
    auto& tail = vertices[static_cast<std::size_t>(from)].edgeIds;
    auto& head = vertices[static_cast<std::size_t>(to)].inIds;
    // Three lists grow in turn, and a failure in one undoes those before it, so no list ever names
    // an edge that does not exist. The live count rises only after all three have succeeded.
    edges.push_back({false, from, to, data});
    try {
        tail.push_back(id);
        try {
            head.push_back(id);
        } catch (...) {
            tail.pop_back();
            throw;
        }
    } catch (...) {
        edges.pop_back();
        throw;
    }
    ++liveEdgeCount;
    return id;
}

GraphId GraphDB::AddEdgePair(GraphId a, GraphId b, DataClass* data)
{
    const GraphId first = AddEdge(a, b, data);
    // A loop edge is entered once. Otherwise the reverse edge gets the id right after the returned
    // one.
    if (a != b)
        AddEdge(b, a, data);
    return first;
}

void GraphDB::UnlinkHead(GraphId edge)
{
    auto& in = vertices[static_cast<std::size_t>(edges[static_cast<std::size_t>(edge)].to)].inIds;
    auto it = std::find(in.begin(), in.end(), edge);
    if (it != in.end())
        in.erase(it);
}

// Leaves the adjacency lists alone, so callers take the edge out of both of them first.
void GraphDB::MarkRemoved(GraphId edge, bool deleteData)
{
    EdgeRecord& r = edges[static_cast<std::size_t>(edge)];
    if (deleteData && r.data != nullptr)
        delete r.data;
    r.removed = true;
    --liveEdgeCount;
}

void GraphDB::RemoveVertex(GraphId id, bool deleteData)
{
    if (!IsValidVertex(id))
        return;
    VertexRecord& v = vertices[static_cast<std::size_t>(id)];
    // Leaving edges (a loop edge included) are marked; their ids die with the vertex.
    for (GraphId e : v.edgeIds) {
        EdgeRecord& r = edges[static_cast<std::size_t>(e)];
        if (r.removed)
            continue;
        // A loop edge is listed in this vertex's own inIds, which is cleared as a whole below.
        if (r.to != id)
            UnlinkHead(e);
        r.removed = true;
        --liveEdgeCount;
    }
    // Entering edges leave their tails' lists.
    const EdgeIdList entering = v.inIds;
    // Runs over a copy because RemoveEdgeAt erases from v.inIds on the way. Loop edges are already
    // marked and are skipped. The payloads of edges stay undeleted here, as deleteData concerns
    // the vertex payload only.
    for (GraphId e : entering)
        if (!edges[static_cast<std::size_t>(e)].removed)
            RemoveEdgeAt(e, false);
    v.inIds.clear();
    if (deleteData && v.data != nullptr)
        delete v.data;
    v.removed = true;
    --liveVertexCount;
    // Each entering edge has already caused a call of its own while the vertex still counted as
    // live. With two entering edges an override is called three times, and only the last call sees
    // the vertex gone.
    GraphChanged();
}

// Takes the first match in the tail's list order, so with parallel edges a previous sort can
// decide which one goes. No match leaves the graph unchanged, without a GraphChanged call.
void GraphDB::RemoveEdge(GraphId from, GraphId to, bool deleteData)
{
    if (!IsValidVertex(from))
        return;
    auto& list = vertices[static_cast<std::size_t>(from)].edgeIds;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const GraphId e = *it;
        if (edges[static_cast<std::size_t>(e)].to != to)
            continue;
        list.erase(it);
        UnlinkHead(e);
        MarkRemoved(e, deleteData);
        GraphChanged();
        return;
    }
}

void GraphDB::RemoveEdgeAt(GraphId edge, bool deleteData)
{
    // The id must be one that AddEdge returned since the last Reset, as its range is not checked.
    const EdgeRecord& r = edges[static_cast<std::size_t>(edge)];
    // With several edges between one pair, the one named goes.
    auto& list = vertices[static_cast<std::size_t>(r.from)].edgeIds;
    auto it = std::find(list.begin(), list.end(), edge);
    if (r.removed || !IsValidVertex(r.from) || it == list.end()) {
        RemoveEdge(r.from, r.to, deleteData);
        return;
    }
    list.erase(it);
    UnlinkHead(edge);
    MarkRemoved(edge, deleteData);
    GraphChanged();
}

void GraphDB::RemoveEdgePair(GraphId a, GraphId b, bool deleteData)
{
    RemoveEdge(a, b, deleteData);
    if (a != b)
        RemoveEdge(b, a, deleteData);
}

namespace {

// Sorting compares payloads: a record without one cannot be placed.
template <class Records, class Ids>
void RequirePayloads(const Records& records, const Ids& ids)
{
    for (GraphId i : ids)
        if (records[static_cast<std::size_t>(i)].data == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
}

}  // namespace

void GraphDB::SortVertexEdges(GraphId id)
{
    if (!IsValidVertex(id))
        return;
    auto& list = vertices[static_cast<std::size_t>(id)].edgeIds;
    // Checked before sorting because the comparison dereferences both payloads; when this throws,
    // the list keeps its order.
    RequirePayloads(edges, list);
    std::sort(list.begin(), list.end(), [this](GraphId a, GraphId b) {
        return edges[static_cast<std::size_t>(a)].data->Less(*edges[static_cast<std::size_t>(b)].data);
    });
}

void GraphDB::SortAllVertexEdges()
{
    // Removed vertices are passed over by SortVertexEdges. If a missing payload throws, the
    // vertices before it are already sorted.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        SortVertexEdges(static_cast<GraphId>(i));
}

void GraphDB::GetSortedVertices(std::deque<GraphId>& out) const
{
    // With no live vertex out is left as it came, not cleared.
    if (liveVertexCount <= 0)
        return;
    out.clear();
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!vertices[i].removed)
            out.push_back(static_cast<GraphId>(i));
    RequirePayloads(vertices, out);
    std::sort(out.begin(), out.end(), [this](GraphId a, GraphId b) {
        return vertices[static_cast<std::size_t>(a)].data->Less(*vertices[static_cast<std::size_t>(b)].data);
    });
}

void GraphDB::GetSortedEdges(std::deque<GraphId>& out) const
{
    if (liveEdgeCount <= 0)
        return;
    out.clear();
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (!edges[i].removed)
            out.push_back(static_cast<GraphId>(i));
    RequirePayloads(edges, out);
    std::sort(out.begin(), out.end(), [this](GraphId a, GraphId b) {
        return edges[static_cast<std::size_t>(a)].data->Less(*edges[static_cast<std::size_t>(b)].data);
    });
}

// Ids start again at 0 afterwards, so ids from before must not be used any more. Payloads are not
// deleted, and GraphChanged is not called.
void GraphDB::Reset(int block)
{
    adjacencyBlock = block;
    liveVertexCount = 0;
    liveEdgeCount = 0;
    vertices.clear();
    edges.clear();
}
