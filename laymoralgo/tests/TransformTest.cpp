// Placement transforms and orientation codes.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/geometry/NTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {
const double kPi = std::acos(-1.0);

// A transform is the plane's map of six doubles, copied as it is.
static_assert(sizeof(NTransform) == sizeof(TransMatrix) && std::is_trivially_copyable_v<NTransform>);

// The order is that of the map x' = a x + b y + e, y' = c x + d y + f: four linear terms, then the
// shift. The 1e-12 is absolute, so it suits the small coefficients used here, not shifts in the
// thousands.
void ExpectTransform(const NTransform& t, double a, double b, double c, double d, double e, double f)
{
    EXPECT_NEAR(t.a, a, 1e-12);
    EXPECT_NEAR(t.b, b, 1e-12);
    EXPECT_NEAR(t.c, c, 1e-12);
    EXPECT_NEAR(t.d, d, 1e-12);
    EXPECT_NEAR(t.e, e, 1e-12);
    EXPECT_NEAR(t.f, f, 1e-12);
}
}  // namespace

TEST(Transform, EveryCodeRoundTripsThroughItsTransformAndInverse)
{
    // Rows are a, b, c, d for codes 0 to 7. Codes 0 to 3 are counter-clockwise quarter turns; code
    // 4 + q negates y first and then makes q quarter turns. Row 5, for example, sends (x, y) to
    // (x, -y) and then to (y, x), which is {0, 1, 1, 0}.
    const double linear[8][4] = {{1, 0, 0, 1},  {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0},
                                 {1, 0, 0, -1}, {0, 1, 1, 0},  {-1, 0, 0, 1},  {0, -1, -1, 0}};
    // Centres off the origin bring in the shift: code 2 about (3.5, -2) needs e = 7 and f = -4,
    // which a test at (0, 0) alone would not notice.
    const NPos centres[] = {{0, 0}, {3.5, -2}, {1000, 7}};
    for (const NPos& centre : centres) {
        for (int code = 0; code < 8; ++code) {
            const NTransform t = OrientTransform(centre, code);
            EXPECT_NEAR(t.a, linear[code][0], 1e-12) << code;
            EXPECT_NEAR(t.b, linear[code][1], 1e-12) << code;
            EXPECT_NEAR(t.c, linear[code][2], 1e-12) << code;
            EXPECT_NEAR(t.d, linear[code][3], 1e-12) << code;
            // The centre stays in place.
            const NPos c = t.Apply(centre);
            EXPECT_NEAR(c.x, centre.x, 1e-9);
            EXPECT_NEAR(c.y, centre.y, 1e-9);
            EXPECT_EQ(OrientCodeOf(t), code);
            // Both readers must agree on an exact matrix. They part on others: OrientOfMatrix
            // throws on a matrix no code describes.
            EXPECT_EQ(OrientOfMatrix(t), code);
            EXPECT_EQ(t.IsMirrored(), code >= 4);
            // The inverse undoes the transform and carries the inverse code.
            const NTransform inv = t.Inverse();
            EXPECT_EQ(OrientCodeOf(inv), InverseOrient(code)) << code;
            // The two coordinates differ in size and neither is 0, so no symmetry of the point can
            // hide a wrong turn or mirror in the inverse.
            const NPos p(2.25, -7.5);
            const NPos back = inv.Apply(t.Apply(p));
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
            // SameLinearPart leaves e and f out; the shift of the inverse is covered by the point
            // sent there and back.
            EXPECT_TRUE(t.Composed(inv).SameLinearPart(NTransform()));
        }
    }
}

TEST(Transform, CodeArithmetic)
{
    EXPECT_EQ(ComposeOrient(1, 1), 2);
    // The first argument acts first. A quarter turn gives (-y, x), negating y then gives (-y, -x),
    // code 7; the other order would give code 5.
    EXPECT_EQ(ComposeOrient(1, 4), 7);
    EXPECT_EQ(ComposeOrient(4, 4), 0);
    // A turn is undone by the turns missing to four, so 1 gives 3, while a mirrored code such as 5
    // undoes itself.
    EXPECT_EQ(InverseOrient(1), 3);
    EXPECT_EQ(InverseOrient(5), 5);
    EXPECT_EQ(InverseOrient(0), 0);
    for (int c1 = 0; c1 < 8; ++c1) {
        EXPECT_EQ(OrientFromIndex(IndexFromOrient(c1)), c1);
        EXPECT_EQ(ComposeOrient(c1, InverseOrient(c1)), 0) << c1;
        // Composition of codes is composition of their transforms.
        for (int c2 = 0; c2 < 8; ++c2) {
            // Composed applies its argument first, so c1 goes inside to act before c2. Swapping
            // the two would fail for pairs such as 1 and 4.
            const NTransform t = OrientTransform(NPos(0, 0), c2).Composed(OrientTransform(NPos(0, 0), c1));
            EXPECT_EQ(OrientOfMatrix(t), ComposeOrient(c1, c2)) << c1 << " then " << c2;
        }
        // Turn back: the code followed by a quarter turn clockwise.
        EXPECT_EQ(OrientTurnBack(c1), ComposeOrient(c1, 3)) << c1;
        for (int axis = 0; axis < 2; ++axis) {
            NTransform t = OrientTransform(NPos(0, 0), c1);
            // Axis 0 flips y and axis 1 flips x: from code 0, axis 1 negates x, which is code 6.
            axis == 0 ? t.FlipY() : t.FlipX();
            EXPECT_EQ(MirroredOrient(c1, axis), OrientOfMatrix(t));
        }
    }
    EXPECT_EQ(MirroredOrient(0, 1), 6);
    EXPECT_THROW(MirroredOrient(0, 2), OrientError);
    // A turn by 45 degrees has no code, and the reader throws instead of choosing the nearest one.
    EXPECT_THROW(OrientOfMatrix(NTransform(0.7, 0.7, -0.7, 0.7, 0, 0)), OrientError);
    EXPECT_EQ(OrientQuarter(7), 3);
    EXPECT_EQ(OrientQuarter(-1), -1);
    EXPECT_EQ(OrientFromNumber(5.99), 5);
    int q, m;
    EXPECT_EQ(SplitOrient(6, q, m), 2);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(MakeOrient(2, 1), 6);
}

TEST(Transform, OrientCodeOfToleratesRoundingBelowAQuarter)
{
    NTransform t;
    // Cutting the angle down to whole quarters would give 0 here, and the tiny negative angle
    // below could fall into the last quarter. The code must come from the nearest quarter.
    t.RotateAbout(kPi / 2 - 1e-6, NPos(0, 0));
    EXPECT_EQ(OrientCodeOf(t), 1);
    t.SetIdentity();
    t.RotateAbout(-1e-9, NPos(0, 0));
    EXPECT_EQ(OrientCodeOf(t), 0);
}

TEST(Transform, InverseOfSingularIsReportedAsAFault)
{
    // The fault count is shared by the whole process, so it is cleared before the counting and
    // again after it.
    ResetEngineFaults();
    ExpectTransform(NTransform(2, 0, 0, 2, 4, 6).Inverse(), 0.5, 0, 0, 0.5, -2, -3);
    EXPECT_EQ(EngineFaultCount(), 0);
    bool ok = true;
    // The determinant is 1e-6, not 0, yet this already counts as singular. The caller then gets
    // the identity, a false flag and one fault; without the flag, as in the next call, the fault
    // is still counted.
    ExpectTransform(NTransform(0.001, 0, 0, 0.001, 0, 0).Inverse(&ok), 1, 0, 0, 1, 0, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(EngineFaultCount(), 1);
    NTransform(0, 0, 0, 0, 1, 1).Inverse();
    EXPECT_EQ(EngineFaultCount(), 2);
    ResetEngineFaults();
    EXPECT_TRUE(NTransform(1, 1, 1, 1, 0, 0).IsMirrored());  // determinant 0
}

TEST(Transform, BuildingOperationsApplyAfterTheMapping)
{
    NTransform t;
    // (1, 0) moves to (2, 0) and then turns to (0, 2). Had the turn come first, the result would
    // be (1, 1).
    t.Translate(1, 0);
    t.QuarterTurn(0, NPos(0, 0));  // then a quarter turn counter-clockwise
    NPos p = t.Apply(NPos(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    t.SetIdentity();
    // Direction 1 is clockwise: (2, 1) lies right of the centre (1, 1) and ends below it.
    t.QuarterTurn(1, NPos(1, 1));
    p = t.Apply(NPos(2, 1));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    t.SetIdentity();
    t.RotateAbout(kPi, NPos(1, 1));
    p = t.Apply(NPos(0, 0));
    EXPECT_NEAR(p.x, 2, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    NTransform deg;
    deg.RotateAboutDegrees(90, NPos(1, 1));
    NTransform quarter;
    quarter.QuarterTurn(0, NPos(1, 1));
    EXPECT_TRUE(deg.SameLinearPart(quarter));
    EXPECT_NEAR(deg.e, quarter.e, 1e-12);
    EXPECT_NEAR(deg.f, quarter.f, 1e-12);
    t.Set(1, 0, 0, 1, 3, 4);
    // The scale also reaches the shift already there: (3, 4) becomes (6, -4).
    t.Scale(2, -1);
    ExpectTransform(t, 2, 0, 0, -1, 6, -4);
    // A direction of 9 is neither of the two turns used above and leaves the transform as it was.
    t.QuarterTurn(9, NPos(5, 5));
    ExpectTransform(t, 2, 0, 0, -1, 6, -4);
    const NSegment s = t.ApplyToSegment(NSegment(0, 0, 1, 1));
    EXPECT_EQ(s.end.x, 8);
    EXPECT_NEAR(RotationAngle(OrientTransform(NPos(0, 0), 1)), kPi / 2, 1e-12);
}

TEST(Transform, BoxesAndAngles)
{
    const NBox b = TransformBox(NBox(0, 0, 2, 1), OrientTransform(NPos(0, 0), 1));
    EXPECT_DOUBLE_EQ(b.minx, -1);
    EXPECT_DOUBLE_EQ(b.miny, 0);
    EXPECT_DOUBLE_EQ(b.maxx, 0);
    EXPECT_DOUBLE_EQ(b.maxy, 2);
    NTransform r;
    r.RotateAbout(kPi / 4, NPos(0, 0));
    // The box has to take in all four turned corners. (0, 0) and (1, 1) alone both land on x = 0
    // and would give a width of 0.
    const NBox rb = TransformBox(NBox(0, 0, 1, 1), r);
    EXPECT_NEAR(rb.Width(), std::sqrt(2.0), 1e-12);

    EXPECT_NEAR(NormaliseAngle2Pi(-0.5), 2 * kPi - 0.5, 1e-12);
    // A full turn stays 2 pi and is not folded to 0, so the range includes its upper end.
    EXPECT_DOUBLE_EQ(NormaliseAngle2Pi(2 * kPi), 2 * kPi);
    // Doubles near 1e12 lie about 1e-4 apart, hence the wide tolerance.
    EXPECT_NEAR(NormaliseAngle2Pi(1e12), std::fmod(1e12, 2 * kPi), 1e-3);
    EXPECT_NEAR(AngleDistance(0.1, 2 * kPi - 0.1), 0.2, 1e-12);
    // Lines have no direction, so their angles repeat after pi, not 2 pi: 0 and pi - 0.1 are only
    // 0.1 apart.
    EXPECT_NEAR(LineAngleDistance(0, kPi - 0.1), 0.1, 1e-12);
}
