// The exported detectors and the loading of a contour list into their graphs.
#include <cstring>
#include <new>
#include <unordered_map>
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

// The coordinate index of LoadGraph: exact coordinates, as GeomVertexData compares
// them (-0.0 and 0.0 are one point), hashed rather than ordered.
struct ExactPoint {
    double x, y;
    bool operator==(const ExactPoint& o) const { return x == o.x && y == o.y; }
};
struct ExactPointHash {
    static std::uint64_t Mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t operator()(const ExactPoint& p) const
    {
        const double x = p.x + 0.0, y = p.y + 0.0;
        std::uint64_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        return static_cast<std::size_t>(Mix(a ^ Mix(b)));
    }
};

template <class Engine>
std::unique_ptr<Engine> NewEngine(Engine* made)
{
    return std::unique_ptr<Engine>(made);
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
    std::unordered_map<ExactPoint, GraphId, ExactPointHash> index;
    index.reserve(list.size() + 1);
    auto add = [&](const InterfacePoint& p) {
        auto [it, added] = index.try_emplace(ExactPoint{p.x, p.y}, -1);
        if (added) {
            try {
                it->second = LoadVertex(p.x, p.y);
            } catch (...) {
                index.erase(it);
                throw;
            }
        }
    };
    for (InterfaceContour* c : list) {
        if (c == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
        add(FirstSegment(*c).start);
        add(c->segments.back()->end);
    }
    auto idOf = [&](const InterfacePoint& p) {
        auto it = index.find(ExactPoint{p.x, p.y});
        if (it == index.end())
            ThrowAlgoException(AlgoInvalidInput);
        return it->second;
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

GraphId InterfaceDetectLoops::LoadVertex(double x, double y)
{
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return engine->LoadVertex(x, y);
}

GraphId InterfaceDetectLoops::LoadEdge(GraphId from, GraphId to, InterfaceContour& contour)
{
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return engine->LoadEdge(from, to, contour);
}

bool InterfaceDetectLoops::RunAlgorithm(IdLists& result)
{
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return engine->RunAlgorithm(result, result);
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
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return engine->LoadVertex(x, y);
}

GraphId InterfaceDetectLongContours::LoadEdge(GraphId from, GraphId to, InterfaceContour& contour)
{
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    const InterfaceSegment& first = FirstSegment(contour);
    EdgeTangents edge;
    edge.from = from;
    edge.to = to;
    edge.endTangent = CalculateTangent(*contour.segments.back(), 1.0);
    edge.startTangent = CalculateTangent(first, 0.0);
    return engine->LoadEdge(edge);
}

bool InterfaceDetectLongContours::RunAlgorithm(IdLists& result)
{
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return engine->RunAlgorithm(result, false);
}
