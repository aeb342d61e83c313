// The trap bands of one boundary: split into trap runs by the groups of the faces
// across, each run's band built (a ring round a whole contour, else a strip with
// caps), cut to the faces across and kept away from what lies near them, and the
// pieces that still touch the run handed to the face's bucket.

#include <algorithm>
#include <memory>

#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/OffsetDrivers.h"
#include "geomcore/shapelist/TrapGeometry.h"
#include "geomcore/shapelist/TrapStrip.h"
#include "geomcore/shared/AlgoException.h"

namespace {

// Records made here, deleted on the way out; those that hold the shared frame as
// their first contour give it back first.
struct OwnedRecords {
    std::deque<GeomShapeRecord*> list;
    bool framed = false;
    OwnedRecords() = default;
    OwnedRecords(const OwnedRecords&) = delete;
    OwnedRecords& operator=(const OwnedRecords&) = delete;
    ~OwnedRecords()
    {
        for (GeomShapeRecord* r : list) {
            if (framed && !r->contours.empty())
                r->contours.pop_front();
            delete r;
        }
    }
};

TrapFaceInfo& InfoOf(const GeomShapeRecord& face)
{
    // The face infos are the call's own working records; a face only points at
    // its entry.
    return *const_cast<TrapFaceInfo*>(static_cast<const TrapFaceInfo*>(face.tagRecord));
}

// The frame square is the parameters' own; records only hold it as their first
// contour and never change it.
GeomContour* FrameOf(const TrapParameters& parameters) { return const_cast<GeomContour*>(&parameters.frame); }

// A new contour of reversed copies of the segments, last to first.
std::unique_ptr<GeomContour> ReversedCopy(const std::deque<GeomSegment*>& segments, PointDeque* points,
                                          GeomSegmentStore* store)
{
    auto contour = std::make_unique<GeomContour>(0);
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        contour->segments.push_back(CopySegmentToStore(*it, points, store, true));
    return contour;
}

// Whether some segment of the contour meets some segment of the range.
bool Touches(GeomContour& contour, const std::deque<GeomSegment*>& range, const GeomBoundBox& rangeBox,
             double tolerance)
{
    IntersectionRecord records[10];
    for (GeomSegment* s : contour.segments) {
        if (!GeomBoundBox::Overlaps(s->GetBoundBox(), rangeBox, tolerance))
            continue;
        for (GeomSegment* r : range)
            if (IntersectSegments(records, r, s, tolerance) > 0)
                return true;
    }
    return false;
}

}  // namespace

std::deque<GeomSegment*>::iterator TrapBoundary::FirstPosition() const
{
    return contour->segments.begin() + first;
}

std::deque<GeomSegment*>::iterator TrapBoundary::EndPosition() const
{
    return contour->segments.begin() + end;
}

bool TrapBoundary::IsPartial() const
{
    return !(first == 0 && end == static_cast<int>(contour->segments.size()));
}

bool TrapBoundary::OnOuterContour() const
{
    return !face->contours.empty() && face->contours.front() == contour;
}

InterfacePoint TrapBoundary::PartnerTangentAfter(const NeighbourRun& run) const
{
    return TangentAfterRun(*run.neighbour->contour, *run.partner);
}

InterfacePoint TrapBoundary::PartnerTangentBefore(const NeighbourRun& run) const
{
    return TangentBeforeRun(*run.neighbour->contour, *run.partner);
}

std::vector<std::pair<std::size_t, std::size_t>> SplitTrapRuns(const std::vector<bool>& trapped, bool whole,
                                                               int border, bool sameFaceAtEnds)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (trapped.empty())
        return out;
    const std::size_t last = trapped.size() - 1;
    bool inRun = false, heldBack = false, joinLast = false, heldBuilt = false;
    std::size_t runStart = 0, firstRunEnd = 0;
    for (std::size_t it = 0; it <= last; ++it) {
        const bool t = trapped[it];
        if (t && !inRun) {
            runStart = it;
            inRun = true;
            if (whole && it == 0)
                heldBack = border == TrapBorderJoined || sameFaceAtEnds;
        }
        if (t && it != last && border != TrapBorderPerNeighbour)
            continue;
        std::size_t runEnd = it;
        if (!(it == last && t) && it != 0 && it != runStart)
            runEnd = it - 1;
        if (heldBack && runStart == 0) {
            firstRunEnd = runEnd;
            joinLast = !(runEnd == last || it == last);
            heldBack = false;
        }
        if (!inRun)
            continue;
        inRun = false;
        bool joined = false;
        if (joinLast && runEnd == last) {
            runEnd = firstRunEnd;
            joined = true;
        }
        // The first trap run waits to be joined with the one that reaches the end.
        if (joinLast && runStart == 0)
            continue;
        out.emplace_back(runStart, runEnd);
        heldBuilt = heldBuilt || joined;
    }
    // No later trap run reached the end (the last runs are not trapped): the
    // held-back first one stands on its own.
    if (joinLast && !heldBuilt)
        out.emplace_back(0, firstRunEnd);
    return out;
}

void TrapBoundary::BuildTraps(std::deque<GeomShapeRecord*>& bucket, double tolerance)
{
    if (runs.empty())
        return;
    std::vector<bool> trapped;
    trapped.reserve(runs.size());
    for (const NeighbourRun& r : runs)
        trapped.push_back(TrapGroupGreater(*this, *r.neighbour));
    const bool sameFace = runs.front().neighbour->face == runs.back().neighbour->face;
    for (const auto& [runStart, runEnd] : SplitTrapRuns(trapped, !IsPartial(), parameters->border, sameFace))
        BuildTrapBand(runStart, runEnd, bucket, tolerance);
}

void TrapBoundary::BuildTrapBand(std::size_t runStart, std::size_t runEnd,
                                 std::deque<GeomShapeRecord*>& bucket, double tolerance)
{
    auto band = std::make_unique<GeomShapeRecord>();
    band->orientation = 1;
    band->tagRecord = face->tagRecord;
    std::deque<GeomSegment*>& all = contour->segments;
    const std::size_t count = all.size();
    const std::size_t last = runs.size() - 1;
    const std::size_t b = static_cast<std::size_t>(runs[runStart].first);
    const std::size_t e = static_cast<std::size_t>(runs[runEnd].end);
    // The run's segments in order (round the contour's start when it wraps).
    std::deque<GeomSegment*> range;
    if (runEnd < runStart || e < b) {
        range.insert(range.end(), all.begin() + static_cast<std::ptrdiff_t>(b), all.end());
        range.insert(range.end(), all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(e, count)));
    } else {
        range.insert(range.end(), all.begin() + static_cast<std::ptrdiff_t>(b),
                     all.begin() + static_cast<std::ptrdiff_t>(std::min(e, count)));
    }
    if (range.empty())
        ThrowAlgoException(AlgoInvalidInput);
    const bool ring = !IsPartial() && runStart == 0 && runEnd == last;
    const double width = parameters->trapWidth;
    if (ring) {
        // Between the contour and its offset: the offset outside and the contour
        // its hole for an outer contour, the other way round for a hole.
        OwnedRecords offset;
        OffsetContour(range, offset.list, width, parameters->cornerRatio, points, segments, OnOuterContour());
        std::unique_ptr<GeomContour> back = ReversedCopy(range, points, segments);
        std::unique_ptr<GeomContour> grown;
        if (!offset.list.empty() && !offset.list.front()->contours.empty()) {
            grown.reset(offset.list.front()->contours.front());
            offset.list.front()->contours.pop_front();
        }
        if (OnOuterContour()) {
            if (grown)
                band->contours.push_back(grown.release());
            band->contours.push_back(back.release());
        } else {
            band->contours.push_back(back.release());
            if (grown)
                band->contours.push_back(grown.release());
        }
    } else {
        band->contours.push_back(new GeomContour(0));
        GeomContour& side = *band->contours.front();
        TrapStripBuilder strip(range.cbegin(), range.cend(), points, segments, tolerance, parameters->type,
                               width, parameters->cornerRatio, TangentBeforeRun(*contour, runs[runStart]),
                               TangentAfterRun(*contour, runs[runEnd]), PartnerTangentAfter(runs[runStart]),
                               PartnerTangentBefore(runs[runEnd]));
        if (!strip.Build(side))
            return;
        for (auto it = range.rbegin(); it != range.rend(); ++it)
            side.segments.push_back(CopySegmentToStore(*it, points, segments, true));
    }
    OwnedRecords pieces;
    ClipTrapBand(*band, runStart, runEnd, pieces.list, tolerance);
    // Only the pieces that still touch the run are its trap (a ring's own contour
    // is its last).
    const bool testLast = ring && OnOuterContour();
    GeomBoundBox rangeBox;
    for (GeomSegment* s : range)
        rangeBox.Unite(s->GetBoundBox());
    while (!pieces.list.empty()) {
        std::unique_ptr<GeomShapeRecord> piece(pieces.list.front());
        pieces.list.pop_front();
        if (piece->contours.empty())
            continue;
        GeomContour& test = testLast ? *piece->contours.back() : *piece->contours.front();
        if (Touches(test, range, rangeBox, tolerance))
            bucket.push_back(piece.release());
    }
}

void TrapBoundary::ClipTrapBand(GeomShapeRecord& band, std::size_t runStart, std::size_t runEnd,
                                std::deque<GeomShapeRecord*>& pieces, double tolerance)
{
    band.tagRecord = face->tagRecord;
    std::set<const GeomShapeRecord*> seen;
    std::deque<GeomShapeRecord*> neighbours, holeComplements, outerComplements;
    const auto visit = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i)
            CollectNeighbour(runs[i], seen, neighbours, holeComplements, outerComplements);
    };
    if (runEnd < runStart) {
        visit(runStart, runs.size() - 1);
        visit(0, runEnd);
    } else {
        visit(runStart, runEnd);
    }
    CutTrapBand(band, neighbours, holeComplements, outerComplements, pieces, tolerance);
}

void TrapBoundary::CollectNeighbour(const NeighbourRun& run, std::set<const GeomShapeRecord*>& seen,
                                    std::deque<GeomShapeRecord*>& neighbours,
                                    std::deque<GeomShapeRecord*>& holeComplements,
                                    std::deque<GeomShapeRecord*>& outerComplements)
{
    GeomShapeRecord* n = run.neighbour->face;
    if (!seen.insert(n).second)
        return;
    neighbours.push_back(n);
    if (parameters->keepAwayDistance <= 0.0)
        return;
    PrepareComplements(*n);
    const TrapFaceInfo& info = InfoOf(*n);
    if (info.holeComplements) {
        if (!n->contours.empty() && run.neighbour->contour == n->contours.front()) {
            holeComplements.insert(holeComplements.end(), info.holeComplements->begin(),
                                   info.holeComplements->end());
        } else {
            // Leave out the hole the band lies along.
            int k = -1;
            for (std::size_t i = 0; i < n->contours.size(); ++i)
                if (n->contours[i] == run.neighbour->contour)
                    k = static_cast<int>(i);
            for (std::size_t j = 0; j < info.holeComplements->size(); ++j)
                if (static_cast<int>(j) + 1 != k)
                    holeComplements.push_back((*info.holeComplements)[j]);
        }
    }
    if (info.complement)
        outerComplements.push_back(info.complement);
}

void TrapBoundary::PrepareComplements(GeomShapeRecord& neighbour)
{
    const double keepAway = parameters->keepAwayDistance;
    if (keepAway <= 0.0)
        return;
    TrapFaceInfo& info = InfoOf(neighbour);
    if (!info.holeComplements && neighbour.contours.size() > 1) {
        // The list is the face info's from the start, so that it frees what is
        // already made should a later offset fail.
        info.holeComplements = new std::deque<GeomShapeRecord*>;
        for (std::size_t i = 1; i < neighbour.contours.size(); ++i) {
            OwnedRecords result;
            OffsetContour(neighbour.contours[i]->segments, result.list, -keepAway, parameters->cornerRatio,
                          points, segments, false);
            if (result.list.empty())
                continue;
            GeomShapeRecord* first = result.list.front();
            result.list.pop_front();
            first->contours.push_front(FrameOf(*parameters));
            info.holeComplements->push_back(first);
        }
    }
    if (!info.complement && !neighbour.contours.empty()) {
        std::unique_ptr<GeomContour> reversed =
            ReversedCopy(neighbour.contours.front()->segments, points, segments);
        auto record = std::make_unique<GeomShapeRecord>();
        record->orientation = 1;
        record->contours.push_back(FrameOf(*parameters));
        record->contours.push_back(reversed.release());
        info.complement = record.release();
    }
}

void TrapBoundary::CutTrapBand(GeomShapeRecord& band, std::deque<GeomShapeRecord*>& neighbours,
                               std::deque<GeomShapeRecord*>& holeComplements,
                               std::deque<GeomShapeRecord*>& outerComplements,
                               std::deque<GeomShapeRecord*>& pieces, double tolerance)
{
    (void)tolerance;  // the runs retry on their own tolerance ladder
    std::deque<GeomShapeRecord*> operands;
    OwnedRecords grownOutside, united;
    if (!outerComplements.empty()) {
        // The parts of the band outside every face across, grown by the keep-away
        // distance, are cut away: the frame less each of them.
        OwnedRecords outside;
        outerComplements.push_back(&band);
        const bool ran = RetryWeldAnd(outerComplements, outside.list, points, segments, nullptr);
        outerComplements.pop_back();
        if (ran)
            for (GeomShapeRecord* z : outside.list) {
                if (z->contours.empty())
                    continue;
                std::unique_ptr<GeomContour> reversed =
                    ReversedCopy(z->contours.front()->segments, points, segments);
                OffsetContour(reversed->segments, grownOutside.list, -parameters->keepAwayDistance, 3.0,
                              points, segments, false);
            }
        for (GeomShapeRecord* g : grownOutside.list)
            g->contours.push_front(FrameOf(*parameters));
        grownOutside.framed = true;
        operands.insert(operands.end(), grownOutside.list.begin(), grownOutside.list.end());
    }
    operands.insert(operands.end(), holeComplements.begin(), holeComplements.end());
    if (neighbours.size() < 2) {
        operands.insert(operands.end(), neighbours.begin(), neighbours.end());
    } else if (RetryWeldOr(neighbours, united.list, points, segments, band.tagRecord) &&
               united.list.size() > 1) {
        // The faces across unite into separate parts (they meet only at points):
        // the band is cut to each part on its own, since no place lies in all.
        for (GeomShapeRecord* part : united.list) {
            std::deque<GeomShapeRecord*> one = operands;
            one.push_front(&band);
            one.push_back(part);
            RetryWeldAnd(one, pieces, points, segments, band.tagRecord);
        }
        return;
    } else {
        operands.insert(operands.end(), united.list.begin(), united.list.end());
    }
    operands.push_front(&band);
    RetryWeldAnd(operands, pieces, points, segments, band.tagRecord);
}
