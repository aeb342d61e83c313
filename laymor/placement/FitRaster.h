// The fit raster: the pixel grid over a fit window on which free space is found, and the
// nudges that clear an overlap of the selection in small raster steps.
#pragma once

namespace laymor {

struct FitRasterState {
    double windowX0 = 0.0, windowY0 = 0.0, windowX1 = 0.0, windowY1 = 0.0;  // FitWindow
    double pixelX = 0.0, pixelY = 0.0;                                      // FitPixelSize
    int gridMode = 0;                                                       // FitGridMode
    int rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;           // FitRect
};

// The one fit raster (back to its start with the program's state).
FitRasterState& FitRaster();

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
