#include "geomcore/boolean/PureBoolean.h"

#include "geomcore/boolean/PieceBoolean.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentReverse.h"

namespace {
std::atomic<long> g_pieceRuns{0};
std::atomic<long> g_handlerFailures{0};

// Adds one piece's (its segment's) doubled share of a loop's area about R to sum, as
// AddContourAreaTerm adds it (its line term in place).
[[gnu::always_inline]] inline void AddLoopAreaTerm(double& sum, GeomSegment* s, const InterfacePoint& R)
{
    if (s && s->kind == GeomKindLine) {
        const InterfacePoint S = *s->start;
        const InterfacePoint E = *s->end;
        sum += Cross(S - R, E - S);
    } else {
        AddContourAreaTerm(sum, s, R);
    }
}

// The loop pieces' nodes lie in the pool in the order the walk laid them, so a loop's
// next node is nearly always within 2 KB of the one before, but as often before it as
// after it, the chase drifting slowly through the pool. Fetching the lines 3 KB either
// side of each node reached brings in the nodes it comes to a few dozen steps on (a
// hint only: it changes nothing).
constexpr std::uintptr_t kNodeReach = 3072;
[[gnu::always_inline]] inline void FetchAroundNode(const void* node)
{
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(node);
    __builtin_prefetch(reinterpret_cast<const void*>(at + kNodeReach));
    __builtin_prefetch(reinterpret_cast<const void*>(at - kNodeReach));
}

// AddLoopAreaTerm, writing the piece's result record too (WriteResultSegment's) from
// the points read for the term.
[[gnu::always_inline]] inline void AddLoopAreaTermWriting(double& sum, GeomSegment* s,
                                                          const InterfacePoint& R, InterfaceSegment& out)
{
    if (s && s->kind == GeomKindLine) {
        const InterfacePoint S = *s->start;
        const InterfacePoint E = *s->end;
        WriteLineRecord(out, S, E);
        sum += Cross(S - R, E - S);
    } else {
        AddContourAreaTerm(sum, s, R);
        FillInterfaceSegment(s, &out);
    }
}

template <bool kWrite>
[[gnu::always_inline]] inline void AddPiece(double& sum, GeomSegment* s, const InterfacePoint& R,
                                            InterfaceSegment* records, std::size_t k)
{
    if constexpr (kWrite)
        AddLoopAreaTermWriting(sum, s, R, records[k]);
    else
        AddLoopAreaTerm(sum, s, R);
}

// A result loop's signed area (positive counter-clockwise) about its first point,
// summed over its pieces in order as ContourArea sums a chain of them. The nodes are
// reached from both ends at once, so that the walk waits on two chains of them
// instead of one: every piece's segment is noted in noted (room for the loop's
// pieces) in the loop's order, the later half's fetched ahead and added, in order,
// after the first half. With kWrite each piece's result record is written to
// records too, in the loop's order.
template <bool kWrite>
double LoopAreaOf(const ResultLoop& loop, GeomSegment** noted, InterfaceSegment* records)
{
    const InterfacePoint* reference = loop.pieces.front().segment->start;
    if (!reference)
        ThrowAlgoException(AlgoInvalidInput);
    const InterfacePoint R = *reference;
    const std::size_t n = loop.pieces.size();
    const std::size_t half = n / 2;
    auto front = loop.pieces.begin();
    auto back = loop.pieces.end();
    double sum = 0.0;
    for (std::size_t k = 0; k < half; ++k, ++front) {
        --back;
        FetchAroundNode(&*back);
        FetchAroundNode(&*front);
        noted[n - 1 - k] = back->segment;
        __builtin_prefetch(back->segment);
        noted[k] = front->segment;
        AddPiece<kWrite>(sum, front->segment, R, records, k);
    }
    if (n - half > half)
        noted[half] = front->segment;
    for (std::size_t k = half; k < n; ++k)
        AddPiece<kWrite>(sum, noted[k], R, records, k);
    return 0.5 * sum;
}

double LoopArea(const ResultLoop& loop, GeomSegment** noted, InterfaceSegment* records = nullptr)
{
    return records ? LoopAreaOf<true>(loop, noted, records) : LoopAreaOf<false>(loop, noted, nullptr);
}
}  // namespace

long Pure_Boolean::PieceRuns() { return g_pieceRuns.load(); }
long Pure_Boolean::HandlerFailures() { return g_handlerFailures.load(); }

Pure_Boolean::Pure_Boolean(double tol, PointDeque* points, GeomSegmentStore* store)
    : Pure_Boolean(tol, nullptr, points, store)
{}

Pure_Boolean::Pure_Boolean(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store)
    : UnionSweep(tol, points, store)
{
    tagRecord = tag;
}

Pure_Boolean::~Pure_Boolean() = default;

int Pure_Boolean::RegionLabel(const std::vector<int>&) const { return -1; }

void Pure_Boolean::Run()
{
    m_onPieces = false;
    m_coincidentEdges = false;
    m_handlerPath = path == BooleanPath::Handlers && HasHandlers();
    BeginNotingLoops(0);
    if (m_handlerPath) {
        // The handlers' failures go to the caller, which retries with another
        // tolerance; the slivers between edges that meet within it are dropped.
        try {
            BooleanSweep::Run();
        } catch (...) {
            ++g_handlerFailures;
            throw;
        }
        SplitPinchedLoops();
        if (JoinsSharedStretches() && m_coincidentEdges)
            JoinSharedStretches();
        SplitHolesTouchingTwice();
        DropSlivers();
        return;
    }
    try {
        BooleanSweep::Run();
        // A walk that kept its order closes outer loops clockwise and holes the
        // other way, but for slivers thinner than the tolerance between edges that
        // meet within it, which are dropped; a loop of area turning against its
        // kind shows that it lost the order somewhere without noticing. Where the
        // piece engine can answer instead, it does.
        if (CanRunOnPieces() && !DropSlivers())
            throw AlgoDegenerate;
        return;
    } catch (AlgoException e) {
        if ((e != AlgoDegenerate && e != AlgoNoMemory) || !CanRunOnPieces())
            throw;
    }
    ++g_pieceRuns;
    RunOnPieces();
}

bool Pure_Boolean::CanRunOnPieces() const
{
    if (!inputRecords || windingRegions)
        return false;
    // The piece engine knows nothing of marked edges: their rules stand.
    return !AnyEdgeMarked();
}

bool Pure_Boolean::DropSlivers()
{
    bool turnTheirWay = true;
    std::vector<char> holds(loops.size(), 0);
    std::size_t pieceCount = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].parent != static_cast<int32_t>(i))
            continue;
        if (loops[i].container >= 0)
            holds[static_cast<std::size_t>(loops[i].container)] = 1;
        pieceCount += loops[i].pieces.size();
    }
    // The result's reading takes the loops' segments as they are noted here.
    BeginNotingLoops(pieceCount);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        ResultLoop& loop = loops[i];
        if (loop.parent != static_cast<int32_t>(i) || loop.pieces.empty())
            continue;
        const double area = LoopArea(loop, NoteLoop(static_cast<int>(i), loop.pieces.size()),
                                     RecordLoop(static_cast<int>(i), loop.pieces.size()));
        const bool turned = loop.container == -1 ? area > 0.0 : area < 0.0;
        if (holds[i] || (area != 0.0 && !turned)) {
            turnTheirWay = turnTheirWay && !turned;
            continue;
        }
        // Thinner than the tolerance: its area is at most half the tolerance times
        // its length round. A loop along one line and back has none.
        double perimeter = 0.0;
        for (const LoopPiece& piece : loop.pieces)
            perimeter += piece.segment->CalculateLength(m_tolerance);
        if (area == 0.0 || std::fabs(area) <= 0.5 * m_tolerance * perimeter)
            loop.pieces.clear();
        else
            turnTheirWay = false;
    }
    return turnTheirWay;
}

bool Pure_Boolean::LoopsTurnTheirWay() const
{
    std::vector<GeomSegment*> noted;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const ResultLoop& loop = loops[i];
        if (loop.parent != static_cast<int32_t>(i) || loop.pieces.empty())
            continue;
        noted.resize(loop.pieces.size());
        const double area = LoopArea(loop, noted.data());
        if (loop.container == -1 ? area > 0.0 : area < 0.0)
            return false;
    }
    return true;
}

void Pure_Boolean::RunOnPieces()
{
    PieceBoolean pieces(m_tolerance, m_pointStore, m_segmentStore, this);
    pieces.recordTagMode = recordTagMode;
    pieces.tagRecord = tagRecord;
    pieces.inputRecords = inputRecords;
    pieces.Run();
    loops = std::move(pieces.loops);
    edges.assign(pieces.edges.begin(), pieces.edges.end());
    ResetReading();
    m_onPieces = true;
}

void* Pure_Boolean::GetFixedTag(const ShapeTagRecord*) const { return nullptr; }

void Pure_Boolean::RemoveLastVertex()
{
    if (!m_vertexList.empty())
        m_vertexList.pop_back();
}

void Pure_Boolean::AddPointToLastVertex(InterfacePoint point)
{
    if (m_vertexList.empty())
        throw AlgoInvalidInput;
    m_pointStore->push_back(point);
    m_vertexList.back().point = &m_pointStore->back();
}

void Pure_Boolean::ReverseSegment(GeomSegment* segment) { ReverseGeomSegment(segment); }

int Pure_Boolean::SegmentsToContours(std::deque<GeomContour*>* out) const
{
    const int loaded = static_cast<int>(m_edgeList.size());
    GeomContour* open = nullptr;
    const InterfacePoint* began = nullptr;
    for (int e = 0; e < loaded; ++e) {
        GeomSegment* s = m_edgeList[static_cast<std::size_t>(e)];
        GeomSegment* copy = nullptr;
        if (auto* line = dynamic_cast<GeomLine*>(s))
            copy = new GeomLine(*line);
        else if (auto* arc = dynamic_cast<GeomArc*>(s))
            copy = new GeomArc(*arc);
        else
            throw AlgoDegenerate;
        if (!open) {
            out->push_back(new GeomContour(1));
            open = out->back();
            began = s->start;
        }
        open->segments.push_back(copy);
        if (s->end == began)
            open = nullptr;
    }
    return loaded;
}

void Pure_Boolean::Reset()
{
    edges.clear();
    loops.clear();
    tagRecord = nullptr;
    recordTagMode = 0;
    ResetOperation();
    ResetEngine();
}

Weld_Or::Weld_Or(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store)
    : Pure_Boolean(tol, tag, points, store), ownTolerance(tol)
{}

int Weld_Or::RegionLabel(const std::vector<int>& records) const
{
    return records.empty() ? -1 : (recordTagMode == 1 ? records.front() : 0);
}

Weld_And::Weld_And(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store,
                   int need)
    : Pure_Boolean(tol, tag, points, store), ownTolerance(tol), coverage(need)
{}

void Weld_And::CheckTurn(int started) const
{
    if (edges[static_cast<std::size_t>(started)].mark == 2)
        throw AlgoDegenerate;
}

int Weld_And::RegionLabel(const std::vector<int>& records) const
{
    const std::size_t need = static_cast<std::size_t>(std::max(coverage, 1));
    return records.size() < need ? -1 : (recordTagMode == 1 ? records.front() : 0);
}

Weld_Combine::Weld_Combine(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store)
    : Pure_Boolean(tol, tag, points, store), ownTolerance(tol)
{}

int Weld_Combine::RegionLabel(const std::vector<int>& records) const
{
    return records.size() % 2 == 0 ? -1 : (recordTagMode == 1 ? records.front() : 0);
}

Even_Combine::Even_Combine(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store)
    : Pure_Boolean(tol, tag, points, store), ownTolerance(tol)
{}

int Even_Combine::RegionLabel(const std::vector<int>& records) const
{
    return records.size() < 2 || records.size() % 2 != 0 ? -1 : (recordTagMode == 1 ? records.front() : 0);
}

Weld_Topmost::Weld_Topmost(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store)
    : Pure_Boolean(tol, tag, points, store)
{
    recordTagMode = 1;
}

int Weld_Topmost::RegionLabel(const std::vector<int>& records) const
{
    return records.empty() ? -1 : records.front();
}
