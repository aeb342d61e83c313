// Convertor codes 1 and 3: an outline rebuilt through the geometry library's shape
// operations. Results come back as the first contour of a result shape with its
// points in reverse order.

#include <deque>
#include <memory>

#include "compact/compaction/CompactionDriver.h"
#include "compact/polygon/PolygonExports.h"
#include "compact/polygon/ShapeLists.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/shapelist/ShapeListOffset.h"

namespace {

constexpr double kShapeTolerance = 0.01;
constexpr double kCloseDistance = 0.2;
// Passed to both offsets of CloseOutline, so growing and shrinking treat corners by the same
// value.
constexpr double kCloseCornerValue = 3.0;

// A null shape and a shape without contours both give null, which TakeReversed turns into a plain
// failure.
const InterfaceContour* FirstContour(const InterfaceShape* shape)
{
    return shape && !shape->contours.empty() ? shape->contours.front() : nullptr;
}

// On success the caller receives a new[] array that it must release with delete[]; the array it
// passed in is replaced in *outline but not freed. On failure neither output is touched.
bool TakeReversed(const InterfaceContour* contour, InterfacePoint** outline, int32_t* count)
{
    if (!contour || contour->segments.empty())
        return false;
    const std::size_t m = contour->segments.size();
    auto* points = new InterfacePoint[m];
    // Starts P0, P1, P2 come out as P2, P1, P0.
    for (std::size_t j = 0; j < m; ++j)
        points[j] = contour->segments[m - 1 - j]->start;
    *outline = points;
    *count = static_cast<int32_t>(m);
    return true;
}

// The sign of the distance sets the direction: CloseOutline passes 0.2 to grow and then -0.2 to
// shrink.
int Offset(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance)
{
    return ShapeListOffset(in, out, distance, kCloseCornerValue, kShapeTolerance, true, nullptr,
                           ProgressRange{0.0, 100.0});
}

}  // namespace

bool CombineOutline(InterfacePoint** outline, int32_t* count)
{
    ShapeList in;
    PolygonsToShapes(in.shapes, 1, outline, count);
    ResultList out;
    if (ShapeCombine(in.shapes, out.shapes, kShapeTolerance, nullptr, ProgressRange{0.0, 100.0}) !=
            ShapeDone ||
        out.shapes.empty())
        return false;
    const InterfaceContour* chosen = nullptr;
    for (const InterfaceShape* s : out.shapes) {
        const InterfaceContour* c = FirstContour(s);
        // Contours of one or two segments enclose nothing, so the search goes on to the next
        // shape.
        if (c && c->segments.size() > 2) {
            chosen = c;
            break;
        }
    }
    // With no such contour the last shape is used, even if its contour is that short; TakeReversed
    // refuses only a missing or empty one.
    if (!chosen)
        chosen = FirstContour(out.shapes.back());
    return TakeReversed(chosen, outline, count);
}

// Growing and then shrinking by the same distance fills narrow gaps: the sides of a slit 0.3 wide
// each move 0.2, so they merge and the shrink does not reopen it.
bool CloseOutline(InterfacePoint** outline, int32_t* count)
{
    ShapeList in;
    PolygonsToShapes(in.shapes, 1, outline, count);
    ResultList grown;
    if (Offset(in.shapes, grown.shapes, kCloseDistance) != ShapeDone || grown.shapes.empty())
        return false;
    const InterfaceContour* outer = FirstContour(grown.shapes.front());
    if (!outer)
        return false;
    // The grown outer contour alone; its holes are dropped.
    ShapeList second;
    auto shape = std::make_unique<InterfaceShape>();
    // The contour is copied so that the second list does not share a contour object with the grown
    // result.
    shape->contours.push_back(new InterfaceContour(*outer));
    shape->simple = 0;
    second.shapes.push_back(shape.release());
    ResultList shrunk;
    if (Offset(second.shapes, shrunk.shapes, -kCloseDistance) != ShapeDone || shrunk.shapes.empty())
        return false;
    return TakeReversed(FirstContour(shrunk.shapes.front()), outline, count);
}
