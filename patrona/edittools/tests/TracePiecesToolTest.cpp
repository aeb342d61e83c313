// The Trace Pieces tool through scripted clicks: the sides of a square traced round close
// into a new piece; two overlapping outlines traced round give their union, the runs
// joined at their crossings; the new piece is one undo step, and Escape drops a trace.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <algorithm>

#include "patrona/edittools/TracePiecesTool.h"

namespace {

class TracePiecesToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        m_square = AddPiece({{10, 10}, {10, 40}, {40, 40}, {40, 10}});
        ASSERT_TRUE(RunToolCommand(262));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeTracePieces);
    }
    static std::vector<P> Sorted(std::vector<P> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    Celement* m_square = nullptr;
};

TEST_F(TracePiecesToolTest, TheSidesOfASquareCloseIntoANewPiece)
{
    const int steps = Steps();
    Press(25, 10.5);
    EXPECT_EQ(ToolModeState().ToolSubState, TraceUnderWay);
    Press(40.5, 24);
    Press(26, 39.5);
    EXPECT_TRUE(m_questions.empty());
    Press(10.5, 27);  // back at the start: the closing question
    EXPECT_EQ(m_questions, (std::vector<int>{58528}));
    ASSERT_EQ(Design().PieceArray->GetSize(), 2);
    Celement* made = Design().PieceArray->GetAt(1);
    EXPECT_EQ(GetCurrentPiece(), made);
    EXPECT_POINTS_NEAR(Sorted(Points(*made)), (std::vector<P>{{10, 10}, {10, 40}, {40, 10}, {40, 40}}));
    EXPECT_TRUE(made->IsClockwise());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeTracePieces);
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
}

TEST_F(TracePiecesToolTest, OverlappingOutlinesAreJoinedAtTheirCrossings)
{
    Celement* bar = AddPiece({{30, 20}, {30, 30}, {60, 30}, {60, 20}});
    // Two sizes: the bar's right side stands 5 further out in size 1.
    Design().SizeCount = 2;
    for (Celement* piece : {m_square, bar})
        for (int i = 0; i < 4; ++i)
            piece->GetPointAt(i)->SyncSizes();
    for (int i : {2, 3})
        bar->GetPointAt(i)->SetXYAtSize(1, 65, bar->GetPointAt(i)->GetY());
    m_answers = {7};  // No at the closing question: the right double click finishes
    for (const P& click : std::vector<P>{
             {10.5, 25}, {25, 39.5}, {40.5, 35}, {50, 30.5}, {59.5, 25}, {50, 19.5}, {40.5, 15}, {25, 10.5}})
        Press(click.first, click.second);
    EXPECT_EQ(m_questions, (std::vector<int>{58528}));
    EXPECT_EQ(ToolModeState().ToolSubState, TraceUnderWay);
    ToolDispatch(0, BoardViewState().ViewTransform.WorldToDeviceX(80),
                 BoardViewState().ViewTransform.WorldToDeviceY(80), 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), 3);
    EXPECT_POINTS_NEAR(
        Sorted(Points(*Design().PieceArray->GetAt(2))),
        (std::vector<P>{{10, 10}, {10, 40}, {40, 10}, {40, 20}, {40, 30}, {40, 40}, {60, 20}, {60, 30}}));
    // The runs' ends keep their grading; the crossings keep one place in every size.
    EXPECT_POINTS_NEAR(
        Sorted(Points(*Design().PieceArray->GetAt(2), 1)),
        (std::vector<P>{{10, 10}, {10, 40}, {40, 10}, {40, 20}, {40, 30}, {40, 40}, {65, 20}, {65, 30}}));
}

TEST_F(TracePiecesToolTest, EndsThatDoNotMeetCloseAtTheCrossingOfTheirExtensions)
{
    // Three sides of a trapezoid narrowing downwards: the left and right sides, carried on,
    // meet at (30, -20). The square is taken off the board.
    m_square->SetOnBoard(0);
    AddPiece({{20, 10}, {10, 40}, {50, 40}, {40, 10}});
    for (const P& click : std::vector<P>{{15.2, 25}, {30, 39.6}, {44.8, 25}})
        Press(click.first, click.second);
    ToolDispatch(0, BoardViewState().ViewTransform.WorldToDeviceX(80),
                 BoardViewState().ViewTransform.WorldToDeviceY(80), 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), 3);
    EXPECT_POINTS_NEAR(Sorted(Points(*Design().PieceArray->GetAt(2))),
                       (std::vector<P>{{10, 40}, {20, 10}, {30, -20}, {40, 10}, {50, 40}}));
}

TEST_F(TracePiecesToolTest, EscapeDropsTheTraceAndClicksOnNothingDoNothing)
{
    const int steps = Steps();
    Press(80, 80);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    Press(25, 10.5);
    Press(40.5, 24);
    ASSERT_NE(ToolDispatchState().ToolScratchPiece, nullptr);
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
}

}  // namespace
