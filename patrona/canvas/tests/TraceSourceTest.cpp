// The traceable run of an outline under a click: its bounding grade points, its
// direction from the end nearer the click, its grade flags and its notch copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/canvas/TraceSource.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/InternalContourPiece.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using P = std::pair<double, double>;

class TraceSourceTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ViewTransform.SetDeviceRect(0, 0, 200, 200);
        ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);  // 2 pixels a cm
        piece = new Celement();
        SetCurrentPieceIndex(Design().PieceArray->AddPiece(piece));
        for (const P& p : std::vector<P>{{10, 10}, {10, 50}, {50, 50}, {50, 10}})
            piece->AppendNewPoint(p.first, p.second)->SetGradePoint(1);
        piece->SetOnBoard(1);
    }
    static std::vector<P> PathPoints(CContourPath& path)
    {
        std::vector<P> out;
        for (int i = 0; i <= path.GetEndIndex(); ++i)
            out.emplace_back(path.GetX(i), path.GetY(i));
        return out;
    }
    Celement* piece = nullptr;
};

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
        EXPECT_EQ(TraceSourceForward, c.forward);
        EXPECT_EQ(TraceSourcePiece, piece);
        EXPECT_EQ(TraceRunStart->GetX(), c.path.front().first);
        EXPECT_EQ(TraceRunEnd->GetY(), c.path.back().second);
        EXPECT_TRUE(TraceSourceFirst->IsGradePoint());
        EXPECT_TRUE(TraceSourceLast->IsGradePoint());
    }
}

TEST_F(TraceSourceTest, NothingTraceableGivesNoPathAndResetGlobals)
{
    std::vector<int> grades{7};
    EXPECT_EQ(PickTraceSource(80, 80, grades), nullptr);  // far from every outline
    EXPECT_TRUE(grades.empty());
    EXPECT_EQ(TraceSourcePiece, nullptr);
    // A single grade point on the outline bounds no run.
    for (int i = 1; i < 4; ++i)
        piece->GetPointAt(i)->SetGradePoint(0);
    EXPECT_EQ(PickTraceSource(30, 50, grades), nullptr);
    EXPECT_EQ(TraceSourcePiece, nullptr);
    // A piece off the board is not traced.
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetGradePoint(1);
    piece->SetOnBoard(0);
    EXPECT_EQ(PickTraceSource(30, 50, grades), nullptr);
}

TEST_F(TraceSourceTest, ARunCarriesCopiesOfItsNotches)
{
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(0) = 5;
    piece->GetPointAt(1)->GetNotches().Add(notch);
    std::vector<int> grades;
    std::unique_ptr<CContourPath> path(PickTraceSource(30, 50, grades));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(TraceNotchList().GetSize(), 1);
    EXPECT_NE(TraceNotchList().GetAt(0), notch);
    EXPECT_EQ(TraceNotchList().GetAt(0)->Shape(false).PointDistance.ElementAt(0), 5);
    // The next pick starts afresh.
    path.reset(PickTraceSource(50.5, 30, grades));
    EXPECT_EQ(TraceNotchList().GetSize(), 0);
}

TEST_F(TraceSourceTest, ASingleCurvedSegmentGetsItsMiddlePoint)
{
    piece->GetPointAt(2)->SetCurve(1);
    piece->InvalidatePaths();
    std::vector<int> grades;
    std::unique_ptr<CContourPath> path(PickTraceSource(20, 50, grades));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetEndIndex(), 2);
    EXPECT_EQ(grades, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(path->IsCurveAt(1));
}

TEST_F(TraceSourceTest, AnInternalContourGivesTheRunBetweenItsGradePoints)
{
    CspContour* contour = AddInternalContour(*piece, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}, true);
    ASSERT_NE(contour, nullptr);
    for (int i = 0; i < 4; ++i)
        contour->SetGradePoint(i, i == 0 || i == 2);
    contour->Contour().GetPointAt(1)->GetNotches().Add(new Cnotch());

    std::vector<int> grades;
    std::unique_ptr<CContourPath> path(PickTraceSource(20.5, 25, grades));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(PathPoints(*path), (std::vector<P>{{20, 20}, {20, 40}, {40, 40}}));
    EXPECT_EQ(grades, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(TraceSourceContour, &contour->Contour());
    EXPECT_EQ(TraceSourcePiece, nullptr);
    EXPECT_EQ(TraceNotchList().GetSize(), 1);
    ASSERT_NE(TraceRunStart, nullptr);
    EXPECT_EQ(TraceRunStart->GetX(), 20);
    EXPECT_EQ(TraceRunEnd->GetY(), 40);
    // The run's ends are copies: the contour's own points stay where they are.
    EXPECT_NE(TraceRunStart, contour->Contour().GetPointAt(0));

    // A click on the next run starts at its grade point nearer the click.
    path.reset(PickTraceSource(39.5, 38, grades));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(PathPoints(*path).front(), (P{40, 40}));

    // One grade point alone bounds no run.
    contour->SetGradePoint(2, false);
    EXPECT_EQ(PickTraceSource(20.5, 25, grades), nullptr);
    EXPECT_EQ(TraceSourceContour, nullptr);
    EXPECT_TRUE(grades.empty());
}

}  // namespace
