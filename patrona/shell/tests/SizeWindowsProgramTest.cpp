// A size added in the sizes sheet while the line end window is open closes that window: its
// size list no longer matches the design's sizes.
#include "patrona/dialogs/LineEndDlg.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

using SizeWindowsProgram = ProgramScreenTest;

TEST_F(SizeWindowsProgram, ASizeAddedInTheSizesSheetClosesTheLineEndWindow)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    CGradedValueArray x1, y1, x2, y2;
    for (int s = 0; s < Design().SizeCount; ++s)
        x1[s] = 2, y1[s] = 2, x2[s] = 8, y2[s] = 2;
    CspLine line(x1, y1, x2, y2, nullptr, 10001, "", -1, "L");
    auto* added = static_cast<CspLine*>(AddSpecialsToPiece(*piece, &line, false, false, false));
    ASSERT_NE(added, nullptr);
    added->SetSelection(2);
    ASSERT_TRUE(Choose({"Internals", "Internal line end..."}));
    ASSERT_NE(ToolWindows().LineEndDialog, nullptr);
    ASSERT_TRUE(ToolWindows().LineEndDialog->IsWindowVisible());

    const int sizes = Design().SizeCount;
    AnswerDialog([sizes](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        sheet.SizesPage().SendCommand(CSizesPage::InsertAfter);
        platform::Window* grid = sheet.SizesPage().GetDlgItem(CSizesPage::GridId);
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(platform::qt::TypeInCell(*grid, sizes + 1, SizesGridCtrl::NameCol, "XL"));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    EXPECT_EQ(Design().SizeCount, sizes + 1);
    EXPECT_EQ(Design().SizeTable[sizes].name, std::string("XL"));
    EXPECT_EQ(ToolWindows().LineEndDialog, nullptr);
}

}  // namespace
