// Value types, segments, tolerance comparisons and corner angles.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/geometry/NSegment.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/geometry/NValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <type_traits>

namespace {
const double kPi = std::acos(-1.0);

// The point types are the plain point record and nothing more: copied as two doubles.
static_assert(sizeof(NPos) == sizeof(InterfacePoint) && sizeof(NVec2) == sizeof(InterfacePoint));
static_assert(std::is_trivially_copyable_v<NPos> && std::is_trivially_copyable_v<NVec2>);
}  // namespace

TEST(Values, CrossTruncatesTowardZeroAndClamps)
{
    // The match tests count products below 1 in size as parallel: kept on purpose.
    struct Case {
        // Cross gives an int cut toward zero, so 2.9 becomes 2 and -2.9 becomes -2, while 0.75
        // becomes 0. Products beyond the int range stop at INT_MAX or INT_MIN, since converting
        // such a double to int is undefined in C++. CrossD keeps the exact product.
        NVec2 a, b;
        int cross;
        double exact;
    } cases[] = {
        {{0.5, 0}, {0, 1.5}, 0, 0.75},       {{1, 0}, {0, 2.9}, 2, 2.9},
        {{1, 0}, {0, -2.9}, -2, -2.9},       {{0, 1}, {1, 0}, -1, -1},
        {{1e6, 0}, {0, 1e6}, INT_MAX, 1e12}, {{-1e6, 0}, {0, 1e6}, INT_MIN, -1e12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Cross(c.b), c.cross) << c.a.x << "," << c.a.y;
        EXPECT_DOUBLE_EQ(c.a.CrossD(c.b), c.exact);
    }
    // The same corner in metres and in millimetres: only the second is not parallel.
    EXPECT_EQ(NVec2(0.3, 0).Cross(NVec2(0, 0.2)), 0);
    EXPECT_EQ(NVec2(300, 0).Cross(NVec2(0, 200)), 60000);
}

TEST(Values, BoxSentinelsAndContainment)
{
    NBox b;
    EXPECT_FALSE(b.IsSet());
    // A box shrunk to the origin is a real box, so zeros cannot stand for "not set".
    b = NBox(0, 0, 0, 0);
    EXPECT_TRUE(b.IsSet());
    b.Reset();
    EXPECT_FALSE(b.IsSet());
    // One sentinel coordinate is enough to make the box unset, whatever the other three hold.
    EXPECT_FALSE(NBox(1.7e308, 0, 5, 5).IsSet());
    EXPECT_FALSE(NBox(0, 0, 5, 1.7e-308).IsSet());
    // The base's box operations do nothing.
    NBoxBase base(0, 0, 1, 1);
    EXPECT_FALSE(base.IsSet());
    EXPECT_FALSE(base.Contains(NPos(0.5, 0.5), 1));

    const NBox unit(0, 0, 1, 1);
    // With tolerance 0 a point on the edge is outside for Contains, whereas BoxContainsPoint below
    // accepts a corner. The two are not interchangeable for points on the border.
    EXPECT_FALSE(unit.Contains(NPos(1, 0.5), 0));
    EXPECT_TRUE(unit.Contains(NPos(1.0005, 0.5), 0.001));
    EXPECT_TRUE(BoxContainsPoint(unit, NPos(0, 0)));
    EXPECT_FALSE(BoxContainsPoint(unit, NPos(1.001, 0.5)));
    const NBox right(1, 0, 2, 1);
    EXPECT_FALSE(BoxesOverlap(unit, right));
    EXPECT_EQ(BoxGap(unit, right), 0.0);
    // The boxes are 2 apart in x and 4 in y. The gap is the larger of the two, not the straight
    // distance between corners, which would be about 4.47.
    EXPECT_DOUBLE_EQ(BoxGap(unit, NBox(3, 5, 4, 6)), 4.0);
    // The first box is the container. The second may stick out by 0.0005 but not by 0.002.
    EXPECT_TRUE(BoxContainsBox(unit, NBox(-0.0005, 0, 1.0005, 1)));
    EXPECT_FALSE(BoxContainsBox(unit, NBox(-0.002, 0, 1, 1)));

    // The constructor keeps its corners as given, so a box from two arbitrary points may have minx
    // above maxx until Normalise sorts them.
    NBox swapped(NPos(3, 4), NPos(1, 2));
    EXPECT_EQ(swapped.minx, 3);
    swapped.Normalise();
    EXPECT_EQ(swapped.minx, 1);
    EXPECT_EQ(swapped.maxy, 4);
}

TEST(Values, ProfileMergesAtOneOrTwoOffsets)
{
    struct Case {
        double x;
        std::vector<double> expect;
    } cases[] = {
        {3.0005, {0, 0, 0, 5, 5, 0}},
        {3.4, {0, 0, 0, 5, 5, 5}},
        {-1.0, {5, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The offset x says where q's first sample falls in p. 3.0005 is close enough to 3 to
        // count as whole and touches samples 3 and 4. 3.4 is merged at both 3 and 4 and touches 3,
        // 4 and 5. At -1 the first sample of q falls off the front and only sample 0 is touched.
        NProfile p(6, 0.0);
        NProfile q(2, 5.0);
        p.MaxMerge(c.x, q);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p[i], c.expect[i]) << "x " << c.x << " sample " << i;
        // The lower envelope must touch the same samples: from 10 they drop to 5, the others stay.
        NProfile m(6, 10.0);
        m.MinMerge(c.x, q);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(m[i], c.expect[i] == 5 ? 5 : 10) << "x " << c.x << " sample " << i;
    }
}

TEST(Values, ProfileGapsAndAssignment)
{
    NProfile p(4, 1.0);
    NProfile q(2, 3.0);
    q[1] = 6.0;
    // At offset 1 the differences q - p are 3 - 1 and 6 - 1, and the smallest is 2.
    EXPECT_DOUBLE_EQ(p.MinGapLower(1, q), 2.0);
    EXPECT_DOUBLE_EQ(p.MinGapUpper(1, q), 2.0);
    EXPECT_DOUBLE_EQ(p.MinGapLower(1.5, q), 2.0);  // sample 2 sees min(6, 3)
    EXPECT_DOUBLE_EQ(p.MinGapUpper(1.5, q), 5.0);  // and max(6, 3)
    // Offset 10 lies past p's four samples, so nothing is compared. The 99999 returned then means
    // "no overlap" and is not a measured gap.
    EXPECT_EQ(p.MinGapLower(10, q), 99999);

    NProfile longer(5, 2.0), shorter(2, 7.0);
    // Assignment takes over the count and the values, but the capacity of 5 stays.
    longer = shorter;
    EXPECT_EQ(longer.Count(), 2);
    EXPECT_EQ(longer.Capacity(), 5);
    EXPECT_EQ(longer[1], 7.0);

    NProfile r(3, 0.0);
    r[0] = 1;
    r[2] = 3;
    // {1, 0, 3} is reversed to {3, 0, 1}, raised to {4, 1, 2} and negated to {-4, -1, -2}.
    r.Reverse();
    r.AddAll(1);
    r.Negate();
    EXPECT_EQ(r[0], -4);
    EXPECT_EQ(r[2], -2);
    EXPECT_EQ(NProfile(0, 1.0).Capacity(), 0);
}

TEST(Values, ScalarHelpersReturnTheDocumentedArgument)
{
    EXPECT_EQ(MinD(2, 2), 2);
    EXPECT_EQ(Min4D(4, 3, 1, 2), 1);
    EXPECT_EQ(Max4D(4, 3, 9, 2), 9);
    // This comparison holds for either sign of zero, so it does not pin the sign of the result.
    EXPECT_EQ(AbsD(-0.0), 0.0);
    double x = 1, y = 5;
    SwapD(&x, &y);
    EXPECT_EQ(x, 5);
    // MinD picks its second argument on equal values (visible for signed zeros).
    EXPECT_TRUE(std::signbit(MinD(0.0, -0.0)));
    // MaxD keeps its first argument on equal values. std::max does the same, but std::min also
    // returns its first, so it could not replace MinD unnoticed.
    EXPECT_FALSE(std::signbit(MaxD(0.0, -0.0)));
}

TEST(Segments, CcwWithItsScaledTolerance)
{
    struct Case {
        NPos p0, p1, p2;
        int ccw;
    } cases
        [] =
            {
                {{0, 0}, {10, 0}, {5, 0.005}, 0},  // 0.05 below 0.001 * 10 * 5 + 0.001
                {{0, 0}, {10, 0}, {5, 0.06}, 1},
                {{0, 0}, {0, 10}, {0.05, 5}, -1},  // dx1 = 0: the tolerance is 0.001
                {{0, 0}, {1, 0}, {2, 0}, 1},
                {{0, 0}, {2, 0}, {1, 0}, 0},
                {{0, 0}, {1, 0}, {-1, 0}, -1},
                {{0, 0}, {1, 0}, {0, 1}, 1},
                {{0, 0}, {0, 1}, {1, 0}, -1},
            };
    // For points on one line the sign tells where p2 lies: 1 beyond p1, 0 between the two ends, -1
    // behind p0. The crossing of (10, 0) with (5, 0.06) is 0.6, well above the tolerance of 0.051,
    // so that case is a true left turn.
    for (const Case& c : cases)
        EXPECT_EQ(Ccw(c.p0, c.p1, c.p2), c.ccw) << c.p2.x << "," << c.p2.y;
}

TEST(Segments, OnlyProperCrossingsCount)
{
    struct Case {
        NSegment a, b;
        bool cross;
    } cases[] = {
        {{0, 0, 2, 2}, {0, 2, 2, 0}, true},    // X
        {{0, 0, 1, 1}, {1, 1, 2, 0}, false},   // shared end
        {{0, 0, 2, 0}, {1, 0, 1, 2}, false},   // T
        {{0, 0, 2, 0}, {1, 0, 3, 0}, false},   // collinear overlap
        {{-1, 0, 1, 0}, {0, -1, 0, 1}, true},  // flat boxes overlapping strictly
        {{0, 0, 1, 0}, {2, -1, 2, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentsCross(c.a, c.b), c.cross) << c.a.start.x << " " << c.b.start.x;
        // A value no case can produce, to show that the output point is left untouched when there
        // is no crossing.
        NPos out(-7, -7);
        EXPECT_EQ(CrossingPoint(c.a, c.b, out), c.cross ? 1 : 0);
        if (!c.cross) {
            EXPECT_TRUE(out.IsSame(NPos(-7, -7)));
        }
    }
    NPos p;
    ASSERT_EQ(CrossingPoint(NSegment(0, 0, 4, 2), NSegment(0, 2, 4, 0), p), 1);
    EXPECT_NEAR(p.x, 2, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    // A vertical segment has no slope to work with; the crossing must still come out at x = 1,
    // halfway up from 0 to 1 on the other segment.
    ASSERT_EQ(CrossingPoint(NSegment(1, -1, 1, 3), NSegment(0, 0, 4, 2), p), 1);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 0.5, 1e-12);
}

TEST(Segments, ProjectionCarrierLinesAndAngles)
{
    const NSegment s(0, 0, 10, 0);
    NPos out;
    // The result is the position along the segment as a fraction of its length, and the flag
    // clamps it to the ends. x = 15 on a length of 10 gives 1.5 unclamped, and 1.0 with the foot
    // at (10, 0) when clamped.
    EXPECT_DOUBLE_EQ(s.Project(NPos(5, 5), false, out), 0.5);
    EXPECT_TRUE(out.IsSame(NPos(5, 0)));
    EXPECT_DOUBLE_EQ(s.Project(NPos(15, 5), true, out), 1.0);
    EXPECT_TRUE(out.IsSame(NPos(10, 0)));
    EXPECT_DOUBLE_EQ(s.Project(NPos(15, 5), false, out), 1.5);
    // Oblique: the foot of the perpendicular.
    const NSegment d(0, 0, 4, 4);
    // The foot is (2, 2), halfway along. Dist2To gives the squared distance, 4 + 4 = 8.
    EXPECT_NEAR(d.Project(NPos(0, 4), false, out), 0.5, 1e-12);
    EXPECT_NEAR(d.Dist2To(NPos(0, 4)), 8, 1e-12);
    // A zero-length segment projects everything onto its start when clamping.
    const NSegment dot(3, 3, 3, 3);
    dot.Project(NPos(9, 1), true, out);
    EXPECT_TRUE(out.IsSame(NPos(3, 3)));
    EXPECT_EQ(dot.Project(NPos(3, 3), true, out), 0.0);  // 0 / 0 goes to the start
    EXPECT_TRUE(out.IsSame(NPos(3, 3)));
    EXPECT_EQ(dot.Angle(), 0.0);

    const NSegment steep(1, 0, 1.0005, 10);
    // The ends are only 0.0005 apart in x, so the segment counts as vertical and 0 is returned;
    // dividing would give 980000.
    EXPECT_EQ(steep.YAtX(50), 0.0);
    EXPECT_DOUBLE_EQ(NSegment(0, 0, 2, 4).YAtX(3), 6.0);  // extrapolates
    EXPECT_DOUBLE_EQ(NSegment(0, 0, 2, 4).XAtY(-2), -1.0);
    EXPECT_NEAR(NSegment(NPos(1, 1), kPi / 2, 2).end.y, 3, 1e-12);
    NSegment r(5, 0, 1, 0);
    r.OrientLeftToRight();
    EXPECT_EQ(r.start.x, 1);
    EXPECT_EQ(r.Midpoint().x, 3);
    // Equality respects direction: the same two ends in reverse order make a different segment.
    EXPECT_NE(NSegment(0, 0, 1, 1), NSegment(1, 1, 0, 0));
    NSegBase base(0, 0, 4, 0);
    // The base class answers 0 although the point lies 7 above the segment.
    EXPECT_EQ(base.Dist(NPos(2, 7), out), 0.0);
}

TEST(Tolerance, ComparisonsAtTheirBoundaries)
{
    // The tolerance of 0.001 works in opposite ways in the two tests: TolNotAbove forgives a small
    // excess, while TolBelow demands a clear shortfall, so 0.9995 is not below 1.
    EXPECT_EQ(TolNotAbove(1.0005, 1.0), 1);
    EXPECT_EQ(TolNotAbove(1.002, 1.0), 0);
    EXPECT_EQ(TolBelow(0.9995, 1.0), 0);
    EXPECT_EQ(TolBelow(0.998, 1.0), 1);
    // Exactly 0.001 apart (both representable as such): neither equal nor different.
    EXPECT_EQ(TolEqual(0.5, 0.501), 0);
    EXPECT_EQ(TolDiffer(0.0, 0.0009765625), 0);
    EXPECT_EQ(TolEqual(0.0, 0.0009765625), 1);
    // NaN counts as different from a number and never as equal to it.
    EXPECT_EQ(TolDiffer(NAN, 1.0), 1);
    EXPECT_EQ(TolEqual(NAN, 1.0), 0);
    struct Case {
        double x, snapped;
    } cases[] = {{2.9995, 3.0}, {-1.0004, -1.0}, {2.5, 2.5}, {4.0004, 4.0}, {-0.9996, -1.0}};
    // Snapping goes to the nearest whole number when that is within the tolerance, for negative
    // values too: -0.9996 becomes -1, where cutting would give 0. 2.5 is left alone.
    for (const Case& c : cases)
        EXPECT_EQ(TolSnapInt(c.x), c.snapped) << c.x;
}

TEST(Tolerance, QuadrantsAndCornerAngles)
{
    EXPECT_EQ(AngleQuadrant(kPi), 2);
    // pi and -pi point the same way but fall in different quadrants, 2 and 3. An angle outside
    // that range, such as 4, gives 0.
    EXPECT_EQ(AngleQuadrant(-kPi), 3);
    EXPECT_EQ(AngleQuadrant(0), 1);
    EXPECT_EQ(AngleQuadrant(-0.1), 4);
    EXPECT_EQ(AngleQuadrant(4), 0);
    struct Case {
        double in, out, corner;
    } cases[] = {
        {0, kPi / 2, kPi / 2},
        {0, -kPi / 2, 3 * kPi / 2},
        {0, 0, kPi},
        {0, -kPi, 2 * kPi},            // spike
        {kPi / 2, -kPi / 2, 2 * kPi},  // spike
        {kPi / 2, kPi, kPi / 2},
        {-kPi / 2, 0, kPi / 2},
        {-3 * kPi / 4, kPi / 2, 7 * kPi / 4 - 2 * kPi + 2 * kPi},
        {kPi, -kPi / 2, kPi / 2},
    };
    // The corner is pi - (out - in), brought back by a full turn when it leaves the range. From -3
    // pi / 4 to pi / 2 the turn is 5 pi / 4, giving -pi / 4 and so 7 pi / 4. A spike yields 2 pi,
    // not 0.
    for (const Case& c : cases)
        EXPECT_NEAR(CornerAngle(c.in, c.out), c.corner, 1e-12) << c.in << " -> " << c.out;
}

TEST(Engine, FaultsAreCountedAndObserved)
{
    ResetEngineFaults();
    int seen = 0;
    SetEngineFaultObserver([&](int code, const char*) { seen += code; });
    EXPECT_EQ(EngineFault(1), 0);
    // Code 7 returns 0 like code 1 but is neither counted nor passed to the observer, so the sum
    // in seen stays at 1.
    EXPECT_EQ(EngineFault(7), 0);
    EXPECT_EQ(EngineFaultCount(), 1);
    EXPECT_EQ(seen, 1);
    // The observer holds a reference to a local variable and must be removed before the test
    // returns.
    SetEngineFaultObserver(nullptr);
    ResetEngineFaults();
}

TEST(Engine, RandomReproducesTheClassicRunTimeSequence)
{
    // The first values of the classic run-time generator for seeds 1 and 42.
    NRandom r(1);
    const int seed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int v : seed1)
        EXPECT_EQ(r.Next(), v);
    r.Seed(42);
    // 42 * 214013 + 2531011 = 11519557, bits 16-30: 175.
    EXPECT_EQ(r.Next(), 175);
    EngineSeed(1);
    EXPECT_EQ(EngineRand(), 41);
    // Seeding again must restart the shared sequence from its first value, not carry on from the
    // previous draw.
    EngineSeed(1);
    EXPECT_EQ(EngineRand(), 41);
    for (int i = 0; i < 100000; ++i) {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, NRandom::kMax);
    }
}

TEST(Engine, ClockCanBeInjected)
{
    long long now = 100;
    SetEngineClock([&] { return now; });
    EXPECT_EQ(EngineTime(), 100);
    now = 160;
    EXPECT_EQ(EngineTime(), 160);
    // The injected clock refers to the local now, so it is taken out here. The real clock must
    // then give a value far above both injected ones.
    SetEngineClock(nullptr);
    EXPECT_GT(EngineTime(), 1000000000LL);
}
