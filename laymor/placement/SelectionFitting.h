// Fitting the selection with the fit raster's regions: into a free hole of the marker,
// back into a window by shots in six directions, and slid past other pieces.
#pragma once

#include "platform/region.h"

namespace laymor {

// Moves the selection by (dx, dy) and shoots it in six directions (120 degrees first)
// until it stands free inside the box (the nesting window narrowed to it); 1 placed, 0 not
// (the selection back where it was), -1 nothing selected. With testFirst a free selection
// stays as it is.
int ShootIntoWindow(double dx, double dy, double x0, double y0, double x1, double y1, int testFirst);

// Places the selection into a free hole: the orientation number that fitted (1 or more),
// 0 none (the marker as it was), -1 stopped with Escape; 1 when it is free inside the fit
// window already or everything is selected. Mode 0 searches the whole free space first,
// -1 also shrinks the region a pixel in the area trials, 1 the interactive window.
int PlaceSelectionIntoHole(int mode);

// Slides the selection along (dx, dy) to the nearest place free of the other pieces'
// regions: the distance moved, -1 when nothing moved.
double SlideSelectionByRegions(double dx, double dy, int stepDivisor);

// The stepping search of SlideSelectionByRegions: 1 when the selection was moved by the
// pixels (mx, my).
int SlideRegion(const platform::Region* obstacles, platform::Region* moving, int sx, int sy,
                platform::Rect* box, const platform::Rect& limits, int* mx, int* my, int stepDivisor,
                int flag);

// The selection (no folded item in it) moved to free room round it, shot back towards
// where it stood, and repainted.
void MoveSelectionToFreePlace();

}  // namespace laymor
