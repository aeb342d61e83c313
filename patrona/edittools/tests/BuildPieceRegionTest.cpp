// The Build Piece region cut by a straight cutter: the side holding the click is kept with
// its scratch piece, crossings reuse vertices they fall on, new crossing points wait to be
// graded, and notches past a cut follow onto the crossing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// A macro rather than a function because ASSERT_EQ returns from the function it stands in: on a
// size mismatch the test itself ends before the loop can index past the shorter list. Each
// argument is bound to a reference once, so a call such as Points() runs a single time and its
// temporary lives through the loop. An expected list written with braces needs parentheses round
// it, or the preprocessor splits it at its commas.
#define EXPECT_POINTS_EQ(actual, expected)                                     \
    do {                                                                       \
        const auto& a_ = (actual);                                             \
        const auto& e_ = (expected);                                           \
        ASSERT_EQ(a_.size(), e_.size());                                       \
        for (size_t i_ = 0; i_ < a_.size(); ++i_) {                            \
            EXPECT_NEAR(a_[i_].first, e_[i_].first, 1e-6) << "point " << i_;   \
            EXPECT_NEAR(a_[i_].second, e_[i_].second, 1e-6) << "point " << i_; \
        }                                                                      \
    } while (0)

using P = std::pair<double, double>;

// Three things have to describe the same outline throughout: m_region, the scratch piece in
// ToolDispatchState and the sampled outline in BuildPieceState. Hold sets all three from one point
// list, and the tests check that a cut leaves them in step. The fixture owns m_region through a
// raw pointer, which a cut may replace with a new path.
class BuildPieceRegionTest : public PatronaTest {
protected:
    // Holds a region made of the points, with a scratch piece that matches it.
    void Hold(const std::vector<P>& points)
    {
        // An earlier case of the same test left its own.
        delete ToolDispatchState().ToolScratchPiece;
        // Only the scratch piece and the outline are released here. m_region is simply overwritten
        // below, so a test that calls Hold again has to delete its region first.
        delete BuildPieceState().ToolPathOutline;
        // The points go in with the same order as in the path below, so that index i means the
        // same vertex in both. The builder gives up ownership, and the global state then holds the
        // piece.
        ToolDispatchState().ToolScratchPiece = PieceBuilder(points).AsNewPiece().Grade(1).Loose().release();
        std::vector<double> x, y;
        for (const P& p : points) {
            x.push_back(p.first);
            y.push_back(p.second);
        }
        m_region = CContourPath::FromWorld(x, y, 1).release();
        BuildPieceState().ToolPathOutline = new CSampledOutline(*m_region, 0.01);
    }
    // Cuts the held region by the segment from a to b and returns the split's result, which is 0
    // when the region is left as it was. The segment is an open path of two points, and the tests
    // let it reach past the region at both ends so that it crosses the whole of it.
    int Cut(P a, P b, P click)
    {
        std::vector<double> x{a.first, b.first}, y{a.second, b.second};
        auto line = CContourPath::FromWorld(x, y, 0);
        CPathPieceNode* cutter = line->BuildPieceList();
        // Built anew for each cut, because an earlier one may have replaced m_region and a list
        // describes only the path it was made from. Both lists are freed here after the split.
        CPathPieceNode* pieces = m_region->BuildPieceList();
        const int result = SplitRegionByLine(m_region, pieces, cutter, click.first, click.second, 0.05);
        FreePathPieceList(cutter);
        FreePathPieceList(pieces);
        return result;
    }
    // A cut by a contour path through the points, with a scratch piece of its own.
    int CutByOutline(const std::vector<P>& points, bool closed, P click, Celement** keep = nullptr)
    {
        // The path and the cutter's piece are filled in the same loop, so a vertex of the path and
        // the piece's point with the same index are the same place. Every cutter point is a grade
        // point, which lets a test tell a copied bend from a new crossing.
        std::vector<double> x, y;
        auto cutterPoints = std::make_unique<Celement>();
        for (const P& p : points) {
            x.push_back(p.first);
            y.push_back(p.second);
            cutterPoints->AppendNewPoint(p.first, p.second)->SetGradePoint(1);
        }
        // The pointer handed out stays good after the move below, since moving a unique_ptr passes
        // on the object without relocating it. It lasts until the next call that asks for the
        // piece replaces m_keep.
        if (keep)
            *keep = cutterPoints.get();
        auto path = CContourPath::FromWorld(x, y, closed ? 1 : 0);
        CPathPieceNode* cutter = path->BuildPieceList();
        CPathPieceNode* pieces = m_region->BuildPieceList();
        if (keep)
            m_keep = std::move(cutterPoints);
        // After the move cutterPoints is null, so the piece has to be taken from m_keep in that
        // case. Otherwise the local one serves and dies on return.
        const int result = SplitRegionByOutline(m_region, pieces, cutter, click.first, click.second, 0.05,
                                                *path, keep ? m_keep.get() : cutterPoints.get());
        FreePathPieceList(cutter);
        FreePathPieceList(pieces);
        return result;
    }
    // Gives the base size distance of the point's single notch. The answer is -1 for a null point,
    // for no notch and for more than one, so a result of 0 or above also proves that there is
    // exactly one.
    static double NotchAt(const CContourPoint* p)
    {
        return p && p->GetNotches().GetSize() == 1
                   ? p->GetNotches().GetAt(0)->Shape(false).PointDistance.GetAt(0)
                   : -1;
    }
    // Finds a scratch point by place instead of index, because a cut may change where the kept
    // outline starts. Returns null when no point lies there.
    static const CContourPoint* ScratchPointAt(double x, double y)
    {
        for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i) {
            const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
            if (std::hypot(p->GetX() - x, p->GetY() - y) < 1e-6)
                return p;
        }
        return nullptr;
    }
    // Lists the vertices in the path's own order, so a direct comparison also checks the starting
    // point and the direction.
    std::vector<P> Points() const
    {
        std::vector<P> out;
        for (int i = 0; i < m_region->GetCount(); ++i)
            out.emplace_back(m_region->WorldX[size_t(i)], m_region->WorldY[size_t(i)]);
        return out;
    }
    void TearDown() override
    {
        // Tests that released the region themselves set it to null, which makes this delete
        // harmless.
        delete m_region;
        PatronaTest::TearDown();
    }
    CContourPath* m_region = nullptr;
    std::unique_ptr<Celement> m_keep;
};

// The line x = 10 leaves the right part, with corners (10, 0), (10, 40), (40, 40) and (40, 0). The
// notch 30 along the top from (0, 40) sits at (30, 40). The corner it hung on is cut away, so it
// moves to the crossing (10, 40), where its distance is 30 - 10 = 20.
TEST_F(BuildPieceRegionTest, TheSideHoldingTheClickIsKept)
{
    Hold({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(0) = 30;  // on the top side, past x = 10
    ToolDispatchState().ToolScratchPiece->GetPointAt(1)->GetNotches().Add(notch);
    {
        CSpecialData data;
        data.x = 5;
        data.y = 20;
        data.value3 = 35;
        data.value4 = 20;
        std::unique_ptr<Cspecial_list> base(new CspBaseLine(data));
        ToolDispatchState().ToolScratchPiece->AddSpecial(base.get(), 0, 0, 0, 0);
    }
    ASSERT_EQ(Cut({10, -10}, {10, 50}, {25, 20}), 1);
    EXPECT_NE(ToolDispatchState().ToolScratchPiece->FindBaseLine(),
              nullptr);  // the kept side carries the base line
    ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), m_region->GetCount());
    const std::vector<P> kept = Points();
    ASSERT_EQ(kept.size(), 4u);
    for (const P& p : kept)
        EXPECT_GE(p.first, 10 - 1e-9);
    // (5, 20) was inside before the cut, so the 0 below shows that the sampled outline was renewed
    // along with the region.
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(25, 20, 0.05), 1);
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(5, 20, 0.05), 0);
    int pending = 0, notches = 0;
    for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i) {
        const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
        pending += p->GetPendingGradePoint();
        if (p->GetX() == 10 && p->GetY() == 40 && p->GetNotches().GetSize() == 1) {
            ++notches;
            EXPECT_NEAR(p->GetNotches().GetAt(0)->Shape(false).PointDistance.GetAt(0), 20, 1e-9);
        }
    }
    // The two pending points are the crossings (10, 40) and (10, 0). The region's own corners were
    // grade points already, so grading below turns just these two.
    EXPECT_EQ(pending, 2);
    EXPECT_EQ(notches, 1);
    EXPECT_EQ(GradeMarkedPoints(*ToolDispatchState().ToolScratchPiece), 2);
}

TEST_F(BuildPieceRegionTest, CutsThatDoNotDivideLeaveTheRegion)
{
    Hold({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    const std::vector<P> before = Points();
    EXPECT_EQ(Cut({50, -10}, {50, 50}, {25, 20}), 0);   // misses
    // The line x + y = 40 meets the square at (0, 40) and (40, 0). The click has 25 + 20 = 45, so
    // the upper right triangle stays, with (40, 40) as its third corner.
    EXPECT_EQ(Cut({-10, 50}, {50, -10}, {25, 20}), 1);  // through two corners, reused
    EXPECT_EQ(m_region->GetCount(), 3);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetPendingGradePoint());
    // This runs against the triangle left by the cut above, whose top edge is still y = 40. A
    // cutter that only lies on the edge has nothing on its far side to remove.
    EXPECT_EQ(Cut({-10, 40}, {50, 40}, {25, 20}), 0);  // along an edge only
    EXPECT_NE(before.size(), Points().size());
}

TEST_F(BuildPieceRegionTest, ACutThroughACurveKeepsACurvePointOnTheKeptPart)
{
    // The top runs over a curve point at (20, 45); the cut at x = 10 crosses the segment
    // from (0, 40) to it, and the kept right part gets a curve point halfway to (20, 45).
    Hold({{0, 0}, {0, 40}, {20, 45}, {40, 40}, {40, 0}});
    // Hold makes plain corners only. The curve flag is set on the scratch point here, and the path
    // and its outline are rebuilt with the same flag below, since all of them must agree before
    // the cut.
    ToolDispatchState().ToolScratchPiece->GetPointAt(2)->SetCurve(1);
    {
        std::vector<double> x{0, 0, 20, 40, 40}, y{0, 40, 45, 40, 0};
        const int curve[] = {0, 0, 1, 0, 0};
        delete m_region;
        m_region = CContourPath::FromWorld(x, y, 1, curve).release();
        delete BuildPieceState().ToolPathOutline;
        BuildPieceState().ToolPathOutline = new CSampledOutline(*m_region, 0.01);
    }
    ASSERT_EQ(Cut({10, -10}, {10, 60}, {25, 20}), 1);
    ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), m_region->GetCount());
    int supports = 0;
    for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i) {
        const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
        EXPECT_GE(p->GetX(), 10 - 1e-6);
        // A support is a curve point that is not a grade point. The strict bounds leave out the
        // crossing at x = 10 and the region's own curve point at x = 20.
        if (p->IsCurve() && !p->IsGradePoint() && p->GetX() > 10 && p->GetX() < 20)
            ++supports;
    }
    EXPECT_EQ(supports, 1);
    EXPECT_EQ(m_region->GetCount(), 6);  // crossing, support, curve point, two corners, crossing
}

// Both cases make the same diagonal cut and differ in the side kept. For the click (30, 30) the
// top edge still follows (0, 40), so its notch stays at 10. For (10, 10) the kept outline turns at
// (0, 40) onto the diagonal, where a notch 10 along would mark a place it never belonged to, so it
// is dropped.
TEST_F(BuildPieceRegionTest, AVertexThatEndsTheKeptStretchLosesTheNotchesPastIt)
{
    // The notch lies on the top edge, 10 from the corner (0, 40) that the cut runs through.
    struct Case {
        P click;
        double notch;  // the distance left at (0, 40), -1 for none
    };
    for (const Case& c : std::vector<Case>{{{30, 30}, 10}, {{10, 10}, -1}}) {
        Hold({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
        auto* notch = new Cnotch();
        notch->Shape(false).PointDistance.ElementAt(0) = 10;
        ToolDispatchState().ToolScratchPiece->GetPointAt(1)->GetNotches().Add(notch);
        ASSERT_EQ(Cut({-10, 50}, {50, -10}, c.click), 1);
        ASSERT_EQ(m_region->GetCount(), 3);
        EXPECT_EQ(NotchAt(ScratchPointAt(0, 40)), c.notch);
        // Hold does not release the region, so it goes here before the next case. The null keeps
        // TearDown from deleting it again after the last one.
        delete m_region;
        m_region = nullptr;
    }
}

TEST_F(BuildPieceRegionTest, AClosedContourAcrossTheEdgeCutsAlongItsInsidePart)
{
    // A square over the right edge: it crosses twice, at (40, 30) and (40, 10). Its first
    // point carries a notch 5 along towards (30, 30).
    const std::vector<P> square{{30, 10}, {30, 30}, {50, 30}, {50, 10}};
    struct Case {
        P click;
        std::vector<P> kept;
        P notchOn;
        double notch;
    };
    // The kept points are listed in path order. Outside the square the outline follows the region
    // from (40, 10) round to (40, 30) and then the cutter against its own direction, so the notch
    // 5 from (30, 10) is 20 - 5 = 15 from (30, 30). Inside, the cutter is followed forwards and
    // the notch keeps its point and distance.
    const std::vector<Case> cases{
        // Outside the square: the region less the bite, the notch measured back from (30, 30).
        {{10, 20},
         {{40, 10}, {40, 0}, {0, 0}, {0, 40}, {40, 40}, {40, 30}, {30, 30}, {30, 10}},
         {30, 30},
         15},
        // Inside it: the bite itself, the notch where it was.
        {{35, 20}, {{40, 30}, {40, 10}, {30, 10}, {30, 30}}, {30, 10}, 5},
    };
    for (const Case& c : cases) {
        Hold({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
        Celement* cutter = nullptr;
        // The call is made for the cutter's piece it leaves in m_keep, which the real cut below
        // uses once a notch has been added. It has to leave the region alone, as the count of 4
        // confirms.
        CutByOutline(square, true, {0, 0}, &cutter);  // no side holds (0, 0): unchanged
        ASSERT_EQ(m_region->GetCount(), 4);
        auto* notch = new Cnotch();
        notch->Shape(false).PointDistance.ElementAt(0) = 5;
        m_keep->GetPointAt(0)->GetNotches().Add(notch);
        CContourPath* before = m_region;
        std::vector<double> x, y;
        for (const P& p : square) {
            x.push_back(p.first);
            y.push_back(p.second);
        }
        // CutByOutline would build another piece without the notch, so the path and lists are made
        // by hand here. The points must follow the same order as those in m_keep.
        auto path = CContourPath::FromWorld(x, y, 1);
        CPathPieceNode* list = path->BuildPieceList();
        CPathPieceNode* pieces = m_region->BuildPieceList();
        EXPECT_EQ(SplitRegionByOutline(m_region, pieces, list, c.click.first, c.click.second, 0.05, *path,
                                       m_keep.get()),
                  2);
        FreePathPieceList(list);
        FreePathPieceList(pieces);
        // A new path object has taken the place of the old one, so a pointer to the region taken
        // before a cut must not be used after it.
        EXPECT_NE(m_region, before);
        EXPECT_POINTS_EQ(Points(), c.kept);
        ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), m_region->GetCount());
        EXPECT_EQ(NotchAt(ScratchPointAt(c.notchOn.first, c.notchOn.second)), c.notch);
        EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(c.click.first, c.click.second, 0.05), 1);
        delete m_region;
        m_region = nullptr;
    }
}

TEST_F(BuildPieceRegionTest, CoincidingVerticesGiveOnePointWithTheNotchesOfBoth)
{
    // The cutter runs through two corners of the region with points of its own there; the
    // one at (0, 40) holds a notch at the point, the region's corner one 10 along the top.
    Hold({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    auto notchAt = [](CContourPoint& p, double d) {
        auto* notch = new Cnotch();
        notch->Shape(false).PointDistance.ElementAt(0) = d;
        p.GetNotches().Add(notch);
    };
    notchAt(*ToolDispatchState().ToolScratchPiece->GetPointAt(1), 10);
    // The two middle points lie exactly on the region's corners (0, 40) and (40, 0), and the ends
    // lie outside. Each corner could thus come in from the region or from the cutter, and must
    // appear once.
    const std::vector<P> cut{{-10, 50}, {0, 40}, {40, 0}, {50, -10}};
    std::vector<double> x, y;
    Celement cutter;
    for (const P& p : cut) {
        x.push_back(p.first);
        y.push_back(p.second);
        cutter.AppendNewPoint(p.first, p.second)->SetGradePoint(1);
    }
    notchAt(*cutter.GetPointAt(1), 0);
    auto path = CContourPath::FromWorld(x, y, 0);
    CPathPieceNode* list = path->BuildPieceList();
    CPathPieceNode* pieces = m_region->BuildPieceList();
    EXPECT_GT(SplitRegionByOutline(m_region, pieces, list, 30, 30, 0.05, *path, &cutter), 0);
    FreePathPieceList(list);
    FreePathPieceList(pieces);
    ASSERT_EQ(m_region->GetCount(), 3);  // no point doubled at the corners
    const CContourPoint* corner = ScratchPointAt(0, 40);
    ASSERT_NE(corner, nullptr);
    std::vector<double> distances;
    for (const Cnotch* n : corner->GetNotches())
        distances.push_back(n->Shape(false).PointDistance.GetAt(0));
    // Sorted because the order in which the two notch lists are joined is not part of the check.
    std::sort(distances.begin(), distances.end());
    EXPECT_EQ(distances, (std::vector<double>{0, 10}));
    // A corner that both outlines already have is no new crossing, so it does not wait to be
    // graded.
    EXPECT_FALSE(corner->GetPendingGradePoint());
}

TEST_F(BuildPieceRegionTest, AContourCrossingFourTimesCutsOnceAndCanCutAgain)
{
    // The band covers x from 10 to 20, so its two long sides each run through the square. The
    // click at x = 15 lies between them: the first cut leaves x from 10 to 40 and the second x
    // from 10 to 20.
    Hold({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    // The first stretch through the inside cuts; the next pass cuts along the other.
    const std::vector<P> band{{10, -10}, {10, 50}, {20, 50}, {20, -10}};
    // Sorting by x and then y makes the comparison independent of where the kept outline starts
    // and which way it runs.
    auto sorted = [this] {
        std::vector<P> points = Points();
        std::sort(points.begin(), points.end());
        return points;
    };
    EXPECT_EQ(CutByOutline(band, true, {15, 20}), 1);
    EXPECT_POINTS_EQ(sorted(), (std::vector<P>{{10, 0}, {10, 40}, {40, 0}, {40, 40}}));
    EXPECT_GT(CutByOutline(band, true, {15, 20}), 0);  // the shared edge adds crossings
    EXPECT_POINTS_EQ(sorted(), (std::vector<P>{{10, 0}, {10, 40}, {20, 0}, {20, 40}}));
    // An open contour whose ends lie outside cuts like a line; its bend stays a point.
    EXPECT_EQ(CutByOutline({{5, 50}, {15, 20}, {25, 50}}, false, {18, 10}), 2);
    ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), m_region->GetCount());
    const CContourPoint* bend = ScratchPointAt(15, 20);
    ASSERT_NE(bend, nullptr);
    EXPECT_TRUE(bend->IsGradePoint());
    EXPECT_FALSE(bend->GetPendingGradePoint());
    // The cutter is a V with its tip at (15, 20), meeting the sides x = 10 and x = 20 at height
    // 35. The click (18, 10) lies below it. At height 30 the V is open from about x = 11.7 to
    // 18.3, so (15, 30) falls in the part taken away.
    EXPECT_EQ(BuildPieceState().ToolPathOutline->TestPoint(15, 30, 0.05), 0);
}

TEST_F(BuildPieceRegionTest, BoxAndCoincidenceTests)
{
    auto square = [](double x0, double y0, double side) {
        std::vector<double> x{x0, x0, x0 + side, x0 + side}, y{y0, y0 + side, y0 + side, y0};
        return CContourPath::FromWorld(x, y, 1);
    };
    // Against a, which spans 0 to 10 both ways, touching overlaps by nothing in x, deep by 1 in x
    // and 8 in y, and copy has its corners just 0.01 off.
    auto a = square(0, 0, 10), touching = square(10, 0, 10), deep = square(9, 2, 10),
         copy = square(0.01, 0, 10);
    EXPECT_EQ(PathBoxesApart(*a, *touching, 0.05), 1);  // meets only along an edge
    EXPECT_EQ(PathBoxesApart(*a, *deep, 0.05), 0);
    // The last argument is the overlap below which boxes still count as apart: the 1 shared in x
    // is more than 0.05 but less than 2.
    EXPECT_EQ(PathBoxesApart(*a, *deep, 2), 1);
    EXPECT_EQ(PathsCoincide(*a, *copy, 0.05), 1);
    EXPECT_EQ(PathsCoincide(*a, *deep, 0.05), 0);
    // A circle answers with its square: centre (9, 5), radius |-3| spans 6..12 by 2..8.
    const double xs[] = {9}, ys[] = {5};
    const CspCircle circle(xs, ys, -3, 1, nullptr, 10001, "", -1, "");
    EXPECT_EQ(CircleBoxApart(*a, circle, 0.05), 0);
    EXPECT_EQ(CircleBoxApart(*a, circle, 4.5), 1);  // overlaps by 4 only
    // The spans 10 to 20 and 6 to 12 share 2 in x, which is enough to meet.
    EXPECT_EQ(CircleBoxApart(*touching, circle, 0.05), 0);
    EXPECT_EQ(CircleBoxApart(*square(30, 30, 5), circle, 0.05), 1);
    CContourPath empty;
    // A path with no points has no box to compare and is not reported as apart.
    EXPECT_EQ(CircleBoxApart(empty, circle, 0.05), 0);
    const std::vector<const void*> used{a.get(), &circle};
    EXPECT_EQ(ArrayHoldsObject(used, &circle), 1);
    // The list holds addresses, so an object is found by identity and not by its shape.
    EXPECT_EQ(ArrayHoldsObject(used, deep.get()), 0);
}

// Size 0 has its centre at (20, 10) with radius 5, which gives left, top, right and bottom points
// in that order. In size 1 the centre is (21, 12) and the radius is the same, so each point moves
// by (1, 2): the left one goes from (15, 10) to (16, 12).
TEST_F(BuildPieceRegionTest, ACirclesScratchPieceTakesTheCentresGrading)
{
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 0;
    const double xs[] = {20, 21}, ys[] = {10, 12};  // the centre moves by (1, 2) in size 1
    const CspCircle circle(xs, ys, 5, 2, nullptr, 10001, "", -1, "");
    std::unique_ptr<Celement> scratch(MakeScratchFromCircle(circle));
    ASSERT_TRUE(scratch);
    const std::vector<P> expected{{15, 10}, {20, 15}, {25, 10}, {20, 5}};
    ASSERT_EQ(scratch->GetPointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CContourPoint* p = scratch->GetPointAt(i);
        EXPECT_TRUE(p->IsCurve());
        EXPECT_TRUE(p->IsGradePoint());
        double x = 0, y = 0;
        p->GetXYAtSize(0, &x, &y);
        EXPECT_NEAR(x, expected[size_t(i)].first, 1e-9);
        EXPECT_NEAR(y, expected[size_t(i)].second, 1e-9);
        p->GetXYAtSize(1, &x, &y);
        EXPECT_NEAR(x, expected[size_t(i)].first + 1, 1e-9);
        EXPECT_NEAR(y, expected[size_t(i)].second + 2, 1e-9);
    }
    // Its order is the circle outline's, point for point.
    std::unique_ptr<CContourPath> outline(const_cast<CspCircle&>(circle).CreateOutline(0));
    ASSERT_EQ(outline->GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(outline->GetX(i), scratch->GetPointAt(i)->GetX(), 1e-9);
}

// The square is 100 round, so a notch at -10 lies 90 along. The last side starts at 75, which puts
// the notch 15 from the fourth point. The source is not set closed here, yet its copy is wrapped
// as a closed outline.
TEST_F(BuildPieceRegionTest, AScratchPieceCopiesTheContourWithItsNotchesWrapped)
{
    Celement source;
    for (const P& p : std::vector<P>{{0, 0}, {0, 25}, {25, 25}, {25, 0}})
        source.AppendNewPoint(p.first, p.second)->SetMarked(1);
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(0) = -10;
    source.GetPointAt(0)->GetNotches().Add(notch);
    std::unique_ptr<Celement> scratch(MakeScratchFromContour(source));
    ASSERT_TRUE(scratch);
    ASSERT_EQ(scratch->GetPointCount(), 4);
    // Every source point was marked, so this shows that the mark does not travel into the scratch
    // piece.
    EXPECT_FALSE(scratch->GetPointAt(2)->IsMarked());
    ASSERT_EQ(scratch->GetPointAt(3)->GetNotches().GetSize(), 1);
    EXPECT_NEAR(scratch->GetPointAt(3)->GetNotches().GetAt(0)->Shape(false).PointDistance.GetAt(0), 15, 1e-9);
    EXPECT_EQ(source.GetPointAt(0)->GetNotches().GetSize(), 1);  // the source keeps its notch
}

}  // namespace
