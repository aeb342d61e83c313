#pragma once
// Per-component measures the column steps read instead of outlines: the waste area
// between the outline and each side of its box, and per-cell side profiles for every
// allowed fold, unmirrored and mirrored in x.

#include "laymoralgo/geometry/NPolygon.h"
#include "laymoralgo/geometry/NValues.h"

class NWorld;

void PrepareGapAreas(NWorld& world);
// Cells are 1 / cellsPerUnit square.
void PrepareProfiles(NWorld& world, double cellsPerUnit);
// Walks every edge of the polygon through the cells it crosses and lowers bottom and
// left, raises top and right (all measured from the polygon's box corner).
void RasteriseProfiles(const NPolygon& poly, NProfile& bottom, NProfile& top, NProfile& left, NProfile& right,
                       double cell);
// Twice the largest gap area among the components of the placed instances, truncated.
int MaxGapArea(const NWorld& world);
