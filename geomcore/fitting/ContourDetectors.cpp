// The exported detectors and the loading of a contour list into their graphs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>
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

// A contour end for the merging of LoadGraph: its coordinates and its place (twice the
// contour's position, plus one for its end).
struct ContourEnd {
    double x;
    double y;
    std::uint32_t place;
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
    // Ends of exactly equal coordinates are one vertex (-0.0 and 0.0 alike), numbered in
    // the order the ends first occur: the ends sorted by coordinates, each run of equal
    // ones named by its first place.
    if (list.size() > 0x7FFFFFFFu / 2)
        ThrowAlgoException(AlgoInvalidInput);  // more ends than vertex ids
    std::vector<ContourEnd> ends;
    ends.reserve(2 * list.size());
    for (InterfaceContour* c : list) {
        if (c == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
        const InterfacePoint a = FirstSegment(*c).start;
        const InterfacePoint b = c->segments.back()->end;
        if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y))
            ThrowAlgoException(AlgoInvalidInput);
        const auto place = static_cast<std::uint32_t>(ends.size());
        ends.push_back({a.x, a.y, place});
        ends.push_back({b.x, b.y, place + 1});
    }
    std::sort(ends.begin(), ends.end(), [](const ContourEnd& p, const ContourEnd& q) {
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        return p.place < q.place;
    });
    std::vector<std::uint32_t> firstOf(ends.size());  // place -> first place of its point
    std::vector<std::uint32_t> firsts;                // the first place of every point
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t j = i;
        while (j < ends.size() && ends[j].x == ends[i].x && ends[j].y == ends[i].y)
            firstOf[ends[j++].place] = ends[i].place;
        firsts.push_back(ends[i].place);
        i = j;
    }
    std::sort(firsts.begin(), firsts.end());
    std::vector<GraphId> vertexAt(ends.size(), -1);  // first place -> vertex
    for (std::uint32_t place : firsts) {
        const InterfaceContour& c = *list[place / 2];
        const InterfacePoint p = place % 2 == 0 ? c.segments.front()->start : c.segments.back()->end;
        vertexAt[place] = LoadVertex(p.x, p.y);
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        LoadEdge(vertexAt[firstOf[2 * i]], vertexAt[firstOf[2 * i + 1]], *list[i]);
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
