#pragma once
// Compact's polygon functions for the marker program: union, intersection, offset, loop
// removal and the Minkowski difference of point polygons (arrays of points closed
// implicitly, the first point not repeated), and the functions that free what the
// library hands out. Each returns 1 on success and 0 on failure; no exception
// leaves them.
//
// Results go into caller-owned arrays: outCounts[i] is the capacity of
// outPolygons[i] on entry and the number of points written on return (0 for a
// slot without a shape). A result outline needs one point of room more than it
// has (capacity - 1 points at most); only the outer contour of each result shape
// is written.

#include <cstdint>
#include <deque>

#include "geomcore/kernel/InterfaceRecords.h"

// The tolerance arguments are not used: the shape operations run with 0.01.
int32_t PolygonsOr(int32_t inCount, InterfacePoint** inPolygons, int32_t* inCounts, int32_t outCount,
                   InterfacePoint** outPolygons, int32_t* outCounts, double tolerance);
int32_t PolygonsAnd(int32_t inCount, InterfacePoint** inPolygons, int32_t* inCounts, int32_t outCount,
                    InterfacePoint** outPolygons, int32_t* outCounts, double tolerance);
// The outline polygon[0] of pointCount points offset by distance (outward when
// positive), in place: on success the array holds the new outline (capacity - 1 points
// at most) and pointCount its count. secondValue is the offset's corner ratio (the
// marker program passes 1.0).
int32_t PolygonBuffer(InterfacePoint** polygon, int32_t* pointCount, int32_t capacity, double tolerance,
                      double distance, double secondValue);
// The outline without its self-crossing loops. With capacity 0 the library
// allocates the result array and stores it in *polygon (free it with
// CompactPointsDelete; the old array stays the caller's); otherwise the result must
// fit capacity points, or nothing changes and the result is 0.
int32_t CutLoops(InterfacePoint** polygon, int32_t* pointCount, int32_t capacity, double tolerance);
// Appends the outer boundary of first ⊕ (−second) to result as new points (free
// them with CompactPolygonDelete). Both outlines counter-clockwise.
int32_t MinkowskiSub(std::deque<InterfacePoint*>& first, std::deque<InterfacePoint*>& second,
                     std::deque<InterfacePoint*>& result);

void CompactPolygonDelete(std::deque<InterfacePoint*>& points);
// An array CutLoops allocated.
void CompactPointsDelete(InterfacePoint* points);
void CompactShapeDelete(InterfaceShape& shape);
void CompactShapesDelete(std::deque<InterfaceShape>& shapes, int32_t unused);

// The conversions under the exports (also used by the compaction's preprocessing).
void PolygonsToShapes(std::deque<InterfaceShape*>& shapes, int32_t count, InterfacePoint** polygons,
                      const int32_t* counts);
int32_t ShapesToPolygons(const std::deque<InterfaceShape*>& shapes, int32_t count, InterfacePoint** polygons,
                         int32_t* counts);
// May throw AlgoException; the exports catch it.
int32_t CutOutlineLoops(InterfacePoint** polygon, int32_t* pointCount, double tolerance, int32_t capacity);
