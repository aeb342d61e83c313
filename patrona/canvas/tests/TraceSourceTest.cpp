// The traceable run of an outline under a click: its bounding grade points, its
// direction from the end nearer the click, its grade flags and its notch copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/canvas/TraceSource.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"

namespace {

using P = std::pair<double, double>;

// Each test clicks with PickTraceSource in world coordinates and checks what comes back by three
// ways: the returned path, the grades vector filled in step with the path's points, and the shared
// TraceSourceState and TraceNotchList. The tests own the returned path and hold it in a
// unique_ptr. SetUp gives them one square piece, current and on the board, whose four corners are
// grade points, so a test only changes the flag, curve or notch it is about.
class TraceSourceTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // 2 pixels a cm
        FitWorldSquare(BoardViewState().ViewTransform, 200, 100);
        // The corners are numbered 0 (10, 10), 1 (10, 50), 2 (50, 50) and 3 (50, 10). The tests
        // count on this order when they change a point by index and then click on the side between
        // points 1 and 2, at y = 50.
        piece = PieceBuilder().Box(10, 10, 50, 50).Grade(1).OnBoard().Current().Add();
    }
    static std::vector<P> PathPoints(CContourPath& path)
    {
        std::vector<P> out;
        // GetEndIndex gives the last index, not a count, hence the <=; a path of two points has
        // end index 1.
        for (int i = 0; i <= path.GetEndIndex(); ++i)
            out.emplace_back(path.GetX(i), path.GetY(i));
        return out;
    }
    Celement* piece = nullptr;
};

// The click picks the side from point 1 to point 2, and the run grows past an end that is not a
// grade point. With point 2 plain it goes on to point 3, giving (10, 50), (50, 50), (50, 10). The
// path then starts at the end nearer the click, and forward is 1 when that follows the point
// order, 0 when it goes against it.
TEST_F(TraceSourceTest, TheRunBetweenTheEnclosingGradePointsStartsNearTheClick)
{
    struct Case {
        const char* name;
        std::vector<int> plain;  // points that are not grade points
        P click;
        std::vector<P> path;
        std::vector<int> grades;
        int forward;
    };
    const Case cases[] = {
        {"near the second end", {}, {40, 50.5}, {{50, 50}, {10, 50}}, {1, 1}, 0},
        {"near the first end", {}, {20, 49.5}, {{10, 50}, {50, 50}}, {1, 1}, 1},
        {"over a plain point", {2}, {30, 50}, {{10, 50}, {50, 50}, {50, 10}}, {1, 0, 1}, 1},
        {"from a plain start point", {1}, {40, 50}, {{50, 50}, {10, 50}, {10, 10}}, {1, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one piece, so the flags cleared by the case before are set again first.
        for (int i = 0; i < 4; ++i)
            piece->GetPointAt(i)->SetGradePoint(1);
        for (int i : c.plain)
            piece->GetPointAt(i)->SetGradePoint(0);
        piece->InvalidatePaths();
        std::vector<int> grades;
        std::unique_ptr<CContourPath> path(PickTraceSource(c.click.first, c.click.second, grades));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(PathPoints(*path), c.path);
        EXPECT_EQ(grades, c.grades);
        EXPECT_EQ(TraceSourceState().forward, c.forward);
        EXPECT_EQ(TraceSourceState().piece, piece);
        // runStart and runEnd follow the path, not the point order: in the first case runStart is
        // point 2 at x = 50, although the outline reaches point 1 before it.
        EXPECT_EQ(TraceSourceState().runStart->GetX(), c.path.front().first);
        EXPECT_EQ(TraceSourceState().runEnd->GetY(), c.path.back().second);
        EXPECT_TRUE(TraceSourceState().first->IsGradePoint());
        EXPECT_TRUE(TraceSourceState().last->IsGradePoint());
    }
}

TEST_F(TraceSourceTest, NothingTraceableGivesNoPathAndResetGlobals)
{
    // The leftover 7 shows that a pick which finds nothing still empties the caller's vector.
    std::vector<int> grades{7};
    EXPECT_EQ(PickTraceSource(80, 80, grades), nullptr);  // far from every outline
    EXPECT_TRUE(grades.empty());
    EXPECT_EQ(TraceSourceState().piece, nullptr);
    // A single grade point on the outline bounds no run.
    for (int i = 1; i < 4; ++i)
        piece->GetPointAt(i)->SetGradePoint(0);
    EXPECT_EQ(PickTraceSource(30, 50, grades), nullptr);
    EXPECT_EQ(TraceSourceState().piece, nullptr);
    // A piece off the board is not traced.
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetGradePoint(1);
    // The grade flags were just put back, so being off the board is the only reason left for
    // finding no path.
    piece->SetOnBoard(0);
    EXPECT_EQ(PickTraceSource(30, 50, grades), nullptr);
}

TEST_F(TraceSourceTest, ARunCarriesCopiesOfItsNotches)
{
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(0) = 5;
    // Point 1 is an end of the run picked at (30, 50), so its notch belongs to that run. The later
    // click at (50.5, 30) takes the side from point 2 to point 3, which does not touch it.
    piece->GetPointAt(1)->GetNotches().Add(notch);
    std::vector<int> grades;
    std::unique_ptr<CContourPath> path(PickTraceSource(30, 50, grades));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(TraceNotchList().GetSize(), 1);
    // A different pointer with the same distance of 5 shows that the list holds a copy and not the
    // piece's own notch.
    EXPECT_NE(TraceNotchList().GetAt(0), notch);
    EXPECT_EQ(TraceNotchList().GetAt(0)->Shape(false).PointDistance.ElementAt(0), 5);
    // The next pick starts afresh.
    path.reset(PickTraceSource(50.5, 30, grades));
    EXPECT_EQ(TraceNotchList().GetSize(), 0);
}

TEST_F(TraceSourceTest, ASingleCurvedSegmentGetsItsMiddlePoint)
{
    // The curve flag on point 2 bends the side that arrives from point 1, which is the one
    // clicked.
    piece->GetPointAt(2)->SetCurve(1);
    piece->InvalidatePaths();
    std::vector<int> grades;
    std::unique_ptr<CContourPath> path(PickTraceSource(20, 50, grades));
    ASSERT_NE(path, nullptr);
    // End index 2 means three points: the two corners and an added one between them, which is
    // curved and carries grade flag 0.
    ASSERT_EQ(path->GetEndIndex(), 2);
    EXPECT_EQ(grades, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(path->IsCurveAt(1));
}

TEST_F(TraceSourceTest, LinesAndInternalContoursAreTracedToo)
{
    // An internal line from (25, 15) to (45, 15) clicked near its second end, and an open
    // internal contour (20, 30) - (30, 35) - (40, 30) whose middle point is not graded.
    CContourPoint c(20, 30, 0, 0), d(30, 35, 0, 0), e(40, 30, 0, 0);
    d.SetGradePoint(0);
    const CContourPoint* bent[] = {&c, &d, &e};
    CspContour contour(bent, false, nullptr, 10001, -1, "");
    CGradedValueArray x1, y1, x2, y2;
    x1.SetAt(0, 25), y1.SetAt(0, 15), x2.SetAt(0, 45), y2.SetAt(0, 15);
    CspLine internal(x1, y1, x2, y2, nullptr, 10002, "", -1, "");
    piece->AddSpecial(&contour, 0, 0, 0, 0);
    piece->AddSpecial(&internal, 0, 0, 0, 0);
    CContourPoint start, end;
    // For internal lines and contours the pick writes the run's ends into the points set here, so
    // both pointers must be in place before the first pick.
    TraceSourceState().runStart = &start;
    TraceSourceState().runEnd = &end;
    std::vector<int> grades;
    std::unique_ptr<CContourPath> path(PickTraceSource(44, 15.3, grades));
    ASSERT_NE(path, nullptr);
    // The click at x = 44 is 1 cm from the second end and 19 cm from the first, so the line comes
    // out reversed.
    EXPECT_EQ(PathPoints(*path), (std::vector<P>{{45, 15}, {25, 15}}));
    EXPECT_EQ(grades, (std::vector<int>{1, 1}));
    EXPECT_EQ(start.GetX(), 45);
    // The piece is named only when its outline is the source; a pick on an internal line leaves it
    // null.
    EXPECT_EQ(TraceSourceState().piece, nullptr);
    // At x = 26 the first leg of the contour is at y = 33, so this click lies 0.2 cm beside it and
    // nearer to (20, 30). The ungraded middle point does not end the run.
    path.reset(PickTraceSource(26, 33.2, grades));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(PathPoints(*path), (std::vector<P>{{20, 30}, {30, 35}, {40, 30}}));
    EXPECT_EQ(grades, (std::vector<int>{1, 0, 1}));
    EXPECT_NE(TraceSourceState().contour, nullptr);
    EXPECT_EQ(end.GetX(), 40);
    // start and end are locals, so the shared state must let go of them before the test returns.
    TraceSourceState().runStart = TraceSourceState().runEnd = nullptr;
}

}  // namespace
