// The cut tool by scripted presses on a box 10..40 with an internal contour across it:
// the cut in one undo step with the ends on existing points or inserted on a segment,
// the refusals (no contour, an end off the outline), the grading question and its
// Cancel, the notches of the line on both cut edges, and the split without the mouse
// taking the line's grading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/CutTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

constexpr int IdYes = 6, IdCancel = 2;

// A box piece with the cut tool active. Message boxes and questions go to lists instead of a
// window, so a test can check what was said and how often.
class CutToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        AddBoxPiece(10, 10, 40, 40)->RecalcBounds(0);
        RouteUndo();
        // Refusals of the tool arrive here; the text is kept and 1 returned, so no press waits for
        // a user.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
        ToolHandlers().question = [this](int id) {
            questions.push_back(id);
            // The same answer is given to every question until a test changes the member, which is
            // read when the question comes.
            return answer;
        };
        SetToolMode(ToolModeCut);
    }
    static Celement* Piece(int i = 0) { return Design().PieceArray->GetAt(i); }
    static int Pieces() { return Design().PieceArray->GetSize(); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    // Sums over all pieces, so after a cut a point that lies on both edges counts twice.
    static int Points()
    {
        int n = 0;
        for (int i = 0; i < Pieces(); ++i)
            n += Piece(i)->GetPointCount();
        return n;
    }
    // A graded design: two sizes, every outline point 1 cm further out in the second.
    static void GradeBox()
    {
        Design().SizeCount = 2;
        for (int i = 0; i < Piece()->GetPointCount(); ++i) {
            CContourPoint* p = Piece()->GetPointAt(i);
            // The value 20 tells the low side from the high one: corner (10, 10) goes to (9, 9)
            // and (40, 40) to (41, 41). That suits this box, not any outline.
            p->SetXYAtSize(1, p->GetX() + (p->GetX() > 20 ? 1 : -1), p->GetY() + (p->GetY() > 20 ? 1 : -1));
        }
    }
    std::vector<std::string> messages;
    std::vector<int> questions;
    int answer = IdYes;
};

TEST_F(CutToolTest, ALineFromCornerToCornerCutsWithoutNewPointsInOneStep)
{
    AddInternalContour(*Piece(), {{10, 10}, {25, 22}, {40, 40}}, false);
    Click(25, 22);
    ASSERT_EQ(Pieces(), 2);
    // Each half is a triangle of three box corners plus (25, 22), four points, which makes eight
    // in all.
    EXPECT_EQ(Points(), 4 + 2 * 1 + 2);  // the corners shared, the inner point on both edges
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(questions.empty());  // nothing graded: no question
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Cspecial_list::FindKindOf<CspContour>(Piece(i)->GetFirstSpecial()), nullptr) << i;
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);

    // One undo has to bring back the whole piece and the internal contour that the cut used up.
    RunEditCommand(EditCmdUndo);
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_NE(Cspecial_list::FindKindOf<CspContour>(Piece()->GetFirstSpecial()), nullptr);
}

TEST_F(CutToolTest, ALineEndingInSegmentsInsertsItsEndsFirst)
{
    // Both ends lie in the middle of a side, at x = 10 and x = 40, where the outline has no point
    // yet. Each half then has two box corners and two inserted ends.
    AddInternalContour(*Piece(), {{10, 25}, {40, 25}}, false);
    Click(25, 25);
    ASSERT_EQ(Pieces(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Piece(i)->GetPointCount(), 4) << i;
}

TEST_F(CutToolTest, RefusalsLeaveThePieceAndOpenNoStep)
{
    // A click on the bare piece: no internal contour is selected.
    Click(20, 30);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(PieceBeingCut(), nullptr);
    // A line with one end inside the piece.
    AddInternalContour(*Piece(), {{20, 25}, {40, 25}}, false);
    // The end (40, 25) is on the outline but (20, 25) is not. The text must differ from the first
    // refusal, and no point may stay behind at the good end.
    Click(30, 25);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0], messages[1]);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(CutToolTest, GradedEndsAskAndCancelTakesTheInsertedEndsBack)
{
    GradeBox();
    AddInternalContour(*Piece(), {{10, 25}, {40, 25}}, false);
    answer = IdCancel;
    Click(25, 25);
    // Two ends are graded, yet the question comes once for the whole cut.
    ASSERT_EQ(questions, std::vector<int>{58400});
    EXPECT_EQ(Pieces(), 1);
    // Four points again means that the ends inserted before the question are gone, and the step
    // opened for them is closed.
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);

    // Yes: the ends follow the line into the second size, where the outline lies 1 cm out.
    answer = IdYes;
    // The same contour is cut this time, so the cancelled try must have left it on the piece.
    Click(25, 25);
    ASSERT_EQ(Pieces(), 2);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(messages.empty());  // each end found the outline in the second size
    for (int part = 0; part < 2; ++part)
        for (int i = 0; i < Piece(part)->GetPointCount(); ++i) {
            const CContourPoint* p = Piece(part)->GetPointAt(i);
            // Picks out the points on the cut, y = 25; the box corners lie at 10 and 40.
            if (std::abs(p->GetY() - 25) > 1e-9)
                continue;
            double x = 0, y = 0;
            p->GetXYAtSize(1, &x, &y);
            EXPECT_NEAR(y, 25, 1e-6);
            // The left end goes from (10, 25) to (9, 25) and the right one from (40, 25) to (41,
            // 25), so just x moves, by 1 in either direction.
            EXPECT_NEAR(std::abs(x - p->GetX()), 1, 1e-6);
        }
}

TEST_F(CutToolTest, TheLinesNotchesComeOntoBothEdgesTurnedOnTheBackwardOne)
{
    CspContour* line = AddInternalContour(*Piece(), {{10, 25}, {25, 28}, {40, 25}}, false);
    CContourPoint* middle = line->GetPointAt(1);
    Cnotch* notch = CreateNotch(middle, NotchKindT, NotchModeDefault, 25, 28, Design().SizeCount);
    notch->Angle = 30;
    Click(25, 28);
    ASSERT_EQ(Pieces(), 2);
    std::vector<double> angles;
    for (int part = 0; part < 2; ++part)
        for (int i = 0; i < Piece(part)->GetPointCount(); ++i) {
            const CContourPoint* p = Piece(part)->GetPointAt(i);
            // The middle point is found by its place, because each half has its own copy of it at
            // an index that depends on the half.
            if (std::hypot(p->GetX() - 25, p->GetY() - 28) > 1e-6)
                continue;
            ASSERT_EQ(p->GetNotches().GetSize(), 1) << part;
            angles.push_back(p->GetNotches()[0]->Angle);
        }
    ASSERT_EQ(angles.size(), 2u);
    // One edge runs along the line and the other against it, giving 30 and -30. Which piece gets
    // which is left open.
    EXPECT_DOUBLE_EQ(angles[0], -angles[1]);
    EXPECT_DOUBLE_EQ(std::abs(angles[0]), 30);
}

TEST_F(CutToolTest, TheSplitWithoutTheMouseTakesTheLinesGrading)
{
    GradeBox();
    CspContour* line = AddInternalContour(*Piece(), {{10, 25}, {40, 25}}, false);
    for (int i : {0, 1}) {
        line->SetGradePoint(i, true);
        // The line's ends move 2 sideways and 0.5 up while the outline moves 1, so the result
        // shows whose grading was taken.
        line->SetPointDelta(i, 1, i == 0 ? -2 : 2, 0.5);
    }
    // No tool opens the step here, so the test brackets the direct call itself.
    GetUndoManager()->BeginStep(60030, 1);
    GetUndoManager()->SavePiece(0, 0, nullptr);
    ASSERT_EQ(SplitPieceAlongContour(Piece(), line, 2), 1);
    GetUndoManager()->EndStep();
    ASSERT_EQ(Pieces(), 2);
    int ends = 0;
    for (int part = 0; part < 2; ++part)
        for (int i = 0; i < Piece(part)->GetPointCount(); ++i) {
            const CContourPoint* p = Piece(part)->GetPointAt(i);
            if (std::abs(p->GetY() - 25) > 1e-9)
                continue;
            ++ends;
            EXPECT_TRUE(p->IsGradePoint());
            double x = 0, y = 0;
            p->GetXYAtSize(1, &x, &y);
            EXPECT_NEAR(x - p->GetX(), p->GetX() < 20 ? -2 : 2, 1e-9);
            EXPECT_NEAR(y - p->GetY(), 0.5, 1e-9);
        }
    // Two ends on each of two pieces. The count also proves that the checks in the loop did run.
    EXPECT_EQ(ends, 4);
    EXPECT_EQ(SplitPieceAlongContour(nullptr, line, 2), 0);
}

class MirrorNotchTest : public PatronaTest {};

TEST_F(MirrorNotchTest, TheAngleTurnsAndTheEndGoesThroughTheBase)
{
    Cnotch notch;
    notch.Angle = 12;
    CNotchShape& shape = notch.FirstSetShape;
    // The shape's lists are sized before SetAt writes to entry 0.
    shape.SetCountAll(Design().SizeCount);
    shape.BaseX.SetAt(0, 1);
    shape.BaseY.SetAt(0, 2);
    shape.EndX.SetAt(0, 4);
    shape.EndY.SetAt(0, 1);
    MirrorNotch(notch);
    EXPECT_DOUBLE_EQ(notch.Angle, -12);
    // The end is reflected through the base point: 2 * 1 - 4 = -2 for x and 2 * 2 - 1 = 3 for y. A
    // second call gives 2 * 1 + 2 = 4, the start value.
    EXPECT_DOUBLE_EQ(shape.EndX.GetAt(0), -2);
    EXPECT_DOUBLE_EQ(shape.EndY.GetAt(0), 3);
    EXPECT_DOUBLE_EQ(shape.BaseX.GetAt(0), 1);
    MirrorNotch(notch);
    EXPECT_DOUBLE_EQ(shape.EndX.GetAt(0), 4);
}

}  // namespace
