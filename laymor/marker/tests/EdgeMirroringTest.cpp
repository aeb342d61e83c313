// A piece mirrored about one of its edges: the outline round both halves, the arcs and
// internals carried over, the refusals, and the new piece owning everything it holds.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/EdgeMirroring.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

namespace laymortest {
namespace {

using namespace laymor;

class EdgeMirroringTest : public EditingMarkerTest {};

std::vector<InterfacePoint> Outline(const PieceRecord* r)
{
    return {r->points.begin(), r->points.begin() + r->pointCount};
}

PieceRecord* Added(const std::vector<InterfacePoint>& outline)
{
    PieceRecord* p = MakePiece(outline);
    p->styleIndex = 0;
    p->pieceNumber = 4;
    AppendPiece(p);
    return p;
}

TEST_F(EdgeMirroringTest, RectangleAboutEdgeOneGivesSixPointsRoundBothHalves)
{
    PieceRecord* p = Added(Rect(0, 0, 10, 5));  // edge 1 is x = 10
    PieceRecord* q = MirrorPieceAboutEdge(p, 1);
    ASSERT_NE(q, nullptr);
    const std::vector<InterfacePoint> expected = {{0, 0}, {10, 0}, {20, 0}, {20, 5}, {10, 5}, {0, 5}};
    ASSERT_EQ(q->pointCount, 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(q->points[k].x, expected[k].x, 1e-9) << k;
        EXPECT_NEAR(q->points[k].y, expected[k].y, 1e-9) << k;
    }
    EXPECT_NEAR(std::fabs(q->area), 100.0, 1e-9);
    EXPECT_EQ(q->pieceNumber, 5);
    EXPECT_EQ(Marker().Pieces.count, 2);
    EXPECT_EQ(p->pointCount, 4);  // the source is left alone
    MarkerGeos geos;
    GEOSGeometry* poly = geos.Polygon(Outline(q));
    EXPECT_TRUE(geos.IsValid(poly));
    EXPECT_NEAR(geos.Area(poly), 100.0, 1e-9);
    geos.Destroy(poly);
}

TEST_F(EdgeMirroringTest, ClosingEdgeKeepsPointZeroFirstAndEndsWithMirrorOfPointOne)
{
    PieceRecord* p = Added({{0, 0}, {6, 0}, {6, 4}, {0, 4}, {-2, 2}});
    PieceRecord* q = MirrorPieceAboutEdge(p, 4);  // (-2,2) -> (0,0)
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->pointCount, 8);
    EXPECT_NEAR(q->points[0].x, 0, 1e-9);
    EXPECT_NEAR(q->points[0].y, 0, 1e-9);
    // The line y = -x mirrors (6, 0) to (0, -6).
    EXPECT_NEAR(q->points[7].x, 0, 1e-9);
    EXPECT_NEAR(q->points[7].y, -6, 1e-9);
    MarkerGeos geos;
    GEOSGeometry* poly = geos.Polygon(Outline(q));
    EXPECT_TRUE(geos.IsValid(poly));
    EXPECT_NEAR(geos.Area(poly), 2 * std::fabs(p->area), 1e-6);
    geos.Destroy(poly);
}

TEST_F(EdgeMirroringTest, NotchOnTheEdgeGoesOthersComeTwice)
{
    PieceRecord* p = Added(Rect(0, 0, 10, 5));
    AddInternal(p, NotchV, 10, 2.5, 9, 2.5, 0.5);  // on edge 1
    AddInternal(p, NotchV, 5, 0, 5, 1, 0.5);       // on edge 0
    AddInternal(p, InternalLine, 2, 2, 4, 3);
    PieceRecord* q = MirrorPieceAboutEdge(p, 1);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->internalCount, 4);
    const InternalBlock& list = *q->internals;
    EXPECT_NEAR(list[0].x, 5, 1e-9);
    EXPECT_NEAR(list[2].x, 15, 1e-9);  // the notch's mirror on the other half
    EXPECT_NEAR(list[3].x, 18, 1e-9);
    EXPECT_NEAR(list[3].x2, 16, 1e-9);
    EXPECT_EQ(p->internalCount, 3);
}

TEST_F(EdgeMirroringTest, RefusedPiecesLeaveTheTableAlone)
{
    PieceRecord* buffered = Added(Rect(0, 0, 10, 5));
    buffered->bufferCode = 200;
    std::vector<InterfacePoint> many;
    for (int k = 0; k < 1000; ++k)
        many.push_back({10 * std::cos(k * 0.00628), 10 * std::sin(k * 0.00628)});
    PieceRecord* large = Added(many);
    PieceRecord* arcs = Added({{0, 0}, {5, 0}, {10, 0}, {10, 5}, {0, 5}});
    arcs->arcs = new ArcBlock{{0, 2, 8.0}};
    arcs->arcCount = 1;
    const int before = Marker().Pieces.count;
    EXPECT_EQ(MirrorPieceAboutEdge(buffered, 1), nullptr);
    EXPECT_EQ(MirrorPieceAboutEdge(large, 1), nullptr);
    EXPECT_EQ(MirrorPieceAboutEdge(arcs, 1), nullptr);  // the arc spans edge 1
    EXPECT_EQ(MirrorPieceAboutEdge(arcs, 9), nullptr);
    EXPECT_EQ(Marker().Pieces.count, before);
    PieceRecord* q = MirrorPieceAboutEdge(arcs, 2);  // edge 2 lies past the arc
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->arcCount, 2);
    EXPECT_EQ((*q->arcs)[1].from, 2);
    EXPECT_EQ((*q->arcs)[1].to, 4);
}

// The new piece owns its description, components, cut chain, texts and contour records:
// freeing both pieces frees every block once.
TEST_F(EdgeMirroringTest, NewPieceOwnsCopiesOfWhatTheSourceOwns)
{
    PieceRecord* p = Added(Rect(0, 0, 10, 5));
    p->description = new TextBlock("front");
    p->cutChain.next = new CutSegment{3, 1, 0, nullptr};
    InternalObject& text = AddInternal(p, InternalText, 3, 3, 0.5, 0.5, 1.0);
    text.text = new TextBlock("label");
    InternalObject& contour = AddInternal(p, InternalContour, 4, 2, 0, 0);
    contour.contour = MakePiece(Rect(3, 1, 5, 3));
    PieceRecord* q = MirrorPieceAboutEdge(p, 1);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->description, p->description);
    EXPECT_EQ(*q->description, "front");
    EXPECT_NE(q->cutChain.next, p->cutChain.next);
    ASSERT_EQ(q->internalCount, 4);
    const InternalBlock& list = *q->internals;
    EXPECT_NE(list[0].text, p->internals->at(0).text);
    EXPECT_NE(list[2].text, list[0].text);
    EXPECT_NEAR(list[2].x2, 3.14159265358979 - 0.5, 1e-9);
    EXPECT_NE(list[1].contour, p->internals->at(1).contour);
    ASSERT_NE(list[3].contour, nullptr);
    EXPECT_NE(list[3].contour, list[1].contour);
    // The mirrored contour lies on the other half: x from 15 to 17.
    double x0, y0, x1, y1;
    GetPieceBounds(list[3].contour, &x0, &y0, &x1, &y1);
    EXPECT_NEAR(x0, 15, 1e-9);
    EXPECT_NEAR(x1, 17, 1e-9);
    // Freed one after the other: a shared block would be freed twice (caught by ASan).
    Marker().Pieces.count = 0;
    FreePieceRecord(q, 1);
    FreePieceRecord(p, 1);
}

}  // namespace
}  // namespace laymortest
