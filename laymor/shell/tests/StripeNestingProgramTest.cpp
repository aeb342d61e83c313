// A marker maker on striped fabric, in the running program: the marker opens with a 10 cm
// repeat, its start reading 0; View > Stripe Lines waits for Options > Stripe Adjust; the
// front is clicked and related to the stripes (Shift+Home, offset 0); Start AutoNesting
// lays the whole order with every front on the stripes' phase, no piece over another (GEOS)
// and all inside the marker; a click on a nested front leaves it there; the saved marker
// keeps Stripe Adjust through a restart of the program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "laymor/dialogs/RelateToStripes.h"
#include "laymor/dialogs/StripesDialog.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

using namespace laymor;

namespace {

constexpr double kRepeat = 10, kStart = 0;
constexpr int kHome = 0x24;

class StripeNestingProgramTest : public laymortest::LaymorProgramTest {
protected:
    // An order of 200 x 150 cm on a 10 cm plaid: three fronts (one placed off the phase, a
    // button inside), three backs and two sleeves; Stripe Adjust off.
    std::string StripedOrder(double length = 200)
    {
        MarkerLayout layout = laymortest::ShirtLayout("striped", length, 150);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 40), 3},
                         {"Back", laymortest::Rect(0, 0, 35, 45), 3},
                         {"Sleeve", {{0, 0}, {40, 0}, {30, 25}, {10, 25}}, 2}};
        layout.placements = {{0, 13.7, 52.4, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        MarkerState& m = Marker();
        m.Stripes = StripeValues{kRepeat, kStart, 0, 0, 0, 0};
        m.StripeAdjust = 0;
        laymortest::AddInternal(m.Pieces.handles[0], InternalButton, 15, 20, 15, 20, 0.5);
        return SavedMarkerFile("striped");
    }
    static PieceRecord* Front() { return Marker().Pieces.handles[0]; }
    // How far a front's left edge lies from the plaid's phase, cm (the fronts are a whole
    // number of repeats wide, so either edge tells in every orientation).
    static double PhaseMiss(const PlacedItem& item)
    {
        const double r = std::fmod(item.minX - kStart, kRepeat);
        const double miss = r < 0 ? r + kRepeat : r;
        return std::min(miss, kRepeat - miss);
    }
    static platform::Point CentreOf(const PlacedItem& item)
    {
        return laymortest::BoardPixel((item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2);
    }
    // The marker judged: no piece over another (GEOS), every item inside the marker.
    static void ExpectSound(const char* what)
    {
        SCOPED_TRACE(what);
        const MarkerState& m = Marker();
        EXPECT_LT(laymortest::MarkerGeos().OverlapArea(laymortest::PlacedOutlines()), 0.05);
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
            EXPECT_GE(it.minX, -0.001) << i;
            EXPECT_GE(it.minY, -0.001) << i;
            EXPECT_LE(it.maxX, m.MarkerLength + 0.001) << i;
            EXPECT_LE(it.maxY, m.MarkerWidth + 0.001) << i;
        }
    }
};

// The matching nesting tells what it leaves off in the marker's length, as the other
// nestings do (it said nothing: the status line's count was all there was).
TEST_F(StripeNestingProgramTest, TheMatchingNestingTellsWhatItLeavesOff)
{
    Start(StripedOrder(60));
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    AnswerMessageBox(platform::IDOK);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(4596, "0.02");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    ASSERT_LT(Marker().Items.count, 8) << "the marker holds the whole order: nothing is left off";
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              std::to_string(8 - Marker().Items.count) +
                  " of the 8 pieces are left off: the marker's length does not hold them.");
    ExpectSound("nested");
}

// The nesting into separate blocks tells what it leaves off as well.
TEST_F(StripeNestingProgramTest, TheNestingIntoBlocksTellsWhatItLeavesOff)
{
    Start(StripedOrder(60));
    AnswerMessageBox(platform::IDOK);
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(4700, platform::BST_CHECKED);  // the quick algorithm
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "AutoNesting to Separate Blocks..."}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    ASSERT_LT(Marker().Items.count, 8) << "the marker holds the whole order: nothing is left off";
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              std::to_string(8 - Marker().Items.count) +
                  " of the 8 pieces are left off: the marker's length does not hold them.");
    ExpectSound("nested into blocks");
}

TEST_F(StripeNestingProgramTest, RelatedFrontsAreNestedOnThePhaseAndStayThere)
{
    const std::string path = StripedOrder();
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 1);
    ASSERT_DOUBLE_EQ(m.Stripes.xStep, kRepeat);

    // The definition as the marker brought it: the plaid starts at 0, there is no stripe.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IdcStripeF), "10");
        EXPECT_EQ(d.GetDlgItemText(IdcStripeXStart), "0");
        EXPECT_EQ(d.GetDlgItemText(IdcStripeYStart), "");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));

    // The board draws stripes only with Stripe Adjust on: Stripe Lines waits for it.
    EXPECT_FALSE(main->QueryCommand(5125).enabled);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    ASSERT_EQ(m.StripeAdjust, 1);
    EXPECT_TRUE(main->QueryCommand(5125).enabled);

    // The front clicked and related to the plaid at its lower left corner, offset 0.
    platform::Window* board = ClassicLayer().BoardWindow;
    laymortest::ClickOnBoard(board, CentreOf(m.Items.items[0]));
    Pump();
    ASSERT_TRUE(m.Items.items[0].flags & ItemSelected);
    bool related = false;
    AnswerDialog([&related](platform::Dialog& d) {
        related = true;
        EXPECT_EQ(d.GetWindowText(), "Relate Piece to Stripes");
        d.CheckDlgButton(IdcRelateUseX, platform::BST_CHECKED);
        d.SendCommand(IdcRelateUseX, platform::BN_CLICKED);
        d.SetDlgItemText(IdcRelateOffsetX, "0");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key(kHome, platform::MK_SHIFT));
    ASSERT_TRUE(related);
    EXPECT_EQ(Front()->stripeMatchMode, 101);
    EXPECT_LT(PhaseMiss(m.Items.items[0]), 0.01);

    // Start AutoNesting: the marker cleared (Yes), the matching nesting for a tenth of a
    // minute lays the whole order.
    AnswerMessageBox(platform::IDYES);
    bool timed = false;
    AnswerDialog([&timed](platform::Dialog& d) {
        timed = true;
        d.SetDlgItemText(4596, "0.1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&m] { return m.NestingBusyState == 0; }, 60));
    EXPECT_TRUE(timed) << "Start AutoNesting asks for the matching nesting's time";
    CountAllPlacedInstances(0);
    int total = 0, surplus = 0, placed = 0;
    GetMarkerCompletion(&total, &surplus, &placed);
    EXPECT_EQ(placed, 8);
    int fronts = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (it.piece != Front())
            continue;
        ++fronts;
        EXPECT_LT(PhaseMiss(it), 0.01) << "front " << i << " at " << it.minX;
    }
    EXPECT_EQ(fronts, 3);
    ExpectSound("nested");

    // A click on each nested front with Stripe Adjust on leaves it where it lies.
    for (int i = 0; i < m.Items.count; ++i) {
        if (m.Items.items[static_cast<std::size_t>(i)].piece != Front())
            continue;
        const PlacedItem before = m.Items.items[static_cast<std::size_t>(i)];
        laymortest::ClickOnBoard(board, CentreOf(before));
        Pump();
        const PlacedItem& after = m.Items.items[static_cast<std::size_t>(i)];
        EXPECT_NEAR(after.minX, before.minX, 1e-6) << i;
        EXPECT_NEAR(after.minY, before.minY, 1e-6) << i;
    }
    ExpectSound("clicked");

    // Saved; the program started again on the file keeps Stripe Adjust and the stripes.
    const std::string nested = env.Path("nested.dsp");
    AnswerFileDialog(nested);
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    Restart(nested);
    EXPECT_EQ(Marker().StripeAdjust, 1);
    EXPECT_TRUE(main->QueryCommand(54).checked);
    EXPECT_DOUBLE_EQ(Marker().Stripes.xStep, kRepeat);
    EXPECT_EQ(Marker().Items.count, m.Items.count);
}

}  // namespace
