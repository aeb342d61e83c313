#pragma once
// A polygon sampled from a contour path at a step, for repeated inside tests while
// picking: no curve evaluation per test, and far points rejected by the bounds.

#include <vector>

#include "patrona/piece/CurvePiece.h"

class CContourPath;

class CPathPolygon {
public:
    // Samples the path about `step` apart along its chords (a step below 0.001 means the
    // program tolerance). Paths of fewer than three points give an empty polygon.
    CPathPolygon(CContourPath& path, double step);

    // 0 outside, 1 inside, 2 within `radius` of the outline.
    int ContainsPoint(double x, double y, double radius) const;
    void ComputeBounds();

    int GetCount() const { return Count; }

    int Count = 0;
    std::vector<double> X;
    std::vector<double> Y;
    int BoundsValid = 0;
    CBoundsBox Bounds;
};
