// Cutting pieces at a line: the edge cases as tables, the buffer beyond the cut edge, the
// limits (2000 points, a full piece table), and GEOS's judgement that the two parts of a
// piece split at a line make the piece again.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/PieceCutting.h"
#include "laymor/testing/ClassicRandom.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::AddInternal;
using laymortest::MakePiece;
using laymortest::Rect;
using Outline = std::vector<InterfacePoint>;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Classic = laymortest::ClassicRandom;

Outline PointsOf(const PieceRecord* r)
{
    return Outline(r->points.begin(), r->points.begin() + r->pointCount);
}

double SignedArea(const Outline& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const InterfacePoint &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// GEOS polygons of outlines (one context for a test).
class Geos {
public:
    Geos() : h_(GEOS_init_r()) {}
    ~Geos()
    {
        for (GEOSGeometry* g : made_)
            GEOSGeom_destroy_r(h_, g);
        GEOS_finish_r(h_);
    }
    GEOSGeometry* Polygon(const Outline& p)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(p.size() + 1), 2);
        for (std::size_t i = 0; i <= p.size(); ++i) {
            GEOSCoordSeq_setX_r(h_, seq, static_cast<unsigned>(i), p[i % p.size()].x);
            GEOSCoordSeq_setY_r(h_, seq, static_cast<unsigned>(i), p[i % p.size()].y);
        }
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(h_, seq);
        // A cut can leave stretches that run along the line there and back: made valid.
        GEOSGeometry* raw = GEOSGeom_createPolygon_r(h_, ring, nullptr, 0);
        GEOSGeometry* valid = GEOSMakeValid_r(h_, raw);
        GEOSGeom_destroy_r(h_, raw);
        return Keep(valid);
    }
    GEOSGeometry* Union(GEOSGeometry* a, GEOSGeometry* b) { return Keep(GEOSUnion_r(h_, a, b)); }
    GEOSGeometry* SymDifference(GEOSGeometry* a, GEOSGeometry* b)
    {
        return Keep(GEOSSymDifference_r(h_, a, b));
    }
    double Area(const GEOSGeometry* g)
    {
        double a = 0;
        GEOSArea_r(h_, g, &a);
        return a;
    }

private:
    GEOSGeometry* Keep(GEOSGeometry* g)
    {
        made_.push_back(g);
        return g;
    }
    GEOSContextHandle_t h_;
    std::vector<GEOSGeometry*> made_;
};

class PieceCuttingTest : public laymortest::MarkerTest {
public:
    void SetUp() override
    {
        MarkerTest::SetUp();
        Marker().FabricLayers = 2;
    }
    static PieceRecord* Stored(const Outline& outline)
    {
        PieceRecord* piece = MakePiece(outline);
        AppendPiece(piece);
        return piece;
    }
};

TEST_F(PieceCuttingTest, SplittingARectangleGivesTheRestAsANewPieceClosedAlongTheLine)
{
    PieceRecord* piece = Stored(Rect(0, 0, 10, 20));
    const int before = Marker().Pieces.count;
    PieceRecord* part = SplitPieceAtLine(piece, 5, 0, DirUp);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Marker().Pieces.count, before + 1);
    EXPECT_EQ(PieceAt(before), part);
    double x0, y0, x1, y1;
    GetPieceBounds(part, &x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(y0, 5);
    EXPECT_DOUBLE_EQ(y1, 20);
    EXPECT_DOUBLE_EQ(x1 - x0, 10);
    EXPECT_NEAR(std::fabs(SignedArea(PointsOf(part))), 150, 1e-9);
    ASSERT_EQ(part->pointCount, 4);
    // The closing edge runs along the line.
    EXPECT_DOUBLE_EQ(part->points[0].y, 5);
    EXPECT_DOUBLE_EQ(part->points[3].y, 5);
    // The piece that was split is as it was.
    EXPECT_EQ(PointsOf(piece).size(), 4u);
    EXPECT_NEAR(std::fabs(SignedArea(PointsOf(piece))), 200, 1e-9);
    // The new piece stands for the plies: no style, so both counts are the plies.
    EXPECT_EQ(part->quantity, 2);
    EXPECT_EQ(part->quantityPerGarment, 2);
}

TEST_F(PieceCuttingTest, LinesThatMissOrTouchThePiece)
{
    struct Case {
        double a;
        int code;
        bool expectPiece;
        double expectArea;
    };
    const Case cases[] = {
        {25, DirUp, false, 0},  {-0.0005, DirUp, false, 0}, {0.0005, DirUp, true, 200},
        {20, DirUp, false, 0},  {15, DirDown, true, 150},   {4, DirRight, true, 120},
        {4, DirLeft, true, 80}, {10, DirRight, false, 0},
    };
    for (const Case& c : cases) {
        PieceRecord* piece = Stored(Rect(0, 0, 10, 20));
        PieceRecord* part = SplitPieceAtLine(piece, c.a, 0, c.code);
        EXPECT_EQ(part != nullptr, c.expectPiece) << c.a << " " << c.code;
        if (part != nullptr) {
            EXPECT_NEAR(std::fabs(SignedArea(PointsOf(part))), c.expectArea, 1e-9) << c.a << " " << c.code;
        }
    }
}

TEST_F(PieceCuttingTest, HolesAreClippedOrGo)
{
    PieceRecord* piece = Stored(Rect(0, 0, 10, 20));
    piece->holes = new HoleBlock{MakePiece(Rect(2, 3, 8, 7)), MakePiece(Rect(2, 1, 8, 3))};
    piece->holeCount = 2;
    PieceRecord* part = SplitPieceAtLine(piece, 5, 0, DirUp);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->holeCount, 1);
    ASSERT_NE(part->holes, nullptr);
    EXPECT_NEAR(std::fabs(SignedArea(PointsOf((*part->holes)[0]))), 12, 1e-9);
    EXPECT_EQ(piece->holeCount, 2);
}

TEST_F(PieceCuttingTest, InternalsBeyondTheLine)
{
    PieceRecord* piece = Stored(Rect(0, 0, 10, 20));
    AddInternal(piece, InternalLine, 5, 2, 5, 10);                                // one end beyond: shortened
    AddInternal(piece, InternalLine, 1, 1, 4, 2);                                 // both beyond: gone
    InternalObject& arc = AddInternal(piece, InternalArc, 5, 6, -kPi / 2, 0, 2);  // starts at y 4
    (void)arc;
    AddInternal(piece, InternalBaseLine, 1, 1, 9, 1);   // a base line always stays
    AddInternal(piece, InternalButton, 5, 3, 0, 0, 1);  // beyond: gone
    InternalObject& contour = AddInternal(piece, InternalContour, 5, 5, 0, 0);
    contour.contour = MakePiece(Rect(3, 3, 7, 9));
    PieceRecord* part = SplitPieceAtLine(piece, 5, 0, DirUp);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->internals, nullptr);
    std::vector<int> kinds;
    for (const InternalObject& o : *part->internals)
        kinds.push_back(o.kind);
    EXPECT_EQ(kinds, (std::vector<int>{InternalLine, InternalBaseLine, InternalContour}));
    const InternalObject& line = (*part->internals)[0];
    EXPECT_DOUBLE_EQ(line.y, 5);
    EXPECT_DOUBLE_EQ(line.y2, 10);
    const PieceRecord* inner = (*part->internals)[2].contour;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->isOpen, 1);
    double x0, y0, x1, y1;
    GetPieceBounds(inner, &x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(y0, 5);
    // The piece keeps all six.
    EXPECT_EQ(piece->internals->size(), 6u);
}

TEST_F(PieceCuttingTest, ABufferBeyondTheCutEdgeMirrorsTheNeighbouringEdges)
{
    // A trapezoid whose sides lean outward going up: mirrored in the line, the bump's sides
    // lean outward going down.
    PieceRecord* piece = Stored({{0, 0}, {10, 0}, {12, 20}, {-2, 20}});
    PieceRecord* part = SplitPieceAtLine(piece, 5, 1, DirUp);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->bufferCode, 410);
    EXPECT_DOUBLE_EQ(part->bufferSize, 1);
    double x0, y0, x1, y1;
    GetPieceBounds(part, &x0, &y0, &x1, &y1);
    EXPECT_NEAR(y0, 4, 1e-9);
    // At y 5 the piece runs from -0.5 to 10.5; one below, the mirrored sides are at -0.6
    // and 10.6.
    bool lowLeft = false, lowRight = false;
    for (const InterfacePoint& p : PointsOf(part)) {
        lowLeft |= std::fabs(p.x + 0.6) < 1e-9 && std::fabs(p.y - 4) < 1e-9;
        lowRight |= std::fabs(p.x - 10.6) < 1e-9 && std::fabs(p.y - 4) < 1e-9;
    }
    EXPECT_TRUE(lowLeft);
    EXPECT_TRUE(lowRight);
    // The kept part (15 high, 11 to 14 wide) and the bump (one high, 11 to 11.2 wide).
    EXPECT_NEAR(std::fabs(SignedArea(PointsOf(part))), (11.0 + 14.0) / 2 * 15 + (11.0 + 11.2) / 2, 1e-6);
    // The piece keeps its outline.
    EXPECT_EQ(piece->bufferCode, 100);
}

TEST_F(PieceCuttingTest, AVertexOnTheLineStaysOnTheCutEdge)
{
    PieceRecord* piece = Stored({{0, 0}, {10, 0}, {12, 5}, {10, 20}, {0, 20}});
    PieceRecord* part = SplitPieceAtLine(piece, 5, 0, DirUp);
    ASSERT_NE(part, nullptr);
    bool found = false;
    for (const InterfacePoint& p : PointsOf(part))
        found |= p.x == 12 && p.y == 5;
    EXPECT_TRUE(found);
}

TEST_F(PieceCuttingTest, NoCutPastTheLimits)
{
    // An outline of 1999 points that leaves the kept side twice has no room for both
    // crossings.
    Outline zigzag{{0, 10}};
    for (int i = 0; i < 1995; ++i)
        zigzag.push_back({i * 0.01, i % 2 ? 0.1 : 0.0});
    zigzag.push_back({20, 10});
    zigzag.push_back({21, 0});
    zigzag.push_back({22, 10});
    ASSERT_EQ(zigzag.size(), 1999u);
    PieceRecord* big = Stored(zigzag);
    const int count = Marker().Pieces.count;
    EXPECT_EQ(SplitPieceAtLine(big, 5, 0, DirUp), nullptr);
    EXPECT_EQ(Marker().Pieces.count, count);
    EXPECT_EQ(big->pointCount, 1999);
    // The record itself is not touched by the refusal.
    PieceRecord copy = *big;
    EXPECT_EQ(CutPieceAtLine(big, 5, DirUp, MakeCutLine(big, 5, DirUp), 1, 1, 1), CutRefused);
    EXPECT_EQ(big->pointCount, copy.pointCount);
    for (int i = 0; i < copy.pointCount; ++i) {
        EXPECT_EQ(big->points[static_cast<std::size_t>(i)].x, copy.points[static_cast<std::size_t>(i)].x);
        EXPECT_EQ(big->points[static_cast<std::size_t>(i)].y, copy.points[static_cast<std::size_t>(i)].y);
    }
    // A full piece table takes no new record.
    PieceRecord* piece = Stored(Rect(0, 0, 10, 20));
    Marker().Pieces.count = kMaxPieces - 1;
    EXPECT_EQ(SplitPieceAtLine(piece, 5, 0, DirUp), nullptr);
    EXPECT_EQ(Marker().Pieces.count, kMaxPieces - 1);
    Marker().Pieces.count = count + 1;
}

TEST_F(PieceCuttingTest, TheTwoPartsMakeThePieceAgain)
{
    Geos geos;
    Classic random{5};
    for (int trial = 0; trial < 60; ++trial) {
        // A star-shaped outline about (50, 50) of 6 to 40 points.
        const int n = 6 + random.Next() % 35;
        Outline outline;
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * kPi * i / n, r = random.Uniform(10, 30);
            outline.push_back({50 + r * std::cos(angle), 50 + r * std::sin(angle)});
        }
        PieceRecord* piece = Stored(outline);
        const bool horizontal = trial % 2 == 0;
        double x0, y0, x1, y1;
        GetPieceBounds(piece, &x0, &y0, &x1, &y1);
        const double a = horizontal ? random.Uniform(y0 + 1, y1 - 1) : random.Uniform(x0 + 1, x1 - 1);
        PieceRecord* first = SplitPieceAtLine(piece, a, 0, horizontal ? DirUp : DirRight);
        PieceRecord* second = SplitPieceAtLine(piece, a, 0, horizontal ? DirDown : DirLeft);
        ASSERT_NE(first, nullptr) << trial;
        ASSERT_NE(second, nullptr) << trial;
        for (const PieceRecord* part : {first, second})
            for (const InterfacePoint& p : PointsOf(part)) {
                const double c = horizontal ? p.y : p.x;
                EXPECT_TRUE(part == first ? c >= a - 1e-9 : c <= a + 1e-9) << trial;
            }
        GEOSGeometry* whole = geos.Polygon(outline);
        GEOSGeometry* joined = geos.Union(geos.Polygon(PointsOf(first)), geos.Polygon(PointsOf(second)));
        ASSERT_NE(joined, nullptr) << trial;
        // The parts' clean-up may drop a vertex within 0.001 of its neighbours' edge.
        const double slack = 0.001 * piece->perimeter;
        EXPECT_LT(geos.Area(geos.SymDifference(whole, joined)), slack) << trial;
        EXPECT_NEAR(std::fabs(SignedArea(PointsOf(first))) + std::fabs(SignedArea(PointsOf(second))),
                    geos.Area(whole), slack)
            << trial;
    }
}

}  // namespace
