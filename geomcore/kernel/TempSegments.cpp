// Temporary segments and the factories between records and segment objects.
#include "geomcore/kernel/TempSegments.h"

#include <memory>
#include <new>
#include <vector>

// Turns interface records into segment objects and segment objects back into records.
// CreateTempSegment builds segments that own private copies of their points, while
// CreateStoredSegment builds plain ones whose points live in the caller's deque. In the owning
// classes the geometric class and TempSegment share one virtual GeomSegment base, so both see the
// same start, end and kind. The factories report a failed allocation as AlgoNoMemory, and null
// arguments or unknown kinds as AlgoInvalidInput.
TempSegment::TempSegment(const InterfacePoint& startPoint, const InterfacePoint& endPoint, int segmentKind)
    : GeomSegment(nullptr, nullptr, segmentKind)
{
    // Both copies exist before either is released. If the second allocation throws, the unique_ptr
    // frees the first, which the destructor could not do because it does not run for a half-built
    // object.
    auto s = std::make_unique<InterfacePoint>(startPoint);
    auto e = std::make_unique<InterfacePoint>(endPoint);
    start = s.release();
    end = e.release();
    // Set again in the body because GeomSegment is a virtual base: when a TempLine, TempArc or
    // TempBezier3 is built, that class initialises GeomSegment and the initialiser above is
    // skipped.
    kind = segmentKind;
}

TempSegment::~TempSegment()
{
    delete start;
    delete end;
    // The destructors of the geometric class and of GeomSegment run after this one, so they find
    // null instead of pointers to freed points.
    start = nullptr;
    end = nullptr;
}

TempLine::TempLine(const InterfacePoint& startPoint, const InterfacePoint& endPoint)
    : GeomSegment(nullptr, nullptr, GeomKindLine), GeomLine(), TempSegment(startPoint, endPoint, GeomKindLine)
{}

TempLine::~TempLine() = default;

// Bases are built in declaration order after the virtual GeomSegment, so the GeomArc part is built
// with null points and TempSegment then fills in start and end.
TempArc::TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint, double bulgeValue)
    : GeomSegment(nullptr, nullptr, GeomKindArc), GeomArc(nullptr, nullptr, bulgeValue),
      TempSegment(startPoint, endPoint, GeomKindArc)
{}

TempArc::TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint,
                 const InterfacePoint& centrePoint, int turnsClockwise)
    : GeomSegment(nullptr, nullptr, GeomKindArc), GeomArc(nullptr, nullptr, centrePoint, turnsClockwise),
      TempSegment(startPoint, endPoint, GeomKindArc)
{}

TempArc::TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint, double radiusValue,
                 int turnsClockwise)
    : GeomSegment(nullptr, nullptr, GeomKindArc), GeomArc(nullptr, nullptr, radiusValue, turnsClockwise),
      TempSegment(startPoint, endPoint, GeomKindArc)
{}

TempArc::TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint,
                 const InterfacePoint& centrePoint)
    : GeomSegment(nullptr, nullptr, GeomKindArc), GeomArc(nullptr, nullptr, centrePoint),
      TempSegment(startPoint, endPoint, GeomKindArc)
{}

TempArc::~TempArc() = default;

TempBezier3::TempBezier3(const InterfacePoint& startPoint, const InterfacePoint& firstControl,
                         const InterfacePoint& secondControl, const InterfacePoint& endPoint)
    : GeomSegment(nullptr, nullptr, GeomKindBezier3), GeomBezier3(nullptr, nullptr, nullptr, nullptr),
      TempSegment(startPoint, endPoint, GeomKindBezier3)
{
    // By now the TempSegment base is complete, so if an allocation fails here its destructor frees
    // the end points, and c1 is still held by its unique_ptr.
    auto c1 = std::make_unique<InterfacePoint>(firstControl);
    auto c2 = std::make_unique<InterfacePoint>(secondControl);
    control1 = c1.release();
    control2 = c2.release();
}

TempBezier3::~TempBezier3()
{
    delete control1;
    delete control2;
    control1 = nullptr;
    control2 = nullptr;
}

int GeomKindOfRecord(int recordKind)
{
    switch (recordKind) {
    case InterfaceKindLine: return GeomKindLine;
    case InterfaceKindArc: return GeomKindArc;
    case InterfaceKindBezier3: return GeomKindBezier3;
    default: return 0;
    }
}

// A zero bulge has no circle: such a record is taken as its chord.
GeomSegment* CreateTempSegment(const InterfaceSegment& record)
{
    try {
        switch (record.kind) {
        case InterfaceKindLine: return new TempLine(record.start, record.end);
        case InterfaceKindArc:
            // The comparison is exact: 0.0 and -0.0 give a line, while any other bulge, however
            // small, stays an arc.
            if (record.bulge == 0.0)
                return new TempLine(record.start, record.end);
            return new TempArc(record.start, record.end, record.bulge);
        case InterfaceKindBezier3:
            return new TempBezier3(record.start, record.control1, record.control2, record.end);
        default: break;
        }
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
    ThrowAlgoException(AlgoInvalidInput);
}

GeomSegment* CreateStoredSegment(const InterfaceSegment& record, PointDeque* points)
{
    if (!points)
        ThrowAlgoException(AlgoInvalidInput);
    try {
        // The addresses taken here rely on push_back leaving earlier elements where they are, as
        // std::deque does; in a vector, s could dangle after the next append. The segment does not
        // own these points, so the deque must outlive it.
        points->push_back(record.start);
        InterfacePoint* s = &points->back();
        points->push_back(record.end);
        InterfacePoint* e = &points->back();
        switch (record.kind) {
        case InterfaceKindLine: return new GeomLine(s, e);
        case InterfaceKindArc:
            if (record.bulge == 0.0)
                return new GeomLine(s, e);
            return new GeomArc(s, e, record.bulge);
        case InterfaceKindBezier3: {
            points->push_back(record.control1);
            InterfacePoint* c1 = &points->back();
            points->push_back(record.control2);
            InterfacePoint* c2 = &points->back();
            return new GeomBezier3(s, c1, c2, e);
        }
        default: break;
        }
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
    ThrowAlgoException(AlgoInvalidInput);
}

void FillInterfaceSegment(GeomSegment* segment, InterfaceSegment* record)
{
    if (!segment || !record)
        ThrowAlgoException(AlgoInvalidInput);
    // The record is built in a local and copied out in the last statement, so a throw on the way
    // leaves *record untouched. The segment's start and end must be set.
    InterfaceSegment made;
    made.start = *segment->start;
    made.end = *segment->end;
    switch (segment->kind) {
    case GeomKindLine: made.kind = InterfaceKindLine; break;
    case GeomKindArc:
        made.kind = InterfaceKindArc;
        made.bulge = segment->GetBulge();
        break;
    case GeomKindBezier3: {
        // The control points belong to GeomBezier3, and a static_cast cannot go down from a
        // virtual base. The cast also checks the object's real type, since kind is only a field.
        auto* curve = dynamic_cast<GeomBezier3*>(segment);
        if (!curve)
            ThrowAlgoException(AlgoNoMemory);
        made.kind = InterfaceKindBezier3;
        made.control1 = *curve->control1;
        made.control2 = *curve->control2;
        break;
    }
    default: ThrowAlgoException(AlgoInvalidInput);
    }
    *record = made;
}

InterfaceSegment* CreateInterfaceSegment(GeomSegment* segment)
{
    if (!segment)
        ThrowAlgoException(AlgoInvalidInput);
    std::unique_ptr<InterfaceSegment> record;
    try {
        record = std::make_unique<InterfaceSegment>();
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
    // The unique_ptr still owns the record here, so it is freed if the segment is refused.
    FillInterfaceSegment(segment, record.get());
    return record.release();
}

// Builds every record before appending any, so a failure part-way leaves the
// output queue as it was.
int CreateInterfaceSegments(std::deque<GeomSegment*>& segments, std::deque<InterfaceSegment*>& records)
{
    if (segments.empty() || !records.empty())
        ThrowAlgoException(AlgoInvalidInput);
    std::vector<std::unique_ptr<InterfaceSegment>> made;
    try {
        made.reserve(segments.size());
        for (GeomSegment* s : segments)
            made.emplace_back(CreateInterfaceSegment(s));
        for (auto& r : made) {
            // Ownership moves only after push_back has succeeded. If it throws, this record still
            // belongs to made and is not yet in the queue, so the cleanup below cannot delete it
            // twice.
            records.push_back(r.get());
            r.release();
        }
    } catch (const std::bad_alloc&) {
        // The queue was empty on entry, so whatever it holds now was put there by the loop above
        // and may be deleted.
        for (InterfaceSegment* r : records)
            delete r;
        records.clear();
        ThrowAlgoException(AlgoNoMemory);
    }
    return 0;
}
