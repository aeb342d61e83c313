// A pattern maker keeps the Piece properties window open while going from piece to piece
// in the pieces bar, as the window invites (OK applies and leaves it open): the window
// shows each piece as it becomes current, and OK writes what it shows onto that piece
// only; showing a piece changes nothing of it. Judged by the design saved and read back.
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "patrona/dialogs/PieceDlg.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioPiecePropertiesWindow : public ProgramScreenTest {
protected:
    static CPieceDlg& Window() { return *PieceDialogState().PieceDialog; }
    static std::string Shown(int id) { return Window().GetDlgItemText(id); }
    static const Celement& PieceAt(int i) { return *Design().PieceArray->GetAt(i); }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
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

// The window shows the label's angle within one turn, but the piece keeps the angle it
// has: the design saved after the window showed the piece and was cancelled is, byte for
// byte, the one saved before.
TEST_F(ProgramScenarioPiecePropertiesWindow, ShowingAPieceLeavesItAsItIs)
{
    Start(SamplePath());
    ClickCell(0);
    Celement& front = *GetCurrentPiece();
    const double label[4] = {1.2, 12.0, 30.0, 2 * std::numbers::pi};
    front.SetExtraValues(label);
    // Saved under one name both times (the file's summary names it).
    const std::string path = env.Path("front.dsn");
    ASSERT_TRUE(SaveAs(path));
    const std::string before = Bytes(path);

    ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
    ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    ASSERT_EQ(Shown(CPieceDlg::NameCombo), "Front");
    EXPECT_EQ(Shown(CPieceDlg::LabelAngleEdit), "0");
    Window().SendCommand(platform::IDCANCEL);
    Pump();

    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_TRUE(Bytes(path) == before) << "showing the piece changed it";
    EXPECT_EQ(PieceAt(0).GetExtraValues()[3], 2 * std::numbers::pi);
}

}  // namespace
