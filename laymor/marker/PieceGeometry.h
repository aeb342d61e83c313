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
// The extremes of points met one by one, as UpdateExtremeIndices finds them: the first
// point of each extreme value.
struct ExtremeTracker {
    double minX, maxX, minY, maxY;
    std::int32_t minXi = 0, maxXi = 0, minYi = 0, maxYi = 0;
    ExtremeTracker(double x, double y) : minX(x), maxX(x), minY(y), maxY(y) {}
    void Add(std::int32_t i, double x, double y)
    {
        if (x < minX)
            minX = x, minXi = i;
        else if (x > maxX)
            maxX = x, maxXi = i;
        if (y < minY)
            minY = y, minYi = i;
        else if (y > maxY)
            maxY = y, maxYi = i;
    }
    void StoreIn(PieceRecord* record) const
    {
        record->minXIndex = minXi;
        record->maxXIndex = maxXi;
        record->minYIndex = minYi;
        record->maxYIndex = maxYi;
    }
};
void UpdateExtremeIndices(PieceRecord* record);

}  // namespace laymor
