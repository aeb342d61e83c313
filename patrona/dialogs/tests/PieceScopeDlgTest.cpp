// The piece scope question: when it answers without asking, which choices it offers and
// which answer OK gives.

#include <gtest/gtest.h>

#include <map>

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/PieceScopeDlg.h"

namespace {

using platform::Dialog;

class PieceScopeDlgTest : public PieceCommandTest {
protected:
    // Runs the dialog with a handler that records the enabled choices and presses OK
    // after checking `choose` (0: leaves the preselection).
    int Ask(int hideExtra, int offerPerSize, int choose = 0, int excludeTemplate = 0)
    {
        shown = false;
        platform::headless::PushDialogHandler([&, choose](Dialog& d) {
            shown = true;
            for (int id : {1512, 1513, 1514, 1515, 1517}) {
                enabled[id] = d.GetDlgItem(id)->IsWindowEnabled();
                checked[id] = d.IsDlgButtonChecked(id);
            }
            perSizeVisible = d.GetDlgItem(CPieceScopeDlg::PerSizeCheck)->IsWindowVisible();
            if (choose) {
                for (int id : {1512, 1513, 1514, 1515, 1517})
                    d.CheckDlgButton(id, id == choose);
                d.CheckDlgButton(CPieceScopeDlg::PerSizeCheck, 1);
            }
            d.SendCommand(platform::IDOK);
        });
        CPieceScopeDlg dialog("Scope", nullptr, excludeTemplate, hideExtra, offerPerSize);
        const int answer = dialog.DoModal();
        perSize = dialog.PerSizeAnswer();
        if (!shown)
            platform::headless::Reset();
        return answer;
    }
    bool shown = false, perSizeVisible = false;
    int perSize = 0;
    std::map<int, bool> enabled;
    std::map<int, int> checked;
};

TEST_F(PieceScopeDlgTest, ObviousAnswersComeWithoutAsking)
{
    Box(0, 0, 10, 10);
    EXPECT_EQ(Ask(1, 0), PieceScopeCurrentPiece);  // the only piece, current
    EXPECT_FALSE(shown);
    Box(20, 0, 30, 10);
    for (int i = 0; i < 2; ++i)
        At(i)->SetOnBoard(0);
    EXPECT_EQ(Ask(1, 0), PieceScopeAllPieces);  // nothing on the board, no list selection
    EXPECT_FALSE(shown);
}

TEST_F(PieceScopeDlgTest, ChoicesFollowTheDesign)
{
    Box(0, 0, 10, 10);
    Box(20, 0, 30, 10);
    Celement* copy = Box(40, 0, 50, 10);
    copy->SetQuantity(0);  // a group copy: never counts as a piece of its own
    SetCurrentPieceIndex(0);
    EXPECT_EQ(Ask(1, 0), PieceScopeCurrentPiece);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(enabled[1512]);
    EXPECT_TRUE(enabled[1513]);
    EXPECT_TRUE(enabled[1514]);  // every piece is on the board: as good an answer as all
    EXPECT_FALSE(enabled[1517]);
    EXPECT_EQ(checked[1513], 1);

    At(1)->SetOnBoard(0);
    At(1)->SetSelected(1);
    EXPECT_EQ(Ask(1, 0, PieceScopeListSelected), PieceScopeListSelected);
    EXPECT_FALSE(enabled[1514]);  // one real piece on the board, and it is the current one
    EXPECT_TRUE(enabled[1517]);
    EXPECT_EQ(Ask(0, 0, PieceScopeExtraChoice), PieceScopeExtraChoice);
}

TEST_F(PieceScopeDlgTest, TheTemplatePieceCanBeLeftOut)
{
    Box(0, 0, 10, 10);
    Box(20, 0, 30, 10)->SetTemplate(1);
    EXPECT_EQ(Ask(0, 0, 0, 1), PieceScopeAllPieces);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(enabled[1513]);
    EXPECT_EQ(checked[1512], 1);
}

TEST_F(PieceScopeDlgTest, ThePerSizeBoxNeedsShownSizesAndTheCallersAsk)
{
    Box(0, 0, 10, 10);
    Box(20, 0, 30, 10);
    EXPECT_EQ(Ask(1, 1, PieceScopeAllPieces), PieceScopeAllPieces);
    EXPECT_FALSE(perSizeVisible);  // one size
    Design().SizeCount = 3;
    EXPECT_EQ(Ask(0, 1, PieceScopeAllPieces), PieceScopeAllPieces);
    EXPECT_FALSE(perSizeVisible);  // the extra choice is in use
    EXPECT_EQ(Ask(1, 1, PieceScopeAllPieces), PieceScopeAllPieces);
    EXPECT_TRUE(perSizeVisible);
    EXPECT_EQ(perSize, 1);
}

TEST_F(PieceScopeDlgTest, CancelAnswersCancel)
{
    Box(0, 0, 10, 10);
    Box(20, 0, 30, 10);
    platform::headless::PushDialogHandler([](Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    CPieceScopeDlg dialog("Scope", nullptr, 0, 1, 0);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

}  // namespace
