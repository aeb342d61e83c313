#pragma once
// The grids under the pieces on the board: the drawing grid's dots and the skewed snap
// grid's dotted lines, through a transform (its world window, widened by 20 pixels on
// the screen) or over an update rectangle of a device context through ViewTransform.

#include "platform/types.h"

class CViewTransform;
namespace platform {
class DC;
}

void DrawGridDotsTo(CViewTransform& transform);
void DrawGridDotsOnDC(const platform::Rect& update, platform::DC& dc);
void DrawSkewedGridTo(CViewTransform& transform);
void DrawSkewedGridOnDC(const platform::Rect& update, platform::DC& dc);
