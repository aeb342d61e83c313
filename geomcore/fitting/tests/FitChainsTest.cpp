// Fitting sampled curves with arcs and with cubics: the result is one connected chain
// from the source's start to its end, far shorter, and within the tolerance of the
// source both ways (GEOS Hausdorff distance).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "FittingTestUtil.h"
#include "geomcore/fitting/ArcFitting.h"
#include "geomcore/fitting/Bezier3Fitting.h"

namespace {

using namespace fittest;

struct SourceCase {
    const char* name;
    int chords;
    bool closed;
    std::function<InterfacePoint(double)> curve;
};

std::vector<InterfacePoint> SourcePoints(const SourceCase& c)
{
    if (std::string(c.name).rfind("garment", 0) == 0)
        return GarmentChordPoints(c.chords);
    return SampleCurve(c.curve, c.chords, c.closed);
}

const SourceCase kSources[] = {
    {"circle1000", 1000, true, [](double u) { return Circle(u); }},
    {"circle4000open", 4000, false, [](double u) { return Circle(u, 0.75); }},
    {"ellipse2000", 2000, true, Ellipse},
    {"wave1000", 1000, false, Wave},
    {"wave16000", 16000, false, Wave},
    {"spline3000open", 3000, false, [](double u) { return Spline(u, false); }},
    {"spline8000", 8000, true, [](double u) { return Spline(u, true); }},
    {"garment1000", 1000, true, nullptr},
    {"garment16000", 16000, true, nullptr},
};

enum class Fitter { Arcs, Cubics };

void CheckFit(const SourceCase& c, Fitter fitter)
{
    SCOPED_TRACE(c.name);
    const std::vector<InterfacePoint> pts = SourcePoints(c);
    Path source;
    AppendChords(source, pts);
    const double tol = 0.05;
    Path result;
    short ok = 0;
    const int code = CodeOf([&] {
        if (fitter == Fitter::Arcs)
            ok = PolySegmentToPolyArc(source.records, c.closed ? 1 : 0, result.records, tol, 5.0);
        else
            ok = PolySegmentToPolyBezier3(source.records, c.closed ? 1 : 0, result.records, tol, 20.0, 1);
    });
    ASSERT_EQ(code, -1);
    ASSERT_EQ(ok, 1);
    ASSERT_FALSE(result.records.empty());
    EXPECT_TRUE(Connected(result.records));
    EXPECT_LT(result.records.size() * 10, source.records.size());
    if (c.closed) {
        EXPECT_TRUE(result.records.back()->end == result.records.front()->start);
    } else {
        EXPECT_TRUE(result.records.front()->start == pts.front());
        EXPECT_TRUE(result.records.back()->end == pts.back())
            << result.records.back()->end.x - pts.back().x << " "
            << result.records.back()->end.y - pts.back().y;
    }
    double chordError = 0.0;
    const std::vector<InterfacePoint> dense = DenseResult(result.records, 32, chordError);
    EXPECT_LE(Hausdorff(pts, dense), tol + chordError + 1e-9);
    const bool garment = std::string(c.name).rfind("garment", 0) == 0;
    if (fitter == Fitter::Cubics) {
        // Cubics meet smoothly except at the source's corners, where the turn stays.
        const size_t n = result.records.size();
        for (size_t i = 0; i + (c.closed ? 0 : 1) < n; ++i) {
            const InterfaceSegment& r = *result.records[i];
            const InterfacePoint t1 = CalculateTangent(r, 1.0);
            const InterfacePoint t2 = CalculateTangent(*result.records[(i + 1) % n], 0.0);
            bool corner = false;
            for (const InterfacePoint& q : GarmentCorners())
                corner = corner || (garment && PointsEqual(r.end, q, tol));
            if (corner) {
                EXPECT_GT(std::fabs(Cross(t1, t2)), std::sin(20.0 * gfunctest::kPi / 180.0)) << i;
            } else {
                EXPECT_LT(std::fabs(Cross(t1, t2)), 1e-9) << i;
            }
            if (!corner) {
                EXPECT_GT(Dot(t1, t2), 0.0) << i;
            }
        }
    }
    if (garment) {
        for (const InterfacePoint& corner : GarmentCorners()) {
            bool found = false;
            for (const InterfaceSegment* r : result.records)
                found = found || PointsEqual(r->start, corner, fitter == Fitter::Arcs ? 1e-9 : tol);
            EXPECT_TRUE(found) << corner.x << " " << corner.y;
        }
    }
}

TEST(FitChains, ArcsStayWithinToleranceBothWays)
{
    for (const SourceCase& c : kSources)
        CheckFit(c, Fitter::Arcs);
}

TEST(FitChains, CubicsStayWithinToleranceBothWays)
{
    for (const SourceCase& c : kSources)
        CheckFit(c, Fitter::Cubics);
}

TEST(FitChains, CircleOfThousandChordsGivesAHandfulOfArcs)
{
    Path source;
    AppendChords(source, SampleCurve([](double u) { return Circle(u); }, 1000, true));
    Path result;
    ASSERT_EQ(PolySegmentToPolyArc(source.records, 1, result.records, 0.05, 5.0), 1);
    EXPECT_LE(result.records.size(), 8u);
    for (const InterfaceSegment* r : result.records)
        EXPECT_EQ(r->kind, 1);
}

// Where the chain turns by less than the angle, each fitted piece keeps the chain's
// tangent within it, so consecutive pieces leave each other within twice the angle.
TEST(FitChains, ArcTangentsFollowTheChainBelowTheAngle)
{
    Path source;
    AppendChords(source, SampleCurve(Ellipse, 3000, true));
    Path result;
    const double angle = 3.0;
    ASSERT_EQ(PolySegmentToPolyArc(source.records, 1, result.records, 0.05, angle), 1);
    const size_t n = result.records.size();
    ASSERT_GT(n, 2u);
    // Each piece leaves and reaches the chain along the chord there, within the angle.
    auto chordAt = [&](InterfacePoint p) {
        const InterfaceSegment* best = nullptr;
        double bestDistance = 0.0;
        for (const InterfaceSegment* c : source.records) {
            const InterfacePoint d = c->end - c->start;
            const double t = std::clamp(Dot(p - c->start, d) / Dot(d, d), 0.0, 1.0);
            const double distance = VectorLength(p - (c->start + t * d));
            if (!best || distance < bestDistance)
                best = c, bestDistance = distance;
        }
        return UnitVector(best->end - best->start);
    };
    const double limit = std::sin(angle * gfunctest::kPi / 180.0) + 1e-9;
    for (const InterfaceSegment* r : result.records) {
        const InterfacePoint t0 = CalculateTangent(*r, 0.0), t1 = CalculateTangent(*r, 1.0);
        EXPECT_LE(std::fabs(Cross(t0, chordAt(r->start + 1e-6 * t0))), limit);
        EXPECT_LE(std::fabs(Cross(t1, chordAt(r->end - 1e-6 * t1))), limit);
    }
    for (size_t i = 0; i < n; ++i) {
        const InterfacePoint t1 = CalculateTangent(*result.records[i], 1.0);
        const InterfacePoint t2 = CalculateTangent(*result.records[(i + 1) % n], 0.0);
        EXPECT_LE(std::fabs(Cross(t1, t2)), std::sin(2.0 * angle * gfunctest::kPi / 180.0) + 1e-12);
        EXPECT_GT(Dot(t1, t2), 0.0);
    }
}

TEST(FitChains, PinnedEndsAreKeptExactly)
{
    const std::vector<InterfacePoint> pts = SampleCurve(Wave, 2000, false);
    Path source;
    AppendChords(source, pts);
    Path result;
    ASSERT_EQ(PolySegmentToPolyBezier3(source.records, 0, result.records, 0.05, 20.0, 1), 1);
    ASSERT_FALSE(result.records.empty());
    EXPECT_TRUE(result.records.front()->start == pts.front());
    EXPECT_TRUE(result.records.back()->end == pts.back());
}

}  // namespace

namespace {

// Digitised outlines repeat points: a chord of no length between two corners.
TEST(FitChains, RepeatedPointsAtCorners)
{
    std::vector<InterfacePoint> pts = fittest::GarmentChordPoints(2000);
    std::vector<InterfacePoint> doubled;
    for (size_t i = 0; i < pts.size(); ++i) {
        doubled.push_back(pts[i]);
        if (i % 250 == 0 && i + 1 < pts.size())
            doubled.push_back(pts[i]);
    }
    fittest::Path source;
    fittest::AppendChords(source, doubled);
    fittest::Path arcs, cubics;
    ASSERT_EQ(fittest::CodeOf([&] { PolySegmentToPolyArc(source.records, 1, arcs.records, 0.05, 5.0); }), -1);
    ASSERT_EQ(
        fittest::CodeOf([&] { PolySegmentToPolyBezier3(source.records, 1, cubics.records, 0.05, 20.0, 0); }),
        -1);
    // The cubics are tested against the source at its vertices and chord middles; in
    // between a curve may pass a hair (here below 0.1 % of the tolerance) beyond it.
    for (const fittest::Path* p : {&arcs, &cubics}) {
        double chordError = 0.0;
        const double slack = p == &arcs ? 1e-9 : 0.001 * 0.05;
        EXPECT_TRUE(fittest::Connected(p->records));
        EXPECT_LE(fittest::Hausdorff(pts, fittest::DenseResult(p->records, 32, chordError)),
                  0.05 + chordError + slack)
            << (p == &arcs ? "arcs" : "cubics");
    }
}

}  // namespace

namespace {

// A chain that runs out along a line and comes back part of the way beside itself, nearer
// than the tolerance (a slit cut into an outline, a drawing that retraces a line): the
// result keeps the way out and back. The arcs' straight test measured the distance to the
// line through the span's ends, not to the chord between them, and the whole hairpin went
// as one line 20 long from its start to its end, the turn 80 beyond that left off.
TEST(FitChains, HairpinNarrowerThanTheToleranceKeepsItsLength)
{
    const double tol = 0.05;
    for (const double gap : {0.001, 0.005}) {
        SCOPED_TRACE(gap);
        std::vector<InterfacePoint> pts;
        for (int i = 0; i <= 100; ++i)
            pts.push_back({static_cast<double>(i), 0.0});
        for (int i = 100; i >= 20; --i)
            pts.push_back({static_cast<double>(i), gap});
        fittest::Path source;
        fittest::AppendChords(source, pts);
        fittest::Path arcs, cubics;
        ASSERT_EQ(fittest::CodeOf([&] { PolySegmentToPolyArc(source.records, 0, arcs.records, tol, 5.0); }),
                  -1);
        ASSERT_EQ(fittest::CodeOf(
                      [&] { PolySegmentToPolyBezier3(source.records, 0, cubics.records, tol, 20.0, 1); }),
                  -1);
        for (const fittest::Path* p : {&arcs, &cubics}) {
            SCOPED_TRACE(p == &arcs ? "arcs" : "cubics");
            ASSERT_FALSE(p->records.empty());
            EXPECT_TRUE(fittest::Connected(p->records));
            double chordError = 0.0;
            EXPECT_LE(fittest::Hausdorff(pts, fittest::DenseResult(p->records, 32, chordError)),
                      tol + chordError + 1e-9);
        }
    }
}

}  // namespace

namespace {

// A circle of 40 chords, radius 10, one vertex pushed out: the arcs through it pass the
// tolerance at every vertex and chord middle, but the chords beside the pushed vertex come
// nearest the centre off their middles, and there they ran up to 8 % of the tolerance
// beyond it.
TEST(FitChains, ArcsHoldTheToleranceAlongChordsOfUnequalRadii)
{
    const double tol = 0.05;
    for (const auto& [pushed, factor] : {std::pair{22, 1.0137}, std::pair{5, 1.0132}}) {
        SCOPED_TRACE(pushed);
        std::vector<InterfacePoint> pts;
        for (int k = 0; k < 40; ++k) {
            const double a = 2.0 * gfunctest::kPi * k / 40.0, r = k == pushed ? 10.0 * factor : 10.0;
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        fittest::Path source;
        fittest::AppendChords(source, pts);
        fittest::Path arcs;
        ASSERT_EQ(fittest::CodeOf([&] { PolySegmentToPolyArc(source.records, 0, arcs.records, tol, 30.0); }),
                  -1);
        ASSERT_FALSE(arcs.records.empty());
        double chordError = 0.0;
        EXPECT_LE(fittest::Hausdorff(pts, fittest::DenseResult(arcs.records, 256, chordError)),
                  tol + chordError + 1e-9);
    }
}

}  // namespace

namespace {

// A circle of chords with one vertex pushed out to a spike: the least squares put the free
// junctions beside the spike where they fit best, and one stood 1.45 times the tolerance
// off the source, the cubics through it with it (every source point was near the cubics,
// the cubics were not near the source). Such a junction is fixed on the source.
TEST(FitChains, CubicJunctionsStayWithinTheToleranceOfTheSource)
{
    const double tol = 0.05;
    for (const auto& [n, pushed, factor] : {std::tuple{200, 141, 1.05}, std::tuple{1000, 526, 1.01}}) {
        SCOPED_TRACE(n);
        std::vector<InterfacePoint> pts;
        for (int k = 0; k < n; ++k) {
            const double a = 2.0 * gfunctest::kPi * k / n, r = k == pushed ? 10.0 * factor : 10.0;
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        fittest::Path source;
        fittest::AppendChords(source, pts);
        fittest::Path cubics;
        ASSERT_EQ(fittest::CodeOf(
                      [&] { PolySegmentToPolyBezier3(source.records, 0, cubics.records, tol, 20.0, 1); }),
                  -1);
        ASSERT_FALSE(cubics.records.empty());
        EXPECT_TRUE(fittest::Connected(cubics.records));
        double chordError = 0.0;
        EXPECT_LE(fittest::Hausdorff(pts, fittest::DenseResult(cubics.records, 64, chordError)),
                  tol + chordError + 0.001 * tol);
    }
}

}  // namespace
