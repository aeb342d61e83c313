#pragma once
// An internal contour through world points added to a piece: the common start of the
// tests of tools that work on internal contours.

#include <utility>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"

inline CspContour* AddInternalContour(Celement& piece, const std::vector<std::pair<double, double>>& at, bool closed)
{
    std::vector<CContourPoint> points;
    for (const auto& [x, y] : at)
        points.emplace_back(x, y, 0, 0);
    std::vector<const CContourPoint*> refs;
    for (const CContourPoint& p : points)
        refs.push_back(&p);
    CspContour contour(refs, closed, nullptr, 10001, -1, "");
    contour.SetSizeCount(Design().SizeCount);
    return static_cast<CspContour*>(piece.AddSpecial(&contour, 0, 0, 0, 0));
}
