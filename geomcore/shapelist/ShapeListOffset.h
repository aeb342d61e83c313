#pragma once
// The exported shape list operations on the offset sweep.
//
// ShapeListOffset grows (distance >= 0) or shrinks (distance < 0) every shape of
// in and appends the results to out (after what it holds; the caller frees them
// with AlgoShapesDelete). Joins are round, or mitres whose tangent extension is
// limited to |distance * cornerRatio| when cornerRatio >= 0. A shape whose simple
// flag is 0 is first cleaned (combined alone, even-odd). A clean shape's first
// contour bounds it and its later ones are its holes, whichever way they turn:
// the first is turned clockwise (y up), the later ones counter-clockwise, as the
// results run. Growing offsets every
// contour apart (a hole inside a frame square) and, with unite, unites all of
// them, so grown shapes that overlap come back as one; shrinking offsets the
// contours of each shape together and never merges shapes. Result shapes carry
// no tag; every contour is a closed chain of lines and arcs, outer contour first.
//
// The result: ShapeDone (0) when every shape and contour yielded its offset;
// otherwise the AlgoException code of the first failure that was absorbed, after
// which the call still finishes its work:
//   - a shape that cannot be loaded (6 for an open contour, 4 for a cubic Bezier
//     record) or cleaned: growing appends nothing at all, shrinking skips it;
//   - a contour whose raw offset cannot be built (4 for a cubic Bezier segment)
//     or whose sweep fails at every tolerance: it yields nothing (growing), its
//     shape yields nothing (shrinking);
//   - a union that fails at every tolerance: nothing is appended.
// A distance whose magnitude is below the sweep tolerance (1e-4) is
// AlgoException 6, thrown; so are failures to allocate.

#include <deque>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/InterfaceRecords.h"

int ShapeListOffset(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance,
                    double cornerRatio, double tolerance, bool unite, ProgressCallback progress,
                    ProgressRange range);

int OffsetShapesOutward(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance,
                        double cornerRatio, double tolerance, bool unite, ProgressCallback progress,
                        ProgressRange range);
int OffsetShapesInward(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double distance,
                       double cornerRatio, double tolerance, ProgressCallback progress, ProgressRange range);
