// Segment and corner tests of the matching overlap check.

#include "laymoralgo/geometry/NMatch.h"

#include <gtest/gtest.h>

namespace {

// Checks the two geometric tests behind the matching overlap check: segments that cross or contain
// a point, and corners made of two segments that conflict. Seg and Corner build them from plain
// coordinates; a corner runs through three points with the middle one as its apex. The tables
// concentrate on the limits, where touching, lying along each other or meeting close to an end
// must not count as a crossing.
NMatchSeg Seg(double x0, double y0, double x1, double y1) { return NMatchSeg(NVec2(x0, y0), NVec2(x1, y1)); }

NMatchCorner Corner(double x0, double y0, double x1, double y1, double x2, double y2)
{
    return NMatchCorner(Seg(x0, y0, x1, y1), Seg(x1, y1, x2, y2));
}

}  // namespace

TEST(MatchSeg, CrossingCases)
{
    // A meeting point is judged by its fraction along each segment: 999.5 / 1000 = 0.9995 already
    // counts as the end, and 12 / 10 = 1.2 lies past it. The oblique pair meets at (5, 5), halfway
    // along both.
    const struct {
        const char* name;
        NMatchSeg a, b;
        bool crosses;
    } cases[] = {
        {"end to start", Seg(0, 0, 10, 0), Seg(10, 0, 10, 10), false},
        {"plus sign", Seg(-5, 0, 5, 0), Seg(0, -5, 0, 5), true},
        {"at 0.9995 along the first", Seg(0, 0, 1000, 0), Seg(999.5, -5, 999.5, 5), false},
        {"at 0.9995 along the second", Seg(-5, 999.5, 5, 999.5), Seg(0, 0, 0, 1000), false},
        {"beyond an end", Seg(0, 0, 10, 0), Seg(12, -5, 12, 5), false},
        // Cross product 0.9 in size: parallel, however long.
        {"nearly parallel", Seg(0, 0, 1000, 0), Seg(0, -0.0005, 900, 0.0005), false},
        {"oblique through both", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0), true},
    };
    for (const auto& c : cases) {
        // Crosses records its progress in the segment, so it works on copies of the const table
        // rows. State 3 is expected whatever the answer.
        NMatchSeg a = c.a, b = c.b;
        EXPECT_EQ(a.Crosses(b), c.crosses) << c.name;
        EXPECT_EQ(a.state, 3) << c.name;
    }
}

TEST(MatchSeg, ContainsCases)
{
    // The slack is relative to the length and applies at both ends: -0.005 / 10 = -0.0005 passes,
    // while 10.02 / 10 = 1.002 does not. A segment of no length contains nothing, not even its own
    // point.
    const struct {
        NMatchSeg s;
        NVec2 p;
        bool contains;
    } cases[] = {
        {Seg(0, 0, 0, 10), {0, 10.005}, true},  // t = 1.0005
        {Seg(0, 0, 0, 10), {0, 10.02}, false},
        {Seg(0, 0, 0, 10), {0.5, 5}, false},
        {Seg(0, 0, 10, 0), {-0.005, 0}, true},
        {Seg(0, 0, 10, 10), {20, 20}, true},  // oblique: on the line, no range test
        {Seg(0, 0, 10, 10), {5, 6}, false},
        {Seg(3, 3, 3, 3), {3, 3}, false},  // degenerate
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.s.Contains(c.p), c.contains) << c.p.x << "," << c.p.y;
}

TEST(MatchCorner, AngleAndSector)
{
    NMatchCorner c = Corner(0, 0, 10, 0, 10, 10);
    EXPECT_NEAR(c.ComputeAngle().angle, 90, 1e-9);
    EXPECT_TRUE(c.IsJoined());
    EXPECT_TRUE(c.InSector(NVec2(5, 5)));
    EXPECT_FALSE(c.InSector(NVec2(15, -5)));
    // Points on an arm, including its far end, are outside the sector.
    EXPECT_FALSE(c.InSector(NVec2(5, 0)));
    EXPECT_FALSE(c.InSector(NVec2(10, 5)));
    EXPECT_FALSE(c.InSector(NVec2(0, 0)));
    // The second arm begins at x 11 instead of 10, so there is no common apex and Apex answers
    // with the marker value -999.
    NMatchCorner open(Seg(0, 0, 10, 0), Seg(11, 0, 11, 10));
    EXPECT_FALSE(open.IsJoined());
    EXPECT_EQ(open.Apex().x, -999);
}

TEST(MatchCorner, ConflictCases)
{
    // Equal corners pass because points on an arm are not in the sector. In the second row the
    // arms cross at (5, 0), and the apex (5, 5) also lies inside the other sector, so that row
    // does not tell the two reasons apart.
    const struct {
        const char* name;
        NMatchCorner a, b;
        bool conflicts;
    } cases[] = {
        {"equal corners lie along each other", Corner(0, 0, 10, 0, 10, 10), Corner(0, 0, 10, 0, 10, 10),
         false},
        {"an arm crosses an arm", Corner(5, -5, 5, 5, 15, 5), Corner(0, 0, 10, 0, 10, 10), true},
        {"far apart", Corner(100, 100, 110, 100, 110, 110), Corner(0, 0, 10, 0, 10, 10), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.Conflicts(c.b), c.conflicts) << c.name;
}
