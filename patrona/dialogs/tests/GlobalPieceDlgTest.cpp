// The attributes of many pieces: each apply sets one attribute on the scope as one step,
// an empty scope changes nothing, quantity 0 means -1 and spares group copies, and the
// plot text sizes are held within their bounds.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "misc/MiscDLL.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/dialogs/GlobalPieceDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/DesignContext.h"
#include "platform/keys.h"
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
    void TearDown() override
    {
        platform::SetHeldKeyModifiersSource({});
        PieceCommandTest::TearDown();
    }
    static void Radio(CGlobalPieceDlg& d, std::initializer_list<int> group, int id)
    {
        for (int r : group)
            d.CheckDlgButton(r, r == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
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

// Every apply button answers its press in the dialog.
TEST_F(GlobalPieceDlgTest, EveryApplyButtonAnswersItsPress)
{
    Box(0, 0, 10, 10)->SetBufferMode(100);
    const int steps = Steps();
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeAll);
        d.SetDlgItemText(CGlobalPieceDlg::BufferWidthEdit, "2");
        d.SendCommand(CGlobalPieceDlg::ApplyBufferWidth);
        Radio(d, {1550, 1551, 1552, 1553, 1554}, 1552);
        d.SendCommand(CGlobalPieceDlg::ApplyBufferKind);
        Radio(d, {1020, 1021, 1022}, 1021);
        d.SendCommand(CGlobalPieceDlg::ApplyOrientation);
    });
    EXPECT_DOUBLE_EQ(At(0)->GetBufferWidth(), 2.0);
    EXPECT_EQ(At(0)->GetBufferMode(), 202);
    EXPECT_EQ(At(0)->GetOrientationFlags() & 3, 1);
    EXPECT_EQ(Steps(), steps + 3);
}

// The pair bits: a group head leaves its group, group copies and pieces already paired so
// are passed over, the other orientation bits stay, and nothing to change is no step.
TEST_F(GlobalPieceDlgTest, PairsSpareGroupCopiesAndKeepTheOrientation)
{
    Box(0, 0, 10, 10)->SetOrientationFlags(2);
    Box(20, 0, 30, 10)->SetQuantity(0);
    Box(40, 0, 50, 10)->SetOrientationFlags(8 | 1);
    const int steps = Steps();
    Run([](CGlobalPieceDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CGlobalPieceDlg::PairSingle), platform::BST_CHECKED);
        Scope(d, CGlobalPieceDlg::ScopeAll);
        Radio(d, {CGlobalPieceDlg::PairSingle, CGlobalPieceDlg::Pairs, CGlobalPieceDlg::PairsFlipped},
              CGlobalPieceDlg::PairsFlipped);
        d.SendCommand(CGlobalPieceDlg::ApplyPair);
        EXPECT_FALSE(d.Apply(CGlobalPieceDlg::ApplyPair)) << "all paired already";
    });
    EXPECT_EQ(At(0)->GetOrientationFlags(), 8 | 2);
    EXPECT_EQ(At(1)->GetOrientationFlags(), 0) << "a group copy follows its head";
    EXPECT_EQ(At(2)->GetOrientationFlags(), 8 | 1);
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(At(0)->GetOrientationFlags(), 2);
}

// A typed layer name becomes a layer of the list; the pieces and their cut-line pieces
// take it, and a second apply finds nothing to change.
TEST_F(GlobalPieceDlgTest, LayerByNameOnPiecesAndTheirCutLinePieces)
{
    Celement* seamed = Box(0, 0, 10, 10, 1.0);
    ASSERT_NE(seamed->GetLinkedPiece(), nullptr);
    Box(20, 0, 30, 10);
    const int steps = Steps();
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeAll);
        d.SetDlgItemText(CGlobalPieceDlg::LayerCombo, " Lining ");
        d.SendCommand(CGlobalPieceDlg::ApplyLayer);
        EXPECT_FALSE(d.Apply(CGlobalPieceDlg::ApplyLayer));
    });
    const int layer = check_text_layer("Lining");
    EXPECT_GE(layer, 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(At(i)->GetLayer(), layer) << i;
    EXPECT_EQ(At(0)->GetLinkedPiece()->GetLayer(), layer);
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(At(1)->GetLayer(), -1);
}

// The output order: the internal contour nearest the first outline point comes first; a
// second apply changes nothing and leaves no step.
TEST_F(GlobalPieceDlgTest, OutputOrderWalksTheInternalsNearestFirst)
{
    Celement* piece = Box(0, 0, 10, 10);
    ASSERT_DOUBLE_EQ(piece->GetPointAt(0)->GetX(), 0.0);
    CspContour* far = AddInternalContour(*piece, {{8, 8}, {9, 9}}, false);
    CspContour* near = AddInternalContour(*piece, {{1, 1}, {2, 1}}, false);
    ASSERT_EQ(piece->GetFirstSpecial(), far);
    const int steps = Steps();
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeCurrent);
        d.SendCommand(CGlobalPieceDlg::ApplyOutputOrder);
        EXPECT_FALSE(d.Apply(CGlobalPieceDlg::ApplyOutputOrder));
    });
    EXPECT_EQ(At(0)->GetFirstSpecial(), near);
    EXPECT_EQ(Steps(), steps + 1);
}

// Labels placed anew; with Shift held a placed label keeps its centre and angle.
TEST_F(GlobalPieceDlgTest, LabelsPlacedAnewShiftKeepsPlacedCentres)
{
    Celement* placed = Box(0, 0, 40, 20);
    const double mine[4] = {0.5, 100.0, 200.0, 1.0};
    placed->SetExtraValues(mine);
    Box(50, 0, 90, 20);
    auto label = [](int i) {
        const double* v = At(i)->GetExtraValues();
        return std::array{v[0], v[1], v[2], v[3]};
    };
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_SHIFT); });
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeAll);
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyLabels));
    });
    EXPECT_GT(label(0)[0], 0.001);
    EXPECT_NE(label(0)[0], 0.5) << "the height is computed";
    EXPECT_EQ(label(0)[1], 100.0);
    EXPECT_EQ(label(0)[2], 200.0);
    EXPECT_EQ(label(0)[3], 1.0);
    EXPECT_GT(label(1)[0], 0.001);
    EXPECT_GT(label(1)[1], 50.0);
    EXPECT_LT(label(1)[1], 90.0) << "the new label stands on its piece";
    platform::SetHeldKeyModifiersSource({});
    Run([](CGlobalPieceDlg& d) {
        Scope(d, CGlobalPieceDlg::ScopeAll);
        EXPECT_TRUE(d.Apply(CGlobalPieceDlg::ApplyLabels));
    });
    EXPECT_LT(label(0)[1], 40.0) << "without Shift the centre is placed too";
    Undo();
    EXPECT_EQ(label(0)[1], 100.0);
}

// The style name: trimmed, no longer than the design file keeps, shown when the dialog
// opens again; it is no undo step.
TEST_F(GlobalPieceDlgTest, StyleNameIsTheDesignsAndNoStep)
{
    Box(0, 0, 10, 10);
    DesignRecords().DesignName = "Old";
    Design().DocumentModified = 0;
    const int steps = Steps();
    Run([](CGlobalPieceDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(CGlobalPieceDlg::StyleNameCombo), "Old");
        d.SetDlgItemText(CGlobalPieceDlg::StyleNameCombo, "  Summer collection 2027 top ");
        d.SendCommand(CGlobalPieceDlg::ApplyStyleName);
    });
    EXPECT_EQ(DesignRecords().DesignName,
              std::string("Summer collection 2027 top").substr(0, DesignNameChars));
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(Steps(), steps);
}

}  // namespace
