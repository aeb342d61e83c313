// The scale percentage dialog keeps percentages, new sizes and size changes in step.

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/ScalePercentDlg.h"

namespace {

using Dlg = CScalePercentDlg;

class ScalePercentDlgTest : public PieceCommandTest {};

TEST_F(ScalePercentDlgTest, TheThreeFormsOfEachAxisFollowEachOther)
{
    Celement* piece = Box(0, 0, 20, 10);
    std::string width, change, percentFromWidth, percentFromNegative, heightPercent;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto type = [&](int id, const char* text) {
            d.SetDlgItemText(id, text);
            d.SendCommand(id, platform::EN_CHANGE);
        };
        type(Dlg::PercentX, "10");
        width = d.GetDlgItemText(Dlg::NewWidth);
        change = d.GetDlgItemText(Dlg::ChangeWidth);
        type(Dlg::NewWidth, "15");
        percentFromWidth = d.GetDlgItemText(Dlg::PercentX);
        type(Dlg::NewWidth, "-30");
        percentFromNegative = d.GetDlgItemText(Dlg::PercentX);
        type(Dlg::ChangeHeight, "5");
        heightPercent = d.GetDlgItemText(Dlg::PercentY);
        d.SendCommand(platform::IDOK);
    });
    Dlg dialog(nullptr, piece->GetSizePath(0), 0.0, 0.0);
    ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(width, "22");
    EXPECT_EQ(change, "2");
    EXPECT_EQ(percentFromWidth, "-25");
    EXPECT_EQ(percentFromNegative, "50");
    EXPECT_EQ(heightPercent, "50");
    EXPECT_EQ(dialog.XPercent(), 50);
    EXPECT_EQ(dialog.YPercent(), 50);
    EXPECT_EQ(dialog.NewWidthValue(), 30);

    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Dlg cancelled(nullptr, piece->GetSizePath(0), 7.0, 8.0);
    EXPECT_EQ(cancelled.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(cancelled.XPercent(), 7);
}

}  // namespace
