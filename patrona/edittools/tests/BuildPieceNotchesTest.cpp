// Notches handed between the points of an assembled outline: carried forward and
// backwards with per-size distances, dropped past a stretch's end, wrapped into a
// closed outline and gathered on grade points.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "patrona/edittools/BuildPieceNotches.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/ScratchContour.h"

namespace {

using P = std::pair<double, double>;

// Two sizes: size 1 is size 0 stretched 1.5 times in y.
class BuildPieceNotchesTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // Each point and notch distance in these tests is read at index 0 or 1, so the design must
        // have two sizes. Index 0 is the base.
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
    }
    CContourPoint* Add(Ccont& c, double x, double y)
    {
        CContourPoint* p = c.AppendNewPoint(x, y);
        p->SyncSizes();
        // Written after SyncSizes so that the stretched value is the last one set. Only y grows:
        // an upright edge of 10 is 15 long at size 1, while a level edge keeps its length.
        p->SetXYAtSize(1, x, y * 1.5);
        return p;
    }
    static Cnotch* Notch(CContourPoint& p, double d0, double d1)
    {
        auto* n = new Cnotch();
        n->Shape(false).PointDistance.ElementAt(0) = d0;
        n->Shape(false).PointDistance.ElementAt(1) = d1;
        p.GetNotches().Add(n);
        return n;
    }
    // The distances come out in list order, so an expectation on several notches checks their
    // order as well as their values.
    static std::vector<double> Distances(const CContourPoint& p, int size)
    {
        std::vector<double> out;
        for (Cnotch* n : p.GetNotches())
            out.push_back(n->Shape(false).PointDistance.GetAt(size));
        return out;
    }
};

TEST_F(BuildPieceNotchesTest, ForwardCarryAndDropSplitASegmentsNotches)
{
    ScratchContour c;
    CContourPoint& a = *Add(c, 0, 0);
    CContourPoint& cut = *Add(c, 0, 10);
    Notch(a, 0, 0);
    Notch(a, 5, 7.5);
    Notch(a, 15, 22.5);
    CarryNotchesForward(cut, a);
    EXPECT_EQ(Distances(cut, 0), (std::vector<double>{5}));
    EXPECT_EQ(Distances(cut, 1), (std::vector<double>{7.5}));
    DropNotchesBeyond(a, &cut);
    EXPECT_EQ(Distances(a, 0), (std::vector<double>{0, 5}));
    // With no end point the stretch has no length left, so just the notch lying on the point
    // itself, at distance 0, survives.
    DropNotchesBeyond(a, nullptr);
    EXPECT_EQ(Distances(a, 0), (std::vector<double>{0}));
    CContourPoint& other = *Add(c, 50, 50);
    CopyNotchesAtPoint(other, a);
    EXPECT_EQ(Distances(other, 0), (std::vector<double>{0}));
}

TEST_F(BuildPieceNotchesTest, ReversedCarriesMeasureBackwardsPerSize)
{
    ScratchContour c;
    CContourPoint& a = *Add(c, 0, 0);
    CContourPoint& cut = *Add(c, 0, 10);
    CContourPoint& b = *Add(c, 0, 20);
    Notch(a, 4, 6);
    Notch(a, 15, 22.5);
    CarryNotchesReversed(cut, a);  // only the notch before the crossing
    EXPECT_EQ(Distances(cut, 0), (std::vector<double>{6}));
    EXPECT_EQ(Distances(cut, 1), (std::vector<double>{9}));
    CarryNotchesReversedBeyond(b, a, cut);  // only the notch past the crossing
    EXPECT_EQ(Distances(b, 0), (std::vector<double>{5}));
    EXPECT_EQ(Distances(b, 1), (std::vector<double>{7.5}));
}

TEST_F(BuildPieceNotchesTest, ReverseToPreviousMovesFittingNotchesAndDropsTheRest)
{
    ScratchContour c;
    CContourPoint& p0 = *Add(c, 0, 0);
    CContourPoint& p1 = *Add(c, 0, 20);
    Add(c, 0, 40);
    Notch(p1, 0, 0);
    Notch(p1, 5, 7.5);
    Notch(p1, 25, 37.5);
    // The edge from p0 to p1 is 20 long, 30 at size 1. The notch at 5 / 7.5 is measured back along
    // it and becomes 15 / 22.5 from p0. The one at 25 is longer than the edge and goes, and the
    // one at 0 stays on p1.
    ReverseNotchesToPrevious(p1, c);
    EXPECT_EQ(Distances(p1, 0), (std::vector<double>{0}));
    EXPECT_EQ(Distances(p0, 0), (std::vector<double>{15}));
    EXPECT_EQ(Distances(p0, 1), (std::vector<double>{22.5}));
}

TEST_F(BuildPieceNotchesTest, NormalizeWrapsAndRehomesOnAClosedOutline)
{
    // A 25 x 25 square at the base size (perimeter 100; 125 at size 1).
    ScratchContour c;
    for (const P& p : std::vector<P>{{0, 0}, {0, 25}, {25, 25}, {25, 0}})
        Add(c, p.first, p.second);
    c.SetClosed(1);
    Notch(*c.GetPointAt(0), -10, -10);    // 90 along: on the last segment
    Notch(*c.GetPointAt(0), 130, 162.5);  // 30 along: on the second segment
    Notch(*c.GetPointAt(0), 20, 30);      // stays
    NormalizeScratchNotches(c);
    EXPECT_EQ(Distances(*c.GetPointAt(0), 0), (std::vector<double>{20}));
    EXPECT_EQ(Distances(*c.GetPointAt(1), 0), (std::vector<double>{5}));
    // The home point is chosen at the base size and then serves both sizes. At size 1 the first
    // side is 37.5 long, and 162.5 - 125 = 37.5 falls exactly on the second point, hence 0.
    EXPECT_EQ(Distances(*c.GetPointAt(1), 1), (std::vector<double>{0}));
    EXPECT_EQ(Distances(*c.GetPointAt(3), 0), (std::vector<double>{15}));
    // At size 1 the last side starts 37.5 + 25 + 37.5 = 100 along, and -10 wraps to 115, which
    // leaves 15.
    EXPECT_EQ(Distances(*c.GetPointAt(3), 1), (std::vector<double>{15}));

    ScratchContour tiny;  // a degenerate outline keeps its notches as they are
    Add(tiny, 1, 1);
    Add(tiny, 1, 1);
    Notch(*tiny.GetPointAt(0), -10, -10);
    NormalizeScratchNotches(tiny);
    EXPECT_EQ(Distances(*tiny.GetPointAt(0), 0), (std::vector<double>{-10}));
}

TEST_F(BuildPieceNotchesTest, NotchesGatherOnTheGradePointBefore)
{
    ScratchContour c;
    for (const P& p : std::vector<P>{{0, 0}, {0, 10}, {0, 30}, {20, 30}})
        Add(c, p.first, p.second)->SetGradePoint(0);
    c.SetClosed(1);
    c.GetPointAt(0)->SetGradePoint(1);
    c.GetPointAt(2)->SetGradePoint(1);
    Notch(*c.GetPointAt(1), 4, 6);
    Notch(*c.GetPointAt(3), 1, 1);
    MoveNotchesToGradePoints(c);
    // Point 1 lies 10 past grade point 0, 15 at size 1, so 4 / 6 becomes 14 / 21.
    EXPECT_EQ(Distances(*c.GetPointAt(0), 0), (std::vector<double>{14}));
    EXPECT_EQ(Distances(*c.GetPointAt(0), 1), (std::vector<double>{21}));
    // Point 3 lies 20 past grade point 2, so the distance 1 becomes 21.
    EXPECT_EQ(Distances(*c.GetPointAt(2), 0), (std::vector<double>{21}));
    EXPECT_TRUE(Distances(*c.GetPointAt(1), 0).empty());
}

}  // namespace
