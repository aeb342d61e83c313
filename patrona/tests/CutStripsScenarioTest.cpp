// A pattern maker cuts a piece into strips with Pieces > Cut strips..., its window
// answered as typed. A window given up, or a cut that cuts nothing, leaves the design as
// it was: the pieces, their spread copies on the board and what Undo and Redo offer.
#include <string>
#include <vector>

#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioCutStrips : public ProgramScreenTest {
protected:
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    static int Count() { return Design().PieceArray->GetCount(1); }
    // Each piece's name, quantity and whether it is on the board.
    static std::vector<std::string> Pieces()
    {
        std::vector<std::string> out;
        for (int i = 0; i < Count(); ++i)
            out.push_back(Piece(i).GetName() + " " + std::to_string(Piece(i).GetQuantity()) +
                          (Piece(i).IsOnBoard() ? " on board" : ""));
        return out;
    }
    platform::Bitmap Board()
    {
        Mouse(platform::MouseEvent::Move, 45.0, 90.0);
        return GrabBoard();
    }
    void CutStrips(double distance, double spacing, double seam, bool ok)
    {
        AnswerDialog([=](platform::Dialog& d) {
            DlgType(d, CCutStripsDlg::DistanceEdit, FormatLength(distance));
            DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(spacing));
            DlgType(d, CCutStripsDlg::SeamEdit, FormatLength(seam));
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Pieces", "Cut strips..."}));
    }
};

TEST_F(ProgramScenarioCutStrips, AWindowGivenUpOrACutOfNothingKeepsThePiecesSpreadCopies)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // The sleeve, cut twice, with its mirrored copy spread on the board beside it.
    ClickCell(2);
    ASSERT_TRUE(Choose({"Pieces", "Piece copies", "Spread copies of current piece"}));
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const std::vector<std::string> spread = Pieces();
    ASSERT_EQ(spread.size(), 5u);
    ASSERT_EQ(spread[3], "Sleeve 0 on board");
    const std::string undo = UndoItem(), redo = EditItem(8249);
    const int current = GetCurrentPieceIndex();
    const platform::Bitmap board = Board();

    const struct {
        const char* named;
        double distance;
        bool ok;
    } cases[] = {{"cancelled", 0.0, false}, {"the first line beyond the sleeve's right edge", 100.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        CutStrips(c.distance, 4.0, 1.0, c.ok);
        EXPECT_EQ(Pieces(), spread);
        EXPECT_EQ(GetCurrentPieceIndex(), current);
        EXPECT_EQ(UndoItem(), undo);
        EXPECT_EQ(EditItem(8249), redo);
        EXPECT_EQ(ChangedPixels(board, Board()), 0);
    }
}

}  // namespace
