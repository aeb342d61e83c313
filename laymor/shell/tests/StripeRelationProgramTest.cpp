// Relate Piece to Stripes in the running program, judged by the marker file written after
// it: a relation taken off a piece is a change of the marker like a relation given.
#include <gtest/gtest.h>

#include <string>

#include "laymor/dialogs/RelateToStripes.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

class StripeRelationProgramTest : public laymortest::LaymorProgramTest {};

// OK with neither "Use X" nor "Use Y" takes the piece's relation off: File > New asks to
// save that, and the marker saved holds the piece without it (the marker was left unchanged,
// File > New went without a word and the relation came back with the file).
TEST_F(StripeRelationProgramTest, TakingARelationOffIsSavedWithTheMarker)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("related", 200, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 1}};
    layout.placements = {{0, 20, 20, 0, false}};
    ASSERT_EQ(laymor::BuildMarkerFromLayout(layout), 1);
    laymor::Marker().Stripes = {10, 0, 0, 8, 0, 0};
    // A button of stripe adjust number 1 to relate by.
    laymortest::AddInternal(laymor::PieceAt(0), laymor::InternalButton, 5, 5, 5, 5, 1).modeCode =
        laymor::MakeInternalModeCode(1, 0, laymor::OpDraw, 0, 0);
    laymor::PieceAt(0)->stripeMatchMode = 101;
    const std::string path = SavedMarkerFile("related");
    Start(path);
    ASSERT_EQ(laymor::PieceAt(0)->stripeMatchMode, 101);
    ASSERT_EQ(laymor::Marker().Stripes.xStep, 10);
    if (laymor::Marker().StripeAdjust == 0) {
        ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    }
    ASSERT_EQ(laymor::Marker().MarkerModified, 0);
    laymor::SelectOnlyItem(0);
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Relate Piece to Stripes");
        EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcRelateUseX), platform::BST_CHECKED);
        d.CheckDlgButton(laymor::IdcRelateUseX, platform::BST_UNCHECKED);
        d.CheckDlgButton(laymor::IdcRelateUseY, platform::BST_UNCHECKED);
        d.SendCommand(laymor::IdcRelateUseX);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Relate Piece to Stripes..."}));
    EXPECT_EQ(laymor::PieceAt(0)->stripeMatchMode, 0);

    AnswerMessageBox(platform::IDYES);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Marker definitions");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Save current changes: related.dsp");
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(laymor::Marker().Pieces.count, 1);
    EXPECT_EQ(laymor::PieceAt(0)->stripeMatchMode, 0) << "the relation taken off is in the file";
}

// OK on the relation as it was shown keeps the piece where it lies: in metres the button's
// offset of 5.00437 cm from its stripe shows as -0.05, and read back it moved the piece
// 0.00437 cm.
TEST_F(StripeRelationProgramTest, OkOnTheOffsetsAsShownLeavesThePieceWhereItLies)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("offset", 200, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 1}};
    layout.placements = {{0, 20.00437, 20, 0, false}};
    ASSERT_EQ(laymor::BuildMarkerFromLayout(layout), 1);
    laymor::Marker().Stripes = {10, 0, 0, 8, 0, 0};
    laymortest::AddInternal(laymor::PieceAt(0), laymor::InternalButton, 5, 5, 5, 5, 1).modeCode =
        laymor::MakeInternalModeCode(1, 0, laymor::OpDraw, 0, 0);
    laymor::PieceAt(0)->stripeMatchMode = 101;
    const std::string path = SavedMarkerFile("offset");
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", "meter");
    Start(path);
    if (laymor::Marker().StripeAdjust == 0) {
        ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    }
    const double minX = laymor::Marker().Items.items[0].minX, minY = laymor::Marker().Items.items[0].minY;
    laymor::SelectOnlyItem(0);
    main->UpdateCommandUI();
    std::string shown;
    AnswerDialog([&shown](platform::Dialog& d) {
        ASSERT_EQ(d.IsDlgButtonChecked(laymor::IdcRelateUseX), platform::BST_CHECKED);
        shown = d.GetDlgItemText(laymor::IdcRelateOffsetX);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Relate Piece to Stripes..."}));
    EXPECT_EQ(shown, "-0.05");
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("kept.dsp")));
    ASSERT_EQ(laymor::Marker().Items.count, 1);
    EXPECT_EQ(laymor::Marker().Items.items[0].minX, minX);
    EXPECT_EQ(laymor::Marker().Items.items[0].minY, minY);
    EXPECT_EQ(laymor::PieceAt(0)->stripeMatchMode, 101);
}

}  // namespace
