#pragma once
// The grids under the pieces on the board: the drawing grid's dots and the skewed snap
// grid's dotted lines, through a transform (its world window, widened by 20 pixels on
// the screen) or over an update rectangle of a device context through ViewTransform;
// and on a printed page over the page's world window, in the paper's look: dots of 6
// by 6 pixels, grey dotted lines only where they stand more than 20 pixels apart.

#include "platform/types.h"

class CViewTransform;
namespace platform {
class DC;
}

void DrawGridDotsTo(CViewTransform& transform);
void DrawGridDotsOnDC(const platform::Rect& update, platform::DC& dc);
void DrawSkewedGridTo(CViewTransform& transform);
void DrawSkewedGridOnDC(const platform::Rect& update, platform::DC& dc);

void DrawPrintedGridDots(CViewTransform& transform, double x0, double y0, double x1, double y1);
// Clipped to the page while the lines are drawn; the clip is removed afterwards.
void DrawPrintedSkewedGrid(CViewTransform& transform, double x0, double y0, double x1, double y1);
// The device rectangle of a page's world window: (X(x0), Y(y1)) to (X(x1), Y(y0)).
platform::Rect PrintedPageRect(const CViewTransform& transform, double x0, double y0, double x1, double y1);
