// Changing a class of a piece's internals at once, the outline distance and snap, and the
// geometry of notches added on the board.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/internals/InternalsChange.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/InternalsTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/tools/NotchEditing.h"

using namespace laymor;
using laymortest::AddInternal;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

// Checks bulk edits of a piece's internals and the outline geometry that notch placing rests on. A
// test makes a piece with known internals, fills an InternalsChange that selects by class and
// kind, and reads back both the returned count and the internals changed in place. Internals are
// addressed by their position in the piece's block, and a contour carries a record with internals
// of its own. Pieces made through the fixture are listed in it and released at teardown, so a test
// may make several.
class InternalsChangeTest : public laymortest::MarkerTest {
protected:
    void TearDown() override
    {
        // Iterates by reference so that the call works on the stored pointers and not on copies.
        for (PieceRecord*& r : made)
            FreePieceRecord(r, 1);
        laymortest::MarkerTest::TearDown();
    }
    PieceRecord* Piece(const std::vector<InterfacePoint>& outline)
    {
        made.push_back(MakePiece(outline));
        return made.back();
    }
    // A 20 x 10 piece with a V and a T notch on its bottom edge, a button and a contour
    // holding a V notch of its own.
    PieceRecord* Sample()
    {
        // The order of adding fixes the indexes the tests use: 0 the V notch, 1 the T notch, 2 the
        // button, 3 the contour.
        PieceRecord* p = Piece(Rect(0, 0, 20, 10));
        AddInternal(p, NotchV, 5, 0, 5, 1, 0.5);
        AddInternal(p, NotchT, 10, 0, 10, 1.5, 0.6);
        AddInternal(p, InternalButton, 15, 5, 1.0, 0);
        PieceRecord* contour = MakePiece(Rect(2, 2, 8, 8));
        AddInternal(contour, NotchV, 4, 2, 4, 3, 0.5);
        // The reference is used up before anything else is added to p, since growing the block
        // could move its elements.
        InternalObject& c = AddInternal(p, InternalContour, 2, 2, 2, 2);
        c.contour = contour;
        return p;
    }
    InternalObject& At(PieceRecord* p, int i) { return (*p->internals)[static_cast<std::size_t>(i)]; }
    std::vector<PieceRecord*> made;
};

TEST_F(InternalsChangeTest, NotchClassesReachThePieceOrItsContoursByTheTable)
{
    struct Case {
        int internalsClass;
        int changed;
        bool pieceV, contourV;
    } cases[] = {{ClassNotches, 1, true, false},
                 {ClassContourNotches, 1, false, true},
                 {ClassAllNotches, 2, true, true}};
    for (const Case& c : cases) {
        // A fresh piece for each case, because the change is written into the piece and would
        // carry over.
        PieceRecord* p = Sample();
        InternalsChange change;
        change.internalsClass = c.internalsClass;
        change.kindFilter = NotchV;
        change.newOperation = OpPunch;
        // The count is of notches changed, at both levels together: ClassAllNotches gives 2, one
        // on the piece and one on the contour.
        EXPECT_EQ(ChangeInternalsOfPiece(p, change), c.changed) << c.internalsClass;
        EXPECT_EQ(GetOperationMode(At(p, 0).modeCode) == OpPunch, c.pieceV) << c.internalsClass;
        EXPECT_EQ(GetOperationMode((*At(p, 3).contour->internals)[0].modeCode) == OpPunch, c.contourV);
        EXPECT_NE(GetOperationMode(At(p, 1).modeCode), OpPunch) << "the T notch is filtered out";
    }
}

TEST_F(InternalsChangeTest, TNotchesBecomeLinesFromTheTipOntoTheOutlineAndTakeTheSize)
{
    PieceRecord* p = Sample();
    InternalsChange change;
    change.internalsClass = ClassNotches;
    change.kindFilter = NotchT;
    change.newKind = InternalLine;
    // Without a size to set, the tip would have no reason to leave its depth of 1.5; here the line
    // is stretched to 3.0.
    change.setSizes = 1;
    change.size = 3.0;
    ASSERT_EQ(ChangeInternalsOfPiece(p, change), 1);
    const InternalObject& line = At(p, 1);
    EXPECT_EQ(line.kind, InternalLine);
    // Ends on the outline, exactly size long.
    EXPECT_DOUBLE_EQ(line.x2, 10);
    EXPECT_DOUBLE_EQ(line.y2, 0);
    EXPECT_NEAR(std::hypot(line.x - line.x2, line.y - line.y2), 3.0, 1e-9);
    EXPECT_NEAR(line.y, 3.0, 1e-9);
}

TEST_F(InternalsChangeTest, ButtonsTurnIntoCirclesAndBackWithTheirDiameter)
{
    PieceRecord* p = Sample();
    InternalsChange toCircle;
    toCircle.internalsClass = ClassButtons;
    toCircle.newKind = InternalCircle;
    ASSERT_EQ(ChangeInternalsOfPiece(p, toCircle), 1);
    EXPECT_EQ(At(p, 2).kind, InternalCircle);
    // A button holds its diameter in x2 and a circle its radius in size, so 1.0 becomes 0.5 and x2
    // is cleared; the way back doubles it again.
    EXPECT_DOUBLE_EQ(At(p, 2).size, 0.5);
    EXPECT_DOUBLE_EQ(At(p, 2).x2, 0.0);
    InternalsChange back;
    back.internalsClass = ClassCircles;
    back.newKind = InternalButton;
    ASSERT_EQ(ChangeInternalsOfPiece(p, back), 1);
    EXPECT_EQ(At(p, 2).kind, InternalButton);
    EXPECT_DOUBLE_EQ(At(p, 2).x2, 1.0);
}

TEST_F(InternalsChangeTest, ARightAngleSetsNotchesPerpendicularIntoThePieceAndCompositesStay)
{
    for (bool clockwise : {false, true}) {
        std::vector<InterfacePoint> outline = Rect(0, 0, 20, 10);
        // Reversing the points keeps the shape but flips the running direction, and with it the
        // side of a segment on which the inside lies.
        if (clockwise)
            std::reverse(outline.begin(), outline.end());
        PieceRecord* p = Piece(outline);
        ASSERT_EQ(p->clockwise, clockwise ? 1u : 0u);
        // Slanted on purpose: the tip is 1 along and 0.5 in, a depth of about 1.118 that the turn
        // must keep.
        AddInternal(p, NotchV, 5, 0, 6, 0.5, 0.5);
        InternalsChange change;
        change.internalsClass = ClassNotches;
        change.setAngle = 1;
        // This angle is in radians.
        change.angle = 3.14159265358979323846 / 2;
        ASSERT_EQ(ChangeInternalsOfPiece(p, change), 1);
        const double depth = std::hypot(1.0, 0.5);
        EXPECT_NEAR(At(p, 0).x2, 5.0, 1e-9) << clockwise;
        EXPECT_NEAR(At(p, 0).y2, depth, 1e-9) << clockwise;
    }
    PieceRecord* composite = Sample();
    // A component count above 0 is enough to make the piece a composite, which the change leaves
    // alone, returning 0.
    composite->componentCount = 1;
    InternalsChange any;
    any.internalsClass = ClassAllNotches;
    any.newOperation = OpDraw;
    EXPECT_EQ(ChangeInternalsOfPiece(composite, any), 0);
    // No components were ever attached, so the count goes back to 0 before teardown releases the
    // record.
    composite->componentCount = 0;
}

TEST_F(InternalsChangeTest, TheOutlineDistanceGivesTheFirstNearestSegmentAndSnapsToVertices)
{
    PieceRecord* p = Piece(Rect(0, 0, 20, 10));
    int segment = -1;
    double fx = 0, fy = 0;
    EXPECT_DOUBLE_EQ(DistanceToOutline(p, 5, 1, &segment, &fx, &fy), 1.0);
    EXPECT_EQ(segment, 0);
    EXPECT_DOUBLE_EQ(fx, 5);
    EXPECT_DOUBLE_EQ(fy, 0);
    // The foot of the perpendicular is optional; null may be passed for both coordinates.
    EXPECT_DOUBLE_EQ(DistanceToOutline(p, 10, 5, &segment, nullptr, nullptr), 5.0);
    EXPECT_EQ(segment, 0) << "bottom and top are as near: the first wins";
    int atVertex = -1;
    // Returns the segment, and reports through atVertex whether a vertex was hit. The limit 0.0
    // still accepts a point 0.01 away, so it does not mean a reach of zero.
    EXPECT_EQ(SnapToOutline(p, 5, 0.01, 0.0, &atVertex), 0);
    EXPECT_EQ(atVertex, 0);
    // About 0.0006 from the corner (20, 0), so the result is vertex 1 and not segment 0, on which
    // the point also nearly lies.
    EXPECT_EQ(SnapToOutline(p, 19.9995, 0.0003, 0.0, &atVertex), 1);
    EXPECT_EQ(atVertex, 1);
    // The point is 1 away and the limit is 0.5, so nothing is found.
    EXPECT_EQ(SnapToOutline(p, 5, 1, 0.5, &atVertex), -1);
}

TEST_F(InternalsChangeTest, ANewNotchPointsIntoThePieceWhicheverWayItsOutlineRuns)
{
    for (bool clockwise : {false, true}) {
        std::vector<InterfacePoint> outline = Rect(0, 0, 20, 10);
        if (clockwise)
            std::reverse(outline.begin(), outline.end());
        PieceRecord* p = Piece(outline);
        // The bottom edge: segment 0 counter-clockwise, (0,0) to (20,0); clockwise segment
        // 2, (20,0) to (0,0).
        const int segment = clockwise ? 2 : 0;
        // Distance from the segment's start: 15 back from x = 20 and 5 on from x = 0 both give x =
        // 5.
        const double along = clockwise ? 15.0 : 5.0;
        InterfacePoint pos{}, tip{};
        NewNotchGeometry(p, segment, along, 1.5, 0.0, &pos, &tip);
        EXPECT_NEAR(pos.x, 5.0, 1e-9) << clockwise;
        EXPECT_NEAR(pos.y, 0.0, 1e-9);
        EXPECT_NEAR(tip.x, 5.0, 1e-9);
        EXPECT_NEAR(tip.y, 1.5, 1e-9) << "inwards";
        NewNotchGeometry(p, segment, along, 1.5, 90.0, &pos, &tip);
        // Only the length from the notch's point is checked, so a turn to either side passes.
        EXPECT_NEAR(std::hypot(tip.x - 5.0, tip.y), 1.5, 1e-9) << "turned about its point";
    }
}

TEST_F(InternalsChangeTest, StripeNumbersOrderNotchesBeforeButtonsByKindAndNumber)
{
    PieceRecord* p = Piece(Rect(0, 0, 20, 10));
    AddInternal(p, InternalButton, 1, 1, 1, 0).modeCode = MakeInternalModeCode(1, 0, OpDrill, 0, 0);
    AddInternal(p, NotchV, 2, 0, 2, 1).modeCode = MakeInternalModeCode(3, 0, OpCut, 0, 0);
    AddInternal(p, NotchT, 3, 0, 3, 1).modeCode = MakeInternalModeCode(2, 0, OpCut, 0, 0);
    AddInternal(p, NotchV, 4, 0, 4, 1).modeCode = MakeInternalModeCode(1, 0, OpCut, 0, 0);
    // Sorts the block in place. Kind outranks number: T with 2 comes before V with 1, and the
    // button goes last although its number is 1.
    OrderNotchesAndButtons(*p->internals, p->internalCount);
    const int kinds[] = {NotchT, NotchV, NotchV, InternalButton};
    const int numbers[] = {2, 1, 3, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(p, i).kind, kinds[i]) << i;
        EXPECT_EQ(GetStripeAdjustNumber(At(p, i).modeCode), numbers[i]) << i;
    }
}

}  // namespace
