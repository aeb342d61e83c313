// The anchor of the aligning shots in the running program: a piece made the anchor with
// Shift+Ctrl+Home is the one Shift+Ctrl+Right lines another up with before shooting it
// there, past a nearer neighbour; Shift+Ctrl+End makes the marker's centre line the anchor.
// The marker saved and opened again holds the shot piece where the anchor put it (GEOS: it
// touches the anchor, overlapping nothing).
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

namespace {

constexpr int kHome = 0x24, kEnd = 0x23, kRight = 0x27;

class AnchorShotProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        // On a 300 x 150 marker: the piece to shoot at the start, a nearer neighbour to its
        // right whose centre lies 60 cm up, and a farther one whose centre lies 115 cm up.
        laymor::MarkerLayout layout = laymortest::ShirtLayout("anchor", 300, 150);
        layout.pieces = {{"Mover", laymortest::Rect(0, 0, 20, 20), 1},
                         {"Near", laymortest::Rect(0, 0, 30, 40), 1},
                         {"Far", laymortest::Rect(0, 0, 30, 30), 1}};
        layout.placements = {{0, 10, 10, 0, false}, {1, 100, 40, 0, false}, {2, 200, 100, 0, false}};
        marker = SavedMarkerFile(layout);
        Start(marker);
        ASSERT_EQ(laymor::Marker().Items.count, 3);
    }
    static const laymor::PlacedItem& Item(int i)
    {
        return laymor::Marker().Items.items[static_cast<std::size_t>(i)];
    }
    void Select(int i)
    {
        const laymor::PlacedItem& item = Item(i);
        laymortest::ClickOnBoard(
            laymor::ClassicLayer().BoardWindow,
            laymortest::BoardPixel((item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2));
        Pump();
        ASSERT_TRUE(Item(i).flags & laymor::ItemSelected);
    }
    static double CentreY(int i) { return (Item(i).minY + Item(i).maxY) / 2; }
    std::string marker;
};

TEST_F(AnchorShotProgramTest, ShiftCtrlHomeMakesThePieceTheAnchorOfTheAligningShots)
{
    Select(2);
    ASSERT_TRUE(Key(kHome, platform::MK_SHIFT | platform::MK_CONTROL));
    Select(0);
    ASSERT_TRUE(Key(kRight, platform::MK_SHIFT | platform::MK_CONTROL));

    ASSERT_TRUE(SaveAndReopenMarker(env.Path("anchored.dsp")));
    ASSERT_EQ(laymor::Marker().Items.count, 3);
    EXPECT_NEAR(CentreY(0), CentreY(2), 1e-6) << "lined up with the anchor, not the nearer piece";
    laymortest::MarkerGeos geos;
    GEOSGeometry* mover = geos.Polygon(laymortest::PlacedOutline(0));
    GEOSGeometry* anchor = geos.Polygon(laymortest::PlacedOutline(2));
    EXPECT_LT(geos.Distance(mover, anchor), 0.002) << "shot up to it";
    geos.Destroy(mover);
    geos.Destroy(anchor);
    EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 1e-6);
}

TEST_F(AnchorShotProgramTest, ShiftCtrlEndMakesTheMarkersCentreTheAnchor)
{
    Select(0);
    ASSERT_TRUE(Key(kEnd, platform::MK_SHIFT | platform::MK_CONTROL));
    ASSERT_TRUE(Key(kRight, platform::MK_SHIFT | platform::MK_CONTROL));
    EXPECT_NEAR(CentreY(0), 75.0, 1e-6) << "lined up with the marker's centre, not the nearer piece";
    EXPECT_NEAR(Item(0).maxX, 100.0, 0.002) << "shot up to the nearer piece";
}

// A marker opened in place of another starts without an anchor: the item number the old
// one's anchor had names some other piece of it.
TEST_F(AnchorShotProgramTest, AMarkerOpenedAfterwardsHasNoAnchor)
{
    Select(2);
    ASSERT_TRUE(Key(kHome, platform::MK_SHIFT | platform::MK_CONTROL));
    AnswerMessageBox(platform::IDNO);  // the changes are not saved
    AnswerFileDialog(marker);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(laymor::Marker().Items.count, 3);
    Select(0);
    ASSERT_TRUE(Key(kRight, platform::MK_SHIFT | platform::MK_CONTROL));
    EXPECT_NEAR(CentreY(0), CentreY(1), 1e-6) << "lined up with the nearest piece";
}

}  // namespace
