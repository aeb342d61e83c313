// Derived geometry of a piece record's outline: extreme points, area, perimeter and
// winding, kept consistent with its points, and the small point measures.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

// Recomputes extremes, area, perimeter and winding, into holes and the net outline.
void UpdatePieceGeometry(PieceRecord* record);
// The box from the four extreme indices; zeros for no record or no points.
void GetPieceBounds(const PieceRecord* record, double* minX, double* minY, double* maxX, double* maxY);
// Area (returned), perimeter and winding of an outline; a composite sums its components.
double ComputeAreaAndPerimeter(const PieceRecord* piece, double* area, double* perimeter,
                               std::uint32_t* clockwise);
// Distance and coincidence of two outline points; indices wrap round the outline.
double OutlinePointDistance(const PieceRecord* record, int a, int b);
int OutlinePointsCoincide(const PieceRecord* record, int a, int b);
// 0 outside, 1 on the outline (within 0.001), 2 inside; the box from the extreme points
// rejects far points first.
int PointInPieceOutline(const PieceRecord* record, double x, double y);
// Cut notches whose inner end lies outside the outline.
int CountProtrudingNotches(const PieceRecord* record);
// 1 when the turn p1, p2, p3 runs clockwise (y up).
int IsClockwise(double x1, double y1, double x2, double y2, double x3, double y3);
// Sets the four extreme-point indices from the points (ties keep the earlier point).
void UpdateExtremeIndices(PieceRecord* record);

}  // namespace laymor
