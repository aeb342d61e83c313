// The cutting and plotting order of the placed pieces: the item table reordered so that
// the knife works frame by frame across the marker, left to right, inner pieces before
// those round them; each piece's start point near where the knife stands and its direction.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "platform/region.h"

namespace laymor {

enum CutOrderOption : int {
    CutFromTop = 0x1,
    CutByRegion = 0x2,
    CutChangeOrder = 0x4,
    CutChooseStart = 0x8,
    CutClockwise = 0x10,
    CutCounterClockwise = 0x20,
};

void ReorderForCutting(int options, int first, int end, double pageX, double pageY);
// |dy| + 1.5 |dx| between the centres (an index of -1 stands for the start corner).
double CutOrderDistance(int a, int b, bool fromTop);
void GetItemFrameRange(int item, double pageX, double pageY, bool fromTop, int* first, int* last);
// -9 .. 9: negative keeps a before b, positive puts b first, 0 leaves it to the distance.
int CompareCutOrder(int previous, double pageX, double pageY, bool fromTop, int a, int b, double reachedX,
                    const platform::Region* region);
int CompareCutOrderByDistance(int a, int b, double da, double db, bool fromTop);
// The distance to the chosen start point of the item's placed outline (in `record`), 1e35
// when none.
double FindNearestStartPoint(PieceRecord* record, int item, double knifeX, double knifeY, double* x,
                             double* y, int* index);
// The item's board rectangle with the corridors to the first `count` items; false when a
// region could not be made.
bool BuildCorridorRegion(int item, int count, const platform::Region* region, platform::Region* out);

}  // namespace laymor
