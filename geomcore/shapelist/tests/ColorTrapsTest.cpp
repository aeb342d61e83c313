// Colour traps: without a width the visible parts; with one, bands of the width on
// the lower group's side of every shared stretch, inside the neighbour's visible
// part (GEOS), by trap type, border and corner; one union per group; tags that
// are heap addresses unchanged. The trap-run split, the strip's caps and its
// bounded retries on their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "../../boolean/tests/GeosShapes.h"
#include "../../kernel/tests/AlgoTestUtil.h"
#include "GarmentOutlines.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/ColorTraps.h"
#include "geomcore/shapelist/TrapGeometry.h"
#include "geomcore/shapelist/TrapStrip.h"

using namespace booltest;

namespace {

void* Tag(intptr_t t) { return reinterpret_cast<void*>(t); }

struct Traps {
    Shapes out;
    bool ok = false;
    Traps(Shapes& in, const TrapGroups& groups, double width, int type = TrapTypeFollow,
          int border = TrapBorderJoined, int corner = TrapCornerLimited, double keepAway = 0.0)
    {
        ok = BuildColorTraps(in.list, groups, out.list, width, keepAway, static_cast<enumTrapType>(type),
                             static_cast<enumTrapBorder>(border), static_cast<enumTrapCorner>(corner), 0.001,
                             nullptr, {0.0, 100.0});
    }
    // The shapes that came out with the tag.
    std::deque<InterfaceShape*> Of(void* tag) const
    {
        std::deque<InterfaceShape*> got;
        for (InterfaceShape* s : out.list)
            if (s->tag == tag)
                got.push_back(s);
        return got;
    }
};

// Two groups: tag 1 low (group 0), tag 2 high (group 1), every other tag in none.
struct TwoGroups {
    TrapGroup low{Tag(1)}, high{Tag(2)};
    TrapGroups groups{&low, &high};
};

Geom Union(Oracle& geos, const std::deque<InterfaceShape*>& shapes)
{
    Geom all = geos.Shapes(shapes);
    return geos.Own(GEOSUnaryUnion_r(geos.ctx, all.get()));
}

Geom Rectangle(Oracle& geos, double x0, double y0, double x1, double y1)
{
    std::vector<InterfacePoint> pts = Rect(x0, y0, x1, y1);
    pts.push_back(pts.front());
    return geos.Own(
        GEOSGeom_createPolygon_r(geos.ctx, GEOSGeom_createLinearRing_r(geos.ctx, geos.Seq(pts)), nullptr, 0));
}

// What the high group gained over its own face, and how much of that lies outside
// the low group's visible part.
struct Band {
    double area = 0.0;
    double outsideNeighbour = 0.0;
};

// What came out under the tag beyond the face.
Geom GainedOver(const Traps& t, Oracle& geos, const Geom& face, void* tag)
{
    const Geom got = Union(geos, t.Of(tag));
    return geos.Own(GEOSDifference_r(geos.ctx, got.get(), face.get()));
}

Band BandOf(const Traps& t, Oracle& geos, const Geom& highFace)
{
    const Geom low = Union(geos, t.Of(Tag(1)));
    const Geom band = GainedOver(t, geos, highFace, Tag(2));
    const Geom outside = geos.Own(GEOSDifference_r(geos.ctx, band.get(), low.get()));
    return {geos.Area(band), geos.Area(outside)};
}

}  // namespace

// Without a width (zero or below) the visible parts come out as the weld makes
// them, whatever the groups and the style.
TEST(ColorTraps, WithoutWidthTheVisibleParts)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 3, 3))}, 1);
    in.Add({Polygon(garmentoutline::Outline(7u, 60, 2, 2))}, 2);
    in.Add({Polygon(Rect(1, -2, 6, 1))}, 3);
    Shapes weld;
    ASSERT_EQ(ZeroTrapWeld(in.list, weld.list, 0.001), ShapeDone);
    TwoGroups g;
    for (double width : {0.0, -1.0}) {
        Traps t(in, g.groups, width, TrapTypeAngled, TrapBorderPerNeighbour, TrapCornerFree, 0.5);
        ASSERT_TRUE(t.ok);
        ASSERT_EQ(t.out.list.size(), weld.list.size());
        for (std::size_t i = 0; i < weld.list.size(); ++i) {
            EXPECT_EQ(t.out.list[i]->tag, weld.list[i]->tag);
            EXPECT_NEAR(ShapeArea(*t.out.list[i]), ShapeArea(*weld.list[i]), 1e-9);
        }
    }
}

TEST(ColorTraps, FewerThanTwoShapesGiveNothing)
{
    TwoGroups g;
    for (double width : {0.0, 0.5}) {
        Shapes none;
        EXPECT_TRUE(Traps(none, g.groups, width).out.list.empty());
        Shapes one;
        one.Add({Polygon(Rect(0, 0, 3, 3))}, 2);
        EXPECT_TRUE(Traps(one, g.groups, width).out.list.empty());
    }
}

// Two abutting rectangles, the high group's below the low group's, sharing 4 of
// their edges: for every trap type, border and corner the high group gains a band
// over the low one of width x shared length, less what the caps' slants take at
// the two ends (at most a width squared each), all of it inside the low group's
// visible part; the low group gains nothing.
struct StyleCase {
    int type, border, corner;
    double lowest, highest;  // the band's area, as multiples: w*L - k*w^2
};

void PrintTo(const StyleCase& c, std::ostream* os)
{
    *os << "type " << c.type << " border " << c.border << " corner " << c.corner;
}

class AbuttingRectangles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(AbuttingRectangles, BandOnTheLowSide)
{
    const StyleCase c = GetParam();
    const double w = 0.3, length = 4.0;
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 4, 2))}, 2);
    in.Add({Polygon(Rect(0, 2, 4, 5))}, 1);
    TwoGroups g;
    Traps t(in, g.groups, w, c.type, c.border, c.corner);
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.Of(Tag(1)).size(), 1u);
    ASSERT_EQ(t.Of(Tag(2)).size(), 1u);
    // Group order: the low group first.
    EXPECT_EQ(t.out.list.front()->tag, Tag(1));
    Oracle geos;
    const Band band = BandOf(t, geos, Rectangle(geos, 0, 0, 4, 2));
    EXPECT_GE(band.area, w * length - c.highest * w * w - 1e-6);
    EXPECT_LE(band.area, w * length - c.lowest * w * w + 1e-6);
    EXPECT_LT(band.outsideNeighbour, 1e-6);
    EXPECT_NEAR(ShapeArea(*t.Of(Tag(1)).front()), 12.0, 1e-9);
    // On the low side: nothing below the shared edge but the high face.
    const Geom high = Union(geos, t.Of(Tag(2)));
    const Geom below = Rectangle(geos, -10, -10, 10, 2);
    const Geom under = geos.Own(GEOSIntersection_r(geos.ctx, high.get(), below.get()));
    EXPECT_NEAR(geos.Area(under), 8.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Styles, AbuttingRectangles,
                         ::testing::Values(
                             // Following the high face's sides: they go straight on, so the band is a
                             // rectangle.
                             StyleCase{TrapTypeFollow, TrapBorderJoined, TrapCornerLimited, 0.0, 0.0},
                             // Caps at 45 and 135 degrees: a trapezoid.
                             StyleCase{TrapTypeAngled, TrapBorderJoined, TrapCornerLimited, 1.0, 1.0},
                             // Half way between the run and the low face's sides (which turn up): 45
                             // degrees again.
                             StyleCase{TrapTypeBisector, TrapBorderJoined, TrapCornerLimited, 1.0, 1.0},
                             StyleCase{TrapTypePlain, TrapBorderJoined, TrapCornerLimited, 0.0, 0.0},
                             StyleCase{TrapTypeFollow, TrapBorderPerNeighbour, TrapCornerLimited, 0.0, 0.0},
                             StyleCase{TrapTypeFollow, TrapBorderGrouped, TrapCornerLimited, 0.0, 0.0},
                             StyleCase{TrapTypePlain, TrapBorderGrouped, TrapCornerFree, 0.0, 0.0},
                             StyleCase{TrapTypeAngled, TrapBorderPerNeighbour, TrapCornerFree, 1.0, 1.0}));

// The high face's top borders three low faces side by side: per neighbour, three
// trapezoids (each loses w^2 to its 45-degree caps); grouped and joined, one over
// all three.
TEST(ColorTraps, BorderPerNeighbourOrGrouped)
{
    const double w = 0.3;
    TrapGroup low{Tag(1), Tag(3), Tag(4)}, high{Tag(2)};
    const TrapGroups groups{&low, &high};
    const auto bandArea = [&](int border) {
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 3, 1))}, 2);
        in.Add({Polygon(Rect(0, 1, 1, 2))}, 1);
        in.Add({Polygon(Rect(1, 1, 2, 2))}, 3);
        in.Add({Polygon(Rect(2, 1, 3, 2))}, 4);
        Traps t(in, groups, w, TrapTypeAngled, border);
        EXPECT_TRUE(t.ok);
        Oracle geos;
        const Geom band = GainedOver(t, geos, Rectangle(geos, 0, 0, 3, 1), Tag(2));
        // The low group comes out as one union under its first face's tag.
        EXPECT_EQ(t.Of(Tag(1)).size(), 1u);
        EXPECT_TRUE(t.Of(Tag(3)).empty());
        return geos.Area(band);
    };
    EXPECT_NEAR(bandArea(TrapBorderPerNeighbour), 3 * (w * 1 - w * w), 1e-6);
    EXPECT_NEAR(bandArea(TrapBorderGrouped), w * 3 - w * w, 1e-6);
    EXPECT_NEAR(bandArea(TrapBorderJoined), w * 3 - w * w, 1e-6);
}

// A small high square on a large low one: a ring band all round it, clipped to
// the low face; with the corner limited the ring's corners are mitred (square),
// free they are not cut to a limit either, but never larger than the mitre.
TEST(ColorTraps, RingRoundAWholeContourByCorner)
{
    const double w = 0.3;
    TwoGroups g;
    std::map<int, double> areas;
    for (int corner : {TrapCornerLimited, TrapCornerFree}) {
        Shapes in;
        in.Add({Polygon(Rect(1, 1, 2, 2))}, 2);
        in.Add({Polygon(Rect(0, 0, 3, 3))}, 1);
        Traps t(in, g.groups, w, TrapTypeFollow, TrapBorderJoined, corner);
        ASSERT_TRUE(t.ok);
        Oracle geos;
        const Band band = BandOf(t, geos, Rectangle(geos, 1, 1, 2, 2));
        EXPECT_LT(band.outsideNeighbour, 1e-6);
        areas[corner] = band.area;
        // The low group's visible part keeps its hole: 9 - 1.
        ASSERT_EQ(t.Of(Tag(1)).size(), 1u);
        EXPECT_NEAR(ShapeArea(*t.Of(Tag(1)).front()), 8.0, 1e-9);
    }
    // Four sides of w x 1, four mitred corners of w x w.
    EXPECT_NEAR(areas[TrapCornerLimited], 4 * w + 4 * w * w, 1e-6);
    // Round corners at the least (a quarter circle each).
    EXPECT_GE(areas[TrapCornerFree], 4 * w + std::acos(-1.0) * w * w - 1e-3);
    EXPECT_LE(areas[TrapCornerFree], areas[TrapCornerLimited] + 1e-6);
}

// A band that would leave the neighbour is cut to it: the high square reaches
// past the low one's corner, so its band stops at the low face's edges.
TEST(ColorTraps, BandCutToTheNeighbour)
{
    const double w = 0.3;
    TwoGroups g;
    Shapes in;
    in.Add({Polygon(Rect(2, 2, 5, 5))}, 2);
    in.Add({Polygon(Rect(0, 0, 4, 4))}, 1);
    for (int type : {TrapTypeFollow, TrapTypeAngled, TrapTypeBisector, TrapTypePlain}) {
        Traps t(in, g.groups, w, type);
        ASSERT_TRUE(t.ok);
        Oracle geos;
        const Band band = BandOf(t, geos, Rectangle(geos, 2, 2, 5, 5));
        EXPECT_LT(band.outsideNeighbour, 1e-6) << type;
        // Along the two stretches of 2 inside the low square, within the corners.
        EXPECT_GT(band.area, 2 * (w * 2) - 3 * w * w) << type;
        EXPECT_LT(band.area, 2 * (w * 2) + w * w + 1e-6) << type;
    }
}

// A positive keep-away distance keeps the band off the neighbour's holes: the
// low face has a hole (a third shape in a lower group shows through it) near the
// high face; the band stays the distance away from it.
TEST(ColorTraps, KeepAwayFromTheNeighboursHoles)
{
    const double w = 0.5;
    TrapGroup lowest{Tag(3)}, low{Tag(1)}, high{Tag(2)};
    const TrapGroups groups{&lowest, &low, &high};
    const auto band = [&](double keepAway) {
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 4, 2))}, 2);
        in.Add({Polygon(Rect(0, 2, 4, 6)), Polygon({{1, 2.3}, {1, 3}, {3, 3}, {3, 2.3}})}, 1);
        in.Add({Polygon(Rect(-1, -1, 5, 7))}, 3);
        Traps t(in, groups, w, TrapTypePlain, TrapBorderJoined, TrapCornerLimited, keepAway);
        EXPECT_TRUE(t.ok);
        Oracle geos;
        return GainedOver(t, geos, Rectangle(geos, 0, 0, 4, 2), Tag(2));
    };
    Oracle geos;
    const Geom hole = Rectangle(geos, 1, 2.3, 3, 3);
    const Geom near = band(0.0);
    const Geom kept = band(0.1);
    double d = 0.0;
    GEOSDistance_r(geos.ctx, kept.get(), hole.get(), &d);
    EXPECT_GT(d, 0.1 - 1e-3);
    // Without it the band runs up to the hole (it borders the lowest face there).
    GEOSDistance_r(geos.ctx, near.get(), hole.get(), &d);
    EXPECT_LT(d, 1e-6);
}

// Stacks of garment outlines in four groups: one union per group (the shapes of
// a group do not overlap, and they carry the tag of the group's first face), in
// group order; every band lies inside the visible parts of lower groups, and the
// groups' output covers the stack's union.
TEST(ColorTraps, OneUnionPerGroup)
{
    std::vector<std::unique_ptr<int>> owners;
    std::vector<TrapGroup> sets(4);
    Shapes in;
    std::vector<void*> tags;
    for (int k = 0; k < 12; ++k) {
        owners.push_back(std::make_unique<int>(k));
        void* tag = owners.back().get();
        tags.push_back(tag);
        sets[static_cast<std::size_t>(k % 4)].insert(tag);
        in.Add({Polygon(garmentoutline::Outline(40u + static_cast<unsigned>(k), 80, 25.0 * (k % 4),
                                                20.0 * (k / 4)))},
               reinterpret_cast<intptr_t>(tag));
    }
    TrapGroups groups;
    for (TrapGroup& s : sets)
        groups.push_back(&s);
    Shapes visible;
    ASSERT_EQ(ZeroTrapWeld(in.list, visible.list, 0.001), ShapeDone);
    Traps t(in, groups, 0.3);
    ASSERT_TRUE(t.ok);
    Oracle geos;
    std::set<void*> allowed(tags.begin(), tags.end());
    double gainedArea = 0.0;
    int lastGroup = -1;
    for (const InterfaceShape* s : t.out.list) {
        ASSERT_TRUE(allowed.count(s->tag)) << "a tag that no input carried";
        const int group = FindTrapGroup(s->tag, &groups);
        EXPECT_GE(group, lastGroup);
        lastGroup = group;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // The group's visible parts, and what came out for it.
        std::deque<InterfaceShape*> parts;
        for (InterfaceShape* v : visible.list)
            if (sets[k].count(v->tag))
                parts.push_back(v);
        std::deque<InterfaceShape*> got;
        std::set<void*> groupTags;
        for (InterfaceShape* s : t.out.list)
            if (sets[k].count(s->tag)) {
                got.push_back(s);
                groupTags.insert(s->tag);
            }
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(groupTags.size(), 1u);
        EXPECT_EQ(*groupTags.begin(), parts.front()->tag);
        const Geom mine = Union(geos, got);
        double sum = 0.0;
        for (const InterfaceShape* s : got)
            sum += ShapeArea(*s);
        EXPECT_NEAR(sum, geos.Area(mine), 1e-6 * sum);  // the shapes do not overlap
        const Geom own = Union(geos, parts);
        const Geom lost = geos.Own(GEOSDifference_r(geos.ctx, own.get(), mine.get()));
        EXPECT_LT(geos.Area(lost), 1e-6);
        // What the group gained lies over lower groups' visible parts.
        std::deque<InterfaceShape*> lower;
        for (InterfaceShape* v : visible.list)
            if (FindTrapGroup(v->tag, &groups) < static_cast<int>(k))
                lower.push_back(v);
        const Geom gained = geos.Own(GEOSDifference_r(geos.ctx, mine.get(), own.get()));
        if (lower.empty()) {
            EXPECT_LT(geos.Area(gained), 1e-6);
            continue;
        }
        const Geom under = Union(geos, lower);
        const Geom stray = geos.Own(GEOSDifference_r(geos.ctx, gained.get(), under.get()));
        EXPECT_LT(geos.Area(stray), 1e-4) << k;
        gainedArea += geos.Area(gained);
    }
    // The bands together: the width times the boundary that parts of different
    // groups share, within what the caps and corners add or take.
    double across = 0.0;
    for (std::size_t i = 0; i < visible.list.size(); ++i)
        for (std::size_t j = i + 1; j < visible.list.size(); ++j) {
            if (FindTrapGroup(visible.list[i]->tag, &groups) == FindTrapGroup(visible.list[j]->tag, &groups))
                continue;
            const Geom a = geos.Own(GEOSBoundary_r(geos.ctx, geos.Shape(*visible.list[i]).get()));
            const Geom b = geos.Own(GEOSBoundary_r(geos.ctx, geos.Shape(*visible.list[j]).get()));
            const Geom common = geos.Own(GEOSIntersection_r(geos.ctx, a.get(), b.get()));
            double length = 0.0;
            GEOSLength_r(geos.ctx, common.get(), &length);
            across += length;
        }
    ASSERT_GT(across, 10.0);
    EXPECT_NEAR(gainedArea, 0.3 * across, 0.05 * 0.3 * across);
}

// Heap addresses as tags come back as they went in, on trapped and untrapped
// groups alike, and for the faces in no group.
TEST(ColorTraps, HeapAddressesAsTagsComeBack)
{
    auto a = std::make_unique<double>(1), b = std::make_unique<double>(2), c = std::make_unique<double>(3);
    TrapGroup low{b.get()}, high{a.get()};
    const TrapGroups groups{&low, &high};
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, reinterpret_cast<intptr_t>(a.get()));
    in.Add({Polygon(Rect(1, 1, 3, 3))}, reinterpret_cast<intptr_t>(b.get()));
    in.Add({Polygon(Rect(10, 10, 12, 12))}, reinterpret_cast<intptr_t>(c.get()));
    Traps t(in, groups, 0.25);
    ASSERT_TRUE(t.ok);
    std::vector<void*> got;
    for (const InterfaceShape* s : t.out.list)
        got.push_back(s->tag);
    EXPECT_EQ(got, (std::vector<void*>{b.get(), a.get(), c.get()}));
}

// Two faces in no group that touch cannot be ordered: AlgoException 6; what the
// call made is released (the run under ASan/LSan shows no leak).
TEST(ColorTraps, TouchingFacesInNoGroupFail)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 7);
    in.Add({Polygon(Rect(2, 0, 4, 2))}, 8);
    const TrapGroups none;
    Shapes out;
    EXPECT_EQ(algotest::CodeOf([&] {
                  BuildColorTraps(in.list, none, out.list, 0.5, 0.0, TrapTypeFollow, TrapBorderJoined,
                                  TrapCornerLimited, 0.001, nullptr, {});
              }),
              AlgoInvalidInput);
    EXPECT_TRUE(out.list.empty());
}

// The split of a boundary's neighbour runs into trap runs, by border.
struct SplitCase {
    std::vector<bool> trapped;
    bool whole;
    int border;
    bool sameFace;
    std::vector<std::pair<std::size_t, std::size_t>> want;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << "border " << c.border << (c.whole ? " whole" : " partial") << (c.sameFace ? " same face" : "")
        << ":";
    for (bool t : c.trapped)
        *os << (t ? " T" : " -");
}

class TrapRunSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TrapRunSplit, Runs)
{
    const SplitCase c = GetParam();
    EXPECT_EQ(SplitTrapRuns(c.trapped, c.whole, c.border, c.sameFace), c.want);
}

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
INSTANTIATE_TEST_SUITE_P(
    Borders, TrapRunSplit,
    ::testing::Values(
        SplitCase{{true, true, true}, false, TrapBorderPerNeighbour, false, Runs{{0, 0}, {1, 1}, {2, 2}}},
        SplitCase{{true, true, true}, false, TrapBorderGrouped, false, Runs{{0, 2}}},
        SplitCase{{true, true, true}, true, TrapBorderJoined, false, Runs{{0, 2}}},
        SplitCase{{false, true, true, false, true}, false, TrapBorderGrouped, false, Runs{{1, 2}, {4, 4}}},
        // Whole, joined across the start: with border 0 always, else only when the
        // ends border the same face.
        SplitCase{{true, false, true}, true, TrapBorderJoined, false, Runs{{2, 0}}},
        SplitCase{{true, false, true}, true, TrapBorderGrouped, false, Runs{{0, 0}, {2, 2}}},
        SplitCase{{true, false, true}, true, TrapBorderGrouped, true, Runs{{2, 0}}},
        SplitCase{{true, true, false, true}, true, TrapBorderPerNeighbour, true, Runs{{1, 1}, {3, 0}}},
        // Border 0, the first trap run held back but the last runs untrapped: it
        // is built on its own (it was never built).
        SplitCase{{true, false, false}, true, TrapBorderJoined, false, Runs{{0, 0}}},
        SplitCase{{true, true, false, true, false}, true, TrapBorderJoined, false, Runs{{3, 3}, {0, 1}}},
        SplitCase{{false, false}, true, TrapBorderJoined, false, Runs{}},
        SplitCase{{true}, true, TrapBorderJoined, false, Runs{{0, 0}}}));

// Border 0 on a whole contour whose first run is trapped and whose last two are
// not: the first trap run still gets its band. A square over a low face, its
// right side under two higher faces: the three sides over the low face get their
// band wherever the contour starts.
TEST(ColorTraps, JoinedBorderBuildsAHeldBackRunAlone)
{
    const double w = 0.2;
    TrapGroup low{Tag(1)}, mid{Tag(2)}, top{Tag(3), Tag(4)};
    const TrapGroups groups{&low, &mid, &top};
    for (int rotation = 0; rotation < 4; ++rotation) {
        std::vector<InterfacePoint> square = Rect(1, 1, 3, 3);
        std::rotate(square.begin(), square.begin() + rotation, square.end());
        Shapes in;
        in.Add({Polygon(Rect(2, 0, 4, 2))}, 3);
        in.Add({Polygon(Rect(2, 2, 4, 4))}, 4);
        in.Add({Polygon(square)}, 2);
        in.Add({Polygon(Rect(0, 0, 4, 4))}, 1);
        Traps t(in, groups, w, TrapTypePlain, TrapBorderJoined);
        ASSERT_TRUE(t.ok);
        Oracle geos;
        const Geom band = GainedOver(t, geos, Rectangle(geos, 1, 1, 2, 3), Tag(2));
        // Sides of 2, 1 and 1 with two mitred corners.
        EXPECT_NEAR(geos.Area(band), w * 4 + 2 * w * w, 1e-6) << rotation;
    }
}

// The strip on its own: a straight run of two lines; Plain caps go from its ends
// straight to the side, Angled ones cut the side where their rays meet it; a
// type outside 0..3 is refused.
TEST(TrapStrip, PlainAndAngledCaps)
{
    PointDeque points;
    GeomSegmentStore store;
    for (const InterfacePoint& p : {InterfacePoint{0, 0}, InterfacePoint{2, 0}, InterfacePoint{5, 0}})
        points.push_back(p);
    std::deque<GeomSegment*> run{store.AddLine(&points[0], &points[1]),
                                 store.AddLine(&points[1], &points[2])};
    {
        TrapStripBuilder strip(run.cbegin(), run.cend(), &points, &store, 0.001, TrapTypePlain, 0.5, 3.0,
                               {0, 1}, {0, -1}, {0, 1}, {0, -1});
        GeomContour side(0);
        ASSERT_TRUE(strip.Build(side));
        ASSERT_GE(side.segments.size(), 3u);
        EXPECT_TRUE(PointsEqual(*side.segments.front()->start, {0, 0}, 1e-9));
        EXPECT_TRUE(PointsEqual(*side.segments.front()->end, {0, 0.5}, 1e-6));
        EXPECT_TRUE(PointsEqual(*side.segments.back()->start, {5, 0.5}, 1e-6));
        EXPECT_TRUE(PointsEqual(*side.segments.back()->end, {5, 0}, 1e-9));
        for (std::size_t i = 1; i < side.segments.size(); ++i)
            EXPECT_TRUE(PointsEqual(*side.segments[i - 1]->end, *side.segments[i]->start, 1e-6));
    }
    {
        // 45 and 135 degrees: the side is cut where the rays meet it.
        TrapStripBuilder strip(run.cbegin(), run.cend(), &points, &store, 0.001, TrapTypeAngled, 0.5, 3.0,
                               {0, 1}, {0, -1}, {0, 1}, {0, -1});
        GeomContour side(0);
        ASSERT_TRUE(strip.Build(side));
        EXPECT_TRUE(PointsEqual(*side.segments.front()->end, {0.5, 0.5}, 1e-6));
        EXPECT_TRUE(PointsEqual(*side.segments.back()->start, {4.5, 0.5}, 1e-6));
    }
    {
        TrapStripBuilder strip(run.cbegin(), run.cend(), &points, &store, 0.001, 7, 0.5, 3.0, {0, 1}, {0, -1},
                               {0, 1}, {0, -1});
        GeomContour side(0);
        EXPECT_EQ(algotest::CodeOf([&] { strip.Build(side); }), AlgoInvalidInput);
    }
}

// A run that starts with a segment of no length has no start tangent: every cap
// direction is along it (parallel), every retry fails the same way, and Build
// stops after its bound with false instead of trying for ever.
TEST(TrapStrip, CapRetriesAreBounded)
{
    PointDeque points;
    GeomSegmentStore store;
    for (const InterfacePoint& p : {InterfacePoint{0, 0}, InterfacePoint{0, 0}, InterfacePoint{5, 0}})
        points.push_back(p);
    std::deque<GeomSegment*> run{store.AddLine(&points[0], &points[1]),
                                 store.AddLine(&points[1], &points[2])};
    TrapStripBuilder strip(run.cbegin(), run.cend(), &points, &store, 0.001, TrapTypeAngled, 0.5, 3.0, {0, 1},
                           {0, -1}, {0, 1}, {0, -1});
    GeomContour side(0);
    EXPECT_FALSE(strip.Build(side));
    EXPECT_EQ(strip.capAttempts, TrapStripBuilder::kMaxCapAttempts);
}

// Follow caps where the face's boundary turns away from the band: a cap
// direction into the face (or back along the run) gives a line out to the width
// and an arc about the run's end point to the side, at both ends; fitted instead
// as cubic Beziers for a run that starts with one, their ends kept on the cap's.
TEST(TrapStrip, ArcCapsAndTheirFit)
{
    PointDeque points;
    GeomSegmentStore store;
    for (const InterfacePoint& p : {InterfacePoint{0, 0}, InterfacePoint{5, 0}})
        points.push_back(p);
    std::deque<GeomSegment*> run{store.AddLine(&points[0], &points[1])};
    TrapStripBuilder strip(run.cbegin(), run.cend(), &points, &store, 0.001, TrapTypeFollow, 0.5, 3.0,
                           {1, -1}, {1, 1}, {0, 1}, {0, -1});
    GeomContour side(0);
    ASSERT_TRUE(strip.Build(side));
    const std::deque<GeomSegment*>& s = side.segments;
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(s[0]->kind, GeomKindLine);
    EXPECT_EQ(s[1]->kind, GeomKindArc);
    EXPECT_EQ(s[s.size() - 2]->kind, GeomKindArc);
    EXPECT_EQ(s.back()->kind, GeomKindLine);
    EXPECT_TRUE(PointsEqual(*s.front()->start, {0, 0}, 1e-9));
    EXPECT_TRUE(PointsEqual(*s.front()->end, {0.5 / std::sqrt(2.0), -0.5 / std::sqrt(2.0)}, 1e-9));
    EXPECT_TRUE(PointsEqual(*s.back()->end, {5, 0}, 1e-9));
    for (std::size_t i = 1; i < s.size(); ++i)
        EXPECT_TRUE(PointsEqual(*s[i - 1]->end, *s[i]->start, 1e-6)) << i;
    // The arcs keep to the width about the run's ends.
    EXPECT_NEAR(s[1]->GetRadius(), 0.5, 1e-9);
    EXPECT_NEAR(s[s.size() - 2]->GetRadius(), 0.5, 1e-9);

    std::deque<GeomSegment*> fitted;
    strip.FitCap({s[0], s[1]}, fitted);
    ASSERT_FALSE(fitted.empty());
    for (GeomSegment* f : fitted)
        EXPECT_EQ(f->kind, GeomKindBezier3);
    EXPECT_TRUE(PointsEqual(*fitted.front()->start, *s[0]->start, 1e-12));
    EXPECT_TRUE(PointsEqual(*fitted.back()->end, *s[1]->end, 1e-12));
    for (std::size_t i = 1; i < fitted.size(); ++i)
        EXPECT_TRUE(PointsEqual(*fitted[i - 1]->end, *fitted[i]->start, 1e-9));
}

// Bisector caps where the low face's boundary goes straight on past the run's
// ends: half way between opposite directions is the run's normal, so the band is
// a rectangle (the Angled one a trapezoid).
TEST(ColorTraps, BisectorAlongTheNormalWhereTheNeighbourGoesStraightOn)
{
    const double w = 0.3;
    TwoGroups g;
    for (const auto& [type, want] :
         {std::pair{TrapTypeBisector, w * 2}, std::pair{TrapTypeAngled, w * 2 - w * w}}) {
        Shapes in;
        in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
        in.Add({Polygon(Rect(0, 2, 4, 5))}, 1);
        Traps t(in, g.groups, w, type);
        ASSERT_TRUE(t.ok);
        Oracle geos;
        const Band band = BandOf(t, geos, Rectangle(geos, 1, 0, 3, 2));
        EXPECT_NEAR(band.area, want, 1e-6) << type;
        EXPECT_LT(band.outsideNeighbour, 1e-6);
    }
}

namespace {
int progressCalls = 0;
bool CountProgress(double)
{
    ++progressCalls;
    return true;
}
}  // namespace

// The band is cut to the neighbour and only what touches the run stays: a thin
// lowest-group strip crosses the (wider) low face a little above the shared edge,
// so of the band only the part below the strip is trapped; the part beyond it
// lies on the low face again, which goes round the strip's ends, but away from
// the run. The progress callback is never called.
TEST(ColorTraps, OnlyPiecesTouchingTheRunStay)
{
    const double w = 0.3;
    TrapGroup lowest{Tag(3)}, low{Tag(1)}, top{Tag(2)};
    const TrapGroups groups{&lowest, &low, &top};
    Shapes in;
    in.Add({Polygon(Rect(-1, 1.1, 5, 1.2))}, 3);
    in.Add({Polygon(Rect(0, 0, 4, 1))}, 2);
    in.Add({Polygon(Rect(-2, 1, 6, 3))}, 1);
    progressCalls = 0;
    Shapes out;
    ASSERT_TRUE(BuildColorTraps(in.list, groups, out.list, w, 0.0, TrapTypePlain, TrapBorderJoined,
                                TrapCornerLimited, 0.001, CountProgress, {0.0, 100.0}));
    EXPECT_EQ(progressCalls, 0);
    Oracle geos;
    std::deque<InterfaceShape*> mine;
    for (InterfaceShape* s : out.list)
        if (s->tag == Tag(2))
            mine.push_back(s);
    const Geom high = Union(geos, mine);
    const Geom face = Rectangle(geos, 0, 0, 4, 1);
    const Geom band = geos.Own(GEOSDifference_r(geos.ctx, high.get(), face.get()));
    EXPECT_NEAR(geos.Area(band), 0.1 * 4, 1e-6);
}

// With a keep-away distance, where the band would leave the face across it is
// cut back by that distance: a ring round a high square near the low face's
// corner stays that far inside the low face (without it, it runs up to the edge).
TEST(ColorTraps, KeepAwayFromWhereTheBandLeavesTheNeighbour)
{
    const double w = 0.3;
    TrapGroup low{Tag(1)}, high{Tag(2)}, top{Tag(3)};
    const TrapGroups groups{&low, &high, &top};
    const auto gapToOutside = [&](double keepAway) {
        Shapes in;
        in.Add({Polygon(Rect(1, 1, 2, 2))}, 2);
        in.Add({Polygon(Rect(0.8, 0.8, 3, 3))}, 1);
        in.Add({Polygon(Rect(0, 0, 4, 4))}, 3);
        Traps t(in, groups, w, TrapTypeFollow, TrapBorderJoined, TrapCornerLimited, keepAway);
        EXPECT_TRUE(t.ok);
        Oracle geos;
        const Geom band = GainedOver(t, geos, Rectangle(geos, 1, 1, 2, 2), Tag(2));
        const Geom all = Rectangle(geos, 0, 0, 4, 4);
        const Geom lowFace = Rectangle(geos, 0.8, 0.8, 3, 3);
        const Geom outside = geos.Own(GEOSDifference_r(geos.ctx, all.get(), lowFace.get()));
        EXPECT_GT(geos.Area(band), 2 * w);  // the far sides keep their band
        double d = 0.0;
        GEOSDistance_r(geos.ctx, band.get(), outside.get(), &d);
        return d;
    };
    EXPECT_LT(gapToOutside(0.0), 1e-6);
    EXPECT_GT(gapToOutside(0.05), 0.05 - 1e-3);
}

// A ring along a hole: the high face is a frame whose hole the low face fills;
// the band is the hole's own contour with its offset inside it, a square annulus
// of width w within the hole.
TEST(ColorTraps, RingAlongAHole)
{
    const double w = 0.3;
    TwoGroups g;
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 4, 4)), Polygon({{1, 1}, {1, 3}, {3, 3}, {3, 1}})}, 2);
    in.Add({Polygon(Rect(1, 1, 3, 3))}, 1);
    Traps t(in, g.groups, w);
    ASSERT_TRUE(t.ok);
    Oracle geos;
    const Geom outer = Rectangle(geos, 0, 0, 4, 4);
    const Geom hole = Rectangle(geos, 1, 1, 3, 3);
    const Geom frame = geos.Own(GEOSDifference_r(geos.ctx, outer.get(), hole.get()));
    const Band band = BandOf(t, geos, frame);
    EXPECT_NEAR(band.area, 4.0 - (2 - 2 * w) * (2 - 2 * w), 1e-6);
    EXPECT_LT(band.outsideNeighbour, 1e-6);
}
