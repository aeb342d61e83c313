// The attributes of many pieces: each apply sets one attribute on the scope as one step,
// an empty scope changes nothing, quantity 0 means -1 and spares group copies, and the
// plot text sizes are held within their bounds.

#include <gtest/gtest.h>

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/GlobalPieceDlg.h"
#include "patrona/piece/DesignContext.h"
#include "platform/profile.h"

namespace {

class GlobalPieceDlgTest : public PieceCommandTest {
protected:
    // Runs the dialog with the answer, then closes it.
    static void Run(const std::function<void(CGlobalPieceDlg&)>& answer)
    {
        CGlobalPieceDlg dialog;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            answer(static_cast<CGlobalPieceDlg&>(d));
            d.SendCommand(platform::IDCANCEL);
        });
        dialog.DoModal();
    }
    static void Scope(CGlobalPieceDlg& d, int id)
    {
        for (int s : {CGlobalPieceDlg::ScopeAll, CGlobalPieceDlg::ScopeCurrent, CGlobalPieceDlg::ScopeOnBoard,
                      CGlobalPieceDlg::ScopeListSelected})
            d.CheckDlgButton(s, s == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    }
};

TEST_F(GlobalPieceDlgTest, EachApplyIsOneStepOverTheScope)
{
    EXPECT_FALSE(State(GlobalPieceCommand).enabled);
    Box(0, 0, 10, 10);
    Box(20, 0, 30, 10);
    Box(40, 0, 50, 10);
    EXPECT_TRUE(State(GlobalPieceCommand).enabled);
    const int steps = Steps();
    Run([](CGlobalPieceDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CGlobalPieceDlg::ScopeAll), platform::BST_CHECKED);
        d.CheckDlgButton(CGlobalPieceDlg::FlipNone, platform::BST_UNCHECKED);
        d.CheckDlgButton(CGlobalPieceDlg::FlipY, platform::BST_CHECKED);
        d.SendCommand(CGlobalPieceDlg::ApplyFlip);
        // Again: nothing differs, no step.
        EXPECT_FALSE(d.Apply(CGlobalPieceDlg::ApplyFlip));
        // The current piece alone gets the tilt.
        Scope(d, CGlobalPieceDlg::ScopeCurrent);
        d.SetDlgItemText(CGlobalPieceDlg::TiltEdit, "90");
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyTilt));
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(At(i)->GetFlipMode(), 2) << i;
    EXPECT_NEAR(At(2)->GetTilt(), 1.5707963, 1e-6);
    EXPECT_EQ(At(0)->GetTilt(), 0.0);
    EXPECT_EQ(Steps(), steps + 2);
    Undo();
    Undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(At(i)->GetFlipMode(), 0) << i;
}

TEST_F(GlobalPieceDlgTest, QuantityZeroMeansMinusOneAndSparesGroupCopies)
{
    Box(0, 0, 10, 10);
    Box(20, 0, 30, 10)->SetQuantity(0);
    Box(40, 0, 50, 10)->SetQuantity(2);
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeAll);
        d.SetDlgItemText(CGlobalPieceDlg::QuantityEdit, "x");
        EXPECT_FALSE(d.Apply(CGlobalPieceDlg::ApplyQuantity));
        d.SetDlgItemText(CGlobalPieceDlg::QuantityEdit, "0");
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyQuantity));
    });
    EXPECT_EQ(At(0)->GetQuantity(), -1);
    EXPECT_EQ(At(1)->GetQuantity(), 0);
    EXPECT_EQ(At(2)->GetQuantity(), -1);
}

TEST_F(GlobalPieceDlgTest, PlotTextSizesStayWithinTheirBounds)
{
    Box(0, 0, 10, 10);
    Run([](CGlobalPieceDlg& d) {
        d.SetDlgItemText(CGlobalPieceDlg::PlotSizeMin, "0");
        d.SetDlgItemText(CGlobalPieceDlg::PlotSizeMax, "250");
        d.CheckDlgButton(CGlobalPieceDlg::PlotAlongCheck, platform::BST_UNCHECKED);
        d.SendCommand(CGlobalPieceDlg::ApplyPlotTexts);
    });
    auto setting = [](const char* key) {
        return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "-");
    };
    EXPECT_EQ(setting("PlotFontSizeMin"), "0.001");
    EXPECT_EQ(setting("PlotFontSizeMax"), "100.000");
    EXPECT_EQ(setting("PlotTextDirection"), "YES");
}

// The buffer: a width beyond the tolerance turns "no buffer" (100) into "buffer" (200),
// and a kind needs a width; orientation keeps the pair bits.
TEST_F(GlobalPieceDlgTest, BufferWidthAndKindAndOrientation)
{
    Box(0, 0, 10, 10)->SetBufferMode(100);
    At(0)->SetOrientationFlags(4 | 1);
    Box(20, 0, 30, 10)->SetBufferMode(100);
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeCurrent);
        d.SetDlgItemText(CGlobalPieceDlg::BufferWidthEdit, "2");
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyBufferWidth));
        Scope(d, CGlobalPieceDlg::ScopeAll);
        d.CheckDlgButton(CGlobalPieceDlg::BufferNone, platform::BST_UNCHECKED);
        d.CheckDlgButton(1553, platform::BST_CHECKED);
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyBufferKind));
        d.CheckDlgButton(CGlobalPieceDlg::OrientationRadios, platform::BST_UNCHECKED);
        d.CheckDlgButton(1022, platform::BST_CHECKED);
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyOrientation));
    });
    // The current piece is the last one made.
    EXPECT_DOUBLE_EQ(At(1)->GetBufferWidth(), 2.0);
    EXPECT_EQ(At(1)->GetBufferMode(), 203);
    EXPECT_DOUBLE_EQ(At(0)->GetBufferWidth(), 0.0);
    EXPECT_EQ(At(0)->GetBufferMode(), 100);
    EXPECT_EQ(At(0)->GetOrientationFlags(), 4 | 2);
    EXPECT_EQ(At(1)->GetOrientationFlags() & 3, 2);
}

}  // namespace
