// A marker maker's session with the program's own nestings: an order saved with the
// Standard method is nested by Start AutoNesting and saved; with Quick the same; Stripe
// Adjust on over a stripe repeat, Continue runs Pavro for the time the AUTO_PAVRO dialog
// is given (0.1 min) and the matched pieces lie on their stripes; AutoNesting to Separate
// Blocks with Separate Bundles lays every bundle in a box of its own; a run stopped midway
// by Esc keeps what it placed; pieces that lock into each other's notches and steps, nested
// by Pavro over a stripe repeat, lie apart. Every file written is opened again and judged:
// no piece over another (GEOS), quantities, density, and the board draws the pieces.
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "laymor/dialogs/StripesDialog.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/placement/StripeMatching.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/EscWhen.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/SampleOrders.h"
#include "platform/qt/QtBackend.h"

namespace own_nesting_scenario {

using laymor::Marker;
namespace fs = std::filesystem;

using laymortest::EscWhen;

double LargestOverlap() { return laymortest::MarkerGeos().LargestOverlap(laymortest::PlacedOutlines()); }

class OwnNestingScenarioTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
    }
    // A sample order (the garments unless named) as a marker of two sizes of three bundles,
    // nothing placed, saved with the nesting method; with stripes, a 5 x 4 cm check and the
    // first piece related.
    std::string MakeOrder(const std::string& name, int method, bool stripes,
                          const char* sample = "garments.json")
    {
        laymor::NewMarker(1);
        pieceArea = laymortest::LoadSampleOrder(laymortest::ReadSampleOrder(sample));
        laymor::MarkerState& m = Marker();
        m.NestingWindow.active = 0;
        const int style = laymortest::AddStyle("Shirt", 2, 3);
        for (int i = 0; i < m.Pieces.count; ++i) {
            laymor::PieceRecord* p = laymor::PieceAt(i);
            p->styleIndex = style;
            p->sizeIndex = i % 2;
            p->pieceNumber = i / 2 + 1;
            p->quantityPerGarment = 1;
        }
        if (stripes) {
            m.Stripes = laymor::StripeValues{5.0, 1.0, 0, 4.0, 0.5, 0};
            laymor::PieceRecord* front = laymor::PieceAt(0);
            front->stripeMatchMode = 100;
            front->stripeOffsetX = 2.0;
            front->stripeOffsetY = 1.0;
        }
        laymor::MarkerFile().NestingMethod = method;
        laymor::CountAllPlacedInstances(0);
        const std::string path = env.Path(name);
        EXPECT_TRUE(laymor::SaveMarkerFile(path.c_str()));
        laymor::NewMarker(1);
        return path;
    }
    void Open(const std::string& path)
    {
        if (Marker().MarkerModified && Marker().Pieces.count > 0)
            AnswerMessageBox(platform::IDNO);
        AnswerFileDialog(path);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(laymor::ClassicLayer().CurrentMarkerPath, path);
    }
    int Remaining()
    {
        laymor::CountAllPlacedInstances(0);
        int left = 0;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            left += std::max(0, laymor::GetRemainingCount(laymor::PieceAt(i)));
        return left;
    }
    void SaveAs(const std::string& path)
    {
        AnswerFileDialog(path);
        if (Remaining() > 0)
            AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"File", "Save As..."}));
        ASSERT_TRUE(fs::is_regular_file(path));
    }
    // Opens a written file and judges it: no overlap, the pieces left to place, the density.
    void Judge(const std::string& path, int remaining, double minDensity)
    {
        SCOPED_TRACE(path);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        ASSERT_TRUE(Choose({"File", "New"}));
        const platform::Bitmap empty = Grab();
        Open(path);
        ASSERT_GT(Marker().Items.count, 0);
        EXPECT_LT(LargestOverlap(), 0.05);
        if (remaining >= 0) {
            EXPECT_EQ(Remaining(), remaining);
        } else {
            EXPECT_GT(Remaining(), 0);
        }
        const double density = pieceArea / (laymor::GetMarkerUsedLength(1) * Marker().MarkerWidth);
        EXPECT_GT(density, minDensity);
        EXPECT_GT(ChangedPixels(empty, Grab()), 500);
    }
    double pieceArea = 0.0;
};

TEST_F(OwnNestingScenarioTest, StandardQuickPavroBoxesAndAStoppedRun)
{
    const std::string standard = MakeOrder("standard.dsp", laymor::NestStandard, false);
    const std::string quick = MakeOrder("quick.dsp", laymor::NestStandardQuick, false);
    const std::string striped = MakeOrder("striped.dsp", laymor::NestStandard, true);

    // Standard: Start AutoNesting runs the strip nesting step by step to the end.
    for (const std::string& order : {standard, quick}) {
        Open(order);
        const platform::Bitmap before = Grab();
        ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
        ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
        EXPECT_EQ(Remaining(), 0);
        {
            laymor::MarkerState& m = Marker();
            std::printf("marker %.1f x %.1f window %.1f %.1f %.1f %.1f active %d items %d\n", m.MarkerLength,
                        m.MarkerWidth, m.NestingWindow.x0, m.NestingWindow.y0, m.NestingWindow.x1,
                        m.NestingWindow.y1, m.NestingWindow.active, m.Items.count);
            for (int i = 0; i < m.Pieces.count; ++i)
                std::printf("piece %d placed %d of %d class %d\n", i, laymor::PieceAt(i)->placedCount,
                            laymor::PieceAt(i)->quantity, laymor::PieceAt(i)->nestClass);
            for (int i = 0; i < m.Items.count; ++i)
                std::printf("item %d %.1f %.1f %.1f %.1f\n", i, double{m.Items.items[i].minX},
                            double{m.Items.items[i].minY}, double{m.Items.items[i].maxX},
                            double{m.Items.items[i].maxY});
        }
        EXPECT_GT(ChangedPixels(before, Grab()), 500);
        const std::string result = env.Path(order == standard ? "standard-nested.dsp" : "quick-nested.dsp");
        SaveAs(result);
        Judge(result, 0, 0.5);
        if (order == standard)
            Shot("own_nesting_standard");
    }

    // Stripe Adjust on over a stripe repeat: Continue runs Pavro for 0.1 minute.
    Open(striped);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    ASSERT_EQ(Marker().StripeAdjust, 1);
    bool asked = false;
    AnswerDialog([&asked](platform::Dialog& d) {
        asked = true;
        EXPECT_EQ(d.GetDlgItemText(4596), "1");
        d.SetDlgItemText(4596, "0.1");
        d.SendCommand(platform::IDOK);
    });
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Choose({"Nesting", "Continue"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    EXPECT_TRUE(asked);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(Remaining(), 0);
    int matched = 0;
    for (int i = 0; i < Marker().Items.count; ++i) {
        if (Marker().Items.items[static_cast<std::size_t>(i)].piece != laymor::PieceAt(0))
            continue;
        double offsets[1][2] = {{0, 0}};
        ASSERT_TRUE(laymor::ComputeItemStripeMatch(offsets, i, 0, 1));
        EXPECT_LT(std::hypot(offsets[0][0], offsets[0][1]), 0.001) << i;
        ++matched;
    }
    EXPECT_EQ(matched, 3);
    const std::string pavro = env.Path("striped-pavro.dsp");
    SaveAs(pavro);
    Judge(pavro, 0, 0.5);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    ASSERT_EQ(Marker().StripeAdjust, 0);

    // Nesting into boxes with Separate Bundles: every bundle in a box of its own.
    Open(standard);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(4700), platform::BST_CHECKED);
        d.CheckDlgButton(4704, platform::BST_CHECKED);
        d.SetDlgItemText(4702, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "AutoNesting to Separate Blocks..."}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    EXPECT_EQ(Remaining(), 0);
    // Each bundle's three pieces apart from the next bundle's: six boxes of three.
    EXPECT_EQ(Marker().Items.count, 18);
    const std::string boxes = env.Path("boxes.dsp");
    SaveAs(boxes);
    Judge(boxes, 0, 0.2);

    // A run stopped by Esc midway keeps what it placed.
    Open(standard);
    EscWhen esc(
        *main->View(), [] { return Marker().NestingBusyState != 0 && Marker().Items.count >= 4; }, 5);
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&] { return esc.pressed() && Marker().NestingBusyState == 0; }, 60));
    EXPECT_FALSE(main->QueryCommand(60).enabled);
    EXPECT_GT(Remaining(), 0);
    const std::string stopped = env.Path("stopped.dsp");
    SaveAs(stopped);
    Judge(stopped, -1, 0.0);
}

}  // namespace own_nesting_scenario
namespace own_nesting_scenario {

TEST_F(OwnNestingScenarioTest, EscStopsPavroAtOnceAndKeepsItsLastPass)
{
    const std::string striped = MakeOrder("striped.dsp", laymor::NestStandard, true);
    Open(striped);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(4596, "1");
        d.SendCommand(platform::IDOK);
    });
    EscWhen esc(
        *main->View(), [] { return Marker().NestingBusyState == 5 && Marker().Items.count > 0; }, 5);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Choose({"Nesting", "Continue"}));
    ASSERT_TRUE(WaitFor([&] { return esc.pressed() && Marker().NestingBusyState == 0; }, 30));
    // A minute's budget, ended by the key long before.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_GT(Marker().Items.count, 0);
    EXPECT_FALSE(laymor::MatchRun().prepared);
    EXPECT_EQ(laymor::EngineNesting().NestingProgress, -1);
    EXPECT_LT(LargestOverlap(), 0.05);
    EXPECT_FALSE(main->QueryCommand(60).enabled);
}

// Over a stripe repeat Pavro steps over the places a repeat at a time; the T- and Z-shaped
// pieces that lock into each other's notches must still come out apart (the arm of one had
// stood 3 cm into the step of the other).
TEST_F(OwnNestingScenarioTest, PavroOverAStripeRepeatLaysInterlockingPiecesApart)
{
    const std::string order = MakeOrder("interlock.dsp", laymor::NestStandard, false, "interlock.json");
    Open(order);
    // A 4 cm repeat defined in the stripe dialog, Stripe Adjust on.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcStripeF, "4");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
    ASSERT_DOUBLE_EQ(Marker().Stripes.xStep, 4);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    ASSERT_EQ(Marker().StripeAdjust, 1);
    // Pavro's passes counted by a clock that moves on at every reading: the same passes on
    // any machine.
    static unsigned now;
    now = 1000;
    laymor::EngineNesting().TickCount = [] { return now += 100; };
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(4596, "0.2");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Continue"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    laymor::EngineNesting().TickCount = nullptr;
    EXPECT_EQ(Remaining(), 0);
    const std::string pavro = env.Path("interlock-pavro.dsp");
    SaveAs(pavro);
    Judge(pavro, 0, 0.5);
}

}  // namespace own_nesting_scenario
