// A pattern maker scales the sample's front from Pieces > Scale...: the new size fields
// follow the percentage typed, a shrink OK refuses shows no size at all, and the piece is
// scaled by the percentage finally taken.
#include <string>

#include "patrona/dialogs/ScalePartDlg.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioScalePieces : public ProgramScreenTest {};

TEST_F(ProgramScenarioScalePieces, ARefusedShrinkShowsNoNewSizeAndTheTakenOneScales)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Design().PieceArray->GetAt(0)->GetSizePath(Design().BaseSizeIndex)->GetBounds(x0, y0, x1, y1);
    const double width = x1 - x0;
    ASSERT_GT(width, 1.0);

    std::string shown[3], change[3];
    bool refused = false;
    AnswerDialog([&](platform::Dialog& d) {
        const char* typed[] = {"10", "-100", "-150"};
        for (int i = 0; i < 3; ++i) {
            d.SetDlgItemText(CScalePartDlg::PercentX, typed[i]);
            d.SendCommand(CScalePartDlg::PercentX, platform::EN_CHANGE);
            shown[i] = d.GetDlgItemText(CScalePartDlg::NewWidth);
            change[i] = d.GetDlgItemText(CScalePartDlg::ChangeWidth);
        }
        d.SendCommand(platform::IDOK);
        refused = !d.ModalEnded();
        d.SetDlgItemText(CScalePartDlg::PercentX, "-50");
        d.SendCommand(CScalePartDlg::PercentX, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
    EXPECT_NEAR(std::stod(shown[0]), 1.1 * width, 0.01) << shown[0];
    EXPECT_NEAR(std::stod(change[0]), 0.1 * width, 0.01) << change[0];
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(shown[i], "") << "a shrink of 100 % or more gives no size";
        EXPECT_EQ(change[i], "");
    }
    EXPECT_TRUE(refused);
    Design().PieceArray->GetAt(0)->GetSizePath(Design().BaseSizeIndex)->GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x1 - x0, 0.5 * width, 0.01);
}

}  // namespace
