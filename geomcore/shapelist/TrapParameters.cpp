/*
 * Gives the trap stages their shared helpers: group lookup, a huge square frame, boolean runs
 * repeated over several sweep tolerances, and copies of internal contours as interface records. A
 * boolean run stops at the first tolerance that gets through and only then hands over its result,
 * so a failed attempt adds nothing to the output queue. The frame's lines point at corners that
 * the parameters own, so whatever borrows the frame must be done with it before they are
 * destroyed.
 */
#include "geomcore/shapelist/TrapParameters.h"

#include <cstdint>
#include <memory>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/shared/AlgoException.h"

// The scan stops at the first match: with the sets {A} and {A, B}, tag A gives 0 and tag B gives
// 1. A null set met before a match throws.
int FindTrapGroup(void* tag, const TrapGroups* groups)
{
    if (!groups)
        return -1;
    for (std::size_t k = 0; k < groups->size(); ++k) {
        const TrapGroup* set = (*groups)[k];
        if (!set)
            throw AlgoInvalidInput;
        const auto it = set->lower_bound(tag);
        if (it != set->end() && *it == tag)
            return static_cast<int>(k);
    }
    return -1;
}

TrapParameters::TrapParameters(enumTrapType trapType, enumTrapBorder trapBorder, enumTrapCorner trapCorner,
                               const TrapGroups* trapGroups, double width, double keepAway, double ratio)
    : trapWidth(width), keepAwayDistance(keepAway), type(trapType), border(trapBorder), corner(trapCorner),
      groups(trapGroups)
{
    // Any nonzero ratio overrides the corner setting, negative ones included: 2.5 with
    // TrapCornerFree stays 2.5.
    cornerRatio = ratio != 0.0 ? ratio : (corner == TrapCornerLimited ? 3.0 : -1.0);
    constexpr double f = 1e11;
    const InterfacePoint corners[4] = {{f, f}, {f, -f}, {-f, -f}, {-f, f}};
    for (int i = 0; i < 4; ++i)
        frameCorners[i] = new InterfacePoint(corners[i]);
    frame.ownsSegments = 1;
    // The modulo closes the square: the fourth line runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        frame.segments.push_back(new GeomLine(frameCorners[i], frameCorners[(i + 1) % 4]));
}

TrapParameters::~TrapParameters()
{
    for (InterfacePoint*& p : frameCorners) {
        delete p;
        p = nullptr;
    }
}

namespace {

// The order decides the result, because the first entry that succeeds wins even where a later one
// would succeed too.
constexpr double kLadder[] = {1e-4, 1e-4 * 0.1, 1e-4 * 0.5, 1e-4 * 2.0};

// Runs the operation make() builds at each sweep tolerance until one succeeds,
// then collect(op); false when every one failed.
template <typename Make, typename Collect>
bool Retrying(Make make, Collect collect)
{
    for (double t : kLadder) {
        // Each tolerance gets a new operation, and the state of a failed one is destroyed before
        // the next is built.
        std::unique_ptr<Pure_Boolean> op = make(t);
        try {
            op->Run();
        } catch (AlgoException) {
            continue;
        }
        // Collecting stays outside the try: an exception from it reaches the caller instead of
        // starting another attempt, which could append to the output twice.
        collect(*op);
        return true;
    }
    return false;
}

}  // namespace

// All attempts work on the caller's points and store; only out is sure to be untouched by a failed
// one.
bool RetryWeldOr(std::deque<GeomShapeRecord*>& in, std::deque<GeomShapeRecord*>& out, PointDeque* points,
                 GeomSegmentStore* store, const ShapeTagRecord* tag)
{
    return Retrying(
        [&](double t) {
            auto op = std::make_unique<Weld_Or>(t, tag, points, store);
            op->inputRecords = &in;
            return op;
        },
        [&](Pure_Boolean& op) { CollectShapeRecords(&op, &out, store, 1); });
}

bool RetryWeldAnd(std::deque<GeomShapeRecord*>& in, std::deque<GeomShapeRecord*>& out, PointDeque* points,
                  GeomSegmentStore* store, const ShapeTagRecord* tag)
{
    return Retrying(
        [&](double t) {
            auto op = std::make_unique<Weld_And>(t, tag, points, store, static_cast<int>(in.size()));
            op->inputRecords = &in;
            return op;
        },
        [&](Pure_Boolean& op) { CollectShapeRecords(&op, &out, store, 1); });
}

bool RetryWeldOrShapes(std::deque<GeomShapeRecord*>& in, std::deque<InterfaceShape*>& out, void* tag)
{
    const ShapeTagRecord fixed{tag, -1};
    for (double t : kLadder) {
        // Every attempt on stores of its own: a failed one leaves nothing behind.
        PointDeque points;
        GeomSegmentStore store;
        // Declared after both stores, so it is destroyed before the storage it points at.
        Weld_Or op(t, &fixed, &points, &store);
        op.inputRecords = &in;
        try {
            op.Run();
        } catch (AlgoException) {
            continue;
        }
        // Must happen within this iteration, because the stores holding the result end with it.
        CollectResultShapes(&op, out, false);
        return true;
    }
    return false;
}

// The coverage is the caller's choice and need not be in.size(), as it is in RetryWeldAnd.
bool RetryWeldAndShapes(std::deque<GeomShapeRecord*>& in, int coverage, std::deque<InterfaceShape*>& out,
                        PointDeque* points, GeomSegmentStore* store, void* tag)
{
    const ShapeTagRecord fixed{tag, -1};
    return Retrying(
        [&](double t) {
            auto op = std::make_unique<Weld_And>(t, &fixed, points, store, coverage);
            op->inputRecords = &in;
            return op;
        },
        [&](Pure_Boolean& op) { CollectResultShapes(&op, out, false); });
}

InterfaceContour* ContourToInterface(const GeomContour& contour)
{
    // The unique_ptr frees the contour if converting a segment throws.
    auto c = std::make_unique<InterfaceContour>();
    c->outer = -1;
    c->closed = 0;
    for (GeomSegment* s : contour.segments)
        c->segments.push_back(CreateInterfaceSegment(s));
    return c.release();
}

InterfaceShape* ShapeRecordToInterface(const GeomShapeRecord& record)
{
    auto shape = std::make_unique<InterfaceShape>();
    bool first = true;
    for (const GeomContour* contour : record.contours) {
        InterfaceContour* c = ContourToInterface(*contour);
        // Replaces the neutral values set by ContourToInterface; a record with three contours gets
        // outer 1, 0, 0.
        c->closed = 1;
        c->outer = first ? 1 : 0;
        shape->contours.push_back(c);
        first = false;
    }
    shape->tag = record.tagRecord ? record.tagRecord->tag : nullptr;
    shape->simple = 1;
    return shape.release();
}

void AppendShapeRecords(const std::deque<GeomShapeRecord*>& records, std::deque<InterfaceShape*>& out)
{
    // Null records are skipped, so out may grow by fewer entries than records holds.
    for (const GeomShapeRecord* r : records)
        if (r)
            out.push_back(ShapeRecordToInterface(*r));
}
