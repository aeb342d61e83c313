#include "geomcore/shapelist/ShapeListOffset.h"

#include <algorithm>
#include <memory>

#include "geomcore/kernel/ChainsApart.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/shapelist/OffsetDrivers.h"
#include "geomcore/shared/AlgoException.h"

namespace {
constexpr double kCleanTolerance = 1e-4;

struct Records {
    std::deque<GeomShapeRecord*> list;
    Records() = default;
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;
    ~Records() { Clear(); }
    void Clear()
    {
        for (GeomShapeRecord* r : list)
            delete r;
        list.clear();
    }
};

// Turns the contour round (its segments are the pass's own, in its store).
void TurnRound(GeomContour& contour)
{
    for (GeomSegment* s : contour.segments)
        ReverseSegment(s);
    std::reverse(contour.segments.begin(), contour.segments.end());
}

// Turns a clean shape's first contour clockwise (y up) and its later ones
// counter-clockwise, the way the offset sweep counts them (as the booleans load).
void Orient(GeomShapeRecord& record)
{
    bool first = true;
    for (GeomContour* contour : record.contours) {
        if (!contour->segments.empty()) {
            const double area = ContourArea(contour->segments, contour->segments.front()->start);
            if (first ? area > 0.0 : area < 0.0)
                TurnRound(*contour);
        }
        first = false;
    }
}

// Loads one shape (oriented, or cleaned when its simple flag is 0) into local; 0
// or the code that stopped it.
int LoadClean(const InterfaceShape& shape, Records& local, PointDeque* points, GeomSegmentStore* store,
              double tolerance)
{
    auto record = std::make_unique<GeomShapeRecord>();
    try {
        LoadShapeContours(shape, record.get(), points, store, tolerance, 1);
        if (shape.simple != 0)
            Orient(*record);
    } catch (AlgoException e) {
        return e;
    }
    if (shape.simple != 0) {
        local.list.push_back(record.release());
        return 0;
    }
    // A lone contour that meets itself nowhere is its own combination, turned
    // clockwise (y up) as the combination's outer loops turn.
    if (record->contours.size() == 1) {
        GeomContour& contour = *record->contours.front();
        bool apart = false;
        try {
            apart = ChainsMeetNowhere({&contour.segments}, kCleanTolerance);
        } catch (AlgoException) {
            apart = false;  // the combination decides
        }
        const double area = apart ? ContourArea(contour.segments, contour.segments.front()->start) : 0.0;
        if (area != 0.0) {
            if (area > 0.0) {
                try {
                    TurnRound(contour);
                } catch (AlgoException e) {
                    return e;
                }
            }
            local.list.push_back(record.release());
            return 0;
        }
    }
    std::deque<GeomShapeRecord*> alone{record.get()};
    try {
        Weld_Combine combine(kCleanTolerance, nullptr, points, store);
        combine.inputRecords = &alone;
        combine.Run();
        CollectShapeRecords(&combine, &local.list, store, 1);
    } catch (AlgoException e) {
        local.Clear();
        return e;
    }
    return 0;
}

InterfaceShape* ShapeOfRecord(const GeomShapeRecord& record, int simple)
{
    auto shape = std::make_unique<InterfaceShape>();
    shape->simple = simple;
    bool first = true;
    for (const GeomContour* c : record.contours) {
        auto contour = std::make_unique<InterfaceContour>();
        contour->outer = first ? 1 : 0;
        contour->closed = 1;
        first = false;
        // One block of records a contour, as the shape functions' results have.
        WriteResultContour(*contour, c->segments);
        shape->contours.push_back(contour.release());
    }
    return shape.release();
}

// The boxes of the records, each taken while its segments are fresh from the offset
// (a later pass over every record would fetch them all again).
struct RecordBoxes {
    std::vector<GeomBoundBox> boxes;
    std::vector<std::size_t> contours;  // how many contours each box holds
    // The boxes of records from first on: new ones, and any that took more contours.
    void Take(const std::deque<GeomShapeRecord*>& records, std::size_t first)
    {
        boxes.resize(records.size());
        contours.resize(records.size(), 0);
        for (std::size_t i = first; i < records.size(); ++i) {
            if (contours[i] == records[i]->contours.size() && contours[i] != 0)
                continue;
            GeomBoundBox box;
            for (const GeomContour* c : records[i]->contours) {
                if (c->flag == 1) {  // read off its chain
                    box.Unite(c->box);
                    continue;
                }
                for (GeomSegment* s : c->segments)
                    box.Unite(s->GetBoundBox());
            }
            boxes[i] = box;
            contours[i] = records[i]->contours.size();
        }
    }
};

// Whether each record's box meets no other record's (boxes grown by a hair, so that
// records that touch go through the union).
std::vector<char> RecordsAlone(const std::vector<GeomBoundBox>& boxes)
{
    const std::size_t n = boxes.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].xmin < boxes[b].xmin; });
    constexpr double kHair = 1e-3;
    std::vector<char> alone(n, 1);
    for (std::size_t a = 0; a < n; ++a) {
        const GeomBoundBox& A = boxes[order[a]];
        for (std::size_t b = a + 1; b < n && boxes[order[b]].xmin <= A.xmax + kHair; ++b) {
            const GeomBoundBox& B = boxes[order[b]];
            if (GeomBoundBox::Overlaps(A, B, kHair))
                alone[order[a]] = alone[order[b]] = 0;
        }
    }
    return alone;
}

struct Progress {
    ProgressCallback callback;
    double end;
    double at;
    bool cap;
    void Report(double step)
    {
        if (!callback)
            return;
        at += step;
        if (cap && at > end)
            at = end;
        callback(at);
    }
};
}  // namespace

int ShapeListOffset(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance,
                    double cornerRatio, double tolerance, bool unite, ProgressCallback progress,
                    ProgressRange range)
{
    if (distance < 0.0)
        return OffsetShapesInward(in, out, distance, cornerRatio, tolerance, progress, range);
    return OffsetShapesOutward(in, out, distance, cornerRatio, tolerance, unite, progress, range);
}

int OffsetShapesOutward(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance,
                        double cornerRatio, double tolerance, bool unite, ProgressCallback progress,
                        ProgressRange range)
{
    const double n = static_cast<double>(std::max<std::size_t>(in.size(), 1));
    Progress p{progress, range.end, range.start, true};
    int code = 0;
    for (double t : kOffsetAttemptTolerances) {
        const double span = range.end - p.at;
        const double A = 0.1 * span, B = (unite ? 0.25 : 0.3) * span, C = (unite ? 0.65 : 0.7) * span;
        p.Report(0.0);
        PointDeque points;
        GeomSegmentStore store;
        Records raw;
        RecordBoxes boxes;
        for (const InterfaceShape* shape : in) {
            // A hole's offset may join the record before this shape's.
            const std::size_t first = raw.list.empty() ? 0 : raw.list.size() - 1;
            Records local;
            if (const int failed = LoadClean(*shape, local, &points, &store, tolerance))
                return failed;  // growing shapes that cannot be read yields nothing at all
            p.Report(B / n);
            const double stepR = C / n / static_cast<double>(std::max<std::size_t>(local.list.size(), 1));
            for (const GeomShapeRecord* record : local.list) {
                const double stepK =
                    stepR / static_cast<double>(std::max<std::size_t>(record->contours.size(), 1));
                bool firstContour = true;
                for (const GeomContour* contour : record->contours) {
                    const int failed = OffsetContour(contour->segments, raw.list, distance, cornerRatio,
                                                     &points, &store, firstContour);
                    if (failed && code == 0)
                        code = failed;
                    firstContour = false;
                    p.Report(stepK);
                }
            }
            if (unite)
                boxes.Take(raw.list, first);
        }
        if (!unite) {
            for (const GeomShapeRecord* record : raw.list)
                out.push_back(ShapeOfRecord(*record, 0));
            return code;
        }
        if (raw.list.empty())
            return code;
        p.Report(0.25 * A);
        // A clean offset whose box meets no other's is its own union: only the
        // records that may overlap go through the union.
        std::vector<char> alone = RecordsAlone(boxes.boxes);
        std::deque<GeomShapeRecord*> meeting;
        for (std::size_t i = 0; i < raw.list.size(); ++i)
            if (!alone[i])
                meeting.push_back(raw.list[i]);
        Weld_Or weld(t, nullptr, &points, &store);
        weld.inputRecords = &meeting;
        weld.path = ShapeFunctionPath();
        try {
            if (!meeting.empty())
                weld.Run();
        } catch (AlgoException e) {
            code = e;  // next tolerance: every shape again
            continue;
        }
        p.Report(0.75 * A);
        if (!meeting.empty())
            CollectResultShapes(&weld, out, false);
        for (std::size_t i = 0; i < raw.list.size(); ++i)
            if (alone[i])
                out.push_back(ShapeOfRecord(*raw.list[i], 1));
        return code;
    }
    return code;
}

int OffsetShapesInward(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance,
                       double cornerRatio, double tolerance, ProgressCallback progress, ProgressRange range)
{
    PointDeque points;
    GeomSegmentStore store;
    Progress p{progress, range.end, range.start, false};
    p.Report(0.0);
    const double step = (range.end - range.start) / static_cast<double>(std::max<std::size_t>(in.size(), 1));
    int code = 0;
    for (const InterfaceShape* shape : in) {
        Records local;
        const int failed = LoadClean(*shape, local, &points, &store, tolerance);
        if (failed && code == 0)
            code = failed;
        for (const GeomShapeRecord* record : local.list) {
            const int lost = OffsetShapeRecord(*record, out, distance, cornerRatio, &points, &store);
            if (lost && code == 0)
                code = lost;
        }
        p.Report(step);
    }
    return code;
}
