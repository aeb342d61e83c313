// Piece extents widened by internal elements, notches and darts.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "patrona/geomops/PieceExtents.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/StubSpecial.h"

namespace {

// An element whose extents at size s are the square [s, s + 1] shifted by `offset`.
class BoxSpecial : public StubSpecial {
public:
    BoxSpecial(int kind, double offset) : StubSpecial(nullptr, 0, kind), offset(offset) {}
    Cspecial_list* Clone(int) const override { return new BoxSpecial(GetSpecialKind(), offset); }
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override
    {
        x0 = y0 = size + offset;
        x1 = y1 = size + offset + 1.0;
    }
    double offset;
};

class PieceExtentsTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        // Size 1 is the base. The enabled flags are set here so that each test starts with all
        // three sizes shown.
        Sizes(3, 1);
        for (int s = 0; s < 3; ++s)
            Design().SizeTable[s].enabled = 1;
    }
};

// The starting bounds -5 to 2 go in through the output arguments and are widened in place. The box
// lies to their right, so the minimum has to stay at -5 while the maximum moves out.
TEST_F(PieceExtentsTest, SpecialsWidenButNeverShrink)
{
    auto piece = MakePiece({{0, 0}, {0, 1}, {1, 1}});
    BoxSpecial box(SpecialKindCircle, 10.0);
    piece->AddSpecial(&box, 0, 0, 0, 0);
    struct Case {
        const char* name;
        int allSizes;
        int shownOnly;
        bool size2Shown;
        double minX, maxX;
    };
    // With offset 10 the squares end at 11, 12 and 13 for sizes 0, 1 and 2. The base size alone
    // gives 12, all sizes give 13, and hiding size 2 brings that back to 12 only when shownOnly is
    // set.
    const Case cases[] = {
        {"base size only", 0, 0, true, -5.0, 12.0},
        {"all sizes", 1, 0, true, -5.0, 13.0},
        {"a size switched off", 1, 1, false, -5.0, 12.0},
        {"switched off but not asked", 1, 0, false, -5.0, 13.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one size table, so each writes the flag itself and does not depend on
        // what the row before left there.
        Design().SizeTable[2].enabled = c.size2Shown ? 1 : 0;
        double x0 = -5.0, y0 = -5.0, x1 = 2.0, y1 = 2.0;
        GetSpecialsExtents(*piece, c.allSizes, &x0, &y0, &x1, &y1, c.shownOnly);
        EXPECT_EQ(x0, c.minX);
        EXPECT_EQ(x1, c.maxX);
        EXPECT_EQ(y1, c.maxX);
    }
}

TEST_F(PieceExtentsTest, BaseLinesCountAtTheBaseSizeOnly)
{
    auto piece = MakePiece({{0, 0}, {0, 1}, {1, 1}});
    BoxSpecial line(SpecialKindBaseLine, 0.0);
    piece->AddSpecial(&line, 0, 0, 0, 0);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    GetSpecialsExtents(*piece, 1, &x0, &y0, &x1, &y1, 0);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 2.0);  // size 1, the base: [1, 2]; size 2 would reach 3
}

TEST_F(PieceExtentsTest, RectangleUnionsIgnoreEmptyOnes)
{
    platform::Rect a{0, 0, 10, 10};
    // Left and right are both 20, so this rectangle has no width; counted as a real one it would
    // push the right edge to 20.
    UnionRect(a, platform::Rect{20, 20, 20, 30});
    EXPECT_EQ(a.right, 10);
    UnionRect(a, platform::Rect{-5, 2, 3, 40});
    EXPECT_EQ(a.left, -5);
    EXPECT_EQ(a.bottom, 40);
    platform::Rect empty;
    UnionRect(empty, platform::Rect{1, 2, 3, 4});
    EXPECT_EQ(empty.left, 1);
    // Without darts, notches or elements nothing is found and the output stays.
    auto piece = MakePiece({{0, 0}, {0, 1}, {1, 1}});
    platform::Rect r{7, 7, 8, 8};
    EXPECT_EQ(GetDartsScreenRect(r, *piece), 0);
    EXPECT_EQ(GetNotchesCanvasRect(r, *piece), 0);
    EXPECT_EQ(GetSpecialsCanvasRect(*piece, r), 0);
    EXPECT_EQ(r.left, 7);
}

TEST_F(PieceExtentsTest, DisplayBoundsByLabelFrameAndRuleNumbers)
{
    const CDeviceMapping& view = BoardMapping();
    const double unit = 2.5 / view.GetXScale();
    struct Case {
        const char* name;
        double angle;
        int screen;
        double x0, y0, x1, y1;
    };
    const double quarter = std::acos(0.0);
    // The frame is centred on (5, 5) with half sizes 8 and 1. Along x it covers -3 to 13 but only
    // 4 to 6 in y, so it passes the 10 by 10 outline in x alone; turned a quarter it does so in y.
    // With font height 2 the rule number reaches 10 + 2.5 * 2 = 15 and 10 + 3 * 2 = 16, beyond the
    // frame's 13.
    const Case cases[] = {
        {"frame along x", 0.0, 0, -3, 4, 13, 10},
        {"frame turned a quarter", quarter, 0, 0, -3, 10, 13},
        // On a screen the rule number of point 2 (10, 10) gets 2.5 and 3 font heights.
        {"rule number room", 0.0, 1, -3, 0, 15, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        piece->GetPointAt(2)->SetRuleNo1(3);
        BoxSpecial line(SpecialKindBaseLine, 0.0);
        piece->AddSpecial(&line, 0, 0, 0, 0);
        piece->SetWorldBounds(0, 0, 10, 10);
        const CPieceLabelFrame frame{5, 5, c.angle, 8, 1};
        ComputeDisplayBounds(*piece, nullptr, view, c.screen, 2.0, &frame);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece->GetWorldBounds(x0, y0, x1, y1);
        // The table's lower limit can be the frame's own edge, such as 4 in the first row. The
        // outline starts at 0 and stays in the bounds, hence the minimum.
        EXPECT_NEAR(x0, std::min(c.x0, 0.0), unit);
        EXPECT_NEAR(y0, std::min(c.y0, 0.0), unit);
        EXPECT_NEAR(x1, c.x1, unit);
        EXPECT_NEAR(y1, c.y1, unit);
    }
    // A cut-line piece skips the label frame.
    auto seam = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    seam->SetSeamPiece(1);
    BoxSpecial line(SpecialKindBaseLine, 0.0);
    seam->AddSpecial(&line, 0, 0, 0, 0);
    seam->SetWorldBounds(0, 0, 10, 10);
    const CPieceLabelFrame frame{5, 5, 0.0, 8, 1};
    ComputeDisplayBounds(*seam, nullptr, view, 0, 2.0, &frame);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    seam->GetWorldBounds(x0, y0, x1, y1);
    // With the frame counted, these would be -3 and 13.
    EXPECT_NEAR(x0, 0.0, unit);
    EXPECT_NEAR(x1, 10.0, unit);
}

}  // namespace

namespace {

// A dart's rectangle holds its legs, the points inside its span and the room of the
// marks round its dart point.
TEST_F(PieceExtentsTest, ADartsRectangleHoldsItsDrawing)
{
    auto piece = MakePiece({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    CDartRecord record;
    record.x.SetAt(0, 2);
    record.y.SetAt(0, 2);
    record.pointOffset = 2;  // from (0, 4) over (4, 4) to (4, 0)
    // The dart hangs on point 1, so its offset of 2 ends the span at point 3. The test keeps no
    // pointer to it and does not delete it.
    piece->GetPointAt(1)->SetFirstAttached(new Cmatper(record));
    platform::Rect rect;
    ASSERT_EQ(GetDartsScreenRect(rect, *piece), 1);
    const CDeviceMapping& view = BoardMapping();
    for (const auto& [x, y] : {std::pair{0.0, 4.0}, {2.0, 2.0}, {4.0, 4.0}, {4.0, 0.0}}) {
        EXPECT_LT(rect.left, view.WorldToDeviceX(x));
        EXPECT_GT(rect.right, view.WorldToDeviceX(x));
        // Device y may run against world y, so top and bottom are put in order before comparing.
        EXPECT_LT(std::min(rect.top, rect.bottom), view.WorldToDeviceY(y));
        EXPECT_GT(std::max(rect.top, rect.bottom), view.WorldToDeviceY(y));
    }
    // The dart point is at x 2, and the rectangle has to go more than 21 device units past it on
    // both sides.
    EXPECT_LT(rect.left, view.WorldToDeviceX(2.0) - 21);
    EXPECT_GT(rect.right, view.WorldToDeviceX(2.0) + 21);
}

}  // namespace
