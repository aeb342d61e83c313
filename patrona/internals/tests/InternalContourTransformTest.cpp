/*
 * Checks what moving, mirroring, scaling, reversing, snapping and extending do to internal
 * contours and to the notches on their points. ThreeSizeTest gives three sizes with size 1 as the
 * base, so a test can compare the base with a size that is graded differently. Raw point and notch
 * pointers taken before an operation are compared or read after it, so the operations have to
 * reorder or change those objects in place and not replace them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"

namespace {

using XY = TestXY;

class ContourTransform : public ThreeSizeTest {
protected:
    static std::unique_ptr<CspContour> Make(std::initializer_list<TestXY> points, bool closed)
    {
        return MakeGradeContour(points, closed);
    }
    static std::vector<double> Xs(const CspContour& c, int size)
    {
        std::vector<double> out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.push_back(c.GetPointAtSize(i, size).x);
        return out;
    }
};

TEST_F(ContourTransform, MovingEverySizeCarriesTheNotchesAsTheyAre)
{
    auto c = Make({{1, 1}, {5, 1}, {5, 4}}, false);
    // Point 2 differs in size 0 only, so the move has to add 10 to each size's own x: 6 becomes 16
    // there and 5 becomes 15 in the base.
    c->SetPointXYAtSize(2, 0, 6.0, 5.0, false, false);
    Cnotch* notch = CreateNotch(c->GetPointAt(0), NotchKindT, NotchModeDefault, 2.0, 1.0, 3);
    notch->FirstSetShape.BaseX.SetAt(0, 2.5);
    c->Move(10.0, 1.0, -1, 0);
    EXPECT_EQ(Xs(*c, 0), (std::vector<double>{11, 15, 16}));
    EXPECT_EQ(Xs(*c, 1), (std::vector<double>{11, 15, 15}));
    // Not placed again: size 0 keeps its own (odd) base point, moved.
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(0), 12.5);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(2), 12.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseY.GetAt(2), 2.0);
}

TEST_F(ContourTransform, MovingAPieceCarriesTheInternalNotchesOfBothSizeSets)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    Celement piece;
    for (const XY& p : {XY{0, 0}, XY{0, 20}, XY{20, 20}, XY{20, 0}})
        piece.AppendNewPoint(p.x, p.y)->SetSizeCount(3);
    auto c = Make({{5, 5}, {5, 10}, {12, 10}}, false);
    Cnotch* notch = CreateNotch(c->GetPointAt(1), NotchKindT, NotchModeDefault, 5.0, 10.0, 3);
    // Base x is 5 + s, so each size has its own value and a mix-up between sizes shows; the second
    // set is filled only for its two sizes.
    for (bool second : {false, true})
        for (int s = 0; s < (second ? 2 : 3); ++s) {
            CNotchShape& shape = notch->Shape(second);
            shape.BaseX.SetAt(s, 5.0 + s);
            shape.BaseY.SetAt(s, 10.0);
            shape.EndX.SetAt(s, 6.0 + s);
            shape.EndY.SetAt(s, 11.0);
        }
    // release() gives the contour up without deleting it, which keeps the notch pointer usable for
    // the checks after the move.
    piece.SetSpecialChain(c.release());
    piece.Move(100.0, -2.0, 1);
    for (bool second : {false, true})
        for (int s = 0; s < (second ? 2 : 3); ++s) {
            const CNotchShape& shape = notch->Shape(second);
            EXPECT_DOUBLE_EQ(shape.BaseX.GetAt(s), 105.0 + s) << second << s;
            EXPECT_DOUBLE_EQ(shape.BaseY.GetAt(s), 8.0) << second << s;
            EXPECT_DOUBLE_EQ(shape.EndX.GetAt(s), 106.0 + s) << second << s;
            EXPECT_DOUBLE_EQ(shape.EndY.GetAt(s), 9.0) << second << s;
        }
}

// Mirroring about x = 5 maps x to 10 - x, so 3 becomes 7 and 4 becomes 6. That flips the sense of
// rotation, and the closed contour is reversed to stay clockwise: the order 0, 1, 2, 3 becomes 0,
// 3, 2, 1, which gives 7, 6, 6, 7 and puts the former point 1 at index 3.
TEST_F(ContourTransform, MirroringReversesClosedContoursFromTheirFirstPoint)
{
    auto closed = Make({{3, 0}, {3, 4}, {4, 4}, {4, 0}}, true);
    const CContourPoint* first = closed->GetPointAt(0);
    const CContourPoint* second = closed->GetPointAt(1);
    closed->Mirror(0, 5.0, 0.0);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Xs(*closed, s), (std::vector<double>{7, 6, 6, 7})) << s;
    EXPECT_EQ(closed->GetPointAt(0), first);
    EXPECT_EQ(closed->GetPointAt(3), second);
    EXPECT_TRUE(closed->IsClockwise());

    // An open contour keeps its point order, here 7, 7, 6. Its notch angles turn from a to 180 -
    // a: 30 becomes 150, and 200 becomes -20 without a wrap to a positive angle.
    auto open = Make({{3, 0}, {3, 4}, {4, 4}}, false);
    Cnotch* a = CreateNotch(open->GetPointAt(0), NotchKindT, NotchModeDefault, 3.0, 0.0, 3);
    Cnotch* b = CreateNotch(open->GetPointAt(1), NotchKindT, NotchModeDefault, 3.0, 4.0, 3);
    a->Angle = 30.0;
    b->Angle = 200.0;
    open->GetPointAt(1)->SetName("F");
    open->Mirror(0, 5.0, 0.0);
    EXPECT_EQ(Xs(*open, 1), (std::vector<double>{7, 7, 6}));
    EXPECT_DOUBLE_EQ(a->Angle, 150.0);
    EXPECT_DOUBLE_EQ(b->Angle, -20.0);
    EXPECT_NE(open->GetPointAt(1)->GetName(), "F");  // the flip suffix toggled
}

TEST_F(ContourTransform, ACounterClockwiseSquareIsTurnedRoundKeepingPointZero)
{
    auto c = Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    EXPECT_FALSE(c->IsClockwise());
    const CContourPoint* zero = c->GetPointAt(0);
    Cnotch* notch = CreateNotch(c->GetPointAt(2), NotchKindT, NotchModeDefault, 4.0, 4.0, 3);
    notch->Angle = 40.0;
    // The coordinates stay and only the order changes: points 1 and 3 trade places, so x reads 0,
    // 0, 4, 4, while the notch on point 2 has its angle negated.
    c->AdjustAfterMirror();
    EXPECT_TRUE(c->IsClockwise());
    EXPECT_EQ(c->GetPointAt(0), zero);
    EXPECT_EQ(Xs(*c, 1), (std::vector<double>{0, 0, 4, 4}));
    EXPECT_DOUBLE_EQ(notch->Angle, -40.0);
    // Open contours and short ones count as clockwise.
    EXPECT_TRUE(Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false)->IsClockwise());
    EXPECT_TRUE(Make({{0, 0}, {4, 0}}, true)->IsClockwise());
}

TEST_F(ContourTransform, SnappingAndExtendingTheSelectedEnd)
{
    // The piece: a 20 x 20 square.
    Celement piece;
    for (const XY& p : {XY{0, 0}, XY{0, 20}, XY{20, 20}, XY{20, 0}}) {
        CContourPoint* q = piece.AppendNewPoint(p.x, p.y);
        q->SetSizeCount(3);
    }
    struct Case {
        const char* name;
        // Counts points from 1, whereas moved is an index from 0: selection 3 stands for index 2.
        int selection;
        bool extend;
        double length;
        int moved;
        XY want;
    } cases[] = {
        {"last point snaps along the ray from the one before", 3, false, 0, 2, {20, 10}},
        {"point 1 snaps along the ray from point 2", 1, false, 0, 0, {5, 0}},
        {"extending lengthens the end", 3, true, 2, 2, {14, 10}},
        {"a negative length shortens it", 3, true, -2, 2, {10, 10}},
    };
    for (const Case& c : cases) {
        auto contour = Make({{5, 5}, {5, 10}, {12, 10}}, false);
        contour->SetSelection(c.selection, false);
        if (c.extend)
            contour->ExtendBy(c.length, 0, -1);
        else
            contour->SnapToContour(&piece, 0, -1);
        // The calls with 0, -1 change size 1: for the last point the ray from (5, 10) through (12,
        // 10) meets the square at x = 20, and extending by 2 gives 14.
        const Cpoint_type p = contour->GetPointAtSize(c.moved, 1);
        EXPECT_NEAR(p.x, c.want.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.want.y, 1e-9) << c.name;
        // The other sizes keep their places.
        EXPECT_NEAR(contour->GetPointAtSize(2, 0).x, 12.0, 1e-9) << c.name;
    }
    // Nothing without a selected point.
    auto none = Make({{5, 5}, {5, 10}, {12, 10}}, false);
    none->ExtendBy(2, 1, -1);
    EXPECT_NEAR(none->GetPointAtSize(2, 1).x, 12.0, 1e-9);
}

// After the three calls b has a's ids, c keeps its own because two points don't match three, and a
// null source leaves b untouched.
TEST_F(ContourTransform, PointIdsCopyOnlyBetweenEqualCounts)
{
    auto a = Make({{0, 0}, {1, 0}, {1, 1}}, false);
    auto b = Make({{5, 0}, {6, 0}, {6, 1}}, false);
    auto c = Make({{5, 0}, {6, 0}}, false);
    CspContour::CopyPointIds(a.get(), b.get());
    CspContour::CopyPointIds(a.get(), c.get());
    CspContour::CopyPointIds(nullptr, b.get());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b->GetPointAt(i)->GetId(), a->GetPointAt(i)->GetId());
    EXPECT_NE(c->GetPointAt(0)->GetId(), a->GetPointAt(0)->GetId());
    EXPECT_FALSE(a->IsCurvePointChecked(3));
    EXPECT_FALSE(a->IsCurvePointChecked(-1));
}

}  // namespace

namespace {

class ContourScaleReverse : public ThreeSizeTest {};

TEST_F(ContourScaleReverse, ScalingWithGradingKeepsPointZero)
{
    // Owns the points for the whole test, while raw lends them to three contours in turn. Scaling
    // the first contour must not reach these points, since the second one starts from the same
    // unscaled values.
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    for (auto [x, y] : {std::pair{1.0, 1.0}, {3.0, 1.0}, {3.0, 4.0}}) {
        owned.push_back(std::make_unique<CContourPoint>(x, y, 0, 0));
        owned.back()->SetSizeCount(3);
        owned.back()->SetGradePoint(1);
        owned.back()->SetXAtSize(2, x + 1.0);
        raw.push_back(owned.back().get());
    }
    CspContour all(raw, false, nullptr, 10001, -1, "");
    // Each size is scaled about its own point 0: in the base, x is (3 - 1) * 2 + 1 = 5 and y is (4
    // - 1) * 3 + 1 = 10.
    all.ScaleBy(2.0, 3.0, 0);
    EXPECT_EQ(all.GetPointAtSize(0, 1).x, 1.0);
    EXPECT_EQ(all.GetPointAtSize(2, 1).x, 5.0);
    EXPECT_EQ(all.GetPointAtSize(2, 1).y, 10.0);
    EXPECT_EQ(all.GetPointAtSize(2, 2).x, 6.0);  // (4 - 2) * 2 + 2
    CspContour baseOnly(raw, false, nullptr, 10001, -1, "");
    baseOnly.ScaleBy(2.0, 1.0, 1);
    EXPECT_EQ(baseOnly.GetPointAtSize(2, 1).x, 5.0);
    EXPECT_EQ(baseOnly.GetPointAtSize(2, 2).x, 6.0);  // the step of 1 stays
    // With a single point, that point is itself the fixed centre, so nothing moves.
    CspContour one(std::span<const CContourPoint* const>(raw.data(), 1), false, nullptr, 10001, -1, "");
    one.ScaleBy(2.0, 2.0, 0);
    EXPECT_EQ(one.GetPointAtSize(0, 1).x, 1.0);
}

TEST_F(ContourScaleReverse, ReversingAnOpenContourTurnsItsPointsRound)
{
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    for (int i = 0; i < 5; ++i) {
        owned.push_back(std::make_unique<CContourPoint>(i, 0, 0, 0));
        owned.back()->SetSizeCount(3);
        owned.back()->SetGradePoint(1);
        raw.push_back(owned.back().get());
    }
    CspContour c(raw, false, nullptr, 10001, -1, "");
    const CContourPoint* first = c.GetPointAt(0);
    // The point objects themselves change places, so the former first pointer is found at index 4
    // and x = 4 leads. The selection comes out as 1.
    c.ReverseOpen();
    EXPECT_EQ(c.GetPointAt(4), first);
    EXPECT_EQ(c.GetPointAtSize(0, 1).x, 4.0);
    EXPECT_EQ(c.GetSelection(), 1);
    CspContour closed(raw, true, nullptr, 10001, -1, "");
    const CContourPoint* keep = closed.GetPointAt(0);
    closed.ReverseOpen();
    EXPECT_EQ(closed.GetPointAt(0), keep);
}

}  // namespace
