// The equal segments dialog played by a script: sets made and deleted in one undo step,
// members walked through and their flags applied, the settings and the drawing switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// Drives the dialog by calling its handlers directly and checks the outcome both in the dialog's
// fields and in the global list of sets. A test marks a stretch on a piece, runs Init, gives a
// name and creates the set from those marks. Pieces, sets, undo steps and settings are shared
// state outside the dialog, so a test that changes marks or sets behind an initialised dialog
// calls FillSetList before going on.
class EqualSegmentsDialog : public PieceModelFixture {
protected:
    // Points 1 to 3 run over the peak, (0,10), (5,12), (10,10); dx moves the whole piece sideways,
    // so 20 puts a second one clear of the first at x 20 to 30.
    Celement* Current(double dx = 0.0)
    {
        return PieceBuilder({{dx, 0}, {dx, 10}, {5 + dx, 12}, {10 + dx, 10}, {10 + dx, 0}})
            .AsNewPiece()
            .Current()
            .Add();
    }
    static void Select(Celement& piece, int a, int b)
    {
        piece.SetMarkedPointA(piece.GetPointAt(a));
        piece.SetMarkedPointB(piece.GetPointAt(b));
    }
    static int SetCount() { return static_cast<int>(CountRecords(EqualSegmentSets())); }
};

TEST_F(EqualSegmentsDialog, EmptyListEnablesOnlyCreationWithANameAndAStretch)
{
    Celement* piece = Current();
    CEqualSegmentsDlg dlg;
    dlg.Init();
    EXPECT_FALSE(UpdateDrawEqualSegments());
    for (int id :
         {CEqualSegmentsDlg::DeleteSet, CEqualSegmentsDlg::AddMember, CEqualSegmentsDlg::RemoveMember,
          CEqualSegmentsDlg::ApplyColour, CEqualSegmentsDlg::ApplyFlags, CEqualSegmentsDlg::CreateSet})
        EXPECT_FALSE(dlg.Enabled(id)) << id;
    // Creation needs both a name and a marked stretch, and neither exists until here.
    Select(*piece, 1, 3);
    dlg.FillSetList();
    dlg.OnNameChange("Armhole");
    EXPECT_TRUE(dlg.Enabled(CEqualSegmentsDlg::CreateSet));
}

TEST_F(EqualSegmentsDialog, CreateAndDeleteAreOneUndoStepEach)
{
    Celement* piece = Current();
    Select(*piece, 1, 3);
    CEqualSegmentsDlg dlg;
    dlg.Init();
    dlg.OnNameChange("Armhole");
    // Counted after Init and the naming, so the one extra step can only come from the creation.
    const int steps = GetUndoManager()->GetStepCount();
    dlg.OnCreateSet();
    ASSERT_EQ(SetCount(), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(dlg.CurrentSetIndex, 0);
    EXPECT_EQ(dlg.SetNames(), std::vector<std::string>{"Armhole"});
    EXPECT_EQ(dlg.SetMemberCounts(), std::vector<int>{1});
    // The selection is covered now: no second set from it.
    EXPECT_EQ(dlg.CanCreate, 0);
    GetUndoManager()->Undo();
    EXPECT_EQ(SetCount(), 0);
    GetUndoManager()->Redo();
    ASSERT_EQ(SetCount(), 1);

    // Undo and redo changed the sets outside the dialog, so the list is refilled before the delete
    // acts on the current set.
    dlg.FillSetList();
    dlg.OnDeleteSet();
    EXPECT_EQ(SetCount(), 0);
    EXPECT_EQ(dlg.CurrentSetIndex, -1);
    GetUndoManager()->Undo();
    EXPECT_EQ(SetCount(), 1);
}

TEST_F(EqualSegmentsDialog, ProportionalSetStartsWithFactorOne)
{
    Celement* piece = Current();
    Select(*piece, 1, 3);
    CEqualSegmentsDlg dlg;
    dlg.Init();
    dlg.OnNameChange("P");
    dlg.OnLengthClicked(true);
    // Proportional is chosen with length already on; the two together give the base proportion
    // kind.
    dlg.OnProportionalClicked(true);
    dlg.OnCreateSet();
    ASSERT_NE(dlg.CurrentSet, nullptr);
    EXPECT_EQ(dlg.CurrentSet->Kind, EqualSegmentBaseProportion);
    EXPECT_EQ(dlg.FactorText(), "1.000000");
}

TEST_F(EqualSegmentsDialog, MembersAreAddedWalkedAndTheirAnchorStoredAlone)
{
    Celement* a = Current();
    Select(*a, 1, 3);
    CEqualSegmentsDlg dlg;
    dlg.Init();
    dlg.OnNameChange("S");
    dlg.OnCreateSet();
    Celement* b = Current(20);
    Select(*b, 1, 3);
    dlg.FillSetList();
    dlg.OnAddMember();
    // The ordinal counts from 1: the added member is current and last, so only the way back is
    // open.
    EXPECT_EQ(dlg.MemberOrdinal, 2);
    EXPECT_EQ(dlg.SetMemberCounts(), std::vector<int>{2});
    EXPECT_TRUE(dlg.Enabled(CEqualSegmentsDlg::PreviousMember));
    EXPECT_FALSE(dlg.Enabled(CEqualSegmentsDlg::NextMember));

    // The anchor flag must be stored without moving a contour point, hence the copy to compare
    // with.
    const auto before = ContourXY(*b);
    dlg.OnAnchorClicked(true);
    EXPECT_TRUE(dlg.Enabled(CEqualSegmentsDlg::ApplyFlags));
    dlg.OnApply();
    EXPECT_EQ(dlg.CurrentMember->AnchorAtEnd, 1);
    EXPECT_EQ(ContourXY(*b), before);
    EXPECT_FALSE(dlg.Enabled(CEqualSegmentsDlg::ApplyFlags));

    // The head's mirror flag is not offered.
    dlg.OnPreviousMember();
    EXPECT_EQ(dlg.MemberOrdinal, 1);
    dlg.OnMirrorClicked(true);
    EXPECT_FALSE(dlg.Checked(CEqualSegmentsDlg::MirroredBox));

    dlg.OnRemoveMember();
    EXPECT_EQ(dlg.SetMemberCounts(), std::vector<int>{1});
}

TEST_F(EqualSegmentsDialog, SettingsAndTheDrawingSwitch)
{
    CEqualSegmentSettings s = ReadEqualSegmentSettings();
    EXPECT_EQ(s.mirror, 0);
    EXPECT_EQ(s.cut, 2);
    // Both values differ from the defaults 0 and 2, so reading defaults again would fail the
    // checks.
    WriteEqualSegmentSettings({1, 1});
    s = ReadEqualSegmentSettings();
    EXPECT_EQ(s.mirror, 1);
    EXPECT_EQ(s.cut, 1);
    // The pointer is not kept: constructing the set is enough to list it, which enables the
    // drawing switch.
    new CEqualSegmentSet("Any", EqualSegmentShape);
    EXPECT_TRUE(UpdateDrawEqualSegments());
    ToggleDrawEqualSegments();
    EXPECT_EQ(DrawEqualSegments(), 1);
    ToggleDrawEqualSegments();
    EXPECT_EQ(DrawEqualSegments(), 0);
}

}  // namespace
