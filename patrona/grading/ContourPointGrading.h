#pragma once
// Size bookkeeping and per-size mirroring of a contour point that must carry the
// point's notches (and attached objects) along with its graded position. The size
// commands call these for every contour point instead of the bare position forms.

#include <string>

#include "patrona/piece/GradedArray.h"

class CContourPoint;

// Grows the point and its notches by n sizes; refused when the first set would reach
// the table's limit.
void ContourPointAddSizes(CContourPoint& point, int n);
// After the document exchanged its two size sets.
void ContourPointSwapSizeSets(CContourPoint& point);
void ContourPointSwapSizes(CContourPoint& point, int a, int b, bool secondSet);
// Old size i goes to map[i] (one entry per size of the chosen set).
void ContourPointReorderSizes(CContourPoint& point, const int* map, bool secondSet);
// Mirrors every first-set size across that size's line through (x1, y1), (x2, y2);
// notch angles turn to the other side and attached objects follow.
void ContourPointMirrorPerSize(CContourPoint& point, const CGradedValueArray& x1, const CGradedValueArray& y1,
                               const CGradedValueArray& x2, const CGradedValueArray& y2);

// Toggles the x (xAxis) or y mirror mark at the end of a name: "/f" followed by X, Y
// or XY; the mark goes when neither letter is left.
std::string FlipNameMark(const std::string& name, bool xAxis);
// Mirrors a contour point on one axis (about x = 0 or y = 0); unless keepNames, the
// point's name and its darts' names get the axis's mirror mark toggled.
void ContourPointMirror(CContourPoint& point, bool xAxis, bool inGradeFrame, bool alsoSecondSet,
                        bool keepBase, bool keepNames);

class Cnotch;
// Seam values of a point: a seam is there when its width exceeds the tolerance.
int HasSeam(const CContourPoint& point);
double GetSeamWidth(const CContourPoint* point);  // 0 for no point
void SetSeamValues(CContourPoint& point, double width, double cornerParam, int seamFlag, int hasSecondWidth,
                   double secondWidth);
// The point's notch with that object id, or null.
Cnotch* FindNotchById(const CContourPoint& point, int id);
