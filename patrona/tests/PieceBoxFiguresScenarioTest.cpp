// A grader reads a piece's area and perimeter in the Piece box: each figure stands beside
// its name and carries its unit, in the unit the program works in.
#include <string>

#include "patrona/dialogs/PieceDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioPieceBoxFigures = ProgramScreenTest;

// The text of the static control just left of a control, on its row.
std::string LabelBeside(platform::Window& dlg, int id)
{
    const platform::Rect value = dlg.GetDlgItem(id)->GetWindowRect();
    std::string label;
    int nearest = 1 << 30;
    for (const auto& child : dlg.Children()) {
        const platform::Rect r = child->GetWindowRect();
        if (child->GetDlgCtrlID() == id || r.right > value.left || r.bottom <= value.top ||
            r.top >= value.bottom)
            continue;
        if (value.left - r.right < nearest) {
            nearest = value.left - r.right;
            label = child->GetWindowText();
        }
    }
    return label;
}

TEST_F(ProgramScenarioPieceBoxFigures, AreaAndPerimeterAreNamedAndCarryTheirUnit)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
    ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    EXPECT_EQ(LabelBeside(*PieceDialogState().PieceDialog, CPieceDlg::AreaText), "Area");
    EXPECT_EQ(LabelBeside(*PieceDialogState().PieceDialog, CPieceDlg::PerimeterText), "Perimeter");
    const std::string area = PieceDialogState().PieceDialog->GetDlgItemText(CPieceDlg::AreaText);
    const std::string perimeter = PieceDialogState().PieceDialog->GetDlgItemText(CPieceDlg::PerimeterText);
    const std::string unit = LengthUnits().linear == 1 ? "mm" : LengthUnits().linear == 3 ? "in" : "cm";
    EXPECT_TRUE(area.ends_with(" sq " + unit)) << area;
    EXPECT_TRUE(perimeter.ends_with(" " + unit)) << perimeter;
    EXPECT_FALSE(perimeter.ends_with("sq " + unit)) << perimeter;
}

}  // namespace
