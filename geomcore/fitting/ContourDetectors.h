#pragma once
// Loops and long contours of a graph built from contours. Each contour between two
// vertices becomes two half-edges with consecutive ids (its own direction first).
//
// DetectLoops finds the bounded faces of the arrangement: half-edges sorted around
// each vertex by leaving direction, each face traced by leaving a vertex along the
// half-edge after the way back (so the face lies on the right: bounded faces come
// out clockwise), dangling edges peeled first and bridges of the unbounded face
// reported as single half-edges. DetectLongContours pairs the half-edges at each
// vertex greedily by turning cost and reads out the chains of paired edges.
//
// InterfaceDetectLoops and InterfaceDetectLongContours are the exported detectors;
// LoadGraph loads a contour list with the caller's vertex ids or by merging contour
// ends on exactly the same point. Detectors own their engines: they move, they are
// not copied.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "geomcore/fitting/GraphStore.h"
#include "geomcore/kernel/InterfaceRecords.h"

class GeomSegment;

using IdList = std::vector<GraphId>;
using IdLists = std::deque<IdList>;
using ContourList = std::deque<InterfaceContour*>;

// Reversed copies of the chain's segments, last first, sharing its point objects;
// the caller deletes them.
void ReverseSegmentChain(const std::deque<GeomSegment*>& source, std::deque<GeomSegment*>& destination);
// The point at arc length s along the chain (AlgoException 4 for an empty chain or a
// negative s, 6 when the chain is shorter).
InterfacePoint PointAtChainLength(const std::deque<GeomSegment*>& chain, double s);

class DetectLoops : public GraphDB {
public:
    DetectLoops() = default;
    DetectLoops(const DetectLoops&) = delete;
    DetectLoops& operator=(const DetectLoops&) = delete;

    GraphId LoadVertex(double x, double y) { return AddVertexAt(vertexData, x, y); }
    // The contour's two half-edges; the id of the one from from to to.
    GraphId LoadEdge(GraphId from, GraphId to, const InterfaceContour& contour);
    // Dangling edges first, then per traced face the loop or the bridges; true.
    bool RunAlgorithm(IdLists& loops, IdLists& singles);

    void PruneDanglingEdges(IdLists& singles);
    void IndexVertexEdges();
    void TraceLoops(IdLists& loops, IdLists& singles);
    GraphId NextLoopEdge(GraphId a);
    bool IsUsed(GraphId e) const { return IsValidEdge(e) && edgeData[static_cast<std::size_t>(e)].used; }
    bool IsAreaPositive(const IdList& loop) const;
    void ReportBridges(const IdList& loop, IdLists& singles);

    double probeLength = 0.001;
    std::deque<GeomVertexData> vertexData;
    std::deque<EdgeData> edgeData;

private:
    EdgeData HalfEdgeData(const std::deque<GeomSegment*>& chain, bool forward) const;
    std::vector<unsigned char> m_onFace;  // marks of ReportBridges
    PointDeque m_points;                  // LoadEdge's points, emptied after each edge
};

// The input of one long-contour edge: its vertices and end tangents (not unit).
struct EdgeTangents {
    GraphId from = -1;
    GraphId to = -1;
    InterfacePoint startTangent;
    InterfacePoint endTangent;
};

class DetectLongEdgeData : public HalfEdgeAngleData {
public:
    // Equal startAngle.
    bool Equal(const DataClass& other) const override;
    GraphId prev = -1;
    GraphId next = -1;
};

struct JoinCandidate {
    double cost = 0.0;
    GraphId first = -1;
    GraphId second = -1;
};

class DetectLongContours : public GraphDB {
public:
    DetectLongContours(double threshold = 0.0, double weight = 1.0)
        : costWeight(weight), angleThreshold(threshold)
    {}
    DetectLongContours(const DetectLongContours&) = delete;
    DetectLongContours& operator=(const DetectLongContours&) = delete;

    GraphId LoadVertex(double x, double y) { return AddVertexAt(vertexData, x, y); }
    GraphId LoadEdge(const EdgeTangents& edge);
    // edgeIndices: the lists hold loaded-edge indices (id / 2) instead of half-edge ids.
    bool RunAlgorithm(IdLists& result, bool edgeIndices);

    double JoinCost(GraphId a, GraphId b) const;
    void Join(GraphId a, GraphId b);
    void PairAtVertices();
    void CollectContours(IdLists& result, bool edgeIndices);

    double costWeight;
    double angleThreshold;
    std::deque<GeomVertexData> vertexData;
    std::deque<DetectLongEdgeData> edgeData;

private:
    static GraphId Twin(GraphId h) { return (h % 2 == 0) ? h + 1 : h - 1; }
    DetectLongEdgeData& Data(GraphId h) { return edgeData[static_cast<std::size_t>(h)]; }
    const DetectLongEdgeData& Data(GraphId h) const { return edgeData[static_cast<std::size_t>(h)]; }
};

// The caller's vertex ids of one contour: x its start vertex, y its end vertex.
struct LongPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class InterfaceDetectBase {
public:
    InterfaceDetectBase() = default;
    InterfaceDetectBase(const InterfaceDetectBase&) = delete;
    InterfaceDetectBase& operator=(const InterfaceDetectBase&) = delete;
    InterfaceDetectBase(InterfaceDetectBase&&) noexcept = default;
    InterfaceDetectBase& operator=(InterfaceDetectBase&&) noexcept = default;
    virtual ~InterfaceDetectBase() = default;

    virtual GraphId LoadVertex(double x, double y) = 0;
    virtual GraphId LoadEdge(GraphId from, GraphId to, InterfaceContour& contour) = 0;
    // One edge per contour from its start vertex to its end vertex; ids null: ends on
    // exactly the same point are one vertex. Failures are exceptions; true.
    virtual bool LoadGraph(ContourList& list, const LongPoint* ids);
    virtual bool RunAlgorithm(IdLists& result) = 0;

    ContourList* contours = nullptr;
};

class InterfaceDetectLoops : public InterfaceDetectBase {
public:
    InterfaceDetectLoops();
    InterfaceDetectLoops(InterfaceDetectLoops&&) noexcept = default;
    InterfaceDetectLoops& operator=(InterfaceDetectLoops&&) noexcept = default;
    ~InterfaceDetectLoops() override;

    GraphId LoadVertex(double x, double y) override;
    GraphId LoadEdge(GraphId from, GraphId to, InterfaceContour& contour) override;
    // Loops and single half-edges in one queue.
    bool RunAlgorithm(IdLists& result) override;

    std::unique_ptr<DetectLoops> engine;
};

class InterfaceDetectLongContours : public InterfaceDetectBase {
public:
    explicit InterfaceDetectLongContours(double angleThreshold = 0.0, double costWeight = 1.0);
    InterfaceDetectLongContours(InterfaceDetectLongContours&&) noexcept = default;
    InterfaceDetectLongContours& operator=(InterfaceDetectLongContours&&) noexcept = default;
    ~InterfaceDetectLongContours() override;

    GraphId LoadVertex(double x, double y) override;
    GraphId LoadEdge(GraphId from, GraphId to, InterfaceContour& contour) override;
    bool RunAlgorithm(IdLists& result) override;

    std::unique_ptr<DetectLongContours> engine;
};
