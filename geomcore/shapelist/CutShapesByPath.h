#pragma once
// Cutting shapes along the outline of a closed path shape. The input shapes are
// first overlaid among themselves (ShapeCombine: each region with the tag of the
// earliest shape covering it); every overlaid shape then comes out as its part
// inside the path and its part outside, both with its tag, so the pieces' areas
// add up to the overlay's. What only the path covers is dropped.
//
// Returns ShapeDone, or the code of the overlay that failed; then nothing this
// call appended stays in out. The path and the input shapes are only read; what
// out held before the call stays as it was.

#include <deque>

#include "geomcore/boolean/ShapeFunctions.h"

int CutShapesByPath(InterfaceShape& path, std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out,
                    double tolerance, ProgressCallback progress, ProgressRange range);
