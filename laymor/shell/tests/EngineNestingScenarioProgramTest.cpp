// Engine nesting in the running program: an order saved with the Vorel method is opened,
// Start AutoNesting opens the Vorel dialog (a short time typed, OK) and the engine lays the
// whole order; the marker is saved; Ctrl+Alt+A switches the squeeze on and Ctrl+J opens the
// squeeze's dialog, whose OK compacts the marker (never longer); Show Nesting Results lists
// the engine's stored results and choosing a row puts that result on the marker; Place All
// (Shift+Ctrl+Alt+P) lays every copy of the bar's piece in rows. Each marker is saved,
// opened again and judged: no piece over another (GEOS), all inside, every copy placed, and
// the board shows it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/Squeeze.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

class EngineNestingScenarioProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
    }
    // An order of 150 x 100 saved with the Vorel method, nothing placed.
    std::string MakeOrder(const std::string& name, const std::vector<std::vector<InterfacePoint>>& outlines,
                          int quantity)
    {
        laymor::NewMarker(1);
        laymor::MarkerState& m = Marker();
        m.MarkerLength = 150;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 150, 0, 100, 0};
        laymor::MarkerFile().NestingMethod = laymor::NestExtended;
        const int style = laymortest::AddStyle("Shirt", 1, 1);
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(outlines[i]);
            piece->styleIndex = style;
            piece->sizeIndex = 0;
            piece->quantity = quantity;
            piece->rotationAllowance = 2;
            laymor::SetField(piece->name, ("Part" + std::to_string(i)).c_str());
            laymor::AppendPiece(piece);
        }
        const std::string path = env.Path(name);
        EXPECT_TRUE(laymor::SaveMarkerFile(path.c_str()));
        laymor::NewMarker(1);
        return path;
    }
    static double UsedLength()
    {
        double used = 0;
        for (int i = 0; i < Marker().Items.count; ++i)
            used = std::max<double>(used, Marker().Items.items[static_cast<std::size_t>(i)].maxX);
        return used;
    }
    // The marker in memory: no piece over another (GEOS), all inside, every copy placed.
    void ExpectSoundAndComplete(const char* what)
    {
        SCOPED_TRACE(what);
        laymortest::MarkerGeos geos;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 0.05);
        laymortest::ExpectItemsInsideMarker(Marker().MarkerLength);
        laymor::CountAllPlacedInstances(0);
        int total = 0, surplus = 0, placed = 0;
        laymor::GetMarkerCompletion(&total, &surplus, &placed);
        EXPECT_EQ(placed - surplus, total);
        EXPECT_EQ(surplus, 0);
    }
    // Save As, File New, File Open: the file judged as the marker it holds.
    void SaveAndReopen(const std::string& name, const char* what)
    {
        const int count = Marker().Items.count;
        const double used = UsedLength();
        const std::string path = env.Path(name);
        AnswerFileDialog(path);
        ASSERT_TRUE(Choose({"File", "Save As..."}));
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        ASSERT_TRUE(Choose({"File", "New"}));
        ASSERT_EQ(Marker().Items.count, 0);
        const platform::Bitmap empty = Grab();
        AnswerFileDialog(path);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(Marker().Items.count, count);
        EXPECT_NEAR(UsedLength(), used, 1e-6);
        ExpectSoundAndComplete(what);
        EXPECT_GT(ChangedPixels(empty, Grab()), 500) << what;
    }
};

TEST_F(EngineNestingScenarioProgramTest, VorelPassesSqueezeStoredResultsAndPlaceAll)
{
    const std::string order = MakeOrder("order.dsp",
                                        {laymortest::Rect(0, 0, 40, 30),
                                         laymortest::Rect(0, 0, 30, 20),
                                         laymortest::Rect(0, 0, 25, 25),
                                         {{0, 0}, {30, 0}, {0, 30}}},
                                        3);
    AnswerFileDialog(order);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Pieces.count, 4);
    ASSERT_EQ(laymor::MarkerFile().NestingMethod, laymor::NestExtended);
    const platform::Bitmap before = Grab();

    // Start AutoNesting: the Vorel dialog shows the kept limits; six seconds typed, OK.
    bool vorelShown = false;
    AnswerDialog([&](platform::Dialog& d) {
        vorelShown = true;
        EXPECT_EQ(d.GetWindowText(), "Vorel");
        EXPECT_EQ(d.GetDlgItemText(4596), "5");
        EXPECT_EQ(d.GetDlgItemText(4597), "100");
        d.SetDlgItemText(4596, "0.1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    EXPECT_TRUE(vorelShown);
    EXPECT_EQ(laymor::EngineNesting().VorelTime, 1);  // 0.1 min kept as the least whole minute
    ASSERT_EQ(Marker().Items.count, 12);
    ExpectSoundAndComplete("after the Vorel passes");
    EXPECT_GT(ChangedPixels(before, Grab()), 500);
    SaveAndReopen("nested.dsp", "nested.dsp");

    // Ctrl+Alt+A: Ctrl+J opens the squeeze instead of the compact arrangement.
    ASSERT_TRUE(Key('A', unsigned{platform::MK_CONTROL} | platform::MK_ALT));
    EXPECT_EQ(laymor::MarkerCommands().SqueezeDialogSwitch, 1);
    const double nestedLength = UsedLength();
    bool squeezeShown = false;
    AnswerDialog([&](platform::Dialog& d) {
        squeezeShown = true;
        EXPECT_EQ(d.GetWindowText(), "Compact Arrangement");
        EXPECT_EQ(d.GetDlgItemText(4596), "30");
        d.SetDlgItemText(4596, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key('J', platform::MK_CONTROL));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    EXPECT_TRUE(squeezeShown);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Settings", "squeeze2", ""),
              "25,1.000000,0.010000,2.000000,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
    ASSERT_EQ(Marker().Items.count, 12);
    EXPECT_LE(UsedLength(), nestedLength + 1e-6);
    ExpectSoundAndComplete("after the squeeze");
    SaveAndReopen("squeezed.dsp", "squeezed.dsp");

    // The engine's results: run again, then Show Nesting Results and a row chosen.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(4596, "0.1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    ASSERT_TRUE(main->QueryCommand(5324).enabled);
    int rows = 0;
    int chosen = 0;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Vorel Results");
        platform::Window* grid = d.GetDlgItem(4586);
        ASSERT_NE(grid, nullptr);
        const platform::CellGrid* cells = platform::CellGrid::ShownIn(*grid);
        ASSERT_NE(cells, nullptr);
        rows = cells->GetRowCount();
        EXPECT_EQ(cells->GetValueRowCol(0, 1), "Length");
        EXPECT_EQ(cells->GetValueRowCol(0, 2), "Efficiency");
        chosen = std::min(rows, 2);
        for (int shown = 0; shown <= rows; ++shown) {
            platform::qt::ClickGridRow(*grid, shown);
            int row = 0, col = 0;
            if (cells->GetCurrentCell(row, col) && row == chosen)
                break;
        }
        int row = 0, col = 0;
        EXPECT_TRUE(cells->GetCurrentCell(row, col) && row == chosen);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "Show Nesting Results ..."}));
    ASSERT_GE(rows, 1);
    // The marker holds the chosen result, as the engine stored it.
    double length = 0;
    int count = 0;
    std::vector<int> ids(6000), flips(6000), folds(6000);
    std::vector<NPoint> centres(6000);
    std::vector<double> angles(6000);
    ASSERT_TRUE(laymor::NestingEngine().GetNest(chosen - 1, &length, ids.data(), centres.data(),
                                                angles.data(), flips.data(), folds.data(), &count));
    ASSERT_EQ(Marker().Items.count, count);
    for (int i = 0; i < count; ++i) {
        const laymor::PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(i)];
        EXPECT_NEAR((it.minX + it.maxX) / 2, centres[static_cast<std::size_t>(i)].x, 0.01) << i;
        EXPECT_NEAR((it.minY + it.maxY) / 2, centres[static_cast<std::size_t>(i)].y, 0.01) << i;
    }
    ExpectSoundAndComplete("the chosen result");
    SaveAndReopen("result.dsp", "result.dsp");
    Shot("engine_nesting_scenario");

    // Place All: every copy of the bar's piece in rows.
    const std::string rows20 = MakeOrder("rows.dsp", {laymortest::Rect(0, 0, 20, 10)}, 16);
    AnswerFileDialog(rows20);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_FALSE(laymor::PieceBar().slots.empty());
    EXPECT_FALSE(main->QueryCommand(5233).enabled);  // no piece chosen in the bar
    platform::Window* slot = laymor::PieceBar().slots[0].get();
    ASSERT_TRUE(platform::qt::SendMouse(*slot, platform::MouseEvent::LDown, {10, 10}, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*slot, platform::MouseEvent::LUp, {10, 10}, 0));
    Pump();
    ASSERT_EQ(laymor::GetSelectedPieceIndex(), 0);
    EXPECT_TRUE(main->QueryCommand(5233).enabled);
    ASSERT_TRUE(Key('P', platform::MK_SHIFT | unsigned{platform::MK_CONTROL} | platform::MK_ALT));
    ASSERT_EQ(Marker().Items.count, 16);
    ExpectSoundAndComplete("Place All");
    EXPECT_FALSE(main->QueryCommand(5233).enabled);  // nothing left to place
    EXPECT_LT(UsedLength(), 45.0);                   // two columns of ten and a third begun, not a long strip
    SaveAndReopen("rows-placed.dsp", "rows-placed.dsp");
}

}  // namespace
