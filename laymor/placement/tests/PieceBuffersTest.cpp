// One-side, edge and surrounding buffers of pieces: the cases of the pattern dialogs,
// GEOS's buffer as the judge of areas and validity, and the refusals at the capacity.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>

#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/placement/NetOutline.h"
#include "laymor/placement/PieceBuffers.h"
#include "laymor/placement/SideBuffers.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using Outline = std::vector<InterfacePoint>;

namespace {

using SideBuffersTest = laymortest::MarkerTest;
using PieceBuffersTest = laymortest::MarkerTest;

const Outline kRectangle = {{0, 0}, {0, 5}, {10, 5}, {10, 0}};  // clockwise
const Outline kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

Outline Points(const PieceRecord* r) { return Outline(r->points.begin(), r->points.begin() + r->pointCount); }

void ExpectBox(const PieceRecord* r, double x0, double y0, double x1, double y1, double tolerance = 1e-6)
{
    double b[4];
    GetPieceBounds(r, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_NEAR(b[0], x0, tolerance);
    EXPECT_NEAR(b[1], y0, tolerance);
    EXPECT_NEAR(b[2], x1, tolerance);
    EXPECT_NEAR(b[3], y1, tolerance);
}

// A clockwise comb of sharp teeth with exactly the given number of points, none of them
// on a line through its neighbours.
Outline Saw(int points)
{
    Outline saw;
    const int teeth = (points - 2) / 2;
    for (int i = 0; i < teeth; ++i) {
        saw.push_back({i * 1.0, 0});
        saw.push_back({i + 0.5, 5});
    }
    saw.push_back({static_cast<double>(teeth), 0});
    saw.push_back({static_cast<double>(teeth), -5});
    if (points % 2)
        saw.push_back({teeth / 2.0, -6});
    return compacttest::Reversed(saw);
}

}  // namespace

TEST_F(SideBuffersTest, TopSideOfARectangleEitherWay)
{
    for (int reversed = 0; reversed < 2; ++reversed) {
        PieceRecord* r = MakePiece(reversed ? compacttest::Reversed(kRectangle) : kRectangle);
        GrowPieceRecord(r);
        ASSERT_EQ(BufferOneSide(r, 2, 201), 1);
        ASSERT_EQ(r->pointCount, 6);
        if (!reversed) {
            const Outline expected = {{0, 0}, {0, 2}, {0, 7}, {10, 7}, {10, 2}, {10, 0}};
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(r->points[static_cast<std::size_t>(i)].x, expected[static_cast<std::size_t>(i)].x);
                EXPECT_EQ(r->points[static_cast<std::size_t>(i)].y, expected[static_cast<std::size_t>(i)].y);
            }
        }
        UpdatePieceGeometry(r);
        ExpectBox(r, 0, 0, 10, 7);
        EXPECT_NEAR(r->area, 70, 1e-9);
        FreePieceRecord(r, 1);
    }
}

TEST_F(SideBuffersTest, PushTestsAndBackwardRanges)
{
    // A C open to the right: its jaws at y 0 to 2 and 8 to 10.
    PieceRecord* c = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 8}, {3, 8}, {3, 2}, {10, 2}, {10, 0}});
    EXPECT_EQ(CanPushOutlinePoint(c, 2, 201, 1), 1);
    EXPECT_EQ(CanPushOutlinePoint(c, 7, 201, 5), 0);   // lands inside the upper jaw
    EXPECT_EQ(CanPushOutlinePoint(c, 12, 204, 6), 0);  // its path crosses the back of the C
    EXPECT_EQ(CanPushOutlinePoint(c, 1, 201, -1), 0);
    EXPECT_EQ(CanPushOutlinePoint(c, 1, 201, 9), 0);
    FreePieceRecord(c, 1);
    // A range given end first is recorded the right way round and its run moved.
    PieceRecord* r = MakePiece(kSquare);
    EXPECT_EQ(FindPushRange(r, 2, 201, 2, 1), -1);
    EXPECT_EQ(FindPushRange(r, 2, 201, 1, 2), 1);
    GrowPieceRecord(r);
    r->markPointA = 2;
    r->markPointB = 1;
    ASSERT_EQ(BufferOneSide(r, 2, 201), 1);
    EXPECT_EQ(r->markPointA, 2);  // recorded as 1 to 2, then moved up by the wall points
    EXPECT_EQ(r->markPointB, 4);
    UpdatePieceGeometry(r);
    ExpectBox(r, 0, 0, 10, 12);
    EXPECT_NEAR(r->area, 120, 1e-9);
    FreePieceRecord(r, 1);
}

TEST_F(SideBuffersTest, EdgeBuffers)
{
    PieceRecord* r = MakePiece(kSquare);
    GrowPieceRecord(r);
    r->markPointA = 3;  // the closing edge, (10, 0) to (0, 0)
    ASSERT_EQ(BufferEdge(r, 1.5), 1);
    EXPECT_EQ(r->pointCount, 6);
    EXPECT_EQ(r->markPointB, 0);
    UpdatePieceGeometry(r);
    ExpectBox(r, 0, -1.5, 10, 10);
    FreePieceRecord(r, 1);
    PieceRecord* big = MakePiece(Saw(1999));
    big->markPointA = 0;
    EXPECT_EQ(BufferEdge(big, 0.2), 0);
    EXPECT_EQ(big->pointCount, 1999);
    FreePieceRecord(big, 1);
    // The upper jaw's lower edge of a C shifted down onto the lower jaw, or into the mouth.
    PieceRecord* c = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 8}, {3, 8}, {3, 2}, {10, 2}, {10, 0}});
    double px, py, qx, qy;
    EXPECT_EQ(TryEdgeShift(c, 7, 3, &px, &py, &qx, &qy), 0);
    EXPECT_EQ(TryEdgeShift(c, 1, 3, &px, &py, &qx, &qy), 1);
    EXPECT_NEAR(py, 7, 1e-12);
    EXPECT_EQ(TryEdgeShift(c, 1, -1, &px, &py, &qx, &qy), 0);
    FreePieceRecord(c, 1);
}

TEST_F(PieceBuffersTest, SurroundingBufferAndRestore)
{
    PieceRecord* r = MakePiece(kSquare);
    ASSERT_EQ(BufferPiece(r, 1, 200, -1, -1, 0), 1);
    EXPECT_EQ(r->bufferCode, 200);
    EXPECT_EQ(r->bufferSize, 1.0);
    ExpectBox(r, -1, -1, 11, 11, 0.02);
    EXPECT_GT(r->area, 140);
    ASSERT_NE(r->netOutline, nullptr);
    ExpectBox(r->netOutline, 0, 0, 10, 10);
    EXPECT_LE(r->points.size(), static_cast<std::size_t>(r->pointCount));  // shrunk back
    for (int code : {200, 201, 300}) {
        EXPECT_EQ(BufferPiece(r, 0, code, -1, -1, 0), 1);
        EXPECT_EQ(r->bufferCode, 100);
        EXPECT_EQ(r->bufferSize, 0.0);
        ExpectBox(r, 0, 0, 10, 10);
        EXPECT_NEAR(r->area, 100, 1e-9);
    }
    FreePieceRecord(r, 1);
}

TEST_F(PieceBuffersTest, InwardBuffersOnTheOwnMethod)
{
    PieceRecord* r = MakePiece(kSquare);
    EXPECT_EQ(BufferPiece(r, -1, 200, -1, -1, 1), 1);
    ExpectBox(r, 1, 1, 9, 9);
    EXPECT_EQ(BufferPiece(r, -2, 200, -1, -1, 1), 0);  // too deep: the net outline comes back
    ExpectBox(r, 0, 0, 10, 10);
    EXPECT_EQ(r->bufferCode, 100);
    FreePieceRecord(r, 1);
}

TEST_F(PieceBuffersTest, SmallHoleClosesUnderTheOppositeOffset)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    r->holes = new HoleBlock{MakePiece({{20, 20}, {20, 21}, {21, 21}, {21, 20}})};
    (*r->holes)[0]->holeSlot = 1;
    r->holeCount = 1;
    UpdatePieceGeometry(r);
    EXPECT_EQ(BufferPiece(r, 1, 200, -1, -1, 1), 1);
    ASSERT_EQ(r->holeCount, 1);
    EXPECT_EQ((*r->holes)[0]->bufferCode, 500);
    EXPECT_NEAR(r->area, 42 * 42, 0.5);
    FreePieceRecord(r, 1);
}

TEST_F(PieceBuffersTest, OneSideBuffersFromTheNetOutlineOrAdded)
{
    PieceRecord* r = MakePiece(kRectangle);
    PieceBuffers().BufferFromNetOutline = 1;
    EXPECT_EQ(BufferPiece(r, 2, 201, -1, -1, 0), 1);
    EXPECT_EQ(BufferPiece(r, 1, 201, -1, -1, 0), 1);
    ExpectBox(r, 0, 0, 10, 6);
    FreePieceRecord(r, 1);
    PieceBuffers().BufferFromNetOutline = 0;
    r = MakePiece(kRectangle);
    EXPECT_EQ(BufferPiece(r, 2, 201, -1, -1, 0), 1);
    EXPECT_EQ(BufferPiece(r, 1, 201, -1, -1, 0), 1);
    EXPECT_EQ(r->netOutline, nullptr);
    ExpectBox(r, 0, 0, 10, 8);
    EXPECT_EQ(r->bufferSize, 1.0);
    FreePieceRecord(r, 1);
}

// A buffer whose points do not fit the record's 2000 is refused and leaves the outline as
// it was: the bevels of a surrounding buffer and the walls of a one-side buffer.
TEST_F(PieceBuffersTest, BuffersBeyondTheCapacityAreRefused)
{
    struct Case {
        int code, points, rangeEnd;
    } cases[] = {{200, kMaxOutlinePoints, 1000}, {201, kMaxOutlinePoints - 1, -1}};
    for (const Case& c : cases) {
        PieceRecord* r = MakePiece(Saw(c.points));
        const Outline before = Points(r);
        EXPECT_EQ(BufferPiece(r, 0.3, c.code, 0, c.rangeEnd, 0), 0) << c.code;
        ASSERT_EQ(r->pointCount, c.points);
        EXPECT_EQ(r->bufferCode, 100);
        for (int i = 0; i < c.points; ++i)
            ASSERT_EQ(r->points[static_cast<std::size_t>(i)].x, before[static_cast<std::size_t>(i)].x) << i;
        FreePieceRecord(r, 1);
    }
}

// Seeded garment pieces with a hole, on the library path and on the own path:
// a valid polygon whose area is within 1 % of GEOS's buffer of the net outline, the net
// outline unchanged.
TEST_F(PieceBuffersTest, SurroundingBuffersAgreeWithGeos)
{
    compacttest::Geos geos;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        for (int own = 0; own < 2; ++own) {
            const Outline outer = compacttest::Reversed(compacttest::GarmentPiece(300, 60, seed));
            const Outline inner = compacttest::GarmentPiece(60, 14, seed + 50);
            PieceRecord* r = MakePiece(outer);
            r->holes = new HoleBlock{MakePiece(inner)};
            (*r->holes)[0]->holeSlot = 1;
            r->holeCount = 1;
            UpdatePieceGeometry(r);
            const double width = 1.0;
            // A range of two different negative ends asks for the whole outline, on the own
            // method.
            ASSERT_EQ(BufferPiece(r, width, 200, -1, own ? -2 : -1, 0), 1) << seed << " " << own;
            const PieceRecord* hole = (*r->holes)[0];
            GEOSGeometry* shell = geos.Polygon(Points(r));
            GEOSGeometry* holeGeom = geos.Polygon(Points(hole));
            GEOSGeometry* result = GEOSDifference_r(geos.h, shell, holeGeom);
            EXPECT_EQ(GEOSisValid_r(geos.h, shell), 1) << seed << " " << own;
            EXPECT_EQ(GEOSWithin_r(geos.h, holeGeom, shell), 1);
            GEOSGeometry* netShell = geos.Polygon(outer);
            GEOSGeometry* netHole = geos.Polygon(inner);
            GEOSGeometry* net = GEOSDifference_r(geos.h, netShell, netHole);
            GEOSGeometry* expected = GEOSBuffer_r(geos.h, net, width, 16);
            EXPECT_NEAR(geos.Area(result), geos.Area(expected), 0.01 * geos.Area(expected))
                << seed << " " << own;
            EXPECT_NEAR(r->area, geos.Area(result), 1e-6 * r->area);
            // The net outline keeps its shape (its clean-up only drops points on straight runs).
            const PieceRecord* n = r->netOutline;
            EXPECT_NEAR(n->area, geos.Area(net), 1e-5 * n->area);
            EXPECT_LE(geos.Hausdorff(Points(n), outer, 0.05), 0.0011);
            ASSERT_EQ(n->holeCount, 1);
            EXPECT_LE(geos.Hausdorff(Points((*n->holes)[0]), inner, 0.05), 0.0011);
            for (GEOSGeometry* g : {shell, holeGeom, result, netShell, netHole, net, expected})
                geos.Free(g);
            FreePieceRecord(r, 1);
        }
    }
}
