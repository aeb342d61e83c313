// The fit raster: the pixel grid over a fit window on which free space is found, and the
// nudges that clear an overlap of the selection in small raster steps.
#pragma once

#include <memory>

#include "laymor/marker/OverlapGeometry.h"
#include "platform/region.h"

namespace laymor {

struct FitRasterState {
    double windowX0 = 0.0, windowY0 = 0.0, windowX1 = 0.0, windowY1 = 0.0;  // FitWindow
    double pixelX = 0.0, pixelY = 0.0;                                      // FitPixelSize
    int gridMode = 0;                                                       // FitGridMode
    int rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;           // FitRect
    double centreX = 0.0, centreY = 0.0;
    // The smallest length, width and area of the pieces still to place.
    double minPieceLength = 0.0, minPieceWidth = 0.0, minPieceArea = 0.0;
    // What variant 0 of an item region recorded: its mirror state and box centre.
    int variantFlipped = 0;
    double variantCentreX = 0.0, variantCentreY = 0.0;
    unsigned randomState = 1;
};

// The one fit raster (back to its start with the program's state).
FitRasterState& FitRaster();

// The classic generator of the fitting trials (seed * 214013 + 2531011, bits 16-30:
// 0..32767), seeded where a fill restarts so that every fill repeats its trials.
void SeedFitRandom(unsigned seed);
int FitRandom();

// The raster over the fit window: mode 0 fitting while nesting or compacting (the strip
// search area in a compaction step, the gap search area of the column while a nesting
// runs, which also sets `columnOpen`, else the nesting window; a grid of 300-500 cells a side),
// 1 the interactive commands (up to the unselected items' right end plus one and a half
// selection widths; 300 cells). The raster rectangle goes to `raster`; nonzero when usable.
int SetUpFitWorld(platform::Rect* raster, int mode, int* columnOpen);
// A grid of square pixels of the size over the rectangle, for the interactive commands (grid
// mode on); the raster rectangle goes to `raster`. Nonzero when usable.
int SetUpFitRect(double x0, double y0, double x1, double y1, double pixel, platform::Rect* raster);
// World to fit pixels: the grid of the fit window in grid mode, else the board's pixels
// (the grid when there is no board).
PixelMapping FitPixels();
// Whether fit pixel rows grow with world y (the grid) or against it (the board).
bool FitYUp();
// Pixels back to the world (grid mode or the board).
double FitPixelToWorldX(int px);
double FitPixelToWorldY(int py);
// The region of a placed item: variant -1 as placed with its holes free and fold copies
// (only when its board rectangle meets the fit rectangle), 0 as placed, 1-7 turned and
// mirrored in place (four orientations plain and mirrored over a run), 9999 a random angle.
std::unique_ptr<platform::Region> CreateItemRegion(int index, int variant);
// The union over the selected items (variant >= 0) or the unselected ones (-1).
std::unique_ptr<platform::Region> CreateItemsRegion(int variant);

// 1 when the selection is free of overlaps (index >= 0: that item alone selected first).
// Steps 0 only tests, every selected item (so each one's overlap mark is set). Otherwise the
// selection is first brought inside the nesting window, then moved by 0.9 times every
// raster step (i, j) with |i|, |j| <= steps until it is free; 0 when no offset frees it
// (the selection is left inside the window) or a selected item is corner-folded.
int NudgeSelectedFree(int index, int steps);

// NudgeSelectedFree with the raster step (stepX, stepY), never below twice the curve
// flattening tolerance; the raster is left as it was.
int ResolveSelectedOverlap(int index, int steps, double stepX, double stepY);

}  // namespace laymor
