// A marker maker on striped fabric, in the running program: a marker with stripes and a
// piece related to them opens; Options, Stripe Adjust switches matching on (the board
// shows the stripes); another copy of the piece is placed and lands on the stripe phase;
// Ctrl+S saves it, and the saved file holds the matched place. The zoom view shows the
// new copy where the board has it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/StripesDialog.h"
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/placement/StripeDefinition.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/ZoomView.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

using namespace laymor;

namespace {

constexpr double kXStep = 7, kYStep = 9, kXStart = 1.5, kYStart = 2.5;
constexpr double kRelationX = 3, kRelationY = 4;

class StripeScenarioTest : public laymortest::LaymorProgramTest {
protected:
    std::string StripedMarker()
    {
        MarkerLayout layout = laymortest::ShirtLayout("striped", 300, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 3},
                         {"Back", laymortest::Rect(0, 0, 20, 20), 1}};
        layout.placements = {{0, 10, 10, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        RelateToStripes(1);
        return SavedMarkerFile("striped");
    }
    // The marker's stripes, and its first `pieces` pieces related to them.
    static void RelateToStripes(int pieces)
    {
        MarkerState& m = Marker();
        m.Stripes = StripeValues{kXStep, kXStart, 0, kYStep, kYStart, 0};
        for (int i = 0; i < pieces; ++i) {
            PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
            piece->stripeMatchMode = 100;
            piece->stripeOffsetX = kRelationX;
            piece->stripeOffsetY = kRelationY;
        }
    }
    // How far an item's centre lies from the phase its relation names, cm.
    static double PhaseMiss(const PlacedItem& item)
    {
        const double cx = (item.minX + item.maxX) / 2, cy = (item.minY + item.maxY) / 2;
        const double i = (cx - kXStart - kRelationX) / kXStep, j = (cy - kYStart - kRelationY) / kYStep;
        return std::hypot((i - std::round(i)) * kXStep, (j - std::round(j)) * kYStep);
    }
    static std::uint32_t Pixel(const platform::Bitmap& b, platform::Point p)
    {
        return b.pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(b.width) +
                        static_cast<std::size_t>(p.x)] &
               0xFFFFFFu;
    }
};

TEST_F(StripeScenarioTest, APlacedCopyLandsOnTheStripesAndIsSavedThere)
{
    const std::string path = StripedMarker();
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 1);
    ASSERT_DOUBLE_EQ(m.Stripes.xStep, kXStep);
    ASSERT_EQ(m.StripeAdjust, 0);
    platform::Window* board = ClassicLayer().BoardWindow;
    ASSERT_NE(board, nullptr);
    const std::optional<platform::Bitmap> plain = platform::qt::GrabWidget(*board);
    ASSERT_TRUE(plain.has_value());

    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    EXPECT_EQ(m.StripeAdjust, 1);
    EXPECT_TRUE(main->QueryCommand(54).checked);
    Pump();
    // The stripes show on the board now.
    const std::optional<platform::Bitmap> striped = platform::qt::GrabWidget(*board);
    ASSERT_TRUE(striped.has_value());
    ASSERT_EQ(striped->pixels.size(), plain->pixels.size());
    int changed = 0;
    for (std::size_t i = 0; i < plain->pixels.size(); ++i)
        changed += (plain->pixels[i] & 0xFFFFFFu) != (striped->pixels[i] & 0xFFFFFFu);
    EXPECT_GT(changed, 200);

    // Another copy of the front placed (the placing tools come with the board's commands).
    ASSERT_NE(PlacePieceOnMarker(0, 0, 1, 0, 1, 1), 0);
    ASSERT_EQ(m.Items.count, 2);
    const PlacedItem& copy = m.Items.items[1];
    EXPECT_LT(PhaseMiss(copy), 0.001);
    EXPECT_EQ(GetItemOutsideSide(1), 0);
    const double savedX = copy.transform.dx, savedY = copy.transform.dy;
    Pump();

    // The zoom view shows the copy (selected: hatched) where the board has it.
    CZoomView& zoom = *MarkerTabBar()->ZoomView();
    zoom.InvalidateBoardArea(nullptr);
    Pump();
    const std::optional<platform::Bitmap> overview = platform::qt::GrabWidget(zoom);
    ASSERT_TRUE(overview.has_value());
    UpdateBoardTransform(nullptr);
    auto overviewPoint = [&](double x, double y) {
        return zoom.BoardToOverview({WorldToScreenX(x), WorldToScreenY(y)});
    };
    // An empty stretch of the used marker (the copy is shot into place, so it is looked
    // for: a point well clear of every item's box) gives the background.
    double clearX = -1, clearY = -1;
    for (double x = 10; x < copy.maxX && clearX < 0; x += 2)
        for (double y = 10; y < m.MarkerWidth - 10 && clearX < 0; y += 2) {
            bool clear = true;
            for (int i = 0; i < m.Items.count && clear; ++i) {
                const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
                clear = x < it.minX - 8 || x > it.maxX + 8 || y < it.minY - 8 || y > it.maxY + 8;
            }
            if (clear) {
                clearX = x;
                clearY = y;
            }
        }
    ASSERT_GE(clearX, 0);
    const std::uint32_t background = Pixel(*overview, overviewPoint(clearX, clearY));
    auto marked = [&](platform::Point p) {
        int n = 0;
        for (int y = p.y - 3; y <= p.y + 3; ++y)
            for (int x = p.x - 3; x <= p.x + 3; ++x)
                n += Pixel(*overview, {x, y}) != background;
        return n;
    };
    EXPECT_GT(marked(overviewPoint((copy.minX + copy.maxX) / 2, (copy.minY + copy.maxY) / 2)), 5);
    EXPECT_EQ(marked(overviewPoint(clearX, clearY)), 0);
    Shot("stripe_scenario");

    // Saved and read back: the copy where matching put it.
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(m.MarkerModified, 0);
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, 2);
    const PlacedItem& read = Marker().Items.items[1];
    EXPECT_DOUBLE_EQ(read.transform.dx, savedX);
    EXPECT_DOUBLE_EQ(read.transform.dy, savedY);
    UpdateItemBounds(1, 0);
    EXPECT_LT(PhaseMiss(Marker().Items.items[1]), 0.001);
}

// Marker > Stripe Definition... with "Revise Pieces Placements on Marker" ticked moves the
// pieces related to the stripes onto them. Fronts laid at the marker's start and a back on
// its near side have their nearest stripe place off the fabric: each goes to an offered
// place on it instead. The marker saved after it opens again with every piece on the
// stripes, inside the marker and none over another.
// Inches, feet, yards and metres show a length to four places, the angles two: OK with the
// fields as the dialog filled them keeps the stripes, on the board and in the settings (in
// yards a 7 cm repeat shown as 0.0766 came back 7.0043 cm, 6 mm off after ten metres).
TEST_F(StripeScenarioTest, OkWithTheFieldsAsShownKeepsTheStripesInEveryUnit)
{
    Start(StripedMarker());
    MarkerState& m = Marker();
    m.Stripes.angleFromVertical = 0.1;  // radians: 5.73 degrees as the field shows it
    for (const int unit : {3, 4, 5, 6}) {
        SCOPED_TRACE(unit);
        Units().LinearUnit = unit;
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
        EXPECT_DOUBLE_EQ(m.Stripes.xStep, kXStep);
        EXPECT_DOUBLE_EQ(m.Stripes.yStep, kYStep);
        EXPECT_DOUBLE_EQ(m.Stripes.xStart, kXStart);
        EXPECT_DOUBLE_EQ(m.Stripes.yStart, kYStart);
        EXPECT_DOUBLE_EQ(m.Stripes.angleFromVertical, 0.1);
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection, "Pattern", ""),
                  "7.0000 9.0000 1.5000 2.5000 5.7296 0.0000");
    }
    // A repeat typed anew is taken as typed, in the unit.
    Units().LinearUnit = 3;
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IdcStripeF, "3");
        d.SendCommand(IdcStripeF, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
    EXPECT_NEAR(StripeDistanceF(m.Stripes), 3 * 2.54, 1e-9);
    EXPECT_NEAR(m.Stripes.yStep, kYStep, 1e-9);
    EXPECT_DOUBLE_EQ(m.Stripes.angleFromVertical, 0.1);
}

// A value typed otherwise than the field showed it but reading, at the unit's places, as the
// stored one (7 cm shown 2.7559 in and typed 2.75590, a start of 1.5 cm shown 0.5906 typed
// 0.59060, an angle of 0 typed 0.001 degrees, shown to two places): OK keeps the stripes
// as stored and leaves the marker unchanged, with no step for Undo. A repeat typed that
// reads otherwise is a change. And Revise Pieces Placements on Marker with the stripes as
// they were and the pieces on them already moves nothing and changes nothing either.
TEST_F(StripeScenarioTest, OkWithValuesThatReadAsStoredLeavesTheMarkerUnchanged)
{
    Start(StripedMarker());
    MarkerState& m = Marker();
    Units().LinearUnit = 3;  // inches
    const StripeValues stored = m.Stripes;
    ASSERT_EQ(m.MarkerModified, 0);
    const int steps = Undo().size;
    const auto define = [this](int field, const char* text, bool revise = false) {
        AnswerDialog([field, text, revise](platform::Dialog& d) {
            d.SetDlgItemText(field, text);
            d.SendCommand(field, platform::EN_CHANGE);
            if (revise)
                d.CheckDlgButton(IdcStripeRevise, platform::BST_CHECKED);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
    };
    const struct {
        const char* what;
        int field;
        const char* text;
    } same[] = {{"the repeat across with a zero more", IdcStripeF, "2.75590"},
                {"the repeat along with a zero more", IdcStripeE, "3.54330"},
                {"the start across to the places shown", IdcStripeXStart, "0.59060"},
                {"the angle below the places shown", IdcStripeAngleV, "0.001"}};
    for (const auto& c : same) {
        SCOPED_TRACE(c.what);
        define(c.field, c.text);
        EXPECT_TRUE(m.Stripes == stored);
        EXPECT_EQ(m.MarkerModified, 0);
        EXPECT_EQ(Undo().size, steps);
    }
    // Revise with the stripes as stored: the piece already lies on them.
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    define(IdcStripeF, "2.75590", true);
    ASSERT_EQ(m.Items.count, 1);
    ASSERT_LT(PhaseMiss(*ItemAt(0)), 0.001);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    ASSERT_EQ(m.MarkerModified, 0);
    const int revisedSteps = Undo().size;
    define(IdcStripeF, "2.75590", true);
    EXPECT_TRUE(m.Stripes == stored);
    EXPECT_EQ(m.MarkerModified, 0);
    EXPECT_EQ(Undo().size, revisedSteps);
    // A repeat of its own is a change.
    define(IdcStripeF, "2.8");
    EXPECT_NEAR(m.Stripes.xStep, 2.8 * 2.54, 1e-9);
    EXPECT_EQ(m.MarkerModified, 1);
}

TEST_F(StripeScenarioTest, RevisedPlacementsStayOnTheFabric)
{
    MarkerLayout layout = laymortest::ShirtLayout("edges", 300, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 2},
                     {"Back", laymortest::Rect(0, 0, 20, 20), 1}};
    layout.placements = {{0, 0, 10, 0, false}, {0, 40, 10, 0, false}, {1, 80, 0, 0, false}};
    ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
    RelateToStripes(2);
    Start(SavedMarkerFile("edges"));
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(IdcStripeRevise, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
    ASSERT_EQ(Marker().Items.count, 3);
    const std::string revised = env.Path("revised.dsp");
    ASSERT_TRUE(SaveAndReopenMarker(revised));
    ASSERT_EQ(Marker().Items.count, 3) << "the revised marker opens again";
    laymortest::ExpectItemsInsideMarker(Marker().MarkerLength);
    laymortest::ExpectPlacedItemsApart("revised");
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(PhaseMiss(*ItemAt(i)), 0.001) << i;
}

// A front and a back related to the stripes, fused into a block by Ctrl+B: Revise Pieces
// Placements on Marker moves the block and its pieces as one, the front onto its stripe
// place; they stay in the block as they were fused, and the saved marker holds them so.
TEST_F(StripeScenarioTest, ARevisedBlockMovesWhole)
{
    MarkerLayout layout = laymortest::ShirtLayout("block", 300, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 1},
                     {"Back", laymortest::Rect(0, 0, 20, 20), 1}};
    layout.placements = {{0, 20, 10, 0, false}, {1, 52, 12, 0, false}};
    ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
    RelateToStripes(2);
    Start(SavedMarkerFile("block"));
    SelectOnlyItem(-1);
    ItemAt(0)->flags |= ItemSelected;
    ItemAt(1)->flags |= ItemSelected;
    main->UpdateCommandUI();
    Pump();
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 3);
    ASSERT_TRUE(ItemAt(2)->flags & ItemIsBlock);
    const auto inBlock = [](int i) {
        return std::pair{ItemAt(i)->minX - ItemAt(2)->minX, ItemAt(i)->minY - ItemAt(2)->minY};
    };
    const std::pair<double, double> fused[2] = {inBlock(0), inBlock(1)};
    ASSERT_GT(PhaseMiss(*ItemAt(0)), 0.5);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(IdcStripeRevise, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("revised.dsp")));
    ASSERT_EQ(Marker().Items.count, 3);
    EXPECT_LT(PhaseMiss(*ItemAt(0)), 0.001);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FindEnclosingBlockItem(i), 2) << i;
        EXPECT_NEAR(inBlock(i).first, fused[i].first, 1e-9) << i;
        EXPECT_NEAR(inBlock(i).second, fused[i].second, 1e-9) << i;
    }
    laymortest::ExpectItemsInsideMarker(Marker().MarkerLength);
}

}  // namespace
