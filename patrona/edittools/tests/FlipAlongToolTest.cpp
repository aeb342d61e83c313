// The Flip Along tool through scripted presses: the line is picked on the current piece
// and held per size, each later click mirrors one object or a whole piece across that
// size's line as one undo step, Shift and Escape end the line.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <algorithm>

#include "patrona/commands/EditCommands.h"
#include "patrona/edittools/FlipAlongTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Axis.h"

namespace {

class FlipAlongToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        // A square 10..30 whose right side (x = 30) is the mirror line; at size 1 that side
        // stands at x = 32.
        m_square = AddPiece({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
        for (int i : {2, 3}) {
            CContourPoint* p = m_square->GetPointAt(i);
            p->SetXYAtSize(1, 32, p->GetY());
        }
        m_other = AddPiece({{40, 10}, {40, 20}, {50, 20}, {50, 10}});
        SetCurrentPieceIndex(0);
        ASSERT_TRUE(RunToolCommand(16397));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeFlipAlong);
    }
    static std::vector<P> Sorted(std::vector<P> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    Celement* m_square = nullptr;
    Celement* m_other = nullptr;
};

TEST_F(FlipAlongToolTest, EachClickMirrorsThePieceUnderItAcrossItsSizesLine)
{
    Press(30, 20);  // the right side of the square
    ASSERT_EQ(ToolModeState().ToolSubState, 32);
    ASSERT_TRUE(FlipAlongState().FlipLine.IsSet());
    EXPECT_DOUBLE_EQ(FlipAlongState().FlipLine.x1[1], 32);
    const int steps = Steps();
    Press(45, 15);  // inside the other piece: it becomes current and is mirrored
    EXPECT_EQ(GetCurrentPiece(), m_other);
    EXPECT_EQ(Steps(), steps + 1);
    // x' = 60 - x at the base size, 64 - x at size 1; the outline stays clockwise.
    std::vector<P> base = Points(*m_other, 0), big = Points(*m_other, 1);
    std::sort(base.begin(), base.end());
    std::sort(big.begin(), big.end());
    EXPECT_POINTS_NEAR(base, (std::vector<P>{{10, 10}, {10, 20}, {20, 10}, {20, 20}}));
    EXPECT_POINTS_NEAR(big, (std::vector<P>{{14, 10}, {14, 20}, {24, 10}, {24, 20}}));
    EXPECT_TRUE(m_other->IsClockwise());
    EXPECT_EQ(ToolModeState().ToolSubState, 32);  // the line serves further clicks
    Press(15, 15);
    Press(15, 15);
    EXPECT_EQ(Steps(), steps + 3);
    EXPECT_EQ(Design().DocumentModified, 1);
    GetUndoManager()->Undo();
    GetUndoManager()->Undo();
    GetUndoManager()->Undo();
    EXPECT_POINTS_NEAR(Points(*Design().PieceArray->GetAt(1), 0),
                       (std::vector<P>{{40, 10}, {40, 20}, {50, 20}, {50, 10}}));
}

TEST_F(FlipAlongToolTest, AClickNearAnInternalContourMirrorsItAlone)
{
    std::vector<CContourPoint> pts{{15, 15, 0, 0}, {25, 25, 0, 0}};
    std::vector<const CContourPoint*> refs{&pts[0], &pts[1]};
    CspContour line(refs, false, nullptr, 10001, -1, "");
    line.SetSizeCount(2);
    auto* contour = static_cast<CspContour*>(m_square->AddSpecial(&line, 0, 0, 0, 0));
    Press(20, 30);  // the top side: the line y = 30
    const int steps = Steps();
    Press(20, 20.2);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_POINTS_NEAR(Points(contour->Contour(), 0), (std::vector<P>{{15, 45}, {25, 35}}));
    EXPECT_POINTS_NEAR(Points(*m_square, 0), (std::vector<P>{{10, 10}, {10, 30}, {30, 30}, {30, 10}}));
}

TEST_F(FlipAlongToolTest, AnAxisServesAsTheLine)
{
    ASSERT_NE(CreateAxisBetween(m_square->GetPointAt(0), m_square->GetPointAt(2), *m_square), nullptr);
    Press(20, 20);  // on the diagonal axis, far from the sides
    ASSERT_EQ(ToolModeState().ToolSubState, 32);
    Press(45, 15);
    EXPECT_POINTS_NEAR(Sorted(Points(*m_other, 0)), (std::vector<P>{{10, 40}, {10, 50}, {20, 40}, {20, 50}}));
}

TEST_F(FlipAlongToolTest, ClicksOnNothingChangeNothing)
{
    const int steps = Steps();
    Press(20, 20);  // inside, but no line within reach
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(FlipAlongState().FlipLine.IsSet());
    Press(30, 20);
    Press(80, 80);  // outside every piece
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

TEST_F(FlipAlongToolTest, ShiftAndEscapeEndTheLine)
{
    // As in the program: a cancelled step that changed a piece is undone at once.
    ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
    Press(30, 20);
    const int steps = Steps();
    Press(20, 20, platform::MK_SHIFT);  // mirrors, then lets the line go
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_POINTS_NEAR(Sorted(Points(*Design().PieceArray->GetAt(0), 0)),
                       (std::vector<P>{{30, 10}, {30, 30}, {50, 10}, {50, 30}}));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(FlipAlongState().FlipLine.IsSet());
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeFlipAlong);
    Press(40, 30);  // the top side of the square, mirrored to 30..50
    ASSERT_EQ(ToolModeState().ToolSubState, 32);
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(FlipAlongState().FlipLine.IsSet());
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeFlipAlong);
    ToolKeyDown(VkEscape);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
}

}  // namespace
