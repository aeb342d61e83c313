#include <cmath>
#include <cstring>

#include "GradingTestEnv.h"

using GradingPosition = GradingTestBase;

namespace {

// Steps of mixed magnitudes: any other order of additions rounds differently.
std::vector<double> MixedSteps(int n)
{
    std::vector<double> steps;
    for (int i = 0; i < n; ++i)
        steps.push_back((i % 3 == 0 ? 1e-9 : 1.0) * std::sin(1.7 * i + 0.3) * (i % 5 == 0 ? 3e5 : 0.37));
    return steps;
}

// A point at (-3.3, 8.1) with steps of both axes in the first sizes.
void GradeFirstSizes(CPointPosition& p, int sizes)
{
    p.SetX(-3.3);
    p.SetY(8.1);
    for (int i = 0; i < sizes; ++i) {
        p.SetDX(i, 0.1 * i - 1e-7);
        p.SetDY(i, 1e4 / (i + 1));
    }
}

}  // namespace

TEST_F(GradingPosition, AbsoluteSizesSumStepsOutwardFromTheBase)
{
    struct Case {
        int base;
        std::vector<double> dx;
        std::vector<double> want;
    };
    const Case cases[] = {
        {0, {0, 1, 1, 2, 0.5}, {10, 11, 12, 14, 14.5}},
        {2, {-1, -1, 0, 1, 1}, {8, 9, 10, 11, 12}},
        {4, {-1, -2, -3, -4, 0}, {0, 1, 3, 6, 10}},
    };
    for (const Case& c : cases) {
        ResetDesign();
        Sizes(5, c.base);
        CPointPosition p;
        p.SetX(10);
        for (int i = 0; i < 5; ++i)
            p.SetDX(i, c.dx[static_cast<size_t>(i)]);
        ExpectNear(AbsX(p, 5), c.want);
        CGradedValueArray table;
        p.GetArray(table, true, true);
        ExpectNear(Steps(table), c.want);
        EXPECT_EQ(p.GetXAtSize(7), 10.0) << "a size past the count answers the base";
    }
}

// One size's value is its base plus the steps from the base out to it, added in that order
// (below the base from the size up), to the bit; steps the table lacks count as zero.
TEST_F(GradingPosition, OneSizeAddsItsStepsInOrderToTheBit)
{
    struct Case {
        int steps, count, base;
    };
    const Case cases[] = {{40, 40, 20}, {40, 40, 0}, {40, 40, 39}, {6, 6, -1},
                          {6, 6, 9},    {9, 6, 8},   {5, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, count " << c.count << ", base " << c.base);
        const std::vector<double> steps = MixedSteps(c.steps);
        const CGradedValueArray table = Table(steps);
        for (int s = -1; s <= c.count; ++s) {
            double want = 123.456789;
            if (s >= 0 && s < c.count && c.steps >= c.count) {
                const auto step = [&](int i) {
                    return i >= 0 && i < c.steps ? steps[static_cast<size_t>(i)] : 0.0;
                };
                for (int i = s; i < c.base; ++i)
                    want += step(i);
                for (int i = std::max(c.base + 1, 0); i <= s; ++i)
                    want += step(i);
            }
            const double got = CPointPosition::SumDeltasFromBase(table, s, c.base, 123.456789, c.count);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "size " << s;
        }
    }
}

// All sizes in one pass give every size's value to the bit, summed as the point holds
// them and as a file keeps them (the base and the steps as floats): steps of mixed
// magnitudes make any other order of additions round differently.
TEST_F(GradingPosition, AllSizesAtOnceMatchEachSizeToTheBit)
{
    struct Case {
        int steps, count, base, sizes;
    };
    const Case cases[] = {
        {40, 40, 20, 40}, {40, 40, 0, 40},  {40, 40, 39, 40}, {9, 9, 4, 12},  // sizes past the count
        {40, 40, 30, 25},                                                     // all asked below the base
        {20, 20, 8, 20},  {40, 40, 17, 12}, {40, 40, 16, 40},                 // whole blocks of sizes
        {5, 9, 4, 9},                                                         // table shorter than the count
        {6, 6, -1, 6},    {6, 6, 6, 6},     {6, 6, 3, 0},                     // base outside, none asked
        {80, 80, 70, 80},                                                     // the kept steps off the stack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, count " << c.count << ", base " << c.base);
        const std::vector<double> steps = MixedSteps(c.steps);
        const CGradedValueArray table = Table(steps);
        std::vector<double> all(static_cast<size_t>(c.sizes) + 1, -1.0);
        std::vector<double> kept = all;
        CPointPosition::SumDeltasAllSizes(table, c.base, 123.456789, c.count, c.sizes, all.data());
        CPointPosition::SumKeptDeltasAllSizes(table, c.base, 123.456789, c.count, c.sizes, kept.data());
        for (int s = 0; s < c.sizes; ++s) {
            const double one = CPointPosition::SumDeltasFromBase(table, s, c.base, 123.456789, c.count);
            EXPECT_EQ(std::memcmp(&all[static_cast<size_t>(s)], &one, sizeof one), 0) << "size " << s;
            const double keptOne =
                CPointPosition::SumKeptDeltasFromBase(table, s, c.base, 123.456789, c.count);
            EXPECT_EQ(std::memcmp(&kept[static_cast<size_t>(s)], &keptOne, sizeof keptOne), 0)
                << "kept, size " << s;
        }
        EXPECT_EQ(all.back(), -1.0) << "nothing past the sizes asked";
        EXPECT_EQ(kept.back(), -1.0) << "nothing past the sizes asked, kept";
    }
    // The point's own form: the design's base and the point's size count.
    ResetDesign();
    Sizes(12, 7);
    CPointPosition p;
    GradeFirstSizes(p, 12);
    double xs[12];
    double ys[12];
    p.GetXYAllSizes(12, xs, ys);
    // The whole tables of positions too.
    CGradedValueArray tx, ty;
    p.GetPositionsPerSize(tx, ty);
    ASSERT_EQ(tx.GetCount(), 12);
    ASSERT_EQ(ty.GetCount(), 12);
    for (int s = 0; s < 12; ++s) {
        double x = 0.0;
        double y = 0.0;
        p.GetXYAtSize(s, &x, &y);
        EXPECT_EQ(std::memcmp(&xs[s], &x, sizeof x), 0) << "size " << s;
        EXPECT_EQ(std::memcmp(&ys[s], &y, sizeof y), 0) << "size " << s;
        const double tableX = tx.GetAt(s), tableY = ty.GetAt(s);
        EXPECT_EQ(std::memcmp(&tableX, &x, sizeof x), 0) << "size " << s;
        EXPECT_EQ(std::memcmp(&tableY, &y, sizeof y), 0) << "size " << s;
    }
}

TEST_F(GradingPosition, BothAxesAtOnceAreEachAxisAlone)
{
    ResetDesign();
    Sizes(9, 4);
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 5;
    Design().SecondSetBaseIndex = 2;
    CPointPosition p;
    GradeFirstSizes(p, 9);
    for (int i = 0; i < 5; ++i) {
        p.GetSecondSetData().SetDX(i, 0.3 * i + 1e-9);
        p.GetSecondSetData().SetDY(i, -7.0 / (i + 2));
    }
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int second = 0; second < 2; ++second)
        for (int s = -2; s < 11; ++s) {
            SCOPED_TRACE(testing::Message() << "set " << second << " size " << s);
            double x = 0.0, y = 0.0;
            p.GetXYAtSize(s, &x, &y, nullptr, second != 0);
            EXPECT_TRUE(same(x, p.GetXAtSize(s, nullptr, second != 0)));
            EXPECT_TRUE(same(y, p.GetYAtSize(s, nullptr, second != 0)));
            double onlyY = 0.0;
            p.GetXYAtSize(s, nullptr, &onlyY, nullptr, second != 0);
            EXPECT_TRUE(same(onlyY, y));
        }
}

TEST_F(GradingPosition, ShortStepTableIsDrawnUngraded)
{
    Sizes(4, 0);
    CPointPosition p;
    p.SetX(5);
    p.SetDX(1, 1.0);  // x holds 2 steps
    p.SetDY(3, 1.0);  // y holds 4: the position has 4 sizes
    EXPECT_EQ(p.GetSizeCount(), 4);
    ExpectNear(AbsX(p, 4), {5, 5, 5, 5});
    ExpectNear(AbsY(p, 4), {0, 0, 0, 1});
}

TEST_F(GradingPosition, SetXAtSizeMovesOnlyThatSize)
{
    Sizes(5, 2);
    CPointPosition p;
    SetAbs(p, {8, 9, 10, 11, 12}, {0, 1, 2, 3, 4});
    p.SetXAtSize(3, 11.5);
    EXPECT_DOUBLE_EQ(p.GetDX(3), 1.5);
    EXPECT_DOUBLE_EQ(p.GetDX(4), 0.5);
    ExpectNear(AbsX(p, 5), {8, 9, 10, 11.5, 12});

    // Every size of every base, both axes, both sets: the others stay put.
    for (int base = 0; base < 5; ++base) {
        for (int size = -3; size < 5; ++size) {
            ResetDesign();
            Sizes(5, base);
            SecondSizes(3, 1);
            CPointPosition q;
            SetAbs(q, {1, 3, 6, 10, 15}, {2, 1, 0, -2, -5});
            q.SetArraySecondSet(Table({0, 9, 4}), true, true, false);
            q.SetArraySecondSet(Table({7, 9, 8}), false, true, false);
            const auto x1 = AbsX(q, 5), y1 = AbsY(q, 5), x2 = AbsX(q, 3, true), y2 = AbsY(q, 3, true);
            q.SetXYAtSize(size, 100.0, -100.0);
            const bool second = size < 0;
            const int k = second ? ~size : size;
            auto fx = AbsX(q, 5), fy = AbsY(q, 5), sx = AbsX(q, 3, true), sy = AbsY(q, 3, true);
            auto& gx = second ? sx : fx;
            auto& gy = second ? sy : fy;
            EXPECT_NEAR(gx[static_cast<size_t>(k)], 100.0, 1e-9) << base << "/" << size;
            EXPECT_NEAR(gy[static_cast<size_t>(k)], -100.0, 1e-9) << base << "/" << size;
            // The base size of either set is the shared base point: moving one moves the other.
            for (int i = 0; i < 5; ++i)
                if ((second || i != k) && !(second && k == 1 && i == base)) {
                    EXPECT_NEAR(fx[static_cast<size_t>(i)], x1[static_cast<size_t>(i)], 1e-9)
                        << base << "/" << size << " first " << i;
                    EXPECT_NEAR(fy[static_cast<size_t>(i)], y1[static_cast<size_t>(i)], 1e-9)
                        << base << "/" << size << " first " << i;
                }
            for (int i = 0; i < 3; ++i)
                if ((!second || i != k) && !(!second && k == base && i == 1)) {
                    EXPECT_NEAR(sx[static_cast<size_t>(i)], x2[static_cast<size_t>(i)], 1e-9)
                        << base << "/" << size << " second " << i;
                    EXPECT_NEAR(sy[static_cast<size_t>(i)], y2[static_cast<size_t>(i)], 1e-9)
                        << base << "/" << size << " second " << i;
                }
        }
    }
}

TEST_F(GradingPosition, SetXYAtSizeGrowsAPositionThatLacksTheSize)
{
    Sizes(4, 0);
    CPointPosition p;
    p.SetX(1);
    p.SetXYAtSize(3, 4.0, 2.0);
    EXPECT_EQ(p.GetSizeCount(), 4);
    ExpectNear(AbsX(p, 4), {1, 1, 1, 4});
    ExpectNear(AbsY(p, 4), {0, 0, 0, 2});
    // Base size 0: only the base and the step above it change.
    p.SetXYAtSize(0, 2.0, 0.0);
    ExpectNear(AbsX(p, 4), {2, 1, 1, 4});
    EXPECT_DOUBLE_EQ(p.GetDX(1), -1.0);
    EXPECT_DOUBLE_EQ(p.GetDX(3), 3.0);
}

TEST_F(GradingPosition, SetXMovesEverySizeOfBothSets)
{
    Sizes(3, 1);
    SecondSizes(2, 0);
    CPointPosition p;
    SetAbs(p, {1, 2, 4}, {0, 0, 0});
    p.SetArraySecondSet(Table({2, 7}), true, true, false);
    p.SetX(5);
    ExpectNear(AbsX(p, 3), {4, 5, 7});
    ExpectNear(AbsX(p, 2, true), {5, 10});
}

TEST_F(GradingPosition, GradeAngleIsNormalised)
{
    const double twoPi = 2 * M_PI;
    const struct {
        double in, want;
    } cases[] = {
        {6.2822, 6.2822 - twoPi}, {6.2821, 6.2821},       {-7.0, -7.0 + twoPi},
        {-twoPi, -twoPi},         {3 * twoPi + 1.0, 1.0}, {1e12, std::fmod(1e12, twoPi)},
    };
    for (const auto& c : cases) {
        CPointPositionData d;
        d.SetGradeAngle(c.in);
        EXPECT_NEAR(d.GetGradeAngle(), c.want, 1e-6) << c.in;
        EXPECT_LT(d.GetGradeAngle(), twoPi - 0.001);
        EXPECT_GE(d.GetGradeAngle(), -twoPi);
    }
    CPointPositionData d;
    d.SetGradeAngle(std::nan(""));
    EXPECT_EQ(d.GetGradeAngle(), 0.0);
}

TEST_F(GradingPosition, DeltasInTheGradeFrame)
{
    CPointPosition p;
    p.SetGradeAngle(M_PI / 2);
    p.SetDelta(1, 1.0, 0.0);
    EXPECT_NEAR(p.GetDX(1), 0.0, 1e-12);
    EXPECT_NEAR(p.GetDY(1), 1.0, 1e-12);
    double a = 0, b = 0;
    p.GetDelta(1, &a, &b);
    EXPECT_NEAR(a, 1.0, 1e-12);
    EXPECT_NEAR(b, 0.0, 1e-12);

    // Vectors inside the dead zone come back unchanged whatever the angle.
    p.SetDX(2, 0.0005);
    p.SetDY(2, 0.0008);
    p.GetDelta(2, &a, &b);
    EXPECT_EQ(a, 0.0005);
    EXPECT_EQ(b, 0.0008);
    // A component inside the dead zone is dropped when the other is not.
    double x = 2.0, y = 0.0005;
    RotateVectorBetweenFrames(M_PI / 2, 0.0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, 2.0, 1e-12);
    // Negative angles are raised by a full turn first: same result.
    double u = 1.0, v = 1.0;
    RotateVectorBetweenFrames(-M_PI / 2, 0.0, u, v);
    EXPECT_NEAR(u, 1.0, 1e-12);
    EXPECT_NEAR(v, -1.0, 1e-12);
}

TEST_F(GradingPosition, MarkedPointsReportGradeChanges)
{
    CPointPosition p;
    p.SetDX(1, 1.0);
    EXPECT_EQ(p.IsGradeChanged(), 0) << "an unmarked point never reports";
    p.SetMarked(1);
    EXPECT_EQ(p.IsGradeChanged(), 0);
    p.SetDY(1, 2.0);
    EXPECT_EQ(p.IsGradeChanged(), 1);
    p.SetMarked(1);
    EXPECT_EQ(p.IsGradeChanged(), 0) << "SetMarked clears the flag";
    p.GetSecondSetData().SetDX(0, 1.0);
    EXPECT_EQ(p.IsGradeChanged(), 1) << "the second block reports to its position";
    p.SetGradePoint(1);
    EXPECT_EQ(p.IsMarked(), 0);
    EXPECT_EQ(p.IsGradeChanged(), 0);

    // A copy's blocks report to the copy, never to the source.
    CPointPosition src;
    src.SetMarked(1);
    CPointPosition copy(src);
    copy.SetMarked(1);
    copy.SetDX(0, 3.0);
    EXPECT_EQ(copy.IsGradeChanged(), 1);
    EXPECT_EQ(src.IsGradeChanged(), 0);
    CPointPositionData loose(copy);
    loose.SetDX(0, 4.0);  // a block on its own has no owner to tell
    EXPECT_EQ(copy.GetDX(0), 3.0);
}

TEST_F(GradingPosition, CopyKeepsItsOwnIdUnlessIdsAreKept)
{
    Sizes(3, 1);
    SecondSizes(2, 0);
    CPointPosition src;
    SetAbs(src, {1, 2, 4}, {5, 5, 6});
    src.SetArraySecondSet(Table({2, 3}), true, true, false);
    src.SetGradeAngle(0.5);
    src.SetCurve(1);
    src.SetGradePoint(0);
    src.SetRuleLink("Front", 2, 1, -1, "row");

    CPointPosition dst;
    const int id = dst.GetId();
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetId(), id);
    EXPECT_TRUE(dst.IsSameAs(src, 0, 0));
    EXPECT_EQ(dst.RuleLink().yLink, -1);

    CPointPosition fresh(src);
    EXPECT_NE(fresh.GetId(), src.GetId());
    Design().KeepObjectIds = 1;
    CPointPosition kept(src);
    EXPECT_EQ(kept.GetId(), src.GetId());
}

TEST_F(GradingPosition, CopyCanTurnStepsByTheGradeAngle)
{
    Sizes(2, 0);
    CPointPosition src;
    src.SetDX(1, 1.0);
    src.SetGradeAngle(M_PI / 2);
    CPointPosition turned(src, true);
    EXPECT_NEAR(turned.GetDX(1), 0.0, 1e-12);
    EXPECT_NEAR(turned.GetDY(1), 1.0, 1e-12);
    EXPECT_NEAR(turned.GetGradeAngle(), M_PI / 2, 1e-12);
}

TEST_F(GradingPosition, SameAsUpToAMove)
{
    Sizes(3, 0);
    CPointPosition a;
    SetAbs(a, {1, 2, 3}, {1, 1, 2});
    CPointPosition b(a);
    b.SetX(a.GetX() + 5);
    b.SetY(a.GetY() - 2);
    EXPECT_TRUE(b.IsSameAs(a, 5, -2));
    EXPECT_FALSE(b.IsSameAs(a, 0, 0));
    b.SetDX(2, b.GetDX(2) + 2 * Design().Tolerance);
    EXPECT_FALSE(b.IsSameAs(a, 5, -2));
    CPointPosition c(a);
    c.SetMarked(1);
    EXPECT_FALSE(c.IsSameAs(a, 0, 0));
}

TEST_F(GradingPosition, AbsoluteTablesRoundTrip)
{
    const struct {
        int n, base;
        std::vector<double> xs, ys;
    } cases[] = {
        {1, 0, {3}, {4}},
        {4, 0, {1, 2, 4, 8}, {0, -1, -1, 5}},
        {4, 3, {1, 2, 4, 8}, {0, -1, -1, 5}},
        {5, 2, {8, 9, 10, 11, 12}, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        ResetDesign();
        Sizes(c.n, c.base);
        CPointPosition p;
        p.SetPositionsPerSize(Table(c.xs), Table(c.ys));
        EXPECT_DOUBLE_EQ(p.GetX(), c.xs[static_cast<size_t>(c.base)]);
        EXPECT_DOUBLE_EQ(p.GetDX(c.base), 0.0);
        CGradedValueArray xs, ys;
        p.GetPositionsPerSize(xs, ys);
        ExpectNear(Steps(xs), c.xs);
        ExpectNear(Steps(ys), c.ys);
        CPointPosition q(p);
        q.SetPositionsPerSize(xs, ys);
        EXPECT_TRUE(q.IsSameAs(p, 0, 0));
    }
}

TEST_F(GradingPosition, SecondSetTablesKeepTheSharedBase)
{
    Sizes(2, 0);
    SecondSizes(3, 1);
    CPointPosition p;
    p.SetX(10);
    p.SetPositionsPerSizeSecondSet(Table({7, 99, 14}), Table({0, 0, 1}));
    EXPECT_EQ(p.GetX(), 10.0) << "the second set's base entry is dropped";
    ExpectNear(AbsX(p, 3, true), {-82, 10, -75});
    double x = 0, y = 0;
    p.GetXYAtSize(~2, &x, &y);  // a negative index addresses the second set
    EXPECT_DOUBLE_EQ(x, -75.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    p.SetSecondSetFromAbsolute(Table({9, 10, 12}), Table({0, 0, 0}));
    ExpectNear(AbsX(p, 3, true), {9, 10, 12});
}

TEST_F(GradingPosition, ConvertsStepsStoredAsAbsoluteValues)
{
    Sizes(3, 1);
    CPointPosition p;
    p.SetX(10);
    p.DX()[0] = 9;  // read from an old file: absolute places in the step slots
    p.DX()[2] = 12;
    p.DY().SetCount(3);
    p.ConvertAbsoluteDeltas();
    ExpectNear(AbsX(p, 3), {9, 10, 12});
    ExpectNear(AbsY(p, 3), {0, 0, 0});
}
