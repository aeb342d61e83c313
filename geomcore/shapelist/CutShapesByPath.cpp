/*
 * Overlays the input into a temporary list, then appends an intersection and a difference with the
 * path for each overlaid shape. The first failing step ends the call and its code is returned.
 */
#include "geomcore/shapelist/CutShapesByPath.h"

namespace {
// Deletes the overlaid shapes on every way out of the function, early returns included.
struct OwnedShapes {
    std::deque<InterfaceShape*> list;
    OwnedShapes() = default;
    OwnedShapes(const OwnedShapes&) = delete;
    OwnedShapes& operator=(const OwnedShapes&) = delete;
    ~OwnedShapes() { AlgoShapesDelete(list); }
};

void DropFrom(std::deque<InterfaceShape*>& out, std::size_t keep)
{
    while (out.size() > keep) {
        AlgoShapeDelete(out.back());
        out.pop_back();
    }
}
}  // namespace

int CutShapesByPath(InterfaceShape& path, std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out,
                    double tolerance, ProgressCallback progress, ProgressRange range)
{
    // Marks where this call's output begins, so a failure removes just that.
    const std::size_t before = out.size();
    const double mid = 0.5 * (range.start + range.end);
    OwnedShapes overlaid;
    if (const int code = ShapeCombine(in, overlaid.list, tolerance, progress, {range.start, mid}))
        return code;
    // The even-odd overlay of a shape with the path would drop what both cover: each
    // shape is cut in two instead, its part under the path and the rest.
    const double step =
        overlaid.list.empty() ? 0.0 : (range.end - mid) / static_cast<double>(overlaid.list.size());
    // For a range of 0 to 1 and two overlaid shapes, step is 0.25: the first shape's intersection
    // reports over 0.5 to 0.625, its difference over 0.625 to 0.75.
    double at = mid;
    for (InterfaceShape* shape : overlaid.list) {
        std::deque<InterfaceShape*> pair{shape, &path};
        int code = ShapeAnd(pair, out, tolerance, -1, false, progress, {at, at + 0.5 * step});
        if (code == ShapeDone)
            code = ShapePunch(path, *shape, out, tolerance, false, progress, {at + 0.5 * step, at + step});
        if (code != ShapeDone) {
            DropFrom(out, before);
            return code;
        }
        at += step;
    }
    return ShapeDone;
}
