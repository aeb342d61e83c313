// Global Info's Scale and Shrink by Factor on a marker whose pieces lie at the sheet's
// edges, saved and opened again.
#include <filesystem>
#include <string>

#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;
using ScaledPieceProgramTest = laymortest::LaymorProgramTest;

// The placed copies of the scaled pieces stay on their centres and on the sheet, and every
// one comes back from the saved file on the same sheet (the copies at the edges were left
// sticking out by the growth, and the opening took them off and grew the sheet).
TEST_F(ScaledPieceProgramTest, ScaledPiecesStayOnTheSheetThroughSaveAsAndOpen)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("shrink", 200, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 3}};
    layout.placements = {{0, 0, 0, 0, false}, {0, 80, 35, 0, false}, {0, 160, 70, 0, false}};
    Start("\"" + SavedMarkerFile(layout) + "\"");
    ASSERT_EQ(Marker().Items.count, 3);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcGlobalScaleX, "1.05");
        d.SetDlgItemText(laymor::IdcGlobalScaleY, "1.1");
        d.SendCommand(laymor::IdcGlobalScaleApply, platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Piece", "Global Info..."}));
    const auto expectOnTheSheet = [] {
        ASSERT_EQ(Marker().Items.count, 3);
        ASSERT_EQ(Marker().MarkerWidth, 100);
        laymortest::ExpectItemsInsideMarker(200);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const laymor::PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(i)];
            EXPECT_NEAR(item.maxX - item.minX, 42, 1e-6);
            EXPECT_NEAR(item.maxY - item.minY, 33, 1e-6);
        }
        const laymor::PlacedItem& middle = Marker().Items.items[1];
        EXPECT_NEAR((middle.minX + middle.maxX) / 2, 100, 1e-6);
        EXPECT_NEAR((middle.minY + middle.maxY) / 2, 50, 1e-6);
    };
    expectOnTheSheet();
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("scaled.dsp")));
    expectOnTheSheet();
    EXPECT_DOUBLE_EQ(Marker().MarkerLength, 200);
    EXPECT_DOUBLE_EQ(Marker().MarkerWidth, 100);
}

// A marker grown past what a marker file holds is not saved: Save As names why and writes
// nothing (a file was written that the program then refused to open as damaged).
TEST_F(ScaledPieceProgramTest, AMarkerBeyondWhatAFileHoldsIsNotSaved)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("huge", 200, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1}};
    layout.placements = {{0, 80, 35, 0, false}};
    Start("\"" + SavedMarkerFile(layout) + "\"");
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcGlobalScaleX, "1e6");
        d.SendCommand(laymor::IdcGlobalScaleApply, platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Piece", "Global Info..."}));
    const std::string path = env.Path("huge-copy.dsp");
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDOK);
    EXPECT_TRUE(Choose({"File", "Save As..."}));
    const std::string box = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(
        box.find(path + ": piece 1 has a point 2e+07 cm from the origin, beyond the limit of 960000 cm"),
        std::string::npos)
        << box;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Marker().Items.count, 1);
}

}  // namespace
