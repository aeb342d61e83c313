// Cells joined to the Build Piece region and taken out of it: the shared border goes, the
// result runs clockwise with a scratch piece that matches it point for point, and notches
// on the kept borders stay where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using P = std::pair<double, double>;
constexpr double Radius = 0.05;

class BuildPieceCellsTest : public PatronaTest {
protected:
    struct Cell {
        std::unique_ptr<CContourPath> path;
        std::unique_ptr<CSampledOutline> outline;
    };
    // A cell's path and outline; its scratch piece goes to *scratch.
    static Cell Make(const std::vector<P>& points, Celement*& scratch, const std::vector<int>& curves = {})
    {
        delete scratch;
        PieceBuilder outline(points);
        outline.AsNewPiece().SyncSizes().Grade(1).CurveAt(curves);
        std::vector<double> x, y;
        for (const P& p : points) {
            x.push_back(p.first);
            y.push_back(p.second);
        }
        std::vector<int> curve(points.size(), 0);
        for (int i : curves) {
            curve[size_t(i)] = 1;
            outline.GradeAt(i, 0);
        }
        scratch = outline.Loose().release();
        Cell cell;
        cell.path = CContourPath::FromWorld(x, y, 1, curve.data());
        cell.outline = std::make_unique<CSampledOutline>(*cell.path, 0.01);
        return cell;
    }
    static void AddNotch(Celement& piece, int point, double distance)
    {
        auto* notch = new Cnotch();
        notch->Shape(false).PointDistance.ElementAt(0) = distance;
        piece.GetPointAt(point)->GetNotches().Add(notch);
    }
    // Holds the old region and picks the new cell, then combines them.
    std::unique_ptr<CContourPath> Combine(const std::vector<P>& region, const std::vector<P>& cell,
                                          int remove,
                                          void (*decorate)(Celement& oldScratch,
                                                           Celement& newScratch) = nullptr)
    {
        m_old = Make(region, BuildPieceState().ToolSavedScratchPiece);
        m_new = Make(cell, ToolDispatchState().ToolScratchPiece);
        if (decorate)
            decorate(*BuildPieceState().ToolSavedScratchPiece, *ToolDispatchState().ToolScratchPiece);
        return std::unique_ptr<CContourPath>(CombineRegions(
            m_old.path.get(), m_new.path.get(), m_old.outline.get(), m_new.outline.get(), remove, Radius));
    }
    static std::vector<P> Points(const CContourPath& path)
    {
        std::vector<P> out;
        for (int i = 0; i < path.GetCount(); ++i)
            out.emplace_back(path.GetX(i), path.GetY(i));
        return out;
    }
    // The result matches the scratch piece, runs clockwise and holds or leaves out points.
    static void ExpectRegion(const CContourPath& path, const std::vector<P>& inside,
                             const std::vector<P>& outside)
    {
        ASSERT_NE(ToolDispatchState().ToolScratchPiece, nullptr);
        ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), path.GetCount());
        for (int i = 0; i < path.GetCount(); ++i) {
            EXPECT_NEAR(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetX(), path.GetX(i), 1e-9);
            EXPECT_NEAR(ToolDispatchState().ToolScratchPiece->GetPointAt(i)->GetY(), path.GetY(i), 1e-9);
        }
        double area = 0;  // negative while clockwise with y upwards
        for (int i = 0, n = path.GetCount(); i < n; ++i)
            area += path.GetX(i) * path.GetY((i + 1) % n) - path.GetX((i + 1) % n) * path.GetY(i);
        EXPECT_LT(area, 0);
        std::unique_ptr<CContourPath> copy = std::make_unique<CContourPath>(path);
        CSampledOutline outline(*copy, 0.01);
        for (const P& p : inside)
            EXPECT_EQ(outline.TestPoint(p.first, p.second, Radius), 1) << p.first << "," << p.second;
        for (const P& p : outside)
            EXPECT_EQ(outline.TestPoint(p.first, p.second, Radius), 0) << p.first << "," << p.second;
    }
    static const CContourPoint* PointAt(double x, double y)
    {
        for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i) {
            const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
            if (std::hypot(p->GetX() - x, p->GetY() - y) < 1e-6)
                return p;
        }
        return nullptr;
    }
    static std::vector<double> NotchDistances(const CContourPoint* p)
    {
        std::vector<double> out;
        for (int k = 0; p && k < p->GetNotches().GetSize(); ++k)
            out.push_back(p->GetNotches().GetAt(k)->Shape(false).PointDistance.GetAt(0));
        return out;
    }

    Cell m_old, m_new;
};

const std::vector<P> LeftSquare{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const std::vector<P> RightSquare{{10, 0}, {10, 10}, {20, 10}, {20, 0}};

TEST_F(BuildPieceCellsTest, AddingACellDropsTheSharedEdgeAndKeepsTheOuterNotches)
{
    auto result = Combine(LeftSquare, RightSquare, 0, [](Celement& oldScratch, Celement& newScratch) {
        AddNotch(oldScratch, 1, 5);  // on the left square's top
        AddNotch(newScratch, 0, 5);  // on the shared edge
        AddNotch(newScratch, 1, 4);  // on the right square's top
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetCount(), 6);
    ExpectRegion(*result, {{5, 5}, {15, 5}, {10, 5}}, {{25, 5}, {5, 15}});
    EXPECT_EQ(NotchDistances(PointAt(0, 10)), std::vector<double>{5});
    EXPECT_EQ(NotchDistances(PointAt(10, 10)), std::vector<double>{4});
    EXPECT_TRUE(NotchDistances(PointAt(10, 0)).empty());
    EXPECT_EQ(BuildPieceState().ToolSavedScratchPiece->GetPointCount(), 4);  // the caller frees the old one
}

TEST_F(BuildPieceCellsTest, RemovingACellKeepsTheRegionOutsideIt)
{
    const std::vector<P> both{{0, 0}, {0, 10}, {10, 10}, {20, 10}, {20, 0}, {10, 0}};
    struct Case {
        const char* name;
        std::vector<P> cell;
    };
    const Case cases[] = {
        {"one of two cells", RightSquare},
        // A cell that reaches beyond the region: the region's border inside the cell goes.
        {"a larger cell", {{10, -5}, {10, 15}, {30, 15}, {30, -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Combine(both, c.cell, 1);
        ASSERT_TRUE(result);
        ExpectRegion(*result, {{5, 5}, {9, 1}}, {{15, 5}, {11, 9}});
        for (const P& p : Points(*result))
            EXPECT_LE(p.first, 10 + 1e-9);
    }
}

TEST_F(BuildPieceCellsTest, ACellWithEveryVertexOnTheRegionAnchorsOnASegmentMiddle)
{
    // The region has a notch cut into its top; the cell fills it.
    const std::vector<P> notched{{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}};
    auto result = Combine(notched, {{0, 10}, {10, 10}, {5, 5}}, 0);
    ASSERT_TRUE(result);
    ExpectRegion(*result, {{5, 8}, {5, 2}}, {{5, 11}});
    const CContourPoint* middle = PointAt(5, 10);
    ASSERT_NE(middle, nullptr);
    EXPECT_FALSE(middle->IsGradePoint());
    EXPECT_EQ(PointAt(5, 5), nullptr);
    EXPECT_EQ(m_new.path->GetCount(), 4);  // the middle stays in the new cell
}

TEST_F(BuildPieceCellsTest, ACellTouchingTheRegionTwiceJoinsAtTheCrossingsRoundItsAnchor)
{
    // The region is a U; the cell lies across both arms. The crossings round the cell's
    // first outside point are the outer ends of the arms, so the gap between them closes.
    const std::vector<P> u{{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 20}, {30, 20}, {30, 0}};
    auto result = Combine(u, {{0, 20}, {0, 30}, {30, 30}, {30, 20}}, 0);
    ASSERT_TRUE(result);
    ExpectRegion(*result, {{5, 25}, {15, 15}, {25, 5}}, {{35, 15}});
    EXPECT_EQ(result->GetCount(), 6);
}

TEST_F(BuildPieceCellsTest, ACrossingInACurvedStretchKeepsACurvePointOnTheKeptPart)
{
    // The region's top is a curve through (5, 13); the cell overlaps its right part.
    m_old = Make({{0, 0}, {0, 10}, {5, 13}, {10, 10}, {10, 0}}, BuildPieceState().ToolSavedScratchPiece, {2});
    m_new = Make({{8, -2}, {8, 20}, {20, 20}, {20, -2}}, ToolDispatchState().ToolScratchPiece);
    std::unique_ptr<CContourPath> result(CombineRegions(m_old.path.get(), m_new.path.get(),
                                                        m_old.outline.get(), m_new.outline.get(), 0, Radius));
    ASSERT_TRUE(result);
    ExpectRegion(*result, {{2, 5}, {15, 10}, {5, 12}}, {{-1, 5}, {25, 5}});
    int supports = 0, pending = 0;
    for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i) {
        const CContourPoint* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
        supports += p->IsCurve() && !p->IsGradePoint() && p->GetX() > 5 && p->GetX() < 8;
        pending += p->GetPendingGradePoint();
    }
    EXPECT_EQ(supports, 1);
    EXPECT_EQ(pending, 2);  // both crossings wait to be graded
}

TEST_F(BuildPieceCellsTest, OutlinesThatDoNotCrossTwiceOrDoNotMatchCombineNothing)
{
    EXPECT_FALSE(Combine(LeftSquare, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}, 0));  // a corner only
    EXPECT_FALSE(Combine(LeftSquare, {{30, 0}, {30, 10}, {40, 10}, {40, 0}}, 0));    // apart
    EXPECT_FALSE(Combine(LeftSquare, LeftSquare, 1));  // the only cell: nothing strictly inside
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), 4);
    // A scratch piece that lost a point no longer matches its path.
    m_old = Make(LeftSquare, BuildPieceState().ToolSavedScratchPiece);
    m_new = Make(RightSquare, ToolDispatchState().ToolScratchPiece);
    BuildPieceState().ToolSavedScratchPiece->RemovePoint(
        BuildPieceState().ToolSavedScratchPiece->GetPointAt(3), 0, 0, 0);
    EXPECT_EQ(CombineRegions(m_old.path.get(), m_new.path.get(), m_old.outline.get(), m_new.outline.get(), 0,
                             Radius),
              nullptr);
    EXPECT_EQ(CombineRegions(nullptr, m_new.path.get(), m_old.outline.get(), m_new.outline.get(), 0, Radius),
              nullptr);
}

}  // namespace
