// Swapping a stretch of a piece's outline with a stretch of an open internal contour.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "patrona/geomops/SwapContours.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/geomops/tests/ContourTestEnv.h"
#include "platform/profile.h"

namespace {

class SwapContoursTest : public ContourFixture {
protected:
    static CspContour* AddOpen(Celement& piece, const Points& points)
    {
        return AddContour(piece, points, false, 10001);
    }
    static void ExpectXY(const Ccont& c, const Points& expected)
    {
        ContourFixture::ExpectXY(c, expected, 1e-3);
    }
    // The top edge of a square as A's stretch, B's stretch from bStart to bEnd.
    static void Pick(Celement& piece, CspContour& b, int bStart, int bEnd)
    {
        // SwapContourStretches takes no arguments and works on this shared state, so the picks
        // must be in place first. Crossings and cut flags are not set here:
        // ComputeSwapJoinCrossings finds the crossings, and a test that cuts sets the flags after
        // it.
        CSwapState& s = SwapState();
        s.piece = &piece;
        s.contourA = &piece;
        s.ownerA = nullptr;
        s.aStart = piece.GetPointAt(1);
        s.aEnd = piece.GetPointAt(2);
        s.contourB = &b.Contour();
        s.ownerB = &b;
        s.bStart = b.GetPointAt(bStart);
        s.bEnd = b.GetPointAt(bEnd);
    }
    static const Points Square;
};

const Points SwapContoursTest::Square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST_F(SwapContoursTest, ModesForThePartsOutsideTheStretch)
{
    struct Case {
        int mode;
        size_t contours;
        Points b;
    };
    // In mode 0 the ends (-2, 10) and (12, 10) stay on B, which makes four points. In modes 1 and
    // 2 B holds just the swapped top edge; the count of three in mode 2 shows that the two ends
    // live on as contours of their own.
    const Case cases[] = {
        {0, 1, {{-2, 10}, {0, 10}, {10, 10}, {12, 10}}},
        {1, 1, {{0, 10}, {10, 10}}},
        {2, 3, {{0, 10}, {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The swap gets its mode through the profile and not as an argument, so it is written
        // before the swap runs.
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "SwapContourSegmentMode",
                                     std::to_string(c.mode));
        auto piece = MakePiece(Square);
        CspContour* b = AddOpen(*piece, {{-2, 10}, {0, 10}, {5, 14}, {10, 10}, {12, 10}});
        Pick(*piece, *b, 1, 3);
        ComputeSwapJoinCrossings(SwapState());
        SwapContourStretches();
        ExpectXY(*piece, {{0, 0}, {0, 10}, {5, 14}, {10, 10}, {10, 0}});
        ExpectXY(b->Contour(), c.b);
        EXPECT_EQ(InternalContoursOf(*piece).size(), c.contours);
        EXPECT_TRUE(piece->IsClockwise());
    }
}

TEST_F(SwapContoursTest, CutEndsJoinAtTheCrossings)
{
    auto piece = MakePiece(Square);
    CspContour* b = AddOpen(*piece, {{2, 12}, {5, 14}, {8, 12}});
    Pick(*piece, *b, 0, 2);
    CSwapState& s = SwapState();
    ComputeSwapJoinCrossings(s);
    // B's first segment drops 2 over a run of 3. Carried on by 2 more to the left edge at x 0, it
    // ends 4/3 below 12.
    const double y = 12.0 - 4.0 / 3.0;
    // Index -1 stands for the extension ahead of B's first point, and 2, B's last index, for the
    // one behind its last point.
    EXPECT_EQ(s.startCrossing.index, -1);
    EXPECT_NEAR(s.startCrossing.x, 0.0, 1e-9);
    EXPECT_NEAR(s.startCrossing.y, y, 1e-9);
    EXPECT_EQ(s.endCrossing.index, 2);
    EXPECT_NEAR(s.endCrossing.x, 10.0, 1e-9);
    EXPECT_EQ(s.endCrossingPoint, b->GetPointAt(2));
    // Set once the crossings are known. With both ends cut, the corners (0, 10) and (10, 10) go to
    // B and the crossings take their places in the piece.
    s.cutStart = s.cutEnd = true;
    SwapContourStretches();
    ExpectXY(*piece, {{0, 0}, {0, y}, {2, 12}, {5, 14}, {8, 12}, {10, y}, {10, 0}});
    ExpectXY(b->Contour(), {{0, 10}, {10, 10}});
    EXPECT_FALSE(piece->GetPointAt(0)->IsCurvePoint());
}

TEST_F(SwapContoursTest, NoCrossingLeavesIndexMinusTwo)
{
    auto piece = MakePiece(Square);
    // B runs parallel to the continuation of A at its start: no join there.
    CspContour* b = AddOpen(*piece, {{-1, 12}, {-1, 14}, {8, 14}});
    Pick(*piece, *b, 0, 1);
    ComputeSwapJoinCrossings(SwapState());
    // -2 means that no crossing was found; -1 is a valid one ahead of the first point.
    EXPECT_EQ(SwapState().startCrossing.index, -2);
    EXPECT_EQ(SwapState().startCrossingPoint, nullptr);
}

TEST_F(SwapContoursTest, NotchesBeyondAnOpenContourGo)
{
    Sizes(1, 0);
    auto piece = MakePiece(Square);
    CspContour* b = AddOpen(*piece, {{0, 20}, {10, 20}});
    // The contour is 10 long. From point 0 a distance of 4 lies on it and 12 runs past the end;
    // from point 1, the end itself, -3 reaches back to x 7 and 0.5 runs past.
    AddNotch(*b->GetPointAt(0), {4.0});
    AddNotch(*b->GetPointAt(0), {12.0});
    AddNotch(*b->GetPointAt(1), {-3.0});
    AddNotch(*b->GetPointAt(1), {0.5});
    RemoveOutOfRangeNotches(b->Contour());
    EXPECT_EQ(b->GetPointAt(0)->GetNotches().GetSize(), 1);
    EXPECT_EQ(b->GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_DOUBLE_EQ(b->GetPointAt(1)->GetNotches().GetAt(0)->FirstSetShape.PointDistance.GetAt(0), -3.0);
}

TEST_F(SwapContoursTest, StretchPreviewPath)
{
    auto piece = MakePiece(Square);
    // Both ends count, so points 1 to 3 give three. The whole loop of four points repeats its
    // start and gives five.
    EXPECT_EQ(BuildStretchPreviewPath(piece.get(), piece->GetPointAt(1), piece->GetPointAt(3))->GetCount(),
              3);
    // From a point to itself: the whole loop.
    EXPECT_EQ(BuildStretchPreviewPath(piece.get(), piece->GetPointAt(1), piece->GetPointAt(1))->GetCount(),
              5);
    CspContour* b = AddOpen(*piece, {{0, 20}, {5, 20}, {10, 20}});
    // An open contour runs from its lower index.
    EXPECT_EQ(BuildStretchPreviewPath(&b->Contour(), b->GetPointAt(2), b->GetPointAt(0))->GetCount(), 3);
    EXPECT_EQ(BuildStretchPreviewPath(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
