// The squeeze (Ctrl+Alt+A, then Ctrl+J and its dialog's OK) in the running program on
// markers holding pieces it must keep as they lie: it compacts the others, leaves no piece
// over another (GEOS) and the saved file reads back as squeezed.
#include <string>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "platform/keys.h"

namespace {

using laymor::Marker;

class SqueezeKeepsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // Nothing selected, every piece may move: Ctrl+J with the squeeze switched on, its
    // dialog confirmed.
    void Squeeze()
    {
        laymor::SelectOnlyItem(-1);
        main->UpdateCommandUI();
        Pump();
        if (!laymor::MarkerCommands().SqueezeDialogSwitch) {
            ASSERT_TRUE(Key('A', unsigned{platform::MK_CONTROL} | platform::MK_ALT));
        }
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        ASSERT_TRUE(Key('J', platform::MK_CONTROL));
        ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 120));
    }
    // Saved, a new marker and the file opened again: the pieces where they were.
    void ExpectSavedAsIs(const std::string& name)
    {
        const int count = Marker().Items.count;
        const double used = laymor::GetMarkerUsedLength(0);
        ASSERT_TRUE(SaveAndReopenMarker(env.Path(name)));
        ASSERT_EQ(Marker().Items.count, count);
        EXPECT_NEAR(laymor::GetMarkerUsedLength(0), used, 1e-6);
    }
};

// A tubular spread: three fronts laid loose and a sleeve laid on the lower fold by Piece >
// Place Folded Down. The sleeve keeps its fold (its centre on the fold edge), the fronts
// close up towards the start.
TEST_F(SqueezeKeepsProgramTest, AFoldedPieceKeepsItsFoldWhileTheOthersCloseUp)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("tubular", 300, 150);
    layout.pieces = {{"Sleeve", laymortest::Rect(0, 0, 50, 40), 1},
                     {"Front", laymortest::Rect(0, 0, 40, 30), 3}};
    layout.placements = {{1, 60, 30, 0, false}, {1, 120, 70, 0, false}, {1, 200, 110, 0, false}};
    ASSERT_EQ(laymor::BuildMarkerFromLayout(layout), 1);
    Marker().FabricLayers = 2;
    Marker().FoldConfiguration = 3;
    Marker().Pieces.handles[0]->foldAllowance = 2;
    Start("\"" + SavedMarkerFile("tubular") + "\"");
    ASSERT_TRUE(laymortest::PressInPieceBar(0));
    ASSERT_TRUE(Choose({"Piece", "Down"}));
    ASSERT_EQ(Marker().Items.count, 4);
    const laymor::PlacedItem sleeve = *laymor::ItemAt(3);
    ASSERT_EQ(sleeve.foldCode, laymor::DirDown);
    ASSERT_NEAR(sleeve.minY + sleeve.maxY, 0.0, 1e-6);
    const double loose = laymor::GetMarkerUsedLength(0);

    Squeeze();
    EXPECT_LT(laymor::GetMarkerUsedLength(0), loose - 20) << "the fronts closed up";
    const laymor::PlacedItem& kept = *laymor::ItemAt(3);
    EXPECT_EQ(kept.foldCode, laymor::DirDown);
    EXPECT_EQ(kept.minX, sleeve.minX);
    EXPECT_EQ(kept.minY, sleeve.minY);
    EXPECT_EQ(kept.maxY, sleeve.maxY);
    laymortest::ExpectPlacedItemsApart("squeezed", 1e-6);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(laymor::ItemAt(i)->minY, 0.0) << i;
    ExpectSavedAsIs("tubular-squeezed.dsp");
    EXPECT_EQ(laymor::ItemAt(3)->foldCode, laymor::DirDown);
}

// Two of four loose fronts, the first at the marker's start, fused into a rectangular
// block by Ctrl+B: the block and its fronts move as one, the fronts staying in it, and the
// marker closes up.
TEST_F(SqueezeKeepsProgramTest, APiecesBlockMovesWithItsPieces)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("block", 300, 150);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 4}};
    layout.placements = {
        {0, 0, 10, 0, false}, {0, 120, 60, 0, false}, {0, 200, 100, 0, false}, {0, 250, 20, 0, false}};
    Start("\"" + SavedMarkerFile(layout) + "\"");
    laymor::SelectOnlyItem(-1);
    laymor::ItemAt(1)->flags |= laymor::ItemSelected;
    laymor::ItemAt(2)->flags |= laymor::ItemSelected;
    main->UpdateCommandUI();
    Pump();
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 5);
    ASSERT_TRUE(laymor::ItemAt(4)->flags & laymor::ItemIsBlock);
    const double loose = laymor::GetMarkerUsedLength(0);
    const laymor::PlacedItem block = *laymor::ItemAt(4);
    const double inBlock[2][2] = {
        {laymor::ItemAt(1)->minX - block.minX, laymor::ItemAt(1)->minY - block.minY},
        {laymor::ItemAt(2)->minX - block.minX, laymor::ItemAt(2)->minY - block.minY}};

    Squeeze();
    EXPECT_LT(laymor::GetMarkerUsedLength(0), loose - 20) << "the marker closed up";
    const laymor::PlacedItem& moved = *laymor::ItemAt(4);
    EXPECT_LT(moved.minX, block.minX - 20) << "the block moved";
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(laymor::ItemAt(1 + k)->minX - moved.minX, inBlock[k][0], 1e-9) << k;
        EXPECT_NEAR(laymor::ItemAt(1 + k)->minY - moved.minY, inBlock[k][1], 1e-9) << k;
        EXPECT_EQ(laymor::FindEnclosingBlockItem(1 + k), 4) << k;
    }
    // No piece over another, nor over the block but its own.
    laymortest::MarkerGeos geos;
    const std::vector<std::vector<InterfacePoint>> outlines = laymortest::PlacedOutlines();
    EXPECT_LT(geos.OverlapArea({outlines[0], outlines[1], outlines[2], outlines[3]}), 1e-6);
    EXPECT_LT(geos.OverlapArea({outlines[0], outlines[3], outlines[4]}), 1e-6);
    ExpectSavedAsIs("block-squeezed.dsp");
}

// A frame with a square hole at the marker's start and a front laid in the hole, beside
// two loose fronts: the front in the hole moves with the frame, staying in its hole, and
// the marker closes up.
TEST_F(SqueezeKeepsProgramTest, APieceInAHoleMovesWithThePieceAroundIt)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("holed", 300, 150);
    layout.pieces = {{"Frame", laymortest::Rect(0, 0, 60, 60), 1},
                     {"Front", laymortest::Rect(0, 0, 20, 20), 3}};
    layout.placements = {
        {0, 0, 10, 0, false}, {1, 20, 30, 0, false}, {1, 150, 60, 0, false}, {1, 200, 100, 0, false}};
    ASSERT_EQ(laymor::BuildMarkerFromLayout(layout), 1);
    laymor::PieceRecord* frame = Marker().Pieces.handles[0];
    frame->holes = new laymor::HoleBlock{laymortest::MakePiece(laymortest::Rect(10, 10, 50, 50))};
    frame->holeCount = 1;
    laymor::UpdatePieceGeometry(frame);
    Start("\"" + SavedMarkerFile("holed") + "\"");
    ASSERT_EQ(Marker().Items.count, 4);
    ASSERT_EQ(Marker().Pieces.handles[0]->holeCount, 1);
    const double loose = laymor::GetMarkerUsedLength(0);

    Squeeze();
    EXPECT_LT(laymor::GetMarkerUsedLength(0), loose - 20) << "the marker closed up";
    const laymor::PlacedItem& held = *laymor::ItemAt(1);
    const laymor::PlacedItem& around = *laymor::ItemAt(0);
    EXPECT_NEAR(held.minX - around.minX, 20.0, 1e-9);
    EXPECT_NEAR(held.minY - around.minY, 20.0, 1e-9);
    laymortest::MarkerGeos geos;
    const std::vector<std::vector<InterfacePoint>> outlines = laymortest::PlacedOutlines();
    const std::vector<InterfacePoint> hole =
        laymortest::Rect(around.minX + 10, around.minY + 10, around.minX + 50, around.minY + 50);
    GEOSGeometry* holed = geos.Polygon(outlines[0], &hole);
    GEOSGeometry* front = geos.Polygon(outlines[1]);
    EXPECT_LT(geos.IntersectionArea(holed, front), 1e-6) << "the front stays in the hole";
    geos.Destroy(holed);
    geos.Destroy(front);
    EXPECT_LT(geos.OverlapArea({outlines[0], outlines[2], outlines[3]}), 1e-6);
    EXPECT_LT(geos.OverlapArea({outlines[1], outlines[2], outlines[3]}), 1e-6);
    ExpectSavedAsIs("holed-squeezed.dsp");
}

// A batch started from Nesting > Start Batch with the squeeze switched on (Ctrl+Alt+A):
// its NEST /ALGORITHM=COMPACT squeezes the marker with the dialog's values, asking no one
// (the dialog stood open, waiting for a person, in the middle of the run), and Continue
// Batch saves the squeezed marker.
TEST_F(SqueezeKeepsProgramTest, ABatchsCompactionSqueezesWithoutAsking)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("loose", 300, 150);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 4}};
    layout.placements = {
        {0, 0, 10, 0, false}, {0, 100, 60, 0, false}, {0, 180, 100, 0, false}, {0, 250, 20, 0, false}};
    const std::string loose = SavedMarkerFile(layout);
    Start();
    ASSERT_TRUE(Key('A', unsigned{platform::MK_CONTROL} | platform::MK_ALT));
    ASSERT_EQ(laymor::MarkerCommands().SqueezeDialogSwitch, 1);
    env.Write("job.btf", "@OPEN /FILE=" + loose +
                             "\n@NEST /ALGORITHM=COMPACT\n@SAVE /FILE=" + env.Path("squeezed") + "\n");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(4347, env.Path("job.btf"));
        d.SendCommand(4347, platform::EN_CHANGE);
        d.SetDlgItemText(4348, env.Path("job.msg"));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start Batch..."}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    ASSERT_TRUE(Choose({"Nesting", "Continue Batch"}));
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_EQ(msg.find("###"), std::string::npos) << msg;
    EXPECT_NE(msg.find("@SAVE /FILE=" + env.Path("squeezed") +
                       " \n--- Batch operation is performed \n--- End of BATCH-stream \n"),
              std::string::npos)
        << msg;

    laymor::NewMarker(1);
    AnswerFileDialog(env.Path("squeezed.DSP"));
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, 4);
    EXPECT_LT(laymor::GetMarkerUsedLength(0), 290.0 - 20) << "the saved marker is squeezed";
    laymortest::ExpectPlacedItemsApart("squeezed", 1e-6);
}

}  // namespace
