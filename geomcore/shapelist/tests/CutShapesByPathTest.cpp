// CutShapesByPath: shapes cut along a path's outline keep their tags and their
// area; the path, the caller's earlier shapes and a failure are handled soundly.

#include <gtest/gtest.h>

#include "../../boolean/tests/BooleanTestUtil.h"
#include "geomcore/shapelist/CutShapesByPath.h"

namespace {
using booltest::Polygon;
using booltest::Rect;
using booltest::Shapes;
using booltest::TotalArea;

// One cut of the 10 x 10 square: the path's outline, how many shapes must come out and their
// summed area.
struct CutCase {
    const char* name;
    std::vector<InterfacePoint> path;
    std::size_t pieces;
    double area;  // of all pieces: the square's
};

class CutBySquarePath : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutBySquarePath, PiecesKeepTagAndArea)
{
    const CutCase c = GetParam();
    Shapes in, out, pathHolder;
    in.Add({Polygon(Rect(0, 0, 10, 10))}, 42);
    // The path's tag differs from the input's 42, so a piece that took over the path's tag would
    // fail the loop below.
    InterfaceShape& path = pathHolder.Add({Polygon(c.path)}, 7);
    EXPECT_EQ(CutShapesByPath(path, in.list, out.list, 0.01, nullptr, {}), ShapeDone);
    EXPECT_EQ(out.list.size(), c.pieces) << c.name;
    EXPECT_NEAR(TotalArea(out.list), c.area, 1e-6) << c.name;
    for (const InterfaceShape* s : out.list)
        EXPECT_EQ(s->tag, reinterpret_cast<void*>(42)) << c.name;
    // The path goes in by non-const reference; its tag must read the same after the call.
    EXPECT_EQ(path.tag, reinterpret_cast<void*>(7)) << c.name;
}

// Across, the path covers x from 5 to 10 over the full height, giving two halves of 50. Inside, it
// leaves the 2 x 2 core of 4 and a surround of 96.
INSTANTIATE_TEST_SUITE_P(Cases, CutBySquarePath,
                         ::testing::Values(CutCase{"apart", Rect(20, 20, 30, 30), 1, 100},
                                           CutCase{"across", Rect(5, -5, 15, 15), 2, 100},
                                           CutCase{"inside", Rect(2, 2, 4, 4), 2, 100}));

TEST(CutShapesByPath, EarlierShapesOfTheCallerStay)
{
    Shapes in, out, pathHolder;
    in.Add({Polygon(Rect(0, 0, 10, 10))}, 1);
    InterfaceShape& path = pathHolder.Add({Polygon(Rect(5, -5, 15, 15))}, 0);
    // The caller's shape carries the tag a reserved path tag would have had.
    out.Add({Polygon(Rect(50, 50, 60, 60))}, 65535);
    EXPECT_EQ(CutShapesByPath(path, in.list, out.list, 0.01, nullptr, {}), ShapeDone);
    // The earlier shape plus two halves; fatal, because the next line indexes the list.
    ASSERT_EQ(out.list.size(), 3u);
    EXPECT_EQ(out.list[0]->tag, reinterpret_cast<void*>(65535));
    // The earlier square also measures 100, so the sum is taken for tag 1 alone: 50 + 50.
    EXPECT_NEAR(TotalArea(out.list, 1), 100, 1e-6);
}

TEST(CutShapesByPath, InputTaggedAsThePathStays)
{
    Shapes in, out, pathHolder;
    in.Add({Polygon(Rect(0, 0, 10, 10))}, 65535);
    InterfaceShape& path = pathHolder.Add({Polygon(Rect(5, -5, 15, 15))}, 0);
    EXPECT_EQ(CutShapesByPath(path, in.list, out.list, 0.01, nullptr, {}), ShapeDone);
    // The path's own area outside the square is 200 - 50 = 150; any of it in the output would push
    // the sum past 100.
    EXPECT_NEAR(TotalArea(out.list), 100, 1e-6);
}

TEST(CutShapesByPath, FailedOverlayIsReportedAndLeavesNothing)
{
    Shapes in, out, pathHolder;
    in.Add({Polygon(Rect(0, 0, 10, 10))}, 1);
    InterfaceContour* open = Polygon(Rect(5, -5, 15, 15));
    // Dropping the closing side as well leaves a real gap in the path's ring, not just a cleared
    // flag.
    open->closed = 0;
    delete open->segments.back();  // the contour owns its segments: one taken off is ours
    open->segments.pop_back();
    InterfaceShape& path = pathHolder.Add({open}, 9);
    out.Add({Polygon(Rect(50, 50, 60, 60))}, 3);
    EXPECT_NE(CutShapesByPath(path, in.list, out.list, 0.01, nullptr, {}), ShapeDone);
    // Only the caller's shape remains: no pieces are left behind by the failed cut.
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_EQ(out.list[0]->tag, reinterpret_cast<void*>(3));
    EXPECT_EQ(path.tag, reinterpret_cast<void*>(9));
}
}  // namespace
