// Holding a point's grading: the reference ends at its base position in every size, the
// rest of the piece (points, notches, internal elements) moves with it on the held axes
// only, the grade-angle frame turns the axes, and a hold that changes nothing leaves no step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/HoldPointDlg.h"
#include "patrona/geomops/HoldPointGrading.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/headless.h"

namespace {

using Values = std::vector<double>;

class HoldPointTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        Build();
    }
    // A fresh design holding the piece.
    void Rebuild()
    {
        ResetPatronaState();
        Build();
    }
    void Build()
    {
        Sizes(3, 1);
        piece = new Celement();
        Design().PieceArray->AddPiece(piece);
        // Point 0 grows by (2, 1) per size, point 1 by (4, 3), point 2 stays.
        const double corners[3][2] = {{0, 0}, {20, 0}, {10, 20}};
        const double grow[3][2] = {{2, 1}, {4, 3}, {0, 0}};
        for (int j = 0; j < 3; ++j) {
            CContourPoint* p = piece->AppendNewPoint(corners[j][0], corners[j][1]);
            p->SetGradePoint(1);
            p->SetSizeCount(3);
            const double x = corners[j][0], y = corners[j][1];
            SetAbs(*p, {x - grow[j][0], x, x + grow[j][0]}, {y - grow[j][1], y, y + grow[j][1]});
        }
        piece->SetClosed(1);
        NotchSpec spec;
        spec.point = piece->GetPointAt(2);
        spec.x = 10;
        spec.y = 20;
        spec.fillSizes = 1;
        piece->GetPointAt(2)->GetNotches().Add(new Cnotch(spec));
        button = new CspButton(5, 5, 10000, nullptr, "", 0.2, -1, "B");
        button->SetSizeCount(3);
        SetAbs(button->Position(), {4, 5, 7}, {5, 5, 5});
        piece->SetFirstSpecial(button);
        SetCurrentPieceIndex(0);
    }
    void Select(int index)
    {
        piece->GetPointAt(index)->SetSelected(1);
        piece->SetMarkedPointA(piece->GetPointAt(index));
    }
    // Undo puts a new piece object in place.
    static Celement& Piece() { return *Design().PieceArray->GetAt(0); }
    static CContourPoint& Point(int i) { return *Piece().GetPointAt(i); }
    // The notch, wherever a reread piece hangs it.
    static Values NotchX()
    {
        const Cnotch* notch = nullptr;
        for (int k = 0; k < 3 && !notch; ++k)
            notch = Point(k).GetNotches().GetCount() ? Point(k).GetNotches()[0] : nullptr;
        EXPECT_NE(notch, nullptr);
        if (!notch)
            return {};
        const CNotchShape& shape = notch->Shape(false);
        return {shape.BaseX.GetAt(0), shape.BaseX.GetAt(1), shape.BaseX.GetAt(2)};
    }

    Celement* piece = nullptr;
    CspButton* button = nullptr;
};

TEST_F(HoldPointTest, HeldAxesMoveTheWholePieceWithTheReference)
{
    const struct {
        int x, y;
        Values pointX, pointY;  // point 1 in the three sizes afterwards
    } cases[] = {
        {1, 1, {18, 20, 22}, {-2, 0, 2}},
        {1, 0, {18, 20, 22}, {-3, 0, 3}},
        {0, 1, {16, 20, 24}, {-2, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y);
        Rebuild();
        Select(0);
        ASSERT_TRUE(HoldPointCommandEnabled());
        ASSERT_TRUE(HoldPointGradingOfSelection(c.x, c.y));
        // The reference stands still on the held axes and keeps its grading on the other.
        ExpectNear(AbsX(Point(0), 3), c.x ? Values{0, 0, 0} : Values{-2, 0, 2});
        ExpectNear(AbsY(Point(0), 3), c.y ? Values{0, 0, 0} : Values{-1, 0, 1});
        ExpectNear(AbsX(Point(1), 3), c.pointX);
        ExpectNear(AbsY(Point(1), 3), c.pointY);
        // The ungraded point, its notch and the button take the reference's step back.
        const Values back = c.x ? Values{12, 10, 8} : Values{10, 10, 10};
        ExpectNear(AbsX(Point(2), 3), back);
        ExpectNear(NotchX(), back);
        ExpectNear(AbsX(button->Position(), 3), c.x ? Values{6, 5, 5} : Values{4, 5, 7});
        EXPECT_EQ(Design().DocumentModified, 1);
        GetUndoManager()->Undo();
        ExpectNear(AbsX(Point(1), 3), {16, 20, 24});
        ExpectNear(NotchX(), {10, 10, 10});
    }
}

TEST_F(HoldPointTest, APointWithoutGradingChangesNothingAndLeavesNoStep)
{
    Select(2);
    EXPECT_FALSE(HoldPointGradingOfSelection(1, 1));
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
    EXPECT_EQ(Design().DocumentModified, 0);
    ExpectNear(AbsX(Point(1), 3), {16, 20, 24});
    // Neither box ticked: nothing either.
    Select(0);
    EXPECT_FALSE(HoldPointGradingOfSelection(0, 0));
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
}

TEST_F(HoldPointTest, TheGradeAngleFrameTurnsTheHeldAxis)
{
    const double angle = std::numbers::pi / 6;
    // Along the turned x axis the reference's step (2, 1) is 2 cos + sin; that much goes.
    const double along = 2 * std::cos(angle) + std::sin(angle);
    const double dx = along * std::cos(angle), dy = along * std::sin(angle);
    // The reference: the outline's point 0, or the selected second point of an internal
    // contour graded and turned as that point is.
    for (bool internal : {false, true})
        for (bool frameShown : {false, true}) {
            SCOPED_TRACE(testing::Message() << internal << frameShown);
            Rebuild();
            Point(0).SetGradeAngle(angle);
            if (internal) {
                const CContourPoint start(5, 15, 0, 0);
                const CContourPoint* points[] = {&start, &Point(0)};
                auto* contour = new CspContour(points, false, button, 1, -1, "inner");
                contour->SetSelection(2);
            } else {
                Select(0);
            }
            GradeBetweenHooks().GradeAngleSetting = [frameShown] { return frameShown; };
            ASSERT_TRUE(HoldPointGradingOfSelection(1, 0));
            EXPECT_EQ(HoldGradingInAngleFrame(Point(0)), frameShown);
            const double sx = frameShown ? dx : 2.0, sy = frameShown ? dy : 0.0;
            ExpectNear(AbsX(Point(1), 3), {16 + sx, 20, 24 - sx});
            ExpectNear(AbsY(Point(1), 3), {-3 + sy, 0, 3 - sy});
        }
}

TEST_F(HoldPointTest, ASelectedInternalElementIsTheReferenceWithoutASelectedPoint)
{
    EXPECT_FALSE(HoldPointCommandEnabled());
    button->SetSelection(1);
    ASSERT_TRUE(HoldPointCommandEnabled());
    ASSERT_TRUE(HoldPointGradingOfSelection(1, 1));
    ExpectNear(AbsX(button->Position(), 3), {5, 5, 5});
    ExpectNear(AbsX(Point(1), 3), {17, 20, 22});
    // One size only: nothing to hold.
    Sizes(1, 0);
    EXPECT_FALSE(HoldPointCommandEnabled());
}

TEST_F(HoldPointTest, TheDialogHoldsTheTickedAxesAndClosesAtOnceWithoutASelection)
{
    // Nothing selected: the dialog ends before its answer is taken; the next run takes it.
    int shown = 0;
    platform::headless::PushDialogHandler([&shown](platform::Dialog& d) {
        ++shown;
        EXPECT_EQ(d.IsDlgButtonChecked(CHoldPointDlg::HoldXCheck), platform::BST_CHECKED);
        d.CheckDlgButton(CHoldPointDlg::HoldYCheck, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    OnHoldPointCommand();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);

    Select(0);
    OnHoldPointCommand();
    EXPECT_EQ(shown, 1);
    ExpectNear(AbsX(Point(1), 3), {18, 20, 22});
    ExpectNear(AbsY(Point(1), 3), {-3, 0, 3});
    EXPECT_EQ(GetUndoManager()->CanUndo(), 1);
}

}  // namespace
