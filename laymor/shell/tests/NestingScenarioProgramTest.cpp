// A marker maker's session in the running program: a marker opened through File Open, Auto
// Save of Markers switched on and AutoNesting started (full markers saved as numbered
// files while nesting goes on), Esc stopping the run, a second marker merged, Save As,
// and the saved marker opened again: the same pieces at the same places, none over
// another (GEOS), and drawn on the board.
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/testing/EscWhen.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

using laymortest::EscWhen;

class NestingScenarioProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
    }
    // A marker of 120 x 100 with an order of four pieces, each four times, nothing placed;
    // or, placed, one copy of each in a row.
    std::string MakeFixture(const std::string& name, bool placed)
    {
        laymor::NewMarker(1);
        laymor::MarkerState& m = Marker();
        m.MarkerLength = 120;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 120, 0, 100, 0};
        const int style = laymortest::AddStyle("Shirt", 1, 1);
        const std::vector<std::vector<InterfacePoint>> outlines = {
            laymortest::Rect(0, 0, 40, 30),
            laymortest::Rect(0, 0, 30, 20),
            laymortest::Rect(0, 0, 25, 25),
            {{0, 0}, {30, 0}, {0, 30}},
        };
        double x = 0;
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(outlines[i]);
            piece->styleIndex = style;
            piece->sizeIndex = 0;
            piece->quantity = placed ? 1 : 4;
            piece->rotationAllowance = 1;
            laymor::SetField(piece->name, ("Part" + std::to_string(i)).c_str());
            if (placed) {
                laymor::UpdateItemBounds(laymortest::PlacePiece(piece, x, 0), 0);
                x += 45;
            } else {
                laymor::AppendPiece(piece);
            }
        }
        laymor::CountAllPlacedInstances(0);
        const std::string path = env.Path(name);
        EXPECT_TRUE(laymor::SaveMarkerFile(path.c_str()));
        laymor::NewMarker(1);
        return path;
    }
    void ExpectNoOverlap(const char* what) { laymortest::ExpectPlacedItemsApart(what); }
    void AnswerIncompleteSolution()
    {
        laymor::CountAllPlacedInstances(0);
        int total = 0, surplus = 0, placed = 0;
        laymor::GetMarkerCompletion(&total, &surplus, &placed);
        if (placed - surplus < total)
            AnswerMessageBox(platform::IDOK);
    }
};

TEST_F(NestingScenarioProgramTest, OpenAutoNestWithSavesStopMergeSaveAsAndReopen)
{
    const std::string shirt = MakeFixture("shirt.dsp", false);
    const std::string second = MakeFixture("second.dsp", true);

    // File Open.
    AnswerFileDialog(shirt);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(laymor::ClassicLayer().CurrentMarkerPath, shirt);
    ASSERT_EQ(Marker().Pieces.count, 4);
    ASSERT_EQ(Marker().Items.count, 0);

    // Auto Save of Markers: the dialog proposes the marker's next numbered name; OK keeps
    // the marker's own name.
    AnswerDialog([this](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(600), env.Path("shirt--1.dsp"));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Auto Save of Markers..."}));
    ASSERT_EQ(laymor::MarkerSettings().AutoSaveFullMarkers, 1);

    // Start AutoNesting: runs of two seconds; the first full marker is saved as shirt-1,
    // and Esc stops the run that follows it.
    laymor::EngineNesting().VorelTime = -2;
    const std::string first = env.Path("shirt-1.dsp");
    // Checked at every pump of the run: the run after the first marker may take less than
    // any timer period.
    EscWhen esc(
        *main->View(), [&first] { return fs::exists(first) && Marker().NestingBusyState != 0; }, 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&] { return esc.pressed() && Marker().NestingBusyState == 0; }, 60));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    ASSERT_TRUE(fs::is_regular_file(first));
    EXPECT_FALSE(main->QueryCommand(60).enabled);
    // The board goes on under the last numbered name (the run after the first marker may
    // have completed the order before Esc).
    const std::string next = env.Path("shirt-2.dsp");
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, fs::exists(next) ? next : first);
    ExpectNoOverlap("the stopped run");

    // Merge the second marker after the nested pieces.
    const int nested = Marker().Items.count;
    double usedLength = 0;
    for (int i = 0; i < nested; ++i)
        usedLength = std::max<double>(usedLength, Marker().Items.items[static_cast<std::size_t>(i)].maxX);
    AnswerFileDialog(second);
    ASSERT_TRUE(Choose({"File", "Merge Several Markers..."}));
    ASSERT_EQ(Marker().Items.count, nested + 4);
    for (int i = nested; i < Marker().Items.count; ++i)
        EXPECT_GE(Marker().Items.items[static_cast<std::size_t>(i)].minX, usedLength - 1e-6);
    ExpectNoOverlap("after the merge");

    // Save As, then open it again.
    const std::string result = env.Path("result.dsp");
    AnswerFileDialog(result);
    AnswerIncompleteSolution();
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    ASSERT_TRUE(fs::is_regular_file(result));
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, result);
    EXPECT_EQ(Marker().MarkerModified, 0);
    std::vector<laymor::PlacedItem> before(Marker().Items.items.begin(),
                                           Marker().Items.items.begin() + Marker().Items.count);

    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_EQ(Marker().Items.count, 0);
    const platform::Bitmap empty = Grab();
    AnswerFileDialog(result);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, static_cast<int>(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        const laymor::PlacedItem& now = Marker().Items.items[i];
        EXPECT_NEAR(now.transform.dx, before[i].transform.dx, 1e-6) << i;
        EXPECT_NEAR(now.transform.dy, before[i].transform.dy, 1e-6) << i;
        EXPECT_NEAR(now.transform.angle, before[i].transform.angle, 1e-6) << i;
        EXPECT_EQ(now.transform.flipped, before[i].transform.flipped) << i;
    }
    ExpectNoOverlap("reopened");
    // The board shows the pieces.
    const platform::Bitmap shown = Grab();
    EXPECT_GT(ChangedPixels(empty, shown), 500);
    Shot("nesting_scenario");

    // The numbered file opens as a marker with no piece over another.
    AnswerFileDialog(first);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    EXPECT_GT(Marker().Items.count, 0);
    ExpectNoOverlap("shirt-1.dsp");
}

// The run's last marker, which completes the order, stays on the board under its own
// numbered name: File > Save writes it there, and the marker saved before it keeps its
// bytes (the board kept the name before it, and a Save wrote the last marker over it).
TEST_F(NestingScenarioProgramTest, TheLastAutoSavedMarkerKeepsItsOwnName)
{
    const std::string shirt = MakeFixture("shirt.dsp", false);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"Nesting", "Auto Save of Markers..."}));
    laymor::EngineNesting().VorelTime = -2;
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    const auto numbered = [this](int n) { return env.Path("shirt-" + std::to_string(n) + ".dsp"); };
    int saved = 0;
    while (fs::exists(numbered(saved + 1)))
        ++saved;
    ASSERT_GE(saved, 2) << "the order takes more than one marker";
    ASSERT_GT(Marker().Items.count, 0);
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, numbered(saved));
    const std::string before = env.ReadFile(numbered(saved - 1));
    laymor::MoveItem(0, 0, 0);
    Marker().MarkerModified = 1;
    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_TRUE(env.ReadFile(numbered(saved - 1)) == before) << "the marker saved before the last";
    const int onBoard = Marker().Items.count;
    AnswerFileDialog(numbered(saved));
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    EXPECT_EQ(Marker().Items.count, onBoard);
    ExpectNoOverlap("the last marker");
}

}  // namespace
