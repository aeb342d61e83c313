/*
 * Thins an outline inside the caller's array in two passes: short edges collapse into the point
 * where their neighbours' lines meet, then points of shallow right turns go. The second pass works
 * on the result of the first, and both return how many changes they made. All edits go through
 * RemoveOutlinePoints and InsertOutlinePoint, which keep *count in step.
 */
#include "compact/outline/OutlineSimplify.h"

#include <cmath>

#include "misc/Point.h"

int SimplifyOutline(InterfacePoint* outline, int32_t* count, float tolerance)
{
    const int collapsed = CollapseShortEdges(outline, count, tolerance);
    // The area limit is the root of the distance tolerance: 0.04 gives 0.2, so twice the signed
    // area must lie between -0.4 and 0.
    return collapsed + RemoveShallowPoints(outline, count, std::sqrt(tolerance));
}

int CollapseShortEdges(InterfacePoint* outline, int32_t* count, float tolerance)
{
    if (*count <= 5)
        return 0;
    int collapsed = 0;
    for (int32_t i = 0; i < *count - 4; ++i) {
        InterfacePoint meeting;
        if (!MiddleEdgeCollapsible(outline[i], outline[i + 1], outline[i + 2], outline[i + 3], tolerance,
                                   &meeting))
            continue;
        // After the first removal the second point has moved to i + 1, hence the same index twice.
        // A, B, C, D becomes A, M, D, and the array never needs more room than before.
        RemoveOutlinePoints(outline, count, i + 1, 1);
        RemoveOutlinePoints(outline, count, i + 1, 1);
        InsertOutlinePoint(outline, count, i, meeting);
        ++collapsed;
    }
    return collapsed;
}

bool MiddleEdgeCollapsible(const InterfacePoint& p0, const InterfacePoint& p1, const InterfacePoint& p2,
                           const InterfacePoint& p3, float tolerance, InterfacePoint* meeting)
{
    // The lines are handled as y = m * x + b, which has no slope for a vertical edge.
    const double dx1 = p0.x - p1.x;
    if (std::fabs(dx1) < 0.0001)
        return false;  // nearly vertical
    const double m1 = (p0.y - p1.y) / dx1;
    const double b1 = p0.y - m1 * p0.x;
    const double dx2 = p2.x - p3.x;
    if (std::fabs(dx2) < 0.0001)
        return false;
    const double m2 = (p2.y - p3.y) / dx2;
    if (std::fabs(m1 - m2) < 0.0001)
        return false;  // nearly parallel
    const double b2 = p2.y - m2 * p2.x;
    // Both lines share y here. For (0,0), (1,1), (1.2,1), (2.2,0) the slopes are 1 and -1, b2 is
    // 2.2, and the meeting point is (1.1, 1.1), 0.1 from the middle edge.
    const double x = (b2 - b1) / (m1 - m2);
    const double y = m1 * x + b1;
    int where = 0;
    const double d = tfDistPointLine(p1.x, p1.y, p2.x, p2.y, x, y, nullptr, nullptr, &where, 0.001);
    if (where != 0 || !(static_cast<float>(d) < tolerance))
        return false;
    *meeting = {x, y};
    return true;
}

int RemoveShallowPoints(InterfacePoint* outline, int32_t* count, float areaLimit)
{
    if (*count <= 5)
        return 0;
    int removed = 0;
    for (int32_t i = 0; i < *count - 2;) {
        const double v = TwiceTriangleArea(outline[i], outline[i + 1], outline[i + 2]);
        // Negative means a right turn, so on a counter-clockwise outline a removal only adds area.
        // Points exactly in line give 0 and stay.
        if (v < 0.0 && v > -2.0 * areaLimit) {
            RemoveOutlinePoints(outline, count, i + 1, 1);
            ++removed;
            // Skipping ahead keeps the next two points, so a run of shallow turns is not worn away
            // in one pass.
            i += 2;
        } else {
            ++i;
        }
    }
    return removed;
}

double TwiceTriangleArea(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

void RemoveOutlinePoints(InterfacePoint* outline, int32_t* count, int32_t index, int32_t n)
{
    const int32_t total = *count;
    // A request for all points or more is ignored, so the outline never becomes empty.
    if (!(n > 0 && n < total) || index < 0 || index >= total)
        return;
    if (index + n <= total) {
        for (int32_t k = index; k + n < total; ++k)
            outline[k] = outline[k + n];
        *count = total - n;
        return;
    }
    // The run passes the end: the tail goes, then the rest of the run from the front.
    const int32_t front = index + n - total;
    // With 6 points, index 4 and n 3, front is 1: old points 1 to 3 move to the start and the
    // count becomes 3.
    for (int32_t k = 0; k + front < index; ++k)
        outline[k] = outline[k + front];
    *count = index - front;
}

void InsertOutlinePoint(InterfacePoint* outline, int32_t* count, int32_t index, const InterfacePoint& point)
{
    if (index < 0 || index >= *count)
        return;
    // Shifting starts at the back so that no point is overwritten before it is copied. The array
    // must have room for one more point.
    for (int32_t k = *count; k > index + 1; --k)
        outline[k] = outline[k - 1];
    outline[index + 1] = point;
    ++*count;
}
