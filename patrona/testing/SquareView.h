#pragma once
// The drawing tests' view: the world square from (0, 0) to (world, world) centimetres on
// a square of `pixels` device pixels from the corner; shown, it draws on a device context
// of the test's own, as the board (screen 1) or as paper (screen 0).

#include "patrona/canvas/ViewTransform.h"

inline void FitWorldSquare(CViewTransform& view, int pixels, double world)
{
    view.SetDeviceRect(0, 0, pixels, pixels);
    view.SetWorldWindow(0, 0, world, world, 1);
}

inline void ShowWorldSquare(CViewTransform& view, int pixels, double world, platform::DC* dc, int screen = 1)
{
    FitWorldSquare(view, pixels, world);
    view.SetDC(dc, screen);
}
