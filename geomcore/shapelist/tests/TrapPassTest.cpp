// The zero-width trap pass: without a trap width the visible parts, with one the
// faces with their colour groups and the boundaries between them, divided into
// runs that name the face across and the matching run there.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "../../boolean/tests/BooleanTestUtil.h"
#include "geomcore/shapelist/TrapPass.h"

using namespace booltest;

namespace {

struct Pass {
    PointDeque points;
    GeomSegmentStore store;
    std::deque<GeomShapeRecord*> faces;
    std::deque<TrapFaceInfo> infos;
    std::deque<TrapBoundary> boundaries;
    Shapes out;
    ~Pass()
    {
        for (GeomShapeRecord* f : faces)
            delete f;
    }
    std::unique_ptr<TrapParameters> parameters;
    void Run(Shapes& in, double width, const TrapGroups* groups = nullptr)
    {
        parameters = std::make_unique<TrapParameters>(TrapTypeFollow, TrapBorderJoined, TrapCornerLimited,
                                                      groups, width, 0.0, 0.0);
        RunZeroTrapPass(in.list, out.list, 0.001, *parameters, &points, &store, faces, infos, boundaries);
    }
};

// Every boundary's runs cover it in order, and every run's partner lies on the
// run's neighbour and names the run's boundary back.
void CheckRuns(const Pass& p)
{
    for (const TrapBoundary& b : p.boundaries) {
        ASSERT_FALSE(b.runs.empty());
        EXPECT_EQ(b.runs.front().first, b.first);
        EXPECT_EQ(b.runs.back().end, b.end);
        for (std::size_t r = 0; r + 1 < b.runs.size(); ++r)
            EXPECT_EQ(b.runs[r].end, b.runs[r + 1].first);
        for (const NeighbourRun& run : b.runs) {
            ASSERT_NE(run.neighbour, nullptr);
            ASSERT_NE(run.partner, nullptr);
            EXPECT_NE(run.neighbour->face, b.face);
            EXPECT_EQ(run.partner->neighbour, &b);
        }
    }
}

}  // namespace

TEST(TrapPass, WithoutWidthHandsOutTheVisibleParts)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    in.Add({Polygon(Rect(1, 1, 3, 3))}, 2);
    Pass p;
    p.Run(in, 0.0);
    Shapes weld;
    ASSERT_EQ(ZeroTrapWeld(in.list, weld.list, 0.001), ShapeDone);
    ASSERT_EQ(p.out.list.size(), weld.list.size());
    for (std::size_t i = 0; i < weld.list.size(); ++i) {
        EXPECT_EQ(p.out.list[i]->tag, weld.list[i]->tag);
        EXPECT_NEAR(ShapeArea(*p.out.list[i]), ShapeArea(*weld.list[i]), 1e-12);
    }
    EXPECT_TRUE(p.faces.empty());
    EXPECT_TRUE(p.boundaries.empty());
}

TEST(TrapPass, OneShapeOrApartGivesNoBoundary)
{
    Shapes one;
    one.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    Pass a;
    a.Run(one, 1.0);
    EXPECT_TRUE(a.faces.empty());
    EXPECT_TRUE(a.out.list.empty());
    Shapes apart;
    apart.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    apart.Add({Polygon(Rect(5, 0, 7, 2))}, 2);
    Pass b;
    b.Run(apart, 1.0);
    EXPECT_EQ(b.faces.size(), 2u);
    EXPECT_TRUE(b.boundaries.empty());
    for (const GeomShapeRecord* f : b.faces)
        EXPECT_EQ(TrapGroupOf(*f), -1);  // no groups
}

// A small square on a larger one: its one contour borders the lower face all
// round (one boundary, one run), as does the lower face's hole, and the two runs
// are each other's partners; the faces take their groups.
TEST(TrapPass, SquareOnALargerOneBordersItAllRound)
{
    Shapes in;
    in.Add({Polygon(Rect(1, 1, 2, 2))}, 1);
    in.Add({Polygon(Rect(0, 0, 4, 4))}, 2);
    TrapGroup low{reinterpret_cast<void*>(2)}, high{reinterpret_cast<void*>(1)};
    const TrapGroups groups{&low, &high};
    Pass p;
    p.Run(in, 1.0, &groups);
    ASSERT_EQ(p.faces.size(), 2u);
    ASSERT_EQ(p.boundaries.size(), 2u);
    CheckRuns(p);
    const TrapBoundary* small = nullptr;
    const TrapBoundary* hole = nullptr;
    for (const TrapBoundary& b : p.boundaries)
        (TrapTagOf(*b.face) == reinterpret_cast<void*>(1) ? small : hole) = &b;
    ASSERT_TRUE(small && hole);
    EXPECT_EQ(TrapGroupOf(*small->face), 1);
    EXPECT_EQ(TrapGroupOf(*hole->face), 0);
    EXPECT_TRUE(TrapGroupGreater(*small, *hole));
    EXPECT_EQ(small->first, 0);
    EXPECT_EQ(small->end, static_cast<int>(small->contour->segments.size()));
    ASSERT_EQ(small->runs.size(), 1u);
    ASSERT_EQ(hole->runs.size(), 1u);
    EXPECT_EQ(small->runs[0].partner, &hole->runs[0]);
    EXPECT_EQ(hole->runs[0].partner, &small->runs[0]);
    EXPECT_EQ(hole->contour, hole->face->contours[1]);  // the lower face's hole
}

// Stacks of overlapping squares: every linked segment lies on exactly one
// boundary, the runs cover their boundaries, and partners link back.
TEST(TrapPass, BoundariesCoverEveryLinkedSegment)
{
    for (int set = 0; set < 20; ++set) {
        algotest::Lcg rng{static_cast<uint32_t>(300 + set)};
        Shapes in;
        const int n = 3 + rng.Below(4);
        for (int i = 0; i < n; ++i) {
            const double x = rng.In(0, 6), y = rng.In(0, 6);
            in.Add({Polygon(Rect(x, y, x + rng.In(1, 5), y + rng.In(1, 5)))}, i + 1);
        }
        Pass p;
        p.Run(in, 0.5);
        SCOPED_TRACE(set);
        CheckRuns(p);
        std::set<std::pair<const GeomContour*, int>> seen;
        for (const TrapBoundary& b : p.boundaries) {
            const int count = static_cast<int>(b.contour->segments.size());
            const int length = b.end > b.first ? b.end - b.first : b.end + count - b.first;
            for (int j = 0; j < length; ++j)
                EXPECT_TRUE(seen.insert({b.contour, (b.first + j) % count}).second);
        }
        EXPECT_FALSE(p.boundaries.empty());
    }
}

// Heap addresses as tags come back unchanged, on the visible parts and on the
// faces.
TEST(TrapPass, HeapAddressesAsTagsComeBack)
{
    auto a = std::make_unique<int>(1);
    auto b = std::make_unique<int>(2);
    for (double width : {0.0, 1.0}) {
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 2, 2))}, reinterpret_cast<intptr_t>(a.get()));
        in.Add({Polygon(Rect(1, 1, 3, 3))}, reinterpret_cast<intptr_t>(b.get()));
        Pass p;
        p.Run(in, width);
        std::set<void*> tags;
        for (const InterfaceShape* s : p.out.list)
            tags.insert(s->tag);
        for (const GeomShapeRecord* f : p.faces)
            tags.insert(TrapTagOf(*f));
        EXPECT_EQ(tags, (std::set<void*>{a.get(), b.get()})) << width;
    }
}
