// Seam allowance and cut-line commands run through the command table: what each does to
// the pieces, that it is one undo step, and that a cancelled scope leaves nothing.

#include "patrona/commands/SeamCommands.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/PieceScopeDlg.h"

namespace {

// The tests send seam commands through the command table and then look at three things: the link
// between a piece and its cut line, the order of the piece array, and the number of undo steps.
// Commands that ask for a scope need AnswerScope called beforehand.
class SeamCommandsTest : public PieceCommandTest {
protected:
    static void AnswerScope(int choice)
    {
        platform::headless::PushDialogHandler([choice](platform::Dialog& d) {
            for (int id : {1512, 1513, 1514, 1515, 1517})
                d.CheckDlgButton(id, id == choice);
            // A choice of 0 matches none of the buttons, so all are cleared and the question is
            // cancelled.
            d.SendCommand(choice ? platform::IDOK : platform::IDCANCEL);
        });
    }
};

TEST_F(SeamCommandsTest, RemovingSeamsDeletesTheCutLineAndUndoBringsItBack)
{
    Celement* a = Box(0, 0, 10, 10, 1.0);
    Box(20, 0, 30, 10, 1.0);
    Celement* tpl = Box(40, 0, 50, 10, 1.0);
    // Marked as template only after it got its cut line, so the command has something it could
    // wrongly remove.
    tpl->SetTemplate(1);
    ASSERT_NE(a->GetLinkedPiece(), nullptr);
    AnswerScope(PieceScopeAllPieces);
    EXPECT_TRUE(CommandTable().Run(SeamCmdRemoveInScope));
    EXPECT_EQ(Steps(), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(At(i)->GetLinkedPiece(), nullptr);
        // Removing covers the seam side and the widths at the points as well as the link.
        EXPECT_EQ(At(i)->GetSeamSide(), 0);
        EXPECT_EQ(At(i)->GetPointAt(0)->GetSeamWidth(), 0.0);
    }
    EXPECT_NE(At(2)->GetLinkedPiece(), nullptr);  // never the template piece
    Undo();
    for (int i = 0; i < 2; ++i) {
        // Pieces are fetched by index again, so the checks look at what the undo left in the
        // design.
        ASSERT_NE(At(i)->GetLinkedPiece(), nullptr);
        EXPECT_EQ(At(i)->GetPointAt(0)->GetSeamWidth(), 1.0);
    }
}

TEST_F(SeamCommandsTest, ACancelledScopeLeavesNoStep)
{
    Box(0, 0, 10, 10, 1.0);
    Box(20, 0, 30, 10, 1.0);
    AnswerScope(0);
    CommandTable().Run(SeamCmdRemoveInScope);
    EXPECT_EQ(Steps(), 0);
    EXPECT_NE(At(0)->GetLinkedPiece(), nullptr);
}

TEST_F(SeamCommandsTest, ExchangingTwiceRestoresThePiece)
{
    Celement* piece = Box(0, 0, 10, 10, 1.0);
    Celement* cut = piece->GetLinkedPiece();
    EXPECT_TRUE(State(SeamCmdSwapCutLine).enabled);
    CommandTable().Run(SeamCmdSwapCutLine);
    // The two objects trade places: the cut line takes the array slot and the former piece becomes
    // its linked piece. The second exchange is the same operation, so it leads back.
    EXPECT_EQ(At(0), cut);
    EXPECT_EQ(cut->GetLinkedPiece(), piece);
    CommandTable().Run(SeamCmdSwapCutLine);
    EXPECT_EQ(At(0), piece);
    EXPECT_EQ(piece->GetLinkedPiece(), cut);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(SeamCommandsTest, ReseamRebuildsTheCutLineInOneStep)
{
    Celement* piece = Box(0, 0, 10, 10);
    EXPECT_EQ(piece->GetLinkedPiece(), nullptr);
    // Widths at the points alone are only data here; the command is then run to build the cut line
    // from them.
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetSeamWidth(1.0);
    CommandTable().Run(SeamCmdReseam);
    EXPECT_NE(piece->GetLinkedPiece(), nullptr);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(SeamCommandsTest, TakingOffTheBoardDecidesAboutTheSeamPartner)
{
    const struct {
        int command;
        int pieces;  // in the design afterwards
        // True when the partner stands at index 0 afterwards. Keeping both leaves 2 pieces with
        // the partner first; deleting it leaves the original alone.
        bool partnerFirst;
    } cases[] = {
        {SeamCmdOffBoardDeletePartner, 1, false},
        {SeamCmdOffBoardPartnerReplaces, 1, true},
        {SeamCmdOffBoardKeepBoth, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Reset and set up by hand for each case, so the counts of steps and message boxes start
        // from nothing.
        ResetPatronaState();
        SetUp();
        Celement* piece = Box(0, 0, 10, 10);
        auto* partner = new Celement();
        partner->CopyFrom(*piece);
        piece->SetSeamPartner(partner);
        Design().DocumentModified = 0;  // nothing to lose: no question
        CommandTable().Run(c.command);
        EXPECT_TRUE(platform::headless::MessageBoxes().empty());
        EXPECT_EQ(Design().PieceArray->GetSize(), c.pieces);
        EXPECT_EQ(At(0) == partner, c.partnerFirst);
        // Whichever of the two ends up first, it is off the board.
        EXPECT_FALSE(At(0)->IsOnBoard());
        EXPECT_EQ(Steps(), 1);
    }
}

TEST_F(SeamCommandsTest, ThePartnerTakingAChangedPiecesPlaceAsksFirst)
{
    Celement* piece = Box(0, 0, 10, 10);
    auto* partner = new Celement();
    partner->CopyFrom(*piece);
    piece->SetSeamPartner(partner);
    // Together with the modified flag below, this gives the piece a change its copied partner does
    // not have, so replacing it would lose something.
    piece->GetPointAt(0)->SetX(-3);
    Design().DocumentModified = 1;
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    CommandTable().Run(SeamCmdOffBoardPartnerReplaces);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
    // Answering No stops the whole command: the piece keeps its slot, stays on the board and no
    // step is left.
    EXPECT_EQ(At(0), piece);
    EXPECT_TRUE(piece->IsOnBoard());
    EXPECT_EQ(Steps(), 0);
}

}  // namespace
