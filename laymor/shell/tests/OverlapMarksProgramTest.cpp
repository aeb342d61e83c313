// The overlap marks in the running program after each way the marker maker moves or places
// pieces: a piece dragged with the mouse onto another and off it again, nudged with the
// arrow keys, turned with the Piece bar's Rotate 90 Deg, dragged in from the piece bar and
// removed with Del, copied by Marker > Array... over its source, and Undo and Redo of a
// drag; and after the commands that change which pieces overlap without moving one: the
// marker narrowed in Marker Definitions under a piece and widened again, a buffer given
// and taken in Piece Information. After every step each piece that lies over another
// (GEOS) or past the marker's edge is marked and no other: the board draws both pieces of
// an overlap in the overlap colour, and the status line counts them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "laymor/dialogs/MarkerArrayDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/dialogs/GlobalChangeDialog.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "platform/keys.h"
#include "platform/profile.h"

using namespace laymor;

namespace {

constexpr int kLeft = 0x25, kRight = 0x27, kDelete = 0x2E;

struct Step {
    const char* what;
    std::function<void()> act;
    int overlapping;  // pieces lying over another after the step
};

struct Path {
    const char* what;
    std::vector<MarkerLayoutPlacement> placements;
    std::vector<Step> steps;
};

class OverlapMarksProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A 300 x 150 marker: a front and a back of 40 x 30 (three of each ordered) and a strip
    // of 60 x 10 that may be turned by quarters, placed as given.
    // With `notchedFront`, the front has a cut notch at the middle of its right side that
    // stands 1.5 cm out of it.
    void StartWith(const std::vector<MarkerLayoutPlacement>& placements, bool notchedFront = false)
    {
        MarkerLayout layout = laymortest::ShirtLayout("marks", 300, 150);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 3},
                         {"Back", laymortest::Rect(0, 0, 40, 30), 3},
                         {"Strip", laymortest::Rect(0, 0, 60, 10), 1, 3}};
        layout.placements = placements;
        std::string path = env.Path("marks.dsp");
        if (notchedFront) {
            ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
            laymortest::AddInternal(Marker().Pieces.handles[0], NotchV, 40, 15, 41.5, 15, 0.6).modeCode =
                MakeInternalModeCode(2, 0, OpCut, 0, 0);
            ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
            laymortest::ResetLaymorState();
        } else {
            path = SavedMarkerFile(layout);
        }
        // The status line counts the overlapping pieces too.
        const std::uint32_t status = 430 | 0x10;
        ASSERT_TRUE(platform::WriteProfileStruct(platform::kVelmoraIni, kMarkerSettingsSection, "StatusLine",
                                                 &status, sizeof status));
        Start(path);
        ASSERT_EQ(Marker().Items.count, static_cast<int>(placements.size()));
    }
    static platform::Window* Board() { return ClassicLayer().BoardWindow; }
    static void Click(double x, double y) { laymortest::ClickOnBoard(Board(), laymortest::BoardPixel(x, y)); }
    static void Drag(double x0, double y0, double x1, double y1)
    {
        laymortest::DragOnBoard(Board(), laymortest::BoardPixel(x0, y0), laymortest::BoardPixel(x1, y1));
    }
    // Whether the item lies wholly beside the nesting window, which is in use: such an item
    // is parked there, no overlap counts for it.
    static bool Parked(int item)
    {
        const PlacedItem& it = *ItemAt(item);
        const NestingWindowValues& w = Marker().NestingWindow;
        return w.active && (it.maxX < w.x0 || it.maxY < w.y0 || it.minX > w.x1 || it.minY > w.y1);
    }
    // Whether the item lies over another that is not parked, by GEOS.
    static bool OverAnother(int item)
    {
        laymortest::MarkerGeos geos;
        GEOSGeometry* a = geos.Polygon(laymortest::PlacedOutlinePoints(item));
        bool over = false;
        for (int j = 0; j < Marker().Items.count && !over; ++j) {
            if (j == item || Parked(j))
                continue;
            GEOSGeometry* b = geos.Polygon(laymortest::PlacedOutlinePoints(j));
            over = geos.IntersectionArea(a, b) > 0.01;
            geos.Destroy(b);
        }
        geos.Destroy(a);
        return over;
    }
    // Whether a cut notch of the item's piece (items lying unturned) reaches into another
    // item, by GEOS: as the overlap test takes it, nine tenths of its length from the outline.
    static bool NotchInAnother(int item)
    {
        const PlacedItem& it = *ItemAt(item);
        if (it.piece->internals == nullptr)
            return false;
        EXPECT_EQ(it.transform.angle, 0);
        EXPECT_FALSE(it.transform.flipped);
        laymortest::MarkerGeos geos;
        bool in = false;
        for (const InternalObject& o : *it.piece->internals) {
            if (!IsNotchType(o.kind) || IsDrawOnlyInternal(o))
                continue;
            const InterfacePoint a{it.transform.dx + o.x, it.transform.dy + o.y};
            const InterfacePoint b{a.x + 0.9 * (o.x2 - o.x), a.y + 0.9 * (o.y2 - o.y)};
            GEOSGeometry* notch = geos.Line(a, b);
            for (int j = 0; j < Marker().Items.count; ++j) {
                if (j == item)
                    continue;
                GEOSGeometry* other = geos.Polygon(laymortest::PlacedOutlinePoints(j));
                in = in || geos.IntersectionLength(notch, other) > 0.01;
                geos.Destroy(other);
            }
            geos.Destroy(notch);
        }
        return in;
    }
    // Whether a cut notch of another item reaches into the item.
    static bool MetByANotch(int item)
    {
        for (int j = 0; j < Marker().Items.count; ++j)
            if (j != item && NotchInAnother(j))
                return true;
        return false;
    }
    // Whether the item reaches past an edge of the marker.
    static bool PastTheEdge(int item)
    {
        const PlacedItem& it = *ItemAt(item);
        const MarkerState& m = Marker();
        return it.minX < -0.01 || it.minY < -0.01 || it.maxX > m.MarkerLength + 0.01 ||
               it.maxY > m.MarkerWidth + 0.01;
    }
    // The board's pixels in the overlap colour along the item's box, away from every other
    // item's box: what the board draws of the item's own outline.
    int OverlapColourAlong(const platform::Bitmap& b, int item)
    {
        const auto box = [](int i) {
            const PlacedItem& it = *ItemAt(i);
            const platform::Point p0 = laymortest::BoardPixel(it.minX, it.maxY);
            const platform::Point p1 = laymortest::BoardPixel(it.maxX, it.minY);
            return platform::Rect{p0.x, p0.y, p1.x, p1.y};
        };
        const platform::Rect r = box(item);
        std::vector<platform::Rect> others;
        for (int j = 0; j < Marker().Items.count; ++j)
            if (j != item)
                others.push_back(box(j));
        const platform::Color c = GetDrawColor(ColorIntersectedPieces);
        int n = 0;
        for (int y = r.top - 2; y <= r.bottom + 2; ++y)
            for (int x = r.left - 2; x <= r.right + 2; ++x) {
                const bool edge = x <= r.left + 2 || x >= r.right - 2 || y <= r.top + 2 || y >= r.bottom - 2;
                if (!edge || x < 0 || y < 0 || x >= b.width || y >= b.height)
                    continue;
                bool inOther = false;
                for (const platform::Rect& o : others)
                    inOther = inOther ||
                              (x >= o.left - 4 && x <= o.right + 4 && y >= o.top - 4 && y <= o.bottom + 4);
                const std::uint32_t p =
                    b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                             static_cast<std::size_t>(x)];
                n += !inOther && int((p >> 16) & 0xFF) == platform::GetRValue(c) &&
                     int((p >> 8) & 0xFF) == platform::GetGValue(c) &&
                     int(p & 0xFF) == platform::GetBValue(c);
            }
        return n;
    }
    // With nothing selected (a click on the empty end of the marker), every piece over
    // another or past the marker's edge, and not parked beside the nesting window, is marked
    // and drawn in the overlap colour, every other is neither, and the status line counts
    // the marked ones; `overlapping` of them.
    void ExpectMarksAsTheyLie(int overlapping)
    {
        Click(290, 5);
        Pump();
        const MarkerState& m = Marker();
        const platform::Bitmap b = GrabWidgetOf(*Board());
        int marked = 0;
        for (int i = 0; i < m.Items.count; ++i) {
            const bool over =
                !Parked(i) && (OverAnother(i) || PastTheEdge(i) || NotchInAnother(i) || MetByANotch(i));
            const bool mark = (ItemAt(i)->flags & ItemOverlaps) != 0;
            marked += mark ? 1 : 0;
            EXPECT_EQ(mark, over) << "item " << i
                                  << (over ? " lies over another or past the edge" : " lies free");
            const int red = OverlapColourAlong(b, i);
            if (over)
                EXPECT_GT(red, 8) << "item " << i << " drawn in the overlap colour";
            else
                EXPECT_EQ(red, 0) << "item " << i << " drawn in the overlap colour";
        }
        EXPECT_EQ(marked, overlapping);
        const std::string status = main->GetPaneText(PaneMessage);
        if (overlapping > 0)
            EXPECT_NE(status.find("Intersected:" + std::to_string(overlapping)), std::string::npos) << status;
        else
            EXPECT_EQ(status.find("Intersected:"), std::string::npos) << status;
    }
    // The path's marker opened (with a notched front, its marks as Detect Intersections
    // gives them), and the marks after each of its steps; the program begun anew after it.
    void Walk(const Path& path, bool notchedFront = false)
    {
        SCOPED_TRACE(path.what);
        StartWith(path.placements, notchedFront);
        if (notchedFront) {
            ASSERT_TRUE(Choose({"Marker", "Detect Intersections"}));
        }
        ExpectMarksAsTheyLie(notchedFront ? 2 : 0);
        for (const Step& step : path.steps) {
            SCOPED_TRACE(step.what);
            step.act();
            Pump();
            ExpectMarksAsTheyLie(step.overlapping);
        }
        TearDown();
        SetUp();
    }
};

TEST_F(OverlapMarksProgramTest, BothPiecesOfAnOverlapAreMarkedAfterEveryEdit)
{
    // The front at (50, 50) and the back at (120, 50), 30 cm apart.
    const std::vector<MarkerLayoutPlacement> apart = {{0, 50, 50, 0, false}, {1, 120, 50, 0, false}};
    const std::vector<Path> paths = {
        {"mouse",
         apart,
         {{"the front dragged over the back", [this] { Drag(60, 65, 100, 65); }, 2},
          {"Detect Intersections",
           [this] {
               ASSERT_TRUE(Choose({"Marker", "Detect Intersections"}));
           },
           2},
          {"the front dragged off the back", [this] { Drag(95, 65, 55, 65); }, 0},
          {"the back dragged over the front", [this] { Drag(150, 65, 110, 65); }, 2}}},
        {"arrow keys",
         {{0, 79.5, 50, 0, false}, {1, 120, 50, 0, false}},
         {{"the front nudged right over the back",
           [this] {
               Click(85, 65);
               ASSERT_TRUE(Key(kRight));
           },
           2},
          {"the front nudged left off the back",
           [this] {
               Click(85, 65);
               ASSERT_TRUE(Key(kLeft));
           },
           0}}},
        {"Piece bar turns",
         {{1, 120, 50, 0, false}, {2, 125, 90, 0, false}},
         {{"the strip turned by a quarter over the back",
           [this] {
               Click(175, 95);
               ASSERT_TRUE(Press(5006));
           },
           2},
          {"the strip turned on, lying along again",
           [this] {
               Click(155, 110);
               ASSERT_TRUE(Press(5006));
           },
           0}}},
        {"piece bar and Del",
         {{1, 120, 50, 0, false}},
         {{"a front dragged in from the piece bar over the back",
           [] { ASSERT_TRUE(laymortest::DragFromPieceBar(0, 170, 65)); }, 2},
          {"the new front removed with Del",
           [this] {
               Click(185, 65);
               ASSERT_TRUE(Key(kDelete));
           },
           0}}},
        {"Array and Undo",
         apart,
         {{"an array of two fronts 20 cm apart",
           [this] {
               Click(55, 65);
               AnswerDialog([](platform::Dialog& d) {
                   d.SetDlgItemText(IdcArrayColumns, "2");
                   d.SetDlgItemText(IdcArrayXStep, "20");
                   d.SendCommand(platform::IDOK);
               });
               ASSERT_TRUE(Choose({"Marker", "Array..."}));
           },
           2},
          {"Undo", [this] { ASSERT_TRUE(Key('Z', platform::MK_CONTROL)); }, 0}}},
        {"Undo and Redo",
         apart,
         {{"the front dragged over the back", [this] { Drag(60, 65, 100, 65); }, 2},
          {"Undo", [this] { ASSERT_TRUE(Key('Z', platform::MK_CONTROL)); }, 0},
          {"Redo", [this] { ASSERT_TRUE(Key('Y', platform::MK_CONTROL)); }, 2}}},
    };
    for (const Path& path : paths)
        Walk(path);
}

// The commands that change which pieces overlap with every piece left where it lies.
TEST_F(OverlapMarksProgramTest, MarksFollowChangesOfThePiecesThatMoveNoPiece)
{
    // Piece Information (Ctrl+I) of the front with a buffer around it, placed copies buffered.
    const auto frontBuffer = [this](const char* buffer) {
        platform::Window* info = PieceInformation(0);
        ASSERT_NE(info, nullptr);
        info->SetDlgItemText(IdcInfoBuffer, buffer);
        info->SendCommand(IdcInfoBuffer, platform::EN_CHANGE);
        for (int id = IdcInfoAround; id <= IdcInfoLeft; ++id)
            info->CheckDlgButton(id, id == IdcInfoAround ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        AnswerMessageBox(platform::IDYES);  // "Piece already on the Marker. Perform buffering ?"
        info->SendCommand(platform::IDOK);
        info->SendCommand(platform::IDCANCEL);
    };
    // Marker Definitions (Ctrl+M) with the waste margin at the marker's start and the margins
    // in use or not (the length shown as the working area while they are).
    const auto sheetMargin = [this](const char* left, bool inUse) {
        AnswerDialog([left, inUse](platform::Dialog& d) {
            if (!inUse) {
                d.CheckDlgButton(IdcDefUseWaste, platform::BST_UNCHECKED);
                d.SendCommand(IdcDefUseWaste);
            }
            d.SetDlgItemText(IdcDefLeft, left);
            d.SendCommand(IdcDefLeft, platform::EN_CHANGE);
            if (inUse) {
                d.CheckDlgButton(IdcDefUseWaste, platform::BST_CHECKED);
                d.SendCommand(IdcDefUseWaste);
            }
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Key('M', platform::MK_CONTROL));
        ASSERT_EQ(Marker().MarkerLength, 300);
    };
    // Piece > Global Internal Parameters: every piece's notches drawn only, or cut.
    const auto notchesTo = [this](int operation) {
        AnswerDialog([operation](platform::Dialog& d) {
            d.SendCommand(IdcChangeNotches);
            d.SendCommand(operation);
            d.SendCommand(IdcChangeAll);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Piece", "Global Internal Parameters..."}));
    };
    struct NotchedPath {
        Path path;
        bool notchedFront;
    };
    const std::vector<NotchedPath> paths = {
        // The front and the back 2 cm apart: a buffer of 3 around the front reaches the back.
        {{"Piece Information",
          {{0, 50, 50, 0, false}, {1, 92, 50, 0, false}},
          {{"a buffer around the front that reaches the back", [&] { frontBuffer("3"); }, 2},
           {"the buffer taken off again", [&] { frontBuffer("0"); }, 0}}},
         false},
        // The front dragged onto the back, both within the first 90 cm of the marker.
        {{"Marker Definitions",
          {{0, 2, 50, 0, false}, {1, 44, 50, 0, false}},
          {{"the front dragged onto the back", [this] { Drag(10, 65, 20, 65); }, 2},
           {"a waste margin of 90 cm at the start, in use", [&] { sheetMargin("90", true); }, 0},
           {"the margin taken off again", [&] { sheetMargin("0", false); }, 2}}},
         false},
        // The front's notch stands 0.35 cm into the back.
        {{"Global Internal Parameters",
          {{0, 50, 50, 0, false}, {1, 91, 50, 0, false}},
          {{"the notches drawn only", [&] { notchesTo(IdcNewDraw); }, 0},
           {"the notches cut again", [&] { notchesTo(IdcNewCut); }, 2}}},
         true},
    };
    for (const auto& [path, notchedFront] : paths)
        Walk(path, notchedFront);
}

}  // namespace
