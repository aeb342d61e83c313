// A pattern maker keeps the Piece properties window open while going from piece to piece
// in the pieces bar, as the window invites (OK applies and leaves it open): the window
// shows each piece as it becomes current, and OK writes what it shows onto that piece
// only. Judged by the design saved and read back.
#include <string>

#include "patrona/dialogs/PieceDlg.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioPiecePropertiesWindow : public ProgramScreenTest {
protected:
    static CPieceDlg& Window() { return *PieceDialogState().PieceDialog; }
    static std::string Shown(int id) { return Window().GetDlgItemText(id); }
    static const Celement& PieceAt(int i) { return *Design().PieceArray->GetAt(i); }
};

TEST_F(ProgramScenarioPiecePropertiesWindow, TheOpenWindowFollowsThePieceMadeCurrent)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
    ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    ASSERT_EQ(Shown(CPieceDlg::NameCombo), "Front");

    // The collar picked in the pieces bar: the window shows it.
    ClickCell(3);
    Pump();
    ASSERT_EQ(GetCurrentPiece()->GetName(), "Collar");
    EXPECT_EQ(Shown(CPieceDlg::NameCombo), "Collar");
    EXPECT_EQ(Shown(CPieceDlg::CodeCombo), "C1");

    // A new name and quantity for the collar, applied with OK.
    Window().SetDlgItemText(CPieceDlg::NameCombo, "Stand collar");
    Window().SetDlgItemText(CPieceDlg::QuantityEdit, "2");
    Window().SendCommand(platform::IDOK);
    Pump();
    Window().SendCommand(platform::IDCANCEL);
    Pump();

    const std::string path = env.Path("collar.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    EXPECT_EQ(PieceAt(0).GetName(), "Front");
    EXPECT_EQ(PieceAt(0).GetCode(), "F1");
    EXPECT_EQ(PieceAt(0).GetQuantity(), 1);
    EXPECT_EQ(PieceAt(3).GetName(), "Stand collar");
    EXPECT_EQ(PieceAt(3).GetCode(), "C1") << "the collar keeps its own code";
    EXPECT_EQ(PieceAt(3).GetQuantity(), 2);
}

}  // namespace
