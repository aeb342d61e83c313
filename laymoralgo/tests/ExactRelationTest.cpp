// The exact side-of-line sign against integer arithmetic, and the exact shared-interior
// test against GEOS on pieces laid vertex on vertex and then a few roundings apart or into
// each other: the touching cases an outside checker judges.

#include "laymoralgo/geometry/NExact.h"

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

NShape Outline(const std::vector<NPos>& pts)
{
    return NShape(NPolygon(pts.data(), static_cast<int>(pts.size())));
}

NShape Moved(NShape s, double dx, double dy)
{
    s.Translate(dx, dy);
    return s;
}

// x moved by k units of its last digit.
double Digits(double x, int k)
{
    for (; k > 0; --k)
        x = std::nextafter(x, HUGE_VAL);
    for (; k < 0; ++k)
        x = std::nextafter(x, -HUGE_VAL);
    return x;
}

}  // namespace

TEST(ExactRelation, TheSideOfALineAgreesWithIntegerArithmetic)
{
    // Coordinates on a grid of 2^-40 below 1024: scaled by 2^40 they are whole numbers, and
    // the cross product of their differences fits 128 bits.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long long> coord(0, (1LL << 50) - 1), step(-(1LL << 20), 1LL << 20),
        times(-(1LL << 29), 1LL << 29);
    std::uniform_int_distribution<int> nudge(-1, 1);
    const double unit = std::ldexp(1.0, -40);
    int collinear = 0, wrongByPlainDoubles = 0;
    for (int n = 0; n < 20000; ++n) {
        // b and c a whole number of steps from a along one direction, c nudged off it.
        const long long ax = coord(rng) / 2, ay = coord(rng) / 2, dx = step(rng), dy = step(rng);
        const long long s = times(rng), t = times(rng);
        const long long bx = ax + s * dx, by = ay + s * dy;
        const long long cx = ax + t * dx + nudge(rng), cy = ay + t * dy + nudge(rng);
        const __int128 exact =
            static_cast<__int128>(bx - ax) * (cy - ay) - static_cast<__int128>(by - ay) * (cx - ax);
        const int want = exact > 0 ? 1 : exact < 0 ? -1 : 0;
        const NPos a(ax * unit, ay * unit), b(bx * unit, by * unit), c(cx * unit, cy * unit);
        ASSERT_EQ(OrientSign(a, b, c), want) << n;
        const double plain = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        collinear += want == 0;
        wrongByPlainDoubles += (plain > 0 ? 1 : plain < 0 ? -1 : 0) != want;
    }
    // The cases are the hard ones: some collinear, many that plain doubles get wrong.
    EXPECT_GT(collinear, 1000);
    EXPECT_GT(wrongByPlainDoubles, 30);
}

TEST(ExactRelation, TouchingIsNotMeetingButARoundingIntoEachOtherIs)
{
    const NShape sq = laymortest::Rect(0, 0, 10, 10);
    const double x = 140.00500021769943;
    NShape hole = laymortest::Rect(0, 0, 30, 30);
    const std::vector<NPos> inner = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
    hole.AddHole(NPolygon(inner.data(), 4));
    const struct {
        const char* what;
        NShape a, b;
        bool meet;
    } cases[] = {
        {"edge on edge", sq, Moved(sq, 10, 0), false},
        {"corner on corner", sq, Moved(sq, 10, 10), false},
        {"apart", sq, Moved(sq, 10.5, 0), false},
        {"the same square", sq, sq, true},
        {"a digit into it, the same height", Moved(sq, x, 3), Moved(sq, Digits(x + 10, -1), 3), true},
        {"a digit away, the same height", Moved(sq, x, 3), Moved(sq, Digits(x + 10, 1), 3), false},
        {"filling a hole exactly", hole, Moved(sq, 10, 10), false},
        {"in a hole a digit too far", hole, laymortest::Rect(Digits(10, 1), 10, Digits(20, 1), 20), true},
        {"corners on the square's edges", sq, Outline({{5, 0}, {0, 5}, {5, 10}, {10, 5}}), true},
        {"a corner on an edge from outside", sq, Outline({{10, 5}, {14, 9}, {14, 1}}), false},
        {"a slanted edge along a slanted edge", Outline({{0, 0}, {4, 2}, {4, 0}}),
         Outline({{0, 0}, {0, 2}, {4, 2}}), false},
        {"across a slanted edge", Outline({{0, 0}, {4, 2}, {4, 0}}), Outline({{0, 0}, {0, 2}, {4, 1.5}}),
         true},
    };
    laymortest::Geos geos;
    for (const auto& c : cases) {
        EXPECT_EQ(InteriorsMeetExactly(c.a, c.b), c.meet) << c.what;
        EXPECT_EQ(InteriorsMeetExactly(c.b, c.a), c.meet) << c.what << ", the other way";
        EXPECT_EQ(geos.InteriorsMeet(c.a, c.b), c.meet) << c.what << " (GEOS)";
    }
    EXPECT_EQ(LocateExactly(hole, NPos(15, 15)), NWhere::Outside);
    EXPECT_EQ(LocateExactly(hole, NPos(15, 20)), NWhere::Boundary);
    EXPECT_EQ(LocateExactly(hole, NPos(5, 5)), NWhere::Inside);
}

TEST(ExactRelation, PiecesLaidVertexOnVertexAgreeWithGeos)
{
    // Garment pieces and rectangles at places no binary fraction holds, a vertex of the
    // second laid on a vertex of the first, then moved a few digits each way.
    std::vector<NShape> shapes;
    for (int k = 0; k < 6; ++k) {
        std::vector<NPos> pts;
        for (const laymortest::Pt& p : laymortest::GarmentOutline(k, 1.0))
            pts.emplace_back(p.x + 40.005000217699461, p.y + 16.011396023418502);
        shapes.push_back(Outline(pts));
    }
    shapes.push_back(laymortest::Rect(0.1, 0.3, 27.7, 13.1));
    laymortest::Geos geos;
    std::mt19937 rng(11);
    int meeting = 0, apart = 0;
    for (int n = 0; n < 4000; ++n) {
        const NShape& a = shapes[rng() % shapes.size()];
        const NShape& b0 = shapes[rng() % shapes.size()];
        const NPos& va = a.Outer()[static_cast<int>(rng() % a.Outer().Count())];
        const NPos& vb = b0.Outer()[static_cast<int>(rng() % b0.Outer().Count())];
        const double dx = va.x - vb.x, dy = va.y - vb.y;
        NShape b = Moved(b0, dx, dy);
        const int kx = static_cast<int>(rng() % 7) - 3, ky = static_cast<int>(rng() % 7) - 3;
        for (int i = 0; i < b.Outer().Count(); ++i) {
            NPos& p = b.Outer()[i];
            p.x = Digits(p.x, kx);
            p.y = Digits(p.y, ky);
        }
        const bool want = geos.InteriorsMeet(a, b);
        ASSERT_EQ(InteriorsMeetExactly(a, b), want) << n;
        ASSERT_EQ(InteriorsMeetExactly(b, a), want) << n;
        (want ? meeting : apart) += 1;
    }
    EXPECT_GT(meeting, 500);
    EXPECT_GT(apart, 500);
}
