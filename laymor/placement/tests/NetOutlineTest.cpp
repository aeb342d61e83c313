// Net outlines, outline copies, hole and internal list copies and the mirror of records.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/NetOutline.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

using NetOutlineTest = laymortest::MarkerTest;

// Builds a 40 by 20 piece with square 5 by 5 holes in a row, hole i spanning x from 5 + 10i to 10
// + 10i. Up to three holes lie strictly inside; a fourth would reach x = 40 and touch the right
// edge.
PieceRecord* PieceWithHoles(int holes)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 40, 20));
    piece->holes = new HoleBlock;
    for (int i = 0; i < holes; ++i) {
        PieceRecord* hole = MakePiece(Rect(5 + 10 * i, 5, 10 + 10 * i, 10));
        hole->holeSlot = 1;
        piece->holes->push_back(hole);
    }
    // The count is kept beside the list and has to match its size. The geometry is updated only
    // after the holes hang on the piece, so that the stored area leaves them out: with two holes
    // 800 - 2 * 25 = 750.
    piece->holeCount = holes;
    piece->arcs = new ArcBlock{{1, 2, 5.0}};
    piece->arcCount = 1;
    UpdatePieceGeometry(piece);
    return piece;
}

// The four coordinates all differ, so a pair that is swapped or only half restored by a mirror
// shows up in the comparisons.
InternalObject Internal(int kind, int method)
{
    InternalObject o;
    o.kind = kind;
    o.modeCode = MakeInternalModeCode(3, method, 1, 0, 0);
    o.x = 2;
    o.y = 3;
    o.x2 = 4;
    o.y2 = 5;
    return o;
}

}  // namespace

// The first call makes the net outline and hangs it on the piece, and a second call hands back the
// same record. Holes and arcs are deep copies, so a change to one side must not reach the other.
// Holes, blocks and null get no net outline.
TEST_F(NetOutlineTest, NetOutlineIsMadeOnceWithItsOwnHoles)
{
    PieceRecord* piece = PieceWithHoles(2);
    PieceRecord* net = GetNetOutline(piece);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(GetNetOutline(piece), net);
    EXPECT_EQ(net->holeCount, 2);
    EXPECT_NE((*net->holes)[0], (*piece->holes)[0]);
    EXPECT_NE(net->arcs, piece->arcs);
    EXPECT_EQ(net->bufferCode, 100);
    EXPECT_EQ(net->markPointA, -1);
    (*net->holes)[0]->points[0].x = -7;
    // The write to the net hole's corner leaves the piece's own hole at x = 5, which proves that
    // the point buffers are separate and not just the records. The area checked next is a stored
    // value, so the moved corner doesn't change it.
    EXPECT_EQ((*piece->holes)[0]->points[0].x, 5);
    EXPECT_NEAR(net->area, 800 - 50, 1e-9);
    PieceRecord* hole = (*piece->holes)[0];
    EXPECT_EQ(GetNetOutline(hole), nullptr);
    piece->isBlock = 1;
    PieceRecord* block = MakePiece(Rect(0, 0, 1, 1));
    block->isBlock = 1;
    EXPECT_EQ(GetNetOutline(block), nullptr);
    EXPECT_EQ(GetNetOutline(nullptr), nullptr);
    piece->isBlock = 0;
    FreePieceRecord(piece, 1);
    FreePieceRecord(block, 1);
}

// Spoils the piece after its net outline was made, then copies the net back over it. Vertex 1 goes
// from x = 40 to 80 and has to return to 40.
TEST_F(NetOutlineTest, CopyFromTheNetOutlineClearsTheBuffer)
{
    PieceRecord* piece = PieceWithHoles(1);
    PieceRecord* net = GetNetOutline(piece);
    GrowPieceRecord(piece);
    for (int i = 0; i < piece->pointCount; ++i)
        piece->points[static_cast<std::size_t>(i)].x *= 2;
    piece->bufferCode = 200;
    piece->bufferSize = 1.5;
    (*net->holes)[0]->bufferCode = 200;
    CopyOutlineGeometry(piece, net);
    EXPECT_EQ(piece->bufferCode, 100);
    EXPECT_EQ(piece->bufferSize, 0.0);
    EXPECT_EQ(piece->points[1].x, 40);
    ASSERT_EQ(piece->holeCount, 1);
    EXPECT_NE((*piece->holes)[0], (*net->holes)[0]);
    EXPECT_EQ((*piece->holes)[0]->bufferCode, 100);
    ASSERT_EQ(piece->arcCount, 1);
    EXPECT_NE(piece->arcs, net->arcs);
    FreePieceRecord(piece, 1);
}

// A list of null entries yields no copies, so the result is null and not an empty list, and the
// count that came in as 7 is overwritten with 0. A caller can therefore rely on the count even
// when it gets null.
TEST_F(NetOutlineTest, HoleListWhoseCopiesAllFailIsNull)
{
    HoleBlock holes{nullptr, nullptr};
    int count = 7;
    EXPECT_EQ(DuplicateHoleList(&holes, 2, &count, 0), nullptr);
    EXPECT_EQ(count, 0);
    PieceRecord* piece = PieceWithHoles(2);
    HoleBlock* copy = DuplicateHoleList(piece->holes, 2, &count, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ((*copy)[0]->holeSlot, -1);
    // The duplicated list belongs to the caller: its records are freed one by one before the block
    // that holds their pointers is deleted.
    for (PieceRecord*& hole : *copy)
        FreePieceRecord(hole, 1);
    delete copy;
    FreePieceRecord(piece, 1);
}

// Each row gives a stripe method and what it becomes under mirror code 1 (vertical) and 2
// (horizontal). Both mappings undo themselves: vertically 0 becomes 6 and 6 becomes 0,
// horizontally 0 becomes 5 and 5 becomes 0. Mirroring a piece twice relies on this to restore its
// mode codes.
TEST_F(NetOutlineTest, StripeMethodsUnderMirrors)
{
    struct Case {
        int method, vertical, horizontal;
    } cases[] = {{0, 6, 5}, {5, 7, 0}, {6, 0, 7}, {7, 5, 6}, {1, 8, 8},
                 {8, 1, 1}, {2, 9, 9}, {9, 2, 2}, {3, 3, 3}};
    for (const Case& c : cases) {
        const std::int32_t code = MakeInternalModeCode(3, c.method, 1, 2, 1);
        EXPECT_EQ(GetStripeAdjustMethod(MirroredStripeAdjustCode(code, 1)), c.vertical) << c.method;
        EXPECT_EQ(GetStripeAdjustMethod(MirroredStripeAdjustCode(code, 2)), c.horizontal) << c.method;
        // Only the method part of the packed code may change; the stripe number 3 and the cut time
        // 1 have to come through the mirror intact.
        EXPECT_EQ(GetStripeAdjustNumber(MirroredStripeAdjustCode(code, 1)), 3);
        EXPECT_EQ(GetCutTime(MirroredStripeAdjustCode(code, 2)), 1);
    }
    InternalBlock list{Internal(InternalButton, 0), Internal(InternalLine, 0)};
    int count = 0;
    InternalBlock* copy = DuplicateInternalList(&list, 2, &count, 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(GetStripeAdjustMethod((*copy)[0].modeCode), 6);
    EXPECT_EQ(GetStripeAdjustMethod((*copy)[1].modeCode), 0);  // a line takes no stripe number
    delete copy;
}

// Mirrors a piece about the middle of its own box, checks the mirrored state, mirrors again and
// expects the start state. The second axis begins from the record that the first one restored, so
// an error left by axis 0 would also show up under axis 1.
TEST_F(NetOutlineTest, MirrorInPlaceAndTwiceIsIdentity)
{
    PieceRecord* piece = PieceWithHoles(1);
    piece->directionAngle = 4.0;
    piece->flags = 1;
    piece->labelX = 10;
    piece->labelAngle = 0.5;
    piece->internals =
        new InternalBlock{Internal(InternalButton, 0), Internal(NotchT, 5), Internal(InternalArc, 0),
                          Internal(InternalText, 0), Internal(InternalDartPoint, 0)};
    piece->internalCount = 5;
    const PieceRecord before = *piece;
    const std::vector<InterfacePoint> points(piece->points);
    // The plain copy of the record above shares the pointed-to lists with the piece, and the
    // mirror works in place. The internals need a copy of their own to keep their old values.
    const InternalBlock internals = *piece->internals;
    double b0[4], b1[4];
    GetPieceBounds(piece, &b0[0], &b0[1], &b0[2], &b0[3]);
    for (int axis = 0; axis < 2; ++axis) {
        // The mirror maps x to a - x or y to b - y. With a and b as the sums of the box limits,
        // here 40 and 20, the box maps onto itself: x = 0 goes to 40 and 40 goes to 0.
        const double a = b0[0] + b0[2], b = b0[1] + b0[3];
        MirrorPieceRecord(piece, a, b, axis);
        GetPieceBounds(piece, &b1[0], &b1[1], &b1[2], &b1[3]);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(b1[k], b0[k], 1e-12);
        EXPECT_EQ(piece->clockwise, before.clockwise ? 0u : 1u);
        EXPECT_EQ(piece->mirrored, 1);
        EXPECT_EQ(piece->flags, 2);
        // The outline runs the other way round after one mirror, so the arc radius changes its
        // sign along with the winding flag.
        EXPECT_EQ((*piece->arcs)[0].radius, -5.0);
        if (axis == 0) {
            EXPECT_NEAR(piece->directionAngle, 4.0 - M_PI, 1e-12);
            // Vertices keep their numbers, so the one that was rightmost is now leftmost and the
            // extreme indices trade places.
            EXPECT_EQ(piece->minXIndex, before.maxXIndex);
            // Axis 0 follows the vertical column of the stripe table: the button's method 0
            // becomes 6 and the notch's 5 becomes 7.
            EXPECT_EQ(GetStripeAdjustMethod((*piece->internals)[0].modeCode), 6);
            EXPECT_EQ(GetStripeAdjustMethod((*piece->internals)[1].modeCode), 7);
        }
        MirrorPieceRecord(piece, a, b, axis);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(piece->points[i].x, points[i].x, 1e-12);
            EXPECT_NEAR(piece->points[i].y, points[i].y, 1e-12);
        }
        EXPECT_EQ(piece->minXIndex, before.minXIndex);
        EXPECT_EQ(piece->maxYIndex, before.maxYIndex);
        EXPECT_EQ(piece->clockwise, before.clockwise);
        EXPECT_EQ(piece->mirrored, 0);
        EXPECT_EQ(piece->flags, 1);
        EXPECT_NEAR(piece->directionAngle, 4.0, 1e-12);
        EXPECT_EQ((*piece->arcs)[0].radius, 5.0);
        EXPECT_EQ((*(*piece->holes)[0]).points[0].x, (*before.holes)[0]->points[0].x);
        for (std::size_t i = 0; i < internals.size(); ++i) {
            const InternalObject& o = (*piece->internals)[i];
            EXPECT_EQ(o.modeCode, internals[i].modeCode);
            EXPECT_NEAR(o.x2, internals[i].x2, 1e-12) << i;
            // For some kinds y2 may come back a full turn away from its old value, so the
            // difference is compared modulo 2 pi.
            EXPECT_NEAR(std::fmod(o.y2 - internals[i].y2, 2 * M_PI), 0.0, 1e-12) << i;
            if (o.kind != InternalText) {
                EXPECT_NEAR(o.x, internals[i].x, 1e-12) << i;
            }
        }
    }
    // The label angle isn't reduced to one turn: the four mirrors of the two passes leave exactly
    // one full turn on top of the starting 0.5.
    EXPECT_NEAR(piece->labelAngle, 0.5 + 2 * M_PI, 1e-12);
    FreePieceRecord(piece, 1);
}

// Arc sections are renumbered for a placement that runs through the vertices backwards; a null or
// unflipped transform leaves them alone. With n = 4 points a section (from, to) becomes (n - to, n
// - from) and the list order turns round: (2, 3) becomes (1, 2) and comes first with its radius 4,
// and (0, 1) becomes (3, 4).
TEST_F(NetOutlineTest, ArcSectionsOfAMirroredPlacement)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    piece->arcs = new ArcBlock{{0, 1, 2.0}, {2, 3, 4.0}};
    piece->arcCount = 2;
    PlacementTransform plain;
    ReverseArcSections(piece, &plain);
    ReverseArcSections(piece, nullptr);
    EXPECT_EQ((*piece->arcs)[0].from, 0);
    PlacementTransform mirror;
    mirror.flipped = 1;
    ReverseArcSections(piece, &mirror);
    EXPECT_EQ((*piece->arcs)[0].from, 1);
    EXPECT_EQ((*piece->arcs)[0].to, 2);
    EXPECT_EQ((*piece->arcs)[0].radius, 4.0);
    EXPECT_EQ((*piece->arcs)[1].from, 3);
    // The end index may equal the point count: 4 stands for the closing vertex and isn't wrapped
    // to 0, so that from stays below to.
    EXPECT_EQ((*piece->arcs)[1].to, 4);
    FreePieceRecord(piece, 1);
}
