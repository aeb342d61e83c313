// Fitting the selection with the fit raster's regions: into a free hole of the marker,
// into free room inside a rectangle (the block placer), back into a window by shots in six
// directions, and slid past other pieces.
#pragma once

#include "laymor/marker/Zoom.h"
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

// The world rectangle the block placer works in.
CZoom& WorldWorkRect();

// Orders the corners of WorldWorkRect and clips it to the nesting window when that is in
// use, else to the marker; with `shift` a side that sticks out moves the opposite side
// along by as much (not beyond the window), so the rectangle is shifted in rather than cut.
// The rectangle keeps the result; its corners and centre are returned.
void ClipWorkRectToNestingWindow(double* x0, double* y0, double* x1, double* y1, double* cx, double* cy,
                                 int shift);

// The block placer: moves the selection by (dx, dy) and, unless it stands free inside the
// rectangle (cut to the nesting window in use, else to the marker) there, into the free
// room of the rectangle that the other pieces leave (their holes count as free). `mode` is
// the strategy, which free place wins: 0 the nearest to where (dx, dy) took the selection,
// -1 the first from the rectangle's low end (lowest x, then lowest y), 1 the first from its
// high end. The place is found on a raster over the rectangle (200 pixels along its longer
// side, finer for a narrow selection) and taken only when the selection lies inside the
// rectangle and the overlap test finds it free there. 1 placed where (dx, dy) took it, 2 moved on to a free place;
// 0 no place (the selection as it was), -1 stopped with Escape (the same).
int PlaceSelectionInRect(double dx, double dy, double x0, double y0, double x1, double y1, int mode);
// The block placer with a strategy (0, -1 or 1) on WorldWorkRect clipped and shifted into
// the nesting window, the selection where it stands.
int PlaceSelectionInRectByStrategy(int strategy);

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
