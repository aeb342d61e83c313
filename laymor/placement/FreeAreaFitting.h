// Fitting pieces into free space on the fit raster: one region moved into a target
// rectangle where it meets no occupied pixel (random trials or a full scan), and the hole
// filler that puts one more piece (or one misplaced item) into the smallest free area that
// holds it per call.
#pragma once

#include <functional>
#include <memory>

#include "laymor/marker/MarkerRecords.h"
#include "platform/region.h"

namespace laymor {

struct FillState {
    int cursor = 0;                              // FillCursor: next position in the order (or the item table)
    int areaCursor = 0;                          // FillAreaCursor: -1 keeps the area list for the next call
    std::shared_ptr<platform::Region> occupied;  // FillOccupiedRegion
    int firstPass = 1;                           // FillFirstPass
    int lastPiece = -1;                          // FillLastPiece
    platform::Rect raster{};                     // FillRaster
    platform::Rect areaRect{};                   // FillAreaRect
    int openingX = 2, openingY = 2;
    int trimAllowed = 0;
};

FillState& FillFreeAreasState();

// Moves the selection's region (or, while nesting, the scratch piece's) in variant
// `variant` grown by `growth` pixels to a place in the target where it meets no pixel of the
// obstacles: 1 found ((x, y) the pixel the region's box centre must go to, (cx, cy) where
// it is now), 0 none, -1 stopped with Escape.
int FitRegionByTrials(const platform::Region* obstacles, const platform::Rect& target, int* x, int* y,
                      int* cx, int* cy, int variant, const PieceRecord* scratch, int growth);

// The order in which ScanFreePlaces visits the places of a box in a target: -1 column by
// column from the target's low corner (pixel x, then y, rising), 1 the same from the high
// corner down, 0 nearest the pixel (x, y) first (ties in the order of -1).
struct FreePlaceOrder {
    int strategy = -1;
    int x = 0, y = 0;
};

// Visits the places inside the target where the region, its box's corner moved there, meets
// no pixel of the obstacles, in the order, and offers each to `take` (the region stands
// there; its box's left and top are passed): 1 one was taken, 0 none, -1 stopped with
// Escape (not while nesting). The region is left at the last place visited.
int ScanFreePlaces(platform::Region* moving, const platform::Region& obstacles, const platform::Rect& target,
                   const FreePlaceOrder& order, const std::function<bool(int left, int top)>& take);

// One step of the hole filler: 1 call again, 0 nothing more fits. A cursor of -99 is the
// cleanup call. Mode 0 copies still to place, 1 extra copies, -3 mode 0 with the bars
// refreshed; while compacting a mode below -3 skips the first pass and has 5 added.
int FillFreeAreas(int restart, int* cursor, int mode, int selection);

}  // namespace laymor
