// The notch dialog's attribute code command (one notch and several, with the numbers other
// notches of the kind hold) and its move of a notch to the segment on the other side of
// its point (on the piece, by grade points, on an internal contour), each one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using D = ElementAttributeCodeDialog;

class NotchAttributesAndMove : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        CreateUndoManager();
        Sizes(2, 0);
        // The first segment is 10 long at the base size and 12 at size 1.
        m_piece = PieceBuilder({{0, 0}, {0, 10}, {10, 10}, {10, 0}})
                      .SyncSizes()
                      .At(0, 1, 0, -2)
                      .Grade(1)
                      .AsNewPiece()
                      .Current()
                      .Add();
        NotchGradePointSwitch() = false;
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", "NO");
    }
    static Cnotch* Notch(CContourPoint& point, std::initializer_list<double> d, int code = NotchModeDefault,
                         int kind = NotchKindV, bool selected = true)
    {
        Cnotch* notch = AddNotch(point, d);
        notch->Kind = kind;
        notch->Length = 0.5;
        notch->Width = 0.3;
        notch->Angle = 30.0;
        notch->ModeCode = code;
        notch->Selected = selected ? 1 : 0;
        return notch;
    }
    static int IndexOfNotchPoint(const Ccont& contour, const Cnotch* notch)
    {
        for (int i = 0; i < contour.GetPointCount(); ++i)
            for (const Cnotch* n : contour.GetPointAt(i)->GetNotches())
                if (n == notch)
                    return i;
        return -1;
    }
    // An open internal line (2, 2) - (2, 6) - (6, 6) with a selected notch on a point.
    CspContour* LineWithNotch(int point, std::initializer_list<double> d, Cnotch*& notch)
    {
        CspContour* contour = AddInternalContour(*m_piece, {{2, 2}, {2, 6}, {6, 6}}, false);
        notch = Notch(*contour->Contour().GetPointAt(point), d, NotchModeDefault, NotchKindV, false);
        UpdateContourNotches(contour->Contour(), 0);
        SelectNotch(notch, true, contour, point);
        return contour;
    }
    static std::string Setting(const std::string& key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, "");
    }
    // The attribute dialog answered by the script, then confirmed.
    static void AnswerAttributes(std::function<void(platform::Dialog&)> script)
    {
        platform::headless::PushDialogHandler([script](platform::Dialog& d) {
            script(d);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
    }
    static void Click(platform::Dialog& d, int id) { d.SendCommand(id, platform::BN_CLICKED); }
    Celement* m_piece = nullptr;
};

TEST_F(NotchAttributesAndMove, OneNotchTakesTheCodeAndLayerAndTheKindRemembersItsDigits)
{
    Cnotch* notch = Notch(*m_piece->GetPointAt(1), {5.0, 5.0});
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    AnswerAttributes([](platform::Dialog& d) {
        DlgType(d, D::NumberEdit, "3");
        Click(d, D::Pass1);
        Click(d, D::Kind4);
        DlgType(d, D::LayerCombo, " 5 ");
    });
    const int steps = GetUndoManager()->GetStepCount();
    dlg->OnAttributes();
    EXPECT_EQ(notch->ModeCode, 10043);
    EXPECT_EQ(notch->LayerIndex, 5);
    EXPECT_EQ(Setting("NotchModeV"), "4");
    EXPECT_EQ(Setting("NotchCutTimeV"), "1");
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);

    // Cancel changes nothing and opens no step.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ShowNotchDialog(0, 0)->OnAttributes();
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(notch->ModeCode, 10043);

    // Undo brings the old code back on the piece the step saved.
    GetUndoManager()->Undo();
    const Cnotch* restored = Design().PieceArray->GetAt(0)->GetPointAt(1)->GetNotches().GetAt(0);
    EXPECT_EQ(restored->ModeCode, NotchModeDefault);
    EXPECT_EQ(restored->LayerIndex, -1);
}

TEST_F(NotchAttributesAndMove, ANumberAnotherNotchOfTheKindHoldsIsRefused)
{
    // A V notch holds 7 (the pair of 3); a T notch holding 2 is another kind.
    Notch(*m_piece->GetPointAt(2), {2.0, 2.0}, 20007, NotchKindV, false);
    Notch(*m_piece->GetPointAt(3), {2.0, 2.0}, 20002, NotchKindT, false);
    Cnotch* notch = Notch(*m_piece->GetPointAt(1), {5.0, 5.0});
    struct Case {
        std::string typed;
        int code;
    };
    for (const Case& c : std::vector<Case>{{"3", NotchModeDefault}, {"2", 20002}}) {
        SCOPED_TRACE(c.typed);
        notch->ModeCode = NotchModeDefault;
        AnswerAttributes([&](platform::Dialog& d) { DlgType(d, D::NumberEdit, c.typed); });
        ShowNotchDialog(0, 0)->OnAttributes();
        EXPECT_EQ(notch->ModeCode, c.code);
    }
}

TEST_F(NotchAttributesAndMove, SeveralNotchesKeepTheDigitsLeftUnchangedAndTheirLayers)
{
    Cnotch* a = Notch(*m_piece->GetPointAt(1), {5.0, 5.0}, 21042);
    Cnotch* b = Notch(*m_piece->GetPointAt(2), {5.0, 5.0}, 10191, NotchKindT);
    a->LayerIndex = 2;
    b->LayerIndex = 4;
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    ASSERT_EQ(dlg->count, 2);

    // Confirmed as shown, every choice says "unchanged".
    AnswerAttributes([](platform::Dialog&) {});
    dlg->OnAttributes();
    EXPECT_EQ(a->ModeCode, 21042);
    EXPECT_EQ(b->ModeCode, 10191);

    const std::string modeBefore = Setting("NotchModeV");
    AnswerAttributes([](platform::Dialog& d) {
        Click(d, D::Kind1);
        Click(d, D::Hundreds9);
    });
    const int steps = GetUndoManager()->GetStepCount();
    dlg->OnAttributes();
    EXPECT_EQ(a->ModeCode, 21912);
    EXPECT_EQ(b->ModeCode, 10911);
    EXPECT_EQ(a->LayerIndex, 2);
    EXPECT_EQ(b->LayerIndex, 4);
    EXPECT_EQ(Setting("NotchModeV"), modeBefore) << "only one notch sets the kind's defaults";
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
}

TEST_F(NotchAttributesAndMove, ACornerNotchGoesToThePreviousSegmentAndBackAgain)
{
    Cnotch* notch = Notch(*m_piece->GetPointAt(1), {0.0, 0.0});
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    EXPECT_TRUE(dlg->Enabled(CNotchDlg::MoveToAdjacent));
    const int steps = GetUndoManager()->GetStepCount();
    dlg->OnMoveToAdjacentSegment();
    // Apply first, then the move: each its own step.
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 2);
    EXPECT_EQ(IndexOfNotchPoint(*m_piece, notch), 0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 10.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 12.0);
    EXPECT_DOUBLE_EQ(notch->Angle, -30.0);
    // Still where it was at every size.
    for (int size = 0; size < 2; ++size) {
        EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(size), 0.0, 1e-9);
        EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(size), 10.0, 1e-9);
    }
    EXPECT_EQ(dlg->point, m_piece->GetPointAt(0));
    EXPECT_TRUE(dlg->Enabled(CNotchDlg::MoveToAdjacent)) << "it lies on the segment's next point";

    dlg->OnMoveToAdjacentSegment();
    EXPECT_EQ(IndexOfNotchPoint(*m_piece, notch), 1);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(0), 0.0, 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(notch->Angle, 30.0);

    // One Undo takes the second move back.
    GetUndoManager()->Undo();
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_EQ(piece->GetPointAt(0)->GetNotches().GetCount(), 1);
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches().GetCount(), 0);
}

TEST_F(NotchAttributesAndMove, WithTheGradePointSwitchTheNotchStepsToTheGradePointBefore)
{
    m_piece->GetPointAt(1)->SetGradePoint(0);
    Cnotch* notch = Notch(*m_piece->GetPointAt(2), {0.0, 0.0});
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    NotchGradePointSwitch() = true;
    dlg->creationMode = 1;  // no apply first
    dlg->OnMoveToAdjacentSegment();
    EXPECT_EQ(IndexOfNotchPoint(*m_piece, notch), 0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 20.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 22.0);
    EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(1), 10.0, 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(1), 10.0, 1e-9);
}

TEST_F(NotchAttributesAndMove, OnAnInternalContourTheNotchMovesAndStaysSelected)
{
    Cnotch* notch = nullptr;
    CspContour* contour = LineWithNotch(1, {4.0, 4.0}, notch);
    Ccont& line = contour->Contour();
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    ASSERT_EQ(dlg->notch, notch);
    ASSERT_EQ(dlg->internalContour, contour);
    dlg->creationMode = 1;
    dlg->OnMoveToAdjacentSegment();
    EXPECT_EQ(IndexOfNotchPoint(line, notch), 2);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(0), 0.0, 1e-9);
    EXPECT_EQ(dlg->notch, notch) << "the dialog still shows it";
    EXPECT_EQ(dlg->point, line.GetPointAt(2));

    // Moving again hands it back to the segment before the last point.
    dlg->OnMoveToAdjacentSegment();
    EXPECT_EQ(IndexOfNotchPoint(line, notch), 1);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(0), 4.0, 1e-9);
}

TEST_F(NotchAttributesAndMove, OnTheFirstPointOfAnOpenLineNothingMoves)
{
    Cnotch* notch = nullptr;
    CspContour* contour = LineWithNotch(0, {0.0, 0.0}, notch);
    Ccont& line = contour->Contour();
    CNotchDlg* dlg = ShowNotchDialog(1, 0);
    const int steps = GetUndoManager()->GetStepCount(), beeps = platform::headless::Beeps();
    dlg->OnMoveToAdjacentSegment();
    EXPECT_EQ(IndexOfNotchPoint(line, notch), 0);
    EXPECT_DOUBLE_EQ(notch->Angle, 30.0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_EQ(platform::headless::Beeps(), beeps + 1);
}

}  // namespace
