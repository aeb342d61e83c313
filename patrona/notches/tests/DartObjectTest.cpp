/*
 * Tests a dart object directly on a bare ring of six points: its end point, drill hole, distances,
 * span, scaling, moves, comparison and copying. The dart holds its tip, its drill values and an
 * offset counted in points, so calls that need the outline are handed the contour and the start
 * point. A dart from MakeDart belongs to the test until it is released and hung on a point; from
 * then on the point's DeleteAttached disposes of it. Tests with several sizes set the design's
 * size count before they fill the record.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "patrona/notches/Dart.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class DartObjectTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // A ring of six points; the dart hangs on point 1 and spans to point 3.
        const double xy[6][2] = {{0, 0}, {2, 0}, {3, 0}, {4, 0}, {4, -6}, {0, -6}};
        for (auto& p : xy)
            contour.AppendNewPoint(p[0], p[1]);
    }
    // The contour leaves its points to its owner.
    void TearDown() override
    {
        contour.DeleteAll();
        PatronaTest::TearDown();
    }
    // The drill distance of 1 and the radius of 0.25 are the base of the numbers expected in the
    // hole, distance and scaling tests. The tip is set for size 0 alone.
    std::unique_ptr<Cmatper> MakeDart(int offset, double x, double y, int mode = DartDrillDrill)
    {
        CDartRecord r;
        r.x.SetAt(0, x);
        r.y.SetAt(0, y);
        r.pointOffset = offset;
        r.drillMode = mode;
        r.drillDistance = 1.0;
        r.drillRadius = 0.25;
        return std::make_unique<Cmatper>(r);
    }
    CContourPoint& P(int i) { return *contour.GetPointAt(i); }
    Ccont contour;
};

TEST_F(DartObjectTest, EndPointWalkInBothDirections)
{
    // The end is the start index 1 plus the offset, taken round the ring of 6: -2 gives 5 and 7
    // gives 2. A multiple of 6 comes back to the start, which counts as no end point. INT_MAX
    // leaves the remainder 1 and INT_MIN leaves -2. INT_MIN cannot be negated in an int, so the
    // offset must be reduced before its sign is dropped.
    struct Case {
        int offset;
        int end;  // -1: none
    } cases[] = {{2, 3},
                 {-1, 0},
                 {-2, 5},
                 {0, -1},
                 {6, -1},
                 {-6, -1},
                 {7, 2},
                 // Offsets of many rounds (a damaged file's) land where their remainder does.
                 {INT_MAX, 2},
                 {INT_MIN, 5},
                 {6000000, -1},
                 {-6000001, 0}};
    for (const Case& c : cases) {
        auto d = MakeDart(c.offset, 3, -3);
        CContourPoint* end = d->FindEndPoint(contour, P(1));
        if (c.end < 0)
            EXPECT_EQ(end, nullptr) << c.offset;
        else
            EXPECT_EQ(end, &P(c.end)) << c.offset;
    }
}

TEST_F(DartObjectTest, DrillHoleOnBisector)
{
    // The legs run from (3, -4) to (2, 0) and (4, 0), so their bisector points straight up and the
    // hole lies 1 above the tip.
    auto d = MakeDart(2, 3, -4);
    double x = 0, y = 0;
    ASSERT_EQ(d->GetDrillPosition(P(1), contour, x, y, 0), 1);
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(y, -3.0, 1e-12);

    d->SetDrillMode(DartDrillNone);
    EXPECT_EQ(d->GetDrillPosition(P(1), contour, x, y, 0), 0);

    auto flat = MakeDart(2, 3, 0);  // tip on the contour, legs opposite: no bisector
    EXPECT_EQ(flat->GetDrillPosition(P(1), contour, x, y, 0), 0);
    auto onStart = MakeDart(2, 2, 0);  // tip on the start point
    EXPECT_EQ(onStart->GetDrillPosition(P(1), contour, x, y, 0), 0);
    // An offset of 0 has no end point, hence no second leg and no bisector.
    auto none = MakeDart(0, 3, -4);
    EXPECT_EQ(none->GetDrillPosition(P(1), contour, x, y, 0), 0);
}

TEST_F(DartObjectTest, LegsAndDistances)
{
    auto d = MakeDart(2, 3, -4);
    double xa[2], ya[2], xb[2], yb[2];
    // The first segment runs from the start point to the tip, the second from the tip to the end
    // point.
    ASSERT_EQ(d->GetLineSegments(0, xa, ya, xb, yb, contour, P(1)), 2);
    EXPECT_DOUBLE_EQ(xa[0], 2.0);
    EXPECT_DOUBLE_EQ(ya[1], -4.0);
    EXPECT_DOUBLE_EQ(xb[1], 4.0);
    EXPECT_EQ(d->GetLineSegments(5, xa, ya, xb, yb, contour, P(1)), 0);

    // Near the hole (3, -3) the rim counts, not the tip.
    EXPECT_NEAR(d->DistanceTo(contour, P(1), 0, 3.0, -2.0), 0.75, 1e-12);
    // Below the tip the tip is nearer: 1 against 2 - 0.25 = 1.75 to the rim. The legs do not count
    // in either result: (3, -2) lies about 0.49 from them, yet its distance is 0.75.
    EXPECT_NEAR(d->DistanceTo(contour, P(1), 0, 3.0, -5.0), 1.0, 1e-12);
    double hx, hy;
    // The nearest point is the centre of the hole, although the distance above is measured to its
    // rim.
    d->NearestPointTo(contour, P(1), 0, 3.0, -2.0, hx, hy);
    EXPECT_NEAR(hy, -3.0, 1e-12);
    double pick = 0;
    const Cpoint_type tip = d->PickDistance(0, 4.0, -2.0, contour, P(1), pick);
    EXPECT_DOUBLE_EQ(tip.y, -4.0);
    EXPECT_NEAR(pick, (std::hypot(1.0, 2.0) + 1.0) / 2.0, 1e-12);
}

TEST_F(DartObjectTest, SpanTestsAndSearches)
{
    auto d = MakeDart(2, 3, -4);
    // The fourth argument set to 1 leaves out the end of the span: point 3 is contained with 0 and
    // not with 1.
    EXPECT_EQ(d->ContainsPoint(&P(2), P(1), contour, 1, nullptr), 1);
    EXPECT_EQ(d->ContainsPoint(&P(3), P(1), contour, 1, nullptr), 0);
    EXPECT_EQ(d->ContainsPoint(&P(3), P(1), contour, 0, nullptr), 1);
    EXPECT_EQ(d->ContainsPoint(&P(4), P(1), contour, 0, nullptr), 0);
    // Going back two from point 1 covers 1, 0 and 5, so point 4 is outside and the result comes
    // from point 5.
    auto back = MakeDart(-2, 3, -4);
    EXPECT_EQ(back->ContainsPoint(&P(4), P(1), contour, 0, &P(5)), 1);  // other point tested

    // The point takes over the dart here; the raw pointer stays usable until DeleteAttached at the
    // end of the test.
    Cmatper* hung = d.release();
    P(1).SetFirstAttached(hung);
    CContourPoint* start = nullptr;
    EXPECT_EQ(FindDartSpanning(&P(2), contour, 1, &start), hung);
    EXPECT_EQ(start, &P(1));
    // A failed search also clears the start point, so the one found before does not linger in the
    // caller's variable.
    EXPECT_EQ(FindDartSpanning(&P(4), contour, 1, &start), nullptr);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(IsPointInsideDart(&P(2), contour), 1);
    EXPECT_EQ(IsPointInsideDart(&P(3), contour), 0);

    hung->IncreaseSpan(1);  // a span of 3 is half the ring: ends count again
    EXPECT_EQ(FindDartSpanning(&P(4), contour, 1, &start), hung);
    // Taking 3 from a span of 3 would leave no end point; the call answers 0.
    EXPECT_EQ(hung->DecreaseSpan(3), 0);
    P(1).DeleteAttached();
}

TEST_F(DartObjectTest, ScalingDrillValues)
{
    // The drill values grow by the size of the x factor, without its sign. An x factor of 0 gives
    // way to the y factor, and two zeros leave the values as they are.
    struct Case {
        double sx, sy, factor;
    } cases[] = {{0, -2, 2}, {0, 0, 1}, {-3, 5, 3}};
    for (const Case& c : cases) {
        auto d = MakeDart(2, 1, 1);
        d->ScaleAxes(c.sx, c.sy, 0);
        EXPECT_DOUBLE_EQ(d->GetDrillDistance(), c.factor) << c.sx << " " << c.sy;
        EXPECT_DOUBLE_EQ(d->GetDrillRadius(), 0.25 * c.factor);
    }
    auto d = MakeDart(2, 1, 2);
    // With the last argument 1 the tip is scaled per axis, (1, 2) to (2, 6), while the drill
    // distance takes the x factor and becomes 2. Halving everything below brings it back to 1.
    d->ScaleAxes(2, 3, 1);
    EXPECT_DOUBLE_EQ(d->GetX(), 2.0);
    EXPECT_DOUBLE_EQ(d->GetY(), 6.0);
    d->ScaleUniform(0.5);
    EXPECT_DOUBLE_EQ(d->GetX(), 1.0);
    EXPECT_DOUBLE_EQ(d->GetDrillDistance(), 1.0);
}

TEST_F(DartObjectTest, MoveOneSizeKeepsTheOthers)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    CDartRecord r;
    for (int i = 0; i < 3; ++i) {
        // The tips are (10, -5), (11, -6) and (12, -7), with size 1 as the base.
        r.x.SetAt(i, 10.0 + i);
        r.y.SetAt(i, -5.0 - i);
    }
    r.pointOffset = 2;
    Cmatper d(r);
    EXPECT_EQ(d.CPointPosition::GetSizeCount(), 3);
    d.MoveBy(1.0, 2.0, 2, 0);
    double x, y;
    ASSERT_EQ(d.GetPosition(x, y, 2, 0), 1);
    EXPECT_DOUBLE_EQ(x, 13.0);
    EXPECT_DOUBLE_EQ(y, -5.0);
    d.GetPosition(x, y, 0, 0);
    EXPECT_DOUBLE_EQ(x, 10.0);
    d.GetPosition(x, y, 9, 0);  // clamped to the last size
    EXPECT_DOUBLE_EQ(x, 13.0);
    // A negative size is refused here, whereas MoveBy below takes -1 as the base size and moves
    // all sizes.
    EXPECT_EQ(d.GetPosition(x, y, -1, 0), 0);
    d.MoveBy(1.0, 0.0, -1, 0);  // base: every size moves
    d.GetPosition(x, y, 0, 0);
    EXPECT_DOUBLE_EQ(x, 11.0);
    // A size past the last is ignored when moving but clamped when reading. Had it been clamped
    // here too, size 2 would stand at 15 and not at 14.
    d.MoveBy(1.0, 0.0, 7, 0);  // no such size: nothing
    d.GetPosition(x, y, 2, 0);
    EXPECT_DOUBLE_EQ(x, 14.0);
}

TEST_F(DartObjectTest, EqualityAndClone)
{
    auto a = MakeDart(2, 1, 1, DartDrillNone);
    auto b = MakeDart(2, 1, 1, DartDrillNone);
    b->SetDrillDistance(5.0);
    EXPECT_EQ(a->IsEqual(b.get(), 0, 0), 1);  // mode None ignores the hole values
    // Now the modes differ, and the hole values matter again.
    b->SetDrillMode(DartDrillDrill);
    EXPECT_EQ(a->IsEqual(b.get(), 0, 0), 0);
    auto c = MakeDart(2, 3, 1, DartDrillNone);
    EXPECT_EQ(a->IsEqual(c.get(), -2, 0), 1);  // c moved by (-2, 0) lies on a
    EXPECT_EQ(a->IsEqual(c.get(), 0, 0), 0);
    // The cast selects the overload for attached objects; null compares as unequal.
    EXPECT_EQ(a->IsEqual(static_cast<const CAttachedObject*>(nullptr)), 0);

    P(0).SetFirstAttached(a.release());
    Cmatper* first = static_cast<Cmatper*>(P(0).GetFirstAttached());
    // Selected before the copy is made, so that the test can see the selection carried over.
    first->SetSelected(&P(0), &contour, 1, 1);
    // The argument becomes the copy's next object, which puts the copy in front of the original.
    // The copy gets a dart point id of its own, and IsEqual still holds, so the id takes no part
    // in the comparison.
    CAttachedObject* copy = first->Clone(first);
    EXPECT_EQ(copy->GetNext(), first);
    EXPECT_EQ(copy->IsSelected(), 1);
    EXPECT_EQ(first->IsEqual(copy), 1);
    EXPECT_NE(static_cast<Cmatper*>(copy)->GetDartPointId(), first->GetDartPointId());
    // The copy already links to the first dart, so making it the head keeps both in the point's
    // chain.
    P(0).SetFirstAttached(copy);
    P(0).DeleteAttached();
}

}  // namespace
