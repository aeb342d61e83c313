/*
 * Checks how SplitSpecialsAfterCut shares internal contours between the two pieces on either side
 * of a cut. Each test hangs contours on the left piece, runs the cut and reads back both pieces. A
 * closed contour crossed twice is divided, one crossed once stays whole in both pieces, and one
 * the cut misses goes to the side it lies on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

struct XY {
    double x, y;
    // Orders by x, then y, which gives PointSet one fixed order. The comparisons are exact, so
    // computed values have to be rounded first.
    bool operator<(const XY& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const XY& o) const { return x == o.x && y == o.y; }
};

// Two pieces side by side, 0..10 and 10..20 by 0..20, and a vertical cut at x = 10.
class ContourSplit : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        left = Piece(0, 10);
        right = Piece(10, 20);
    }
    static Celement* Piece(double x0, double x1)
    {
        return PieceBuilder().Box(x0, 0, x1, 20).SizeCount(3).FreshPaths().Add();
    }
    // An ungraded internal contour added to the left piece.
    CspContour* AddContour(std::initializer_list<XY> points, bool closed)
    {
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        for (const XY& p : points) {
            owned.push_back(std::make_unique<CContourPoint>(p.x, p.y, 0, 0));
            owned.back()->SetSizeCount(3);
            owned.back()->SetGradePoint(1);
            raw.push_back(owned.back().get());
        }
        CspContour c(raw, closed, nullptr, 10001, -1, "");
        // c ends with this function, so callers get the pointer AddSpecialsToPiece hands back, not
        // the address of c.
        return static_cast<CspContour*>(AddSpecialsToPiece(*left, &c, false, false, false));
    }
    void Cut(double y0, double y1)
    {
        // With y0 below y1 the cut runs upwards and has the left piece on its left. From -5 to 25
        // it overshoots the boxes at both ends.
        const double cx[] = {10, 10}, cy[] = {y0, y1};
        auto cut = CContourPath::FromWorld(cx, cy, 0);
        SplitSpecialsAfterCut(*left, *right, cut.get());
    }
    static std::vector<CspContour*> Contours(const Celement& piece) { return InternalContoursOf(piece); }
    // The base-size points of a contour, sorted, every size checked equal to the base.
    static std::vector<XY> PointSet(const CspContour& c)
    {
        std::vector<XY> out;
        for (int i = 0; i < c.GetPointCount(); ++i) {
            const Cpoint_type p = c.GetPointAtSize(i, 1);
            // The contours are ungraded, so points made at a crossing must also have one place in
            // all three sizes.
            for (int s : {0, 2}) {
                EXPECT_NEAR(c.GetPointAtSize(i, s).x, p.x, 1e-9);
                EXPECT_NEAR(c.GetPointAtSize(i, s).y, p.y, 1e-9);
            }
            // Rounding to 0.001 keeps arithmetic noise away from the exact comparison: 9.9999999
            // becomes 10.
            out.push_back({std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000});
        }
        // Sorting drops the start point and the direction, so a test that cares about direction
        // must check it separately.
        std::sort(out.begin(), out.end());
        return out;
    }
    Celement* left = nullptr;
    Celement* right = nullptr;
};

TEST_F(ContourSplit, ARectangleCrossedTwiceIsClosedAlongTheCutOnBothSides)
{
    AddContour({{5, 5}, {5, 10}, {15, 10}, {15, 5}}, true);
    Cut(-5, 25);
    ASSERT_EQ(Contours(*left).size(), 1u);
    ASSERT_EQ(Contours(*right).size(), 1u);
    const CspContour& l = *Contours(*left)[0];
    const CspContour& r = *Contours(*right)[0];
    // The cut meets the edges y = 10 and y = 5 at x = 10, and each half receives both crossing
    // points.
    EXPECT_EQ(PointSet(l), (std::vector<XY>{{5, 5}, {5, 10}, {10, 5}, {10, 10}}));
    EXPECT_EQ(PointSet(r), (std::vector<XY>{{10, 5}, {10, 10}, {15, 5}, {15, 10}}));
    EXPECT_TRUE(l.IsClosed());
    EXPECT_TRUE(r.IsClosed());
    EXPECT_TRUE(l.IsClockwise());
    EXPECT_TRUE(r.IsClockwise());
}

TEST_F(ContourSplit, CrossingsThroughExistingPointsInsertNoPointsAndMakeThemGradePoints)
{
    CspContour* c = AddContour({{5, 5}, {5, 10}, {10, 10}, {15, 10}, {15, 5}, {10, 5}}, true);
    // Points 2 and 5 lie on the cut. Their grade flags are cleared so that a flag found afterwards
    // was set by the split.
    c->SetGradePoint(2, false);
    c->SetGradePoint(5, false);
    Cut(-5, 25);
    ASSERT_EQ(Contours(*left).size(), 1u);
    ASSERT_EQ(Contours(*right).size(), 1u);
    for (const CspContour* part : {Contours(*left)[0], Contours(*right)[0]}) {
        ASSERT_EQ(part->GetPointCount(), 4);
        for (int i = 0; i < 4; ++i)
            if (part->GetPointAtSize(i, 1).x == 10.0) {
                EXPECT_TRUE(part->IsGradePoint(i)) << i;
            }
    }
}

TEST_F(ContourSplit, OneCrossingLeavesTheContourInBothPieces)
{
    AddContour({{5, 5}, {5, 10}, {15, 10}, {15, 5}}, true);
    Cut(-5, 7);  // the cut ends inside the contour
    ASSERT_EQ(Contours(*left).size(), 1u);
    ASSERT_EQ(Contours(*right).size(), 1u);
    // The edge at y = 5 is crossed, the one at y = 10 is out of reach. A single crossing cannot
    // separate a closed loop into two parts.
    EXPECT_EQ(Contours(*left)[0]->GetPointCount(), 4);
    EXPECT_EQ(PointSet(*Contours(*right)[0]), PointSet(*Contours(*left)[0]));
}

TEST_F(ContourSplit, AContourTheCutMissesGoesToThePieceItLiesIn)
{
    AddContour({{12, 5}, {12, 10}, {15, 10}, {15, 5}}, true);
    AddContour({{2, 5}, {2, 10}, {5, 10}}, true);
    Cut(-5, 25);
    ASSERT_EQ(Contours(*right).size(), 1u);
    EXPECT_EQ(PointSet(*Contours(*right)[0]), (std::vector<XY>{{12, 5}, {12, 10}, {15, 5}, {15, 10}}));
    ASSERT_EQ(Contours(*left).size(), 1u);
    EXPECT_EQ(Contours(*left)[0]->GetPointAtSize(0, 1).x, 2.0);
}

TEST_F(ContourSplit, AnOpenContourIsCutInTwoAtItsCrossing)
{
    AddContour({{5, 7}, {8, 7}, {15, 7}, {15, 12}}, false);
    Cut(-5, 25);
    ASSERT_EQ(Contours(*left).size(), 1u);
    ASSERT_EQ(Contours(*right).size(), 1u);
    // The crossing (10, 7) ends one part and starts the other, so four points turn into three and
    // three.
    EXPECT_EQ(PointSet(*Contours(*left)[0]), (std::vector<XY>{{5, 7}, {8, 7}, {10, 7}}));
    EXPECT_EQ(PointSet(*Contours(*right)[0]), (std::vector<XY>{{10, 7}, {15, 7}, {15, 12}}));
    EXPECT_FALSE(Contours(*right)[0]->IsClosed());
}

TEST_F(ContourSplit, AnOpenContourEndingOnTheCutIsNotSplit)
{
    // The first point touches the cut; splitting there would leave a part of a single point on the
    // left.
    AddContour({{10, 7}, {14, 7}, {15, 12}}, false);
    Cut(-5, 25);
    EXPECT_TRUE(Contours(*left).empty());
    ASSERT_EQ(Contours(*right).size(), 1u);
    EXPECT_EQ(Contours(*right)[0]->GetPointCount(), 3);
}

}  // namespace
