// Fitting pieces into free space on the fit raster: one region moved into a target
// rectangle where it meets no occupied pixel (random trials or a full scan), and the hole
// filler that puts one more piece (or one misplaced item) into the smallest free area that
// holds it per call.
#pragma once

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

// One step of the hole filler: 1 call again, 0 nothing more fits. A cursor of -99 is the
// cleanup call. Mode 0 copies still to place, 1 extra copies, -3 mode 0 with the bars
// refreshed; while compacting a mode below -3 skips the first pass and has 5 added.
int FillFreeAreas(int restart, int* cursor, int mode, int selection);

}  // namespace laymor
