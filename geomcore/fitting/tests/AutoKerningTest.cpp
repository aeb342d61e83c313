// Glyphs set along a path by Auto__Kerning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "geomcore/fitting/AutoKerning.h"
#include "geomcore/fitting/tests/FittingTestUtil.h"

namespace {

using fittest::Arc;
using fittest::Line;
using fittest::Path;

// Points the test owns.
struct Points {
    std::deque<InterfacePoint*> list;
    Points() = default;
    explicit Points(std::initializer_list<InterfacePoint> pts)
    {
        for (const InterfacePoint& p : pts)
            list.push_back(new InterfacePoint(p));
    }
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;
    ~Points()
    {
        for (InterfacePoint* p : list)
            delete p;
    }
};

// A w x h box glyph, its outline clockwise (as outer outlines of fonts run).
Points BoxGlyph(double w = 1.0, double h = 1.0) { return Points{{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}}; }

// Places count glyphs one after another, each from the previous one's place and box.
struct PlacedText {
    std::vector<InterfacePoint> shifts, slopes;
    std::vector<InterfaceBoundBox> boxes;
    int placed = 0;
};

PlacedText SetText(Auto__Kerning& k, Points& envelope, int count, double gap, bool turn, InterfacePoint start,
                   double w = 1.0)
{
    PlacedText out;
    InterfaceBoundBox previous{0, 0, 0, 0};
    InterfacePoint at = start;
    for (int i = 0; i < count; ++i) {
        Points glyph = BoxGlyph(w);
        if (!k.AddCharacter(glyph.list, envelope.list, previous, {1, 0}, at, gap, 0.5, turn))
            break;
        out.shifts.push_back(k.GetShift());
        out.slopes.push_back(k.GetSlope());
        out.boxes.push_back(k.GetBoundBox());
        previous = k.GetBoundBox();
        at = k.GetShift();
        ++out.placed;
    }
    return out;
}

TEST(AutoKerningTest, SquaresOnAStraightPathStandAtWidthPlusGap)
{
    for (bool turn : {false, true}) {
        Path path{Line({0, 0}, {100, 0})};
        Auto__Kerning k(path.records, false);
        Points envelope;
        const PlacedText text = SetText(k, envelope, 12, 0.25, turn, {0, 0});
        ASSERT_EQ(text.placed, 12);
        for (int i = 1; i < 12; ++i) {
            EXPECT_NEAR(text.shifts[i].x - text.shifts[i - 1].x, 1.25, 1e-6) << i;
            EXPECT_NEAR(text.shifts[i].y, 0.0, 1e-9);
        }
        EXPECT_NEAR(text.boxes.back().xmax - text.boxes.back().xmin, 1.0, 1e-12);
        // The envelope takes in the last glyph's fore side.
        const InterfacePoint corner = text.shifts.back() + InterfacePoint{1, 1};
        bool seen = false;
        for (const InterfacePoint* p : envelope.list)
            seen = seen || PointsEqual(*p, corner, 1e-6);
        EXPECT_TRUE(seen);
    }
}

TEST(AutoKerningTest, EnvelopeHandedBackAsCopiesGivesTheSamePlaces)
{
    // The engine keeps its envelope chain only while the caller hands back the very
    // points it wrote: copies (or moved points) make it read the envelope afresh.
    Path path{Line({0, 0}, {20, 3}), Arc({20, 3}, {40, 3}, 0.3)};
    Auto__Kerning kept(path.records, false), fresh(path.records, false);
    Points a, b;
    InterfaceBoundBox pa{0, 0, 0, 0}, pb{0, 0, 0, 0};
    InterfacePoint sa{0, 0}, sb{0, 0};
    for (int i = 0; i < 40; ++i) {
        Points ga = BoxGlyph(0.8, 1.3), gb = BoxGlyph(0.8, 1.3);
        const bool ra = kept.AddCharacter(ga.list, a.list, pa, {1, 0}, sa, 0.3, 0.5, i % 2 == 0);
        Points copy;
        for (const InterfacePoint* p : b.list)
            copy.list.push_back(new InterfacePoint(*p));
        const bool rb = fresh.AddCharacter(gb.list, copy.list, pb, {1, 0}, sb, 0.3, 0.5, i % 2 == 0);
        std::swap(b.list, copy.list);
        ASSERT_EQ(ra, rb);
        EXPECT_NEAR(kept.GetShift().x, fresh.GetShift().x, 1e-12) << i;
        EXPECT_NEAR(kept.GetShift().y, fresh.GetShift().y, 1e-12) << i;
        ASSERT_EQ(a.list.size(), b.list.size());
        for (std::size_t j = 0; j < a.list.size(); ++j)
            ASSERT_EQ(*a.list[j], *b.list[j]) << i << ", " << j;
        pa = kept.GetBoundBox();
        pb = fresh.GetBoundBox();
        sa = kept.GetShift();
        sb = fresh.GetShift();
    }
}

// A long line of glyphs of three shapes over lines and an arc: the envelope kept
// between calls (and its store made afresh after every glyph) gives exactly what
// reading it afresh from copies of its points gives.
TEST(AutoKerningTest, LongLineWithTheEnvelopeKeptMatchesFreshReadings)
{
    Path path{Line({0, 0}, {150, 20}), Arc({150, 20}, {300, 20}, 0.4), Line({300, 20}, {450, 0})};
    const std::vector<std::vector<InterfacePoint>> shapes = {
        {{0, 0}, {0, 1}, {0.3, 1.2}, {1, 1}, {1.1, 0.4}, {1, 0}, {0, 0}},
        {{0, 0}, {0, 1.3}, {0.8, 1.3}, {0.8, 0}, {0, 0}},
        {{0, -0.2}, {0.2, 1.5}, {0.6, 0.7}, {1.0, 1.6}, {1.3, -0.1}, {0.7, 0.3}, {0, -0.2}}};
    for (bool turn : {false, true}) {
        Auto__Kerning kept(path.records, false), compacted(path.records, false), fresh(path.records, false);
        compacted.engine->compactionRatio = 1;
        compacted.engine->compactionFloor = 0;
        Points a, c, b;
        InterfaceBoundBox pa{0, 0, 0, 0}, pc = pa, pb = pa;
        InterfacePoint sa{0, 0}, sc = sa, sb = sa;
        int placed = 0;
        for (int i = 0; i < 400; ++i) {
            const std::vector<InterfacePoint>& shape = shapes[static_cast<std::size_t>(i % 3)];
            Points ga, gc, gb;
            for (const InterfacePoint& p : shape) {
                ga.list.push_back(new InterfacePoint(p));
                gc.list.push_back(new InterfacePoint(p));
                gb.list.push_back(new InterfacePoint(p));
            }
            const double gap = 0.2 + 0.05 * (i % 4);
            const bool ra = kept.AddCharacter(ga.list, a.list, pa, {1, 0}, sa, gap, 0.5, turn);
            const bool rc = compacted.AddCharacter(gc.list, c.list, pc, {1, 0}, sc, gap, 0.5, turn);
            Points copy;
            for (const InterfacePoint* p : b.list)
                copy.list.push_back(new InterfacePoint(*p));
            const bool rb = fresh.AddCharacter(gb.list, copy.list, pb, {1, 0}, sb, gap, 0.5, turn);
            std::swap(b.list, copy.list);
            ASSERT_EQ(ra, rb) << i;
            ASSERT_EQ(rc, rb) << i;
            if (!ra)
                break;
            ++placed;
            ASSERT_EQ(kept.GetShift(), fresh.GetShift()) << i;
            ASSERT_EQ(compacted.GetShift(), fresh.GetShift()) << i;
            ASSERT_EQ(a.list.size(), b.list.size()) << i;
            ASSERT_EQ(c.list.size(), b.list.size()) << i;
            for (std::size_t j = 0; j < a.list.size(); ++j) {
                ASSERT_EQ(*a.list[j], *b.list[j]) << i << ", " << j;
                ASSERT_EQ(*c.list[j], *b.list[j]) << i << ", " << j;
            }
            pa = kept.GetBoundBox();
            pc = compacted.GetBoundBox();
            pb = fresh.GetBoundBox();
            sa = kept.GetShift();
            sc = compacted.GetShift();
            sb = fresh.GetShift();
        }
        EXPECT_GT(placed, 200) << turn;
    }
}

// Lines of 800 glyphs, straight, on a half circle and over lines and an arc, upright
// and turning: the envelope kept between calls gives bit for bit the places, slopes and
// boxes that reading it afresh from copies of its points at every call gives, and hands
// back the same envelope list point for point (where a tail's join leaves a segment of
// no length, the next glyph's reading drops its repeated point, the kept envelope too).
TEST(AutoKerningTest, LinesOf800GlyphsWithTheEnvelopeKeptMatchFreshReadings)
{
    const int glyphs = 800;
    struct Case {
        Path path;
        InterfacePoint start;
    };
    Case cases[] = {
        {Path{Line({0, 0}, {2.0 * glyphs, 0})}, {0, 0}},
        {Path{Arc({400, 0}, {-400, 0}, -1.0)}, {400, 0}},
        {Path{Line({0, 0}, {400, 50}), Arc({400, 50}, {800, 50}, 0.4), Line({800, 50}, {1200, 0})}, {0, 0}}};
    for (Case& c : cases) {
        for (bool turn : {false, true}) {
            Auto__Kerning kept(c.path.records, false), fresh(c.path.records, false);
            Points a, b;
            InterfaceBoundBox pa{0, 0, 0, 0}, pb = pa;
            InterfacePoint sa = c.start, sb = c.start;
            int placed = 0;
            for (int i = 0; i < glyphs; ++i) {
                Points ga{{0, 0}, {0, 1}, {0.3, 1.2}, {1, 1}, {1.1, 0.4}, {1, 0}, {0, 0}};
                Points gb{{0, 0}, {0, 1}, {0.3, 1.2}, {1, 1}, {1.1, 0.4}, {1, 0}, {0, 0}};
                const bool ra = kept.AddCharacter(ga.list, a.list, pa, {1, 0}, sa, 0.2, 0.5, turn);
                Points copy;
                for (const InterfacePoint* p : b.list)
                    copy.list.push_back(new InterfacePoint(*p));
                const bool rb = fresh.AddCharacter(gb.list, copy.list, pb, {1, 0}, sb, 0.2, 0.5, turn);
                std::swap(b.list, copy.list);
                ASSERT_EQ(ra, rb) << i;
                if (!ra)
                    break;
                ++placed;
                ASSERT_EQ(kept.GetShift(), fresh.GetShift()) << i;
                ASSERT_EQ(kept.GetSlope(), fresh.GetSlope()) << i;
                pa = kept.GetBoundBox();
                pb = fresh.GetBoundBox();
                ASSERT_EQ(pa.xmin, pb.xmin) << i;
                ASSERT_EQ(pa.ymin, pb.ymin) << i;
                ASSERT_EQ(pa.xmax, pb.xmax) << i;
                ASSERT_EQ(pa.ymax, pb.ymax) << i;
                ASSERT_EQ(a.list.size(), b.list.size()) << i;
                for (std::size_t j = 0; j < a.list.size(); ++j)
                    ASSERT_EQ(*a.list[j], *b.list[j]) << i << ", " << j;
                sa = kept.GetShift();
                sb = fresh.GetShift();
            }
            EXPECT_EQ(placed, glyphs) << turn;
        }
    }
}

// A caller that moves the points where the next glyph meets the envelope, or hands
// back a list of another length, has its envelope read afresh: the next glyph stands
// where it stands against copies of the changed list.
TEST(AutoKerningTest, EnvelopeChangedWhereTheNextGlyphMeetsItIsReadAfresh)
{
    Path path{Line({0, 0}, {200, 0})};
    for (int change : {0, 1}) {
        Auto__Kerning kept(path.records, false), fresh(path.records, false);
        Points a;
        const PlacedText text = SetText(kept, a, 30, 0.25, false, {0, 0});
        ASSERT_EQ(text.placed, 30);
        // The last glyph's fore top corner pushed forward, or the envelope's last point
        // dropped (a list one shorter).
        const InterfacePoint corner = text.shifts.back() + InterfacePoint{1, 1};
        if (change == 0) {
            bool moved = false;
            for (InterfacePoint* p : a.list)
                if (PointsEqual(*p, corner, 1e-9)) {
                    p->x += 0.5;
                    moved = true;
                }
            ASSERT_TRUE(moved);
        } else {
            delete a.list.back();
            a.list.pop_back();
        }
        Points b;
        for (const InterfacePoint* p : a.list)
            b.list.push_back(new InterfacePoint(*p));
        InterfaceBoundBox previous = text.boxes.back();
        Points ga = BoxGlyph(), gb = BoxGlyph();
        ASSERT_TRUE(
            kept.AddCharacter(ga.list, a.list, previous, {1, 0}, text.shifts.back(), 0.25, 0.5, false));
        ASSERT_TRUE(
            fresh.AddCharacter(gb.list, b.list, previous, {1, 0}, text.shifts.back(), 0.25, 0.5, false));
        EXPECT_EQ(kept.GetShift(), fresh.GetShift()) << change;
        if (change == 0) {
            EXPECT_GT(kept.GetShift().x - text.shifts.back().x, 1.25 + 0.1);  // pushed on by the moved corner
        }
        ASSERT_EQ(a.list.size(), b.list.size());
        for (std::size_t j = 0; j < a.list.size(); ++j)
            EXPECT_EQ(*a.list[j], *b.list[j]) << change << ", " << j;
    }
}

// The engine's stores follow the envelope, not the number of glyphs placed: what a
// placement drops goes, and the lasting store is made afresh from the live envelope.
TEST(AutoKerningTest, StoresFollowTheEnvelopeNotTheCalls)
{
    const int glyphs = 3000;
    Path path{Line({0, 0}, {2.0 * glyphs, 0})};
    Auto__Kerning k(path.records, false);
    Points envelope;
    InterfaceBoundBox previous{0, 0, 0, 0};
    InterfacePoint at{0, 0};
    std::size_t most = 0;
    for (int i = 0; i < glyphs; ++i) {
        Points glyph{{0, 0}, {0, 1}, {0.3, 1.2}, {1, 1}, {1.1, 0.4}, {1, 0}, {0, 0}};
        ASSERT_TRUE(k.AddCharacter(glyph.list, envelope.list, previous, {1, 0}, at, 0.2, 0.5, false)) << i;
        previous = k.GetBoundBox();
        at = k.GetShift();
        const std::size_t live = envelope.list.size();
        EXPECT_LE(k.engine->lasting->points.size(),
                  k.engine->compactionRatio * live + k.engine->compactionFloor)
            << i;
        most = std::max(most, k.engine->StoredPoints());
    }
    // Every glyph leaves two points in the envelope (the repeat its tail's join leaves
    // goes with the next glyph); a placement makes some twenty.
    EXPECT_EQ(envelope.list.size(), 2u * glyphs + 10u);
    EXPECT_LT(most, 5u * envelope.list.size() + k.engine->compactionFloor);
    EXPECT_LT(most, 10u * glyphs);
}

// Line after line on one engine (each begun with an empty envelope, from before the
// path's start): every line stands as the first one of a fresh engine does, and the
// path and the stores stay the size one line gives.
TEST(AutoKerningTest, EveryLineOnOneEngineStandsAsOnAFreshOne)
{
    Path path{Line({0, 0}, {400, 0})};
    const InterfacePoint start{-5, 0};
    Auto__Kerning fresh(path.records, false);
    Points freshEnvelope;
    const PlacedText first = SetText(fresh, freshEnvelope, 20, 0.2, false, start);
    ASSERT_EQ(first.placed, 20);
    EXPECT_EQ(first.shifts[0].x, 0.2);  // against the wall at the path's start

    Auto__Kerning k(path.records, false);
    for (int line = 0; line < 300; ++line) {
        Points envelope;
        const PlacedText text = SetText(k, envelope, 20, 0.2, false, start);
        ASSERT_EQ(text.shifts, first.shifts) << line;
        EXPECT_EQ(k.engine->path.size(), fresh.engine->path.size()) << line;
        EXPECT_LE(k.engine->lasting->points.size(),
                  k.engine->compactionRatio * envelope.list.size() + k.engine->compactionFloor)
            << line;
    }
}

TEST(AutoKerningTest, GlyphsOnAnArcStandOnItAlongItsTangent)
{
    // A quarter circle of radius 50 about the origin, counter-clockwise from (50, 0).
    const double b = -std::tan(0.5 * std::atan(1.0));
    Path path{Arc({50, 0}, {0, 50}, b)};
    Auto__Kerning k(path.records, false);
    Points envelope;
    const PlacedText text = SetText(k, envelope, 10, 0.5, true, {50, 0});
    ASSERT_EQ(text.placed, 10);
    // Upright glyphs stand on the arc too, one after another.
    {
        Auto__Kerning upright(path.records, false);
        Points env;
        const PlacedText up = SetText(upright, env, 10, 0.5, false, {50, 0});
        ASSERT_EQ(up.placed, 10);
        for (int i = 0; i < up.placed; ++i) {
            EXPECT_NEAR(VectorLength(up.shifts[i]), 50.0, 1e-3) << i;
            if (i > 0) {
                EXPECT_GT(std::atan2(up.shifts[i].y, up.shifts[i].x),
                          std::atan2(up.shifts[i - 1].y, up.shifts[i - 1].x));
            }
        }
    }
    double previousAngle = -1.0;
    for (int i = 0; i < text.placed; ++i) {
        const InterfacePoint p = text.shifts[i];
        EXPECT_NEAR(VectorLength(p), 50.0, 1e-3) << i;
        // The slope is the tangent there: perpendicular to the radius, counter-clockwise.
        EXPECT_NEAR(Dot(text.slopes[i], p), 0.0, 1e-3);
        EXPECT_GT(Cross(p, text.slopes[i]), 0.0);
        const double angle = std::atan2(p.y, p.x);
        if (i > 0) {
            EXPECT_GT(50.0 * (angle - previousAngle), 1.0);  // at least the box width along
        }
        previousAngle = angle;
    }
}

TEST(AutoKerningTest, ReversedPathRunsBackwards)
{
    Path path{Line({0, 0}, {30, 40}), Line({30, 40}, {60, 80})};
    Auto__Kerning k(path.records, true);
    Points envelope;
    const PlacedText text = SetText(k, envelope, 6, 0.5, true, {60, 80});
    ASSERT_EQ(text.placed, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(text.slopes[i].x, -0.6, 1e-9);
        EXPECT_NEAR(text.slopes[i].y, -0.8, 1e-9);
        EXPECT_NEAR(Cross(text.shifts[i], InterfacePoint{0.6, 0.8}), 0.0, 1e-6);
        if (i > 0) {
            EXPECT_NEAR(VectorLength(text.shifts[i - 1] - text.shifts[i]), 1.5, 1e-6);
        }
    }
}

TEST(AutoKerningTest, TurningGlyphsOnAPathRunningTowardsMinusX)
{
    // A half turn is a rotation too: turning glyphs stand upside down along the path;
    // upright ones keep their rear (right) side towards the glyph before.
    for (bool turn : {true, false}) {
        Path path{Line({0, 0}, {100, 0})};
        Auto__Kerning k(path.records, true);
        Points envelope;
        const PlacedText text = SetText(k, envelope, 6, 0.5, turn, {100, 0});
        ASSERT_EQ(text.placed, 6);
        for (int i = 0; i < 6; ++i) {
            if (turn) {
                EXPECT_NEAR(text.slopes[i].x, -1.0, 1e-12);
            }
            EXPECT_NEAR(text.shifts[i].y, 0.0, 1e-9);
            if (i > 0) {
                EXPECT_NEAR(text.shifts[i - 1].x - text.shifts[i].x, 1.5, 1e-6) << turn << " " << i;
            }
        }
    }
}

TEST(AutoKerningTest, GlyphThatDoesNotFitGivesFalseWithTheDefaults)
{
    Path path{Line({0, 0}, {4, 0})};
    Auto__Kerning k(path.records, false);
    Points envelope;
    const PlacedText text = SetText(k, envelope, 10, 0.5, false, {0, 0});
    ASSERT_GE(text.placed, 1);
    ASSERT_LT(text.placed, 10);
    std::vector<InterfacePoint> before;
    for (const InterfacePoint* p : envelope.list)
        before.push_back(*p);
    Points glyph = BoxGlyph();
    InterfaceBoundBox previous = text.boxes.back();
    EXPECT_FALSE(
        k.AddCharacter(glyph.list, envelope.list, previous, {0, 1}, text.shifts.back(), 0.5, 0.5, false));
    EXPECT_EQ(k.GetSlope(), (InterfacePoint{0, 1}));
    EXPECT_EQ(k.GetShift(), text.shifts.back());
    EXPECT_EQ(k.GetBoundBox().xmax, 1.0);
    EXPECT_EQ(k.GetBoundBox().xmin, 0.0);
    ASSERT_EQ(envelope.list.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(*envelope.list[i], before[i]);

    // An empty glyph changes nothing and answers true.
    Points none;
    EXPECT_TRUE(k.AddCharacter(none.list, envelope.list, previous, {5, 5}, {7, 7}, 0.5, 0.5, false));
    EXPECT_EQ(k.GetSlope(), (InterfacePoint{0, 1}));

    // A glyph of one point, or a path without segments: false, no crash.
    Points dot{{1, 1}};
    EXPECT_FALSE(k.AddCharacter(dot.list, envelope.list, previous, {1, 0}, {0, 0}, 0.5, 0.5, false));
    Path empty;
    Auto__Kerning nothing(empty.records, false);
    Points g = BoxGlyph();
    Points env;
    EXPECT_FALSE(nothing.AddCharacter(g.list, env.list, previous, {1, 0}, {0, 0}, 0.5, 0.5, true));
    EXPECT_TRUE(env.list.empty());

    static_assert(!std::is_copy_constructible_v<Auto__Kerning>);
    Auto__Kerning other(path.records, false);
    other = k;  // results copied, engines kept apart
    EXPECT_EQ(other.GetSlope(), k.GetSlope());
    EXPECT_NE(other.engine.get(), k.engine.get());
}

TEST(AutoKerningTest, OutlineWithoutBottomVertexIsRefused)
{
    Path path{Line({0, 0}, {10, 0})};
    Auto__Kerning k(path.records, false);
    // An open outline whose lowest point is only its last end has no rear side.
    Points open{{0, 1}, {1, 1}, {1, 0}, {0.5, -1}};
    Points envelope;
    InterfaceBoundBox previous{0, 0, 0, 0};
    EXPECT_EQ(fittest::CodeOf([&] {
                  k.AddCharacter(open.list, envelope.list, previous, {1, 0}, {0, 0}, 0.2, 0.5, false);
              }),
              AlgoDegenerate);
    EXPECT_TRUE(envelope.list.empty());
    // The engine goes on with the next glyph.
    Points box = BoxGlyph();
    EXPECT_TRUE(k.AddCharacter(box.list, envelope.list, previous, {1, 0}, {0, 0}, 0.2, 0.5, false));
}

// Where on a long path a point lies is found among the path's segments near it, with
// the answer a walk over the whole path gives (the first segment within the
// tolerance: at a joint the one that ends there).
TEST(AutoKerningTest, NearestOnPathAnswersAsTheWholePathDoes)
{
    Path path;
    for (int i = 0; i < 120; ++i)
        path.records.push_back(
            new InterfaceSegment(Line({3.0 * i, (i % 2) * 1.5}, {3.0 * (i + 1), ((i + 1) % 2) * 1.5})));
    KerningEngine e(path.records, 0.1, false);
    ASSERT_GT(e.path.size(), 8u);
    const auto corner = [](int i) { return InterfacePoint{3.0 * i, (i % 2) * 1.5}; };
    for (int k = 0; k <= 4000; ++k) {
        const int i = k % 120;
        const double u = std::fmod(0.37 * k, 1.0);
        const InterfacePoint onPath = corner(i) + u * (corner(i + 1) - corner(i));
        for (const InterfacePoint p :
             {onPath, onPath + InterfacePoint{0, 5e-5}, onPath + InterfacePoint{0.4, 2.0}, corner(k % 121)}) {
            ContourPosition a, b;
            a.point = b.point = p;
            const double da = e.NearestOnPath(a);
            const double db = NearestOnContour(e.path, b, e.pointTolerance);
            ASSERT_EQ(da, db) << k;
            ASSERT_EQ(a.index, b.index) << k;
            ASSERT_EQ(a.ratio, b.ratio) << k;
            ASSERT_EQ(a.point, b.point) << k;
        }
    }
}

TEST(AutoKerningTest, ChainOperations)
{
    Path path{Line({0, 0}, {10, 0})};
    KerningEngine e(path.records, 0.1, false);
    Points square{{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};
    KerningChain chain;
    e.BuildPolyline(square.list, chain);
    ASSERT_EQ(chain.size(), 4u);  // the repeated point makes no segment
    EXPECT_EQ(chain.back()->end, chain.front()->start);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        EXPECT_EQ(chain[i]->end, chain[i + 1]->start);
    KerningEngine::RotateChain(chain, 1.0, 5e-5);  // next to no turn: nothing moves
    EXPECT_EQ(*chain[1]->start, (InterfacePoint{0, 1}));
    // A half turn is made although its sine is next to nothing: skipping it would leave a
    // glyph upside down on a path that runs towards -x.
    KerningEngine::RotateChain(chain, -1.0, 0.0);
    EXPECT_EQ(*chain[1]->start, (InterfacePoint{0, -1}));
    KerningEngine::RotateChain(chain, -1.0, 0.0);
    EXPECT_EQ(*chain[1]->start, (InterfacePoint{0, 1}));
    KerningEngine::RotateChain(chain, 0.0, 1.0);  // a quarter turn, every point once
    EXPECT_NEAR(chain[1]->start->x, -1.0, 1e-15);
    EXPECT_NEAR(chain[0]->start->x, 0.0, 1e-15);
    KerningEngine::TranslateChain(chain, {2, 3});
    EXPECT_EQ(*chain[0]->start, (InterfacePoint{2, 3}));
    GeomBoundBox box;
    KerningEngine::VertexBox(chain, box);
    EXPECT_EQ(box.xmin, 1.0);
    EXPECT_EQ(box.ymax, 4.0);
}

// A chain closes on its first point whenever the last input point lies on it, even with
// one segment made.
TEST(AutoKerningTest, BuildPolylineCloses)
{
    struct Case {
        const char* name;
        std::vector<InterfacePoint> points;
        std::size_t segments;
        bool closed;
    } cases[] = {
        {"square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 4, true},
        {"open", {{0, 0}, {0, 1}, {1, 1}}, 2, false},
        {"one segment back on its start", {{0, 0}, {1.5e-4, 0}, {0.8e-4, 0}}, 1, true},
        {"one segment", {{0, 0}, {1, 0}}, 1, false},
        {"one point", {{0, 0}, {0.5e-4, 0}}, 0, false},
    };
    Path path{Line({0, 0}, {10, 0})};
    KerningEngine e(path.records, 0.1, false);
    for (const Case& c : cases) {
        Points points;
        for (const InterfacePoint& p : c.points)
            points.list.push_back(new InterfacePoint(p));
        KerningChain chain;
        e.BuildPolyline(points.list, chain);
        ASSERT_EQ(chain.size(), c.segments) << c.name;
        if (chain.empty())
            continue;
        EXPECT_EQ(chain.back()->end == chain.front()->start, c.closed) << c.name;
        // A closed chain's shared point moves once.
        KerningEngine::TranslateChain(chain, {1, 0});
        EXPECT_EQ(chain.front()->start->x, c.points.front().x + 1.0) << c.name;
    }
}

}  // namespace
