// A pattern maker lays the pieces of a design out on the board and then starts another design
// or takes a drawing in with File > Import: the program asks whether to save the changed
// design first, and Cancel keeps it open as it was (no import dialog comes back). Judged by
// the pieces, the design's file name and the windows that open.
#include <filesystem>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ImportTesting.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioUnsavedWork : public ProgramScreenTest {
protected:
    int OnBoard() const
    {
        int n = 0;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            n += Design().PieceArray->GetAt(i)->IsOnBoard() != 0;
        return n;
    }
};

TEST_F(ProgramScenarioUnsavedWork, NewAfterPlacingPiecesAsksAndCancelKeepsTheArrangement)
{
    const std::string sample = SamplePath();
    Start(sample);
    ASSERT_EQ(Design().DocumentModified, 0);
    ClickCell(0);
    ClickCell(1);
    Pump();
    const int placed = OnBoard();
    ASSERT_GE(placed, 2);
    const std::vector<std::string> names = Names();

    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Choose({"File", "New..."}));
    EXPECT_EQ(Names(), names) << "Cancel keeps the design";
    EXPECT_EQ(OnBoard(), placed);
    EXPECT_EQ(DesignPath(), sample);

    // No: the arrangement is dropped on purpose and the new design's piece dialog follows.
    AnswerMessageBox(platform::IDNO);
    EXPECT_TRUE(NewEmptyDesign());
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    EXPECT_TRUE(DesignPath().empty());
}

TEST_F(ProgramScenarioUnsavedWork, ImportIntoAChangedDesignAsksAndCancelKeepsItWithoutReopening)
{
    const std::string sample = SamplePath();
    Start(sample);
    ClickCell(0);
    Pump();
    ASSERT_NE(Design().DocumentModified, 0);
    const std::vector<std::string> names = Names();
    env.Write("pieces.dxf", importtest::TwoPiecesInAFrame().Str());
    const std::string drawing = env.Path("pieces.dxf");
    const auto importDialog = [drawing](platform::Dialog& d) {
        d.CheckDlgButton(CImportDlg::DxfRadio, platform::BST_CHECKED);
        d.SendCommand(CImportDlg::DxfRadio);
        d.SendCommand(CImportDlg::BrowseButton);
        d.SendCommand(platform::IDOK);
    };

    // Cancel at the question: the design stays open under its name, and the import ends.
    AnswerDialog(importDialog);
    AnswerFileDialog(drawing);
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(DesignPath(), sample);
    EXPECT_NE(Design().DocumentModified, 0) << "the changes are still to be saved";

    // No: the drawing's pieces replace the design, which has no file yet.
    AnswerDialog(importDialog);
    AnswerFileDialog(drawing);
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_TRUE(DesignPath().empty());
}

}  // namespace
