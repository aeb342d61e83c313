#pragma once
// The directed graph under the loop and long-contour detectors: vertices and edges
// addressed by consecutive ids (never reused; removal only marks a record), each
// carrying a payload the store does not own. An edge is listed at its tail vertex;
// the store also keeps, for itself, the edges entering each vertex, so that removing
// a vertex costs its own edges rather than a pass over every edge.
#include <cstdint>
#include <deque>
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

struct VertexRecord {
    bool removed = false;
    std::vector<GraphId> edgeIds;  // edges whose tail this is
    DataClass* data = nullptr;
    std::vector<GraphId> inIds;  // edges whose head this is (the store's own index)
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
