// Nesting from the menus on the garments order as the suite's sample run leaves it:
// laymor-nest's marker written as a marker file (dsp-from-nest's layout), its length the
// marker's defined length. The marker maker opens it, clears it, picks the method in
// AutoNesting Setup and starts AutoNesting: the engine lays every piece inside the
// defined length and takes the time given; a length too short for the order says how
// many pieces are left off and leaves Place All to take them on; one Undo takes the whole
// nest off.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "laymor/dsptools/NestLayout.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/testing/EscWhen.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/SampleOrders.h"
#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/NestOutput.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;

constexpr int kStandard = 4474;
constexpr int kTextile = 4475;
constexpr int kQuick = 4472;

class NestingMenuProgramTest : public laymortest::LaymorProgramTest {
protected:
    // laymor-nest's marker of the garments order in `seconds`, written as the sample run
    // writes it, the defined length `factor` times laymor-nest's; that length.
    double WriteSampleMarker(const std::string& path, int seconds, double factor)
    {
        const NestInstance inst = laymortest::ReadSampleOrder("garments.json");
        std::string json;
        const auto watch = [&](const NestRun& run, bool best) {
            const NWorld* w = LaymorWorld();
            std::vector<int> ids(NWorld::kMaxInsts + 1), flips(ids.size()), folds(ids.size());
            std::vector<NPoint> centres(ids.size());
            std::vector<double> angles(ids.size());
            double length = 0;
            int count = 0;
            if (best && w != nullptr &&
                NGetNest(0, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                         &count))
                json = PlacementsJson(*w, inst, run.length, run.density, count, ids, centres, angles);
        };
        NestBudget budget;
        budget.seconds = seconds;
        const NestRun best = DriveEngine(inst, budget, watch);
        EXPECT_TRUE(best.Complete());
        NestResult result = ParseNestResult(json);
        result.length = best.length * factor;
        if (factor < 1)
            result.placements.clear();  // laymor-nest's own marker would not fit
        EXPECT_TRUE(laymor::SaveMarkerLayout(path.c_str(), laymor::NestLayout(inst, result, "garments")));
        platform::ResetRegisteredState();
        return result.length;
    }
    // Marker > Clear Marker, its question (asked of a changed marker) answered OK.
    void ClearMarker()
    {
        if (Marker().Items.count > 0 && Marker().MarkerModified)
            AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Marker", "Clear Marker"}));
        ASSERT_EQ(Marker().Items.count, 0);
    }
    void ChooseMethod(int button)
    {
        AnswerDialog([button](platform::Dialog& d) {
            for (int id : {kStandard, kTextile, kQuick})
                d.CheckDlgButton(id, platform::BST_UNCHECKED);
            d.CheckDlgButton(button, platform::BST_CHECKED);
            d.SendCommand(button);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Nesting", "AutoNesting Setup..."}));
    }
    // Start AutoNesting, the engine's dialog given `minutes`; the seconds the run took.
    double StartAutoNesting(const char* minutes)
    {
        if (laymor::MarkerFile().NestingMethod == laymor::NestExtended)
            AnswerDialog([minutes](platform::Dialog& d) {
                d.SetDlgItemText(4596, minutes);
                d.SendCommand(platform::IDOK);
            });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
        EXPECT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 300));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // No piece over another (GEOS), every piece inside the defined length and width.
    static void ExpectSound()
    {
        laymortest::MarkerGeos geos;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 0.05);
        laymortest::ExpectItemsInsideMarker(Marker().MarkerLength);
    }
    std::string Status() const { return main->GetPaneText(0); }
};

TEST_F(NestingMenuProgramTest, EngineLaysTheWholeOrderInTheDefinedLengthInTheTimeGiven)
{
    const std::string path = env.Path("garments.dsp");
    // laymor-nest's one-second marker, 1 % longer: its own three-second markers of seeds
    // 0-5 lie 0-1.4 % below its one-second ones, so the program's three seconds must reach
    // it on any machine, loaded or not, where the bare length is a coin toss on two cores.
    const double length = WriteSampleMarker(path, 1, 1.01);
    Start("\"" + path + "\"");
    ASSERT_EQ(Marker().Items.count, 18);
    ASSERT_NEAR(Marker().MarkerLength, length, 0.002);
    ClearMarker();
    const platform::Bitmap empty = Grab();
    ChooseMethod(kTextile);
    ASSERT_EQ(laymor::MarkerFile().NestingMethod, laymor::NestExtended);

    const double seconds = StartAutoNesting("0.05");  // three seconds
    EXPECT_GE(seconds, 0.95 * 3);
    ASSERT_EQ(Marker().Items.count, 18);
    ExpectSound();
    EXPECT_NE(Status().find("Placed:18"), std::string::npos) << Status();
    EXPECT_GT(ChangedPixels(empty, Grab()), 500);

    // One Undo takes the whole nest off, Redo puts it back.
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, 0);
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, 18);
}

// A defined length the order cannot fill: by its area (the length as it is filled), and
// by its shapes (the area would do, laymor-nest's layout is longer). Each method says how
// many pieces are left off; Place All is enabled for a piece with copies left; one Undo
// takes the nest off.
TEST_F(NestingMenuProgramTest, ShortLengthSaysWhatIsLeftOffAndUndoTakesTheNestOff)
{
    const std::string path = env.Path("short.dsp");
    WriteSampleMarker(path, 2, 0.9);
    Start("\"" + path + "\"");
    for (const int method : {kTextile, kStandard}) {
        SCOPED_TRACE(method);
        ClearMarker();
        ChooseMethod(method);
        AnswerMessageBox(platform::IDOK);
        StartAutoNesting("0.03");
        const int placed = Marker().Items.count;
        ASSERT_GT(placed, 0);
        ASSERT_LT(placed, 18);
        ExpectSound();
        const std::string said = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(said.find(std::to_string(18 - placed) + " of the 18 pieces are left off"),
                  std::string::npos)
            << said;
        EXPECT_NE(Status().find("Placed:" + std::to_string(placed)), std::string::npos) << Status();
        EXPECT_TRUE(main->QueryCommand(5233).enabled) << "Place All";
        const int chosen = laymor::GetSelectedPieceIndex();
        ASSERT_GE(chosen, 0);
        EXPECT_GT(laymor::GetRemainingCount(laymor::PieceAt(chosen)), 0);

        ASSERT_TRUE(Choose({"Marker", "Undo"}));
        EXPECT_EQ(Marker().Items.count, 0);
        ASSERT_TRUE(Choose({"Marker", "Redo"}));
        EXPECT_EQ(Marker().Items.count, placed);
    }
}

}  // namespace

namespace {

// The Standard method on the cleared garments order at lengths a little above sample
// markers' (laymor-nest's 150.416 of five seconds, 151.02 of one): every piece of the order
// is laid inside the defined length, the status line says so, and the marker saved and
// opened again holds them all. Where the columns leave pieces off, the run does not stop
// short with room left on the marker. (At the sample markers' own lengths the few seconds
// the engine has for the leftovers lay the whole order in about three runs of four at
// 150.416 and eleven of twelve at 151.02, a search against the clock on a loaded machine:
// not a figure to hold a test to.)
TEST_F(NestingMenuProgramTest, StandardLaysTheWholeOrderInTheDefinedLength)
{
    const NestInstance inst = laymortest::ReadSampleOrder("garments.json");
    for (const double length : {151.5, 152.5}) {
        SCOPED_TRACE(length);
        const std::string path = env.Path("garments" + std::to_string(length) + ".dsp");
        NestResult order;
        order.length = length;
        ASSERT_TRUE(laymor::SaveMarkerLayout(path.c_str(), laymor::NestLayout(inst, order, "garments")));
        if (main == nullptr) {
            platform::ResetRegisteredState();
            Start("\"" + path + "\"");
        } else {
            AnswerFileDialog(path);
            ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        }
        ASSERT_NEAR(Marker().MarkerLength, length, 0.002);
        ClearMarker();
        const platform::Bitmap empty = Grab();
        if (laymor::MarkerFile().NestingMethod != laymor::NestStandard) {
            ChooseMethod(kStandard);
            ASSERT_EQ(laymor::MarkerFile().NestingMethod, laymor::NestStandard);
            AnswerMessageBox(platform::IDOK);
        }
        StartAutoNesting("0");
        EXPECT_EQ(Marker().Items.count, 18);
        ExpectSound();
        EXPECT_NE(Status().find("Placed:18"), std::string::npos) << Status();
        EXPECT_GT(ChangedPixels(empty, Grab()), 500);

        const std::string nested = env.Path("nested" + std::to_string(length) + ".dsp");
        AnswerFileDialog(nested);
        ASSERT_TRUE(Choose({"File", "Save As..."}));
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        ASSERT_TRUE(Choose({"File", "New"}));
        ASSERT_EQ(Marker().Items.count, 0);
        AnswerFileDialog(nested);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        EXPECT_EQ(Marker().Items.count, 18);
        EXPECT_NEAR(Marker().MarkerLength, length, 0.002);
        ExpectSound();
    }
}

// Esc while the engine takes the pieces the columns left: the run stops there and the
// marker is sound, with at least what the columns had placed.
TEST_F(NestingMenuProgramTest, EscStopsTheStandardRunWhileTheEngineTakesItsLeftovers)
{
    const std::string path = env.Path("garments.dsp");
    NestResult order;
    order.length = 150.416;
    ASSERT_TRUE(laymor::SaveMarkerLayout(
        path.c_str(), laymor::NestLayout(laymortest::ReadSampleOrder("garments.json"), order, "garments")));
    platform::ResetRegisteredState();
    Start("\"" + path + "\"");
    ClearMarker();
    ChooseMethod(kStandard);
    int columns = 0;
    laymortest::EscWhen esc(
        *main->View(),
        [&columns] {
            if (Marker().NestingBusyState == 1)
                columns = Marker().Items.count;
            return Marker().NestingBusyState == 2;
        },
        5);
    EXPECT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&esc] { return esc.pressed() && Marker().NestingBusyState == 0; }, 60));
    EXPECT_FALSE(main->QueryCommand(60).enabled) << "Stop";
    EXPECT_GE(Marker().Items.count, columns);
    EXPECT_GE(columns, 10);
    ExpectSound();
}

}  // namespace
