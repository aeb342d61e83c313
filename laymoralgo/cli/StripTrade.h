#pragma once
// Trading a marker's height for its length. A sound marker laid a little higher across than
// its strip allows can often be pressed into the strip by sliding its pieces along the
// slanted edges they meet, at the cost of some length: where a piece rests on a slope of one
// in two, each hundredth of height given up costs two hundredths of length. The trade is a
// run of linear programs, each over the pieces' moves within a step of where the last one
// left them: every pair of pieces that may meet within the step is kept apart along the
// direction that parts their convex parts furthest as they lie (a condition that holds
// wherever those parts do not overlap), every piece within the strip across, and the
// marker's far end as near as it can come.

#include <vector>

#include "laymoralgo/geometry/NValues.h"

struct NTradeResult {
    bool done = false;
    // How far the pieces reach along the marker once moved (from 0).
    double length = 0;
    // Each piece's move, in the order of the outlines.
    std::vector<NVec2> moves;
};

// The pieces' outlines as laid (simple polygons, either way round; x across the strip, y
// along it, as a marker turned a quarter turn lies): moved so that every piece lies within
// 0 <= x <= across and y >= 0, no two overlapping, their furthest y as small as the run
// reaches. Not done where an outline cannot be cut into triangles or no loop finds such
// moves.
NTradeResult TradeAcrossForLength(const std::vector<std::vector<NPos>>& outlines, double across);

// The triangles a simple polygon is cut into (counter-clockwise each, three points a
// triangle); empty where the polygon has fewer than three corners or is not simple.
std::vector<NPos> CutIntoTriangles(std::vector<NPos> polygon);
