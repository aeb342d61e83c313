// Closed polygons of Misc's plane geometry: boxes, area, orientation,
// point containment and outline intersection.
#include "misc/Point.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "misc/DoubleRect.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The on-line tolerance of tfPointOnLine.
constexpr double kOnLine = tfOnLineTolerance;

// Minus twice the signed area: positive for a clockwise polygon.
template <class X, class Y>
double OrientationSum(int count, X x, Y y)
{
    // Each edge adds (x2 - x1) * (y2 + y1), twice the signed area between it and the x axis. For
    // the clockwise unit square (0,0), (0,1), (1,1), (1,0) the terms are 0, 2, 0 and 0: the sum 2
    // is twice the area 1, and positive.
    double s = 0.0;
    for (int i = 0; i < count; ++i) {
        // The modulo joins the last vertex to the first; a single point becomes an edge to itself
        // and adds 0.
        const int j = (i + 1) % count;
        s += (x(j) - x(i)) * (y(j) + y(i));
    }
    return s;
}

// Compares squared lengths, which order the edges as the lengths do and need no root. The result
// is the index of the edge's first vertex; of equally long edges the first wins, because the test
// is strict.
template <class X, class Y>
int LongestEdge(int count, X x, Y y)
{
    int best = 0;
    // Below any squared length, so that edge 0 is taken even when its length is 0.
    double bestLen = -1.0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const double dx = x(j) - x(i), dy = y(j) - y(i);
        const double len = dx * dx + dy * dy;
        if (len > bestLen) {
            bestLen = len;
            best = i;
        }
    }
    return best;
}

}  // namespace

int tfMinMax(int count, const double* values, double* minimum, double* maximum)
{
    // On a refused input the outputs stay as they were, so a caller must test the result before
    // using them.
    if (count <= 0 || !values || !minimum || !maximum)
        return 0;
    double lo = values[0], hi = values[0];
    for (int i = 1; i < count; ++i) {
        // The else is enough: lo never exceeds hi, so a value below lo cannot also be above hi.
        if (values[i] < lo)
            lo = values[i];
        else if (values[i] > hi)
            hi = values[i];
    }
    *minimum = lo;
    *maximum = hi;
    return 1;
}

void tfPolMinMax(int count, const InterfacePoint* points, double* xmin, double* ymin, double* xmax,
                 double* ymax)
{
    // With no points the box is all zeros, and unlike tfMinMax nothing tells the caller so.
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (count >= 1 && points) {
        x0 = x1 = points[0].x;
        y0 = y1 = points[0].y;
        for (int i = 1; i < count; ++i) {
            if (points[i].x < x0)
                x0 = points[i].x;
            else if (points[i].x > x1)
                x1 = points[i].x;
            if (points[i].y < y0)
                y0 = points[i].y;
            else if (points[i].y > y1)
                y1 = points[i].y;
        }
    }
    // Each output may be null on its own; a caller asks just for the sides it needs.
    if (xmin)
        *xmin = x0;
    if (ymin)
        *ymin = y0;
    if (xmax)
        *xmax = x1;
    if (ymax)
        *ymax = y1;
}

int tfPolLongestEdge(int count, const double* x, const double* y)
{
    // The 0 for refused input is also the index of the first edge, so the caller must check its
    // polygon beforehand.
    if (count <= 0 || !x || !y)
        return 0;
    return LongestEdge(
        count, [x](int i) { return x[i]; }, [y](int i) { return y[i]; });
}

int tfPolLongestEdge(int count, const InterfacePoint* p)
{
    if (count <= 0 || !p)
        return 0;
    return LongestEdge(
        count, [p](int i) { return p[i].x; }, [p](int i) { return p[i].y; });
}

double tfPolArea(int count, const double* x, const double* y)
{
    // The absolute value makes the area independent of the direction of the outline. Loops that
    // run in opposite directions, as in a figure of eight, cancel each other.
    if (count <= 0 || !x || !y)
        return 0.0;
    return std::fabs(OrientationSum(
               count, [x](int i) { return x[i]; }, [y](int i) { return y[i]; })) /
           2.0;
}

double tfPolArea(int count, const InterfacePoint* p)
{
    if (count <= 0 || !p)
        return 0.0;
    return std::fabs(OrientationSum(
               count, [p](int i) { return p[i].x; }, [p](int i) { return p[i].y; })) /
           2.0;
}

int tfPolClockwise(int count, const double* x, const double* y)
{
    // A polygon without area sums to 0 and gets 0, the same answer as a counter-clockwise one.
    if (count <= 0 || !x || !y)
        return 0;
    return OrientationSum(
               count, [x](int i) { return x[i]; }, [y](int i) { return y[i]; }) > 0.0
               ? 1
               : 0;
}

int tfPolClockwise(int count, const InterfacePoint* p)
{
    if (count <= 0 || !p)
        return 0;
    return OrientationSum(
               count, [p](int i) { return p[i].x; }, [p](int i) { return p[i].y; }) > 0.0
               ? 1
               : 0;
}

// Answers 0 for outside, 1 for on the outline and 2 for inside, like the other containment
// functions here.
int tfPolIntPoint(int count, const double* x, const double* y, double px, double py)
{
    if (!x || !y)
        return 0;
    double xmin, xmax, ymin, ymax;
    if (!tfMinMax(count, x, &xmin, &xmax) || !tfMinMax(count, y, &ymin, &ymax))
        return 0;
    // The box is exact, without the on-line tolerance: a point 0.0005 to the right of xmax returns
    // 0 here and never reaches the edge test.
    if (px < xmin || px > xmax || py < ymin || py > ymax)
        return 0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        // Must come before the angle: from a point on the edge, the directions to its ends are
        // opposite or one of them has no length, and the angle says nothing about inside.
        if (tfPointOnLine(px, py, x[i], y[i], x[j], y[j]))
            return 1;
        sum += tfVecAngle(x[i] - px, y[i] - py, x[j] - px, y[j] - py);
    }
    // The angles add up to about 2 pi in size round an inside point and to about 0 round an
    // outside one. The limit pi lies halfway, so rounding in the sum does not change the answer.
    return std::fabs(sum) > kPi ? 2 : 0;
}

namespace {

// One edge's share of a point's winding; true when the point lies on the edge. The on-edge
// test only for edges whose box (widened by its tolerance) holds the point: the rest it
// refuses at once.
bool WindingStep(const InterfacePoint& a, const InterfacePoint& b, double px, double py, int& winding)
{
    const bool nearX = px - std::max(a.x, b.x) <= kOnLine && std::min(a.x, b.x) - px <= kOnLine;
    if (nearX && py - std::max(a.y, b.y) <= kOnLine && std::min(a.y, b.y) - py <= kOnLine &&
        tfPointOnLine(px, py, a.x, a.y, b.x, b.y))
        return true;
    // Positive when the point is left of the edge seen from a to b. For a (2,0), b (2,2) and the
    // point (1,1) it is 0 * 1 - (-1) * 2 = 2.
    const double side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
    // An edge counts its lower end and not its upper one, so a vertex level with the point is not
    // counted twice and a horizontal edge not at all. An upward edge with the point on its left
    // adds 1, a downward one with the point on its right takes 1 away; both are crossings of the
    // ray from the point towards greater x.
    if (a.y <= py) {
        if (b.y > py && side > 0.0)
            ++winding;
    } else if (b.y <= py && side < 0.0) {
        --winding;
    }
    return false;
}

}  // namespace

int tfPolIntPoint(int count, const InterfacePoint* p, double px, double py)
{
    if (count <= 0 || !p)
        return 0;
    // The winding number by crossings: the sum of the angles the edges turn through round
    // the point is 2 pi times it, without an arc tangent per edge.
    int winding = 0;
    for (int i = 0; i < count; ++i)
        if (WindingStep(p[i], p[i + 1 < count ? i + 1 : 0], px, py, winding))
            return 1;
    // Any turn but zero is inside: an outline that goes round the point twice, in either
    // direction, also gives 2.
    return winding != 0 ? 2 : 0;
}

int tfPolIntPointOfEdges(int count, const InterfacePoint* p, const int* edges, int edgeCount, double px,
                         double py)
{
    if (count <= 0 || !p)
        return 0;
    // Edges whose y range misses py neither cross nor touch, so leaving them out changes nothing,
    // and the order of the list is free. An index must lie in 0 to count - 1 and be listed once: a
    // repeated crossing edge turns 1 - 1 = 0 into 1 and an outside point into an inside one.
    int winding = 0;
    for (int k = 0; k < edgeCount; ++k) {
        const int i = edges[k];
        if (WindingStep(p[i], p[i + 1 < count ? i + 1 : 0], px, py, winding))
            return 1;
    }
    return winding != 0 ? 2 : 0;
}

int tfPolsIntersect(int count1, const double* x1, const double* y1, int count2, const double* x2,
                    const double* y2)
{
    if (!x1 || !y1 || !x2 || !y2)
        return 0;
    CDoubleRect b1, b2;
    // Counts of 0 or less fail here, so the modulo in the loops below never divides by zero.
    if (!tfMinMax(count1, x1, &b1.xmin, &b1.xmax) || !tfMinMax(count1, y1, &b1.ymin, &b1.ymax) ||
        !tfMinMax(count2, x2, &b2.xmin, &b2.xmax) || !tfMinMax(count2, y2, &b2.ymin, &b2.ymax))
        return 0;
    if (!b1.IntersectRect(b2))
        return 0;
    constexpr double same = 0.0005;
    // Boxes that agree within 0.0005 on all four sides count as intersecting without an edge test;
    // two identical outlines are answered here.
    if (std::fabs(b1.xmin - b2.xmin) < same && std::fabs(b1.ymin - b2.ymin) < same &&
        std::fabs(b1.xmax - b2.xmax) < same && std::fabs(b1.ymax - b2.ymax) < same)
        return 1;

    for (int i = 0; i < count1; ++i) {
        const int i2 = (i + 1) % count1;
        const CDoubleRect e{std::min(x1[i], x1[i2]), std::min(y1[i], y1[i2]), std::max(x1[i], x1[i2]),
                            std::max(y1[i], y1[i2])};
        // An edge whose box misses the second polygon's box can meet none of its edges, which
        // saves the whole inner loop.
        if (!e.IntersectRect(b2))
            continue;
        for (int j = 0; j < count2; ++j) {
            const int j2 = (j + 1) % count2;
            // Skips the pair when both ends of the second edge lie strictly beyond the same side
            // of the first edge's box.
            if ((x2[j] < e.xmin && x2[j2] < e.xmin) || (x2[j] > e.xmax && x2[j2] > e.xmax) ||
                (y2[j] < e.ymin && y2[j2] < e.ymin) || (y2[j] > e.ymax && y2[j2] > e.ymax))
                continue;
            double xi, yi;
            const int code =
                tfIintsectLines(x1[i], y1[i], x1[i2], y1[i2], x2[j], y2[j], x2[j2], y2[j2], &xi, &yi, 0.001);
            if (code == 3 || code == -3)
                return 1;
        }
    }
    // Just the outlines are compared. A square from 4 to 6 inside one from 0 to 10 has each pair
    // of edges skipped above and returns 0.
    return 0;
}
