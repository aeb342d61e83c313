// Free areas: the free space of a fit rectangle on the fit raster, cut into connected areas
// of 2 x 2 pixel cells with their boxes and cell counts, the narrow and contained ones
// dropped, ordered from the smallest up.
#pragma once

#include <array>

#include "platform/region.h"

namespace laymor {

struct FreeArea {
    int id = -1;                                   // the record's own label; -1 a free record
    int parent = -1;                               // union-find link to a smaller label; -1 a root
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive cell box ("top" the smaller y)
    int cells = 0;                                 // pixels, 4 per cell
};

inline constexpr int kFreeAreaRoom = 200;

struct FreeAreaList {
    std::array<FreeArea, kFreeAreaRoom> areas{};
    int count = 0;
};

// The one table, rewritten by every search.
FreeAreaList& FreeAreas();

// Opens the free space of the rectangle (less the occupied region) by (nx, ny) so that
// narrow strips go, labels its areas when `search` is set (with the trim at the window's
// open right end when `trim`), and gives the rectangle the box of the chosen free space.
// While nothing is nesting only the area with the most cells among those holding the fit
// window's centre stays chosen (none there: no area).
void FindFreeAreas(platform::Region* occupied, platform::Rect* rect, int nx, int ny, int search, int trim);
// Labels the areas of the region's cells (inside 1) or of the cells outside it (inside
// 0). Nonzero when the trim cut the region (the rectangle then becomes its box).
int LabelFreeAreas(platform::Region* region, platform::Rect* rect, int inside, int trim);
// 1 when the area exists with at least minCells pixels and a box of minWidth x minHeight
// (or turned, when mayTurn); the box grown by 2 pixels goes to `rect` whenever the area
// exists with enough cells.
int GetFreeArea(int index, platform::Rect* rect, int minWidth, int minHeight, int minCells, int mayTurn);

}  // namespace laymor
