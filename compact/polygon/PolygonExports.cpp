/*
 * Turns caller-owned point arrays into shapes of line segments, runs operations of the geometry
 * library on them and copies contours back into arrays. Union, intersection and offset share one
 * path: check the arguments, build the input list, run the operation, write the slots. Loop
 * removal builds its own two shapes and runs two operations in turn, while the Minkowski function
 * passes its deques straight to an adder. The list types own the shapes they hold and free them
 * when the call ends. The guarded functions turn library exceptions and failed allocations into
 * the result 0.
 */
#include "compact/polygon/PolygonExports.h"

#include <algorithm>
#include <memory>
#include <new>

#include "compact/minkowski/MinkAdder.h"
#include "compact/polygon/ShapeLists.h"
#include "geomcore/shapelist/ShapeListOffset.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/shared/AlgoException.h"

namespace {

constexpr double kShapeTolerance = 0.01;
constexpr double kMinkowskiTolerance = 0.001;

// The modulo closes the outline: with n = 4 the last segment runs from p[3] back to p[0]. With n =
// 0 the loop is skipped and p is not read, so a null array is fine for an empty polygon. The
// caller owns the returned contour.
InterfaceContour* LineContour(const InterfacePoint* p, int32_t n)
{
    auto contour = std::make_unique<InterfaceContour>();
    contour->outer = 1;
    contour->closed = 1;
    for (int32_t i = 0; i < n; ++i) {
        auto* s = new InterfaceSegment;
        contour->segments.push_back(s);
        s->kind = InterfaceKindLine;
        s->start = p[i];
        s->end = p[(i + 1) % n];
    }
    return contour.release();
}

// Takes over the contour: from here on it is freed with the shape and must not be deleted
// separately.
InterfaceShape* ShapeOf(InterfaceContour* contour)
{
    auto* shape = new InterfaceShape;
    shape->contours.push_back(contour);
    shape->tag = nullptr;
    shape->simple = 0;
    shape->boundValid = 0;
    return shape;
}

template <typename F>
int32_t Guarded(F&& f)
{
    // The caller cannot tell a 0 returned by f from a 0 that stands for a caught exception.
    try {
        return f();
    } catch (AlgoException) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

bool ValidPolygons(int32_t count, InterfacePoint** polygons, const int32_t* counts)
{
    // The arrays may be null when count is 0, and one polygon may be null when its own count is 0.
    // A single negative count refuses the whole call.
    if (count < 0 || (count > 0 && (!polygons || !counts)))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (counts[i] < 0 || (counts[i] > 0 && !polygons[i]))
            return false;
    return true;
}

// `operation` runs the shape operation from the input list into the output list.
template <typename ShapeOperation>
int32_t CombinePolygons(int32_t inCount, InterfacePoint** inPolygons, int32_t* inCounts, int32_t outCount,
                        InterfacePoint** outPolygons, int32_t* outCounts, ShapeOperation operation)
{
    return Guarded([&]() -> int32_t {
        if (!ValidPolygons(inCount, inPolygons, inCounts) || outCount < 0 ||
            (outCount > 0 && (!outPolygons || !outCounts)))
            return 0;
        ShapeList in;
        PolygonsToShapes(in.shapes, inCount, inPolygons, inCounts);
        // Separate from the input list because these shapes come from the library and have to be
        // freed through it, also when the operation fails after adding some.
        ResultList out;
        if (operation(in.shapes, out.shapes) != ShapeDone)
            return 0;
        return ShapesToPolygons(out.shapes, outCount, outPolygons, outCounts);
    });
}

}  // namespace

void PolygonsToShapes(std::deque<InterfaceShape*>& shapes, int32_t count, InterfacePoint** polygons,
                      const int32_t* counts)
{
    for (int32_t i = 0; i < count; ++i) {
        // The contour stays guarded until a shape holds it, so a failed allocation of the shape
        // still frees it.
        std::unique_ptr<InterfaceContour> contour(LineContour(polygons[i], counts[i]));
        std::unique_ptr<InterfaceShape> shape(ShapeOf(contour.get()));
        contour.release();
        // The push can throw, so the shape is released only once the deque holds the pointer.
        shapes.push_back(shape.get());
        shape.release();
    }
}

int32_t ShapesToPolygons(const std::deque<InterfaceShape*>& shapes, int32_t count, InterfacePoint** polygons,
                         int32_t* counts)
{
    int32_t i = 0;
    for (const InterfaceShape* shape : shapes) {
        // More shapes than slots fails the call, but slots filled before that stay written: three
        // shapes with count 2 return 0 after both slots were filled.
        if (i >= count)
            return 0;
        const std::size_t n = shape->contours.empty() ? 0 : shape->contours.front()->segments.size();
        // counts[i] is still the capacity here and must exceed n, so four points need a capacity
        // of 5 and even an empty shape needs 1. Raising a negative capacity to 0 keeps the cast
        // from turning it into a huge one.
        if (n >= static_cast<std::size_t>(std::max(counts[i], 0)))
            return 0;
        // The starts are enough, since each segment of a closed contour ends where the next one
        // starts.
        for (std::size_t k = 0; k < n; ++k)
            polygons[i][k] = shape->contours.front()->segments[k]->start;
        // The capacity is gone after this, so a caller reusing the arrays must set it again.
        counts[i] = static_cast<int32_t>(n);
        ++i;
    }
    for (; i < count; ++i)
        counts[i] = 0;
    return 1;
}

int32_t PolygonsOr(int32_t inCount, InterfacePoint** inPolygons, int32_t* inCounts, int32_t outCount,
                   InterfacePoint** outPolygons, int32_t* outCounts, double)
{
    return CombinePolygons(inCount, inPolygons, inCounts, outCount, outPolygons, outCounts,
                           [](std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out) {
                               return ShapeOr(in, out, kShapeTolerance, nullptr, ProgressRange{0.0, 100.0});
                           });
}

int32_t PolygonsAnd(int32_t inCount, InterfacePoint** inPolygons, int32_t* inCounts, int32_t outCount,
                    InterfacePoint** outPolygons, int32_t* outCounts, double)
{
    return CombinePolygons(
        inCount, inPolygons, inCounts, outCount, outPolygons, outCounts,
        [](std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out) {
            return ShapeAnd(in, out, kShapeTolerance, -1, false, nullptr, ProgressRange{0.0, 100.0});
        });
}

int32_t PolygonBuffer(InterfacePoint** polygon, int32_t* pointCount, int32_t capacity, double,
                      double distance, double secondValue)
{
    if (!polygon || !pointCount)
        return 0;
    // The outline is read into a shape before the result is written over it.
    int32_t room = capacity;
    // room carries the capacity in and the new count out. That leaves pointCount free to serve as
    // the input count in the same call, and it keeps its old value when the result is 0.
    const int32_t result =
        CombinePolygons(1, polygon, pointCount, 1, polygon, &room,
                        [&](std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out) {
                            return ShapeListOffset(in, out, distance, secondValue, kShapeTolerance, true,
                                                   nullptr, ProgressRange{0.0, 100.0});
                        });
    if (result)
        *pointCount = room;
    return result;
}

// The rectangle around the outline with the outline's region punched out, combined
// alone: its second contour is the boundary of the covered region seen from
// outside, without the loops inside it.
int32_t CutOutlineLoops(InterfacePoint** polygon, int32_t* pointCount, double tolerance, int32_t capacity)
{
    const int32_t n = *pointCount;
    const InterfacePoint* p = *polygon;
    // The limits start reversed so that the first point replaces them.
    double minX = 1e8, minY = 1e8, maxX = -1e8, maxY = -1e8;
    for (int32_t i = 0; i < n; ++i) {
        minX = std::min(minX, p[i].x), minY = std::min(minY, p[i].y);
        maxX = std::max(maxX, p[i].x), maxY = std::max(maxY, p[i].y);
    }
    // The margin keeps the rectangle clear of the outline, so the two boundaries never touch: an
    // outline from 0 to 50 gets a box from -100 to 150.
    minX -= 100.0, minY -= 100.0, maxX += 100.0, maxY += 100.0;
    ShapeList in;
    in.shapes.push_back(ShapeOf(LineContour(p, n)));
    const InterfacePoint box[4] = {{minX, minY}, {minX, maxY}, {maxX, maxY}, {maxX, minY}};
    in.shapes.push_back(ShapeOf(LineContour(box, 4)));
    ResultList punched;
    // The caller's tolerance applies to this step only; the combining below runs with the fixed
    // one.
    if (ShapePunch(*in.shapes[0], *in.shapes[1], punched.shapes, tolerance, false, nullptr,
                   ProgressRange{0.0, 100.0}) != ShapeDone ||
        punched.shapes.empty())
        return 0;
    punched.shapes.front()->simple = 0;
    ResultList combined;
    // With fewer than two contours there is only the rectangle's side and no boundary to read at
    // index 1.
    if (ShapeCombine(punched.shapes, combined.shapes, kShapeTolerance, nullptr, ProgressRange{0.0, 100.0}) !=
            ShapeDone ||
        combined.shapes.empty() || combined.shapes.front()->contours.size() < 2)
        return 0;
    const InterfaceContour& region = *combined.shapes.front()->contours[1];
    const std::size_t m = region.segments.size();
    // Unlike the slots of ShapesToPolygons, this array may be filled completely: m equal to
    // capacity passes.
    if (capacity != 0 && m > static_cast<std::size_t>(capacity))
        return 0;
    // The checks that can refuse the result lie above, so the caller's array, pointer and count
    // are still untouched here. An empty result still allocates one element.
    InterfacePoint* target = capacity == 0 ? new InterfacePoint[m == 0 ? 1 : m] : *polygon;
    for (std::size_t k = 0; k < m; ++k)
        target[k] = region.segments[k]->start;
    *polygon = target;
    *pointCount = static_cast<int32_t>(m);
    return 1;
}

int32_t CutLoops(InterfacePoint** polygon, int32_t* pointCount, int32_t capacity, double tolerance)
{
    return Guarded([&]() -> int32_t {
        // The order matters: both pointers are tested before they are read.
        if (!polygon || !pointCount || *pointCount < 3 || !*polygon || capacity < 0)
            return 0;
        return CutOutlineLoops(polygon, pointCount, tolerance, capacity);
    });
}

int32_t MinkowskiSub(std::deque<InterfacePoint*>& first, std::deque<InterfacePoint*>& second,
                     std::deque<InterfacePoint*>& result)
{
    return Guarded([&]() -> int32_t {
        // Both are declared before the adder that is given their addresses, so they are destroyed
        // after it.
        PointDeque points;
        GeomSegmentStore store;
        MinkAdder adder(result, first, second, kMinkowskiTolerance, &points, &store);
        adder.Run();
        return 1;
    });
}

void CompactPolygonDelete(std::deque<InterfacePoint*>& points)
{
    // Frees points allocated one by one; an array from CutLoops needs CompactPointsDelete instead.
    for (InterfacePoint* p : points)
        delete p;
    points.clear();
}

void CompactPointsDelete(InterfacePoint* points) { delete[] points; }

void CompactShapeDelete(InterfaceShape& shape) { shape.DeleteContours(); }

void CompactShapesDelete(std::deque<InterfaceShape>& shapes, int32_t)
{
    // The shapes are held by value, so their contours are freed first and clearing the deque then
    // drops the records themselves.
    for (InterfaceShape& s : shapes)
        CompactShapeDelete(s);
    shapes.clear();
}
