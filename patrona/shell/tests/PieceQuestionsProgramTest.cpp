// The questions the program asks about a piece while a person works on it: taking a piece
// with a seam partner off the board asks what becomes of the partner, and Enter on a
// selected axis asks its kind; each answer reaches the design and its undo.
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PieceQuestionDlgs.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using PieceQuestionsProgram = ProgramScreenTest;

TEST_F(PieceQuestionsProgram, TakingAPieceWithASeamPartnerOffTheBoardAsksWhatBecomesOfThePartner)
{
    const struct {
        int button;
        bool takenOff;
        int morePieces;      // the partner kept as a piece of its own
        bool partnerInSlot;  // the partner took the piece's place
    } cases[] = {
        {platform::IDCANCEL, false, 0, false},
        {platform::IDYES, true, 0, false},
        {platform::IDNO, true, 0, true},
        {platform::IDABORT, true, 1, true},
    };
    for (const auto& c : cases) {
        Start(SamplePath());
        ClickCell(0);
        const int index = GetCurrentPieceIndex();
        Celement* piece = Design().PieceArray->GetAt(index);
        ASSERT_TRUE(piece->IsOnBoard());
        piece->CopySeamPartner(piece, 0);
        const Celement* partner = piece->GetSeamPartner();
        ASSERT_NE(partner, nullptr);
        const int pieces = Design().PieceArray->GetCount(1);
        const int steps = GetUndoManager()->GetStepCount();
        std::string caption;
        AnswerDialog([&](platform::Dialog& d) {
            caption = d.GetWindowText();
            d.SendCommand(c.button);
        });
        ASSERT_TRUE(Choose({"Pieces", "Take piece off board"})) << c.button;
        EXPECT_EQ(caption, "Take piece off the board") << c.button;
        EXPECT_EQ(Design().PieceArray->GetCount(1), pieces + c.morePieces) << c.button;
        const Celement* now = Design().PieceArray->GetAt(index);
        EXPECT_EQ(now == partner, c.partnerInSlot) << c.button;
        EXPECT_EQ(!now->IsOnBoard(), c.takenOff) << c.button;
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + (c.takenOff ? 1 : 0)) << c.button;
    }
}

TEST_F(PieceQuestionsProgram, EnterOnASelectedAxisAsksItsKindAndTheChosenKindIsOneStep)
{
    const struct {
        int click;   // the radio button clicked, 0: none
        int button;  // OK or Cancel
        int kind;    // the axis's kind afterwards
    } cases[] = {
        {CAxisKindDlg::NoneButton, platform::IDOK, 9},
        {CAxisKindDlg::NoneButton, platform::IDCANCEL, 1},
        {0, platform::IDOK, 1},
    };
    for (const auto& c : cases) {
        Start(SamplePath());
        ClickCell(0);
        Celement* piece = GetCurrentPiece();
        ASSERT_NE(piece, nullptr);
        Caxe* axis = CreateAxisBetween(piece->GetPointAt(0), piece->GetPointAt(2), *piece);
        ASSERT_NE(axis, nullptr);
        ASSERT_EQ(axis->GetKind(), 1);
        axis->SetSelected(piece->GetPointAt(0), piece, 1, 1);
        ASSERT_EQ(FindSelectedAxe(nullptr), axis);
        const int steps = GetUndoManager()->GetStepCount();
        bool drawChecked = false;
        AnswerDialog([&](platform::Dialog& d) {
            drawChecked = d.IsDlgButtonChecked(CAxisKindDlg::DrawButton) == platform::BST_CHECKED;
            if (c.click)
                d.SendCommand(c.click);
            d.SendCommand(c.button);
        });
        ASSERT_TRUE(Key(VkReturn));
        EXPECT_TRUE(drawChecked) << "the dialog opens on the axis's kind";
        Caxe* now = FindSelectedAxe(nullptr);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetKind(), c.kind) << c.click << " " << c.button;
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + (c.kind != 1 ? 1 : 0));
    }
}

}  // namespace
