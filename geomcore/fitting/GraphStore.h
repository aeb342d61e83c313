#pragma once
// The directed graph under the loop and long-contour detectors: vertices and edges
// addressed by consecutive ids (never reused; removal only marks a record), each
// carrying a payload the store does not own. An edge is listed at its tail vertex;
// the store also keeps, for itself, the edges entering each vertex, so that removing
// a vertex costs its own edges rather than a pass over every edge.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

using GraphId = int32_t;

class DataClass {
public:
    DataClass() = default;
    DataClass(const DataClass&) = default;
    DataClass& operator=(const DataClass&) = default;
    virtual ~DataClass() = default;
    virtual bool Less(const DataClass& other) const;
    virtual bool Equal(const DataClass& other) const;
};

// A vertex position; compared exactly, x first.
class GeomVertexData : public DataClass {
public:
    GeomVertexData() = default;
    GeomVertexData(double px, double py) : x(px), y(py) {}
    bool Less(const DataClass& other) const override;
    bool Equal(const DataClass& other) const override;
    double x = 0.0;
    double y = 0.0;
};

// A half-edge payload ordered by the angle at which it leaves its vertex; Equal, a
// subclass's own, decides between equal angles.
class HalfEdgeAngleData : public DataClass {
public:
    bool Less(const DataClass& other) const override;
    bool used = false;
    bool forward = true;      // runs in its contour's own direction
    double startAngle = 0.0;  // radians, [0, 2pi)
};

// The loop engine's half-edge payload: ordered by startAngle, then probeAngle.
class EdgeData : public HalfEdgeAngleData {
public:
    // The tie-break of Less: equal startAngle and a smaller probeAngle.
    bool Equal(const DataClass& other) const override;
    double probeAngle = 0.0;
    double areaTerm = 0.0;
    GraphId twin = -1;
    GraphId rank = -1;
};

// The edge ids at a vertex, in order: the first few kept in the list itself (most
// vertices have no more), the rest on the heap.
class EdgeIdList {
public:
    using value_type = GraphId;
    using iterator = GraphId*;
    using const_iterator = const GraphId*;

    EdgeIdList() = default;
    EdgeIdList(const EdgeIdList& other) { Append(other); }
    EdgeIdList& operator=(const EdgeIdList& other)
    {
        if (this != &other) {
            EdgeIdList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    EdgeIdList(EdgeIdList&& other) noexcept { Take(other); }
    EdgeIdList& operator=(EdgeIdList&& other) noexcept
    {
        if (this != &other)
            Take(other);
        return *this;
    }
    ~EdgeIdList() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    GraphId* begin() { return Ids(); }
    GraphId* end() { return Ids() + m_size; }
    const GraphId* begin() const { return Ids(); }
    const GraphId* end() const { return Ids() + m_size; }
    GraphId& operator[](std::size_t i) { return Ids()[i]; }
    const GraphId& operator[](std::size_t i) const { return Ids()[i]; }
    GraphId front() const { return Ids()[0]; }
    GraphId back() const { return Ids()[m_size - 1]; }
    // Nothing changes when the room cannot be had (std::bad_alloc).
    void push_back(GraphId id)
    {
        if (m_size == m_capacity)
            Grow();
        Ids()[m_size++] = id;
    }
    void pop_back() { --m_size; }
    void clear() { m_size = 0; }
    GraphId* erase(GraphId* at)
    {
        std::copy(at + 1, end(), at);
        --m_size;
        return at;
    }
    friend bool operator==(const EdgeIdList& a, const std::vector<GraphId>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr std::uint32_t kInPlace = 4;
    GraphId* Ids() { return m_heap ? m_heap.get() : m_inPlace; }
    const GraphId* Ids() const { return m_heap ? m_heap.get() : m_inPlace; }
    void Grow()
    {
        const std::uint32_t capacity = 2 * m_capacity;
        std::unique_ptr<GraphId[]> ids(new GraphId[capacity]);
        std::copy(begin(), end(), ids.get());
        m_heap = std::move(ids);
        m_capacity = capacity;
    }
    void Append(const EdgeIdList& other)
    {
        for (GraphId id : other)
            push_back(id);
    }
    void Take(EdgeIdList& other)
    {
        m_heap = std::move(other.m_heap);
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        std::copy(other.m_inPlace, other.m_inPlace + kInPlace, m_inPlace);
        other.m_size = 0;
        other.m_capacity = kInPlace;
    }

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInPlace;
    GraphId m_inPlace[kInPlace] = {};
    std::unique_ptr<GraphId[]> m_heap;
};

struct VertexRecord {
    bool removed = false;
    EdgeIdList edgeIds;  // edges whose tail this is
    DataClass* data = nullptr;
    EdgeIdList inIds;  // edges whose head this is (the store's own index)
};

struct EdgeRecord {
    bool removed = false;
    GraphId from = -1;
    GraphId to = -1;
    DataClass* data = nullptr;
};

class GraphDB {
public:
    GraphDB() { Reset(10); }
    GraphDB(const GraphDB&) = default;
    GraphDB& operator=(const GraphDB&) = default;
    GraphDB(GraphDB&&) noexcept = default;
    GraphDB& operator=(GraphDB&&) noexcept = default;
    virtual ~GraphDB() = default;
    // Called after every removal.
    virtual void GraphChanged() {}

    // A vertex at (x, y) whose payload is appended to data (elements never move).
    GraphId AddVertexAt(std::deque<GeomVertexData>& data, double x, double y);

    GraphId AddVertex(DataClass* data);
    // Both ends must be valid vertices, else AlgoException 6 and nothing changes.
    GraphId AddEdge(GraphId from, GraphId to, DataClass* data);
    GraphId AddEdgePair(GraphId a, GraphId b, DataClass* data);
    void RemoveVertex(GraphId id, bool deleteData);
    void RemoveEdge(GraphId from, GraphId to, bool deleteData);
    void RemoveEdgeAt(GraphId edge, bool deleteData);
    void RemoveEdgePair(GraphId a, GraphId b, bool deleteData);
    bool IsValidVertex(GraphId id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < vertices.size() &&
               !vertices[static_cast<std::size_t>(id)].removed;
    }
    bool IsValidEdge(GraphId id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < edges.size() &&
               !edges[static_cast<std::size_t>(id)].removed;
    }
    void SortVertexEdges(GraphId id);
    void SortAllVertexEdges();
    void GetSortedVertices(std::deque<GraphId>& out) const;
    void GetSortedEdges(std::deque<GraphId>& out) const;
    void Reset(int block);

    std::size_t Degree(GraphId v) const { return vertices[static_cast<std::size_t>(v)].edgeIds.size(); }

    GraphId liveVertexCount = 0;
    GraphId liveEdgeCount = 0;
    int adjacencyBlock = 10;
    std::deque<VertexRecord> vertices;
    std::deque<EdgeRecord> edges;

private:
    // Takes the edge out of its head's entering list.
    void UnlinkHead(GraphId edge);
    void MarkRemoved(GraphId edge, bool deleteData);
};
