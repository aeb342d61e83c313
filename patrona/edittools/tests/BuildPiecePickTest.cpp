// Finding the Build Piece region at a click on a board of known view: the seed round the
// click, cut by guides, internal contours, circles and other piece outlines down to the
// smallest area that holds the click, with the scratch piece that matches it point for
// point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/canvas/Guides.h"
#include "patrona/edittools/BuildPiecePick.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/edittools/tests/ConstructionToolFixture.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PathPieces.h"

namespace {

class BuildPiecePickTest : public ConstructionToolTest {
protected:
    void TearDown() override
    {
        delete ToolDispatchState().ToolPath;
        ToolDispatchState().ToolPath = nullptr;
        ConstructionToolTest::TearDown();
    }
    static CspContour* AddContour(Celement& piece, const std::vector<P>& points, bool closed)
    {
        std::vector<CContourPoint> pts;
        for (const P& p : points)
            pts.emplace_back(p.first, p.second, 0, 0);
        std::vector<const CContourPoint*> refs;
        for (const CContourPoint& p : pts)
            refs.push_back(&p);
        CspContour contour(refs, closed, nullptr, 10001, -1, "");
        return static_cast<CspContour*>(piece.AddSpecial(&contour, 0, 0, 0, 0));
    }
    static void AddCircle(Celement& piece, double cx, double cy, double r)
    {
        const double xs[] = {cx}, ys[] = {cy};
        CspCircle circle(xs, ys, r, 1, nullptr, 10001, "", -1, "");
        piece.AddSpecial(&circle, 0, 0, 0, 0);
    }
    static void AddBaseLine(Celement& piece, P a, P b)
    {
        auto at = [](double v) {
            CGradedValueArray t;
            t[0] = v;
            return t;
        };
        CspBaseLine line(at(a.first), at(a.second), at(b.first), at(b.second), nullptr, 1, "", -1, "");
        piece.AddSpecial(&line, 0, 0, 0, 0);
    }
    static void AddGuide(int kind, double x, double y)
    {
        CBoardGuide g(kind, 0.0, x, y);
        g.SetKind(kind);
        BoardGuides().AddGuide(g);
    }
    void Pick(double x, double y)
    {
        delete ToolDispatchState().ToolPath;
        ToolDispatchState().ToolPath = nullptr;
        // As after any edit: the pieces' bounds and path caches are up to date.
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            Design().PieceArray->GetAt(i)->Recalc();
        PickRegionAt(BoardViewState().ViewTransform.WorldToDeviceX(x),
                     BoardViewState().ViewTransform.WorldToDeviceY(y));
    }
    // The region's points, sorted, rounded to a hundredth.
    static std::vector<P> Region()
    {
        std::vector<P> out;
        for (int i = 0; ToolDispatchState().ToolPath && i < ToolDispatchState().ToolPath->GetCount(); ++i)
            out.emplace_back(std::round(ToolDispatchState().ToolPath->GetX(i) * 100) / 100,
                             std::round(ToolDispatchState().ToolPath->GetY(i) * 100) / 100);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The region and its scratch piece agree point for point.
    static void ExpectConsistent()
    {
        ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
        ASSERT_NE(ToolDispatchState().ToolScratchPiece, nullptr);
        ASSERT_NE(BuildPieceState().ToolPathOutline, nullptr);
        ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(),
                  ToolDispatchState().ToolPath->GetCount());
        for (int i = 0; i < ToolDispatchState().ToolPath->GetCount(); ++i) {
            EXPECT_NEAR(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetX(),
                        ToolDispatchState().ToolPath->GetX(i), 1e-9);
            EXPECT_NEAR(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetY(),
                        ToolDispatchState().ToolPath->GetY(i), 1e-9);
            EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->IsCurve(),
                      ToolDispatchState().ToolPath->IsCurveAt(i));
        }
    }
    static const CContourPoint* ScratchPointAt(double x, double y)
    {
        for (int i = 0; ToolDispatchState().ToolScratchPiece &&
                        i < ToolDispatchState().ToolScratchPiece->GetPointCount();
             ++i) {
            const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
            if (std::hypot(p->GetX() - x, p->GetY() - y) < 1e-6)
                return p;
        }
        return nullptr;
    }
};

TEST_F(BuildPiecePickTest, TwoOverlappingRectanglesAndAGuideGiveTheirCommonCell)
{
    Celement* a = AddPiece({{10, 10}, {10, 50}, {50, 50}, {50, 10}});
    AddPiece({{30, 30}, {30, 70}, {70, 70}, {70, 30}});
    AddGuide(GuideVertical, 45, 0);
    AddBaseLine(*a, {15, 20}, {45, 20});
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(0) = 25;  // (35, 50) on the top edge
    a->GetPointAt(1)->GetNotches().Add(notch);

    Pick(40, 40);
    ExpectConsistent();
    EXPECT_EQ(Region(), (std::vector<P>{{30, 30}, {30, 50}, {45, 30}, {45, 50}}));
    // The other piece's corner is one of its points; the crossings wait to be graded.
    const CContourPoint* corner = ScratchPointAt(30, 30);
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->IsGradePoint());
    EXPECT_FALSE(corner->GetPendingGradePoint());
    for (P p : std::vector<P>{{30, 50}, {45, 50}, {45, 30}}) {
        const CContourPoint* made = ScratchPointAt(p.first, p.second);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->GetPendingGradePoint()) << p.first << "," << p.second;
        EXPECT_FALSE(made->IsGradePoint());
    }
    // The notch follows onto the crossing that now starts the top edge.
    int notches = 0;
    for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i)
        notches += ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetNotches().GetSize();
    EXPECT_EQ(notches, 1);
    const CContourPoint* top = ScratchPointAt(30, 50);
    ASSERT_EQ(top->GetNotches().GetSize(), 1);
    EXPECT_NEAR(top->GetNotches().GetAt(0)->Shape(false).PointDistance.GetAt(0), 5, 1e-9);
    // The seed piece's base line travels; a cut region has a new piece's grain line.
    ASSERT_NE(ToolDispatchState().ToolScratchPiece->FindBaseLine(), nullptr);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetGrainLine().x1, 0);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetGrainLine().x2, 10);
    // The outline answers inside tests for the region alone.
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(40, 40, 0.1), 1);
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(20, 20, 0.1), 0);
}

TEST_F(BuildPiecePickTest, WhereTheClickFallsChoosesTheSeed)
{
    // A piece holding a closed internal contour and a circle.
    Celement* piece = AddPiece({{10, 10}, {10, 90}, {90, 90}, {90, 10}});
    AddContour(*piece, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}, true);
    AddCircle(*piece, 65, 65, 10);
    AddBaseLine(*piece, {15, 50}, {85, 50});
    const double rho = RegionPickRadius();
    ASSERT_GT(rho, 0.5);
    struct Case {
        const char* what;
        P click;
        std::vector<P> region;  // empty: no region
    };
    const std::vector<P> whole{{10, 10}, {10, 90}, {90, 10}, {90, 90}};
    const std::vector<Case> cases{
        {"inside the internal contour", {30, 30}, {{20, 20}, {20, 40}, {40, 20}, {40, 40}}},
        {"inside the circle", {65, 65}, {{55, 65}, {65, 55}, {65, 75}, {75, 65}}},
        {"near the circle's edge", {65 + 10 - rho / 3, 65}, whole},
        {"on the piece's outline", {10 + rho / 3, 50}, {}},
        {"outside every piece", {95, 95}, {}},
        {"in the piece between them", {30, 70}, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pick(c.click.first, c.click.second);
        if (c.region.empty()) {
            EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
            EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
            EXPECT_EQ(BuildPieceState().ToolPathOutline, nullptr);
            continue;
        }
        ExpectConsistent();
        EXPECT_EQ(Region(), c.region);
    }
    // A region never cut takes its grain line from the seed piece's base line.
    Pick(30, 70);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetGrainLine().x1, 15);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetGrainLine().x2, 85);
    // The circle's region is four curve grade points.
    Pick(65, 65);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->IsCurve());
        EXPECT_TRUE(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->IsGradePoint());
    }
}

TEST_F(BuildPiecePickTest, OnlyGuidesInTheViewCut)
{
    AddPiece({{10, 10}, {10, 90}, {190, 90}, {190, 10}});
    AddGuide(GuideVertical, 150, 0);   // beyond the view's right edge (x = 100)
    AddGuide(GuideHorizontal, 0, 50);  // its visible part ends inside the piece: one crossing
    Pick(50, 50);
    EXPECT_EQ(Region(), (std::vector<P>{{10, 10}, {10, 90}, {190, 10}, {190, 90}}));
    AddGuide(GuideVertical, 60, 0);
    Pick(50, 50);
    EXPECT_EQ(Region(), (std::vector<P>{{10, 10}, {10, 90}, {60, 10}, {60, 90}}));
    ExpectConsistent();
}

TEST_F(BuildPiecePickTest, AContourOnTheRegionsOutlineDoesNotCut)
{
    AddPiece({{10, 10}, {10, 50}, {50, 50}, {50, 10}});
    Celement* other = AddPiece({{0, 0}, {0, 95}, {95, 95}, {95, 0}});
    // Within the pick radius of the first piece's corners, point for point: not a cutter.
    const double d = RegionPickRadius() / 3;
    AddContour(*other, {{10 + d, 10 + d}, {10 + d, 50 + d}, {50 + d, 50 + d}, {50 + d, 10 + d}}, true);
    Pick(30, 30);
    ExpectConsistent();
    EXPECT_EQ(Region(), (std::vector<P>{{10, 10}, {10, 50}, {50, 10}, {50, 50}}));
}

TEST_F(BuildPiecePickTest, AnOpenContourCutsLikeALineWithItsBends)
{
    Celement* piece = AddPiece({{10, 10}, {10, 90}, {90, 90}, {90, 10}});
    // A bent internal line from below the piece to above it: its bend becomes a point.
    AddContour(*piece, {{40, 0}, {40, 50}, {60, 60}, {60, 100}}, false);
    Pick(80, 50);
    ExpectConsistent();
    EXPECT_EQ(Region(), (std::vector<P>{{40, 10}, {40, 50}, {60, 60}, {60, 90}, {90, 10}, {90, 90}}));
    // The contour's bend is a copy of its point, not a crossing.
    const CContourPoint* bend = ScratchPointAt(40, 50);
    ASSERT_NE(bend, nullptr);
    EXPECT_FALSE(bend->GetPendingGradePoint());
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(80, 50, 0.1), 1);
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(20, 50, 0.1), 0);
}

TEST_F(BuildPiecePickTest, AGuideThroughACirclesPointsKeepsTheHalfCurved)
{
    Celement* piece = AddPiece({{10, 10}, {10, 90}, {90, 90}, {90, 10}});
    AddCircle(*piece, 50, 50, 20);
    AddGuide(GuideVertical, 50, 0);
    Pick(60, 50);
    ExpectConsistent();
    // The top and bottom points become corners; a curve point halfway along each cut
    // curved segment (on the curve) keeps the half round.
    ASSERT_EQ(ToolDispatchState().ToolPath->GetCount(), 5);
    int supports = 0;
    for (int i = 0; i < 5; ++i) {
        const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
        const double x = p->GetX(), y = p->GetY();
        EXPECT_GE(x, 50 - 1e-9);
        if (x == 50) {
            EXPECT_TRUE(y == 30 || y == 70);
            EXPECT_FALSE(p->IsCurve());
            EXPECT_TRUE(p->IsGradePoint());
            continue;
        }
        EXPECT_TRUE(p->IsCurve());
        EXPECT_FALSE(p->GetPendingGradePoint());
        if (p->IsGradePoint()) {
            EXPECT_EQ(x, 70);  // the circle's own right point
            continue;
        }
        ++supports;
        EXPECT_NEAR(std::hypot(x - 50, y - 50), 20, 0.5);
        EXPECT_GT(std::fabs(y - 50), 10);
    }
    EXPECT_EQ(supports, 2);
}

TEST_F(BuildPiecePickTest, TheOutlineOfThePieceHoldingASeedingContourCutsIt)
{
    // The contour reaches past the piece's right edge; the seed is the contour, and the
    // piece's own outline cuts it back to the part inside.
    Celement* piece = AddPiece({{10, 10}, {10, 50}, {50, 50}, {50, 10}});
    AddContour(*piece, {{40, 20}, {40, 30}, {60, 30}, {60, 20}}, true);
    Pick(45, 25);
    ExpectConsistent();
    EXPECT_EQ(Region(), (std::vector<P>{{40, 20}, {40, 30}, {50, 20}, {50, 30}}));
}

TEST_F(BuildPiecePickTest, AShownAxisCutsThroughTheCornersItJoins)
{
    Celement* piece = AddPiece({{10, 10}, {10, 90}, {90, 90}, {90, 10}});
    piece->GetPointAt(0)->SetFirstAttached(new Caxe(2, 1, nullptr, -1, ""));  // to (90, 90)
    Pick(70, 30);
    ExpectConsistent();
    EXPECT_EQ(Region(), (std::vector<P>{{10, 10}, {90, 10}, {90, 90}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetPendingGradePoint());
    Design().ShowModeInternal &= ~0x4u;  // axes hidden: the piece stays whole
    Pick(70, 30);
    EXPECT_EQ(Region().size(), 4u);
}

TEST_F(BuildPiecePickTest, EveryRegionOnACrowdedBoardHoldsItsClickAndMatchesItsPoints)
{
    // Three overlapping round pieces with crossing internal lines, squares and circles,
    // under two guides; clicks on a grid over all of them.
    for (int k = 0; k < 3; ++k) {
        const double cx = 30 + 20 * k, cy = 40 + 10 * (k % 2);
        std::vector<P> round;
        for (int i = 0; i < 40; ++i) {
            const double a = -2 * 3.141592653589793 * i / 40;
            round.emplace_back(cx + 18 * std::cos(a), cy + 18 * std::sin(a));
        }
        Celement* piece = AddPiece(round);
        AddContour(*piece, {{cx - 9, cy - 9}, {cx - 9, cy}, {cx, cy}, {cx, cy - 9}}, true);
        AddContour(*piece, {{cx - 25, cy + 3}, {cx, cy + 8}, {cx + 25, cy + 3}}, false);
        AddContour(*piece, {{cx + 4, cy - 25}, {cx + 7, cy + 25}}, false);
        AddCircle(*piece, cx + 8, cy - 8, 4);
    }
    AddGuide(GuideHorizontal, 0, 45);
    AddGuide(GuideVertical, 52, 0);
    int found = 0;
    for (double x = 8; x < 95; x += 4.3)
        for (double y = 18; y < 72; y += 3.7) {
            Pick(x, y);
            if (!ToolDispatchState().ToolPath)
                continue;
            ++found;
            SCOPED_TRACE(testing::Message() << "click " << x << ", " << y);
            ExpectConsistent();
            const double px = BoardViewState().ViewTransform.DeviceToWorldX(
                BoardViewState().ViewTransform.WorldToDeviceX(x));
            const double py = BoardViewState().ViewTransform.DeviceToWorldY(
                BoardViewState().ViewTransform.WorldToDeviceY(y));
            EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(px, py, RegionPickRadius()), 1);
            EXPECT_GE(ToolDispatchState().ToolPath->GetCount(), 3);
            for (int i = 0; i < ToolDispatchState().ToolPath->GetCount(); ++i) {
                EXPECT_GT(ToolDispatchState().ToolPath->GetX(i), 11.9);
                EXPECT_LT(ToolDispatchState().ToolPath->GetX(i), 88.1);
            }
        }
    EXPECT_GT(found, 100);
}

}  // namespace
