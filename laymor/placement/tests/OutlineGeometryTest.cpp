// The outline kernel and its clean-up: winding, point tests with holes against GEOS,
// start vertices, vertex kinds, point slots and the simplification's index keeping.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>

#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/OutlineSimplify.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;
using Outline = std::vector<InterfacePoint>;

namespace {

using OutlineGeometryTest = MarkerTest;

// Only turns the order round, so the result is clockwise just for a counterclockwise input such as
// Rect gives.
Outline Clockwise(Outline p) { return compacttest::Reversed(p); }

// Hangs a hole on a piece and keeps the count and the stored geometry in step with the list. For
// nested outlines the inner one has to be added first, since only the record passed as the piece
// is updated here.
void AddHole(PieceRecord* piece, PieceRecord* hole)
{
    hole->holeSlot = 1;
    if (piece->holes == nullptr)
        piece->holes = new HoleBlock;
    piece->holes->push_back(hole);
    piece->holeCount = static_cast<int>(piece->holes->size());
    UpdatePieceGeometry(piece);
}

// The ends are vertex indices into the present outline, so the points must be in place before the
// arc is added. The stored geometry isn't updated here.
void AddArc(PieceRecord* piece, int from, int to, double radius)
{
    if (piece->arcs == nullptr)
        piece->arcs = new ArcBlock;
    piece->arcs->push_back({from, to, radius});
    piece->arcCount = static_cast<int>(piece->arcs->size());
}

}  // namespace

// Covers a record without points and extremes shared by several vertices. In the second outline x
// = 0 occurs at vertices 1 and 2 and y = 0 at 0 and 1; the first one found wins, giving 1 and 0.
TEST_F(OutlineGeometryTest, EmptyRecordAndExtremeTies)
{
    PieceRecord* empty = MakePiece({});
    // Preset to 1 so that the test notices if the bounds of an empty record are left unwritten
    // instead of being set to 0.
    double b[4] = {1, 1, 1, 1};
    GetPieceBounds(empty, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_EQ(b[0] + b[1] + b[2] + b[3], 0.0);
    EXPECT_EQ(PointInPieceOutline(empty, 0, 0), 0);
    EXPECT_EQ(empty->minXIndex + empty->maxXIndex + empty->minYIndex + empty->maxYIndex, 0);
    PieceRecord* tie = MakePiece({{5, 0}, {0, 0}, {0, 5}, {5, 5}});
    EXPECT_EQ(tie->minXIndex, 1);
    EXPECT_EQ(tie->minYIndex, 0);
    FreePieceRecord(empty, 1);
    FreePieceRecord(tie, 1);
}

TEST_F(OutlineGeometryTest, WindingOfSquaresAndDegenerateOutline)
{
    struct Case {
        Outline points;
        std::uint32_t clockwise;
    } cases[] = {
        {Clockwise(Rect(0, 0, 10, 10)), 1},
        {Rect(0, 0, 10, 10), 0},
        {{{0, 0}, {5, 0}, {10, 0}}, 0},  // winding sum exactly 0
    };
    for (const Case& c : cases) {
        PieceRecord* r = MakePiece(c.points);
        EXPECT_EQ(r->clockwise, c.clockwise);
        FreePieceRecord(r, 1);
    }
    PieceRecord* square = MakePiece(Clockwise(Rect(0, 0, 10, 10)));
    EXPECT_EQ(IsPieceClockwise(square), 1);
    // The winding is asked again with the open flag set: an open outline is still judged as if it
    // were closed.
    square->isOpen = 1;
    EXPECT_EQ(IsPieceClockwise(square), 1);
    FreePieceRecord(square, 1);
}

// The point test answers 0 for outside, 1 for on the edge and 2 for inside. The quick box check
// must leave room for the edge tolerance of 0.001: a point 0.0005 beyond the right side still
// counts as on the edge, one 0.002 beyond it is outside. A box check without that margin would
// turn the first answer into 0.
TEST_F(OutlineGeometryTest, BoxRejectionKeepsTheToleranceBand)
{
    PieceRecord* r = MakePiece(Rect(0, 0, 10, 10));
    EXPECT_EQ(PointInPieceOutline(r, 10.0005, 5), 1);  // still handed to the polygon test
    EXPECT_EQ(PointInPieceOutline(r, 10.002, 5), 0);
    EXPECT_EQ(PointInPieceOutline(r, 5, 5), 2);
    FreePieceRecord(r, 1);
}

// Nests three squares: the piece from 0 to 30, a hole from 5 to 25 and an island from 10 to 20
// inside the hole. The answer changes with each level, so (7, 7) is outside, (15, 15) on the
// island is inside again, and a point on the hole's edge counts as edge.
TEST_F(OutlineGeometryTest, HolesIslandsAndClosedHoles)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 30, 30));
    PieceRecord* hole = MakePiece(Rect(5, 5, 25, 25));
    AddHole(hole, MakePiece(Rect(10, 10, 20, 20)));  // an island inside the hole
    AddHole(piece, hole);
    EXPECT_EQ(PointInPieceWithHoles(piece, 7, 7, -1), 0);
    EXPECT_EQ(PointInPieceWithHoles(piece, 5, 15, -1), 1);
    EXPECT_EQ(PointInPieceWithHoles(piece, 15, 15, -1), 2);
    EXPECT_EQ(PointInPieceWithHoles(piece, 2, 2, -1), 2);
    // Code 500 marks the hole as closed. It then no longer counts in the point test, and area and
    // perimeter are those of the bare square, 30 * 30 = 900 and 4 * 30 = 120.
    hole->bufferCode = 500;
    UpdatePieceGeometry(piece);
    EXPECT_EQ(PointInPieceWithHoles(piece, 7, 7, -1), 2);
    EXPECT_NEAR(piece->area, 900.0, 1e-9);
    EXPECT_NEAR(piece->perimeter, 120.0, 1e-9);
    hole->bufferCode = 100;
    // With the hole open again, the block flag alone keeps it from being taken off the area.
    piece->isBlock = 1;
    UpdatePieceGeometry(piece);
    EXPECT_NEAR(piece->area, 900.0, 1e-9);
    FreePieceRecord(piece, 1);
}

// Seeded garment outlines with a hole: area, perimeter, winding and the point test with
// holes agree with GEOS (points within 0.001 of an edge aside).
TEST_F(OutlineGeometryTest, GarmentOutlinesAgreeWithGeos)
{
    compacttest::Geos geos;
    std::mt19937 rng(7);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Outline outer = compacttest::GarmentPiece(40 + 60 * static_cast<int>(seed), 60, seed);
        // Odd seeds turn the outline round so that both windings are compared with GEOS.
        if (seed % 2)
            outer = compacttest::Reversed(outer);
        Outline inner = compacttest::GarmentPiece(30, 15, seed + 100);
        PieceRecord* piece = MakePiece(outer);
        AddHole(piece, MakePiece(inner));
        GEOSGeometry* shell = geos.Polygon(outer);
        GEOSGeometry* holeGeom = geos.Polygon(inner);
        GEOSGeometry* withHole = GEOSDifference_r(geos.h, shell, holeGeom);
        EXPECT_NEAR(piece->area, geos.Area(withHole), 1e-6 * piece->area);
        double length = 0.0;
        GEOSLength_r(geos.h, withHole, &length);
        // The length of a polygon in GEOS includes its inner rings, so the stored perimeter has to
        // be the sum of the outer outline and the hole.
        EXPECT_NEAR(piece->perimeter, length, 1e-6 * length);
        EXPECT_EQ(piece->clockwise, compacttest::SignedArea(outer) < 0 ? 1u : 0u);
        // The boundary holds both rings, so the distance below also measures how near a point is
        // to the hole's edge.
        GEOSGeometry* boundary = GEOSBoundary_r(geos.h, withHole);
        std::uniform_real_distribution<double> u(-40, 40);
        for (int k = 0; k < 400; ++k) {
            const double x = u(rng), y = u(rng);
            GEOSGeometry* p = geos.Point(x, y);
            const double edge = geos.Distance(p, boundary);
            // Within the tolerance band the point test may answer 1, for which the yes or no of
            // GEOS has no counterpart.
            if (edge > 0.001) {
                const int expected = GEOSContains_r(geos.h, withHole, p) ? 2 : 0;
                EXPECT_EQ(PointInPieceWithHoles(piece, x, y, -1), expected) << x << "," << y;
            }
            geos.Free(p);
        }
        for (GEOSGeometry* g : {shell, holeGeom, withHole, boundary})
            geos.Free(g);
        FreePieceRecord(piece, 1);
    }
}

// Only the outer points are shifted by hand. The hole has to follow through the item number:
// placed at x = 100 it covers 105 to 110, so (107, 7) falls into it while (115, 15) is solid
// material. The other tests pass -1, for a piece that isn't placed.
TEST_F(OutlineGeometryTest, HolesFollowThePlacedItem)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 30, 30));
    AddHole(piece, MakePiece(Rect(5, 5, 10, 10)));
    const int item = laymortest::PlacePiece(piece, 100, 0);
    PieceRecord* placed = AllocScratchPiece();
    CopyPieceRecord(placed, piece);
    for (int i = 0; i < placed->pointCount; ++i)
        placed->points[static_cast<std::size_t>(i)].x += 100;
    UpdatePieceGeometry(placed);
    EXPECT_EQ(PointInPieceWithHoles(placed, 107, 7, item), 0);
    EXPECT_EQ(PointInPieceWithHoles(placed, 115, 15, item), 2);
    // A scratch record goes back through its own release call, not through FreePieceRecord as the
    // records made by MakePiece do.
    ReleaseScratchPiece();
}

// Which corners are convex has to be judged relative to the winding, so the same L is tried in
// both directions and must give the same corner.
TEST_F(OutlineGeometryTest, StartVertexOnBothWindings)
{
    const Outline l = {{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}};  // clockwise L
    for (int reversed = 0; reversed < 2; ++reversed) {
        PieceRecord* r = MakePiece(reversed ? compacttest::Reversed(l) : l);
        int index = -1;
        const int start = FindStartVertex(r, &index);
        EXPECT_EQ(start, index);
        const InterfacePoint& v = r->points[static_cast<std::size_t>(start)];
        // The convex corners of largest corner sum are the outer corners at (0,0) (100
        // units) against the 40 of the others; the reflex (4,4) is never chosen.
        EXPECT_TRUE(v.x == 0 && v.y == 0) << v.x << "," << v.y;
        // An index that is already set is kept and no search takes place; only the -1 used above
        // asks for one.
        index = 3;
        EXPECT_EQ(FindStartVertex(r, &index), 3);
        FreePieceRecord(r, 1);
    }
}

// Vertex kinds seen here: 0 for an ordinary convex corner, 1 for a vertex on a straight run, 2 for
// an inner corner, and -2 where the offset corner would land in another part of the outline.
TEST_F(OutlineGeometryTest, VertexKinds)
{
    PieceRecord* l = MakePiece({{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}});
    EXPECT_EQ(ClassifyOutlineVertex(l, 3, 1.0), 2);  // the inner corner
    EXPECT_EQ(ClassifyOutlineVertex(l, 0, 1.0), 0);
    EXPECT_EQ(ClassifyOutlineVertex(l, 0, 0.0), 0);
    PieceRecord* straight = MakePiece({{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(ClassifyOutlineVertex(straight, 1, 1.0), 1);
    // A hook: the offset corner of the lower jaw's tip falls into the upper jaw.
    PieceRecord* slot = MakePiece({{0, 0}, {0, 10}, {14, 10}, {14, 6.2}, {2, 6.2}, {2, 5}, {10, 5}, {10, 0}});
    // Vertex 6 is the tip (10, 5). An offset of 1.5 puts its corner at (11.5, 6.5), above the
    // upper jaw's lower edge at y = 6.2 and so inside that jaw. With 0.5 it is at (10.5, 5.5),
    // still in the gap between the jaws.
    EXPECT_EQ(ClassifyOutlineVertex(slot, 6, 1.5), -2);
    EXPECT_EQ(ClassifyOutlineVertex(slot, 6, 0.5), 0);
    for (PieceRecord* r : {l, straight, slot})
        FreePieceRecord(r, 1);
}

// A new slot shifts whatever refers to later vertices by one. Inserting at 5 cuts the arc from 3
// to 9 into one that ends at 5 and one that starts at 6, both with the old radius. Mark 4 lies
// before the slot and stays, mark 7 moves to 8.
TEST_F(OutlineGeometryTest, InsertedSlotsKeepIndices)
{
    Outline ring;
    for (int i = 0; i < 12; ++i)
        ring.push_back({10 * std::cos(-i * 0.5), 10 * std::sin(-i * 0.5)});
    PieceRecord* r = MakePiece(ring);
    GrowPieceRecord(r);
    AddArc(r, 3, 9, 10);
    r->markPointA = 4;
    r->markPointB = 7;
    ASSERT_EQ(InsertOutlinePoint(r, 5, 0), 1);
    EXPECT_EQ(r->pointCount, 13);
    ASSERT_EQ(r->arcs->size(), 2u);
    EXPECT_EQ((*r->arcs)[0].from, 3);
    EXPECT_EQ((*r->arcs)[0].to, 5);
    EXPECT_EQ((*r->arcs)[1].from, 6);
    EXPECT_EQ((*r->arcs)[1].radius, 10);
    EXPECT_EQ(r->markPointA, 4);
    EXPECT_EQ(r->markPointB, 8);
    // The new slot starts as a duplicate of its neighbour, so the outline keeps its shape until
    // the caller moves one of the two points.
    EXPECT_EQ(r->points[5].x, r->points[6].x);
    delete r->arcs;
    r->arcs = nullptr;
    AddArc(r, 3, 9, 10);
    // Inserting at 8 shifts the arc's end from 9 to 10, which would leave a second part from 9 to
    // 10 with a single edge. That part is dropped and only 3 to 8 remains an arc.
    ASSERT_EQ(InsertOutlinePoint(r, 8, 0), 1);
    ASSERT_EQ(r->arcs->size(), 1u);
    EXPECT_EQ((*r->arcs)[0].to, 8);
    EXPECT_EQ(InsertOutlinePoint(r, -1, 0), 0);
    // At the point capacity the insertion is refused with 0 and the count stays as it was, just as
    // a negative index or a null record is refused.
    r->pointCount = kMaxOutlinePoints;
    EXPECT_EQ(InsertOutlinePoint(r, 5, 0), 0);
    EXPECT_EQ(r->pointCount, kMaxOutlinePoints);
    EXPECT_EQ(InsertOutlinePoint(nullptr, 0, 0), 0);
    r->pointCount = 13;
    FreePieceRecord(r, 1);
}

// Indices wrap at both ends: on four points -1 means vertex 3 and 4 means vertex 0, so the second
// check measures the closing side of length 10.
TEST_F(OutlineGeometryTest, CoincidenceWrapsIndices)
{
    PieceRecord* r = MakePiece(Rect(0, 0, 10, 10));
    EXPECT_EQ(OutlinePointsCoincide(r, -1, r->pointCount - 1), 1);
    EXPECT_NEAR(OutlinePointDistance(r, -1, 4), 10.0, 1e-12);
    FreePieceRecord(r, 1);
}

using OutlineSimplifyTest = MarkerTest;

// Vertices 1 and 2 coincide, so one of them goes and 6 points become 5. The arc lies behind the
// removed vertex, and its ends move down from (3, 4) to (2, 3) to stay on the same points.
TEST_F(OutlineSimplifyTest, TwinsGoAndArcsMoveDown)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {0, 10}, {5, 12}, {10, 10}, {10, 0}});
    AddArc(r, 3, 4, 8);
    EXPECT_EQ(SimplifyPieceOutline(r, 0.001, 1, nullptr, nullptr), 5);
    EXPECT_EQ((*r->arcs)[0].from, 2);
    EXPECT_EQ((*r->arcs)[0].to, 3);
    FreePieceRecord(r, 1);
}

// The fifth vertex sits below the middle of the closing side from (10, 0) to (0, 0), so its offset
// is exactly its distance from the chord of its neighbours.
TEST_F(OutlineSimplifyTest, ChordDistancesAgainstTolerance)
{
    struct Case {
        double offset, tolerance;
        int points;
    } cases[] = {
        {0.0008, 0.01, 4},  // within 0.001 of the chord: always removed
        {0.05, 0.01, 5},    // far from the chord and not sharp: stays
        {0.05, 0.5, 5},     // a flat vertex is no sharp vertex: stays
    };
    for (const Case& c : cases) {
        PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, -c.offset}});
        EXPECT_EQ(SimplifyPieceOutline(r, c.tolerance, 1, nullptr, nullptr), c.points) << c.offset;
        FreePieceRecord(r, 1);
    }
}

// Vertices 1 to 5 lie on one straight line, yet as an arc with radius 2 they all stay. A radius of
// 0.0005 counts as no arc at all, and the three points between (0, 10) and (10, 10) go as on any
// straight side, leaving 4.
TEST_F(OutlineSimplifyTest, ArcRunsStayUnlessStraight)
{
    for (double radius : {2.0, 0.0005}) {
        PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {2, 10}, {4, 10}, {6, 10}, {10, 10}, {10, 0}});
        AddArc(r, 1, 5, radius);
        const int n = SimplifyPieceOutline(r, 0.01, 1, nullptr, nullptr);
        EXPECT_EQ(n, radius > 1 ? 7 : 4) << radius;
        FreePieceRecord(r, 1);
    }
}

// A record with a cut chain, one with components and one of two points are each refused with 0.
// The doubled points in them show that nothing was removed.
TEST_F(OutlineSimplifyTest, RefusedRecordsStayUnchanged)
{
    PieceRecord* cut = MakePiece({{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}});
    cut->cutChain.count = 1;
    PieceRecord* composite = MakePiece({{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}});
    composite->componentCount = 1;
    PieceRecord* two = MakePiece({{0, 0}, {0, 0}});
    for (PieceRecord* r : {cut, composite, two}) {
        const int before = r->pointCount;
        EXPECT_EQ(SimplifyPieceOutline(r, 0.01, 1, nullptr, nullptr), 0);
        EXPECT_EQ(r->pointCount, before);
    }
    // The component count was set without any component behind it, so it is put back before the
    // record is freed.
    composite->componentCount = 0;
    for (PieceRecord* r : {cut, composite, two})
        FreePieceRecord(r, 1);
}

TEST_F(OutlineSimplifyTest, ToleranceClampAndShrinkFlag)
{
    // 20 wide, 10 high: a tolerance of 5 works as 1, so a reflex (sharp) dent 0.8 deep
    // goes, one 1.2 deep stays.
    for (double gap : {0.8, 1.2}) {
        PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {20, 10}, {20, 0}, {10, gap}});
        const int n = SimplifyPieceOutline(r, 5, 1, nullptr, nullptr);
        EXPECT_EQ(n, gap < 1 ? 4 : 5) << gap;
        FreePieceRecord(r, 1);
    }
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {2, 11}, {4, 11.5}, {6, 11}, {8, 10}, {8, 0}});
    AddArc(r, 4, 6, 5);
    // The setting is shared by later calls, so it is switched on for this one call only and reset
    // straight after.
    OutlineSimplify().ShrinkArcSections = 1;
    SimplifyPieceOutline(r, 0.001, 1, nullptr, nullptr);
    OutlineSimplify().ShrinkArcSections = 0;
    EXPECT_EQ(r->arcCount, 0);
    // When the last section goes, the list goes with it: the pointer becomes null and is not left
    // on an empty list.
    EXPECT_EQ(r->arcs, nullptr);
    FreePieceRecord(r, 1);
}

// First, two points at the end lie within 0.001 of the start vertex, so the clean-up has to look
// across the closing side: 6 points become 4. Then a protected range from 0 to 2 keeps the
// straight vertex (0, 5), while the equally straight (5, 10) outside the range goes. The range's
// end stays 2 because the removed vertex comes after it.
TEST_F(OutlineSimplifyTest, ClosingRunAndProtectedRanges)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0.0004, 0.0003}, {0.0002, 0.0001}});
    EXPECT_EQ(SimplifyPieceOutline(r, 0.001, 1, nullptr, nullptr), 4);
    FreePieceRecord(r, 1);
    PieceRecord* p = MakePiece({{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 0}});
    ArcSection ranges[1] = {{0, 2, 0}};
    int count = 1;
    EXPECT_EQ(SimplifyPieceOutline(p, 0.001, 1, ranges, &count), 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ranges[0].to, 2);
    FreePieceRecord(p, 1);
}

TEST_F(OutlineSimplifyTest, SimplificationStaysWithinTolerance)
{
    compacttest::Geos geos;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const Outline outline = compacttest::GarmentPiece(800, 60, seed);
        PieceRecord* r = MakePiece(outline);
        const double t = 0.05;
        SimplifyPieceOutline(r, t, 1, nullptr, nullptr);
        EXPECT_LT(r->pointCount, 800);
        // Only the first pointCount entries belong to the outline; the buffer may be longer.
        const Outline kept(r->points.begin(), r->points.begin() + r->pointCount);
        EXPECT_LE(geos.Hausdorff(outline, kept, 0.05), t + 0.002) << seed;
        FreePieceRecord(r, 1);
    }
}

// The sides from (0, 10) to (10, 0) and from (10, 10) to (0, 0) cross at (5, 5) and split the
// outline into two triangles of area 25. One of them is kept, with the crossing as its third
// vertex, and the stored area is already up to date on return.
TEST_F(OutlineSimplifyTest, BowTieBecomesOneLoop)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {10, 0}, {10, 10}});
    RemoveOutlineLoops(r, -1, 0.001, 1);
    EXPECT_EQ(r->pointCount, 3);
    EXPECT_NEAR(r->area, 25.0, 1e-9);
    FreePieceRecord(r, 1);
}

// An outline whose last point repeats its start: the edges that meet through the repeated
// point are neighbours, and the outline keeps its shape.
TEST_F(OutlineSimplifyTest, RepeatedPointsAreNoLoop)
{
    PieceRecord* r = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 0}});
    RemoveOutlineLoops(r, 0, 0.001, 1);
    EXPECT_EQ(r->pointCount, 4);
    EXPECT_NEAR(r->area, 100.0, 1e-9);
    FreePieceRecord(r, 1);
}
