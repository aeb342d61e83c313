// The program's own outline offset: squares out and in, bevels, slots closed by the
// collision distance, arcs turned inside out, ranges, holes and the point capacity.
#include <gtest/gtest.h>

#include <cmath>

#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/placement/NetOutline.h"
#include "laymor/placement/OutlineOffset.h"
#include "laymor/placement/OutlineSimplify.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using Outline = std::vector<InterfacePoint>;

namespace {

using OutlineOffsetTest = laymortest::MarkerTest;

// A clockwise piece with its net outline, both grown as the buffers hold them.
PieceRecord* Buffered(const Outline& outline)
{
    PieceRecord* piece = MakePiece(outline);
    GetNetOutline(piece);
    // Both records need spare slots, since the offset may insert bevel points into the net outline
    // as well as into the piece. The net outline is made first, so it is taken from the plain
    // outline.
    GrowPieceRecord(piece);
    GrowPieceRecord(piece->netOutline);
    return piece;
}

// Compares the bounds in the order least x, least y, greatest x, greatest y.
void ExpectBox(const PieceRecord* r, double x0, double y0, double x1, double y1)
{
    double b[4];
    GetPieceBounds(r, &b[0], &b[1], &b[2], &b[3]);
    EXPECT_NEAR(b[0], x0, 1e-6);
    EXPECT_NEAR(b[1], y0, 1e-6);
    EXPECT_NEAR(b[2], x1, 1e-6);
    EXPECT_NEAR(b[3], y1, 1e-6);
}

const Outline kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};  // clockwise

}  // namespace

// The net outline is the source and the piece receives the result, with positive widths going
// outwards. Width 1 gives a box from -1 to 11 with area 144, width -1 a box from 1 to 9 with area
// 64.
TEST_F(OutlineOffsetTest, SquareOutAndIn)
{
    for (double w : {1.0, -1.0}) {
        PieceRecord* piece = Buffered(kSquare);
        // The preset -7 has to be replaced by a real vertex index, which shows that the start
        // vertex was searched and handed back.
        int start = -7;
        EXPECT_EQ(OffsetOutlineAround(piece, piece->netOutline, w, &start), 1);
        EXPECT_GE(start, 0);
        SimplifyPieceOutline(piece, 0.001, 1, nullptr, nullptr);
        EXPECT_EQ(piece->pointCount, 4) << w;
        ExpectBox(piece, -w, -w, 10 + w, 10 + w);
        EXPECT_NEAR(piece->area, (10 + 2 * w) * (10 + 2 * w), 1e-6);
        FreePieceRecord(piece, 1);
    }
}

// The tip at (5, 20) is so sharp that a plain corner at offset 1 would reach about 4.1 beyond it.
// A bevel cuts it off with an extra point, so the piece ends up with more than its 3 vertices.
TEST_F(OutlineOffsetTest, SharpCornerGetsABevel)
{
    PieceRecord* piece = Buffered({{0, 0}, {5, 20}, {10, 0}});
    EXPECT_EQ(OffsetOutlineAround(piece, piece->netOutline, 1.0, nullptr), 1);
    EXPECT_GT(piece->pointCount, 3);
    EXPECT_EQ(piece->netOutline->pointCount, 3);  // its bevel slot went again in its clean-up
    // The area is a stored value and has to be worked out anew from the offset points; the
    // triangle itself has area 100.
    UpdatePieceGeometry(piece);
    EXPECT_GT(piece->area, 100.0);
    FreePieceRecord(piece, 1);
}

TEST_F(OutlineOffsetTest, SlotNarrowerThanTheCollisionDistanceCloses)
{
    // A U whose slot is 2 wide (x 4 to 6), 8 deep.
    PieceRecord* piece = Buffered({{0, 0}, {0, 10}, {4, 10}, {4, 2}, {6, 2}, {6, 10}, {10, 10}, {10, 0}});
    // Each wall of the slot moves 1.5 into it, together 3, which is more than its width of 2. The
    // walls would cross, so the slot has to vanish from the outline.
    OffsetOutlineAround(piece, piece->netOutline, 1.5, nullptr);
    SimplifyPieceOutline(piece, 0.001, 1, nullptr, nullptr);
    EXPECT_LT(piece->pointCount, 8);
    // Nothing of the outline runs down into the slot any more.
    for (int i = 0; i < piece->pointCount; ++i) {
        const InterfacePoint& p = piece->points[static_cast<std::size_t>(i)];
        EXPECT_FALSE(p.x > 3 && p.x < 7 && p.y < 9) << p.x << "," << p.y;
    }
    FreePieceRecord(piece, 1);
}

// An arc whose radius passes through zero can't be offset as an arc. Its section is dropped and
// its run of points shortened, so no arc and fewer than the 7 starting points remain.
TEST_F(OutlineOffsetTest, ArcTurnedInsideOutCollapses)
{
    Outline outline = {{0, 0}, {0, 40}, {15, 41}, {20, 41.3}, {25, 41}, {40, 40}, {40, 0}};
    PieceRecord* piece = MakePiece(outline);
    piece->arcs = new ArcBlock{{1, 5, -2.0}};
    piece->arcCount = 1;
    // The net outline gets its own arc list at this point, so a later change of the radius has to
    // be made in both lists.
    GetNetOutline(piece);
    GrowPieceRecord(piece);
    // On this clockwise outline the radius changes by w: 2 - 3 turns it inside out.
    (*piece->netOutline->arcs)[0].radius = 2.0;
    (*piece->arcs)[0].radius = 2.0;
    OffsetOutlineAround(piece, piece->netOutline, -3.0, nullptr);
    EXPECT_EQ(piece->arcCount, 0);
    EXPECT_LT(piece->pointCount, 7);
    FreePieceRecord(piece, 1);
}

// The marks 5 and 9 limit the offset to that range, both ends included. The moved vertices lie
// about 0.5 / cos(9 degrees) = 0.506 further out, near 20.5, while the others keep the circle's
// radius of 20.
TEST_F(OutlineOffsetTest, RangeKeepsTheOffsetOnlyThere)
{
    Outline circle;
    for (int i = 0; i < 20; ++i)
        circle.push_back({20 * std::cos(-i * M_PI / 10), 20 * std::sin(-i * M_PI / 10)});
    PieceRecord* piece = Buffered(circle);
    piece->markPointA = 5;
    piece->markPointB = 9;
    OffsetOutlineAround(piece, piece->netOutline, 0.5, nullptr);
    ASSERT_EQ(piece->pointCount, 20);
    for (int i = 0; i < 20; ++i) {
        const InterfacePoint& p = piece->points[static_cast<std::size_t>(i)];
        const double r = std::hypot(p.x, p.y);
        if (i >= 5 && i <= 9) {
            EXPECT_GT(r, 20.4) << i;
        } else {
            EXPECT_NEAR(r, 20.0, 1e-9) << i;
        }
    }
    FreePieceRecord(piece, 1);
}

// When the piece grows, its holes shrink by the same width. The hole from 10 to 20 becomes 11 to
// 19, while the one that is 1 wide would end up with 1 - 2 = -1 and is closed.
TEST_F(OutlineOffsetTest, HolesShrinkAndTinyHolesClose)
{
    PieceRecord* piece = MakePiece({{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    piece->holes = new HoleBlock{MakePiece({{10, 10}, {10, 20}, {20, 20}, {20, 10}}),
                                 MakePiece({{30, 30}, {30, 31}, {31, 31}, {31, 30}})};
    (*piece->holes)[0]->holeSlot = (*piece->holes)[1]->holeSlot = 1;
    piece->holeCount = 2;
    UpdatePieceGeometry(piece);
    GetNetOutline(piece);
    GrowPieceRecord(piece);
    piece->markPointA = 1;  // a range: the holes are offset in full all the same
    piece->markPointB = 1;
    OffsetOutlineAround(piece, piece->netOutline, 1.0, nullptr);
    PieceRecord* hole = (*piece->holes)[0];
    SimplifyPieceOutline(hole, 0.001, 1, nullptr, nullptr);
    ExpectBox(hole, 11, 11, 19, 19);
    // A closed hole stays in the list and is only marked with 500, so the hole count and the
    // positions of the other holes don't change.
    EXPECT_EQ((*piece->holes)[1]->bufferCode, 500);
    EXPECT_EQ(piece->holeCount, 2);
    FreePieceRecord(piece, 1);
}

// An inward offset that is refused leaves the points alone and marks the record with 500, the code
// that also marks closed holes. Callers have to read that code, because the outline still looks
// like the full square.
TEST_F(OutlineOffsetTest, TooDeepInwardOffsetOnlyMarksTheRecord)
{
    PieceRecord* piece = Buffered(kSquare);
    OffsetOutlineAround(piece, piece->netOutline, -2.0, nullptr);
    EXPECT_EQ(piece->bufferCode, 500);
    ExpectBox(piece, 0, 0, 10, 10);
    FreePieceRecord(piece, 1);
}

// The 999 teeth of two points each and the two closing points make 2000, exactly the capacity, so
// there isn't a free slot for even one bevel. The offset has to report 0 and must not write past
// the limit.
TEST_F(OutlineOffsetTest, BevelWithoutRoomIsRefused)
{
    // A saw of sharp teeth at the capacity: every tooth needs a bevel point.
    Outline saw;
    for (int i = 0; i < 999; ++i) {
        saw.push_back({i * 1.0, 0});
        saw.push_back({i + 0.5, 5});
    }
    saw.push_back({999, 0});
    saw.push_back({999, -5});
    saw = compacttest::Reversed(saw);
    ASSERT_EQ(saw.size(), static_cast<std::size_t>(kMaxOutlinePoints));
    PieceRecord* piece = Buffered(saw);
    EXPECT_EQ(OffsetOutlineAround(piece, piece->netOutline, 0.5, nullptr), 0);
    EXPECT_LE(piece->pointCount, kMaxOutlinePoints);
    FreePieceRecord(piece, 1);
}
