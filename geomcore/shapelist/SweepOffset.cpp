/*
 * Turns source contours into raw offset chains and finds the region they enclose by counting
 * windings. Sources collect between BeginChain and CloseChain; closing builds the pieces and files
 * them, one mark per piece, under the first record or the later one. Run then sweeps all that was
 * fed, by region labels or by the counting handlers, and both keep a place where the first count
 * is at least 1 and the second at most 0. ContoursApart can read the answer straight off the
 * chains when they keep clear of each other.
 */
#include "geomcore/shapelist/SweepOffset.h"

#include <cmath>
#include <cstdlib>

#include "geomcore/kernel/ChainsApart.h"
#include "geomcore/kernel/ContourIntegrals.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shared/AlgoException.h"

SweepOffset::SweepOffset(double tol, PointDeque* points, GeomSegmentStore* segments)
    : Pure_Boolean(tol, points, segments), tolerance(tol)
{
    windingRegions = true;
    path = ShapeFunctionPath();
    // The order matters: LoadInput counts record 0 as the first winding and record 1 as the later
    // one. The pointers lead to members of this object, so they are tied to its address.
    m_records = {&m_first, &m_later};
    inputRecords = &m_records;
}

SweepOffset::SweepOffset(double d, double tol, PointDeque* points, GeomSegmentStore* segments,
                         double cornerRatio, double joinTol)
    : SweepOffset(tol, points, segments)
{
    // The delegated constructor has finished by now, so a throw here still runs the destructor.
    if (std::fabs(d) < tol)
        ThrowAlgoException(AlgoInvalidInput);
    distance = d;
    joinTolerance = joinTol;
    cornerLimit = CornerLimitOf(d, cornerRatio);
}

SweepOffset::~SweepOffset()
{
    // The contours point into the segment store, which owns their segments.
    inputRecords = nullptr;
}

void SweepOffset::BeginChain(std::size_t sources)
{
    m_open.clear();
    m_open.reserve(sources);
    m_chainOpen = true;
}

void SweepOffset::AddSegment(GeomSegment* source, void* tag)
{
    if (!m_chainOpen)
        ThrowAlgoException(AlgoInvalidInput);
    // untaggedJoins is copied per source, so it can be switched between two calls within one
    // chain.
    m_open.push_back({source, tag, untaggedJoins});
}

void SweepOffset::CloseChain()
{
    if (!m_chainOpen)
        ThrowAlgoException(AlgoInvalidInput);
    // Cleared before the build, so a chain whose build throws counts as closed and does not make
    // Run refuse.
    m_chainOpen = false;
    OffsetChainSettings settings;
    settings.distance = distance;
    settings.tolerance = tolerance;
    settings.joinTolerance = joinTolerance;
    settings.cornerLimit = cornerLimit;
    std::vector<OffsetPiece> pieces;
    BuildOffsetChain(m_open, settings, m_pointStore, m_segmentStore, pieces);
    m_open.clear();
    if (pieces.empty())
        return;
    // A chain without pieces has returned above, so the first record goes to the first chain that
    // yields some.
    const bool first = m_fed == 0 && m_first.contours.empty();
    GeomShapeRecord& record = first ? m_first : m_later;
    auto contour = std::make_unique<GeomContour>(0);
    std::vector<int> marks;
    marks.reserve(pieces.size());
    for (const OffsetPiece& p : pieces) {
        contour->segments.push_back(p.segment);
        // The kind must fit the low two bits: kind 1 from a tagged source gives 5, and masking
        // with 3, as IsBridge does, gives 1 back.
        marks.push_back(p.kind | (p.tag ? kOffsetTaggedMark : 0));
    }
    record.contours.push_back(contour.release());
    (first ? m_marks : m_laterMarks).push_back(std::move(marks));
    m_fed += static_cast<int>(pieces.size());
}

void SweepOffset::AddSquareChain(const InterfacePoint (&corners)[4])
{
    InterfacePoint* at[4];
    for (int k = 0; k < 4; ++k) {
        m_pointStore->push_back(corners[k]);
        // The address is kept while further corners are pushed, so the point store must not move
        // its elements.
        at[k] = &m_pointStore->back();
    }
    BeginChain();
    for (int k = 0; k < 4; ++k)
        AddSegment(m_segmentStore->AddLine(at[k], at[(k + 1) % 4]), nullptr);
    CloseChain();
}

void SweepOffset::LoadInput()
{
    edges.reserve(edges.size() + static_cast<std::size_t>(m_fed));
    m_edgeList.reserve(m_edgeList.size() + static_cast<std::size_t>(m_fed));
    ReserveFarEdges(static_cast<std::size_t>(m_fed));
    std::vector<int> marks;
    // Same order as m_records, since k below advances one mark per loaded segment; another order
    // would give edges the wrong kind.
    for (const auto* list : {&m_marks, &m_laterMarks})
        for (const std::vector<int>& m : *list)
            marks.insert(marks.end(), m.begin(), m.end());
    const int before = static_cast<int>(m_vertexList.size());
    std::size_t k = 0;
    LoadShapeRecords(
        m_records, m_segmentStore, static_cast<int>(m_edgeList.size()),
        // The handlers count the first chain's windings in countA, every later
        // chain's in countB.
        [&](GeomSegment* segment, int, int r) {
            AddInputEdge(marks[k++], nullptr, IsForward(segment), r == 0 ? 1 : 0, segment, r);
        },
        [this](InterfacePoint* p, int edge, int previous) { AddInputVertex(p, edge, previous); }, true);
    NoteContourVertices(before);
}

void SweepOffset::Run()
{
    if (m_chainOpen)
        ThrowAlgoException(AlgoInvalidInput);
    if (path == BooleanPath::Handlers) {
        Pure_Boolean::Run();
        return;
    }
    BeginNotingLoops(0);
    BooleanSweep::Run();
    if (!DropSlivers())
        ThrowAlgoException(AlgoDegenerate);
}

int SweepOffset::Share(int count, int group)
{
    if (count == 0 || group <= 1)
        return count;
    // Rounds the magnitude up: 3 over 2 edges gives (3 + 1) / 2 = 2, and -3 gives -2, so a
    // non-zero count never becomes 0.
    const int share = (std::abs(count) + group - 1) / group;
    return count > 0 ? share : -share;
}

int SweepOffset::CompareSides(int a, int b, int c, int d) const
{
    const bool first = SideKept(a, b), second = SideKept(c, d);
    return first == second ? 0 : second ? 1 : 2;
}

void SweepOffset::PassAtVertex(int vertex, int started, int ended, int parity, int loop)
{
    // Checked before the base class acts, so a bridge is refused before the loop is passed on.
    CheckTurn(started);
    Pure_Boolean::PassAtVertex(vertex, started, ended, parity, loop);
}

void SweepOffset::CheckTurn(int started) const
{
    if (IsBridge(started))
        throw AlgoDegenerate;
}

int SweepOffset::RegionLabel(const std::vector<int>& counts) const
{
    if (counts.size() < 2)
        return -1;
    // (1, 0) and (2, 0) both get label 0, while (0, 0) and (1, 1) get -1.
    return counts[0] >= 1 && counts[1] <= 0 ? 0 : -1;
}

bool SweepOffset::ContoursApart(std::vector<const GeomContour*>* contours,
                                std::vector<GeomBoundBox>* boxes) const
{
    contours->clear();
    if (boxes)
        boxes->clear();
    if (m_first.contours.size() != 1 || m_later.contours.size() > 1)
        return false;
    std::vector<const GeomContour*> chains{m_first.contours.front()};
    if (!m_later.contours.empty())
        chains.push_back(m_later.contours.front());
    std::vector<const std::deque<GeomSegment*>*> segments;
    for (const GeomContour* chain : chains)
        segments.push_back(&chain->segments);
    GeomBoundBox chainBoxes[2];
    if (!ChainsMeetNowhere(segments, tolerance, chainBoxes))
        return false;
    // Chains apart wind once round what they enclose: the first clockwise (y up)
    // round the offset, a later one counter-clockwise round a hole in it; a chain
    // turned the other way encloses nothing of the offset.
    std::vector<double> areas;
    for (const GeomContour* chain : chains) {
        const double area = ContourArea(chain->segments, chain->segments.front()->start);
        // Negated so that a NaN area is also left to the sweep, like one too small for its sign to
        // tell the turning.
        if (!(std::fabs(area) > tolerance * tolerance))
            return false;
        areas.push_back(area);
    }
    // Areas -9 and 4 give the outer contour and its hole, -9 and -4 the outer alone, and a
    // positive first area an empty list with true.
    if (areas[0] > 0.0)
        return true;
    contours->push_back(chains[0]);
    if (boxes)
        boxes->push_back(chainBoxes[0]);
    // The chains do not meet here, so one point of the hole tells on which side all of it lies.
    if (chains.size() == 2 && areas[1] > 0.0) {
        // A hole outside the offset is left to the sweep.
        if (PointInSegmentContour(chains[0]->segments, *chains[1]->segments.front()->start, 0, tolerance) !=
            1) {
            contours->clear();
            if (boxes)
                boxes->clear();
            return false;
        }
        contours->push_back(chains[1]);
        if (boxes)
            boxes->push_back(chainBoxes[1]);
    }
    return true;
}
