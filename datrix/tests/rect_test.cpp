#include <gtest/gtest.h>

#include "datrix/DblRect.h"
#include "datrix/Line.h"
#include "datrix/PointType.h"

namespace {

void ExpectRect(const CDblRect& r, double x1, double y1, double x2, double y2)
{
    EXPECT_DOUBLE_EQ(r.xmin, x1);
    EXPECT_DOUBLE_EQ(r.ymin, y1);
    EXPECT_DOUBLE_EQ(r.xmax, x2);
    EXPECT_DOUBLE_EQ(r.ymax, y2);
}

CPointType P(double x, double y) { return CPointType(x, y, 0); }

}  // namespace

TEST(DblRect, ConstructionKeepsBoundsAsGiven)
{
    CDblRect r;
    ExpectRect(r, 0, 0, 0, 0);
    EXPECT_EQ(r.GetType(), OBJ_DBLRECT);
    EXPECT_EQ(r.GetID(), -1);
    ExpectRect(CDblRect(1, 2, 3, 4), 1, 2, 3, 4);

    CDblRect fromPoints(P(5, 1), P(2, 3));  // a right of b: not reordered
    ExpectRect(fromPoints, 5, 1, 2, 3);
    EXPECT_LT(fromPoints.Width(), 0);
    fromPoints.NormalizeRect();
    ExpectRect(fromPoints, 2, 1, 5, 3);
    CDblRect upside(0, 4, 1, 2);
    upside.NormalizeRect();
    ExpectRect(upside, 0, 2, 1, 4);

    CDblRect copy(fromPoints);
    ExpectRect(copy, 2, 1, 5, 3);
    copy = CDblRect(7, 8, 9, 10);
    ExpectRect(copy, 7, 8, 9, 10);
}

TEST(DblRect, Measures)
{
    const CDblRect r(1, 2, 5, 8);
    EXPECT_DOUBLE_EQ(r.Width(), 4);
    EXPECT_DOUBLE_EQ(r.Height(), 6);
    EXPECT_DOUBLE_EQ(r.Area(), 24);
    EXPECT_DOUBLE_EQ(r.CenterX(), 3);
    EXPECT_DOUBLE_EQ(r.CenterY(), 5);
    const CPointType c = r.Center(), lo = r.MinPoint(), hi = r.MaxPoint();
    EXPECT_DOUBLE_EQ(c.x, 3);
    EXPECT_DOUBLE_EQ(c.y, 5);
    EXPECT_DOUBLE_EQ(c.z, 0);
    EXPECT_DOUBLE_EQ(lo.x, 1);
    EXPECT_DOUBLE_EQ(lo.y, 2);
    EXPECT_DOUBLE_EQ(hi.x, 5);
    EXPECT_DOUBLE_EQ(hi.y, 8);
}

TEST(DblRect, PointAndRectangleTests)
{
    const CDblRect r(0, 0, 10, 10);
    struct PointCase {
        double x, y;
        int inside;
    };
    const PointCase points[] = {{5, 5, 1}, {0, 5, 0},  {10, 5, 0},       {5, 10, 0},
                                {0, 0, 0}, {-1, 5, 0}, {9.999, 0.001, 1}};
    for (const PointCase& c : points) {
        const CPointType p = P(c.x, c.y);
        EXPECT_EQ(r.PointInRect(&p), c.inside) << c.x << "," << c.y;
    }
    struct RectCase {
        const char* name;
        CDblRect o;
        int meets;
    };
    const RectCase rects[] = {
        {"shares an edge", {10, 2, 12, 4}, 1}, {"touches a corner", {10, 10, 11, 11}, 1},
        {"overlaps", {5, 5, 15, 15}, 1},       {"inside", {2, 2, 3, 3}, 1},
        {"around", {-1, -1, 11, 11}, 1},       {"right of it", {10.5, 0, 12, 10}, 0},
        {"below it", {0, -3, 10, -0.1}, 0},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(r.IntersectRect(c.o), c.meets) << c.name;
        EXPECT_EQ(c.o.IntersectRect(r), c.meets) << c.name << " (reversed)";
    }
}

TEST(DblRect, ChangesOfExtent)
{
    CDblRect r(0, 0, 2, 2);
    r.ResizeRect(CDblRect(-1, 1, 1, 5));
    ExpectRect(r, -1, 0, 2, 5);

    // Bounding a set of points starts from the first point.
    const CPointType pts[] = {P(3, 4), P(1, 6), P(5, -2), P(2, 2)};
    CDblRect box(pts[0], pts[0]);
    for (const CPointType& p : pts)
        box.ReSizeByPoint(&p);
    ExpectRect(box, 1, -2, 5, 6);

    CDblRect g(1, 1, 2, 2);
    g.InflateRect(0.5);
    ExpectRect(g, 0.5, 0.5, 2.5, 2.5);
    g.Move(P(1, -1));
    ExpectRect(g, 1.5, -0.5, 3.5, 1.5);

    CDblRect s(1, 1, 2, 2);
    s.ScaleRect(2);  // about the origin
    ExpectRect(s, 2, 2, 4, 4);
}

TEST(DblRect, IntersectLineRect)
{
    const CDblRect r(0, 0, 10, 10);
    struct Case {
        const char* name;
        CPointType a, b;  // two points of the unbounded line
        int result;
        double ax, ay, bx, by;
    };
    const Case cases[] = {
        {"vertical through the middle", P(4, -3), P(4, 1), 1, 4, 0, 4, 10},
        {"horizontal through the middle", P(-5, 3), P(0, 3), 1, 0, 3, 10, 3},
        {"vertical on a border", P(10, 0), P(10, 1), 0, 0, 0, 0, 0},
        {"horizontal on a border", P(0, 0), P(1, 0), 0, 0, 0, 0, 0},
        {"vertical outside", P(11, 0), P(11, 1), 0, 0, 0, 0, 0},
        {"bottom to top", P(2, 0), P(3, 10), 1, 2, 0, 3, 10},
        {"bottom to right", P(5, 0), P(6, 1), 1, 5, 0, 10, 5},
        {"bottom to left", P(5, 0), P(4, 1), 1, 5, 0, 0, 5},
        {"top to left", P(5, 10), P(4, 9), 1, 5, 10, 0, 5},
        {"top to right", P(5, 10), P(6, 9), 1, 5, 10, 10, 5},
        {"left to right", P(0, 2), P(10, 3), 1, 0, 2, 10, 3},
        {"left side to a corner", P(0, 5), P(10, 10), 1, 0, 5, 10, 10},
        {"bottom to a corner", P(5, 0), P(10, 10), 1, 5, 0, 10, 10},
        {"through one corner only", P(0, 10), P(1, 11), 0, 0, 0, 0, 0},
        {"diagonal through two corners", P(-1, -1), P(1, 1), 1, 0, 0, 10, 10},
        {"misses", P(0, 20), P(1, 21), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLine line(c.a, c.b, 1, 0);
        CPointType a = P(-99, -99), b = P(-99, -99);
        ASSERT_EQ(r.IntersectLineRect(line, a, b), c.result);
        if (!c.result)
            continue;
        // Either order of the two ends is a clip; the table gives the order made.
        EXPECT_NEAR(a.x, c.ax, 1e-9);
        EXPECT_NEAR(a.y, c.ay, 1e-9);
        EXPECT_NEAR(b.x, c.bx, 1e-9);
        EXPECT_NEAR(b.y, c.by, 1e-9);
    }
}
