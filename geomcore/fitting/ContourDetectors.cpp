// The exported detectors and the loading of a contour list into their graphs.
#include <algorithm>
#include <bit>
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

// The vertices of contour ends merged on exactly equal coordinates (-0.0 and 0.0
// alike): an open-addressing table of the points seen, each with its vertex.
class EndMerger {
public:
    // Room for the vertices of ends that mostly meet in pairs or more; grows as needed.
    explicit EndMerger(std::size_t ends)
    {
        std::size_t size = 16;
        while (size < ends)
            size *= 2;
        m_slots.assign(size, kEmpty);
        m_points.reserve(ends / 2);
    }
    // The vertex of a point seen before, else the one load makes for it.
    template <class Load>
    GraphId VertexOf(InterfacePoint p, Load&& load)
    {
        p.x += 0.0;  // -0.0 becomes 0.0
        p.y += 0.0;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Hash(p) & mask;
        for (; m_slots[i] != kEmpty; i = (i + 1) & mask) {
            const Seen& q = m_points[m_slots[i]];
            if (q.point.x == p.x && q.point.y == p.y)
                return q.vertex;
        }
        const GraphId v = load();
        m_slots[i] = static_cast<std::uint32_t>(m_points.size());
        m_points.push_back({p, v});
        if (2 * m_points.size() > m_slots.size())
            Grow();
        return v;
    }

private:
    struct Seen {
        InterfacePoint point;
        GraphId vertex;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static std::size_t Hash(const InterfacePoint& p)
    {
        std::uint64_t h = std::bit_cast<std::uint64_t>(p.x) * 0x9E3779B97F4A7C15ull;
        h ^= std::bit_cast<std::uint64_t>(p.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    void Grow()
    {
        m_slots.assign(2 * m_slots.size(), kEmpty);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t k = 0; k < m_points.size(); ++k) {
            std::size_t i = Hash(m_points[k].point) & mask;
            while (m_slots[i] != kEmpty)
                i = (i + 1) & mask;
            m_slots[i] = static_cast<std::uint32_t>(k);
        }
    }
    std::vector<std::uint32_t> m_slots;  // indices into m_points, at most half of them used
    std::vector<Seen> m_points;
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
    // Ends of exactly equal coordinates are one vertex (-0.0 and 0.0 alike), loaded at
    // the coordinates of its first end: vertices are numbered in the order the ends first
    // occur (each contour's start before its end), all of them before the first edge.
    if (list.size() > 0x7FFFFFFFu / 2)
        ThrowAlgoException(AlgoInvalidInput);  // more ends than vertex ids
    std::vector<GraphId> endVertex;            // contour i's ends at 2i and 2i + 1
    endVertex.reserve(2 * list.size());
    {
        EndMerger merger(2 * list.size());
        InterfacePoint lastEnd;
        for (const InterfaceContour* c : list) {
            if (c == nullptr)
                ThrowAlgoException(AlgoInvalidInput);
            const InterfacePoint a = FirstSegment(*c).start;
            const InterfacePoint b = c->segments.back()->end;
            if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y))
                ThrowAlgoException(AlgoInvalidInput);
            // A contour that starts where the one before ended (a chain) needs no look-up.
            const bool chained = !endVertex.empty() && a.x == lastEnd.x && a.y == lastEnd.y;
            endVertex.push_back(chained ? endVertex.back()
                                        : merger.VertexOf(a, [&] { return LoadVertex(a.x, a.y); }));
            endVertex.push_back(merger.VertexOf(b, [&] { return LoadVertex(b.x, b.y); }));
            lastEnd = b;
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        LoadEdge(endVertex[2 * i], endVertex[2 * i + 1], *list[i]);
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
