/*
 * Tests turning, shifting, scaling, mirroring and evening out graded positions, for all sizes at
 * once, for one size or with separate values per size, plus some plane geometry helpers. Places
 * are set and read as absolute points, while a position keeps a base point and steps, so moving
 * one size has to be balanced in the steps beside it. Both size sets share the base point, but
 * each has its own steps, grade angle and rule link. Angles are in radians, except that
 * AngleBetweenDirections returns degrees.
 */
#include <cmath>

#include "GradingTestEnv.h"

using GradingTransform = GradingTestBase;

TEST_F(GradingTransform, RotateEverySizeTurnsPlacesAndGradeAngles)
{
    Sizes(3, 1);
    SecondSizes(2, 0);
    CPointPosition p;
    SetAbs(p, {1, 2, 4}, {0, 0, 1});
    p.SetArraySecondSet(Table({2, 3}), true, true, false);
    p.SetRuleLink("Front", 0, 1, 1, "");
    EXPECT_TRUE(p.Rotate(M_PI / 2, 0, 0));
    ExpectNear(AbsX(p, 3), {0, 0, -1}, 1e-12);
    ExpectNear(AbsY(p, 3), {1, 2, 4}, 1e-12);
    ExpectNear(AbsY(p, 2, true), {2, 3}, 1e-12);
    EXPECT_NEAR(p.GetGradeAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(p.GetSecondSetData().GetGradeAngle(), M_PI / 2, 1e-12);
    EXPECT_FALSE(p.IsRuleLinked());
    // Given sine and cosine replace the angle's own.
    const double s = 0.0, c = -1.0;
    // The angle alone would turn nothing, but sine 0 and cosine -1 make a half turn, so y goes
    // from 1, 2, 4 to -1, -2, -4.
    EXPECT_TRUE(p.Rotate(0.0, 0, 0, -1, false, &s, &c));
    ExpectNear(AbsY(p, 3), {-1, -2, -4}, 1e-12);
}

// Half a turn about (10, 0) maps (x, y) to (20 - x, -y) for the chosen size, while the steps
// around it take up the difference. Turning a single size leaves the grade angle at 0.
TEST_F(GradingTransform, RotateOneSizeKeepsEveryOtherSize)
{
    for (int size : {0, 1, 2}) {
        for (bool second : {false, true}) {
            ResetDesign();
            Sizes(3, 1);
            SecondSizes(3, 1);
            CPointPosition p;
            SetAbs(p, {1, 2, 4}, {0, 1, 1});
            p.SetArraySecondSet(Table({0, 2, 5}), true, true, false);
            p.SetArraySecondSet(Table({3, 1, 0}), false, true, false);
            const auto fx = AbsX(p, 3), fy = AbsY(p, 3), sx = AbsX(p, 3, true), sy = AbsY(p, 3, true);
            ASSERT_TRUE(p.Rotate(M_PI, 10, 0, size, second));
            const auto& ox = second ? sx : fx;
            const auto& oy = second ? sy : fy;
            const auto nx = AbsX(p, 3, second), ny = AbsY(p, 3, second);
            EXPECT_NEAR(nx[static_cast<size_t>(size)], 20 - ox[static_cast<size_t>(size)], 1e-9);
            EXPECT_NEAR(ny[static_cast<size_t>(size)], -oy[static_cast<size_t>(size)], 1e-9);
            for (int i = 0; i < 3; ++i) {
                if (i == size)
                    continue;
                EXPECT_NEAR(nx[static_cast<size_t>(i)], ox[static_cast<size_t>(i)], 1e-9)
                    << size << second << i;
                EXPECT_NEAR(ny[static_cast<size_t>(i)], oy[static_cast<size_t>(i)], 1e-9)
                    << size << second << i;
            }
            // The other set keeps every size but its base, which is the shared point.
            const auto& kx = second ? fx : sx;
            const auto mx = AbsX(p, 3, !second);
            for (int i = 0; i < 3; ++i) {
                // Size 1 is the base of both sets, so turning it carries the shared point, and
                // with it the other set's entry 1, from (2, 1) to (18, -1).
                if (!(size == 1 && i == 1)) {
                    EXPECT_NEAR(mx[static_cast<size_t>(i)], kx[static_cast<size_t>(i)], 1e-9)
                        << size << second << i;
                }
            }
            EXPECT_EQ(p.GetGradeAngle(), 0.0);
        }
    }
}

TEST_F(GradingTransform, RotateRefusals)
{
    Sizes(3, 0);
    CPointPosition p;
    SetAbs(p, {1, 2, 3}, {0, 0, 0});
    EXPECT_FALSE(p.Rotate(1.0, 0, 0, 3));
    EXPECT_FALSE(p.Rotate(1.0, 0, 0, 0, true)) << "second set is off";
    ExpectNear(AbsX(p, 3), {1, 2, 3});
}

TEST_F(GradingTransform, PerSizeMovesTurnsAndMirrors)
{
    Sizes(3, 1);
    CPointPosition p;
    SetAbs(p, {1, 2, 4}, {0, 0, 0});
    const double dxs[] = {1, 0, -1}, dys[] = {0, 5, 0};
    p.ShiftPerSize(dxs, dys, nullptr, nullptr);
    ExpectNear(AbsX(p, 3), {2, 2, 3});
    ExpectNear(AbsY(p, 3), {0, 5, 0});

    const double ang[] = {M_PI, 0, M_PI / 2}, cx[] = {0, 0, 3}, cy[] = {0, 0, 0};
    p.RotatePerSize(ang, nullptr, cx, cy, nullptr, nullptr);
    ExpectNear(AbsX(p, 3), {-2, 2, 3}, 1e-12);
    ExpectNear(AbsY(p, 3), {0, 5, 0}, 1e-12);
    EXPECT_NEAR(p.GetGradeAngle(), 0.0, 1e-12) << "grows by the base size's angle";

    const double f[] = {2, 1, 1};
    const double zero[] = {0, 0, 0};
    p.RotateScalePerSize(zero, nullptr, zero, zero, nullptr, nullptr, f, nullptr);
    ExpectNear(AbsX(p, 3), {-4, 2, 3}, 1e-12);

    // Each size across its own line: x = 0, y = 0, the diagonal.
    const double x1[] = {0, 0, 0}, y1[] = {0, 0, 0}, x2[] = {0, 1, 1}, y2[] = {1, 0, 1};
    // The sizes are now at (-4, 0), (2, 5) and (3, 0); across their own lines they land on (4, 0),
    // (2, -5) and (0, 3).
    p.MirrorPerSize(x1, y1, x2, y2);
    ExpectNear(AbsX(p, 3), {4, 2, 0}, 1e-12);
    ExpectNear(AbsY(p, 3), {0, -5, 3}, 1e-12);
}

TEST_F(GradingTransform, MirrorAboutReflectsEverySize)
{
    Sizes(3, 0);
    SecondSizes(2, 1);
    CPointPosition p;
    SetAbs(p, {1, 2, 4}, {0, 0, 0});
    p.SetArraySecondSet(Table({0, 1}), true, true, false);
    p.SetRuleLink("Front", 0, 1, 1, "");
    p.GetSecondSetData().RuleLink().Assign("Back", 0, 1, 0, "");
    // The first argument is the sum of a coordinate and its image, not the place of the line: x
    // becomes 10 - x, a mirror at x = 5. The base point, 1 in both sets, must be reflected just
    // once, to 9. The x links change sign, and a second call restores them along with the places.
    p.MirrorAbout(10, true, true);
    ExpectNear(AbsX(p, 3), {9, 8, 6});
    ExpectNear(AbsX(p, 2, true), {10, 9});
    EXPECT_EQ(p.RuleLink().xLink, -1);
    EXPECT_EQ(p.GetSecondSetData().RuleLink().xLink, -1);
    p.MirrorAbout(10, true, true);
    ExpectNear(AbsX(p, 3), {1, 2, 4});
    ExpectNear(AbsX(p, 2, true), {0, 1});
    EXPECT_EQ(p.RuleLink().xLink, 1);
}

// The first step above the base is used for all sizes: base 5 and next size 9 give a step of 4,
// hence -3, 1, 5, 9. If the base is the top size, the step just below it serves: 5 to 7 gives 2.
// Only the treated axis loses its rule link.
TEST_F(GradingTransform, EqualizeGradeSteps)
{
    struct Case {
        int base;
        std::vector<double> abs;
        bool makeZero;
        std::vector<double> want;
    };
    const Case cases[] = {
        {0, {10, 12, 15, 15}, false, {10, 12, 14, 16}},
        {2, {0, 4, 5, 9}, false, {-3, 1, 5, 9}},
        {3, {0, 4, 5, 7}, false, {1, 3, 5, 7}},
        {1, {0, 4, 5, 9}, true, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        ResetDesign();
        const int n = static_cast<int>(c.abs.size());
        Sizes(n, c.base);
        CPointPosition p;
        SetAbs(p, c.abs, c.abs);
        p.SetRuleLink("R", 0, 1, 1, "");
        p.EqualizeGradeSteps(true, c.makeZero, false);
        ExpectNear(AbsX(p, n), c.want);
        ExpectNear(AbsY(p, n), c.abs);
        EXPECT_EQ(p.RuleLink().xLink, 0);
        EXPECT_EQ(p.RuleLink().yLink, 1);
    }
    ResetDesign();
    CPointPosition single;
    single.SetRuleLink("R", 0, 1, 1, "");
    single.EqualizeGradeSteps(true, false, false);
    EXPECT_EQ(single.RuleLink().xLink, 1) << "one size: nothing happens";
}

TEST_F(GradingTransform, SecondSetTurnsWithoutMovingTheBase)
{
    Sizes(1, 0);
    SecondSizes(2, 0);
    CPointPosition p;
    p.SetX(3);
    p.SetY(4);
    p.SetGradeAngle(0.5);
    p.GetSecondSetData().SetDX(1, 1.0);
    // The step turns from (1, 0) to (0, 1), and the points passed in do not move the base. The
    // second set's grade angle ends as the position's 0.5 plus the turn.
    p.RotateSecondSetGrading(M_PI / 2, 100, 100, Cpoint_type(7, 7));
    EXPECT_NEAR(p.GetSecondSetData().GetDX(1), 0.0, 1e-12);
    EXPECT_NEAR(p.GetSecondSetData().GetDY(1), 1.0, 1e-12);
    EXPECT_NEAR(p.GetSecondSetData().GetGradeAngle(), 0.5 + M_PI / 2, 1e-12);
    EXPECT_EQ(p.GetX(), 3.0);
    EXPECT_EQ(p.GetY(), 4.0);
}

TEST_F(GradingTransform, RigidTransformAndPlaneHelpers)
{
    RigidTransform t;
    t.angle = M_PI / 2;
    t.fromX = 1;
    t.toX = 10;
    t.toY = 20;
    Sizes(2, 0);
    CPointPosition p;
    SetAbs(p, {2, 3}, {0, 0});
    p.TransformAllSizes(2, t);
    ExpectNear(AbsX(p, 2), {10, 10}, 1e-12);
    ExpectNear(AbsY(p, 2), {21, 22}, 1e-12);
    // With mirror set, x is negated before the from point is subtracted: 1 gives -1 - 1 = -2, the
    // quarter turn makes that (0, -2) and the move ends at (10, 18).
    t.mirror = 1;
    double xs[] = {1}, ys[] = {0};
    t.Apply(xs, ys, 1);
    EXPECT_NEAR(xs[0], 10, 1e-12);
    EXPECT_NEAR(ys[0], 18, 1e-12);

    const struct {
        double a, b, c, px, py, wx, wy;
    } lines[] = {
        {0, 1, -2, 5, 0, 5, 4},  // y = 2
        {1, 0, -2, 0, 5, 4, 5},  // x = 2
        {1, -1, 0, 2, 0, 0, 2},  // y = x
        {1, -1, 0, 3, 3, 3, 3},  // on the line
        {0, 0, 0, 3, 1, 3, 1},   // no line
    };
    for (const auto& l : lines) {
        const Cpoint_type r = ReflectPointOverLine(Cpoint_type(l.px, l.py), l.a, l.b, l.c);
        EXPECT_NEAR(r.x, l.wx, 1e-12);
        EXPECT_NEAR(r.y, l.wy, 1e-12);
    }
    double a, b, c;
    LineThroughPoints(0, 0, 1, 1, a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 0);
    // The result is the turn from the first direction to the second plus a half turn, modulo 360:
    // 90 + 180 = 270, and 180 + 180 wraps to 0.
    EXPECT_NEAR(AngleBetweenDirections(Cpoint_type(1, 0), Cpoint_type(0, 1)), 270.0, 1e-9);
    EXPECT_NEAR(AngleBetweenDirections(Cpoint_type(1, 0), Cpoint_type(-1, 0)), 0.0, 1e-9);
}
