#include "geomcore/kernel/ContourLoading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "geomcore/kernel/ArcPieces.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"

GeomContour::~GeomContour()
{
    if (ownsSegments)
        for (GeomSegment* segment : segments)
            delete segment;
}

void GeomContour::CalculateBox()
{
    box.SetEmpty();
    for (GeomSegment* segment : segments) {
        GeomBoundBox piece;
        segment->CalculateBoundBox(piece);
        box.Unite(piece);
    }
    flag = 1;
}

GeomShapeRecord::~GeomShapeRecord()
{
    for (GeomContour* contour : contours)
        delete contour;
}

bool IsDegenerateSegment(const InterfacePoint& s, const InterfacePoint& e, const InterfaceSegment& record,
                         double tol)
{
    switch (record.kind) {
    case InterfaceKindLine: return PointsEqual(s, e, tol);
    case InterfaceKindArc:
        if (std::fabs(record.bulge) < 1.0)
            return PointsEqual(s, e, tol);
        return PointsEqual(s, e, tol) && 0.5 * VectorLength(s - e) * std::fabs(record.bulge) <= tol;
    case InterfaceKindBezier3:
        return VectorLength(s - record.control1) + VectorLength(record.control1 - record.control2) +
                   VectorLength(record.control2 - e) <=
               tol;
    default: return false;
    }
}

namespace {

// Thrown where a loading that stops at curves reads a Bezier record; caught by it.
struct CurveRecordMet {};

class ContourBuilder {
public:
    ContourBuilder(const std::deque<InterfaceSegment*>& path, short closed, std::deque<GeomSegment*>& output,
                   PointDeque* points, GeomSegmentStore* store, double tol, short atBack,
                   bool stopAtCurves = false, bool recordsPresent = false)
        : m_path(path), m_closed(closed != 0), m_output(output), m_points(points), m_store(store), m_tol(tol),
          m_atBack(atBack >= 1), m_stopAtCurves(stopAtCurves), m_recordsPresent(recordsPresent),
          m_storeLines(store != nullptr)
    {}

    // Whether every segment placed is a line made in the store (AddLine).
    bool StoreLinesOnly() const { return m_storeLines; }

    void Run()
    {
        if (!m_points || m_path.empty() || !m_output.empty())
            throw AlgoInvalidInput;
        if (!m_recordsPresent)
            for (const InterfaceSegment* record : m_path)
                if (!record)
                    throw AlgoInvalidInput;
        m_size = m_path.size();
        m_first = Append(m_path.front()->start);
        InterfacePoint* prev = m_first;
        if (m_closed && !PointsEqual(*m_first, m_path.back()->end, 1e-4))
            throw AlgoInvalidInput;

        // The records are read through an iterator that moves with i.
        auto at = m_path.begin();
        const bool plainRun = m_store && m_atBack && m_tol > 0.0;
        for (std::size_t i = 0; i < m_size; ++i, ++at) {
            if (plainRun)
                TakePlainLines(i, at, prev);
            InterfacePoint* s = prev;
            prev = EndOf(i, **at);
            if (IsLast(i) && PointsEqual(*s, *prev, m_tol) && !m_output.empty()) {
                Reattach(prev);
                return;
            }
            if (m_tol > 0.0) {
                if (IsLast(i) && Collapsed(*s, *prev, **at))
                    return;
                // A run of collapsed records is absorbed by the record that follows it.
                while (Collapsed(*s, *prev, **at)) {
                    ++i;
                    ++at;
                    prev = EndOf(i, **at);
                    if (IsLast(i)) {
                        const bool degenerate = Collapsed(*s, *prev, **at);
                        if (m_output.empty()) {
                            if (degenerate)
                                return;
                            if ((*at)->kind == InterfaceKindLine)
                                throw AlgoInvalidInput;
                        } else if (degenerate) {
                            Reattach(prev);
                            return;
                        }
                        break;
                    }
                }
            }
            Build(**at, s, prev);
        }
    }

private:
    bool IsLast(std::size_t i) const { return i + 1 == m_size; }

    // Loading into a store at the back with a tolerance, a run of the common
    // record, a line before the last whose end lies apart from its start, takes
    // the steps the loop below takes for it (the end appended, the line made in
    // the store and placed) without its questions; it stops before any other
    // record, which the loop then takes.
    template <class At>
    void TakePlainLines(std::size_t& i, At& at, InterfacePoint*& prev)
    {
        PointDeque& points = *m_points;
        std::deque<GeomSegment*>& output = m_output;
        GeomSegmentStore& store = *m_store;
        const double tol = m_tol;
        const std::size_t last = m_size - 1;
        InterfacePoint* s = prev;
        // One record: false, with nothing taken, where the run stops.
        const auto take = [&](const InterfaceSegment& record) {
            if (record.kind != InterfaceKindLine || PointsEqual(*s, record.end, tol))
                return false;
            points.push_back(record.end);
            InterfacePoint* e = &points.back();
            output.push_back(store.AddLine(s, e));
            s = e;
            return true;
        };
        // The records lie wherever their owner allocated them, each a cache miss when
        // read in turn: the records up to 32 on that no run before has fetched are
        // fetched at once (their kind and end, which may straddle two lines), then each
        // record 32 records before it is read. Only the timing changes.
        constexpr std::size_t fetchAhead = 32;
        const auto fetch = [](const InterfaceSegment* record) {
            const char* first = reinterpret_cast<const char*>(record);
            __builtin_prefetch(first);
            __builtin_prefetch(first + offsetof(InterfaceSegment, control1) - 1);
        };
        const std::size_t reach = std::min(m_size, i + fetchAhead);
        for (std::size_t k = std::max(i, m_fetched); k < reach; ++k)
            fetch(m_path[k]);
        m_fetched = std::max(m_fetched, reach);
        if (i + fetchAhead < m_size) {
            At ahead = at + static_cast<std::ptrdiff_t>(fetchAhead);
            const std::size_t fetchEnd = std::min(last, m_size - fetchAhead);
            for (; i < fetchEnd; ++i, ++at, ++ahead) {
                fetch(*ahead);
                if (!take(**at)) {
                    m_fetched = i + fetchAhead + 1;
                    prev = s;
                    return;
                }
            }
            m_fetched = std::max(m_fetched, fetchEnd + fetchAhead);
        }
        for (; i < last; ++i, ++at)
            if (!take(**at))
                break;
        prev = s;
    }

    // IsDegenerateSegment, with the line case (nearly every record) asked in place.
    bool Collapsed(const InterfacePoint& s, const InterfacePoint& e, const InterfaceSegment& record) const
    {
        if (record.kind == InterfaceKindLine)
            return PointsEqual(s, e, m_tol);
        return IsDegenerateSegment(s, e, record, m_tol);
    }

    InterfacePoint* Append(const InterfacePoint& p)
    {
        m_points->push_back(p);
        return &m_points->back();
    }

    // The end of record i. Every record but a plain run's lines is first read here, before
    // anything depends on its kind.
    InterfacePoint* EndOf(std::size_t i, const InterfaceSegment& record)
    {
        if (m_stopAtCurves && (record.kind == InterfaceKindBezier3 || record.kind == InterfaceKindQuadBezier))
            [[unlikely]]
            throw CurveRecordMet{};
        if (IsLast(i) && m_closed)
            return m_first;
        return Append(record.end);
    }

    // The collapsed last record is absorbed by its neighbour in the output: the back
    // segment's end when appending, the front segment's start when loading reversed
    // (that keeps a reversed closed path exactly closed as well).
    void Reattach(InterfacePoint* p)
    {
        if (m_atBack)
            m_output.back()->AttachEndPoint(p);
        else
            m_output.front()->AttachStartPoint(p);
    }

    void Build(const InterfaceSegment& record, InterfacePoint* s, InterfacePoint* e)
    {
        if (m_store &&
            (record.kind == InterfaceKindLine || (record.kind == InterfaceKindArc && record.bulge == 0.0))) {
            Place(m_store->AddLine(s, e));  // a zero bulge is its chord
            return;
        }
        m_storeLines = false;
        GeomSegment* pieces[3] = {nullptr, nullptr, nullptr};
        short count = 1;
        switch (record.kind) {
        case InterfaceKindLine: pieces[0] = new GeomLine(s, e); break;
        case InterfaceKindArc:
            if (record.bulge == 0.0) {
                pieces[0] = new GeomLine(s, e);  // a zero bulge is its chord
                break;
            }
            pieces[0] = new GeomArc(s, e, record.bulge);
            if (m_tol >= 0.0) {
                try {
                    count = SplitArcMonotone(pieces, m_tol, m_points);
                } catch (...) {
                    delete pieces[0];
                    throw;
                }
            }
            break;
        case InterfaceKindBezier3: {
            if (m_tol >= 0.0)
                throw AlgoInvalidInput;  // curves only where the sweep never sees them
            InterfacePoint* c1 = Append(record.control1);
            InterfacePoint* c2 = Append(record.control2);
            pieces[0] = new GeomBezier3(s, c1, c2, e);
            break;
        }
        default: throw AlgoInvalidInput;
        }
        std::unique_ptr<GeomSegment> owned[3];
        for (short k = 0; k < count; ++k)
            owned[k].reset(pieces[k]);
        for (short k = 0; k < count; ++k) {
            GeomSegment* piece = owned[k].get();
            if (m_store) {
                piece = m_store->Adopt(piece);
                owned[k].release();
            }
            Place(piece);
            if (!m_store)
                owned[k].release();
        }
    }

    void Place(GeomSegment* piece)
    {
        if (m_atBack) {
            m_output.push_back(piece);
        } else {
            ReverseSegment(piece);
            m_output.push_front(piece);
        }
    }

    const std::deque<InterfaceSegment*>& m_path;
    bool m_closed;
    std::deque<GeomSegment*>& m_output;
    PointDeque* m_points;
    GeomSegmentStore* m_store;
    double m_tol;
    bool m_atBack;
    bool m_stopAtCurves;
    bool m_recordsPresent;  // the caller has checked that no record is missing
    bool m_storeLines;      // every segment so far made by the store's AddLine
    InterfacePoint* m_first = nullptr;
    std::size_t m_size = 0;     // records in the path
    std::size_t m_fetched = 0;  // the plain runs have fetched the records before this one
};

}  // namespace

void BuildGeomContour(const std::deque<InterfaceSegment*>& path, short closed,
                      std::deque<GeomSegment*>& output, PointDeque* points, GeomSegmentStore* store,
                      double tol, short atBack)
{
    ContourBuilder(path, closed, output, points, store, tol, atBack).Run();
}

namespace {

void LoadContours(const InterfaceShape* shape, GeomShapeRecord* record, PointDeque* points,
                  GeomSegmentStore* store, double tol, short atBack, bool stopAtCurves, bool recordsPresent)
{
    if (!shape || !record || !record->contours.empty())
        throw AlgoInvalidInput;
    for (const InterfaceContour* contour : shape->contours) {
        if (!contour || contour->closed == 0)
            throw AlgoInvalidInput;
        auto loaded = std::make_unique<GeomContour>(store ? 0 : 1);
        ContourBuilder builder(contour->segments, static_cast<short>(contour->closed != 0), loaded->segments,
                               points, store, tol, atBack, stopAtCurves, recordsPresent);
        builder.Run();
        loaded->storeLines = builder.StoreLinesOnly() ? 1 : 0;
        if (!loaded->segments.empty())
            record->contours.push_back(loaded.release());
    }
}

}  // namespace

void LoadShapeContours(const InterfaceShape* shape, GeomShapeRecord* record, PointDeque* points,
                       GeomSegmentStore* store, double tol, short atBack)
{
    LoadContours(shape, record, points, store, tol, atBack, false, false);
}

bool LoadShapeContoursWithoutCurves(const InterfaceShape* shape, GeomShapeRecord* record, PointDeque* points,
                                    GeomSegmentStore* store, double tol, short atBack, bool recordsPresent)
{
    try {
        LoadContours(shape, record, points, store, tol, atBack, true, recordsPresent);
    } catch (CurveRecordMet) {
        return false;
    }
    return true;
}
