// The Trace Segments tool by scripted presses: a trace started on a piece and ended on
// empty board adds a new piece off the board (quantity 1, clockwise) as one undo step and
// leaves the source pieces as they were; a press on nothing before a trace leaves no step.
#include <gtest/gtest.h>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/TraceSegmentsTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class TraceSegmentsToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        AddBoxPiece(10, 10, 30, 30)->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        SetToolMode(ToolModeTraceSegments);
    }
    static Celement* Piece(int i) { return Design().PieceArray->GetAt(i); }
    static int Pieces() { return Design().PieceArray->GetSize(); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
};

TEST_F(TraceSegmentsToolTest, ATraceEndedOnEmptyBoardBecomesAPieceOffTheBoard)
{
    Piece(0)->SetQuantity(3);
    Click(10, 20);  // on a segment: a point goes in for the trace and out again
    EXPECT_EQ(ToolModeState().ToolSubState, 7);
    ASSERT_NE(TraceSegmentsState().TracedPiece, nullptr);
    EXPECT_EQ(Piece(0)->GetPointCount(), 4);
    Click(30, 30);
    EXPECT_EQ(Piece(0)->GetPointCount(), 4);
    Click(55, 55);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(TraceSegmentsState().TracedPiece, nullptr);
    ASSERT_EQ(Pieces(), 2);
    Celement* traced = Piece(1);
    EXPECT_FALSE(traced->IsOnBoard());
    EXPECT_EQ(traced->GetQuantity(), 1);
    EXPECT_TRUE(traced->IsClockwise());
    EXPECT_GE(traced->GetPointCount(), 3);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);

    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Piece(0)->GetPointCount(), 4);
}

TEST_F(TraceSegmentsToolTest, APressOnNothingBeforeATraceLeavesNoStep)
{
    Click(55, 55);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(Pieces(), 1);
}

TEST_F(TraceSegmentsToolTest, ATraceFromAnInternalContourStartsANewPieceWithItsPoints)
{
    Ccont source;
    for (auto [x, y] : {std::pair{15.0, 15.0}, {15.0, 25.0}, {25.0, 25.0}, {25.0, 15.0}})
        source.AppendNewPoint(x, y)->SetGradePoint(1);
    CspContour* contour = NewInternalContourFrom(source, 1);
    source.DeleteAll();
    Piece(0)->SetFirstSpecial(contour);
    Click(15, 25);
    ASSERT_NE(TraceSegmentsState().TracedPiece, nullptr);
    EXPECT_EQ(TraceSegmentsState().TracedPiece->GetPointCount(), 4);
    EXPECT_EQ(TraceSegmentsState().TracedPiece->GetFirstSpecial(), nullptr);
    Key(VkEscape);
    EXPECT_EQ(TraceSegmentsState().TracedPiece, nullptr);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

}  // namespace
