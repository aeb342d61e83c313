// Hand fixtures of the shape functions: touching edges, shared vertices, edges that
// run together, holes, arcs meeting at tangents, vertex groups with many edges,
// inputs that pile up on one another (every one must end), tags and result codes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BooleanTestUtil.h"

using namespace booltest;

namespace {

constexpr double kPi = algotest::kPi;

// A full circle made of two half-turn arcs. The last number of an arc is its bulge, the tangent of
// a quarter of its sweep, so a half turn gives tan(45 degrees) = 1. Positive runs clockwise and
// negative counter-clockwise; this disc runs clockwise.
InterfaceContour* Disc(double cx, double cy, double r)
{
    return Contour({Arc({cx - r, cy}, {cx + r, cy}, 1.0), Arc({cx + r, cy}, {cx - r, cy}, 1.0)});
}

// The number of result shapes and their summed area. A negative area switches both checks off for
// that operation, whatever shapes says.
struct Expect {
    std::size_t shapes;
    double area;
};

struct Fixture {
    std::string name;
    std::function<void(Shapes&)> build;
    Expect orResult, andResult, combineResult;
};

// Area common to two circles of radius r whose centres lie d apart, for d from 0 to 2r. At d = 0
// it gives the whole disc, 2 * r * r * acos(0) = pi * r * r, and at d = 2r it gives 0.
double LensArea(double r, double d)
{
    return 2 * r * r * std::acos(d / (2 * r)) - 0.5 * d * std::sqrt(4 * r * r - d * d);
}

// Results are listed in the order or, and, combine. Combine keeps what an odd number of shapes
// covers and holds pieces of different inputs apart, so two squares sharing an edge are one shape
// under or but two under combine. The crossing bars must stay last, because a later test takes
// them with back().
std::vector<Fixture> Fixtures()
{
    return {
        {"touching edges",
         [](Shapes& s) {
             s.Add({Polygon(Rect(0, 0, 1, 1))}, 1);
             s.Add({Polygon(Rect(1, 0, 2, 1))}, 2);
         },
         {1, 2.0},
         {0, 0.0},
         {2, 2.0}},
        {"touching edge of different length",
         [](Shapes& s) {
             s.Add({Polygon(Rect(0, 0, 1, 3))}, 1);
             s.Add({Polygon(Rect(1, 1, 2, 2))}, 2);
         },
         {1, 4.0},
         {0, 0.0},
         {2, 4.0}},
        {"shared vertex",
         [](Shapes& s) {
             s.Add({Polygon(Rect(0, 0, 1, 1))}, 1);
             s.Add({Polygon(Rect(1, 1, 2, 2))}, 2);
         },
         {2, 2.0},
         {0, 0.0},
         {2, 2.0}},
        {"overlapping collinear edges",
         [](Shapes& s) {
             s.Add({Polygon(Rect(0, 0, 2, 1))}, 1);
             s.Add({Polygon(Rect(1, 0, 3, 1))}, 2);
         },
         {1, 3.0},
         {1, 1.0},
         {2, 2.0}},
        {"identical shapes",
         [](Shapes& s) {
             s.Add({Polygon(Rect(0, 0, 2, 1))}, 1);
             s.Add({Polygon(Rect(0, 0, 2, 1))}, 2);
         },
         {1, 2.0},
         {1, 2.0},
         {0, 0.0}},
        {"island in a hole",
         [](Shapes& s) {
             s.Add({Polygon(Rect(0, 0, 10, 10)), Polygon(Rect(2, 2, 8, 8))}, 1);
             s.Add({Polygon(Rect(4, 4, 6, 6))}, 2);
         },
         {2, 68.0},
         {0, 0.0},
         {2, 68.0}},
        {"hole covered",
         [](Shapes& s) {
             // The second square fills the hole of 36 and overlaps the ring by 64 - 36 = 28.
             // Combine leaves the outer rim, 100 - 64 = 36, and the former hole, 36, from
             // different inputs: two shapes, 72.
             s.Add({Polygon(Rect(0, 0, 10, 10)), Polygon(Rect(2, 2, 8, 8))}, 1);
             s.Add({Polygon(Rect(1, 1, 9, 9))}, 2);
         },
         {1, 100.0},
         {1, 28.0},
         {2, 72.0}},
        {"hole touching the outline",
         [](Shapes& s) {
             // The hole's left edge lies on the outline at x = 0, so the ring opens into one C of
             // 100 - 48 = 52; the far unit square makes 53.
             s.Add({Polygon(Rect(0, 0, 10, 10)), Polygon(Rect(0, 2, 8, 8))}, 1);
             s.Add({Polygon(Rect(20, 0, 21, 1))}, 2);
         },
         {2, 53.0},
         {0, 0.0},
         {2, 53.0}},
        {"discs crossing",
         [](Shapes& s) {
             s.Add({Disc(0, 0, 1)}, 1);
             s.Add({Disc(1, 0.3, 1)}, 2);
         },
         {1, 2 * kPi - LensArea(1, std::hypot(1, 0.3))},
         {1, LensArea(1, std::hypot(1, 0.3))},
         {2, 2 * kPi - 2 * LensArea(1, std::hypot(1, 0.3))}},
        {"discs touching outside",
         [](Shapes& s) {
             s.Add({Disc(0, 0, 1)}, 1);
             s.Add({Disc(2, 0, 1)}, 2);
         },
         {2, 2 * kPi},
         {0, 0.0},
         {2, 2 * kPi}},
        {"disc touching inside",
         [](Shapes& s) {
             s.Add({Disc(0, 0, 2)}, 1);
             s.Add({Disc(1, 0, 1)}, 2);
         },
         {1, 4 * kPi},
         {1, kPi},
         {1, 3 * kPi}},
        {"arc tangent to a line",
         [](Shapes& s) {
             s.Add({Disc(0, 1, 1)}, 1);
             s.Add({Polygon(Rect(-2, -1, 2, 0))}, 2);
         },
         {2, kPi + 4.0},
         {0, 0.0},
         {2, kPi + 4.0}},
        {"one circle cut into arcs two ways",
         [](Shapes& s) {
             s.Add({Disc(0, 0, 1)}, 1);
             const double c = std::cos(2 * kPi / 3), d = std::sin(2 * kPi / 3);
             // Three arcs of a third of a turn each, counter-clockwise.
             const double b = -std::tan(2 * kPi / 3 / 4);
             // The corners sit at 0, 120 and 240 degrees, while the disc is split at 0 and 180.
             // Arcs that coincide over just part of their length must be matched for combine to
             // come out empty.
             s.Add({Contour({Arc({1, 0}, {c, d}, b), Arc({c, d}, {c, -d}, b), Arc({c, -d}, {1, 0}, b)})}, 2);
         },
         {1, kPi},
         {1, kPi},
         {0, 0.0}},
        {"half disc on a disc",
         [](Shapes& s) {
             s.Add({Disc(0, 0, 1)}, 1);
             s.Add({Contour({Arc({-1, 0}, {1, 0}, 1.0), Line({1, 0}, {-1, 0})})}, 2);
         },
         {1, kPi},
         {1, kPi / 2},
         {1, kPi / 2}},
        {"48 wedges at one vertex",
         [](Shapes& s) {
             for (int i = 0; i < 48; ++i) {
                 // Wedge i spans 7.5 degrees and shares a full edge with each neighbour. The union
                 // drops those inner edges and becomes one 48-sided polygon.
                 const double a = 2 * kPi * i / 48, b = 2 * kPi * (i + 1) / 48;
                 s.Add({Polygon({{0, 0}, {std::cos(a), std::sin(a)}, {std::cos(b), std::sin(b)}})}, i + 1);
             }
         },
         {1, 48 * 0.5 * std::sin(2 * kPi / 48)},
         {0, 0.0},
         {48, 48 * 0.5 * std::sin(2 * kPi / 48)}},
        {"40 bars crossing at one point",
         [](Shapes& s) {
             for (int i = 0; i < 40; ++i) {
                 // The bars lie 4.5 degrees apart over half a turn. The -1.0 entries below leave
                 // the loop checks as the only ones made on their results here.
                 const double a = kPi * i / 40;
                 const double c = std::cos(a), d = std::sin(a);
                 // A bar of 4 x 0.02 centred on the origin.
                 s.Add({Polygon({{-2 * c + 0.01 * d, -2 * d - 0.01 * c},
                                 {2 * c + 0.01 * d, 2 * d - 0.01 * c},
                                 {2 * c - 0.01 * d, 2 * d + 0.01 * c},
                                 {-2 * c - 0.01 * d, -2 * d + 0.01 * c}})},
                       i + 1);
             }
         },
         {1, -1.0},
         {1, -1.0},
         {0, -1.0}},
    };
}

}  // namespace

// Checks counts, areas and loops of three operations per fixture. A code other than ShapeDone ends
// the whole test, because ASSERT_EQ returns from it, and later fixtures then do not run.
TEST(ShapeFixtures, UnionOverlapAndCombination)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        Shapes in;
        f.build(in);
        Shapes orOut, andOut, combineOut;
        ASSERT_EQ(ShapeOr(in.list, orOut.list, 0.001, nullptr, {}), ShapeDone);
        ASSERT_EQ(ShapeAnd(in.list, andOut.list, 0.001, -1, true, nullptr, {}), ShapeDone);
        ASSERT_EQ(ShapeCombine(in.list, combineOut.list, 0.001, nullptr, {}), ShapeDone);
        const struct {
            const char* op;
            Shapes& out;
            Expect want;
        } rows[] = {{"or", orOut, f.orResult},
                    {"and", andOut, f.andResult},
                    {"combine", combineOut, f.combineResult}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.op);
            // Skips count and area alone; the loop checks further down still see these results.
            if (row.want.area < 0.0)
                continue;  // checked below against GEOS-free invariants only
            EXPECT_EQ(row.out.list.size(), row.want.shapes);
            EXPECT_NEAR(TotalArea(row.out.list), row.want.area, 1e-6);
        }
        // Every result loop is closed: each segment starts where the previous ended.
        for (Shapes* out : {&orOut, &andOut, &combineOut})
            for (const InterfaceShape* s : out->list)
                for (const InterfaceContour* c : s->contours) {
                    ASSERT_FALSE(c->segments.empty());
                    for (std::size_t i = 0; i < c->segments.size(); ++i) {
                        const InterfaceSegment* a = c->segments[i];
                        // The index wraps, so the joint between the last segment and the first is
                        // checked too.
                        const InterfaceSegment* b = c->segments[(i + 1) % c->segments.size()];
                        EXPECT_NEAR(a->end.x, b->start.x, 1e-9);
                        EXPECT_NEAR(a->end.y, b->start.y, 1e-9);
                    }
                    // Outer loops clockwise, holes counter-clockwise (y up).
                    EXPECT_EQ(ContourSignedArea(*c) < 0.0, c->outer == 1);
                }
    }
}

TEST(ShapeFixtures, CrossingBarsCoverTheirUnionOnce)
{
    const Fixture f = Fixtures().back();
    Shapes in;
    f.build(in);
    Shapes out;
    ASSERT_EQ(ShapeOr(in.list, out.list, 0.001, nullptr, {}), ShapeDone);
    // Points along each bar, off the centre, are inside the union exactly once.
    for (int i = 0; i < 40; ++i) {
        // The extra 1e-4 radians moves a sample at most 1.7e-4 off the centre line, against a half
        // width of 0.01. At t = 0.5 neighbouring bars are about 0.039 apart, more than their
        // width, so a sample lies in one bar.
        const double a = kPi * i / 40 + 1e-4;
        for (double t : {-1.7, -0.9, 0.5, 1.3})
            EXPECT_EQ(CountInside(out.list, {t * std::cos(a), t * std::sin(a)}), 1);
    }
    // Seen from the origin this point lies at about 61 degrees, between the bars at 58.5 and 63,
    // and it misses the nearer one's centre line by about 0.037.
    EXPECT_EQ(CountInside(out.list, {0.5, 0.9}), 0);
}

// Piles of shapes on top of one another: every call ends, with a code.
TEST(ShapeFixtures, PiledUpInputsEnd)
{
    // Offsets add up: the 30th copy is shifted by 8.7e-4, 4.35e-3 and 0.29 in the last three rows,
    // against a tolerance argument of 0.001.
    const struct {
        const char* name;
        double step;  // offset between copies
        int copies;
    } rows[] = {{"exact copies", 0.0, 30},
                {"copies within the tolerance", 3e-5, 30},
                {"copies just beyond the tolerance", 1.5e-4, 30},
                {"copies far apart", 0.01, 30}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        for (int i = 0; i < row.copies; ++i) {
            const double o = row.step * i;
            // The corners move by different amounts and directions, the third left and up, the
            // fourth sideways only. Copies are therefore distorted, not just shifted, and their
            // edges can cross at very small angles.
            in.Add(
                {Polygon({{o, o}, {3 + o, o * 0.5}, {2 - o, 2 + o}, {o * 0.3, 3}}), Disc(1.5 + o, 1.2, 0.4)},
                i + 1);
        }
        Shapes orOut, andOut, combineOut;
        const int orCode = ShapeOr(in.list, orOut.list, 0.001, nullptr, {});
        const int andCode = ShapeAnd(in.list, andOut.list, 0.001, -1, false, nullptr, {});
        const int combineCode = ShapeCombine(in.list, combineOut.list, 0.001, nullptr, {});
        if (row.step == 0.0) {
            ASSERT_EQ(orCode, ShapeDone);
            ASSERT_EQ(andCode, ShapeDone);
            ASSERT_EQ(combineCode, ShapeDone);
            EXPECT_NEAR(TotalArea(orOut.list), TotalArea(andOut.list), 1e-9);
            EXPECT_GT(TotalArea(orOut.list), 0.0);
            EXPECT_TRUE(combineOut.list.empty());  // 30 copies: covered an even number of times
        }
        for (int code : {orCode, andCode, combineCode})
            EXPECT_TRUE(code == ShapeDone || code == AlgoDegenerate) << code;
    }
}

// The expected areas are those of a true circle, so 2e-3 has to hold both the error of the Bezier
// circle and that of following it within 0.001. The rectangle covers 8 and its left edge halves
// the blob, which leaves pi / 2 outside it.
TEST(ShapeFixtures, BeziersAreFollowedWithinTheTolerance)
{
    Shapes in;
    // A blob of four cubic Beziers approximating a circle of radius 1.
    const double k = 0.5522847498;
    in.Add({Contour({Cubic({1, 0}, {1, k}, {k, 1}, {0, 1}), Cubic({0, 1}, {-k, 1}, {-1, k}, {-1, 0}),
                     Cubic({-1, 0}, {-1, -k}, {-k, -1}, {0, -1}), Cubic({0, -1}, {k, -1}, {1, -k}, {1, 0})})},
           1);
    in.Add({Polygon(Rect(0, -2, 2, 2))}, 2);
    Shapes out;
    ASSERT_EQ(ShapeOr(in.list, out.list, 0.001, nullptr, {}), ShapeDone);
    EXPECT_NEAR(TotalArea(out.list), 8.0 + kPi / 2, 2e-3);
    Shapes both;
    ASSERT_EQ(ShapeAnd(in.list, both.list, 0.001, -1, false, nullptr, {}), ShapeDone);
    EXPECT_NEAR(TotalArea(both.list), kPi / 2, 2e-3);
}
