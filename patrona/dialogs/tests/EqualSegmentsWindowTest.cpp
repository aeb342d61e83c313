// The equal segments window beside the board and the settings window, opened through their
// command-table rows: a set made from the selected stretch, its colour chosen, Close
// hiding the window, the drawing switch's check mark and the settings written on OK only.

#include <gtest/gtest.h>

#include <string>

#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/dialogs/EqualSegmentsWindow.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using E = CEqualSegmentsDlg;
using platform::Dialog;

class EqualSegmentsWindowTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        CreateUndoManager();
        AddPieceCommandRows(table);
    }
    void TearDown() override
    {
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        DestroyEqualSegmentsWindow();
        PieceModelFixture::TearDown();
    }
    platform::CommandUI Ui(int id) const
    {
        platform::CommandUI ui;
        EXPECT_TRUE(table.UpdateState(id, ui));
        return ui;
    }
    platform::CommandTable table;
};

TEST_F(EqualSegmentsWindowTest, TheWindowMakesASetAndColoursIt)
{
    enum : int { SetList = 1568, ColourCombo = 1375 };
    Celement* piece =
        PieceBuilder({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}}).AsNewPiece().Current().Add();
    piece->SetMarkedPointA(piece->GetPointAt(1));
    piece->SetMarkedPointB(piece->GetPointAt(3));
    EXPECT_FALSE(Ui(DrawEqualSegmentsCommandId).enabled);

    ASSERT_TRUE(Ui(ShowEqualSegmentsCommandId).enabled);
    ASSERT_TRUE(table.Run(ShowEqualSegmentsCommandId));
    ASSERT_NE(EqualSegmentsPanel(), nullptr);
    Dialog& d = *EqualSegmentsPanel()->Window();
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_FALSE(DlgEnabled(d, E::CreateSet));
    EXPECT_FALSE(DlgEnabled(d, ColourCombo));
    EXPECT_EQ(d.GetDlgItem(ColourCombo)->GetCount(), SizePaletteCount);
    DlgType(d, E::NameEdit, "Armhole");
    EXPECT_TRUE(DlgEnabled(d, E::CreateSet));
    d.SendCommand(E::CreateSet);
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(d.GetDlgItem(SetList)->GetCount(), 1);
    EXPECT_EQ(d.GetDlgItemText(1637), "1");
    EXPECT_TRUE(DlgEnabled(d, ColourCombo));

    // A new name draws its colour at random: the one applied is a palette colour it
    // does not have already.
    const int choice = EqualSegmentSets()->Colour == SizePaletteColour(7) ? 6 : 7;
    DlgSelect(d, ColourCombo, choice);
    d.SendCommand(E::ApplyColour);
    EXPECT_EQ(EqualSegmentSets()->Colour, SizePaletteColour(choice));

    // Close hides the window; the command shows it again with the set listed.
    d.SendCommand(platform::IDCANCEL);
    EXPECT_FALSE(d.IsWindowVisible());
    table.Run(ShowEqualSegmentsCommandId);
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(d.GetDlgItem(SetList)->GetCurSel(), 0);

    // Undone under the shown window, the set leaves its list; its buttons go with it.
    GetUndoManager()->Undo();
    EXPECT_EQ(EqualSegmentSets(), nullptr);
    EXPECT_EQ(d.GetDlgItem(SetList)->GetCount(), 0);
    EXPECT_FALSE(DlgEnabled(d, E::DeleteSet));
    GetUndoManager()->Redo();
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(d.GetDlgItem(SetList)->GetCount(), 1);
    d.SendCommand(E::DeleteSet);
    EXPECT_EQ(EqualSegmentSets(), nullptr);
    GetUndoManager()->Undo();

    const platform::CommandUI before = Ui(DrawEqualSegmentsCommandId);
    EXPECT_TRUE(before.enabled);
    table.Run(DrawEqualSegmentsCommandId);
    EXPECT_NE(Ui(DrawEqualSegmentsCommandId).checked, before.checked);
}

TEST_F(EqualSegmentsWindowTest, TheSettingsWindowWritesOnOkOnly)
{
    WriteEqualSegmentSettings({0, 2});
    auto ran = AnswerDialog([](Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, 1577));
        EXPECT_TRUE(DlgChecked(d, 1004));
        d.SendCommand(1578);
        d.SendCommand(1575);
        EXPECT_FALSE(DlgChecked(d, 1577));
        EXPECT_TRUE(DlgChecked(d, 1578));
        d.SendCommand(platform::IDCANCEL);
    });
    table.Run(EqualSegmentSettingsCommandId);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(ReadEqualSegmentSettings().mirror, 0);
    EXPECT_EQ(ReadEqualSegmentSettings().cut, 2);

    ran = AnswerDialog([](Dialog& d) {
        d.SendCommand(1578);
        d.SendCommand(1575);
        d.SendCommand(platform::IDOK);
    });
    table.Run(EqualSegmentSettingsCommandId);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(ReadEqualSegmentSettings().mirror, 1);
    EXPECT_EQ(ReadEqualSegmentSettings().cut, 0);
}

}  // namespace
