#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/core/PieceOverlap.h"
#include "laymoralgo/geometry/NExact.h"
#include "laymoralgo/run/NStripShrink.h"

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using laymortest::Geos;
using laymortest::TestWorld;

namespace {

NShape Garment(int kind, double scale)
{
    std::vector<NPos> pts;
    for (const laymortest::Pt& p : laymortest::GarmentOutline(kind, scale))
        pts.emplace_back(p.x, p.y);
    NShape s(NPolygon(pts.data(), static_cast<int>(pts.size())));
    s.Normalise();
    return s;
}

// The overlap measure by its definition, pair by pair of circles in the pieces' order:
// depth times the smaller radius (fading below the floor) for every pair closer than both
// radii and the larger again; apart when no pair meets and the outlines do not; where the
// outlines collide but no pair is that close, every pair's fade.
double MeasureByDefinition(const PieceShape& a, const NPos& pa, const PieceShape& b, const NPos& pb)
{
    if (pa.x >= pb.x + b.width || pb.x >= pa.x + a.width || pa.y >= pb.y + b.height ||
        pb.y >= pa.y + a.height)
        return 0.0;
    const double eps = std::max(a.floor, b.floor);
    double depth = 0;
    bool meet = false;
    for (const PieceCircle& u : a.circles) {
        const double ux = u.centre.x - (pb.x - pa.x), uy = u.centre.y - (pb.y - pa.y);
        for (const PieceCircle& v : b.circles) {
            const double dx = v.centre.x - ux, dy = v.centre.y - uy;
            const double far = u.radius + v.radius + std::max(u.radius, v.radius);
            const double d2 = dx * dx + dy * dy;
            if (d2 >= far * far)
                continue;
            const double gap = u.radius + v.radius - std::sqrt(d2);
            meet = meet || gap > 0;
            depth += (gap >= eps ? gap : eps * eps / (2 * eps - gap)) * std::min(u.radius, v.radius);
        }
    }
    if (!meet && !PiecesCollide(a, pa, b, pb))
        return 0.0;
    if (depth == 0)
        for (const PieceCircle& u : a.circles) {
            const double ux = u.centre.x - (pb.x - pa.x), uy = u.centre.y - (pb.y - pa.y);
            for (const PieceCircle& v : b.circles) {
                const double dx = v.centre.x - ux, dy = v.centre.y - uy;
                const double gap = u.radius + v.radius - std::sqrt(dx * dx + dy * dy);
                depth += eps * eps / (2 * eps - gap) * std::min(u.radius, v.radius);
            }
        }
    return std::sqrt(depth + eps * eps) * std::sqrt(a.scale * b.scale);
}

// Every loose piece on the fabric and clear of every other, by the engine and by GEOS.
void ExpectSound(const NWorld& w)
{
    Geos geos;
    const NBox m = w.GetBoundsInst()->GetPlacedBox();
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NInst& a = *w.GetInst(i);
        EXPECT_TRUE(IsPlaceFree(w, a)) << "piece " << i;
        const NBox& b = a.GetPlacedBox();
        EXPECT_GE(b.miny, m.miny - 1e-9);
        EXPECT_LE(b.maxy, m.maxy + 1e-9);
        EXPECT_GE(b.minx, m.minx - 1e-9);
        for (int j = i + 1; j < w.GetNofInsts(); ++j)
            EXPECT_LT(geos.OverlapArea(a.GetPlacedOutline(), w.GetInst(j)->GetPlacedOutline()), 1e-9)
                << "pieces " << i << " and " << j;
    }
}

// Garment pieces of every kind laid one after another along the strip, far apart.
struct LooseGarments : TestWorld {
    LooseGarments() : TestWorld(2000, 120)
    {
        double x = 0;
        for (int k = 0; k < 12; ++k) {
            auto* c = new NComp(Garment(k % 6, 0.8 + 0.1 * (k % 3)));
            c->owned = 1;
            c->quantity = 1;
            c->itsID = k;
            c->rotations = 4;
            w.AddComp(c);
            Place(c, x, 0);
            x += c->GetRect().Width() + 5;
        }
    }
};

// Every piece's box corner, one after another.
std::vector<double> Corners(const NWorld& w)
{
    std::vector<double> places;
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        places.push_back(w.GetInst(i)->GetPlacedBox().minx);
        places.push_back(w.GetInst(i)->GetPlacedBox().miny);
    }
    return places;
}

// The search from the seed for so many cuts, the clock aside.
NShrinkResult Shrink(NWorld& w, uint32_t seed, int attempts)
{
    EngineSeed(seed);
    NShrinkLimits limits;
    limits.maxAttempts = attempts;
    return ShrinkStrip(w, limits);
}

}  // namespace

TEST(StripShrink, OverlapMeasureIsZeroApartAndGrowsWithDepth)
{
    const PieceShape sq = MakePieceShape(laymortest::Rect(0, 0, 10, 10), 16);
    ASSERT_FALSE(sq.circles.empty());
    EXPECT_DOUBLE_EQ(sq.width, 10);
    // Apart, touching along an edge, touching at a corner: no overlap.
    for (const NPos& at : {NPos(20, 0), NPos(10, 0), NPos(10, 10), NPos(0, -10), NPos(3, 10)})
        EXPECT_EQ(PieceOverlap(sq, NPos(0, 0), sq, at), 0) << at.x << " " << at.y;
    // Deeper is more; a sliver still counts.
    const double shallow = PieceOverlap(sq, NPos(0, 0), sq, NPos(9, 0));
    const double deep = PieceOverlap(sq, NPos(0, 0), sq, NPos(5, 0));
    EXPECT_GT(shallow, 0);
    EXPECT_GT(deep, shallow);
    EXPECT_GT(PieceOverlap(sq, NPos(0, 0), sq, NPos(9.999, 9.999)), 0);
    EXPECT_GT(PieceOverlap(sq, NPos(0, 0), sq, NPos(0, 0)), 0);
    // A small piece wholly inside a large one.
    const PieceShape small = MakePieceShape(laymortest::Rect(0, 0, 1, 1), 16);
    const PieceShape big = MakePieceShape(laymortest::Rect(0, 0, 100, 100), 16);
    EXPECT_GT(PieceOverlap(small, NPos(50, 50), big, NPos(0, 0)), 0);
    EXPECT_GT(PieceOverlap(big, NPos(0, 0), small, NPos(50, 50)), 0);
}

TEST(StripShrink, ABoundedMeasureTellsTheSameWhereItMatters)
{
    // Below its bound the measure is the whole one; at or past it, never less than the
    // bound; apart, 0 whatever the bound.
    const PieceShape bodice = MakePieceShape(Garment(0, 0.2), 24);
    const PieceShape leg = MakePieceShape(Garment(2, 0.2), 24);
    int overlapping = 0;
    for (const NPos& at : {NPos(3, 0), NPos(1, 4), NPos(-10, 2), NPos(4.5, 11), NPos(5.6, 0), NPos(30, 0)}) {
        const double whole = PieceOverlap(bodice, NPos(0, 0), leg, at);
        overlapping += whole > 0;
        for (double share : {0.0, 0.1, 0.5, 0.999, 1.0, 1.001, 3.0}) {
            const double bound = share * whole;
            const double bounded = PieceOverlap(bodice, NPos(0, 0), leg, at, bound);
            if (whole <= 0)
                EXPECT_EQ(bounded, 0) << at.x << " " << at.y;
            else if (whole < bound)
                EXPECT_EQ(bounded, whole) << at.x << " " << at.y << " " << share;
            else
                EXPECT_GE(bounded, bound) << at.x << " " << at.y << " " << share;
        }
    }
    EXPECT_EQ(overlapping, 4);
}

TEST(StripShrink, TheMeasureSumsEveryPairOfCirclesWithinReach)
{
    const PieceShape bodice = MakePieceShape(Garment(0, 0.2), 24);
    const PieceShape leg = MakePieceShape(Garment(2, 0.2), 24);
    const PieceShape cuff = MakePieceShape(Garment(4, 0.1), 8);
    int overlapping = 0, near = 0;
    for (const PieceShape* a : {&bodice, &leg, &cuff})
        for (const PieceShape* b : {&bodice, &leg, &cuff})
            for (double fx = -1.05; fx <= 1.05; fx += 0.15)
                for (double fy = -1.05; fy <= 1.05; fy += 0.15) {
                    const NPos pa(1.5, -2.5);
                    const NPos pb(pa.x + fx * a->width, pa.y + fy * a->height);
                    const double want = MeasureByDefinition(*a, pa, *b, pb);
                    EXPECT_NEAR(PieceOverlap(*a, pa, *b, pb), want, 1e-12 * std::max(1.0, want))
                        << fx << " " << fy;
                    overlapping += want > 0;
                    near += want == 0 && std::fabs(fx) < 1 && std::fabs(fy) < 1;
                }
    EXPECT_GT(overlapping, 100);
    EXPECT_GT(near, 10);
}

TEST(StripShrink, TheMeasureIsItsDefinitionToTheLastDigit)
{
    // The search is chaotic: a measure that sums its pairs in another order moves every later
    // placement, so the culls and the shares worked out side by side must give the very value
    // of the definition, and a bounded measure below its bound the unbounded one.
    struct Case {
        int kind;
        double scale;
        int circles;
    };
    const Case cases[] = {{0, 0.3, 24}, {1, 0.2, 7}, {2, 0.25, 64}, {3, 0.15, 1}, {5, 0.2, 24}};
    std::vector<PieceShape> shapes;
    for (const Case& c : cases)
        shapes.push_back(MakePieceShape(Garment(c.kind, c.scale), c.circles));
    NRandom random(7);
    const auto uniform = [&] { return (random.Next() * 32768.0 + random.Next()) / (32768.0 * 32768.0); };
    int overlapping = 0, apart = 0;
    // Half the cases with the pairs weighed eight at a time where the processor can, half
    // two at a time.
    struct AllowWideAgain {
        ~AllowWideAgain() { AllowWidePieceOverlap(true); }
    } restore;
    for (int n = 0; n < 4000; ++n) {
        AllowWidePieceOverlap(n % 2 == 0);
        const PieceShape& a = shapes[random.Next() % shapes.size()];
        const PieceShape& b = shapes[random.Next() % shapes.size()];
        const NPos pa(1000 * uniform(), 50 * uniform());
        const NPos pb(pa.x + (2.2 * uniform() - 1.1) * a.width, pa.y + (2.2 * uniform() - 1.1) * a.height);
        const double want = MeasureByDefinition(a, pa, b, pb);
        ASSERT_EQ(PieceOverlap(a, pa, b, pb), want) << n;
        const double bound = want * (0.5 + uniform());
        if (want < bound)
            ASSERT_EQ(PieceOverlap(a, pa, b, pb, bound), want) << n;
        else
            ASSERT_GE(PieceOverlap(a, pa, b, pb, bound), bound) << n;
        overlapping += want > 0;
        apart += want == 0;
    }
    EXPECT_GT(overlapping, 1000);
    EXPECT_GT(apart, 1000);
}

TEST(StripShrink, PiecesBarelyApartOrIntoEachOtherMeasureAsDefined)
{
    // Pieces laid at the very distance where they meet, in directions all round, and a hair
    // nearer or farther: a quick test that calls neighbours apart must not call a touch or
    // an overlap apart, nor the measure differ from its definition there.
    const PieceShape bodice = MakePieceShape(Garment(0, 0.2), 24);
    const PieceShape sleeve = MakePieceShape(Garment(3, 0.2), 24);
    const double size = std::max({bodice.width, bodice.height, sleeve.width, sleeve.height});
    const NPos pa(250.5, 30.25);
    int overlapping = 0, apart = 0;
    for (int k = 0; k < 40; ++k) {
        const double t = k * std::acos(-1.0) / 20 + 0.01;
        const NPos dir(std::cos(t), std::sin(t));
        const auto at = [&](double r) { return NPos(pa.x + r * dir.x, pa.y + r * dir.y); };
        // The least distance along dir at which the outlines no longer collide.
        double in = 0, out = 3 * size;
        for (int n = 0; n < 200 && out - in > 1e-13 * size; ++n) {
            const double mid = (in + out) / 2;
            (PiecesCollide(bodice, pa, sleeve, at(mid)) ? in : out) = mid;
        }
        for (const double hair : {-1e-6, -1e-9, -1e-12, 0.0, 1e-12, 1e-9, 1e-6, 1e-3}) {
            const NPos pb = at(out + hair * size);
            const double want = MeasureByDefinition(bodice, pa, sleeve, pb);
            EXPECT_EQ(PieceOverlap(bodice, pa, sleeve, pb), want) << k << " " << hair;
            EXPECT_EQ(PieceOverlap(sleeve, pb, bodice, pa), MeasureByDefinition(sleeve, pb, bodice, pa))
                << k << " " << hair;
            overlapping += want > 0;
            apart += want == 0;
        }
    }
    EXPECT_GT(overlapping, 40);
    EXPECT_GT(apart, 40);
}

TEST(StripShrink, APieceHoldsAPointByItsSlabsAsByEveryEdge)
{
    // The point test over the edges of the point's slab against the even-odd rule over
    // every edge, on pieces of many points (with a hole) at points on a grid finer than the
    // slabs, their bounds and vertices included.
    // A wavy outline of 48 points, and the same with a square hole.
    std::vector<NPos> wave;
    for (int k = 0; k < 48; ++k) {
        const double t = 6.283185307179586 * k / 48, r = 10 + 3 * std::sin(5 * t);
        wave.emplace_back(20 + r * std::cos(t), 20 + r * std::sin(t));
    }
    NShape wavy(NPolygon(wave.data(), static_cast<int>(wave.size())));
    wavy.Normalise();
    NShape holed = wavy;
    const NPos hole[] = {NPos(18, 18), NPos(18, 22), NPos(22, 22), NPos(22, 18)};
    holed.AddHole(NPolygon(hole, 4));
    holed.Normalise();
    for (const NShape& outline : {wavy, holed}) {
        const PieceShape s = MakePieceShape(outline, 8);
        ASSERT_FALSE(s.slabStart.empty());
        EXPECT_EQ(s.ringEnd.size(), static_cast<size_t>(outline.HoleCount()) + 1);
        // The same shape without its slabs: its points are tested against every edge.
        PieceShape plain = s;
        plain.slabStart.clear();
        const auto everyEdge = [&](const NPos& p) { return PieceHolds(plain, NPos(0, 0), p); };
        std::vector<NPos> points = s.points;
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j <= 60; ++j)
                points.emplace_back(s.width * i / 60, s.height * j / 60);
        int held = 0;
        for (const NPos& p : points) {
            EXPECT_EQ(PieceHolds(s, NPos(0, 0), p), everyEdge(p)) << p.x << " " << p.y;
            held += everyEdge(p);
        }
        EXPECT_GT(held, 100);
    }
}

TEST(StripShrink, CirclesLieInsideThePiece)
{
    Geos geos;
    for (int k = 0; k < 6; ++k) {
        const NShape s = Garment(k, 1);
        const PieceShape p = MakePieceShape(s, 24);
        ASSERT_FALSE(p.circles.empty()) << k;
        const NBox b = s.BoundingBox();
        for (const PieceCircle& c : p.circles) {
            // The circle's box corners along the axes lie inside the outline.
            for (const NPos& d :
                 {NPos(c.radius, 0), NPos(-c.radius, 0), NPos(0, c.radius), NPos(0, -c.radius)}) {
                const NPos q(c.centre.x + b.minx + 0.999 * d.x, c.centre.y + b.miny + 0.999 * d.y);
                EXPECT_TRUE(
                    geos.Contains(s, NShape(NPolygon(NBox(q.x - 1e-6, q.y - 1e-6, q.x + 1e-6, q.y + 1e-6)))))
                    << k;
            }
        }
    }
}

TEST(StripShrink, ShortensALooseMarkerAndLeavesItSound)
{
    LooseGarments t;
    const double start = t.w.GetLength(-1);
    const NShrinkResult r = Shrink(t.w, 7, 30);
    ASSERT_TRUE(r.ran);
    EXPECT_DOUBLE_EQ(r.startLength, start);
    EXPECT_GT(r.shortened, 0);
    EXPECT_LT(t.w.GetLength(-1), 0.9 * start);
    EXPECT_NEAR(r.length, t.w.GetLength(-1), 1e-9);
    EXPECT_EQ(t.w.GetNofInsts(), 12);
    ExpectSound(t.w);
}

TEST(StripShrink, TheCollisionTestAsksEveryEdgeOfAPieceOfManyPoints)
{
    // A comb of 40 narrow teeth (82 points) and a thin bar across one tooth: the bar's ends
    // lie in the gaps beside it and every point the test asks lies outside the other piece,
    // so only the crossing of the tooth's edges tells the overlap, for every tooth.
    std::vector<NPos> comb = {{0, 0}, {120, 0}};
    for (int k = 39; k >= 0; --k) {
        comb.emplace_back(3 * k + 1, 1);
        comb.emplace_back(3 * k + 0.5, 5);
        comb.emplace_back(3 * k, 1);
    }
    comb.pop_back();
    comb.emplace_back(0, 1);
    NShape combShape(NPolygon(comb.data(), static_cast<int>(comb.size())));
    combShape.Normalise();
    const PieceShape c = MakePieceShape(combShape, 24);
    ASSERT_GT(c.points.size(), 64u);
    const PieceShape bar = MakePieceShape(laymortest::Rect(0, 0, 2.4, 0.2), 24);
    for (int k = 0; k < 40; ++k) {
        const NPos across(3 * k + 0.1, 3.5), above(3 * k + 0.1, 5.2);
        EXPECT_TRUE(PiecesCollide(c, NPos(0, 0), bar, across)) << k;
        EXPECT_TRUE(PiecesCollide(bar, across, c, NPos(0, 0))) << k;
        EXPECT_GT(PieceOverlap(c, NPos(0, 0), bar, across), 0) << k;
        EXPECT_FALSE(PiecesCollide(c, NPos(0, 0), bar, above)) << k;
        EXPECT_FALSE(PiecesCollide(bar, above, c, NPos(0, 0))) << k;
    }
}

TEST(StripShrink, TheCollisionTestAgreesWithTheExactRelationBeyondAHair)
{
    // Garment pieces, a piece with a hole and a small piece that fits in it, laid against
    // each other on a grid of offsets (where straight edges fall on each other's lines, the
    // exact relation may see a rounding's overlap that the engine forgives, and nothing
    // more), and slid towards each other along a line until they just meet: a millionth of
    // their size apart they are apart, as much into each other they collide, the holed
    // piece's hole and its bounds included.
    NShape holed = laymortest::Rect(0, 0, 30, 20);
    const NPos hole[] = {NPos(10, 5), NPos(10, 15), NPos(20, 15), NPos(20, 5)};
    holed.AddHole(NPolygon(hole, 4));
    const std::vector<NShape> outlines = {Garment(0, 0.2), Garment(2, 0.2), Garment(4, 0.1), holed,
                                          laymortest::Rect(0, 0, 6, 6)};
    std::vector<PieceShape> shapes;
    for (const NShape& o : outlines)
        shapes.push_back(MakePieceShape(o, 24));
    const auto placed = [&](std::size_t k, const NPos& at) {
        NShape s = shapes[k].outline;
        s.Translate(at.x, at.y);
        return s;
    };
    const auto exactly = [&](std::size_t a, const NPos& pa, std::size_t b, const NPos& pb) {
        return InteriorsMeetExactly(placed(a, pa), placed(b, pb));
    };
    Geos geos;
    int forgiven = 0, collide = 0, apart = 0, near = 0;
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = 0; b < shapes.size(); ++b) {
            const PieceShape &sa = shapes[a], &sb = shapes[b];
            const NPos pa(1.5, -2.5);
            for (double fx = -1.05; fx <= 1.05; fx += 0.15)
                for (double fy = -1.05; fy <= 1.05; fy += 0.15) {
                    const NPos pb(pa.x + fx * sa.width, pa.y + fy * sa.height);
                    const bool want = exactly(a, pa, b, pb);
                    if (PiecesCollide(sa, pa, sb, pb) != want) {
                        // Only by a rounding, which the engine's tolerance forgives.
                        EXPECT_LT(geos.OverlapArea(placed(a, pa), placed(b, pb)),
                                  1e-12 * std::min(sa.area, sb.area))
                            << a << " " << b << " " << fx << " " << fy;
                        ++forgiven;
                    }
                    (want ? collide : apart)++;
                }
            // Along sixteen directions from a far place towards pa's: the last place apart.
            const double size = std::max({sa.width, sa.height, sb.width, sb.height});
            for (int k = 0; k < 16; ++k) {
                const double t = 6.283185307179586 * (k + 0.37) / 16;
                const NPos to(pa.x + (sa.width - sb.width) / 2, pa.y + (sa.height - sb.height) / 2);
                const auto at = [&](double r) {
                    return NPos(to.x + r * std::cos(t), to.y + r * std::sin(t));
                };
                double out = 2 * size, in = 0;
                if (!exactly(a, pa, b, at(in)))
                    continue;  // the small piece in the hole
                for (int step = 0; step < 60; ++step) {
                    const double mid = (out + in) / 2;
                    (exactly(a, pa, b, at(mid)) ? in : out) = mid;
                }
                for (double hair : {1e-6, -1e-6}) {
                    const NPos pb = at(out + hair * size);
                    const bool want = exactly(a, pa, b, pb);
                    EXPECT_EQ(want, hair < 0) << a << " " << b << " " << k;
                    EXPECT_EQ(PiecesCollide(sa, pa, sb, pb), want)
                        << a << " " << b << " " << k << " " << hair;
                    ++near;
                }
            }
        }
    EXPECT_LT(forgiven, 50);
    EXPECT_GT(collide, 1000);
    EXPECT_GT(apart, 1000);
    EXPECT_GT(near, 500);
    // The small piece wholly inside the hole is apart; across the hole's edge it collides.
    EXPECT_FALSE(PiecesCollide(shapes[3], NPos(0, 0), shapes[4], NPos(12, 7)));
    EXPECT_TRUE(PiecesCollide(shapes[3], NPos(0, 0), shapes[4], NPos(8, 7)));
    EXPECT_TRUE(PiecesCollide(shapes[4], NPos(8, 7), shapes[3], NPos(0, 0)));
    // Wholly within the holed piece's solid part, either way round.
    EXPECT_TRUE(PiecesCollide(shapes[3], NPos(0, 0), shapes[4], NPos(2, 7)));
    EXPECT_TRUE(PiecesCollide(shapes[4], NPos(2, 7), shapes[3], NPos(0, 0)));
}

TEST(StripShrink, TheCrossingAskedFirstChangesNoAnswer)
{
    // A piece walked by small steps past its neighbours, as a descent moves it, keeping the
    // pair of edges found crossing, and pairs of edges drawn at random (out of range too):
    // the collision test and the measure give what they give with none.
    NShape holed = laymortest::Rect(0, 0, 30, 20);
    const NPos hole[] = {NPos(10, 5), NPos(10, 15), NPos(20, 15), NPos(20, 5)};
    holed.AddHole(NPolygon(hole, 4));
    std::vector<PieceShape> shapes;
    for (const NShape& o :
         {Garment(0, 0.2), Garment(2, 0.2), Garment(4, 0.1), holed, laymortest::Rect(0, 0, 6, 6)})
        shapes.push_back(MakePieceShape(o, 24));
    NRandom random(11);
    const auto uniform = [&] { return (random.Next() * 32768.0 + random.Next()) / (32768.0 * 32768.0); };
    int kept = 0, collide = 0, apart = 0;
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = 0; b < shapes.size(); ++b) {
            const PieceShape &sa = shapes[a], &sb = shapes[b];
            const NPos pb(3, 4);
            NPos pa(pb.x - sa.width, pb.y + (uniform() - 0.5) * sb.height);
            PieceCrossing walked;
            for (int step = 0; step < 300; ++step) {
                pa.x += (sa.width + sb.width) / 150 * uniform();
                pa.y += (uniform() - 0.5) * 0.02 * sb.height;
                const bool want = PiecesCollide(sa, pa, sb, pb);
                const double measure = PieceOverlap(sa, pa, sb, pb, HUGE_VAL, step % 2 == 0);
                PieceCrossing drawn{static_cast<int>(random.Next() % (sa.points.size() + 2)) - 1,
                                    static_cast<int>(random.Next() % (sb.points.size() + 2)) - 1};
                ASSERT_EQ(PiecesCollide(sa, pa, sb, pb, &drawn), want) << a << " " << b << " " << step;
                PieceCrossing held = walked;
                ASSERT_EQ(PiecesCollide(sa, pa, sb, pb, &held), want) << a << " " << b << " " << step;
                ASSERT_EQ(PieceOverlap(sa, pa, sb, pb, HUGE_VAL, step % 2 == 0, &walked), measure)
                    << a << " " << b << " " << step;
                kept += walked.a >= 0;
                (want ? collide : apart)++;
            }
        }
    EXPECT_GT(kept, 1000);
    EXPECT_GT(collide, 1000);
    EXPECT_GT(apart, 1000);
}

TEST(StripShrink, PiecesAlongTheSameLinesStillOverlap)
{
    // Two pieces of one width laid against the same strip edge, overlapping in a thin band:
    // their edges meet only at corners and along shared lines, and the circles miss it.
    const PieceShape a = MakePieceShape(laymortest::Rect(0, 0, 56, 22), 24);
    EXPECT_TRUE(PiecesCollide(a, NPos(0, 0), a, NPos(0, 21.8)));
    EXPECT_GT(PieceOverlap(a, NPos(0, 0), a, NPos(0, 21.8)), 0);
    EXPECT_FALSE(PiecesCollide(a, NPos(0, 0), a, NPos(0, 22)));
    // Side by side with the same top and bottom, a hair's breadth into each other: what the
    // engine's tolerance calls a touch still overlaps for an outside check.
    const PieceShape sq = MakePieceShape(laymortest::Rect(0, 0, 10, 10), 16);
    for (double into : {1e-5, 1e-7})
        EXPECT_GT(PieceOverlap(sq, NPos(0, 0), sq, NPos(10 - into, 0)), 0) << into;
    // A corner poked into the other piece's side.
    std::vector<NPos> wedge = {{0, 0}, {0, 10}, {10, 5}};
    NShape wedgeShape(NPolygon(wedge.data(), 3));
    wedgeShape.Normalise();
    const PieceShape w = MakePieceShape(wedgeShape, 16);
    EXPECT_GT(PieceOverlap(w, NPos(0, 0), sq, NPos(10 - 1e-6, 0)), 0);
    EXPECT_EQ(PieceOverlap(w, NPos(0, 0), sq, NPos(10, 0)), 0);
    // A long bar across a trouser piece's edge, ends beyond it on both sides.
    std::vector<NPos> leg = {{52, 19.45}, {54, 19.45}, {56, 22.45}, {56, 27.45}, {111, 27.45}, {111, 16.45},
                             {85, 15.45}, {76, 14.45}, {66, 11.45}, {64, 13.45}, {52, 14.45}};
    NShape legShape(NPolygon(leg.data(), static_cast<int>(leg.size())));
    legShape.Normalise();
    const PieceShape l = MakePieceShape(legShape, 24);
    const PieceShape bar = MakePieceShape(laymortest::Rect(0, 0, 57, 5), 24);
    EXPECT_GT(PieceOverlap(l, NPos(52, 11.45), bar, NPos(56.14, 27.37)), 0);
    EXPECT_EQ(PieceOverlap(l, NPos(52, 11.45), bar, NPos(56.14, 27.46)), 0);
}

TEST(StripShrink, SquaresCloseUpAndNeverGrow)
{
    TestWorld t(100, 10);
    NComp* c = t.Comp(5, 5, 8);
    for (int k = 0; k < 8; ++k)
        t.Place(c, 5 * k, 0);
    const NShrinkResult r = Shrink(t.w, 3, 60);
    EXPECT_DOUBLE_EQ(r.startLength, 40);
    EXPECT_LE(r.length, 22);
    EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
    ExpectSound(t.w);
    // From a marker that cannot be shortened, it stays as it is.
    const double tight = t.w.GetLength(-1);
    const NShrinkResult again = Shrink(t.w, 4, 5);
    EXPECT_LE(again.length, tight + 1e-12);
    EXPECT_LE(t.w.GetLength(-1), tight + 1e-12);
    ExpectSound(t.w);
}

TEST(StripShrink, StopsAsSoonAsAsked)
{
    for (int asks : {1, 20, 300}) {
        LooseGarments t;
        EngineSeed(11);
        const double start = t.w.GetLength(-1);
        int calls = 0;
        NShrinkLimits limits;
        limits.stop = [&] { return ++calls > asks; };
        const NShrinkResult r = ShrinkStrip(t.w, limits);
        // The first "stop" ends it: it is not asked again.
        EXPECT_EQ(calls, asks + 1);
        EXPECT_LE(t.w.GetLength(-1), start);
        ExpectSound(t.w);
        EXPECT_LE(r.length, start);
    }
}

TEST(StripShrink, OnTheClockItCompressesUntilToldToStop)
{
    // A marker that cannot be shortened, the clock past the exploring: the small cuts fail
    // one after another, and the search tries them again until it is told to stop, its
    // time not left unused.
    TestWorld t(100, 10);
    NComp* c = t.Comp(5, 5, 8);
    for (int k = 0; k < 8; ++k)
        t.Place(c, 5 * (k / 2), 5 * (k % 2));
    EngineSeed(7);
    int calls = 0;
    constexpr int kAsks = 20000;
    NShrinkLimits limits;
    limits.stop = [&] { return ++calls > kAsks; };
    limits.progress = [] { return 0.9; };
    const NShrinkResult r = ShrinkStrip(t.w, limits);
    EXPECT_EQ(calls, kAsks + 1);
    // More than one turn of the small cuts (two cuts, five failures each).
    EXPECT_GT(r.attempts, 10);
    EXPECT_EQ(r.shortened, 0);
    EXPECT_DOUBLE_EQ(t.w.GetLength(-1), 20);
    ExpectSound(t.w);
}

TEST(StripShrink, SeedsExploreDifferently)
{
    std::vector<std::vector<double>> layouts;
    for (uint32_t seed : {1u, 2u, 1u}) {
        LooseGarments t;
        Shrink(t.w, seed, 8);
        layouts.push_back(Corners(t.w));
    }
    EXPECT_NE(layouts[0], layouts[1]);
    // The same seed lays the same marker.
    EXPECT_EQ(layouts[0], layouts[2]);
}

TEST(StripShrink, FixedPiecesStayWhereTheyAre)
{
    // The second marker's fixed piece was moved after it was laid, to a place no binary
    // fraction holds: its outline is not the one the loose pieces of its component are laid
    // from, and the marker must still pass a check with no tolerance.
    for (const double shift : {0.0, 0.0123456789}) {
        TestWorld t(100, 10);
        NComp* c = t.Comp(5, 5, 8);
        NInst* fixed = t.Place(c, 0, 0, 0, 0, true);
        fixed->Translate(shift, shift);
        const NBox at = fixed->GetPlacedBox();
        for (int k = 1; k < 6; ++k)
            t.Place(c, 6 * k + 0.3, 0);
        const NShrinkResult r = Shrink(t.w, 5, 20);
        EXPECT_TRUE(r.ran);
        EXPECT_EQ(fixed->GetPlacedBox().minx, at.minx);
        EXPECT_EQ(fixed->GetPlacedBox().miny, at.miny);
        EXPECT_LT(t.w.GetLength(-1), 35);
        ExpectSound(t.w);
        laymortest::ExpectSoundMarker(t.w, "with a fixed piece");
    }
}

TEST(StripShrink, PiecesARoundingIntoEachOtherAreSeparatedNotGivenUp)
{
    // Two squares laid a rounding into each other, along x or along y: the engine's relation
    // forgives it and the measure cannot see it, but a check with no tolerance finds the
    // sliver. The search must part them and keep the shorter marker, not find it apart,
    // have it refused and give the length up.
    struct Case {
        const char* name;
        NPos second;
    };
    const Case cases[] = {{"side by side", NPos(5 - 1e-13, 0)}, {"one on the other", NPos(0, 5 - 1e-14)}};
    for (const Case& c : cases) {
        TestWorld t(100, 10);
        NComp* sq = t.Comp(5, 5, 8);
        t.Place(sq, 0, 0);
        t.Place(sq, c.second.x, c.second.y);
        for (int k = 2; k < 8; ++k)
            t.Place(sq, 10 * k, 0);
        ASSERT_TRUE(
            InteriorsMeetExactly(t.w.GetInst(0)->GetPlacedOutline(), t.w.GetInst(1)->GetPlacedOutline()))
            << c.name;
        const double start = t.w.GetLength(-1);
        const NShrinkResult r = Shrink(t.w, 2, 1);
        ASSERT_TRUE(r.ran) << c.name;
        EXPECT_EQ(r.shortened, 1) << c.name;
        EXPECT_LT(t.w.GetLength(-1), start) << c.name;
        laymortest::ExpectSoundMarker(t.w, c.name);
    }
}

TEST(StripShrink, LeavesAnUnsoundMarkerAlone)
{
    TestWorld t(100, 10);
    NComp* c = t.Comp(5, 5, 8);
    t.Place(c, 0, 0);
    NInst* over = t.Place(c, 2, 0);
    EXPECT_FALSE(Shrink(t.w, 1, 5).ran);
    EXPECT_EQ(over->GetPlacedBox().minx, 2);
}

// A triangle's sharp corner laid a few ten-millionths over a step's lower tread, a little
// over a thousandth along it (as a marker of the strip turned, pressed into the strip, can
// lie): the engine's relation takes the two for meeting, though they share nothing. The
// search starts from the marker and shortens it, every marker it keeps free by both;
// before, it refused the marker and the run's time went unused.
TEST(StripShrink, StartsFromPiecesTheRelationTakesForMeetingThatShareNothing)
{
    TestWorld t(100, 12);
    const auto polygon = [&t](std::vector<NPos> corners, int id) {
        auto* c = new NComp(NShape(NPolygon(corners.data(), static_cast<int>(corners.size()))));
        c->owned = 1;
        c->quantity = 1;
        c->itsID = id;
        t.w.AddComp(c);
        return c;
    };
    NInst* corner = t.Place(polygon({{0, 0}, {7, 0}, {0, 4}}, 2), 4e-7, 6 + 1.6e-6);
    NInst* step = t.Place(polygon({{0, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 1}, {0, 1}}, 3), 6.9989, 5 + 1.2e-6);
    NComp* sq = t.Comp(3, 3, 6, 1);
    for (int k = 0; k < 6; ++k)
        t.Place(sq, 15 + 5 * k, 0);
    ASSERT_FALSE(IsPlaceFree(t.w, *step));
    ASSERT_FALSE(InteriorsMeetExactly(corner->GetPlacedOutline(), step->GetPlacedOutline()));
    const double start = t.w.GetLength(-1);
    const NShrinkResult r = Shrink(t.w, 3, 20);
    ASSERT_TRUE(r.ran);
    EXPECT_GT(r.shortened, 0);
    EXPECT_LT(t.w.GetLength(-1), start);
    ExpectSound(t.w);
    laymortest::ExpectSoundMarker(t.w, "from pieces the relation takes for meeting");
}

TEST(StripShrink, AGivenSeedDecidesAloneSoThatSearchesCanRunSideBySide)
{
    // The search's own generator: the engine's generator, drawn on or not, changes nothing.
    std::vector<std::vector<double>> layouts;
    for (const auto& [seed, engine] : {std::pair{5u, 1u}, std::pair{5u, 99u}, std::pair{6u, 1u}}) {
        LooseGarments t;
        EngineSeed(engine);
        NShrinkLimits limits;
        limits.maxAttempts = 8;
        limits.seed = seed;
        const NShrinkResult r = ShrinkStrip(t.w, limits);
        EXPECT_TRUE(r.ran);
        ExpectSound(t.w);
        layouts.push_back(Corners(t.w));
    }
    EXPECT_EQ(layouts[0], layouts[1]);
    EXPECT_NE(layouts[0], layouts[2]);
}

TEST(StripShrink, ACornerTheCirclesMissMeasuresByItsDepth)
{
    // Two squares corner to corner: the circles do not reach the corners, yet the deeper
    // the corners reach into each other, the more they overlap (the circles near the
    // corners count a share that grows as they close in), so that the search sees which
    // way is out.
    const PieceShape sq = MakePieceShape(laymortest::Rect(0, 0, 10, 10), 24);
    double last = 0;
    for (double into : {0.05, 0.1, 0.2, 0.4}) {
        const double o = PieceOverlap(sq, NPos(0, 0), sq, NPos(10 - into, 10 - into));
        EXPECT_GT(o, last) << into;
        last = o;
    }
    EXPECT_EQ(PieceOverlap(sq, NPos(0, 0), sq, NPos(10, 10)), 0);
}

TEST(StripShrink, ASpikeNoCircleReachesMeasuresByItsDepthWhenCornersCount)
{
    // A square with a spike too thin for a circle, its tip poked into another square's
    // side: no circles come within reach, yet the deeper the tip goes, the more; counting
    // corners, more again.
    std::vector<NPos> spiked = {{0, 0}, {10, 0}, {10, 4.8}, {20, 5}, {10, 5.2}, {10, 10}, {0, 10}};
    NShape spikedShape(NPolygon(spiked.data(), static_cast<int>(spiked.size())));
    spikedShape.Normalise();
    const PieceShape a = MakePieceShape(spikedShape, 24);
    const PieceShape sq = MakePieceShape(laymortest::Rect(0, 0, 10, 10), 24);
    double lastPlain = 0, last = 0;
    for (double into : {0.5, 1.0, 2.0, 3.0}) {
        const NPos at(20 - into, 0);
        const double plain = PieceOverlap(a, NPos(0, 0), sq, at);
        EXPECT_GT(plain, lastPlain) << into;
        const double counted = PieceOverlap(a, NPos(0, 0), sq, at, HUGE_VAL, true);
        EXPECT_GT(counted, plain) << into;
        EXPECT_GT(counted, last) << into;
        // Either way round, the same.
        EXPECT_NEAR(PieceOverlap(sq, at, a, NPos(0, 0), HUGE_VAL, true), counted, 1e-12 * counted) << into;
        lastPlain = plain;
        last = counted;
    }
    // Apart or touching, nothing either way.
    EXPECT_EQ(PieceOverlap(a, NPos(0, 0), sq, NPos(20, 0), HUGE_VAL, true), 0);
    EXPECT_EQ(PieceOverlap(a, NPos(0, 0), sq, NPos(25, 0), HUGE_VAL, true), 0);
}

TEST(StripShrink, WhereOnlyTheOutlinesMeetTheMeasureFallsAsThePiecesPart)
{
    // Thin tips poked into a neighbour where no two circles are within reach: wherever the
    // pieces stand the measure must tell which way is out, falling step by step as they
    // part until they are apart, never below the floor, the same either way round.
    const auto shape = [](std::vector<NPos> pts) {
        NShape s(NPolygon(pts.data(), static_cast<int>(pts.size())));
        s.Normalise();
        return MakePieceShape(s, 24);
    };
    const PieceShape spikeRight = shape({{0, 0}, {10, 0}, {10, 4.8}, {20, 5}, {10, 5.2}, {10, 10}, {0, 10}});
    const PieceShape spikeUp = shape({{0, 0}, {10, 0}, {10, 10}, {5.2, 10}, {5, 22}, {4.8, 10}, {0, 10}});
    const PieceShape dart = shape({{0, 0}, {40, 1.5}, {0, 3}});
    const PieceShape square = shape({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const PieceShape bar = shape({{0, 0}, {30, 0}, {30, 2}, {0, 2}});
    struct Case {
        const char* name;
        const PieceShape* a;
        const PieceShape* b;
        NPos touch;  // b's corner where it touches a's tip
        NPos out;    // the way b parts from a
    };
    const Case cases[] = {
        {"spike right", &spikeRight, &square, {20, 0}, {1, 0}},
        {"spike up", &spikeUp, &square, {0, 22}, {0, 1}},
        {"dart into a bar", &dart, &bar, {40, 0.5}, {1, 0}},
        {"bar onto a spike", &square, &spikeUp, {0, -22}, {0, -1}},
    };
    for (const Case& c : cases) {
        const NPos pa(3.25, 1.5);
        const double floor = std::max(c.a->floor, c.b->floor) * std::sqrt(c.a->scale * c.b->scale);
        double last = HUGE_VAL;
        for (double into : {3.0, 2.0, 1.0, 0.5, 0.1, 0.01}) {
            const NPos pb(pa.x + c.touch.x - into * c.out.x, pa.y + c.touch.y - into * c.out.y);
            ASSERT_TRUE(PiecesCollide(*c.a, pa, *c.b, pb)) << c.name << " " << into;
            for (const PieceCircle& u : c.a->circles)
                for (const PieceCircle& v : c.b->circles)
                    ASSERT_GE(Distance(NPos(pa.x + u.centre.x, pa.y + u.centre.y),
                                       NPos(pb.x + v.centre.x, pb.y + v.centre.y)),
                              u.radius + v.radius + std::max(u.radius, v.radius))
                        << c.name << " " << into;
            const double o = PieceOverlap(*c.a, pa, *c.b, pb);
            EXPECT_GT(o, floor) << c.name << " " << into;
            EXPECT_LT(o, last) << c.name << " " << into;
            EXPECT_NEAR(PieceOverlap(*c.b, pb, *c.a, pa), o, 1e-12 * o) << c.name << " " << into;
            EXPECT_EQ(o, MeasureByDefinition(*c.a, pa, *c.b, pb)) << c.name << " " << into;
            last = o;
        }
        const NPos apart(pa.x + c.touch.x + 0.01 * c.out.x, pa.y + c.touch.y + 0.01 * c.out.y);
        EXPECT_EQ(PieceOverlap(*c.a, pa, *c.b, apart), 0) << c.name;
    }
}

TEST(StripShrink, APieceFindsTheNotchItFitsExactly)
{
    // A bar 6 x 4 beside a piece with a notch of just its size: every shorter marker needs
    // the bar at the notch's height to the last digit, and the marker closes up to the
    // notched piece's own length.
    TestWorld t(100, 10);
    std::vector<NPos> u = {{0, 0}, {10, 0}, {10, 3}, {4, 3}, {4, 7}, {10, 7}, {10, 10}, {0, 10}};
    NShape notched(NPolygon(u.data(), static_cast<int>(u.size())));
    notched.Normalise();
    auto* c = new NComp(notched);
    c->owned = 1;
    c->quantity = 1;
    c->itsID = 1;
    t.w.AddComp(c);
    t.Place(c, 0, 0);
    NComp* bar = t.Comp(6, 4, 1, 2);
    t.Place(bar, 10, 0);
    const NShrinkResult r = Shrink(t.w, 5, 80);
    ASSERT_TRUE(r.ran);
    EXPECT_LT(r.length, 10.5);
    EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
    ExpectSound(t.w);
    laymortest::ExpectSoundMarker(t.w, "notch");
}

TEST(StripShrink, ARowOfWholeUnitPiecesAcrossTheStripClosesUp)
{
    // Rows of whole-unit squares and bars, small beside the strip (so the corners count): the
    // marker closes up to 6, three squares in a row; the cuts below it jam a row or two, and
    // the exchanges of jammed pieces tried there leave it sound and never longer.
    TestWorld t(100, 8);
    NComp* square = t.Comp(2, 2, 10, 1);
    NComp* bar = t.Comp(1, 2, 4, 2);
    // (bar, x, row) of every piece: rows 7, 5, 4 and 4 long.
    const std::tuple<bool, double, int> laid[] = {{false, 0, 0}, {false, 2, 0}, {false, 4, 0}, {true, 6, 0},
                                                  {false, 0, 1}, {false, 2, 1}, {true, 4, 1},  {false, 0, 2},
                                                  {false, 2, 2}, {false, 0, 3}, {false, 2, 3}};
    for (const auto& [isBar, x, row] : laid)
        t.Place(isBar ? bar : square, x, 2 * row);
    const NShrinkResult r = Shrink(t.w, 3, 60);
    ASSERT_TRUE(r.ran);
    EXPECT_DOUBLE_EQ(r.startLength, 7);
    EXPECT_LT(r.length, 6.5);
    EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
    ExpectSound(t.w);
    laymortest::ExpectSoundMarker(t.w, "rows");
}

TEST(StripShrink, SnappedPiecesStayClearOfTheirNeighboursForAStrictOutsideCheck)
{
    // Straight-edged pieces of whole sizes laid loosely at places no binary fraction holds:
    // the snaps bring them onto each other's lines, and GEOS, with no tolerance, must find no
    // two interiors meeting in the marker as the world holds it.
    const std::vector<std::vector<NPos>> outlines = {
        {{0, 0}, {27, 0}, {27, 13}, {0, 13}},
        {{0, 0}, {19, 0}, {19, 7}, {6, 7}, {6, 21}, {0, 21}},
        {{0, 0}, {31, 0}, {31, 9}, {0, 9}},
        {{0, 0}, {13, 0}, {13, 17}, {9, 17}, {9, 6}, {4, 6}, {4, 17}, {0, 17}},
    };
    for (uint32_t seed : {1u, 2u, 3u}) {
        TestWorld t(2000, 43);
        double x = 1.1;
        for (int k = 0; k < 16; ++k) {
            std::vector<NPos> pts = outlines[k % outlines.size()];
            NShape s(NPolygon(pts.data(), static_cast<int>(pts.size())));
            s.Normalise();
            auto* c = new NComp(s);
            c->owned = 1;
            c->quantity = 1;
            c->itsID = k;
            c->rotations = 4;
            t.w.AddComp(c);
            t.Place(c, x, 1.1 * (k % 3));
            x += c->GetRect().Width() + 3.7;
        }
        const NShrinkResult r = Shrink(t.w, seed, 30);
        ASSERT_TRUE(r.ran);
        EXPECT_GT(r.shortened, 0);
        ExpectSound(t.w);
        laymortest::ExpectSoundMarker(t.w, "shrunk");
    }
}

TEST(StripShrink, GarmentPiecesLaidAgainstEachOtherStayClearForAStrictOutsideCheck)
{
    // Bodices and trouser legs (few straight edges: the snaps lay them on each other's
    // lines) on a marker that starts at no binary fraction, shrunk hard: GEOS, with no
    // tolerance, must find no two interiors meeting in the marker the world holds.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const double x0 = 0.005000217699461;
        TestWorld t(2000, 150);
        t.w.SetBounds(NBox(x0, 0, x0 + 2000, 150));
        double x = x0 + 0.3;
        for (int k = 0; k < 14; ++k) {
            auto* c = new NComp(Garment(k % 2 == 0 ? 0 : 2, 1.0));
            c->owned = 1;
            c->quantity = 1;
            c->itsID = k;
            c->rotations = 2;
            t.w.AddComp(c);
            t.Place(c, x, 0.011396023418502 + 20 * (k % 3));
            x += c->GetRect().Width() + 1.7;
        }
        const NShrinkResult r = Shrink(t.w, seed, 25);
        ASSERT_TRUE(r.ran);
        EXPECT_GT(r.shortened, 0);
        laymortest::ExpectSoundMarker(t.w, "shrunk");
    }
}

TEST(StripShrink, APieceOfJustTheNotchsWidthSettlesIntoIt)
{
    // A square 6 x 6 and a piece 12 x 10 with a notch 6 wide off its middle, on a strip that
    // starts at no binary fraction: the square fits only touching both sides of the notch at
    // once, at a place no step of the descent lands on and no clearance from one side leaves
    // free.
    std::vector<NPos> u = {{0, 0}, {12, 0}, {12, 10}, {8, 10}, {8, 2}, {2, 2}, {2, 10}, {0, 10}};
    NShape notched(NPolygon(u.data(), static_cast<int>(u.size())));
    notched.Normalise();
    const double x0 = 0.1;
    for (uint32_t seed : {1u, 2u, 3u}) {
        TestWorld t(100, 10);
        t.w.SetBounds(NBox(x0, 0, x0 + 100, 10));
        auto* c = new NComp(notched);
        c->owned = 1;
        c->quantity = 1;
        c->itsID = 1;
        t.w.AddComp(c);
        t.Place(c, x0 + 0.7, 0);
        t.Place(t.Comp(6, 6, 1, 2), x0 + 13.3, 1.3);
        const NShrinkResult r = Shrink(t.w, seed, 80);
        ASSERT_TRUE(r.ran);
        EXPECT_LT(r.length, 12.5) << seed;
        ExpectSound(t.w);
        laymortest::ExpectSoundMarker(t.w, "notch");
    }
}

TEST(StripShrink, PiecesTradingPlacesLeaveTheMarkerSoundAndNeverLonger)
{
    // Pieces small beside the strip (so the corners count): U-shaped pieces each holding a
    // square in its mouth, and bars of about a U's area, laid loosely along the strip. A
    // piece still overlapping trades places with one of like area; the marker closes up,
    // sound, and never grows.
    std::vector<NPos> u = {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 2}, {1, 2}, {1, 4}, {0, 4}};
    NShape mouthed(NPolygon(u.data(), static_cast<int>(u.size())));
    mouthed.Normalise();
    TestWorld t(100, 16);
    auto* c = new NComp(mouthed);
    c->owned = 1;
    c->quantity = 4;
    c->itsID = 1;
    c->rotations = 4;
    t.w.AddComp(c);
    NComp* square = t.Comp(1.9, 1.9, 4, 2);
    NComp* bar = t.Comp(3.4, 3.5, 4, 3);
    square->rotations = bar->rotations = 4;
    for (int k = 0; k < 4; ++k) {
        t.Place(c, 7.3 * k, 3.1 * k + 0.4);
        t.Place(square, 7.3 * k + 1.05, 3.1 * k + 2.45);
        t.Place(bar, 30 + 4 * k, 12.3);
    }
    const NShrinkResult r = Shrink(t.w, 1, 40);
    ASSERT_TRUE(r.ran);
    EXPECT_LT(r.length, r.startLength);
    EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
    ExpectSound(t.w);
    laymortest::ExpectSoundMarker(t.w, "traded");
}

TEST(StripShrink, CurvedPiecesOfManyPointsTradingPlacesLeaveTheMarkerSoundAndNeverLonger)
{
    // Pieces large beside the strip (the corners do not count) and of many points: discs of
    // 20 points and half discs of 18 of about a disc's area, laid loosely along the strip.
    // Pieces still overlapping trade places with ones of like area; the marker closes up,
    // sound, and never grows.
    constexpr double kPi = 3.14159265358979323846;
    std::vector<NPos> disc, half;
    for (int k = 0; k < 20; ++k)
        disc.emplace_back(3 + 3 * std::cos(2 * kPi * k / 20), 3 + 3 * std::sin(2 * kPi * k / 20));
    for (int k = 0; k < 18; ++k)
        half.emplace_back(4.2 + 4.2 * std::cos(kPi * k / 17), 4.2 * std::sin(kPi * k / 17));
    TestWorld t(100, 16);
    NComp* comps[2];
    int id = 1;
    for (auto* outline : {&disc, &half}) {
        NShape shape(NPolygon(outline->data(), static_cast<int>(outline->size())));
        shape.Normalise();
        auto* c = new NComp(shape);
        c->owned = 1;
        c->quantity = 4;
        c->itsID = id;
        c->rotations = 2;
        t.w.AddComp(c);
        comps[id - 1] = c;
        ++id;
    }
    for (int k = 0; k < 4; ++k) {
        t.Place(comps[0], 7 * k, k % 2 == 0 ? 0.5 : 9.5);
        t.Place(comps[1], 30 + 9 * k, k % 2 == 0 ? 0.5 : 11.5);
    }
    const NShrinkResult r = Shrink(t.w, 1, 40);
    ASSERT_TRUE(r.ran);
    EXPECT_LT(r.length, r.startLength);
    EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
    ExpectSound(t.w);
    laymortest::ExpectSoundMarker(t.w, "traded");
}

// The host judges every marker the search would keep: one it refuses is never kept, the
// world put back each time, so the world ends on the shortest marker the host took.
TEST(StripShrink, AMarkerTheHostRefusesIsNotKept)
{
    const struct {
        const char* what;
        double floor;  // the host takes only markers at least this long (0: none refused)
    } cases[] = {{"every marker taken", 0}, {"none taken", 1e9}, {"none below 30", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld t(100, 10);
        NComp* comp = t.Comp(5, 5, 8);
        for (int k = 0; k < 8; ++k)
            t.Place(comp, 5 * k, 0);
        int asked = 0;
        NShrinkLimits limits;
        limits.maxAttempts = 60;
        limits.seed = 3;
        limits.accept = [&](NWorld& w) {
            ++asked;
            return w.GetLength(-1) >= c.floor;
        };
        const NShrinkResult r = ShrinkStrip(t.w, limits);
        EXPECT_GT(asked, 0);
        EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
        if (c.floor > 100) {
            EXPECT_DOUBLE_EQ(r.length, 40);
        } else {
            EXPECT_GE(r.length, std::min(c.floor, 40.0) - 1e-9);
            EXPECT_LE(r.length, std::max(c.floor, 22.0) + 1);
        }
        ExpectSound(t.w);
    }
}

TEST(StripShrink, AMarkerMovedAsOneIsKeptOnlyShorterSoundAndOnTheStrip)
{
    // Each hook's moves for the marker it is handed (false: none).
    using Hook = std::function<bool(const NShrinkMarker&, std::vector<NVec2>&)>;
    const Hook declines = [](const NShrinkMarker&, std::vector<NVec2>&) { return false; };
    const Hook offTheStrip = [](const NShrinkMarker& m, std::vector<NVec2>& moves) {
        moves.assign(m.outlines.size(), NVec2(-1, -5));
        return true;
    };
    const Hook tooFew = [](const NShrinkMarker&, std::vector<NVec2>& moves) {
        moves.assign(1, NVec2(-1, 0));
        return true;
    };
    // Every piece's box corner onto the strip's start: all of them on one another.
    const Hook piledUp = [](const NShrinkMarker& m, std::vector<NVec2>& moves) {
        moves.clear();
        for (const std::vector<NPos>& o : m.outlines) {
            double x = HUGE_VAL, y = HUGE_VAL;
            for (const NPos& v : o) {
                x = std::min(x, v.x);
                y = std::min(y, v.y);
            }
            moves.emplace_back(-x, -y);
        }
        return true;
    };
    const struct {
        const char* what;
        Hook hook;
        bool sameMarker;  // the same marker as without the hook
    } cases[] = {{"declines", declines, true},
                 {"moves off the strip", offTheStrip, true},
                 {"too few moves", tooFew, true},
                 {"piles the pieces up", piledUp, false}};
    LooseGarments plain;
    EngineSeed(11);
    NShrinkLimits limits;
    limits.maxAttempts = 12;
    limits.seed = 5;
    const NShrinkResult without = ShrinkStrip(plain.w, limits);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LooseGarments t;
        const double start = t.w.GetLength(-1);
        int asked = 0;
        limits.compact = [&](const NShrinkMarker& m, std::vector<NVec2>& moves) {
            ++asked;
            EXPECT_EQ(m.outlines.size(), 12u);
            EXPECT_DOUBLE_EQ(m.height, 120);
            return c.hook(m, moves);
        };
        EngineSeed(11);
        const NShrinkResult r = ShrinkStrip(t.w, limits);
        EXPECT_GT(asked, 0);
        EXPECT_LE(r.length, start);
        EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
        ExpectSound(t.w);
        if (c.sameMarker) {
            EXPECT_EQ(Corners(t.w), Corners(plain.w));
            EXPECT_DOUBLE_EQ(r.length, without.length);
        }
    }
}

TEST(StripShrink, PiecesJudgedSmallByATallerStripCloseUpSoundOnALowOne)
{
    // Two rows of whole-unit squares and bars on a strip 4 high, the pieces tall beside it but
    // judged by a strip four times as high (as a strip turned is): the search works on them
    // with its tools for small pieces (jammed rows exchanged, like pieces swapped, the corners'
    // depth) and closes the rows up to 7, sound and never longer, from every seed.
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        TestWorld t(100, 4);
        NComp* square = t.Comp(2, 2, 10, 1);
        NComp* bar = t.Comp(1, 2, 4, 2);
        // (bar, x, row) of every piece: rows 8 and 6 long.
        const std::tuple<bool, double, int> laid[] = {{false, 0, 0}, {false, 2, 0}, {false, 4, 0},
                                                      {true, 6, 0},  {true, 7, 0},  {false, 0, 1},
                                                      {false, 2, 1}, {false, 4, 1}};
        for (const auto& [isBar, x, row] : laid)
            t.Place(isBar ? bar : square, x, 2 * row);
        EngineSeed(seed);
        NShrinkLimits limits;
        limits.maxAttempts = 30;
        limits.judgedHeight = 16;
        const NShrinkResult r = ShrinkStrip(t.w, limits);
        ASSERT_TRUE(r.ran);
        EXPECT_DOUBLE_EQ(r.startLength, 8);
        EXPECT_LT(r.length, 7.01) << "seed " << seed;
        EXPECT_NEAR(t.w.GetLength(-1), r.length, 1e-9);
        ExpectSound(t.w);
        laymortest::ExpectSoundMarker(t.w, "judged");
    }
}
