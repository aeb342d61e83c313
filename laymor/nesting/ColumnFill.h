// Column fill through the engine: while the own strip nesting builds a column, the engine may
// fill the free gap of the column in one go. Whether the column is worth it, the engine world
// for it (built once per run with the fixed seed 23, then reused), one or several fills
// judged by how densely they cover the column, and the accepted column shot together.
#pragma once

#include <vector>

#include "laymor/marker/PlacedItem.h"
#include "laymor/nesting/EngineNesting.h"

namespace laymor {

struct ColumnFillState {
    // The column world must be rebuilt (set at the start of every own nesting run).
    int ColumnWorldStale = 1;
    // The longest item of the columns filled so far.
    double ColumnLength = 0.0;
    // Where the last accepted column splits into the part shot towards its flag's side and
    // the rest (the own nesting updates its strip over the two parts); -1 when none.
    int LastSplit = -1;
    int LastTowardTop = 0;
};
ColumnFillState& ColumnFill();

// The engine's column fill as the drivers call it (a test may stand in for it).
using FillColumnEntry = int (*)(double x, double y, double length, double height, double maxLength,
                                double factor, int towardTop, int tries, int* ids, NPoint* centres,
                                double* angles, int* flips, int* folds, int* count, int* reserved);
FillColumnEntry& FillColumnEngine();

// The number of placed items the engine added to the current column (0: not used, or
// nothing usable). fillFraction stretches a short column's target length.
int FillColumnByEngine(double fillFraction);
int FillColumnFirstGood(double x, double length, double maxLength, double factor);
int FillColumnBestOfFive(double length, double maxLength, double factor);
// One fill: -1 when the engine fails, 0 when the column is refused, else the items added.
int FillOneColumn(double x, double length, double maxLength, double factor, int tries, int* shotsOk,
                  int* towardTop);
void FinishColumnFill(int firstItem, int shotsOk, int towardTop);

// The items from `start` on copied without their cut chains, and such copies put back from
// `start` on (each with a fresh copy of its piece's cut chain).
std::vector<PlacedItem> KeepItemsAside(int start);
void PutItemsBack(const std::vector<PlacedItem>& items, int start);

// The area of the placed outlines from `first` on that lies within the box.
double GetItemsAreaInBox(int first, double x0, double y0, double x1, double y1);

}  // namespace laymor
