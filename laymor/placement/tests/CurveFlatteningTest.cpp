// Curve flattening of piece outlines: the polyline stays within the flattening tolerance
// of the Hermite curve through the given vertices (judged on dense samples of the curve
// library's own interpolant), keeps every vertex, and the sections fit the outline.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/placement/CurveFlattening.h"
#include "laymor/placement/tests/CurveTestUtil.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using Outline = std::vector<InterfacePoint>;
using laymortest::HermiteSamples;
using laymortest::PolylineDistance;

namespace {

using CurveFlatteningTest = laymortest::MarkerTest;

// The flattened run of a record between the points equal to `from` and `to`.
Outline RunBetween(const PieceRecord* r, const InterfacePoint& from, const InterfacePoint& to)
{
    Outline run;
    bool in = false;
    for (int i = 0; i < r->pointCount; ++i) {
        const InterfacePoint& p = r->points[static_cast<std::size_t>(i)];
        if (!in && std::hypot(p.x - from.x, p.y - from.y) < 1e-9)
            in = true;
        if (in)
            run.push_back(p);
        if (in && std::hypot(p.x - to.x, p.y - to.y) < 1e-9)
            break;
    }
    return run;
}

bool Contains(const Outline& run, const InterfacePoint& p)
{
    for (const InterfacePoint& q : run)
        if (q.x == p.x && q.y == p.y)
            return true;
    return false;
}

// A clockwise piece: up the y axis, along the curve, back to the start.
PieceRecord* CurvedPiece(const Outline& curve, ArcBlock* sections)
{
    Outline outline = {{0, -5}};
    outline.insert(outline.end(), curve.begin(), curve.end());
    outline.push_back({curve.back().x, -5});
    PieceRecord* r = MakePiece(outline);
    GrowPieceRecord(r);
    *sections = {{1, static_cast<int>(curve.size()), 0.0}};
    return r;
}

}  // namespace

TEST_F(CurveFlatteningTest, QuarterCircleStaysWithinToleranceAndKeepsVertices)
{
    for (double sign : {1.0, -1.0}) {
        Outline curve;
        for (int i = 0; i < 5; ++i) {
            const double a = M_PI / 2 * i / 4;
            // Bulging out of the piece (with its clockwise sense) or into it.
            curve.push_back({10 * std::sin(a), sign > 0 ? 10 * std::cos(a) : 10 - 10 * std::cos(a) + 0.0});
        }
        if (sign < 0)
            for (InterfacePoint& p : curve)
                p.y = 10 - p.y * 0.5;
        ArcBlock sections;
        PieceRecord* r = CurvedPiece(curve, &sections);
        ASSERT_EQ(FlattenCurveSections(r, sections, 1, nullptr), 0);
        const Outline run = RunBetween(r, curve.front(), curve.back());
        EXPECT_GT(run.size(), curve.size());
        for (const InterfacePoint& p : curve)
            EXPECT_TRUE(Contains(run, p)) << p.x << "," << p.y;
        const Outline dense = HermiteSamples(curve, 400);
        const double tol = Marker().FlatteningTolerance * (sign > 0 ? 1.0 : std::sqrt(12.0));
        double worst = 0.0;
        for (const InterfacePoint& p : dense)
            worst = std::max(worst, PolylineDistance(p, run));
        for (const InterfacePoint& p : run)
            worst = std::max(worst, PolylineDistance(p, dense));
        EXPECT_LE(worst, tol + 1e-6) << sign;
        EXPECT_EQ(sections[0].to, 1 + static_cast<int>(run.size()) - 1);
        FreePieceRecord(r, 1);
    }
}

TEST_F(CurveFlatteningTest, StraightRunKeepsOnlyItsVertices)
{
    Outline curve = {{0, 10}, {3, 10}, {6, 10}, {9, 10}, {12, 10}};
    ArcBlock sections;
    PieceRecord* r = CurvedPiece(curve, &sections);
    FlattenCurveSections(r, sections, 1, nullptr);
    EXPECT_EQ(r->pointCount, 7);
    FreePieceRecord(r, 1);
}

TEST_F(CurveFlatteningTest, CloseVerticesMergeIntoTheLater)
{
    Outline curve;
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI / 2 * i / 4;
        curve.push_back({10 * std::sin(a), 10 * std::cos(a)});
    }
    curve.insert(curve.begin() + 2, {curve[2].x - 0.003, curve[2].y + 0.002});
    ArcBlock sections;
    PieceRecord* r = CurvedPiece(curve, &sections);
    FlattenCurveSections(r, sections, 1, nullptr);
    const Outline run = RunBetween(r, curve.front(), curve.back());
    EXPECT_FALSE(Contains(run, curve[2]));
    EXPECT_TRUE(Contains(run, curve[3]));
    FreePieceRecord(r, 1);
}

TEST_F(CurveFlatteningTest, LongSectionsGoInBatchesAndLinearly)
{
    for (int vertices : {150, 400}) {
        Outline curve;
        for (int i = 0; i < vertices; ++i) {
            const double a = M_PI * i / (vertices - 1);
            curve.push_back({40 * std::sin(a) + i * 0.3, 40 * std::cos(a) + 50});
        }
        ArcBlock sections;
        PieceRecord* r = CurvedPiece(curve, &sections);
        ASSERT_EQ(FlattenCurveSections(r, sections, 1, nullptr), 0);
        const Outline run = RunBetween(r, curve.front(), curve.back());
        for (const InterfacePoint& p : curve)
            ASSERT_TRUE(Contains(run, p));
        // Within the tolerance of the chord polyline's curve everywhere, batch joins included.
        double worst = 0.0;
        for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
            const InterfacePoint mid{(curve[i].x + curve[i + 1].x) / 2, (curve[i].y + curve[i + 1].y) / 2};
            worst = std::max(worst, PolylineDistance(mid, run));
        }
        EXPECT_LT(worst, 0.05);
        FreePieceRecord(r, 1);
    }
}

// A curve of any length is flattened as the one curve through all its vertices, whatever
// its last batch holds (a single span when 98 vertices make one batch of 97 and one more):
// judged both ways against dense samples of that curve. The samples lie within the
// tolerance of the curve's chords and the kept ones within it of theirs: twice it at most.
TEST_F(CurveFlatteningTest, EveryLengthOfCurveFollowsTheWholeCurve)
{
    for (int vertices : {95, 96, 97, 98, 99, 100, 150, 194, 195, 196}) {
        // A tight wave between two ends level with each other.
        Outline curve{{0, 20}};
        for (int i = 1; i < vertices - 1; ++i)
            curve.push_back({1.5 * i, 20 + 6 * std::sin(i / 2.5)});
        curve.push_back({1.5 * (vertices - 1), 20});
        ArcBlock sections;
        PieceRecord* r = CurvedPiece(curve, &sections);
        ASSERT_EQ(FlattenCurveSections(r, sections, 1, nullptr), 0) << vertices;
        const Outline run = RunBetween(r, curve.front(), curve.back());
        for (const InterfacePoint& p : curve)
            ASSERT_TRUE(Contains(run, p)) << vertices;
        const Outline dense = HermiteSamples(curve, 10);
        double worst = 0.0;
        for (const InterfacePoint& p : dense)
            worst = std::max(worst, PolylineDistance(p, run));
        for (const InterfacePoint& p : run)
            worst = std::max(worst, PolylineDistance(p, dense));
        EXPECT_LE(worst, 2 * Marker().FlatteningTolerance + 1e-6) << vertices;
        FreePieceRecord(r, 1);
    }
}

TEST_F(CurveFlatteningTest, CapacityStopsWithWhatWasDone)
{
    Outline curve;
    for (int i = 0; i < 1500; ++i)
        curve.push_back({i * 1.0, 20 + 3 * std::sin(i * M_PI / 4)});
    ArcBlock sections;
    PieceRecord* r = CurvedPiece(curve, &sections);
    EXPECT_EQ(FlattenCurveSections(r, sections, 1, nullptr), 1);
    EXPECT_LE(r->pointCount, kMaxOutlinePoints);
    FreePieceRecord(r, 1);
}

TEST_F(CurveFlatteningTest, CurveAcrossTheStartIsJoinedAndTheOutlineTurned)
{
    // Eight vertices; a curve from 6 round to 2 given as a last section 6..8 and a first
    // section -2..2 (its start before vertex 0), a dart point tied to vertices 3 and 5.
    Outline outline;
    for (int i = 0; i < 8; ++i)
        outline.push_back({10 * std::cos(-i * M_PI / 4), 10 * std::sin(-i * M_PI / 4)});
    PieceRecord* r = MakePiece(outline);
    InternalObject dart;
    dart.kind = InternalDartPoint;
    dart.toolLayer = -2;
    dart.x2 = 3;
    dart.y2 = 5;
    r->internals = new InternalBlock{dart};
    r->internalCount = 1;
    ArcBlock sections = {{-2, 2, 0.0}, {3, 5, 4.0}, {6, 8, 0.0}};
    const InterfacePoint corner3 = outline[3], corner5 = outline[5], start = outline[6];
    const int count = PrepareCurveSections(3, r, sections);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(r->points[0].x, start.x);
    EXPECT_EQ(r->points[0].y, start.y);
    EXPECT_EQ(sections[0].from, 0);
    EXPECT_EQ(sections[0].to, 4);
    const InternalObject& tied = (*r->internals)[0];
    EXPECT_EQ(r->points[static_cast<std::size_t>(tied.x2)].x, corner3.x);
    EXPECT_EQ(r->points[static_cast<std::size_t>(tied.y2)].x, corner5.x);
    FreePieceRecord(r, 1);
}

TEST_F(CurveFlatteningTest, TiedInternalsSplitSections)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {5, 12}, {10, 12}, {15, 10}, {15, 0}});
    InternalObject dart;
    dart.kind = InternalPleat;
    dart.toolLayer = -3;
    dart.x2 = 3;
    dart.y2 = 0;
    r->internals = new InternalBlock{dart};
    r->internalCount = 1;
    ArcBlock sections = {{1, 4, 0.0}};
    EXPECT_EQ(SplitCurveSectionsAtTiedInternals(r, sections, 1), 2);
    EXPECT_EQ(sections[0].to, 3);
    EXPECT_EQ(sections[1].from, 3);
    EXPECT_EQ(sections[1].to, 4);
    ShiftTiedInternalIndices(r, 2, 5);
    EXPECT_EQ((*r->internals)[0].x2, 2);  // 3 + 5 = 8, wrapped round 6 vertices
    EXPECT_EQ((*r->internals)[0].y2, 0);
    FreePieceRecord(r, 1);
}

// The closed curve of a whole outline (its section from before vertex 0 round past the
// last): flattened all round, the closing span included, every vertex kept.
TEST_F(CurveFlatteningTest, ClosedCurveOfTheWholeOutline)
{
    Outline circle;
    for (int i = 0; i < 12; ++i)
        circle.push_back({10 * std::cos(-i * M_PI / 6), 10 * std::sin(-i * M_PI / 6)});
    PieceRecord* r = MakePiece(circle);
    GrowPieceRecord(r);
    ArcBlock sections = {{-1, 12, 0.0}};
    ASSERT_EQ(FlattenCurveSections(r, sections, 1, nullptr), 0);
    EXPECT_GT(r->pointCount, 24);
    const Outline flat(r->points.begin(), r->points.begin() + r->pointCount);
    for (const InterfacePoint& p : circle)
        EXPECT_TRUE(Contains(flat, p));
    // Every span, the one from the last vertex back to the first too, got points between.
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const InterfacePoint& a = flat[i];
        const InterfacePoint& b = flat[(i + 1) % flat.size()];
        EXPECT_LT(std::hypot(b.x - a.x, b.y - a.y), 4.0) << i;
        EXPECT_NEAR(std::hypot(a.x, a.y), 10.0, 0.05) << i;
    }
    FreePieceRecord(r, 1);
}

// Sections and tied indices that name no vertex (a damaged file) are taken within the
// outline, never read beyond it.
TEST_F(CurveFlatteningTest, SectionsBeyondTheOutlineStayWithinIt)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {5, 13}, {10, 14}, {15, 13}, {20, 10}, {20, 0}});
    InternalObject dart;
    dart.kind = InternalDartPoint;
    dart.toolLayer = -2;
    dart.x2 = 1e300;
    dart.y2 = -4;
    r->internals = new InternalBlock{dart};
    r->internalCount = 1;
    GrowPieceRecord(r);
    ArcBlock sections = {{-1000, 3, 2.0}, {1, 2147483000, 0.0}};
    EXPECT_EQ(SplitCurveSectionsAtTiedInternals(r, sections, 2), 2);
    RebuildArcOutline(r, sections);
    EXPECT_LE(r->pointCount, kMaxOutlinePoints);
    EXPECT_GE(r->pointCount, 7);
    FreePieceRecord(r, 1);
}
