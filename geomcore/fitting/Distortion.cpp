/*
 * Binds a map to this object's domain and range, keeps the map's axis lines as segments and cuts
 * contours into pieces at them. Both contour methods bind first, load the input into working
 * segments and split those; one then maps end and control points into new records, the other
 * writes the unmapped pieces out for sampling. Axis and working segments take their points from
 * pointStore, so the store must outlive them. The split also notes in segmentStarts where pieces
 * begin, which the adaptive sampling reads to choose the joints it tests.
 */
#include "geomcore/fitting/Distortion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "geomcore/fitting/DistortionParts.h"
#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/TempSegments.h"

Distortion::Distortion() = default;

Distortion::Distortion(double x1, double y1, double x2, double y2) { setDomain(x1, y1, x2, y2); }

Distortion::Distortion(const Distortion& other)
    : domain(other.domain), range(other.range), breakPoints(other.breakPoints),
      segmentStarts(other.segmentStarts)
{
    if (!other.axisSegments)
        return;
    axisSegments = std::make_unique<std::deque<GeomSegment*>>();
    try {
        for (GeomSegment* s : *other.axisSegments) {
            std::unique_ptr<InterfaceSegment> r(CreateInterfaceSegment(s));
            // The slot is added before the segment is made, so a failing push_back has no segment
            // to lose. If a later step throws, the destructor does not run for this half-built
            // object, hence the cleanup in the handler.
            axisSegments->push_back(nullptr);
            axisSegments->back() = CreateStoredSegment(*r, &pointStore);
        }
    } catch (...) {
        DeleteAxisTable();
        throw;
    }
}

Distortion& Distortion::operator=(const Distortion& other)
{
    if (this == &other)
        return *this;
    // Copying first means a failure leaves this object as it was. The old axis segments must go
    // before pointStore is replaced, because they point into it.
    Distortion copy(other);
    DeleteAxisTable();
    domain = copy.domain;
    range = copy.range;
    breakPoints = std::move(copy.breakPoints);
    segmentStarts = std::move(copy.segmentStarts);
    // The copied axis segments point into the copy's store: take both (a deque's move
    // keeps its elements where they are).
    pointStore = std::move(copy.pointStore);
    axisSegments = std::move(copy.axisSegments);
    return *this;
}

Distortion::~Distortion() { DeleteAxisTable(); }

void Distortion::setDomain(double x1, double y1, double x2, double y2)
{
    // The axes belong to the old rectangle and go with it. Corners are kept as given, only the
    // sizes are absolute: setDomain(5, 0, 2, 4) gives width 3 with bottomLeft.x still 5.
    DeleteAxisTable();
    domain.topRight = {x2, y2};
    domain.bottomLeft = {x1, y1};
    domain.width = std::fabs(x2 - x1);
    domain.height = std::fabs(y2 - y1);
}

void Distortion::setMapping(MapFunctionBase* map, int mode)
{
    if (map == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    // The map gets the addresses of domain and range, which DistortPoint and BindForContours later
    // compare to see whether it is bound here. Its axis table is read only after this call.
    map->setMapping(&domain, &range, mode);
    setSegAxisTable(map->axisTable);
}

void Distortion::setSegAxisTable(InterfaceList* table)
{
    // Loading replaces the old axes and never adds to them. A null table leaves an empty list, and
    // a null entry ends the table.
    if (!axisSegments) {
        axisSegments = std::make_unique<std::deque<GeomSegment*>>();
    } else if (!axisSegments->empty()) {
        DeleteAxisTable();
        axisSegments = std::make_unique<std::deque<GeomSegment*>>();
    }
    if (table == nullptr)
        return;
    // Each axis is a segment of its own: the lines of a table are not a path, so they
    // are not joined end to start as a contour's records would be.
    try {
        for (const InterfaceSegment* r : *table) {
            if (r == nullptr)
                break;
            GeomSegment* s = CreateStoredSegment(*r, &pointStore);
            try {
                axisSegments->push_back(s);
            } catch (...) {
                delete s;
                throw;
            }
        }
    } catch (AlgoException) {
        // An unusable record ends the table: the axes converted before it stay.
    } catch (const std::bad_alloc&) {}
}

void Distortion::DeleteAxisTable()
{
    if (!axisSegments)
        return;
    DeleteSegmentRange(axisSegments->begin(), axisSegments->end());
    axisSegments.reset();
}

void Distortion::DistortPoint(MapFunctionBase* map, double x, double y, InterfacePoint& result)
{
    if (map == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    // The mode is not compared here: a map already bound with a nonzero mode keeps that binding
    // while the samplers call this point by point.
    if (map->domain != &domain || map->range != &range)
        setMapping(map, 0);
    result = map->MapFunction(x, y);
}

void Distortion::BindForContours(MapFunctionBase* map, int mode)
{
    if (map == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    if (map->domain != &domain || map->range != &range || map->axisTableSet != mode)
        setMapping(map, mode);
}

void SplitContourAtAxes(Distortion& d, std::deque<GeomSegment*>& list, InterfaceList* table, double tolerance)
{
    // Without a table the axes d already holds are used. An early return below adds nothing to
    // segmentStarts; when that list is empty, the adaptive sampling tests every joint for a
    // corner.
    if (table != nullptr)
        d.setSegAxisTable(table);
    if (list.empty() || !d.axisSegments || d.axisSegments->empty())
        return;
    OwnedSegments cut;
    std::vector<double> P;
    IntersectionRecord records[10];
    for (GeomSegment*& S : list) {
        P.clear();
        for (GeomSegment* A : *d.axisSegments) {
            const short n = IntersectSegments(records, S, A, tolerance);
            for (short k = 0; k < n; ++k)
                // A crossing reported within the tolerance beyond an end cuts at that end.
                P.push_back(std::clamp(records[k].ratio1, 0.0, 1.0));
        }
        // Taken before any piece is added, this is the index the first piece of S will get: after
        // a first segment cut into 3 pieces, the second starts at 3.
        d.segmentStarts.push_back(static_cast<int>(cut.list.size()));
        if (P.empty()) {
            cut.Append(S);
            S = nullptr;
            continue;
        }
        // Sorted ratios are walked from start to end. Crossings 0.7, 0.3, 0.3 give the head up to
        // 0.3, the piece from 0.3 to 0.7 and the tail from 0.7; the repeated 0.3 is skipped, as it
        // would make an empty piece.
        std::sort(P.begin(), P.end());
        std::size_t next = 0;
        double t = P[next++];
        // When the smallest ratio is 1 the segment comes out whole, and neither the loop nor the
        // tail step adds to it. When it is 0 there is no head.
        if (t == 1.0)
            cut.Append(S->HeadToRatio(1.0, 0.0, nullptr));
        else if (t > 0.0)
            cut.Append(S->HeadToRatio(t, 0.0, nullptr));
        while (next < P.size() && t < 1.0) {
            const double p = t;
            t = P[next++];
            if (t == p)
                continue;
            if (t == 1.0)
                cut.Append(S->TailFromRatio(p, 0.0, nullptr));
            else
                cut.Append(S->SubSegment(p, t, 0.0, nullptr));
        }
        if (t >= 0.0 && t < 1.0)
            cut.Append(S->TailFromRatio(t, 0.0, nullptr));
        delete S;
        // The null entry keeps the list's owner from deleting S again if a later segment throws.
        // After the swap, cut is left with nothing but such nulls.
        S = nullptr;
    }
    list.swap(cut.list);
}

void Distortion::DistortContourNoSamplingNoFitting(MapFunctionBase* map, InterfaceList* in,
                                                   InterfaceList* out, double tolerance, int mode)
{
    BindForContours(map, mode);
    if (in == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    OwnedSegments W;
    BuildGeomContour(*in, 0, W.list, &pointStore, nullptr, -1.0, 1);
    SplitContourAtAxes(*this, W.list, map->axisTable, tolerance);
    OwnedRecords own;
    // With no out the records go to a local list and are freed on return. Old output is deleted
    // only after the input has been loaded and split.
    InterfaceList& target = out != nullptr ? *out : own.list;
    DeleteResultRecords(target);
    for (GeomSegment* s : W.list) {
        auto record = std::make_unique<InterfaceSegment>();
        switch (s->kind) {
        case GeomKindLine:
            record->kind = InterfaceKindLine;
            record->start = map->MapFunction(s->start->x, s->start->y);
            record->end = map->MapFunction(s->end->x, s->end->y);
            break;
        case GeomKindArc:
            record->kind = InterfaceKindArc;
            record->start = map->MapFunction(s->start->x, s->start->y);
            record->end = map->MapFunction(s->end->x, s->end->y);
            // The bulge comes from the unmapped arc, so the result is a circular arc between the
            // mapped ends whatever shape the map would give it.
            record->bulge = s->GetBulge();
            break;
        case GeomKindBezier3: {
            auto* curve = SegmentAs<GeomBezier3>(*s);
            if (curve == nullptr)
                ThrowAlgoException(AlgoNoMemory);
            record->kind = InterfaceKindBezier3;
            record->start = map->MapFunction(s->start->x, s->start->y);
            record->control1 = map->MapFunction(curve->control1->x, curve->control1->y);
            record->control2 = map->MapFunction(curve->control2->x, curve->control2->y);
            record->end = map->MapFunction(s->end->x, s->end->y);
            break;
        }
        default: ThrowAlgoException(AlgoInvalidInput);
        }
        target.push_back(record.get());
        record.release();
    }
}

void Distortion::DistortContourNoMapping(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                         double tolerance, int mode)
{
    if (out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    BindForContours(map, mode);
    // The split and the adaptive sampling append to these lists, so entries of an earlier contour
    // would otherwise mix with this one's.
    breakPoints.clear();
    segmentStarts.clear();
    if (in == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    OwnedSegments W;
    BuildGeomContour(*in, 0, W.list, &pointStore, nullptr, -1.0, 1);
    if (mode != 0)
        SplitContourAtAxes(*this, W.list, map->axisTable, tolerance);
    DeleteResultRecords(*out);
    CreateInterfaceSegments(W.list, *out);
}
