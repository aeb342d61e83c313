#include "geomcore/shapelist/OffsetDrivers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/SweepOffset.h"
#include "geomcore/shared/AlgoException.h"

namespace {
constexpr double kJoinTolerance = 0.01;

// A clockwise square round the contour, far enough out that no offset reaches it:
// the whole plane for a hole that must become the inner boundary of a region.
void FeedFrame(SweepOffset& op, const std::deque<GeomSegment*>& contour, double distance)
{
    GeomBoundBox box;
    for (GeomSegment* s : contour)
        box.Unite(s->GetBoundBox());
    const double margin = 4.0 * std::fabs(distance) + (box.xmax - box.xmin) + (box.ymax - box.ymin) + 1.0;
    const InterfacePoint corners[4] = {{box.xmax + margin, box.ymax + margin},
                                       {box.xmax + margin, box.ymin - margin},
                                       {box.xmin - margin, box.ymin - margin},
                                       {box.xmin - margin, box.ymax + margin}};
    op.AddSquareChain(corners);
}

void FeedContour(SweepOffset& op, const std::deque<GeomSegment*>& contour)
{
    op.BeginChain();
    for (GeomSegment* s : contour)
        op.AddSegment(s, nullptr);
    op.CloseChain();
}

// The attempt loop: feed(op) builds the chains (a failure there ends the call
// with its code), collect(op) reads the result of the first sweep that runs.
template <class Feed, class Collect>
int RunAttempts(double distance, double cornerRatio, PointDeque* points, GeomSegmentStore* store, Feed feed,
                Collect collect)
{
    int code = 0;
    for (double t : kOffsetAttemptTolerances) {
        SweepOffset op(distance, t, points, store, cornerRatio, kJoinTolerance);
        try {
            feed(op);
        } catch (AlgoException e) {
            return e;
        }
        if (op.EdgesFed() == 0)
            return 0;
        try {
            op.Run();
        } catch (AlgoException e) {
            code = e;
            continue;
        }
        collect(op);
        return 0;
    }
    return code;
}
}  // namespace

int OffsetContour(const std::deque<GeomSegment*>& contour, std::deque<GeomShapeRecord*>& result,
                  double distance, double cornerRatio, PointDeque* points, GeomSegmentStore* store,
                  bool firstContour)
{
    return RunAttempts(
        distance, cornerRatio, points, store,
        [&](SweepOffset& op) {
            if (!firstContour)
                FeedFrame(op, contour, distance);
            FeedContour(op, contour);
        },
        [&](SweepOffset& op) {
            std::deque<GeomShapeRecord*> got;
            try {
                CollectResultRecords(&op, &got, store, 1);
            } catch (...) {
                for (GeomShapeRecord* r : got)
                    delete r;
                throw;
            }
            if (firstContour) {
                result.insert(result.end(), got.begin(), got.end());
                return;
            }
            // The frame's offset is the first contour of the result: the hole's
            // offsets are the rest.
            if (!got.empty() && !got.front()->contours.empty()) {
                delete got.front()->contours.front();
                got.front()->contours.pop_front();
            }
            for (GeomShapeRecord* r : got) {
                if (!result.empty() && !r->contours.empty()) {
                    GeomShapeRecord* last = result.back();
                    last->contours.insert(last->contours.end(), r->contours.begin(), r->contours.end());
                    r->contours.clear();
                    delete r;
                } else if (!r->contours.empty()) {
                    result.push_back(r);
                } else {
                    delete r;
                }
            }
        });
}

int OffsetShapeRecord(const GeomShapeRecord& record, std::deque<InterfaceShape*>& out, double distance,
                      double cornerRatio, PointDeque* points, GeomSegmentStore* store)
{
    return RunAttempts(
        distance, cornerRatio, points, store,
        [&](SweepOffset& op) {
            for (const GeomContour* c : record.contours)
                FeedContour(op, c->segments);
        },
        [&](SweepOffset& op) { CollectResultShapes(&op, out, false); });
}
