// The operations of the point range tools: the pleat dialog's rules and a box pleat made
// through the Add Pleat tool, the fullness dialog's chords and angles and the spread, and
// the fold-in of a flap that stays as a mirrored internal contour.
#include <gtest/gtest.h>

#include <cmath>

#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/FullnessFold.h"
#include "patrona/edittools/PleatDialog.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/edittools/tests/RangeToolFixture.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

// The pleat window answered: a depth typed, then OK, which closes it.
void AnswerPleatDepth()
{
    // This only queues the answer. The handler runs later, when a click or command opens the
    // window, so a test must call this before the gesture that opens it.
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CPleatDlg::Depth1, "2");
        d.SendCommand(platform::IDOK);
        // A refused depth would leave the window open, so this shows that OK took the typed 2.
        EXPECT_TRUE(d.ModalEnded());
    });
}

class RangeOperationsTest : public RangeToolFixture {
protected:
    void SetUp() override
    {
        RangeToolFixture::SetUp();
        // Set after the base set-up, so nothing done there can replace the value.
        PlacementSwitches().SkipCoordinateDialog = 1;
    }
};

TEST_F(RangeOperationsTest, ThePleatDialogEnablesBySeriesAndSideAndRefusesBadValues)
{
    CPleatDlg dlg(*Piece());
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Checked(CPleatDlg::BoxPleat));
    EXPECT_FALSE(dlg.Enabled(CPleatDlg::KnifeDirection));
    EXPECT_FALSE(dlg.Enabled(CPleatDlg::Spacing1));
    dlg.Click(CPleatDlg::KnifePleat);
    EXPECT_TRUE(dlg.Enabled(CPleatDlg::KnifeDirection));
    EXPECT_EQ(dlg.PictureIndex(), 1);
    // The spacing fields depend on the count: with a series of 3 there is a distance to give. The
    // second spacing also needs the second side to have its own values, so it stays disabled until
    // that box is clicked.
    dlg.SetText(CPleatDlg::Count, "3");
    EXPECT_TRUE(dlg.Enabled(CPleatDlg::Spacing1));
    EXPECT_FALSE(dlg.Enabled(CPleatDlg::Spacing2));
    dlg.Click(CPleatDlg::OwnSecondSide);
    EXPECT_TRUE(dlg.Enabled(CPleatDlg::Spacing2));
    EXPECT_EQ(dlg.SideLabelText(), 28801);

    // An unreadable depth beeps and keeps the dialog open.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(platform::headless::Beeps(), 1);

    // A box series spaced exactly twice the depth passes; closer asks, and No goes back.
    CPleatDlg box(*Piece());
    box.OnInitDialog();
    // Depth 2 asks for a spacing of at least 2 * 2 = 4. The 3 typed below is closer than that, so
    // OnOK must put the question.
    box.SetText(CPleatDlg::Depth1, "2");
    box.SetText(CPleatDlg::Count, "2");
    box.SetText(CPleatDlg::Spacing1, "3");
    int asked = 0;
    ToolHandlers().question = [&](int id) {
        EXPECT_EQ(id, 28804);
        ++asked;
        // 7 is the answer No, which makes OnOK return false and leaves the dialog open for a
        // correction.
        return 7;
    };
    EXPECT_FALSE(box.OnOK());
    EXPECT_EQ(asked, 1);
}

TEST_F(RangeOperationsTest, ABoxPleatAcrossThePieceIsOneStep)
{
    AnswerPleatDepth();
    SetToolMode(ToolModeAddPleat);
    // Both clicks fall in the middle of a side of the box, not on a corner, so the range needs two
    // new outline points.
    Click(10, 25);
    Click(40, 25);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    // The four corners and two range ends make 6 points; more than 6 means that the pleat added
    // its own.
    EXPECT_GT(Piece()->GetPointCount(), 6);
    EXPECT_EQ(Steps(), 1);
    // One undo goes back to the bare corners, so the inserted range ends must belong to the same
    // step as the pleat.
    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Piece()->GetPointCount(), 4);

    // A cancelled dialog leaves the piece as it was.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Click(10, 25);
    Click(40, 25);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    // The count of 4 shows that the range ends are gone again after the cancel. The undo step must
    // not stay open either.
    EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
}

TEST_F(RangeOperationsTest, ThePleatCommandTakesASelectedAxisAsItsRangeAndDeletesIt)
{
    Celement* piece = Piece();
    piece->SetMarkedPointA(piece->GetPointAt(0));
    piece->SetMarkedPointB(piece->GetPointAt(1));
    EXPECT_FALSE(CanRunPleatCommand());  // neighbours
    // The new point follows the one given. The first insertion makes (10, 25) index 1 and moves
    // (40, 40) to index 3; the second, after index 3, makes (40, 25) index 4. The axis below
    // therefore runs between 1 and 4.
    InsertPiecePoint(*piece, piece->GetPointAt(0), 10, 25);
    InsertPiecePoint(*piece, piece->GetPointAt(3), 40, 25);
    Caxe* axis = CreateAxisBetween(piece->GetPointAt(1), piece->GetPointAt(4), *piece);
    axis->SetSelected(piece->GetPointAt(1), piece, 1, 1);
    EXPECT_TRUE(CanRunPleatCommand());
    AnswerPleatDepth();
    OnPleatCommand();
    EXPECT_EQ(Steps(), 1);
    // The piece already had 6 points before the command, so only a higher count proves a pleat.
    EXPECT_GT(Piece()->GetPointCount(), 6);
    int axes = 0;
    // Axes hang in the attached chains of the outline points, so every point's chain is walked and
    // the selected axes are counted.
    for (int i = 0; i < Piece()->GetPointCount(); ++i)
        for (CAttachedObject* o = Piece()->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            axes += dynamic_cast<Caxe*>(o) && o->IsSelected();
    EXPECT_EQ(axes, 0);  // the axis that gave the range is gone
}

TEST_F(RangeOperationsTest, TheFullnessDialogKeepsChordsAndAnglesInStep)
{
    CFullnessDlg dlg(10.0);
    dlg.OnInitDialog();
    // The chord is 2 r sin(angle / 2). With radius 10, a chord of 10 gives a sine of 0.5, a half
    // angle of 30 and so 60 degrees.
    dlg.SetText(CFullnessDlg::Chord1, "10");
    EXPECT_EQ(dlg.Text(CFullnessDlg::Angle1), "  60.0");
    // 200 degrees is not taken as an opening: both the chord and the angle fall to 0, where the
    // formula alone would give a chord of about 19.7.
    dlg.SetText(CFullnessDlg::Angle2, "200");
    EXPECT_EQ(dlg.Text(CFullnessDlg::Chord2), "0");
    EXPECT_EQ(dlg.Text(CFullnessDlg::Angle2), "   0.0");
    // An angle that is no number leaves the chord as it was.
    for (const char* text : {"1.5x", "nan", "inf", "x"}) {
        // "1.5x" begins with a number, and "nan" and "inf" can be parsed as floating point, so the
        // whole text must be a finite number before the chord follows.
        dlg.SetText(CFullnessDlg::Angle1, text);
        EXPECT_EQ(dlg.Text(CFullnessDlg::Chord1), "10") << text;
    }
    dlg.SetText(CFullnessDlg::Chord2, "x");
    // OnOK returns the id of the field it refuses, and 0 when it accepts both chords.
    EXPECT_EQ(dlg.OnOK(), CFullnessDlg::Chord2);
    dlg.SetText(CFullnessDlg::Chord2, "4");
    EXPECT_EQ(dlg.OnOK(), 0);
    EXPECT_DOUBLE_EQ(FullnessFoldState().FullnessChord1, 10.0);
    EXPECT_DOUBLE_EQ(FullnessFoldState().FullnessChord2, 4.0);
}

TEST_F(RangeOperationsTest, FullnessOpensAWedgeAtTheSlash)
{
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CFullnessDlg::Chord1, "5");
        DlgType(d, CFullnessDlg::Chord2, "5");
        d.SendCommand(platform::IDOK);
    });
    SetToolMode(ToolModeFullness);
    Click(40, 40);
    Click(10, 10);
    EXPECT_EQ(Steps(), 1);
    // The corner (40, 40) is split in two, which makes 5 points. The loop below relies on that
    // number for its indices.
    ASSERT_EQ(Piece()->GetPointCount(), 5);
    // The slash at (40, 40) opened on both sides about (10, 10).
    int atCentre = 0;
    double gap = 0;
    for (int i = 0; i < 5; ++i) {
        const CContourPoint* p = Piece()->GetPointAt(i);
        const CContourPoint* q = Piece()->GetPointAt((i + 1) % 5);
        atCentre += std::hypot(p->GetX() - 10, p->GetY() - 10) < 1e-9;
        // The uncut sides stay 30 long, so the limit of 20 leaves only the opening at the slash to
        // be measured.
        gap = std::max(gap, std::hypot(p->GetX() - q->GetX(), p->GetY() - q->GetY()) < 20
                                ? std::hypot(p->GetX() - q->GetX(), p->GetY() - q->GetY())
                                : 0.0);
    }
    EXPECT_EQ(atCentre, 1);
    // Each side turns by a, the angle whose chord at distance d is 5. The two ends then lie 2a
    // apart, with a chord of 2 d sin(a), about 9.98 here and not quite 5 + 5.
    const double d = std::hypot(30, 30), a = 2 * std::asin(5 / d / 2);
    EXPECT_NEAR(gap, 2 * d * std::sin(a), 1e-6);
}

TEST_F(RangeOperationsTest, FoldInKeepsTheFlapAsAMirroredInternalContour)
{
    // The tip (25, 50) rises above the top side, so a fold along y = 40 takes in a triangle.
    InsertPiecePoint(*Piece(), Piece()->GetPointAt(1), 25, 50);
    Piece()->RecalcBounds(0);
    SetToolMode(ToolModeFoldIn);
    Click(10, 40);
    Click(40, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Piece()->GetPointCount(), 4);
    const std::vector<CspContour*> flaps = InternalContoursOf(*Piece());
    ASSERT_EQ(flaps.size(), 1u);
    // The flap holds the two fold ends with the tip between them at index 1. Mirrored across y =
    // 40, the tip goes from 50 to 2 * 40 - 50 = 30.
    ASSERT_EQ(flaps[0]->GetPointCount(), 3);
    EXPECT_NEAR(flaps[0]->GetPointAt(1)->GetX(), 25, 1e-9);
    EXPECT_NEAR(flaps[0]->GetPointAt(1)->GetY(), 30, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(RangeOperationsTest, FoldInMirrorsTheSecondSizeSetAcrossItsOwnLine)
{
    InsertPiecePoint(*Piece(), Piece()->GetPointAt(1), 25, 50);
    Piece()->RecalcBounds(0);
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    // This follows the settings above, so the points are synced with the second set on and two
    // sizes in it, before the tip gets its own positions.
    for (int i = 0; i < Piece()->GetPointCount(); ++i)
        Piece()->GetPointAt(i)->SyncSizes();
    // The flap's tip lies 6 higher in the second set's size 1; the fold line stays.
    CContourPoint* tip = Piece()->GetPointAt(2);
    ASSERT_NEAR(tip->GetY(), 50, 1e-9);
    CGradedValueArray xs, ys;
    xs.SetAt(0, 25), xs.SetAt(1, 25);
    ys.SetAt(0, 50), ys.SetAt(1, 56);
    tip->SetPositionsPerSizeSecondSet(xs, ys);
    SetToolMode(ToolModeFoldIn);
    Click(10, 40);
    Click(40, 40);
    const std::vector<CspContour*> flaps = InternalContoursOf(*Piece());
    ASSERT_EQ(flaps.size(), 1u);
    ASSERT_EQ(flaps[0]->GetPointCount(), 3);
    double x = 0, y = 0;
    // Size 1 mirrors its own tip: 2 * 40 - 56 = 24. Carrying the 6 over unmirrored from the base
    // would give 36.
    flaps[0]->GetPointAt(1)->GetXYAtSize(1, &x, &y, nullptr, true);
    EXPECT_NEAR(x, 25, 1e-9);
    EXPECT_NEAR(y, 24, 1e-9);
    flaps[0]->GetPointAt(1)->GetXYAtSize(0, &x, &y, nullptr, true);
    EXPECT_NEAR(y, 30, 1e-9);
}

}  // namespace
