#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "misc/Contour.h"

namespace {

constexpr double pi = std::numbers::pi;

const std::vector<InterfacePoint> kSquareCW{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const std::vector<InterfacePoint> kSquareCCW{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(MyContour, EmptyInputGivesOnePoint)
{
    const tagCutNode cut{1, 2, 3};
    for (int closed : {0, 1}) {
        myContour c(nullptr, 5, closed, &cut, 1);
        ASSERT_EQ(c.GetSize(), 1);
        EXPECT_EQ(c[0].x, 0);
        EXPECT_EQ(c[0].y, 0);
        EXPECT_EQ(c.getNumNodes(), 0);  // cuts need two points
        EXPECT_EQ(c.getCW(), closed ? 1 : 0);
        EXPECT_EQ(c.getArea(), 0);
        EXPECT_EQ(c.getPerimeter(), 0);
        EXPECT_EQ(c.anglePoint(0), pi);
        EXPECT_EQ(c.isBreakPoint(0), 1);
        EXPECT_EQ(c.getEdgeLength(0, 0), 0);
    }
    myContour zero(kSquareCW.data(), 0, 1, &cut, 1);
    EXPECT_EQ(zero.GetSize(), 1);
    const myContour def;
    EXPECT_EQ(def.GetSize(), 1);
    EXPECT_TRUE(def.IsClosed());
    EXPECT_EQ(def.getCW(), 1);
}

TEST(MyContour, MeasuresOfTheUnitSquare)
{
    struct Case {
        const std::vector<InterfacePoint>* pts;
        int closed;
        int cw;
        double area, perimeter;
    };
    const Case cases[] = {
        {&kSquareCW, 1, 1, 1.0, 4.0},
        {&kSquareCCW, 1, -1, 1.0, 4.0},
        {&kSquareCW, 0, 0, 0.0, 3.0},
    };
    for (const Case& c : cases) {
        const myContour k(c.pts->data(), int(c.pts->size()), c.closed, nullptr, 0);
        EXPECT_EQ(k.getCW(), c.cw);
        EXPECT_DOUBLE_EQ(k.getArea(), c.area);
        EXPECT_DOUBLE_EQ(k.getPerimeter(), c.perimeter);
        EXPECT_EQ(k.getXmin(), 0);
        EXPECT_EQ(k.getXmax(), 1);
        EXPECT_EQ(k.getYmin(), 0);
        EXPECT_EQ(k.getYmax(), 1);
        EXPECT_EQ(k.getXsize(), 1);
        EXPECT_EQ(k.getYcenter(), 0.5);
        EXPECT_EQ(k.getNumNodes(), 0);
    }
    // A flat closed contour has area 0 and counts as clockwise.
    const std::vector<InterfacePoint> flat{{0, 0}, {2, 0}, {5, 0}};
    const myContour f(flat.data(), 3, 1, nullptr, 0);
    EXPECT_EQ(f.getCW(), 1);
    EXPECT_EQ(f.getArea(), 0);
    EXPECT_DOUBLE_EQ(f.getPerimeter(), 10);
    EXPECT_EQ(f.getXcenter(), 2.5);
}

TEST(MyContour, CutsAreCopiedAndKeptWithTheContour)
{
    const std::vector<tagCutNode> cuts{{0, 2, 101}, {~2, 0, -1}};
    myContour* c = miscGetContour(kSquareCW.data(), 4, 1, cuts);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getNumNodes(), 2);
    EXPECT_EQ(c->CutNodes()[1].start, -3);
    EXPECT_EQ(c->CutNodes()[0].layer, 101);
    const myContour copy(*c);
    EXPECT_EQ(copy.getNumNodes(), 2);
    EXPECT_EQ(copy.getCW(), 1);
    EXPECT_DOUBLE_EQ(copy.getArea(), 1);
    myContour assigned;
    assigned = *c;
    EXPECT_EQ(assigned.GetSize(), 4);
    EXPECT_EQ(assigned.getNumNodes(), 2);
    miscFreeContour(c);
    EXPECT_EQ(c, nullptr);
    miscFreeContour(c);  // a null pointer: nothing happens
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(copy.CutNodes()[0].length, 2);  // the copy owns its cuts

    // No cut nodes with a null array or a count below 1.
    const myContour none(kSquareCW.data(), 4, 1, cuts.data(), 0);
    EXPECT_EQ(none.getNumNodes(), 0);
    const myContour none2(kSquareCW.data(), 4, 1, nullptr, 3);
    EXPECT_EQ(none2.getNumNodes(), 0);
}

TEST(MyContour, EdgeLengthsWrap)
{
    const std::vector<InterfacePoint> pts{{0, 0}, {3, 0}, {3, 4}};
    const myContour c(pts.data(), 3, 1, nullptr, 0);
    EXPECT_EQ(c.getEdgeLength(0, 0), 3);
    EXPECT_EQ(c.getEdgeLength(2, 0), 5);  // back to the first point
    EXPECT_EQ(c.getEdgeLength(0, 1), 5);  // backwards from the first point
    EXPECT_EQ(c.getEdgeLength(1, 1), 3);
    // Outside the points: no length rather than a read past the array.
    EXPECT_EQ(c.getEdgeLength(3, 0), 0);
    EXPECT_EQ(c.getEdgeLength(-1, 0), 0);
}

TEST(MyContour, AngleAtPoints)
{
    const std::vector<InterfacePoint> pts{{0, 0}, {1, 0}, {2, 0}, {2, 1}};
    const myContour c(pts.data(), 4, 0, nullptr, 0);
    EXPECT_NEAR(c.anglePoint(1), pi, 1e-12);          // straight
    EXPECT_NEAR(c.anglePoint(2), 3 * pi / 2, 1e-12);  // left turn by pi/2
    EXPECT_NEAR(c.anglePoint(6), 3 * pi / 2, 1e-12);  // taken modulo the count
    EXPECT_EQ(c.anglePoint(-1), pi);
    const myContour sq(kSquareCW.data(), 4, 1, nullptr, 0);  // clockwise: right turns
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sq.anglePoint(i), pi / 2, 1e-12) << i;
    const myContour ccw(kSquareCCW.data(), 4, 1, nullptr, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ccw.anglePoint(i), 3 * pi / 2, 1e-12) << i;
}

TEST(MyContour, BreakPoints)
{
    // Open: a straight stretch, a right turn, a slight bend. The angle at the first
    // point (which wraps to the last) stays below pi.
    const std::vector<InterfacePoint> open{{0, 0}, {1, 0}, {2, 0}, {2, -1}, {2.05, -2}, {2.1, -3}};
    const myContour o(open.data(), 6, 0, nullptr, 0);
    struct Case {
        int index, expected;
    };
    const Case openCases[] = {
        {0, 1},  // always
        {1, 0},  // straight
        {2, 1},  // turn right by pi/2: below 0.9 pi
        {3, 0},  // a slight bend
        {5, 1},  // last point of an open contour
        {6, 0},  // index equal to the count
        {-1, 0},
    };
    for (const Case& c : openCases)
        EXPECT_EQ(o.isBreakPoint(c.index), c.expected) << c.index;

    // Turned upwards, the first point's angle is above pi and every point counts.
    const std::vector<InterfacePoint> up{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2.05, 2}, {2.1, 3}};
    const myContour u(up.data(), 6, 0, nullptr, 0);
    EXPECT_EQ(u.isBreakPoint(1), 1);
    EXPECT_EQ(u.isBreakPoint(3), 1);
    // An open contour breaks where it turns by more than a tenth of pi either way.
    const std::vector<InterfacePoint> left{{0, 0}, {1, 0}, {2, 0}, {2.5, 0.3}, {3, 0.3}, {3, -4}};
    const myContour lt(left.data(), 6, 0, nullptr, 0);
    EXPECT_GT(lt.anglePoint(2), 1.1 * pi);
    EXPECT_EQ(lt.isBreakPoint(2), 1);
    EXPECT_EQ(lt.isBreakPoint(1), 0);

    // Every point of a contour with fewer than four points.
    const std::vector<InterfacePoint> line{{0, 0}, {1, 0}, {2, 0}};
    const myContour l(line.data(), 3, 1, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l.isBreakPoint(i), 1);
    EXPECT_EQ(l.isBreakPoint(3), 0);

    // Closed clockwise square: right-angle corners are all below 0.9 pi.
    const myContour sq(kSquareCW.data(), 4, 1, nullptr, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sq.isBreakPoint(i), 1);

    // Closed contour, counter-clockwise: the first angle is above pi, so every
    // point counts.
    const std::vector<InterfacePoint> ccw{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    const myContour k(ccw.data(), 5, 1, nullptr, 0);
    EXPECT_EQ(k.isBreakPoint(1), 1);

    // Closed clockwise with a straight point: not a break point (pi - a0 > 0.001).
    const std::vector<InterfacePoint> cw{{0, 0}, {0, 2}, {2, 2}, {2, 1}, {2, 0}};
    const myContour w(cw.data(), 5, 1, nullptr, 0);
    EXPECT_EQ(w.isBreakPoint(3), 0);
    EXPECT_EQ(w.isBreakPoint(2), 1);
}

TEST(MyContour, NearestPoint)
{
    const std::vector<InterfacePoint> open{{0, 0}, {1, 0}, {2, 0}, {2, -1}};
    const myContour c(open.data(), 4, 0, nullptr, 0);
    ASSERT_EQ(c.isBreakPoint(1), 0);
    EXPECT_EQ(c.findNearestPoint({1.1, 0.2}, 1), 1);
    EXPECT_EQ(c.findNearestPoint({1.1, 0.2}, 0), 2);  // point 1 is no break point
    EXPECT_EQ(c.findNearestPoint({0.5, 0}, 1), 0);    // tie: the earlier point
    EXPECT_EQ(c.findNearestPoint({1.5, 0}, 1), 1);
    EXPECT_EQ(c.findNearestPoint({9, -9}, 1), 3);
}

}  // namespace
