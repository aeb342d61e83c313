// The squeeze (Ctrl+Alt+A, then Ctrl+J and its dialog's OK) in the running program on
// markers holding pieces it must keep as they lie: it compacts the others, leaves no piece
// over another (GEOS) and the saved file reads back as squeezed.
#include <string>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/testing/LaymorProgramTest.h"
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

}  // namespace
