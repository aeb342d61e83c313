// Spatial queries over the placed pieces: how much of a rectangle they cover (by outline or
// by box), how much is free, how densely the neighbourhood ahead of a piece is filled, and
// where a line across the marker runs over a piece.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct Interval {
    double lo = 0.0;
    double hi = 0.0;
};

double ClippedOutlineArea(const PieceRecord* outline, double x0, double y0, double x1, double y1);
// The area of an item inside the rectangle: by its box, or by its placed outline (a holed
// outline by its outer outline). An outline wholly inside counts its record's area and is
// not placed; it reads the item's placement, not its kept bounds.
double GetItemAreaInRect(int index, double x0, double y0, double x1, double y1, int boxMode);
// which: -1 all items, 1 selected only, 0 unselected only.
double SumItemAreaInRect(int which, double x0, double y0, double x1, double y1, int boxMode);
double GetFreeAreaInRect(double x0, double y0, double x1, double y1);
double GetNeighbourhoodDensity(int index, int extendX, int extendY, double angle, int gridCount, int boxMode);
int GetItemLineInterval(Interval* interval, double position, double from, double to, int index, int vertical);
int CompareIntervals(const Interval& a, const Interval& b);

}  // namespace laymor
