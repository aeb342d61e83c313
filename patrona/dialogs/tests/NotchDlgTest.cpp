// The notch dialog filled from the selection, its per-size position table and the values
// typed into it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/dialogs/NotchDlg.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// Fills the notch dialog from notches selected on a five-point piece and drives it by calling its
// handlers directly. A typed value goes through OnValueText into a table with one row per size,
// and ApplyPositions carries the table into the notch. Positions are kept as a distance s along
// the segment and read back as a share, a distance from the previous point or a distance to the
// next one. NotchGradePointSwitch lives outside the dialog and decides whether these are measured
// within the segment or between grade points, so tests that depend on it set it themselves.
class NotchDialogTest : public PieceModelFixture {
protected:
    // A current piece: points 0 (0, 0), 1 (0, 10) grade, 2 (4, 10) not graded, 3 (10, 10),
    // 4 (10, 0); in size 1 the top edge is 2 cm longer.
    Celement* Current()
    {
        Sizes(2, 0);
        return PieceBuilder({{0, 0}, {0, 10}, {4, 10}, {10, 10}, {10, 0}})
            .AsNewPiece()
            .Grade(1)
            .GradeAt(2, 0)
            .At(3, 1, 12, 10)
            .At(2, 1, 5, 10)
            .Current()
            .Add();
    }
    // The list holds the distance from the point for size 0, then size 1. The notch has to be
    // selected before ShowNotchDialog runs, because the dialog is filled from the selection.
    static Cnotch* Selected(Celement& piece, int point, std::initializer_list<double> d)
    {
        Cnotch* notch = AddNotch(*piece.GetPointAt(point), d);
        notch->Kind = NotchKindV;
        notch->Length = 0.5;
        notch->Width = 0.3;
        notch->Selected = 1;
        return notch;
    }
};

TEST_F(NotchDialogTest, SeveralNotchesShowMixedValuesAndNoSizeControls)
{
    Celement* piece = Current();
    Selected(*piece, 2, {1.0, 1.0});
    Selected(*piece, 1, {2.0, 2.0});
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->count, 2);
    // Both notches are V and 0.5 long, yet neither value is shown: with two selected, the kind
    // reads NotchKindCount and the length field holds the same text as the angle field.
    EXPECT_EQ(dlg->KindSelection(), NotchKindCount);
    EXPECT_EQ(dlg->Text(CNotchDlg::LengthEdit), dlg->Text(CNotchDlg::AngleEdit));
    EXPECT_NE(dlg->Text(CNotchDlg::LengthEdit), "0.50");
    for (int id : {CNotchDlg::SizeCombo, CNotchDlg::ModeProportional, CNotchDlg::BaseRuleToAll,
                   CNotchDlg::FlagBox, CNotchDlg::NameEdit, CNotchDlg::ProportionEdit})
        EXPECT_FALSE(dlg->Enabled(id)) << id;
}

TEST_F(NotchDialogTest, TypedProportionPlacesTheNotchInItsSegment)
{
    Celement* piece = Current();
    Cnotch* notch = Selected(*piece, 1, {1.0, 1.0});
    CNotchDlg* dlg = ShowNotchDialog(1, 0);
    ASSERT_EQ(dlg->count, 1);
    EXPECT_EQ(dlg->creations, 1);
    EXPECT_EQ(dlg->KindSelection(), NotchKindIndex(NotchKindV));
    // The table at size 1: nothing before the grade point, the segment 5 long, 7 on to
    // the next grade point.
    const CNotchPosition& r = dlg->Table()[1];
    EXPECT_NEAR(r.prev, 0.0, 1e-9);
    EXPECT_NEAR(r.seg, 5.0, 1e-9);
    EXPECT_NEAR(r.next, 7.0, 1e-9);
    // With the switch off, 0.5 is a share of the segment of 5, which gives 2.5. Between the grade
    // points it would be a share of 5 + 7 = 12.
    dlg->OnGradePointSwitch(false);
    dlg->OnChooseSize(1);
    dlg->OnMode(CNotchDlg::ModeProportional);
    EXPECT_TRUE(dlg->Enabled(CNotchDlg::ProportionEdit));
    EXPECT_FALSE(dlg->Enabled(CNotchDlg::FromPreviousEdit));
    dlg->OnValueText(CNotchDlg::ProportionEdit, "0.5");
    EXPECT_EQ(dlg->Text(CNotchDlg::ProportionEdit), "0.5");  // left as typed
    EXPECT_EQ(dlg->Text(CNotchDlg::FromPreviousEdit), "2.5");
    EXPECT_EQ(dlg->Text(CNotchDlg::ToNextEdit), "2.5");
    dlg->ApplyPositions();
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 2.5, 1e-9);
    EXPECT_EQ(notch->FirstSetShape.GetModeAt(1), NotchGradeProportional);
    // Relative to the grade points the same place reads as a share of 12.
    dlg->OnGradePointSwitch(true);
    EXPECT_NEAR(dlg->Value(0, 1), 2.5 / 12.0, 1e-9);
    // Text that is not a number changes nothing.
    for (const char* text : {"half", "inf", "nan", "0.8x", "0x1"}) {
        dlg->OnValueText(CNotchDlg::ProportionEdit, text);
        EXPECT_NEAR(dlg->Table()[1].s, 2.5, 1e-9) << text;
    }
}

TEST_F(NotchDialogTest, BaseRuleCarriesTheBaseValueOfEachSizesMode)
{
    Celement* piece = Current();
    Selected(*piece, 1, {1.0, 3.0});
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    NotchGradePointSwitch() = false;
    struct RuleCase {
        int mode;
        double want;  // s at size 1 after the base rule
    };
    // The base size has s = 1 on a segment of 4, and size 1 has a segment of 5. The share 1/4
    // gives 1.25, the distance from the previous point stays 1, and the distance to the next
    // point, 3, gives 5 - 3 = 2. Size 1 starts at 3.0, so each expected value proves a change.
    for (const RuleCase& c : std::vector<RuleCase>{{CNotchDlg::ModeProportional, 1.25},
                                                   {CNotchDlg::ModeFromPrevious, 1.0},
                                                   {CNotchDlg::ModeToNext, 2.0}}) {
        SCOPED_TRACE(c.mode);
        dlg->OnChooseSize(1);
        dlg->OnMode(c.mode);
        EXPECT_TRUE(dlg->Enabled(CNotchDlg::BaseRuleToSize));
        dlg->OnBaseRuleToSize();
        EXPECT_NEAR(dlg->Table()[1].s, c.want, 1e-9);
    }
    // Size 0 is the base size itself, so there is no rule to carry to it.
    dlg->OnChooseSize(0);
    EXPECT_FALSE(dlg->Enabled(CNotchDlg::BaseRuleToSize));
}

TEST_F(NotchDialogTest, NotchBetweenGradePointsIgnoresTheSwitch)
{
    Celement* piece = Current();
    // Grading point 2 makes its segment run from one grade point to the next. Both ways of
    // measuring then cover the same 6 cm, so the values must agree exactly.
    piece->GetPointAt(2)->SetGradePoint(1);
    Selected(*piece, 2, {1.5, 1.5});
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    EXPECT_FALSE(dlg->Enabled(CNotchDlg::GradePointBox));
    NotchGradePointSwitch() = true;
    const double with[3] = {dlg->Value(0, 0), dlg->Value(1, 0), dlg->Value(2, 0)};
    NotchGradePointSwitch() = false;
    EXPECT_EQ(dlg->Value(0, 0), with[0]);
    EXPECT_EQ(dlg->Value(1, 0), with[1]);
    EXPECT_EQ(dlg->Value(2, 0), with[2]);
    // Neither on nor next to its point: it cannot move to the adjacent segment.
    EXPECT_FALSE(dlg->Enabled(CNotchDlg::MoveToAdjacent));
}

TEST_F(NotchDialogTest, NothingSelectedHidesTheDialog)
{
    Current();
    CNotchDlg* dlg = ShowNotchDialog(0, 0);
    // Refill reports the empty selection through its result, and the dialog object stays usable
    // with a null notch.
    EXPECT_FALSE(dlg->Refill());
    EXPECT_EQ(dlg->notch, nullptr);
}

}  // namespace
