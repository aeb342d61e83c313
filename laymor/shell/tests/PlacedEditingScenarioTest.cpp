// A marker maker edits placed pieces in the running program: a three-size marker opens;
// the front is dragged from the piece bar onto the marker, the back and a larger front
// double-clicked in, the sleeve dragged onto the front marks both, as Detect Intersections
// does, and the board shows them in the overlap colour; Enter flips the sleeve, Del removes
// it, Ctrl+Z brings it back and Ctrl+Y takes it away again; Keep groups the front and back for all
// sizes (Yes), Delete takes the sleeve out of every size (Yes), Clear Marker (OK) empties
// the marker and one Ctrl+Z brings its pieces back. Ctrl+S saves; the file opened again
// holds what the expected file lists.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/CutOrderDialogs.h"
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "laymor/testing/PlacedOverlap.h"
#include "platform/heldkeys.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

using namespace laymor;

namespace {

class PlacedEditingScenarioTest : public laymortest::LaymorProgramTest {
protected:
    // A 300 x 150 marker of the style Shirt in sizes S, M and L (each 10 % larger than the
    // last): a front, a back and a sleeve in each, `quantity` of each wanted; none placed.
    std::string ThreeSizeMarker(int quantity = 2)
    {
        MarkerLayout layout;
        layout.name = "editing";
        layout.styleName = "Shirt";
        layout.sizeName = "S";
        layout.length = 300;
        layout.width = 150;
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        StyleEntry& style = Marker().Styles.styles[0];
        style.sizeCount = 3;
        const char* sizes[] = {"S", "M", "L"};
        for (int s = 0; s < 3; ++s) {
            SetField(style.sizes[s].name, sizes[s]);
            style.sizes[s].bundles = 1;
        }
        const struct {
            const char* name;
            std::vector<InterfacePoint> outline;
        } pieces[] = {
            {"Front", laymortest::Rect(0, 0, 40, 30)},
            {"Back", laymortest::Rect(0, 0, 36, 30)},
            {"Sleeve", {{0, 0}, {30, 0}, {24, 20}, {6, 20}}},
        };
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 3; ++k) {
                std::vector<InterfacePoint> outline = pieces[k].outline;
                for (InterfacePoint& p : outline)
                    p = {p.x * (1 + 0.1 * s), p.y * (1 + 0.1 * s)};
                PieceRecord* piece = laymortest::MakePiece(outline);
                SetField(piece->name, pieces[k].name);
                piece->pieceNumber = k;
                piece->styleIndex = 0;
                piece->sizeIndex = s;
                piece->quantityPerGarment = quantity;
                piece->quantity = quantity;
                EXPECT_GE(AppendPiece(piece), 0);
            }
        return SavedMarkerFile("editing");
    }
    static int Record(const std::string& name, int size)
    {
        for (int i = 0; i < Marker().Pieces.count; ++i)
            if (GetPieceName(PieceAt(i)) == name && PieceAt(i)->sizeIndex == size && !IsComposite(PieceAt(i)))
                return i;
        return -1;
    }
    static int ItemOf(int record)
    {
        for (int i = Marker().Items.count - 1; i >= 0; --i)
            if (ItemAt(i)->piece == PieceAt(record))
                return i;
        return -1;
    }
    static double OverlapOf(int a, int b)
    {
        laymortest::MarkerGeos geos;
        GEOSGeometry* ga = geos.Polygon(laymortest::PlacedOutlinePoints(a));
        GEOSGeometry* gb = geos.Polygon(laymortest::PlacedOutlinePoints(b));
        const double area = geos.IntersectionArea(ga, gb);
        geos.Destroy(ga);
        geos.Destroy(gb);
        return area;
    }
    // Pixels of the board in the colour of overlapping pieces.
    // The board's pixels in the overlap colour, once the board has settled: a view still
    // being laid out (its size or zoom changing after the last placing) is grabbed again.
    int OverlapColourPixels()
    {
        const platform::Color c = GetDrawColor(ColorIntersectedPieces);
        int last = -1, lastWidth = -1, lastHeight = -1;
        for (int round = 0; round < 50; ++round) {
            const platform::Bitmap b = GrabWidgetOf(*ClassicLayer().BoardWindow);
            int n = 0;
            for (std::uint32_t p : b.pixels)
                n += int((p >> 16) & 0xFF) == platform::GetRValue(c) &&
                     int((p >> 8) & 0xFF) == platform::GetGValue(c) &&
                     int(p & 0xFF) == platform::GetBValue(c);
            if (n == last && b.width == lastWidth && b.height == lastHeight)
                return n;
            last = n;
            lastWidth = b.width;
            lastHeight = b.height;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return last;
    }
    // The marker in memory as the expected file writes it: a line per piece record (name,
    // size, ordered; a composite's size index and parts) and a line per placed item (its piece's name and
    // size, where its bounds begin, flipped or not).
    static std::string Summary()
    {
        const MarkerState& m = Marker();
        std::ostringstream out;
        out << "pieces " << m.Pieces.count << "\n";
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (IsComposite(p))
                out << "composite " << p->sizeIndex << " " << p->componentCount << " " << p->quantity << "\n";
            else
                out << "piece " << GetPieceName(p) << " " << GetPieceSizeName(p) << " " << p->quantity
                    << "\n";
        }
        out << "items " << m.Items.count << "\n";
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = *ItemAt(i);
            char line[160];
            std::snprintf(line, sizeof line, "item %s %s %.2f %.2f %d\n", GetPieceName(it.piece).c_str(),
                          GetPieceSizeName(it.piece).c_str(), double{it.minX}, double{it.minY},
                          it.transform.flipped ? 1 : 0);
            out << line;
        }
        return out.str();
    }
};

// The summary lines of two markers agree: the same words, numbers within 0.01.
void ExpectSameSummary(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string le, la;
    int line = 0;
    while (std::getline(e, le)) {
        ++line;
        ASSERT_TRUE(std::getline(a, la)) << "line " << line << " missing: " << le << "\n" << actual;
        std::istringstream we(le), wa(la);
        std::string te, ta;
        while (we >> te) {
            ASSERT_TRUE(wa >> ta) << "line " << line << ": " << la << " for " << le;
            char* end = nullptr;
            const double ve = std::strtod(te.c_str(), &end);
            if (end != te.c_str() && *end == '\0')
                EXPECT_NEAR(std::strtod(ta.c_str(), nullptr), ve, 0.01) << "line " << line << ": " << la;
            else
                EXPECT_EQ(ta, te) << "line " << line << ": " << la;
        }
        EXPECT_FALSE(wa >> ta) << "line " << line << ": " << la;
    }
    EXPECT_FALSE(std::getline(a, la)) << "more than expected: " << la;
}

TEST_F(PlacedEditingScenarioTest, PlaceOverlapUndoKeepDeleteClearAndSave)
{
    const std::string path = ThreeSizeMarker();
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Pieces.count, 9);
    ASSERT_EQ(m.Items.count, 0);
    const int frontS = Record("Front", 0), backS = Record("Back", 0), sleeveS = Record("Sleeve", 0);
    const int frontM = Record("Front", 1);
    ASSERT_GE(frontS, 0);
    ASSERT_GE(frontM, 0);

    // The small front dragged from the bar to (60, 40); the back and the medium front
    // double-clicked in; the sleeve dragged onto the front.
    ASSERT_TRUE(laymortest::DragFromPieceBar(frontS, 60, 40));
    Pump();
    ASSERT_EQ(m.Items.count, 1);
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(backS));
    Pump();
    ASSERT_EQ(m.Items.count, 2);
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(frontM));
    Pump();
    ASSERT_EQ(m.Items.count, 3);
    SelectOnlyItem(-1);
    const int before = OverlapColourPixels();  // nothing overlaps yet
    ASSERT_TRUE(laymortest::DragFromPieceBar(sleeveS, 60, 40));
    Pump();
    ASSERT_EQ(m.Items.count, 4);
    const int front = ItemOf(frontS), sleeve = ItemOf(sleeveS);
    EXPECT_GT(OverlapOf(front, sleeve), 1.0);
    EXPECT_LT(OverlapOf(ItemOf(backS), ItemOf(frontM)), 1e-6);

    // The sleeve dropped on the front marks both; Detect Intersections finds the same: the
    // two overlapping pieces, and only they, are marked and drawn in the overlap colour.
    SelectOnlyItem(-1);
    for (int i = 0; i < m.Items.count; ++i)
        EXPECT_EQ((ItemAt(i)->flags & ItemOverlaps) != 0, i == front || i == sleeve) << i;
    ASSERT_TRUE(Choose({"Marker", "Detect Intersections"}));
    for (int i = 0; i < m.Items.count; ++i)
        EXPECT_EQ((ItemAt(i)->flags & ItemOverlaps) != 0, i == front || i == sleeve) << i;
    const int after = OverlapColourPixels();
    EXPECT_GT(after, before + 50);
    Shot("placed_editing_overlap");

    // Enter flips the selected sleeve; Del removes it, Ctrl+Z brings it back (flipped),
    // Ctrl+Y removes it again.
    SelectOnlyItem(sleeve);
    const double sleeveX = ItemAt(sleeve)->minX;
    ASSERT_TRUE(Key(0x0D));
    EXPECT_EQ(ItemAt(sleeve)->transform.flipped, 1);
    EXPECT_NEAR(ItemAt(sleeve)->minX, sleeveX, 0.01);
    ASSERT_TRUE(Key(0x2E));
    EXPECT_EQ(m.Items.count, 3);
    EXPECT_EQ(ItemOf(sleeveS), -1);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ASSERT_EQ(m.Items.count, 4);
    ASSERT_GE(ItemOf(sleeveS), 0);
    EXPECT_EQ(ItemAt(ItemOf(sleeveS))->transform.flipped, 1);
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(m.Items.count, 3);
    EXPECT_EQ(ItemOf(sleeveS), -1);

    // Keep the small front and back as one piece, for all sizes (Yes): a composite record
    // in each size.
    SelectOnlyItem(ItemOf(frontS));
    ItemAt(ItemOf(backS))->flags |= ItemSelected;
    main->UpdateCommandUI();
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    int composites = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        composites += IsComposite(PieceAt(i)) ? 1 : 0;
    EXPECT_EQ(composites, 3);

    // Delete the sleeve, all sizes (Yes).
    SelectOnlyPiece(Record("Sleeve", 1), 1);
    main->UpdateCommandUI();
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Choose({"Piece", "Delete"}));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Record("Sleeve", s), -1) << s;
    EXPECT_GE(Record("Front", 2), 0);
    const std::string kept = Summary();

    // Clear Marker (OK), then one Ctrl+Z: the pieces are back where they were.
    ASSERT_GT(m.Items.count, 0);
    m.MarkerModified = 1;
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Marker", "Clear Marker"}));
    EXPECT_EQ(m.Items.count, 0);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Summary(), kept);

    // Saved with Ctrl+S, the marker opened again: what the expected file lists.
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });  // the definitions
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_EQ(m.Items.count, 0);
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    std::ifstream expected(SourceRoot() / "laymor/shell/tests/data/placed-editing.expected");
    ASSERT_TRUE(expected.good());
    std::stringstream text;
    text << expected.rdbuf();
    ExpectSameSummary(text.str(), Summary());
    laymortest::ExpectPlacedItemsApart("reopened", 1e-6);
}

// An order of twenty pieces (eight pieces, two or three of each a garment) double-clicked
// in from the bar, Shift and Ctrl held (the whole size, one bundle of each): nothing
// overlaps (GEOS), everything lies in the nesting window, and each piece is placed as
// often as it is ordered.
TEST_F(PlacedEditingScenarioTest, ADoubleClickedOrderOfTwentyLiesApartInTheWindowAsOrdered)
{
    MarkerLayout layout;
    layout.name = "order";
    layout.styleName = "Coat";
    layout.sizeName = "M";
    layout.length = 400;
    layout.width = 150;
    layout.pieces = {
        {"Front", laymortest::Rect(0, 0, 60, 40), 2},
        {"Back", laymortest::Rect(0, 0, 70, 45), 2},
        {"Sleeve", {{0, 0}, {50, 0}, {40, 30}, {10, 30}}, 2},
        {"Collar", {{0, 0}, {30, 0}, {15, 12}}, 2},
        {"Cuff", laymortest::Rect(0, 0, 24, 8), 3},
        {"Pocket", laymortest::Rect(0, 0, 16, 18), 3},
        {"Facing", {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}}, 3},
        {"Tab", {{0, 0}, {12, 0}, {12, 6}, {6, 10}, {0, 6}}, 3},
    };
    ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
    Marker().NestingWindow = {20.0, 380.0, 10.0, 140.0, 1};
    const std::string path = env.Path("order.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    // The nesting window in use: the program's setting.
    platform::WriteProfileInt("velmora.ini", kMarkerSettingsSection, "UseMargin", 1);

    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Pieces.count, 8);
    ASSERT_EQ(m.NestingWindow.active, 1);
    EXPECT_NEAR(m.NestingWindow.x0, 20.0, 1e-9);
    EXPECT_NEAR(m.NestingWindow.y1, 140.0, 1e-9);
    int ordered = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        ordered += PieceAt(i)->quantity;
    ASSERT_EQ(ordered, 20);
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(0, platform::MK_SHIFT | platform::MK_CONTROL));
    Pump();
    ASSERT_EQ(m.Items.count, 20);
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        int placed = 0;
        for (int k = 0; k < m.Items.count; ++k)
            placed += ItemAt(k)->piece == piece ? 1 : 0;
        EXPECT_EQ(placed, piece->quantity) << GetPieceName(piece);
        EXPECT_EQ(GetRemainingCount(piece), 0) << GetPieceName(piece);
    }
    const NestingWindowValues& w = m.NestingWindow;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = *ItemAt(i);
        EXPECT_GE(it.minX, w.x0 - 0.001) << i;
        EXPECT_LE(it.maxX, w.x1 + 0.001) << i;
        EXPECT_GE(it.minY, w.y0 - 0.001) << i;
        EXPECT_LE(it.maxY, w.y1 + 0.001) << i;
    }
    laymortest::ExpectPlacedItemsApart("order", 1e-6);
    Shot("placed_editing_order");
}

// The editing commands reach what they do in the running program: the shoot keys (Alt
// with the numeric pad), Shift+Enter, the board popup's flips (Ctrl: each piece in its
// place), a bar double-click with a fold key held and Place Folded Left, Stripe Adjust
// and Shift+Home, Keep with Shift (one flat piece), Ungroup, Check Current Solution and
// Ctrl+C.
TEST_F(PlacedEditingScenarioTest, TheEditingKeysMenusAndBarReachTheirCommands)
{
    Start(ThreeSizeMarker(6));
    MarkerState& m = Marker();
    MarkerCommandState& commands = MarkerCommands();
    const int frontS = Record("Front", 0), backS = Record("Back", 0), sleeveS = Record("Sleeve", 0);
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(frontS));
    Pump();
    ASSERT_EQ(m.Items.count, 1);
    const auto centreAt = [](int item, double x, double y) {
        MoveItem(item, x - (ItemAt(item)->minX + ItemAt(item)->maxX) / 2,
                 y - (ItemAt(item)->minY + ItemAt(item)->maxY) / 2);
    };
    // The numeric pad's 1, 7, 3, 9 shoot diagonally, 4, 2, 6, 8 straight. The piece alone
    // ends the marker, and a shot to the right never lengthens it: the shots to the right
    // take it only across the marker, along its end.
    const struct {
        int vk, id, sx, sy;
    } shots[] = {
        {0x61, 5101, -1, -1}, {0x67, 5102, -1, 1}, {0x63, 5105, 0, -1}, {0x69, 5108, 0, 1},
        {0x64, 5103, -1, 0},  {0x62, 5104, 0, -1}, {0x66, 5106, 0, 0},  {0x68, 5107, 0, 1},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.id);
        centreAt(0, 150, 75);
        SelectOnlyItem(0);
        commands.LastCommand = 0;
        ASSERT_TRUE(Key(shot.vk, platform::MK_ALT));
        EXPECT_EQ(commands.LastCommand, shot.id);
        const double dx = (ItemAt(0)->minX + ItemAt(0)->maxX) / 2 - 150;
        const double dy = (ItemAt(0)->minY + ItemAt(0)->maxY) / 2 - 75;
        for (const auto& [moved, sign] : {std::pair{dx, shot.sx}, std::pair{dy, shot.sy}}) {
            if (sign == 0)
                EXPECT_NEAR(moved, 0.0, 0.01);
            else
                EXPECT_GT(moved * sign, 5.0);
        }
    }

    // Shift+Enter flips the selection the other way: the outline mirrored, not turned.
    centreAt(0, 150, 75);
    SelectOnlyItem(0);
    const int flipped = ItemAt(0)->transform.flipped;
    const double angle = ItemAt(0)->transform.angle;
    ASSERT_TRUE(Key(0x0D, platform::MK_SHIFT));
    EXPECT_EQ(commands.LastCommand, 5110);
    EXPECT_NE(ItemAt(0)->transform.flipped, flipped);
    EXPECT_NEAR(std::fabs(ItemAt(0)->transform.angle - angle), 3.14159265358979, 1e-9);

    // The board popup's Flip Left/Right: two pieces change places within their common box;
    // with Ctrl held each stays where it is.
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(backS));
    Pump();
    ASSERT_EQ(m.Items.count, 2);
    centreAt(0, 100, 75);
    centreAt(1, 200, 75);
    SelectOnlyItem(0);
    ItemAt(1)->flags |= ItemSelected;
    const platform::Point empty = laymortest::BoardPixel(280, 140);
    platform::Window& board = *ClassicLayer().BoardWindow;
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        const double left = ItemAt(0)->minX, right = ItemAt(1)->maxX;
        const int wasFlipped = ItemAt(0)->transform.flipped;
        if (ctrl)
            platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
        AnswerContextMenu(4541);
        ASSERT_TRUE(platform::qt::SendMouse(board, platform::MouseEvent::RDown, empty, platform::MK_RBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(board, platform::MouseEvent::RUp, empty, 0));
        Pump();
        platform::SetHeldKeyModifiersSource({});
        EXPECT_NE(ItemAt(0)->transform.flipped, wasFlipped);
        if (ctrl) {
            EXPECT_NEAR(ItemAt(0)->minX, left, 1e-6);
            EXPECT_NEAR(ItemAt(1)->maxX, right, 1e-6);
        } else {
            EXPECT_NEAR(ItemAt(0)->maxX, right, 1e-6);
            EXPECT_NEAR(ItemAt(1)->minX, left, 1e-6);
        }
    }

    // Folded placing on a faced spread of two plies: the sleeve double-clicked in with L
    // held, and placed from Piece, Place Folded Left, lies on the fold at the left edge.
    m.FabricLayers = 2;
    m.FoldConfiguration = 2;
    PieceAt(sleeveS)->foldAllowance = 1;
    platform::SetHeldKeySource([](int vk) { return vk == 'L'; });
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(sleeveS));
    Pump();
    platform::SetHeldKeySource({});
    ASSERT_EQ(m.Items.count, 3);
    EXPECT_EQ(ItemAt(2)->foldCode, DirLeft);
    EXPECT_NEAR(ItemAt(2)->minX + ItemAt(2)->maxX, 0.0, 0.01);  // on the fold
    SelectOnlyPiece(sleeveS, 1);
    main->UpdateCommandUI();
    ASSERT_TRUE(Choose({"Piece", "Place Folded Left"}));
    EXPECT_EQ(commands.LastCommand, 5234);
    ASSERT_EQ(m.Items.count, 4);
    EXPECT_EQ(ItemAt(3)->foldCode, DirLeft);
    EXPECT_NEAR(ItemAt(3)->minX + ItemAt(3)->maxX, 0.0, 0.01);
    laymortest::ExpectPlacedItemsApart("folded", 1e-6);

    // Stripe Adjust from the Options menu; with stripes defined Shift+Home relates the
    // selected piece to them.
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    EXPECT_EQ(commands.LastCommand, 54);
    EXPECT_EQ(m.StripeAdjust, 1);
    m.Stripes.xStep = 10;
    SelectOnlyItem(0);
    main->UpdateCommandUI();
    commands.LastCommand = 0;
    ASSERT_TRUE(Key(0x24, platform::MK_SHIFT));
    EXPECT_EQ(commands.LastCommand, 5162);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    EXPECT_EQ(m.StripeAdjust, 0);
    m.Stripes.xStep = 0;

    // Keep with Shift held, this size only (No): one flat piece, the union of the two
    // outlines (laid 1 cm over each other).
    centreAt(0, 130, 75);
    centreAt(1, 150 + 18 - 1, 75);
    SelectOnlyItem(0);
    ItemAt(1)->flags |= ItemSelected;
    const int records = m.Pieces.count;
    AnswerMessageBox(platform::IDNO);
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_SHIFT); });
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    platform::SetHeldKeyModifiersSource({});
    EXPECT_EQ(commands.LastCommand, 30);
    ASSERT_EQ(m.Pieces.count, records + 1);
    const PieceRecord* flat = PieceAt(m.Pieces.count - 1);
    EXPECT_FALSE(IsComposite(flat));
    EXPECT_NEAR(std::fabs(flat->area), 40 * 30 + 36 * 30 - 30, 1.0);

    // Keep again (No): a composite; chosen in the bar, Ungroup takes it apart again.
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    ASSERT_EQ(m.Pieces.count, records + 2);
    ASSERT_TRUE(IsComposite(PieceAt(m.Pieces.count - 1)));
    SelectOnlyPiece(m.Pieces.count - 1, 1);
    main->UpdateCommandUI();
    ASSERT_TRUE(Choose({"Grouping", "Ungroup"}));
    EXPECT_EQ(commands.LastCommand, 31);
    EXPECT_EQ(m.Pieces.count, records + 1);

    // Check Current Solution: the check of the garment edition, or the overlap test.
    if (m.GarmentEdition)
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"Marker", "Check Current Solution..."}));
    EXPECT_EQ(commands.LastCommand, 84);

    // Ctrl+C asks before it clears the marker; Cancel keeps every piece.
    const int items = m.Items.count;
    m.MarkerModified = 1;
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Key('C', platform::MK_CONTROL));
    EXPECT_EQ(commands.LastCommand, 21);
    EXPECT_EQ(m.Items.count, items);
}

// Ungroup is one step and leaves the steps before it: Ctrl+Z after it brings the group
// back to the piece table, the next Ctrl+Z takes the group's placed parts off the marker
// again; Ctrl+Y twice takes the group apart once more.
TEST_F(PlacedEditingScenarioTest, UngroupIsOneUndoStepAfterTheEarlierOnes)
{
    Start(ThreeSizeMarker());
    MarkerState& m = Marker();
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(Record("Front", 0)));
    Pump();
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(Record("Back", 0)));
    Pump();
    ASSERT_EQ(m.Items.count, 2);
    SelectOnlyItem(0);
    ItemAt(1)->flags |= ItemSelected;
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    const int group = m.Pieces.count - 1;
    ASSERT_TRUE(IsComposite(PieceAt(group)));
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(group));
    Pump();
    const int items = m.Items.count;
    ASSERT_GT(items, 2);
    const std::string placed = Summary();

    SelectOnlyPiece(group, 1);
    main->UpdateCommandUI();
    ASSERT_TRUE(Choose({"Grouping", "Ungroup"}));
    ASSERT_EQ(m.Pieces.count, group);
    ASSERT_EQ(m.Items.count, items);  // the placed parts stay
    const std::string ungrouped = Summary();

    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ExpectSameSummary(placed, Summary());
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(m.Pieces.count, group + 1);
    EXPECT_EQ(m.Items.count, 2);
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    ExpectSameSummary(placed, Summary());
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    ExpectSameSummary(ungrouped, Summary());
}

// A command that cannot act on what is picked says why: Selected Piece Cut Order on a kept
// group in the bar and on a block on the marker, Ctrl+B on a single folded piece. Nothing
// changes: no cut chain, no block.
TEST_F(PlacedEditingScenarioTest, CutOrderOfAGroupOrABlockAndABlockOfAFoldedPieceSayWhyNot)
{
    Start(ThreeSizeMarker());
    MarkerState& m = Marker();
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(Record("Front", 0)));
    Pump();
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(Record("Back", 0)));
    Pump();
    ASSERT_EQ(m.Items.count, 2);
    const auto selectBoth = [] {
        SelectOnlyItem(0);
        ItemAt(1)->flags |= ItemSelected;
    };
    selectBoth();
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    const int group = m.Pieces.count - 1;
    ASSERT_TRUE(IsComposite(PieceAt(group)));

    const auto cutOrderSays = [&](const char* what) {
        SCOPED_TRACE(what);
        main->UpdateCommandUI();
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Marker", "Selected Piece Cut Order..."}));
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), kNoGroupCutOrder);
    };
    SelectOnlyItem(-1);
    SelectOnlyPiece(group, 1);
    cutOrderSays("group");
    EXPECT_EQ(PieceAt(group)->cutChain.next, nullptr);

    selectBoth();
    main->UpdateCommandUI();
    AnswerMessageBox(platform::IDNO);  // this size only
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(m.Items.count, 3);
    ASSERT_TRUE(ItemAt(2)->flags & ItemIsBlock);
    SelectOnlyItem(2);
    cutOrderSays("block");
    EXPECT_EQ(ItemAt(2)->cutChain.next, nullptr);

    // The sleeve placed on the fold of a faced spread, alone selected: Ctrl+B makes no block.
    m.FabricLayers = 2;
    m.FoldConfiguration = 2;
    const int sleeve = Record("Sleeve", 0);
    PieceAt(sleeve)->foldAllowance = 1;
    platform::SetHeldKeySource([](int vk) { return vk == 'L'; });
    ASSERT_TRUE(laymortest::DoubleClickInPieceBar(sleeve));
    Pump();
    platform::SetHeldKeySource({});
    ASSERT_EQ(m.Items.count, 4);
    ASSERT_GE(ItemAt(3)->foldCode, 1);
    SelectOnlyItem(3);
    main->UpdateCommandUI();
    const int records = m.Pieces.count;
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), kFoldedPiecesMakeNoBlock);
    EXPECT_EQ(m.Items.count, 4);
    EXPECT_EQ(m.Pieces.count, records);
}

}  // namespace
