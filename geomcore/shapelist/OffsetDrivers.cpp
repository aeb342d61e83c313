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
    op.BeginChain(contour.size());
    for (GeomSegment* s : contour)
        op.AddSegment(s, nullptr);
    op.CloseChain();
}

// A contour of the offset read off its chain, for a record (its segments stay the
// store's), with its box.
GeomContour* RecordContour(const GeomContour& chain, const GeomBoundBox& box)
{
    auto contour = std::make_unique<GeomContour>(0);
    contour->segments = chain.segments;
    contour->box = box;
    contour->flag = 1;
    return contour.release();
}

// The attempt loop: feed(op) builds the chains (a failure there ends the call
// with its code), collect(op) reads the result of the first sweep that runs, and
// collectApart(contours, boxes) the offset of chains that meet nowhere, which needs
// none.
template <class Feed, class Collect, class CollectApart>
int RunAttempts(double distance, double cornerRatio, PointDeque* points, GeomSegmentStore* store, Feed feed,
                Collect collect, CollectApart collectApart)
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
        std::vector<const GeomContour*> apart;
        std::vector<GeomBoundBox> boxes;
        bool isApart = false;
        try {
            isApart = op.ContoursApart(&apart, &boxes);
        } catch (AlgoException) {
            isApart = false;  // the sweep decides
        }
        if (isApart) {
            collectApart(apart, boxes);
            return 0;
        }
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
                CollectShapeRecords(&op, &got, store, 1);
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
        },
        [&](const std::vector<const GeomContour*>& apart, const std::vector<GeomBoundBox>& boxes) {
            if (firstContour) {
                if (apart.empty())
                    return;
                auto record = std::make_unique<GeomShapeRecord>();
                record->contours.push_back(RecordContour(*apart[0], boxes[0]));
                result.push_back(record.release());
                return;
            }
            // The frame's offset comes first: the hole's, if any, follows it.
            if (apart.size() < 2)
                return;
            std::unique_ptr<GeomContour> hole(RecordContour(*apart[1], boxes[1]));
            if (!result.empty()) {
                result.back()->contours.push_back(hole.release());
                return;
            }
            auto record = std::make_unique<GeomShapeRecord>();
            record->contours.push_back(hole.release());
            result.push_back(record.release());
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
        [&](SweepOffset& op) { CollectResultShapes(&op, out, false); },
        [&](const std::vector<const GeomContour*>& apart, const std::vector<GeomBoundBox>&) {
            if (apart.empty())
                return;
            // As the sweep's shapes come: simple, untagged, the outer contour first.
            auto shape = std::make_unique<InterfaceShape>();
            shape->simple = 1;
            for (const GeomContour* c : apart) {
                auto contour = std::make_unique<InterfaceContour>();
                contour->outer = shape->contours.empty() ? 1 : 0;
                contour->closed = 1;
                WriteResultContour(*contour, c->segments);
                shape->contours.push_back(contour.release());
            }
            out.push_back(shape.release());
        });
}
