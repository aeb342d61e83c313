/*
 * Tests the CLine geometry object from construction to its stored byte form. Most tests fill a
 * table of small cases with hand-worked results and loop over it; the others drive one line
 * through a sequence of calls in which later checks rely on the state left by earlier ones. Short
 * helpers build lines and compare points, and Sample and SampleRecord describe the same line as an
 * object and as bytes, so a change to one needs the matching change in the other. The storage
 * tests put such bytes behind a file head in a memory file and load them, including altered and
 * shortened ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "GeomTestUtil.h"
#include "datrix/GenFile.h"
#include "datrix/Line.h"

namespace {

constexpr double kPi = std::numbers::pi;

CPointType P(double x, double y, double z = 0) { return CPointType(x, y, z); }

// Lines are infinite unless the last argument is 0, so the limit tests have to pass 0 explicitly.
// The fixed flag is 0 here, while Sample sets it to 1.
CLine L(double x1, double y1, double x2, double y2, int infinite = 1)
{
    return CLine(P(x1, y1), P(x2, y2), infinite, 0);
}

// Compares x and y only; tests that care about z check it separately. A tolerance of 0 demands
// exact equality.
void ExpectPoint(const CPointType& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// Base (1.5, -2, 0.25), direction (3, 4, 0), limited, fixed, named "AB", id 123,
// auxiliary value 7. Every value is exact in a float.
CLine Sample()
{
    // The constructor takes two points, and the direction is their difference: (4.5 - 1.5, 2 -
    // (-2), 0) = (3, 4, 0).
    CLine line(P(1.5, -2, 0.25), P(4.5, 2, 0.25), 0, 1);
    line.SetName(CGenString("AB"));
    line.SetID(123);
    line.SetAuxValue(7);
    return line;
}

// Spells the record out by hand instead of calling StoreGeometry, so writing and reading are each
// checked against a fixed layout and cannot agree on a shared mistake.
Bytes SampleRecord(bool compact)
{
    auto d = [&](double v) { return Dbl(compact, v); };
    Bytes base = Cat({I32(0), I32(999), d(1.5), d(-2)});
    Bytes dir = Cat({I32(0), I32(999), d(3), d(4)});
    // Only the full format carries z, appended after x and y in both the base and the direction.
    if (!compact) {
        base = Cat({base, d(0.25)});
        dir = Cat({dir, d(0)});
    }
    // The last three integers are tag 111, the auxiliary value and the end tag 999. Other tests
    // cut off the final 4 bytes or patch the byte 12 from the end, so those offsets must move if
    // this tail changes.
    return Cat(
        {I32(1), I32(999), base, dir, I32(0), I32(30), Str("AB"), I32(123), I32(111), I32(7), I32(999)});
}

}  // namespace

TEST(Line, ConstructionDefaults)
{
    CLine empty;
    EXPECT_EQ(empty.GetType(), OBJ_LINE);
    EXPECT_EQ(empty.identify(), 1);
    EXPECT_EQ(empty.IsGrade(), 1);
    EXPECT_EQ(empty.GetID(), -1);
    EXPECT_EQ(empty.GetIndex(), -1);
    EXPECT_EQ(empty.GetFixed(), 0);
    EXPECT_EQ(empty.IsInfinite(), 1);
    EXPECT_EQ(empty.GetAuxValue(), -1);
    EXPECT_EQ(empty.GetDerivative(), CLine::kVerticalSlope);  // a zero direction counts as vertical
    ExpectPoint(empty.GetBasePoint(), 0, 0);

    CLine src = Sample();
    // A non-default index makes the difference visible: the copy must fall back to -1, while
    // assignment must carry the 4 over.
    src.SetIndex(4);
    CLine copy(src);  // a new object with the source's geometry
    EXPECT_EQ(copy.GetID(), -1);
    EXPECT_EQ(copy.GetIndex(), -1);
    EXPECT_STREQ(copy.GetName(), "AB");
    EXPECT_EQ(copy.GetFixed(), 1);
    EXPECT_EQ(copy.IsInfinite(), 0);
    EXPECT_EQ(copy.GetAuxValue(), 7);
    EXPECT_EQ(copy.GetLineType(), LINE_OBLIQUE);
    ExpectPoint(copy.GetEndPoint(), 4.5, 2);

    CLine assigned;
    assigned = src;  // the same object in another place: id and index too
    EXPECT_EQ(assigned.GetID(), 123);
    EXPECT_EQ(assigned.GetIndex(), 4);
    EXPECT_DOUBLE_EQ(assigned.GetDerivative(), 4.0 / 3.0);
    // Construction from a pointer keeps the id, unlike the copy constructor above, which resets it
    // to -1.
    CLine fromPointer(&src);
    EXPECT_EQ(fromPointer.GetID(), 123);
    EXPECT_STREQ(fromPointer.GetName(), "AB");
}

TEST(Line, Classification)
{
    struct Case {
        const char* name;
        CLine line;
        LINE_TYPE type;
        double slope;
    };
    // The type has a tolerance, but the slope is treated differently at the two ends. A rise of
    // 0.000001 over 1 counts as horizontal and still reports 0.000001, whereas a run of 0.000001
    // under a rise of 1 reports the fixed 1e11 instead of the quotient 1e6.
    const Case cases[] = {
        {"almost horizontal", L(0, 0, 1, 0.000001), LINE_HORIZONTAL, 0.000001},
        {"almost vertical", L(0, 0, 0.000001, 1), LINE_VERTICAL, 1e11},
        {"no length", L(0, 0, 0, 0), LINE_VERTICAL, 1e11},
        {"diagonal", L(0, 0, 1, 1), LINE_OBLIQUE, 1},
        {"steep down", L(1, 1, 2, -3), LINE_OBLIQUE, -4},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line.GetLineType(), c.type);
        EXPECT_DOUBLE_EQ(c.line.GetDerivative(), c.slope);
    }
    // The main vertical axis has slope 1e11.
    CLine vertical;
    vertical.SetType(LINE_VERTICAL);
    EXPECT_EQ(vertical.GetDerivative(), 100000000000.0);
}

// One line is changed step by step, so the order of the calls matters: several expected directions
// are built from what the previous call left.
TEST(Line, SettingTypeAndDirection)
{
    CLine line = L(1, 1, 4, 5);
    line.SetType(LINE_HORIZONTAL);
    ExpectPoint(line.GetDirection(), 1, 0);
    EXPECT_EQ(line.GetDerivative(), 0.0);
    line.SetType(LINE_VERTICAL);
    ExpectPoint(line.GetDirection(), 0, 1);
    // An unlisted type value is stored as given, and the direction becomes (1, 1).
    line.SetType(static_cast<LINE_TYPE>(77));
    ExpectPoint(line.GetDirection(), 1, 1);
    EXPECT_EQ(line.GetLineType(), 77);

    // With two points, the type decides which part of their difference (5, 6) survives: horizontal
    // keeps (5, 0), vertical keeps (0, 6) and oblique keeps both, giving the slope 6 / 5 = 1.2.
    line.SetType(LINE_HORIZONTAL, P(2, 3), P(7, 9));
    ExpectPoint(line.GetBasePoint(), 2, 3);
    ExpectPoint(line.GetDirection(), 5, 0);
    line.SetType(LINE_VERTICAL, P(2, 3), P(7, 9));
    ExpectPoint(line.GetDirection(), 0, 6);
    line.SetType(LINE_OBLIQUE, P(2, 3), P(7, 9));
    ExpectPoint(line.GetDirection(), 5, 6);
    EXPECT_DOUBLE_EQ(line.GetDerivative(), 1.2);

    // Drops the y part of the current direction (5, 6) and does not go back to a unit axis, as
    // SetType without points does.
    line.SetHorizontal();
    EXPECT_EQ(line.GetLineType(), LINE_HORIZONTAL);
    ExpectPoint(line.GetDirection(), 5, 0);
    line.SetDirection(P(1, 2));  // keeps the type, slope follows
    EXPECT_EQ(line.GetLineType(), LINE_HORIZONTAL);
    EXPECT_DOUBLE_EQ(line.GetDerivative(), 2.0);
    // Works on the (1, 2) set just before, so the x part goes and (0, 2) remains.
    line.SetVertical();
    ExpectPoint(line.GetDirection(), 0, 2);

    PointXYZ a{1, 1, 0}, b{1, 8, 0};
    // Set works the type out from the points, where SetType is told it. Equal x values make this
    // line vertical although it was vertical only by request before.
    line.Set(a, b, 0);
    EXPECT_EQ(line.GetLineType(), LINE_VERTICAL);
    EXPECT_EQ(line.IsInfinite(), 0);
    line.Set(P(0, 0), P(2, 1), 1);
    EXPECT_EQ(line.GetLineType(), LINE_OBLIQUE);
    EXPECT_DOUBLE_EQ(line.GetDerivative(), 0.5);
}

TEST(Line, Measures)
{
    CLine line = L(1, 3, 2, 5);  // slope 2 through (1, 3)
    // The constant is y - slope * x at the base point (1, 3). A null pointer means the line's own
    // slope, 3 - 2 * 1 = 1; a given slope replaces it, 3 - 0.5 * 1 = 2.5.
    EXPECT_DOUBLE_EQ(line.GetConst(nullptr), 1.0);
    const double half = 0.5;
    EXPECT_DOUBLE_EQ(line.GetConst(&half), 2.5);
    EXPECT_DOUBLE_EQ(line.GetY(2), 5.0);
    EXPECT_DOUBLE_EQ(line.GetLength(), std::sqrt(5.0));
    ExpectPoint(line.GetMidPoint(), 1.5, 4);

    struct AngleCase {
        CLine line;
        double angle;
    };
    // Angles depend on the sense of the direction, not only on the slope: (-3, 0) gives pi and
    // (-1, -1) gives -3 pi / 4. A default line, with no direction, gives 0.
    const AngleCase angles[] = {
        {L(0, 0, 3, 0), 0},         {L(0, 0, -3, 0), kPi},           {L(0, 0, 0, 2), kPi / 2},
        {L(0, 0, 0, -2), -kPi / 2}, {L(0, 0, -1, -1), -3 * kPi / 4}, {CLine(), 0},
    };
    for (const AngleCase& c : angles)
        EXPECT_DOUBLE_EQ(c.line.GetAngle(), c.angle);
}

TEST(Line, DistanceAndFoot)
{
    struct Case {
        const char* name;
        CLine line;
        CPointType p;
        double signedDist;
        double fx, fy;
    };
    const double r = 1 / std::sqrt(2.0);
    // The sign rule depends on the type. A horizontal line counts points above it as positive, the
    // vertical one here counts points to its right, and an oblique line counts points right of its
    // direction. In the last row the offset (3, 1) projected on (1, 2) gives 5 / 5 = 1, so the
    // foot is (1, 1) + (1, 2) = (2, 3).
    const Case cases[] = {
        {"horizontal", L(0, 1, 3, 1), P(5, 3), 2, 5, 1},
        {"horizontal below", L(0, 1, 3, 1), P(5, -1), -2, 5, 1},
        {"vertical", L(1, 0, 1, 3), P(3, 7), 2, 1, 7},
        {"oblique, left of the direction", L(0, 0, 1, 1), P(0, 1), -r, 0.5, 0.5},
        {"oblique, right of the direction", L(0, 0, 1, 1), P(1, 0), r, 0.5, 0.5},
        {"oblique, far along", L(1, 1, 2, 3), P(4, 2), std::sqrt(5.0), 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts away from every expected foot, so a result that was not written would show.
        CPointType foot(-9, -9, 0);
        EXPECT_NEAR(c.line.DistPointToLine(c.p, &foot, 0), c.signedDist, 1e-12);
        // The foot is optional, and a last argument of 1 drops the sign.
        EXPECT_NEAR(c.line.DistPointToLine(c.p, nullptr, 1), std::fabs(c.signedDist), 1e-12);
        ExpectPoint(foot, c.fx, c.fy);
    }
    EXPECT_EQ(CLine().DistPointToLine(P(1, 1), nullptr, 0), 1000.0);  // type undetermined

    // An oblique type set over a horizontal direction still finds its foot.
    CLine flat;
    flat.SetType(LINE_OBLIQUE, P(0, 2), P(4, 2));
    CPointType foot;
    EXPECT_NEAR(flat.DistPointToLine(P(1, 5), &foot, 1), 3, 1e-12);
    ExpectPoint(foot, 1, 2);
}

TEST(Line, LimitsAndHits)
{
    struct Case {
        const char* name;
        CLine line;
        CPointType p;
        int in;
    };
    // A limited line checks one coordinate only, x for shallow lines and y for steep ones, so the
    // point need not lie on the line: (3, 5) is in for the segment to (1, 10). The interval leaves
    // out its low end and includes its high end, and it is put in order first, so a reversed
    // segment works too.
    const Case cases[] = {
        {"at the low end", L(0, 0, 10, 0, 0), P(0, 5), 0},
        {"at the high end", L(0, 0, 10, 0, 0), P(10, 5), 1},
        {"between", L(0, 0, 10, 0, 0), P(5, 5), 1},
        {"past the end", L(0, 0, 10, 0, 0), P(10.1, 0), 0},
        {"reversed direction", L(10, 0, 0, 0, 0), P(5, 0), 1},
        {"vertical tests y", L(0, 0, 0, 10, 0), P(50, 5), 1},
        {"vertical outside", L(0, 0, 0, 10, 0), P(0, 11), 0},
        {"steep tests y", L(0, 0, 1, 10, 0), P(3, 5), 1},
        {"steep outside in y", L(0, 0, 1, 10, 0), P(0.5, 12), 0},
        {"shallow tests x", L(0, 0, 10, 1, 0), P(5, 30), 1},
        {"infinite", L(0, 0, 10, 0, 1), P(-50, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line.PointInLineLim(c.p), c.in) << c.name;
    CLine undetermined;
    // A default line is infinite, so it has to be limited before its missing type can matter.
    undetermined.SetInfinite(0);
    EXPECT_EQ(undetermined.PointInLineLim(P(0, 0)), 0);

    CLine seg = L(0, 0, 10, 0, 0);
    // This variable is both input and output: it holds the best distance so far, and a hit
    // replaces it. The calls below therefore depend on their order.
    double distance = 5;
    CPointType foot;
    EXPECT_EQ(seg.HitTest(P(4, 3), foot, distance), 1);
    EXPECT_DOUBLE_EQ(distance, 3);
    ExpectPoint(foot, 4, 0);
    // 3.5 would pass against the initial 5, so this miss shows that the first hit lowered the
    // bound to 3.
    EXPECT_EQ(seg.HitTest(P(4, -3.5), distance), 0);  // farther than the best so far
    // 0.1 is well inside the bound, so only the end of the segment can reject this point.
    EXPECT_EQ(seg.HitTest(P(12, 0.1), distance), 0);  // outside the segment
    EXPECT_EQ(seg.HitTest(P(6, -1), distance), 1);
    EXPECT_DOUBLE_EQ(distance, 1);
}

TEST(Line, Intersections)
{
    // A row with result 0 has two meanings. With x and y both 0 the lines are parallel and the
    // output stays untouched; with any other point the crossing is still computed and written, but
    // it lies outside a segment.
    struct Case {
        const char* name;
        CLine a, b;
        int result;
        double x, y;
    };
    CLine hAxis, vAxis;
    hAxis.SetType(LINE_HORIZONTAL);
    vAxis.SetType(LINE_VERTICAL);
    CLine flatOblique;
    // Has slope 0 but the oblique type, so parallelism must be found from the slopes and not from
    // the types alone.
    flatOblique.SetType(LINE_OBLIQUE, P(0, 1), P(1, 1));
    const Case cases[] = {
        {"main axes meet at the origin", hAxis, vAxis, 1, 0, 0},
        {"horizontal and vertical", L(0, 1, 1, 1), L(2, 0, 2, 1), 1, 2, 1},
        {"vertical and horizontal", L(2, 0, 2, 1), L(0, 1, 1, 1), 1, 2, 1},
        {"two horizontals", L(0, 1, 1, 1), L(0, 2, 1, 2), 0, 0, 0},
        {"two verticals", L(1, 0, 1, 1), L(2, 0, 2, 1), 0, 0, 0},
        {"two obliques", L(0, 0, 1, 1), L(0, 4, 1, 3), 1, 2, 2},
        {"slopes 1 and 1.000001 are parallel", L(0, 0, 1, 1), L(0, 1, 1, 2.000001), 0, 0, 0},
        {"vertical and oblique", L(3, 0, 3, 1), L(0, 1, 1, 3), 1, 3, 7},
        {"oblique and vertical", L(0, 1, 1, 3), L(3, 0, 3, 1), 1, 3, 7},
        {"horizontal and oblique", L(0, 5, 1, 5), L(0, 1, 1, 3), 1, 2, 5},
        {"segment reaches the crossing", L(0, 0, 10, 0, 0), L(5, -1, 5, 1), 1, 5, 0},
        {"segment stops short", L(0, 0, 10, 0, 0), L(11, -1, 11, 1), 0, 11, 0},
        {"the other segment stops short", L(11, -1, 11, 1), L(0, 0, 10, 0, 0), 0, 11, 0},
        {"two segments crossing", L(0, 0, 4, 4, 0), L(0, 4, 4, 0, 0), 1, 2, 2},
        {"two segments, one too short", L(0, 0, 1, 1, 0), L(0, 4, 4, 0, 0), 0, 2, 2},
        {"equal slopes of different types", L(0, 0, 1, 0), flatOblique, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLine a = c.a, b = c.b;
        CPointType out(-9, -9, -9);
        EXPECT_EQ(a.IntersectLine(b, out), c.result);
        // The result is tested first so that the axes meeting at (0, 0) are still checked as a
        // crossing. A new row whose segment misses a crossing exactly at the origin would be taken
        // for a parallel pair.
        if (c.result || c.x != 0 || c.y != 0) {
            ExpectPoint(out, c.x, c.y, 1e-9);
            EXPECT_EQ(out.z, -9);  // only x and y are written
        } else {
            ExpectPoint(out, -9, -9, 0);  // parallel: not written
        }
    }
}

TEST(Line, ExtendAndReposition)
{
    struct Case {
        const char* name;
        CLine line;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*change)(CLine&);
        double bx, by, ex, ey;
    };
    // A first argument of 1 moves the start and 0 moves the end. The symmetric call takes the
    // total, so 2 adds 1 at each end. A delta point counts only along the line: for direction (3,
    // 4), the delta (4, -3) gives 4 * 3 - 3 * 4 = 0 and changes nothing.
    const Case cases[] = {
        {"extend the start by 2", L(0, 0, 4, 0), [](CLine& l) { l.ExtendLine(1, 2.0); }, -2, 0, 4, 0},
        {"extend the end by 2", L(0, 0, 4, 0), [](CLine& l) { l.ExtendLine(0, 2.0); }, 0, 0, 6, 0},
        {"extend oblique end by 5", L(0, 0, 3, 4), [](CLine& l) { l.ExtendLine(0, 5.0); }, 0, 0, 6, 8},
        {"extend both ends by 1", L(0, 0, 4, 0), [](CLine& l) { l.ExtendLineSymetric(2); }, -1, 0, 5, 0},
        {"too short to extend", L(1, 1, 1.000001, 1),
         [](CLine& l) {
             // At a length of 0.000001 both calls leave the ends where they were.
             l.ExtendLine(0, 5.0);
             l.ExtendLineSymetric(5);
         },
         1, 1, 1.000001, 1},
        {"horizontal start by a delta", L(0, 0, 4, 0), [](CLine& l) { l.ExtendLine(1, P(-1, 5)); }, -1, 0, 4,
         0},
        {"horizontal end by a delta", L(0, 0, 4, 0), [](CLine& l) { l.ExtendLine(0, P(2, 7)); }, 0, 0, 6, 0},
        {"vertical start by a delta", L(0, 0, 0, 4), [](CLine& l) { l.ExtendLine(1, P(9, -2)); }, 0, -2, 0,
         4},
        {"oblique end by a delta along it", L(0, 0, 3, 4), [](CLine& l) { l.ExtendLine(0, P(3, 4)); }, 0, 0,
         6, 8},
        {"oblique start by a delta", L(0, 0, 3, 4), [](CLine& l) { l.ExtendLine(1, P(-3, -4)); }, -3, -4, 3,
         4},
        {"oblique by a delta across it", L(0, 0, 3, 4), [](CLine& l) { l.ExtendLine(0, P(4, -3)); }, 0, 0, 3,
         4},
        {"reposition y = x to (0, 2)", L(0, 0, 1, 1),
         [](CLine& l) {
             const CPointType p(0, 2, 0);
             l.RePosition(&p);
         },
         0, 2, 1, 3},
        {"reposition a horizontal", L(0, 0, 1, 0),
         [](CLine& l) {
             // A horizontal line takes only y from the point, so the base goes to (0, 2) and the 7
             // is ignored.
             const CPointType p(7, 2, 0);
             l.RePosition(&p);
         },
         0, 2, 1, 2},
        {"reposition a vertical", L(0, 0, 0, 1),
         [](CLine& l) {
             // A vertical line takes only x, so the base goes to (7, 0) and the 2 is ignored.
             const CPointType p(7, 2, 0);
             l.RePosition(&p);
         },
         7, 0, 7, 1},
        {"move", L(0, 0, 1, 1), [](CLine& l) { l.Move(P(2, 3)); }, 2, 3, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLine line = c.line;
        const LINE_TYPE before = line.GetLineType();
        c.change(line);
        ExpectPoint(line.GetBasePoint(), c.bx, c.by);
        ExpectPoint(line.GetEndPoint(), c.ex, c.ey);
        EXPECT_EQ(line.GetLineType(), before);
        // Compares with a new line through the expected ends, which catches a stored slope that
        // was not kept in step with the change.
        EXPECT_DOUBLE_EQ(line.GetDerivative(), CLine(P(c.bx, c.by), P(c.ex, c.ey), 1, 0).GetDerivative());
    }
}

TEST(Line, Transforms)
{
    // A quarter turn after a move: the horizontal line becomes vertical.
    CLine line = L(1, 0, 3, 0);
    CTransformT t;
    // The move applies first: the base (1, 0) goes to (2, 0) and then turns to (0, 2). Turning
    // first would end at (1, 1).
    t.Translate(CVectorT(1, 0, 0, 0)).Rotate(CVectorT(0, 0, kPi / 2, 0));
    line.Transform(t);
    ExpectPoint(line.GetBasePoint(), 0, 2);
    ExpectPoint(line.GetEndPoint(), 0, 4);
    EXPECT_EQ(line.GetLineType(), LINE_VERTICAL);
    EXPECT_EQ(line.GetDerivative(), CLine::kVerticalSlope);

    // The solver's 3x3 map moves the line at once and keeps its type.
    CLine oblique = L(1, 1, 2, 3);
    // The rows read x' = -y + 5 and y' = x, so the base (1, 1) maps to (4, 1). The direction (1,
    // 2) becomes (-2, 1), because the shift of 5 applies to positions only.
    double m[3][3] = {{0, -1, 5}, {1, 0, 0}, {0, 0, 1}};
    oblique.DCMTransform(m);
    ExpectPoint(oblique.GetBasePoint(), 4, 1);
    ExpectPoint(oblique.GetDirection(), -2, 1);
    EXPECT_EQ(oblique.GetLineType(), LINE_OBLIQUE);
    EXPECT_DOUBLE_EQ(oblique.GetDerivative(), -0.5);
}

TEST(Line, PositionsAndProperties)
{
    CLine line = L(2, 3, 4, 3);
    // The 9s show which fields are written: this overload fills x and y and leaves z alone, while
    // the CPointType overload used further down also delivers z.
    PointXYZ p{9, 9, 9};
    EXPECT_EQ(line.GetQRPosition(p), 1);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 3);
    EXPECT_EQ(p.z, 9);
    const PointXYZ pos = line.GetPosition();
    EXPECT_EQ(pos.z, 0);
    line.SetQRPosition(PointXYZ{5, 6, 7});
    ExpectPoint(line.GetBasePoint(), 5, 6);
    line.SetQRPosition(P(-1, -2, 0.5));
    CPointType out;
    EXPECT_EQ(line.GetQRPosition(out), 1);
    EXPECT_EQ(out.z, 0.5);
    line.SetBasePoint(P(0, 0, 1));
    EXPECT_EQ(line.GetBasePoint().z, 1);

    CLine named = Sample();
    EXPECT_EQ(line.PropertieChange(&named), 1);
    EXPECT_STREQ(line.GetName(), "AB");
    // A null source is allowed and reported with 0.
    EXPECT_EQ(line.PropertieChange(nullptr), 0);
}

TEST(Line, RecordBytesInBothFormats)
{
    for (int compact = 0; compact < 2; ++compact) {
        SCOPED_TRACE(compact ? "compact" : "full");
        const Bytes expect = Cat({compact ? kHeadCompact : kHeadFull, SampleRecord(compact)});
        CGenFileMem out;
        if (compact)
            out.SetFrmt(CGenFile::kMagicCompact);
        // Mode 2 opens for writing and mode 1, below, for reading. The format is chosen before
        // opening, and the expected contents begin with that format's head.
        ASSERT_EQ(out.Open(nullptr, 2), 1);
        CLine line = Sample();
        line.StoreGeometry(out);
        EXPECT_EQ(Contents(out), expect);

        CGenFileMem in;
        // Reads the hand-built bytes rather than the ones just written. No format is set on this
        // file, so it has to be recognised from the head.
        Fill(in, expect);
        ASSERT_EQ(in.Open(nullptr, 1), 1);
        CLine back;
        back.LoadGeometry(in);
        EXPECT_FALSE(in.Failed());
        // The load must stop exactly at the end of the record, leaving nothing unread.
        EXPECT_EQ(in.GetPos(), in.GetLength());
        EXPECT_EQ(back.GetFixed(), 1);
        EXPECT_EQ(back.GetID(), 123);
        EXPECT_EQ(back.GetAuxValue(), 7);
        EXPECT_EQ(back.IsInfinite(), 0);
        EXPECT_EQ(back.GetLineType(), LINE_OBLIQUE);
        EXPECT_STREQ(back.GetName(), "AB");
        // Zero tolerance is possible because the sample values survive a float unchanged.
        ExpectPoint(back.GetBasePoint(), 1.5, -2, 0);
        ExpectPoint(back.GetDirection(), 3, 4, 0);
        EXPECT_EQ(back.GetBasePoint().z, compact ? 0.0 : 0.25);  // compact drops z
        EXPECT_DOUBLE_EQ(back.GetDerivative(), 4.0 / 3.0);
    }
}

TEST(Line, ReadingVariants)
{
    // A version 1.1 stream has no grade group end tags.
    const Bytes old = Cat({Head(false, 1.1), I32(0), I32(0), F64(1), F64(2), F64(0), I32(0), F64(0), F64(5),
                           F64(0), I32(1), I32(20), Str(""), I32(55), I32(999)});
    CGenFileMem in;
    Fill(in, old);
    ASSERT_EQ(in.Open(nullptr, 1), 1);
    CLine line;
    line.LoadGeometry(in);
    EXPECT_EQ(line.GetID(), 55);
    EXPECT_EQ(line.GetAuxValue(), -1);  // no tag 111
    EXPECT_EQ(line.GetLineType(), LINE_VERTICAL);
    // The record holds the base (1, 2) and the direction (0, 5), so the end is (1, 7).
    ExpectPoint(line.GetEndPoint(), 1, 7);
    EXPECT_EQ(in.GetPos(), in.GetLength());

    // Repeated auxiliary tags: the last one counts.
    Bytes twice = SampleRecord(false);
    // Removes the closing 999, a 4-byte integer, so that a second tag 111 can follow before the
    // record is closed again.
    twice.resize(twice.size() - 4);
    twice = Cat({kHeadFull, twice, I32(111), I32(-5), I32(999)});
    CGenFileMem in2;
    Fill(in2, twice);
    ASSERT_EQ(in2.Open(nullptr, 1), 1);
    CLine line2;
    line2.LoadGeometry(in2);
    EXPECT_EQ(line2.GetAuxValue(), -5);
}

TEST(Line, DamagedRecordsFailCleanly)
{
    const Bytes good = SampleRecord(false);
    // An unknown tag after the id.
    Bytes unknown = good;
    const size_t tagAt = good.size() - 12;  // 111, aux, 999
    // Integers are stored low byte first, so changing this one byte turns 111 into 112.
    unknown[tagAt] = 112;
    // A grade group tag that is not 375.
    Bytes badGroup = good;
    // Bytes 4 to 7 hold the second integer, the end tag of the first grade group. 999 is 0x03E7
    // and 888 is 0x0378, so the low byte comes first here.
    badGroup[4] = 0x78;  // 999 -> 888
    badGroup[5] = 0x03;
    struct Case {
        const char* name;
        Bytes record;
        const char* text;
    };
    const Case cases[] = {
        {"unknown tag after the id", unknown, "Line Read Error"},
        {"bad grade group", badGroup, "Geometry read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGenFileMem in;
        Fill(in, Cat({kHeadFull, c.record}));
        ASSERT_EQ(in.Open(nullptr, 1), 1);
        CLine line;
        // The message has to be compared as well, so the exception is caught by hand, and a load
        // that returns normally is reported as a failure.
        try {
            line.LoadGeometry(in);
            ADD_FAILURE() << "no error raised";
        } catch (const CDatrixError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // Every cut of the record fails with an error, never reads past the end.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        CGenFileMem in;
        Fill(in, Cat({kHeadFull, Bytes(good.begin(), good.begin() + static_cast<long>(cut))}));
        ASSERT_EQ(in.Open(nullptr, 1), 1);
        CLine line;
        EXPECT_THROW(line.LoadGeometry(in), CDatrixError) << "cut at " << cut;
    }
}
