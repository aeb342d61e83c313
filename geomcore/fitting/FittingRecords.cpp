/*
 * Converts between interface records and geometry segments, measures swept area and hands result
 * records to callers. Quadratic records have to pass through RaiseQuadraticRecord before
 * StoreRecordSegment, which accepts only lines, arcs and cubics. Result records are allocated in
 * one place, NewResultRecord, and are released with plain delete, both when an append is rolled
 * back and in DeleteResultRecords.
 */
#include "geomcore/fitting/FittingRecords.h"

#include <cmath>
#include <new>
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"

namespace {

// Shared by the whole program and in force until set again, so a test that installs an allocator
// has to restore nullptr afterwards.
ResultRecordAllocator g_resultRecordAllocator = nullptr;

}  // namespace

void RaiseQuadraticRecord(InterfaceSegment& record)
{
    if (record.kind != 2)
        return;
    // Copied first because control1 is overwritten before control2 is computed from the same
    // point. On one axis, start 0, control 3 and end 6 give control points of about 2 and 4.
    const InterfacePoint c = record.control1;
    record.control1 = {0.6666666667 * c.x + 0.3333333333 * record.start.x,
                       0.6666666667 * c.y + 0.3333333333 * record.start.y};
    record.control2 = {0.6666666667 * c.x + 0.3333333333 * record.end.x,
                       0.6666666667 * c.y + 0.3333333333 * record.end.y};
    record.kind = 3;
}

GeomSegment* StoreRecordSegment(GeomSegmentStore& store, PointDeque& points, const InterfaceSegment& record,
                                InterfacePoint* start, InterfacePoint* end)
{
    if (record.kind == 0 || (record.kind == 1 && record.bulge == 0.0))
        return store.AddLine(start, end);
    if (record.kind == 1)
        return store.Add(GeomArc(start, end, record.bulge));
    if (record.kind != 3)
        ThrowAlgoException(AlgoInvalidInput);
    // The curve takes pointers to its control points, so points must outlive the stored segment.
    InterfacePoint* c1 = &points.emplace_back(record.control1);
    InterfacePoint* c2 = &points.emplace_back(record.control2);
    return store.Add(GeomBezier3(start, c1, c2, end));
}

double DoubleAreaSeenFrom(GeomSegment& segment, const InterfacePoint& o)
{
    const InterfacePoint S = *segment.start;
    const InterfacePoint E = *segment.end;
    switch (segment.kind) {
    case GeomKindLine: return Cross(S - o, E - S);
    case GeomKindArc: {
        auto* arc = dynamic_cast<GeomArc*>(&segment);
        if (arc == nullptr)
            ThrowAlgoException(AlgoDegenerate);
        const double R = arc->GetRadius();
        const double phi = arc->GetSweep();
        // The cross product is twice the triangle o, S, E, and the second term is twice the area
        // between chord and arc. For a quarter of the unit circle seen from its centre that is 1 +
        // (pi/2 - 1) = pi/2, twice the quarter disc.
        return Cross(S - o, E - S) + R * R * (phi - std::sin(phi));
    }
    case GeomKindBezier3: {
        auto* curve = dynamic_cast<GeomBezier3*>(&segment);
        if (curve == nullptr)
            ThrowAlgoException(AlgoDegenerate);
        return curve->SweptArea(o);
    }
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

InterfaceSegment* NewResultRecord(const InterfaceSegment& record)
{
    // The allocator must return memory that plain delete can release, since that is how these
    // records are freed.
    if (g_resultRecordAllocator != nullptr)
        return g_resultRecordAllocator(record);
    return new InterfaceSegment(record);
}

void SetResultRecordAllocator(ResultRecordAllocator allocator) { g_resultRecordAllocator = allocator; }

void AppendResultRecords(const std::deque<InterfaceSegment>& records, std::deque<InterfaceSegment*>& out)
{
    const size_t before = out.size();
    try {
        for (const InterfaceSegment& r : records) {
            InterfaceSegment* copy = NewResultRecord(r);
            try {
                // Until push_back succeeds the copy is not in out, so the rollback below would
                // miss it and it is deleted here.
                out.push_back(copy);
            } catch (...) {
                delete copy;
                throw;
            }
        }
    } catch (...) {
        // Removes only what this call added: if out held 2 records on entry, it shrinks back to
        // those 2.
        while (out.size() > before) {
            delete out.back();
            out.pop_back();
        }
        throw;
    }
}

void DeleteResultRecords(std::deque<InterfaceSegment*>& records)
{
    for (InterfaceSegment* r : records)
        delete r;
    records.clear();
}
