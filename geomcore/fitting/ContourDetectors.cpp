// The exported detectors and the loading of a contour list into their graphs.
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "geomcore/fitting/ContourDetectors.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/SegmentFunctions.h"

namespace {

const InterfaceSegment& FirstSegment(const InterfaceContour& c)
{
    if (c.segments.empty() || c.segments.front() == nullptr || c.segments.back() == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    return *c.segments.front();
}

// The coordinate index of LoadGraph: entries keyed by exact coordinates, as
// VertexKey compares them (-0.0 and 0.0 are one point), hashed rather than ordered.
struct VertexKeyHash {
    static std::uint64_t Mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t operator()(const VertexKey& p) const
    {
        const double x = p.x + 0.0, y = p.y + 0.0;
        std::uint64_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        return static_cast<std::size_t>(Mix(a ^ Mix(b)));
    }
};
struct VertexKeyEqual {
    bool operator()(const VertexKey& a, const VertexKey& b) const { return a.Equal(b); }
};

template <class Engine>
std::unique_ptr<Engine> NewEngine(Engine* made)
{
    return std::unique_ptr<Engine>(made);
}

// A detector whose engine moved away has nothing to work on.
template <class Engine>
Engine& EngineOf(const std::unique_ptr<Engine>& engine)
{
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return *engine;
}

}  // namespace

bool InterfaceDetectBase::LoadGraph(ContourList& list, const LongPoint* ids)
{
    contours = &list;
    if (ids != nullptr) {
        GraphId lastLoaded = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            InterfaceContour* c = list[i];
            if (c == nullptr)
                ThrowAlgoException(AlgoInvalidInput);
            const InterfacePoint start = FirstSegment(*c).start;
            const InterfacePoint end = c->segments.back()->end;
            const GraphId s = ids[i].x;
            if (s > lastLoaded) {
                if (LoadVertex(start.x, start.y) != s)
                    ThrowAlgoException(AlgoInvalidInput);
                lastLoaded = s;
            }
            const GraphId e = ids[i].y;
            if (e > lastLoaded) {
                if (LoadVertex(end.x, end.y) != e)
                    ThrowAlgoException(AlgoInvalidInput);
                lastLoaded = e;
            }
            LoadEdge(s, e, *c);
        }
        return true;
    }
    std::unordered_set<VertexKey, VertexKeyHash, VertexKeyEqual> index;
    index.reserve(list.size() + 1);
    auto add = [&](const InterfacePoint& p) {
        if (index.find(VertexKey(p.x, p.y, -1)) == index.end())
            index.insert(VertexKey(p.x, p.y, LoadVertex(p.x, p.y)));
    };
    for (InterfaceContour* c : list) {
        if (c == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
        add(FirstSegment(*c).start);
        add(c->segments.back()->end);
    }
    auto idOf = [&](const InterfacePoint& p) {
        auto it = index.find(VertexKey(p.x, p.y, -1));
        if (it == index.end())
            ThrowAlgoException(AlgoInvalidInput);
        return it->id;
    };
    for (InterfaceContour* c : list) {
        const GraphId s = idOf(FirstSegment(*c).start);
        const GraphId e = idOf(c->segments.back()->end);
        LoadEdge(s, e, *c);
    }
    return true;
}

InterfaceDetectLoops::InterfaceDetectLoops()
{
    try {
        engine = NewEngine(new DetectLoops());
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
    engine->probeLength = 0.001;
}

InterfaceDetectLoops::~InterfaceDetectLoops() = default;

GraphId InterfaceDetectLoops::LoadVertex(double x, double y) { return EngineOf(engine).LoadVertex(x, y); }

GraphId InterfaceDetectLoops::LoadEdge(GraphId from, GraphId to, InterfaceContour& contour)
{
    return EngineOf(engine).LoadEdge(from, to, contour);
}

bool InterfaceDetectLoops::RunAlgorithm(IdLists& result)
{
    return EngineOf(engine).RunAlgorithm(result, result);
}

InterfaceDetectLongContours::InterfaceDetectLongContours(double angleThreshold, double costWeight)
{
    try {
        engine = NewEngine(new DetectLongContours(angleThreshold, costWeight));
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
}

InterfaceDetectLongContours::~InterfaceDetectLongContours() = default;

GraphId InterfaceDetectLongContours::LoadVertex(double x, double y)
{
    return EngineOf(engine).LoadVertex(x, y);
}

GraphId InterfaceDetectLongContours::LoadEdge(GraphId from, GraphId to, InterfaceContour& contour)
{
    DetectLongContours& e = EngineOf(engine);
    const InterfaceSegment& first = FirstSegment(contour);
    EdgeTangents edge;
    edge.from = from;
    edge.to = to;
    edge.endTangent = CalculateTangent(*contour.segments.back(), 1.0);
    edge.startTangent = CalculateTangent(first, 0.0);
    return e.LoadEdge(edge);
}

bool InterfaceDetectLongContours::RunAlgorithm(IdLists& result)
{
    return EngineOf(engine).RunAlgorithm(result, false);
}
