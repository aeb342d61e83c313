// Elliptic arcs to circular arcs, and fillets.
#include <gtest/gtest.h>

#include "FittingTestUtil.h"
#include "geomcore/fitting/EllArcFitter.h"
#include "geomcore/fitting/Fillet.h"
#include "geomcore/fitting/FittingRecords.h"

namespace {

using namespace fittest;

// The image arc of the unit-plane arc under m, sampled finely.
std::vector<InterfacePoint> TrueImage(const InterfaceSegment& arc, const TransMatrix& m)
{
    return gfunctest::Sample(arc, 4000, &m);
}

// Largest angle (degrees) between each piece's end tangents and the image's tangents.
double WorstTangentAngle(const std::deque<InterfaceSegment*>& pieces, const InterfaceSegment& arc,
                         const TransMatrix& m)
{
    const std::vector<InterfacePoint> image = TrueImage(arc, m);
    double worst = 0.0;
    for (const InterfaceSegment* p : pieces) {
        for (int end = 0; end < 2; ++end) {
            const InterfacePoint at = end == 0 ? p->start : p->end;
            size_t k = 0;
            for (size_t i = 0; i < image.size(); ++i)
                if (SquaredLength(image[i] - at) < SquaredLength(image[k] - at))
                    k = i;
            const size_t i0 = k == 0 ? 0 : k - 1, i1 = k + 1 < image.size() ? k + 1 : k;
            const InterfacePoint t = UnitVector(image[i1] - image[i0]);
            const InterfacePoint f = CalculateTangent(*p, end == 0 ? 0.0 : 1.0);
            worst = std::fmax(worst, std::acos(std::fmin(1.0, Dot(t, f))) * 180.0 / gfunctest::kPi);
        }
    }
    return worst;
}

TEST(EllArcToPolyArc, ScaledArcStaysWithinTheLimits)
{
    const InterfaceSegment arc = Arc({10, 0}, {-10, 0}, -1.0);  // upper half circle, radius 10
    const TransMatrix stretch{3.0, 0.0, 0.0, 1.0, 5.0, -2.0};
    Path out;
    ASSERT_EQ(EllArcToPolyArc(&arc, &stretch, out.records, 200, 0.01, 2.0), 1);
    ASSERT_GT(out.records.size(), 1u);
    EXPECT_TRUE(Connected(out.records));
    EXPECT_TRUE(out.records.front()->start == MapPoint(stretch, arc.start));
    EXPECT_TRUE(out.records.back()->end == MapPoint(stretch, arc.end));
    double chordError = 0.0;
    EXPECT_LE(Hausdorff(TrueImage(arc, stretch), DenseResult(out.records, 64, chordError)),
              0.01 + chordError + 1e-3);
    EXPECT_LE(WorstTangentAngle(out.records, arc, stretch), 2.0 + 0.1);
}

TEST(EllArcToPolyArc, EdgeCases)
{
    const InterfaceSegment arc = Arc({10, 0}, {0, 10}, -std::tan(gfunctest::kPi / 8.0));
    const double c = std::cos(0.4) * 2.0, s = std::sin(0.4) * 2.0;
    const TransMatrix rotation{c, -s, s, c, 1.0, 1.0};
    for (int maxArcs : {1, 5}) {
        Path out;
        ASSERT_EQ(EllArcToPolyArc(&arc, &rotation, out.records, maxArcs, 0.001, 0.5), 1);
        ASSERT_EQ(out.records.size(), 1u);
        EXPECT_TRUE(out.records[0]->start == MapPoint(rotation, arc.start));
        EXPECT_TRUE(out.records[0]->end == MapPoint(rotation, arc.end));
        EXPECT_NEAR(out.records[0]->bulge, arc.bulge, 1e-9);
    }
    // A reflection turns the arcs the other way.
    const TransMatrix mirror{-1.0, 0.0, 0.0, 2.0, 0.0, 0.0};
    Path mirrored;
    ASSERT_EQ(EllArcToPolyArc(&arc, &mirror, mirrored.records, 50, 0.01, 2.0), 1);
    for (const InterfaceSegment* r : mirrored.records)
        EXPECT_GT(r->bulge, 0.0);
    // Too few pieces for a strong ellipse: 0 and the caller's list as it was.
    const TransMatrix flat{8.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    Path kept{Line({0, 0}, {1, 1})};
    EXPECT_EQ(EllArcToPolyArc(&arc, &flat, kept.records, 2, 0.001, 1.0), 0);
    EXPECT_EQ(kept.records.size(), 1u);
    // Refused input.
    InterfaceSegment flatArc = arc;
    flatArc.bulge = 0.00009;
    const TransMatrix tiny{0.00001, 0.00001, 0.00001, 0.00001, 0.0, 0.0};
    EXPECT_EQ(CodeOf([&] { EllArcToPolyArc(&flatArc, &rotation, kept.records, 5, 0.01, 1.0); }), 6);
    EXPECT_EQ(CodeOf([&] { EllArcToPolyArc(&arc, &rotation, kept.records, 0, 0.01, 1.0); }), 6);
    EXPECT_EQ(CodeOf([&] { EllArcToPolyArc(&arc, &tiny, kept.records, 5, 0.01, 1.0); }), 6);
    EXPECT_EQ(CodeOf([&] { EllArcToPolyArc(nullptr, &rotation, kept.records, 5, 0.01, 1.0); }), 6);
    EXPECT_EQ(kept.records.size(), 1u);
}

// The distance from q to the image of the arc under m, of which image holds n + 1
// samples: the nearest sample, refined over the two sample steps beside it.
double DistanceToImage(const InterfaceSegment& arc, const TransMatrix& m,
                       const std::vector<InterfacePoint>& image, InterfacePoint q)
{
    const int n = static_cast<int>(image.size()) - 1;
    int k = 0;
    for (int i = 1; i <= n; ++i)
        if (SquaredLength(image[i] - q) < SquaredLength(image[k] - q))
            k = i;
    const auto at = [&](double t) { return VectorLength(MapPoint(m, EvaluateAtRatio(arc, t)) - q); };
    double lo = std::fmax(0.0, (k - 1.0) / n), hi = std::fmin(1.0, (k + 1.0) / n);
    for (int i = 0; i < 60; ++i) {
        const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
        if (at(a) < at(b))
            hi = b;
        else
            lo = a;
    }
    return at(0.5 * (lo + hi));
}

// Sheared images of long arcs curve unevenly along a piece: the piece's circle through
// the images of its span's ends and middle strays farthest from the image away from the
// span's quarter points, where alone it was tried, and the pieces ran up to 3 % of the
// tolerance beyond it here (up to 25 % on other maps).
TEST(EllArcToPolyArc, ShearedLongArcsStayWithinTheTolerance)
{
    const struct {
        double radius, sweepDegrees;
        TransMatrix map;
        double tolerance;
    } cases[] = {{100.0, 250.0, {1.2, 0.8, 0.15, -1.9, 80.0, -50.0}, 0.1},
                 {100.0, -340.0, {0.65, -1.6, 2.8, 1.2, -60.0, 50.0}, 0.1},
                 {10.0, -245.0, {0.15, 0.4, 1.8, 0.65, -48.0, -38.0}, 0.001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweepDegrees);
        const double sweep = c.sweepDegrees * gfunctest::kPi / 180.0;
        const InterfaceSegment arc =
            Arc({c.radius, 0.0}, {c.radius * std::cos(sweep), c.radius * std::sin(sweep)},
                -std::tan(sweep / 4.0));
        Path out;
        ASSERT_EQ(EllArcToPolyArc(&arc, &c.map, out.records, 1000, c.tolerance, 15.0), 1);
        EXPECT_TRUE(Connected(out.records));
        const std::vector<InterfacePoint> image = gfunctest::Sample(arc, 2000, &c.map);
        double worst = 0.0;
        for (const InterfaceSegment* piece : out.records)
            for (int i = 1; i < 64; ++i)
                worst =
                    std::fmax(worst, DistanceToImage(arc, c.map, image, EvaluateAtRatio(*piece, i / 64.0)));
        EXPECT_LE(worst, c.tolerance * 1.0005);
    }
}

TEST(Fillet, RightAngleOfTwoLines)
{
    Path chain{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})};
    InterfacePoint pick{9.5, 0.2};
    Path out;
    ASSERT_EQ(Fillet(chain.records, 0, pick, 2.0, 0.5, out.records), 1);
    ASSERT_EQ(out.records.size(), 3u);
    EXPECT_TRUE(Connected(out.records));
    EXPECT_EQ(out.records[0]->kind, 0);
    EXPECT_NEAR(out.records[0]->end.x, 8.0, 1e-9);
    EXPECT_EQ(out.records[1]->kind, 1);
    EXPECT_NEAR(out.records[1]->bulge, -std::tan(gfunctest::kPi / 8.0), 1e-9);  // a quarter, left turn
    EXPECT_NEAR(out.records[1]->end.y, 2.0, 1e-9);
    const InterfacePoint mid = EvaluateAtRatio(*out.records[1], 0.5);
    EXPECT_NEAR(VectorLength(mid - InterfacePoint{8, 2}), 2.0, 1e-9);
    EXPECT_EQ(out.records[2]->kind, 0);
    EXPECT_TRUE(out.records[2]->end == chain.records[1]->end);

    InterfacePoint far{5, 5};
    Path kept{Line({7, 7}, {8, 8})};
    EXPECT_EQ(Fillet(chain.records, 0, far, 2.0, 0.5, kept.records), 0);
    EXPECT_EQ(kept.records.size(), 1u);
}

TEST(Fillet, EdgeCases)
{
    // A closed square: the side before the corner, the arc, the side after, the rest.
    Path square{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                Line({0, 10}, {0, 0})};
    InterfacePoint pick{10.1, 9.8};
    Path out;
    ASSERT_EQ(Fillet(square.records, 1, pick, 1.0, 0.5, out.records), 1);
    ASSERT_EQ(out.records.size(), 5u);
    EXPECT_TRUE(Connected(out.records));
    EXPECT_TRUE(out.records.back()->end == out.records.front()->start);
    EXPECT_EQ(out.records[1]->kind, 1);
    EXPECT_NEAR(out.records[0]->end.y, 9.0, 1e-9);
    EXPECT_NEAR(out.records[2]->start.x, 9.0, 1e-9);

    // A cubic anywhere: nothing; an open chain of one segment: no corner.
    Path curved{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Cubic({10, 10}, {8, 12}, {4, 12}, {0, 10})};
    InterfacePoint corner{10, 0};
    Path none;
    EXPECT_EQ(Fillet(curved.records, 0, corner, 1.0, 0.5, none.records), 0);
    Path single{Line({0, 0}, {10, 0})};
    EXPECT_EQ(Fillet(single.records, 0, corner, 1.0, 0.5, none.records), 0);
    EXPECT_TRUE(none.records.empty());
    Path empty;
    EXPECT_EQ(CodeOf([&] { Fillet(empty.records, 0, corner, 1.0, 0.5, none.records); }), 6);
}

// Which corner is rounded and which segments stay: a pick on a straight joint goes to
// the sharp corner within twice the radius; a tangent point on the far end of its
// segment drops that segment.
TEST(Fillet, ChosenCornerAndKeptSegments)
{
    struct Expected {
        int kind;
        InterfacePoint start, end;
    };
    struct Case {
        const char* name;
        std::vector<InterfaceSegment> chain;
        InterfacePoint pick;
        double radius;
        std::vector<Expected> out;
    } cases[] = {
        {"straight joint beside a corner",
         {Line({0, 0}, {5, 0}), Line({5, 0}, {10, 0}), Line({10, 0}, {10, 10})},
         {5.5, 0.1},
         3.0,
         {{0, {0, 0}, {5, 0}}, {0, {5, 0}, {7, 0}}, {1, {7, 0}, {10, 3}}, {0, {10, 3}, {10, 10}}}},
        {"tangent point on the far end",
         {Line({-5, 0}, {0, 0}), Line({0, 0}, {2, 0}), Line({2, 0}, {2, 10})},
         {1.9, 0.1},
         2.0,
         {{0, {-5, 0}, {0, 0}}, {1, {0, 0}, {2, 2}}, {0, {2, 2}, {2, 10}}}},
    };
    for (Case& c : cases) {
        Path chain;
        for (const InterfaceSegment& r : c.chain)
            chain.records.push_back(new InterfaceSegment(r));
        Path out;
        ASSERT_EQ(Fillet(chain.records, 0, c.pick, c.radius, 0.5, out.records), 1) << c.name;
        ASSERT_EQ(out.records.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_EQ(out.records[i]->kind, c.out[i].kind) << c.name << " " << i;
            EXPECT_NEAR(VectorLength(out.records[i]->start - c.out[i].start), 0.0, 1e-9)
                << c.name << " " << i;
            EXPECT_NEAR(VectorLength(out.records[i]->end - c.out[i].end), 0.0, 1e-9) << c.name << " " << i;
        }
    }
}

InterfaceSegment* FailSecond(const InterfaceSegment& r)
{
    static int calls = 0;
    if (++calls % 2 == 0)
        throw std::bad_alloc();
    return new InterfaceSegment(r);
}

// A failure while the records are made leaves no partial chain behind.
TEST(Fillet, FailureAppendsNothing)
{
    Path chain{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})};
    InterfacePoint pick{9.5, 0.2};
    Path out{Line({7, 7}, {8, 8})};
    SetResultRecordAllocator(FailSecond);
    const int code = CodeOf([&] { Fillet(chain.records, 0, pick, 2.0, 0.5, out.records); });
    SetResultRecordAllocator(nullptr);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out.records.size(), 1u);
}

}  // namespace
