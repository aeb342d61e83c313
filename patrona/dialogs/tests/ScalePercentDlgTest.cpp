// The scale percentage dialog keeps percentages, new sizes and size changes in step.

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/ScalePercentDlg.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/DialogInput.h"
#include "platform/gdi.h"

namespace {

using Dlg = CScalePercentDlg;

// Drives the scale dialog through its controls, its drawing routine and the helper that asks for
// two percentages. The tests share a box 20 wide and 10 high, so expected values follow from
// simple proportions. Typed entries go through a queued handler, which must be in place before the
// dialog opens; the preview needs no open dialog and draws straight into a recording device
// context.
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
        // Ten percent on a width of 20 gives a new width of 22 and a change of 2. Each result is
        // copied at once, because the next entry overwrites the field.
        type(Dlg::PercentX, "10");
        width = d.GetDlgItemText(Dlg::NewWidth);
        change = d.GetDlgItemText(Dlg::ChangeWidth);
        // 15 of 20 is three quarters, hence -25 percent.
        type(Dlg::NewWidth, "15");
        percentFromWidth = d.GetDlgItemText(Dlg::PercentX);
        // A negative size counts by its magnitude: 30 of 20 is +50 percent, and NewWidthValue()
        // later returns 30, not -30.
        type(Dlg::NewWidth, "-30");
        percentFromNegative = d.GetDlgItemText(Dlg::PercentX);
        // A change of 5 on the height of 10 is 50 percent.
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
    // Cancel leaves the percentage handed to the constructor.
    EXPECT_EQ(cancelled.XPercent(), 7);
}

// The preview fills the frame less 6 pixels with the scaled outline's proportions, in a
// solid black pen 2 pixels wide.
TEST_F(ScalePercentDlgTest, ThePreviewFitsTheScaledOutlineIntoTheFrame)
{
    Celement* piece = Box(0, 0, 20, 10);
    struct Case {
        double x, y;
        int width, height;  // of the drawn outline's box in the 212 x 212 frame
    };
    // The frame of 212 less 6 on each side leaves 200. The plain box, 20 x 10, fills 200 x 100;
    // doubling the height gives 20 x 20 and halving the width 10 x 10, and both fill 200 x 200.
    const Case cases[] = {{0, 0, 200, 100}, {0, 100, 200, 200}, {-50, 0, 200, 200}};
    for (const Case& c : cases) {
        Dlg dialog(nullptr, piece->GetSizePath(0), c.x, c.y);
        platform::RecordingDC dc(300, 300);
        dialog.DrawPreview(dc, {10, 10, 222, 222});
        // The limits start inverted, so the first point replaces them. If no line were drawn, the
        // differences below would be hugely negative and fail.
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
        bool filled = false;
        for (const auto& r : dc.Records()) {
            if (r.op == platform::RecordingDC::Op::FillRect)
                filled = r.rect.left == 10 && r.rect.bottom == 222;
            // Other records are skipped, so the box is measured from the outline's strokes alone.
            if (r.op != platform::RecordingDC::Op::Line && r.op != platform::RecordingDC::Op::Polyline)
                continue;
            EXPECT_EQ(r.pen.width, 2);
            EXPECT_EQ(r.pen.color, platform::RGB(0, 0, 0));
            for (const platform::Point& p : r.pts) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
        EXPECT_TRUE(filled);
        // Two pixels of tolerance cover the rounding to whole pixels.
        EXPECT_NEAR(x1 - x0, c.width, 2) << c.x << " " << c.y;
        EXPECT_NEAR(y1 - y0, c.height, 2) << c.x << " " << c.y;
        // The frame runs from 10 to 222, so the margin of 6 puts the limits at 16 and 216.
        EXPECT_GE(x0, 16);
        EXPECT_LE(x1, 216);
    }
}

// A shrink by 100 percent or more would leave nothing of the shape: OK is refused.
TEST_F(ScalePercentDlgTest, AShrinkOfAHundredPercentIsRefused)
{
    ShowModelMessages();
    Celement* piece = Box(0, 0, 20, 10);
    bool stayed = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SetDlgItemText(Dlg::PercentY, "-100");
        d.SendCommand(platform::IDOK);
        // Read between the two presses of OK: the same dialog must survive the refusal and then
        // accept -40.
        stayed = !d.ModalEnded();
        d.SetDlgItemText(Dlg::PercentY, "-40");
        d.SendCommand(platform::IDOK);
    });
    // Both values go in as the starting percentages and come back changed after OK.
    double x = 0.0, y = 0.0;
    EXPECT_TRUE(AskScalePercent(piece->GetSizePath(0), x, y, nullptr));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(y, -40);
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("100 percent"), std::string::npos);
}

}  // namespace
