/*
 * Exercises a notch as an object: copying, comparing, placing, drawing and living on a contour
 * point. A notch carries two sets of per-size arrays, of which the first is the one most tests
 * fill through FillSize and read back. Many results also depend on the shared Design() state, such
 * as the size count, base size and tolerance, so tests set those values before calling the notch.
 * The later tests turn the symbol's corners into device pixels and into the areas the board must
 * redraw, which needs the board hooks that TestBoard installs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

using NotchObjectTest = PatronaTest;

// Fills one size of a set: grading mode, distance from the point, base point on the contour and
// inner end point. GradeParam is left alone.
void FillSize(CNotchShape& s, int i, int mode, double d, double bx, double by, double ex, double ey)
{
    s.SetAt(i, mode);
    s.PointDistance.SetAt(i, d);
    s.BaseX.SetAt(i, bx);
    s.BaseY.SetAt(i, by);
    s.EndX.SetAt(i, ex);
    s.EndY.SetAt(i, ey);
}

TEST_F(NotchObjectTest, DefaultsAndCopyWithStripeFlag)
{
    Cnotch n;
    EXPECT_EQ(n.Kind, NotchKindT);
    EXPECT_EQ(n.ModeCode, 20000);
    EXPECT_EQ(n.IndexInPoint, -1);
    EXPECT_EQ(n.LayerIndex, -1);
    EXPECT_EQ(n.SecondSetPending, 1);

    n.ModeCode = 31817;
    n.Name = "front";
    n.IndexInPoint = 3;
    FillSize(n.FirstSetShape, 0, 2, 1.5, 1, 2, 3, 4);
    // The flag clears the units digit of the mode, 31817 to 31810, and leaves the other digits. A
    // copy belongs to no point yet, so its index starts at -1 whatever the source had.
    Cnotch cleared(n, true), kept(n, false);
    EXPECT_EQ(cleared.ModeCode, 31810);
    EXPECT_EQ(kept.ModeCode, 31817);
    EXPECT_EQ(cleared.IndexInPoint, -1);
    EXPECT_EQ(cleared.Name, "front");
    EXPECT_DOUBLE_EQ(cleared.FirstSetShape.EndY.GetAt(0), 4.0);
    EXPECT_NE(cleared.Id.GetId(), n.Id.GetId());

    // With this switch on, a copy shares the id of its source instead of getting a new one.
    Design().KeepObjectIds = 1;
    Cnotch same(n, false);
    EXPECT_EQ(same.Id.GetId(), n.Id.GetId());
}

TEST_F(NotchObjectTest, ShapeEqualityTreatsMissingModeAsZeroAndDistancesExactly)
{
    Design().SizeCount = 3;
    CNotchShape a, b;
    for (int i = 0; i < 3; ++i) {
        a.PointDistance.SetAt(i, 1.0 + i);
        b.PointDistance.SetAt(i, 1.0 + i);
    }
    a.SetAt(0, 1);
    b.SetAt(0, 1);
    b.SetAt(2, 0);  // filled with zeros up to size 2; a stops at size 0
    EXPECT_TRUE(a.IsEqual(b, false));
    // Size 1 has mode 2 in b and none in a, which reads as 0, so the two differ.
    b.SetAt(1, 2);
    EXPECT_FALSE(a.IsEqual(b, false));
    // Puts the modes back in agreement, so that the distance is the one thing left to differ.
    b.SetAt(1, 0);
    b.PointDistance.SetAt(2, 3.0 + 1e-12);  // no tolerance on distances
    EXPECT_FALSE(a.IsEqual(b, false));
}

TEST_F(NotchObjectTest, NotchEqualityUsesToleranceForShapeValues)
{
    Cnotch a, b;
    a.Width = 0.75;
    // Half the tolerance passes and twice the tolerance fails, which keeps the test clear of
    // rounding at the limit itself.
    b.Width = 0.75 + Design().Tolerance / 2;
    EXPECT_TRUE(a.IsEqual(b));
    b.Width = 0.75 + Design().Tolerance * 2;
    EXPECT_FALSE(a.IsEqual(b));
    // The widths are made equal again so that the layer alone decides the last comparison.
    b.Width = a.Width;
    b.LayerIndex = 4;
    EXPECT_FALSE(a.IsEqual(b));
}

// Bit 0x2 is needed in each shown row, and the tens digit of the mode picks a second bit: 0 needs
// 0x2000, 1 needs 0x1000, 4 needs 0x4000 and 9 needs 0x40000. Digit 2 is shown with 0x2 alone. The
// row without 0x2 stays hidden although the bit for its operation is set.
TEST_F(NotchObjectTest, VisibilityFollowsOperationDigit)
{
    struct Case {
        int code;
        uint32_t mode;
        bool shown;
    } cases[] = {
        {20000, 0x2 | 0x2000, true},     {20000, 0x2, false},         {20010, 0x2 | 0x1000, true},
        {20040, 0x2 | 0x2000, false},    {20040, 0x2 | 0x4000, true}, {20090, 0x2 | 0x40000, true},
        {20000, 0x2000 | 0x1000, false}, {20020, 0x2, true},
    };
    Cnotch n;
    for (const Case& c : cases) {
        n.ModeCode = c.code;
        Design().ShowModeInternal = c.mode;
        EXPECT_EQ(n.IsShown(), c.shown) << c.code << " " << std::hex << c.mode;
    }
}

TEST_F(NotchObjectTest, EndPointFollowsDirectionLengthAndAngle)
{
    Cnotch n;
    n.Length = 2.0;
    // The base must be set first, because the end point is laid off from it: (1, 1) and a length
    // of 2 towards -y give (1, -1).
    n.FirstSetShape.BaseX.SetAt(0, 1.0);
    n.FirstSetShape.BaseY.SetAt(0, 1.0);
    n.SetShapeAtSize(0, Cpoint_type(1.0, 0.0), false);  // travelling +x: inside is -y
    EXPECT_NEAR(n.FirstSetShape.EndX.GetAt(0), 1.0, 1e-12);
    EXPECT_NEAR(n.FirstSetShape.EndY.GetAt(0), -1.0, 1e-12);
    // The angle is in degrees and turns the notch counterclockwise about its base, so -y becomes
    // +x and the end moves to (3, 1).
    n.Angle = 90.0;
    n.SetShapeAtSize(0, Cpoint_type(1.0, 0.0), false);
    EXPECT_NEAR(n.FirstSetShape.EndX.GetAt(0), 3.0, 1e-12);
    EXPECT_NEAR(n.FirstSetShape.EndY.GetAt(0), 1.0, 1e-12);
}

TEST_F(NotchObjectTest, SymbolCornersOfTAndLNotches)
{
    Cnotch n;
    n.Width = 1.0;
    n.Length = 2.0;
    // The axis runs from B = (0, 0) to E = (0, -2). Half the width along the direction from E to B
    // gives u, and a quarter turn of u gives n. The corners are then B + n, B - n, E - n and E +
    // n.
    FillSize(n.FirstSetShape, 0, 1, 0, 0, 0, 0, -2);
    Cpoint_type c[4];
    n.GetSymbolCorners(0, c);
    // u = (0, 0.5), n = (-0.5, 0)
    EXPECT_NEAR(c[0].x, -0.5, 1e-12);
    EXPECT_NEAR(c[1].x, 0.5, 1e-12);
    EXPECT_NEAR(c[2].x, 0.5, 1e-12);
    EXPECT_NEAR(c[2].y, -2.0, 1e-12);
    EXPECT_NEAR(c[3].x, -0.5, 1e-12);

    // An L puts its whole width on one side of the axis, so corners 0 and 3 lie on the axis and
    // the other two a full width away.
    n.Kind = NotchKindL;
    n.GetSymbolCorners(0, c);
    EXPECT_NEAR(c[0].x, 0.0, 1e-12);  // on the axis at B
    EXPECT_NEAR(c[0].y, 0.0, 1e-12);
    EXPECT_NEAR(c[1].x, 1.0, 1e-12);  // B - 2n
    EXPECT_NEAR(c[2].x, 1.0, 1e-12);
    EXPECT_NEAR(c[3].x, 0.0, 1e-12);

    n.Length = 0.0;  // no depth: no division by zero
    n.GetSymbolCorners(0, c);
    EXPECT_TRUE(std::isfinite(c[1].x) && std::isfinite(c[2].y));
}

TEST_F(NotchObjectTest, SwapSizeSetsOfNeverFilledSecondSet)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    Design().SecondSetSizeCount = 3;
    Design().SecondSetBaseIndex = 1;
    Cnotch n;
    FillSize(n.FirstSetShape, 0, 3, 0.5, 0, 0, 0, 0);
    FillSize(n.FirstSetShape, 1, 2, 1.5, 10, 11, 12, 13);
    FillSize(n.FirstSetShape, 2, 1, 2.5, 20, 21, 22, 23);
    // The second set is still pending, so it is first filled from base size 1 of the first set,
    // with the same values in each size, and then exchanged. That is why all three sizes now show
    // mode 2 and distance 1.5, while the graded values live on in the second set.
    n.SwapSizeSets();
    EXPECT_EQ(n.SecondSetPending, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(n.FirstSetShape.GetModeAt(i), 2) << i;
        EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(i), 1.5) << i;
        EXPECT_DOUBLE_EQ(n.FirstSetShape.BaseX.GetAt(i), 10) << i;
        EXPECT_DOUBLE_EQ(n.FirstSetShape.EndY.GetAt(i), 13) << i;
    }
    EXPECT_DOUBLE_EQ(n.SecondSetShape.PointDistance.GetAt(2), 2.5);
}

TEST_F(NotchObjectTest, SwapSizeSetsShiftsDistancesToKeepBase)
{
    Design().SizeCount = 2;
    Design().SecondSetSizeCount = 2;
    Cnotch n;
    // Marks the second set as filled; left pending, its values below would be replaced from the
    // first set during the swap.
    n.SecondSetPending = 0;
    FillSize(n.FirstSetShape, 0, 1, 4.0, 1, 1, 1, 1);
    FillSize(n.SecondSetShape, 0, 1, 3.0, 5, 5, 5, 5);
    FillSize(n.SecondSetShape, 1, 1, 3.5, 6, 6, 6, 6);
    n.SwapSizeSets();
    // New first set (old second) shifted by 4 - 3 and the old base point kept.
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(0), 4.0);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(1), 4.5);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.BaseX.GetAt(0), 1.0);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.BaseX.GetAt(1), 6.0);
}

TEST_F(NotchObjectTest, ExtendReorderAndSwapSizes)
{
    Design().SizeCount = 2;
    Cnotch n;
    FillSize(n.FirstSetShape, 0, 1, 1.0, 1, 1, 1, 1);
    FillSize(n.FirstSetShape, 1, 3, 2.0, 2, 2, 2, 2);
    // Two sizes are added to the existing two. They take mode and distance from the last size, 3
    // and 2.0, but their base points are 0 until the notch is placed again.
    n.ExtendSizes(2);
    ASSERT_EQ(n.FirstSetShape.BaseX.GetCount(), 4);
    EXPECT_EQ(n.FirstSetShape.GetModeAt(3), 3);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(3), 2.0);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.BaseX.GetAt(3), 0.0);
    n.ExtendSizes(MaxSizeCount);  // beyond the table: ignored
    EXPECT_EQ(n.FirstSetShape.BaseX.GetCount(), 4);
    n.ExtendSizes(0);
    EXPECT_EQ(n.FirstSetShape.BaseX.GetCount(), 4);

    Design().SizeCount = 4;
    n.FirstSetShape.GradeParam.SetAt(0, 0.25);
    // Distances go from 1, 2, 2, 2 to 2, 1, 2, 2, and the modes of the two sizes change places
    // with them.
    n.SwapSizes(0, 1, false);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(0), 2.0);
    EXPECT_EQ(n.FirstSetShape.GetModeAt(1), 1);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.GradeParam.GetAt(0), 0.25);  // not exchanged

    // Entry i names the new place of old size i, not the size to fetch. Distances 2, 1, 2, 2
    // therefore become 1, 2, 2, 2.
    n.ReorderSizes({3, 0, 1, 2}, false);  // old 0 -> 3, old 1 -> 0 ...
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(3), 2.0);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(0), 1.0);
    n.ReorderSizes({-1, 99}, false);  // out-of-range targets are skipped
    EXPECT_DOUBLE_EQ(n.FirstSetShape.PointDistance.GetAt(0), 1.0);
}

TEST_F(NotchObjectTest, TranslateAndRotatePerSize)
{
    Design().SizeCount = 2;
    Cnotch n;
    FillSize(n.FirstSetShape, 0, 1, 0, 1, 0, 2, 0);
    FillSize(n.FirstSetShape, 1, 1, 0, 1, 0, 2, 0);
    CGradedValueArray dx, dy, none;
    // Each array is set for one size and reads 0 for the other, so size 0 moves down by 1 and size
    // 1 moves right by 5.
    dx.SetAt(1, 5.0);
    dy.SetAt(0, -1.0);
    n.Translate(dx, dy, none, none);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.BaseY.GetAt(0), -1.0);
    EXPECT_DOUBLE_EQ(n.FirstSetShape.EndX.GetAt(1), 7.0);
    CGradedValueArray angle, cx, cy;
    // Rotation takes radians, unlike the notch's own Angle. The centre arrays are empty, so the
    // turn is about the origin.
    angle.SetAt(0, std::acos(-1.0) / 2);
    n.Rotate(angle, none, cx, cy, none, none);
    EXPECT_NEAR(n.FirstSetShape.BaseX.GetAt(0), 1.0, 1e-12);  // (1,-1) -> (1,1)
    EXPECT_NEAR(n.FirstSetShape.BaseY.GetAt(0), 1.0, 1e-12);
    EXPECT_NEAR(n.FirstSetShape.EndX.GetAt(1), 7.0, 1e-12);  // angle 0 at size 1
}

// The 2, 4 and 3 are the lengths before, on and after the stretch the distance of 1.0 is measured
// on. Mode 1 stores the fraction of the total, 3 / 9; mode 2 the length from the start, 3; mode 3
// the length left to the far end, 6. Reversing each gives 1.0 again: 9 / 3 - 2, 3 - 2 and 7 - 6.
TEST_F(NotchObjectTest, GradingRulesRoundTrip)
{
    struct Case {
        int mode;
        double expectParam;
    } cases[] = {{1, (2.0 + 1.0) / 9.0}, {2, 3.0}, {3, 4.0 + 3.0 - 1.0}};
    for (const Case& c : cases) {
        const double p = NotchGradeParam(c.mode, 2.0, 4.0, 3.0, 1.0);
        EXPECT_DOUBLE_EQ(p, c.expectParam) << c.mode;
        EXPECT_DOUBLE_EQ(NotchDistanceFromParam(c.mode, 2.0, 4.0, 3.0, p), 1.0) << c.mode;
    }
    // The plain fraction would be 0.0001 / 0.0005 = 0.2, but a total this small gives 0 instead of
    // a ratio of near-zero lengths.
    EXPECT_DOUBLE_EQ(NotchGradeParam(1, 0.0, 0.0005, 0.0, 0.0001), 0.0);  // tiny span
}

TEST_F(NotchObjectTest, CreateCopyAndDeleteOnPoint)
{
    Design().SizeCount = 3;
    NotchKindDefaults(NotchKindV).Length = 1.7;
    CContourPoint p;
    p.SetX(0.0);
    p.SetY(0.0);
    // The distance is the straight line from the point at (0, 0) to (3, 4), which is 5, and goes
    // into all three sizes. Creating a V also makes V the current type.
    Cnotch* n = CreateNotch(&p, NotchKindV, 20010, 3.0, 4.0, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->IndexInPoint, 0);
    EXPECT_DOUBLE_EQ(n->Length, 1.7);
    EXPECT_EQ(NotchDefaults().CurrentNotchType, 'V');
    EXPECT_DOUBLE_EQ(n->FirstSetShape.PointDistance.GetAt(2), 5.0);
    EXPECT_EQ(n->FirstSetShape.GetModeAt(2), 1);
    EXPECT_DOUBLE_EQ(n->FirstSetShape.BaseX.GetAt(2), 3.0);

    Cnotch* c = CopyNotchToPoint(&p, n, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->IndexInPoint, 1);
    EXPECT_EQ(p.GetNotches().GetSize(), 2);
    // The notch is freed here, so n is not to be used afterwards. The notches behind it move up,
    // and their stored index must follow.
    DeleteNotch(n, &p);
    EXPECT_EQ(p.GetNotches().GetSize(), 1);
    EXPECT_EQ(c->IndexInPoint, 0);
    EXPECT_EQ(CreateNotch(nullptr, NotchKindT, 0, 0, 0, 0), nullptr);
}

TEST_F(NotchObjectTest, DeleteWithStaleIndexFreesOnlyTheNotch)
{
    CContourPoint p;
    // The index in a notch is not proof that it sits in that slot: DeleteNotch must find the notch
    // itself there before it removes the entry, or kept would drop out of the point.
    Cnotch* kept = CreateNotch(&p, NotchKindT, 20000, 0, 0, 0);
    auto* loose = new Cnotch();
    loose->IndexInPoint = 0;  // claims kept's slot
    DeleteNotch(loose, &p);
    ASSERT_EQ(p.GetNotches().GetSize(), 1);
    EXPECT_EQ(p.GetNotches().GetAt(0), kept);
}

// `scale` pixels a unit, world (0, 0) at device (100, 100), y down.
struct ScaledView : CDeviceMapping {
    explicit ScaledView(double scale)
    {
        xScale = yScale = scale;
        left = bottom = 100;
    }
};

// The model's board, while it lives: a window, a view of 10 pixels a unit and a font of 7
// by 13 pixels a character.
struct TestBoard {
    ScaledView view{10.0};
    platform::Window window;
    TestBoard()
    {
        // These hooks capture this object, so they are valid just as long as it lives.
        ModelHooks().BoardView = [this]() -> const CDeviceMapping* { return &view; };
        ModelHooks().BoardWindow = [this] { return &window; };
        BoardTextHooks().TextExtent = [](const std::string& text) {
            return platform::Size{7 * static_cast<int>(text.size()), 13};
        };
    }
    ~TestBoard()
    {
        // Without this reset a later test would call into a destroyed board.
        ModelHooks().BoardView = nullptr;
        ModelHooks().BoardWindow = nullptr;
        BoardTextHooks().TextExtent = nullptr;
    }
};

// A T notch 1 wide and 2 deep from (0, 0) straight down, in sizes 0 and 1.
void DownwardNotch(Cnotch& n)
{
    n.Width = 1.0;
    n.Length = 2.0;
    FillSize(n.FirstSetShape, 0, 1, 0, 0, 0, 0, -2);
    FillSize(n.FirstSetShape, 1, 1, 0, 0, 0, 0, -2);
}

TEST_F(NotchObjectTest, ScreenQuadMapsTheSymbolThroughTheGivenView)
{
    Cnotch n;
    DownwardNotch(n);
    const struct {
        double scale;
        int expected[4][2];
    } rows[] = {
        {10.0, {{95, 100}, {105, 100}, {105, 120}, {95, 120}}},
        {2.0, {{99, 100}, {101, 100}, {101, 104}, {99, 104}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.scale);
        int device[4][2];
        Cpoint_type corners[4];
        EXPECT_EQ(ComputeNotchScreenQuad(ScaledView(r.scale), n, device, 0, corners), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(device[i][0], r.expected[i][0]) << "corner " << i;
            EXPECT_EQ(device[i][1], r.expected[i][1]) << "corner " << i;
        }
        // The world corners do not depend on the scale; the device ones do. At scale 10 corner 2
        // lands on (100 + 5, 100 + 20), at scale 2 on (101, 104).
        EXPECT_DOUBLE_EQ(corners[2].x, 0.5);
        EXPECT_DOUBLE_EQ(corners[2].y, -2.0);
    }
    // The board's quad is the same through the board's view, and none without a board.
    int device[4][2];
    Cpoint_type corners[4];
    EXPECT_FALSE(ComputeNotchCanvasQuad(n, device, 0, corners));
    const TestBoard board;
    ASSERT_TRUE(ComputeNotchCanvasQuad(n, device, 0, corners));
    EXPECT_EQ(device[3][0], 95);
    EXPECT_EQ(device[3][1], 120);
    int l, t, r, b;
    // The rectangle is the bounds of the quad, 95 to 105 by 100 to 120, widened by 3 pixels on
    // each side.
    GetNotchScreenRect(device, l, t, r, b);
    EXPECT_EQ((platform::Rect{l, t, r, b}), (platform::Rect{92, 97, 108, 123}));
}

TEST_F(NotchObjectTest, InvalidationAtTheBaseSizeMakesRoomForTheNumber)
{
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 0;
    Cnotch n;
    DownwardNotch(n);
    // The stretches told for the board's next pass.
    TakeBoardAreas();
    InvalidateNotch(n, 0);
    EXPECT_TRUE(TakeBoardAreas().empty());  // no board

    TestBoard board;
    // Size 1 is not the base size, so it asks for the symbol alone. Size 0 adds room for the
    // number: 2 * 7 + 2 = 16 pixels across and 13 + 2 = 15 down.
    InvalidateNotch(n, 1);
    InvalidateNotch(n, 0);
    const std::vector<platform::Rect> invalidated = TakeBoardAreas();
    ASSERT_EQ(invalidated.size(), 2u);
    const platform::Rect symbol{92, 97, 108, 123};
    EXPECT_EQ(invalidated[0], symbol);
    // "99" in the board's font, and 2 pixels.
    EXPECT_EQ(invalidated[1],
              (platform::Rect{symbol.left - 16, symbol.top - 15, symbol.right + 16, symbol.bottom + 15}));
}

TEST(NotchLabelMargin, IsTheExtentOfTwoDigitsOnTheDevice)
{
    std::vector<std::string> measured;
    const CTextMeasure wide = [&](const std::string& text) {
        measured.push_back(text);
        return platform::Size{9 * static_cast<int>(text.size()), 24};
    };
    struct Case {
        const char* what;
        CTextMeasure measure;
        int dx, dy;
    } cases[] = {
        {"a font of 9 by 24", wide, 2 * 9 + 2, 24 + 2},
        {"nothing to measure on", CTextMeasure{}, 2, 2},
    };
    for (const Case& c : cases) {
        int dx = 0, dy = 0;
        GetNotchLabelMargin(c.measure, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.what;
        EXPECT_EQ(dy, c.dy) << c.what;
    }
    // One entry shows that the text is measured once for both directions, and that an empty
    // measure is not called but leaves the bare 2 pixels.
    EXPECT_EQ(measured, std::vector<std::string>{"99"});
}

}  // namespace
