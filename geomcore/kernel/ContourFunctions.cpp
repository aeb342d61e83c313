/*
 * Converts interface segments to kernel segments for the length of one call, then lets kernel
 * routines answer containment and area for a path, or self-intersection for a single cubic.
 */
#include "geomcore/kernel/ContourFunctions.h"

#include <memory>

#include "geomcore/kernel/BezierSelfIntersect.h"

#include "geomcore/kernel/ContourIntegrals.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

// A closed path loaded as whole segments (arcs uncut, cubics accepted) that free
// themselves with it.
struct LoadedPath {
    // Declared before the contour so that it is destroyed after the segments built with it.
    PointDeque points;
    GeomContour contour{1};

    explicit LoadedPath(const std::deque<InterfaceSegment*>& path)
    {
        BuildGeomContour(path, 1, contour.segments, &points, nullptr, -1.0, 1);
    }
};

}  // namespace

short IsPointInContour(const std::deque<InterfaceSegment*>& path, const InterfacePoint& point,
                       short onBoundary, double tol)
{
    LoadedPath loaded(path);
    // The flag goes in inverted: 0 becomes 1, any other value becomes 0.
    return PointInSegmentContour(loaded.contour.segments, point, static_cast<short>(onBoundary == 0 ? 1 : 0),
                                 tol);
}

double Area(const std::deque<InterfaceSegment*>& path, const InterfacePoint& reference)
{
    LoadedPath loaded(path);
    return ContourArea(loaded.contour.segments, &reference);
}

int Bez_Self_Intersect(const InterfaceSegment& segment, double& t1, double& t2)
{
    std::unique_ptr<GeomSegment> temp(CreateTempSegment(segment));
    if (!temp)
        throw AlgoNoMemory;
    auto* curve = dynamic_cast<GeomBezier3*>(temp.get());
    // Any other kind of segment raises the same exception as a null result.
    if (temp->kind != GeomKindBezier3 || !curve)
        throw AlgoNoMemory;
    InterfacePoint control[4];
    curve->GetControlPolygon(control);
    // The control points are in the local array by now; curve dangles from here on.
    temp.reset();
    return BezierSelfIntersection(control, &t1, &t2);
}
