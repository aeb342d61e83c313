// Match polygons: corner measures, the start vertex and the editing operations.

#include "laymoralgo/core/NComp.h"
#include "laymoralgo/core/NMatchPoly.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Checks NMatchPoly on polygons small enough to work out by hand. Poly fills in the points, sets
// the given start vertex and measures the corners, but does not choose a start, so a test that
// depends on the choice calls ChooseStart itself. Xs reduces a polygon to its x coordinates, which
// lets the editing tests compare vertex order in one line. The edits tested that way return a new
// polygon, and the checks follow where the start vertex ends up in it.
NMatchPoly Poly(std::initializer_list<NVec2> pts, int start = 0)
{
    NMatchPoly p(static_cast<int>(pts.size()), 1, 7, NVec2(0, 0));
    int i = 0;
    for (const NVec2& v : pts)
        p.Vertex(i++).point = v;
    p.SetStart(start);
    p.ComputeAngles();
    return p;
}

// The x coordinates of the vertices in index order (the tests give every vertex its own x).
std::vector<double> Xs(const NMatchPoly& p)
{
    std::vector<double> out;
    for (int i = 0; i < p.Count(); ++i)
        out.push_back(p.Vertex(i).point.x);
    return out;
}

}  // namespace

TEST(MatchPoly, RectangleCorners)
{
    NMatchPoly ccw = Poly({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ccw.Vertex(i).angle, 90, 1e-9) << i;
    EXPECT_NEAR(ccw.Vertex(0).dirOut, 0, 1e-9);
    EXPECT_NEAR(ccw.Vertex(1).dirOut, 90, 1e-9);
    EXPECT_NEAR(ccw.Vertex(0).lenOut, 10, 1e-9);
    EXPECT_NEAR(ccw.Vertex(1).lenOut, 5, 1e-9);
    EXPECT_TRUE(ccw.IsRectangle());
    // Vertices 0 and 3 tie at x 0; the lower one, (0, 0), wins.
    ccw.ChooseStart();
    EXPECT_EQ(ccw.Start(), 0);

    // The same rectangle listed clockwise: each corner is measured on the other side, 360 - 90 =
    // 270, so IsRectangle holds only for counter-clockwise order.
    NMatchPoly cw = Poly({{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    EXPECT_NEAR(cw.Vertex(0).angle, 270, 1e-9);
    EXPECT_FALSE(cw.IsRectangle());
}

TEST(MatchPoly, StartAndOrigin)
{
    NMatchPoly p = Poly({{5, 7}, {8, 7}, {8, 9}});
    // Everything shifts by (-5, -7), so (8, 9) ends at (3, 2). Vertex 0 is both the start and the
    // lower left corner here.
    p.MoveToOrigin();
    EXPECT_EQ(p.Vertex(0).point.x, 0);
    EXPECT_EQ(p.Vertex(0).point.y, 0);
    EXPECT_EQ(p.Vertex(1).point.x, 3);
    EXPECT_EQ(p.Vertex(2).point.y, 2);

    NMatchPoly q = Poly({{4, 4}, {1, 3}, {1, 1}, {6, 0}});
    q.ChooseStart();
    EXPECT_EQ(q.Start(), 2) << "leftmost, then lowest";
    // Used vertices drop out of the choice: (1, 1) goes first, then (1, 3) is the leftmost left.
    // With all four used the start falls back to index 0, although (4, 4) is not leftmost.
    q.Vertex(2).MarkUsed();
    q.ChooseStart();
    EXPECT_EQ(q.Start(), 1);
    for (int i = 0; i < 4; ++i)
        q.Vertex(i).MarkUsed();
    q.ChooseStart();
    EXPECT_EQ(q.Start(), 0);
    EXPECT_EQ(q.CountUsed(), 4);
    NMatchPoly empty;
    empty.ChooseStart();
    EXPECT_EQ(empty.Start(), -1);
}

TEST(MatchPoly, RemoveVerticesFromTheStart)
{
    // Removal begins at the start vertex and wraps: start 4 with n 2 takes indices 4 and 0. The
    // new start is the vertex that followed the removed run, so in the second case index 1 is the
    // old vertex 3. Asking for more than there are leaves an empty polygon with start -1.
    const struct {
        int start, n;
        std::vector<double> xs;
        int newStart;
    } cases[] = {
        {4, 2, {1, 2, 3}, 0},
        {1, 2, {0, 3, 4}, 1},
        {0, 9, {}, -1},
    };
    for (const auto& c : cases) {
        NMatchPoly p = Poly({{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}}, c.start);
        const NMatchPoly r = p.RemoveVertices(c.n);
        EXPECT_EQ(Xs(r), c.xs) << c.start;
        EXPECT_EQ(r.Start(), c.newStart) << c.start;
        EXPECT_EQ(p.Count(), 5) << "the receiver is unchanged";
    }
}

TEST(MatchPoly, ReverseSpliceSimplify)
{
    NMatchPoly p = Poly({{0, 0}, {1, 0}, {2, 5}, {3, 5}}, 1);
    const NMatchPoly r = p.Reversed();
    EXPECT_EQ(Xs(r), (std::vector<double>{3, 2, 1, 0}));
    // The start stays on the same vertex, x 1, whose index becomes 4 - 1 - 1 = 2.
    EXPECT_EQ(r.Start(), 2);

    NMatchPoly other(3, 1, 9, NVec2(10, 0));
    other.Vertex(0).point = NVec2(0, 0);
    other.Vertex(1).point = NVec2(0.5, 0);
    other.Vertex(2).point = NVec2(0.25, 1);
    other.SetStart(1);
    // The other polygon goes in right after the receiver's start, read from its own start and
    // around (0.5, 0.25, 0) and shifted by its position, 10. The receiver's start and id are kept.
    const NMatchPoly s = p.Splice(other);
    EXPECT_EQ(Xs(s), (std::vector<double>{0, 1, 10.5, 10.25, 10, 2, 3}));
    EXPECT_EQ(s.Start(), 1);
    EXPECT_EQ(s.Id(), 7);

    // A repeated vertex and one in the middle of a straight edge go; a triangle stays.
    for (const NMatchPoly& q : {Poly({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                Poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}})}) {
        const NMatchPoly t = q.Simplify();
        EXPECT_EQ(t.Count(), 4);
        EXPECT_TRUE(t.IsRectangle());
    }
    NMatchPoly tri = Poly({{0, 0}, {4, 0}, {0, 3}});
    EXPECT_EQ(tri.Simplify().Count(), 3);
}

TEST(MatchPoly, FromAComponent)
{
    const NPos pts[] = {{5, 5}, {15, 5}, {15, 10}, {5, 10}};
    NComp c{NShape(NPolygon(pts, 4))};
    c.itsID = 42;
    c.quantity = 6;
    // Id and quantity are set before this conversion because it takes them over.
    NMatchPoly p(c);
    EXPECT_EQ(p.Id(), 42);
    EXPECT_EQ(p.Quantity(), 6);
    ASSERT_EQ(p.Count(), 4);
    // The minima are searched for so that the check does not depend on the vertex order the
    // component hands over.
    double minx = 1e9, miny = 1e9;
    for (int i = 0; i < 4; ++i) {
        minx = std::min(minx, p.Vertex(i).point.x);
        miny = std::min(miny, p.Vertex(i).point.y);
    }
    EXPECT_EQ(minx, 0);
    EXPECT_EQ(miny, 0);
    EXPECT_EQ(p.Vertex(p.Start()).point.x, 0);
    EXPECT_EQ(p.Vertex(p.Start()).point.y, 0);
}
