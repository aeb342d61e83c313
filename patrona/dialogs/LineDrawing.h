#pragma once
// Small black-on-white line pictures for dialogs, drawn in code.

#include <initializer_list>

#include "platform/resources.h"

struct CStroke {
    int x0, y0, x1, y1;
};

// A square picture of the given side (y downwards) with one-pixel strokes.
platform::Bitmap LineDrawing(std::initializer_list<CStroke> strokes, int side = 48);
