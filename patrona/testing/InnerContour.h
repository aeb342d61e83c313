#pragma once
// An internal contour of a test's own through points at the base size, each a grade point
// or not as the test says (1 where the list runs out), at the design's size count.
#include <initializer_list>
#include <memory>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/DesignContext.h"

namespace patronatest {

struct XY {
    double x, y;
};

inline std::unique_ptr<CspContour> MakeInnerContour(std::initializer_list<XY> points,
                                                    std::initializer_list<int> grade, bool closed)
{
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    auto g = grade.begin();
    for (const XY& p : points) {
        owned.push_back(std::make_unique<CContourPoint>(p.x, p.y, 0, 0));
        owned.back()->SetSizeCount(Design().SizeCount);
        owned.back()->SetGradePoint(g != grade.end() ? *g++ : 1);
        raw.push_back(owned.back().get());
    }
    return std::make_unique<CspContour>(raw, closed, nullptr, 10001, 3, "inner");
}

}  // namespace patronatest
