// Stepping through the placed pieces with PgDn, PgUp, Ctrl+PgDn and Ctrl+PgUp in the
// running program, the board zoomed in on the marker's start by the zoom tool's band: each
// step selects the next, previous, last or first piece alone and brings it into view, where
// the board draws it in the colour of selected pieces.
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "misc/CutContourDlg.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"

namespace {

constexpr int kPgUp = 0x21, kPgDn = 0x22;

class ItemSteppingProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The zoom tool's band from one marker point to another.
    void ZoomTo(double x0, double y0, double x1, double y1)
    {
        ASSERT_TRUE(Press(5002));
        laymortest::DragOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(x0, y0),
                                laymortest::BoardPixel(x1, y1));
        Pump();
        ASSERT_TRUE(Press(5000));
    }
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        // Three pieces along a 300 x 150 marker: at its start, its middle and its end.
        laymor::MarkerLayout layout = laymortest::ShirtLayout("stepping", 300, 150);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 40), 1},
                         {"Back", laymortest::Rect(0, 0, 40, 30), 1},
                         {"Sleeve", laymortest::Rect(0, 0, 20, 20), 1}};
        layout.placements = {{0, 10, 10, 0, false}, {1, 140, 90, 0, false}, {2, 270, 120, 0, false}};
        Start(SavedMarkerFile(layout));
        ASSERT_EQ(laymor::Marker().Items.count, 3);
    }
    static bool Selected(int i)
    {
        return (laymor::Marker().Items.items[static_cast<std::size_t>(i)].flags & laymor::ItemSelected) != 0;
    }
    // Whether the item's centre lies within the part of the marker the board shows.
    static bool Shown(int i)
    {
        const laymor::PlacedItem& item = laymor::Marker().Items.items[static_cast<std::size_t>(i)];
        laymor::UpdateBoardTransform(nullptr);
        const platform::Rect r = laymor::ClassicLayer().BoardWindow->GetClientRect();
        const double x = (item.minX + item.maxX) / 2, y = (item.minY + item.maxY) / 2;
        return x > laymor::ScreenToWorldX(r.left) && x < laymor::ScreenToWorldX(r.right) &&
               y > laymor::ScreenToWorldY(r.bottom) && y < laymor::ScreenToWorldY(r.top);
    }
    // Pixels of the board in the colour of selected pieces.
    static int SelectedColourPixels()
    {
        const platform::Bitmap b = GrabWidgetOf(*laymor::ClassicLayer().BoardWindow);
        const platform::Color c = laymor::GetDrawColor(laymor::ColorSelectedPieces);
        int n = 0;
        for (std::uint32_t p : b.pixels)
            n += int((p >> 16) & 0xFF) == platform::GetRValue(c) &&
                 int((p >> 8) & 0xFF) == platform::GetGValue(c) && int(p & 0xFF) == platform::GetBValue(c);
        return n;
    }
};

TEST_F(ItemSteppingProgramTest, EachStepSelectsAPieceAndBringsItIntoView)
{
    ZoomTo(2, 2, 50, 60);  // round the first piece
    ASSERT_TRUE(Shown(0));
    ASSERT_FALSE(Shown(1));
    ASSERT_FALSE(Shown(2));
    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(25, 30));
    Pump();
    ASSERT_TRUE(Selected(0));

    const struct {
        int key;
        unsigned keys;
        int item;
        const char* what;
    } steps[] = {{kPgDn, 0, 1, "PgDn"},
                 {kPgDn, 0, 2, "PgDn"},
                 {kPgUp, 0, 1, "PgUp"},
                 {kPgUp, platform::MK_CONTROL, 0, "Ctrl+PgUp"},
                 {kPgDn, platform::MK_CONTROL, 2, "Ctrl+PgDn"},
                 {kPgDn, 0, 0, "PgDn from the last"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(Key(s.key, s.keys));
        Pump();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Selected(i), i == s.item) << i;
        EXPECT_TRUE(Shown(s.item));
        EXPECT_GT(SelectedColourPixels(), 0) << "the selected piece is drawn";
    }
}

// The cut/plot order entered with the board on the marker's end starts at the first piece,
// which the board scrolls to; K and M step through the order and the board follows.
TEST_F(ItemSteppingProgramTest, TheCutOrderStartsAtTheFirstPieceInView)
{
    ZoomTo(250, 100, 299, 149);  // round the last piece
    ASSERT_FALSE(Shown(0));
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
    const struct {
        int key;
        int item;
        const char* what;
    } steps[] = {{0, 0, "entered"}, {'K', 1, "K"}, {'K', 2, "K"}, {'M', 1, "M"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.key != 0) {
            ASSERT_TRUE(Key(s.key));
        }
        Pump();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Selected(i), i == s.item) << i;
        EXPECT_TRUE(Shown(s.item));
    }
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
}

// In the cut/plot order, the board scrolled off to the marker's end, Marker > Selected
// Piece Cut Order moves the piece the order is on to another place in the order: the board
// scrolls back to that piece, still the one selected (it stayed at the marker's end).
TEST_F(ItemSteppingProgramTest, APieceMovedInTheCutOrderIsBroughtIntoView)
{
    ZoomTo(2, 2, 50, 60);  // round the first piece
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
    ASSERT_TRUE(Shown(0));
    laymor::ClassicLayer().BoardWindow->OnScroll(false, platform::SB_BOTTOM, 0);
    Pump();
    ASSERT_FALSE(Shown(0));
    laymor::PieceRecord* front = laymor::Marker().Items.items[0].piece;
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_CUT_MARKERNUM, "2");  // second in the order
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Selected Piece Cut Order..."}));
    Pump();
    ASSERT_EQ(laymor::Marker().Items.items[1].piece, front) << "the piece moved to the second place";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Selected(i), i == 1) << i;
    EXPECT_TRUE(Shown(1));
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
}

}  // namespace
