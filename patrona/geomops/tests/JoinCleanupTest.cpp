// The clean-up of a joined ring and the splitting of pinched internal contours.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "patrona/geomops/JoinCleanup.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/geomops/tests/ContourTestEnv.h"

namespace {

constexpr double T = 0.01;

class JoinCleanupTest : public ContourFixture {};

TEST_F(JoinCleanupTest, ContourCases)
{
    struct Case {
        const char* name;
        Points before;
        Points after;
        int loops;  // internal contours made
    };
    const Case cases[] = {
        // Points 3 and 4 closer than 2t: 3 goes; nothing touches, so the clean-up ends.
        {"near neighbours merged",
         {{0, 0}, {0, 10}, {10, 10}, {10, 5}, {10, 4.995}, {10, 0}},
         {{0, 0}, {0, 10}, {10, 10}, {10, 4.995}, {10, 0}},
         0},
        // The same closeness between points 0 and 1 is never merged.
        {"no merge at the start",
         {{0, 0}, {0, 0.015}, {0, 10}, {10, 10}, {10, 0}},
         {{0, 0}, {0, 0.015}, {0, 10}, {10, 10}, {10, 0}},
         0},
        // Out to (5, 15) and straight back: the spike goes.
        {"spike",
         {{0, 0}, {0, 10}, {5, 10}, {5, 15}, {5, 10.005}, {10, 10}, {10, 0}},
         {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}},
         0},
        // A spur out and back over two segments goes spike by spike.
        {"doubled spur",
         {{0, 0}, {0, 10}, {5, 10}, {5, 15}, {5, 20}, {5, 15.005}, {5, 10.005}, {10, 10}, {10, 0}},
         {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}},
         0},
        // A vertex on the far bottom edge: it gets a twin there; the two lobes have equal
        // areas, so the lobe starting at the first pinch point is cut off.
        {"figure eight, equal lobes",
         {{0, 0}, {0, 10}, {4, 10}, {5, 0.005}, {6, 10}, {10, 10}, {10, 0}},
         {{0, 0}, {0, 10}, {4, 10}, {5, 0.005}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece(c.before);
        CleanupJoinedContour(*piece, T);
        ExpectXY(*piece, c.after);
        EXPECT_EQ(static_cast<int>(InternalContoursOf(*piece).size()), c.loops);
    }
}

TEST_F(JoinCleanupTest, MergedPointInheritsGradeAndCorner)
{
    auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 5}, {10, 4.995}, {10, 0}});
    piece->GetPointAt(3)->SetGradePoint(1);
    piece->GetPointAt(3)->SetCurve(0);
    piece->GetPointAt(4)->SetGradePoint(0);
    piece->GetPointAt(4)->SetCurve(1);
    CleanupJoinedContour(*piece, T);
    ASSERT_EQ(piece->GetPointCount(), 5);
    EXPECT_TRUE(piece->GetPointAt(3)->IsGradePoint());
    EXPECT_FALSE(piece->GetPointAt(3)->IsCurve());
}

TEST_F(JoinCleanupTest, CutOffLoopIsClockwiseInternalContour)
{
    // The small left lobe is walked backwards from the pinch (counter-clockwise).
    auto piece = MakePiece({{4, 4}, {4, 6}, {5, 5}, {10, 10}, {10, 0}, {5, 5.005}});
    CleanupJoinedContour(*piece, T);
    ExpectXY(*piece, {{10, 10}, {10, 0}, {5, 5.005}});
    const std::vector<CspContour*> loops = InternalContoursOf(*piece);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops[0]->IsClosed());
    EXPECT_TRUE(loops[0]->IsClockwise());
    ASSERT_EQ(loops[0]->GetPointCount(), 3);
    Points got = ContourXY(loops[0]->Contour());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Points{{4, 4}, {4, 6}, {5, 5}}));
}

TEST_F(JoinCleanupTest, FigureEightLoopKeepsOnlyTheLobe)
{
    auto piece = MakePiece({{0, 0}, {0, 10}, {4, 10}, {5, 0.005}, {6, 10}, {10, 10}, {10, 0}});
    CleanupJoinedContour(*piece, T);
    const std::vector<CspContour*> loops = InternalContoursOf(*piece);
    ASSERT_EQ(loops.size(), 1u);
    ExpectXY(loops[0]->Contour(), {{5, 0.005}, {6, 10}, {10, 10}, {10, 0}});
    EXPECT_TRUE(loops[0]->IsClockwise());
}

TEST_F(JoinCleanupTest, PinchedInternalContourIsSplit)
{
    auto piece = MakePiece({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}});
    CspContour* c = AddLoop(*piece, {{0, 0}, {0, 4}, {2, 2}, {4, 4}, {4, 0}, {2, 2.001}});
    ASSERT_NE(c, nullptr);
    SplitInternalContourLoops(*piece, *c, T);
    ExpectXY(c->Contour(), {{0, 0}, {0, 4}, {2, 2}});
    EXPECT_TRUE(c->IsGradePoint(0));
    const std::vector<CspContour*> loops = InternalContoursOf(*piece);
    ASSERT_EQ(loops.size(), 2u);
    ExpectXY(loops[1]->Contour(), {{2, 2}, {4, 4}, {4, 0}});
}

TEST_F(JoinCleanupTest, FivePointInternalContourIsNeverSplit)
{
    auto piece = MakePiece({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}});
    CspContour* c = AddLoop(*piece, {{0, 0}, {0, 4}, {2, 2}, {4, 4}, {2, 2.001}});
    SplitInternalContourLoops(*piece, *c, T);
    EXPECT_EQ(c->GetPointCount(), 5);
    EXPECT_EQ(InternalContoursOf(*piece).size(), 1u);
}

}  // namespace
