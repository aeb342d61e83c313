// The marker dialogs that change what a marker file keeps leave the marker changed: File >
// New asks to save it, and the file saved and opened again holds the change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "laymor/dialogs/AreaEvaluation.h"
#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ChangedMarkerProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The marker "changed" of one placed piece opened, `change` made through the menus;
    // then File > New answered Yes to saving (its marker definitions cancelled) and the
    // file opened again.
    void ChangeSaveAndReopen(const std::function<void()>& change)
    {
        const std::string path = OnePieceMarkerFile("changed", 200, 100, 1);
        Start(path);
        ASSERT_EQ(laymor::Marker().MarkerModified, 0);
        change();
        AnswerMessageBox(platform::IDYES);
        AnswerDialog([](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Marker definitions");
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"File", "New"}));
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Save current changes: changed.dsp");
        AnswerFileDialog(path);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    }
};

// Set Plies of Optimum Calculations gives the marker 3 plies (they were gone with the
// marker closed: nothing asked to save them).
TEST_F(ChangedMarkerProgramTest, PliesSetByTheOptimumCalculationsAreSaved)
{
    ChangeSaveAndReopen([this] {
        AnswerDialog([](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Marker Area & Efficiency Evaluation");
            d.SetDlgItemText(laymor::IdcEvalPlies, "3");
            d.SendCommand(laymor::IdcEvalSetPlies);
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Marker", "Optimum Calculations..."}));
        EXPECT_EQ(laymor::Marker().FabricLayers, 3);
    });
    EXPECT_EQ(laymor::Marker().FabricLayers, 3);
}

// Rectangular Pieces adds a panel of 10 by 4, 3 wanted (it was gone with the marker closed).
TEST_F(ChangedMarkerProgramTest, RectangularPiecesAddedAreSaved)
{
    ChangeSaveAndReopen([this] {
        AnswerDialog([](platform::Dialog& d) {
            for (const char* text : {"Panel", "10", "4", "3"}) {
                d.SetDlgItemText(laymor::IdcRectEditor, text);
                d.SendCommand(laymor::IdcRectNext);
            }
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Piece", "Rectangular Pieces..."}));
        ASSERT_EQ(laymor::Marker().Pieces.count, 2);
    });
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Pieces.count, 2);
    EXPECT_STREQ(laymor::PieceAt(1)->name, "Panel");
    EXPECT_EQ(laymor::PieceAt(1)->quantity, 3);
    EXPECT_NEAR(laymor::PieceAt(1)->area, 40.0, 1e-6);
}

}  // namespace
