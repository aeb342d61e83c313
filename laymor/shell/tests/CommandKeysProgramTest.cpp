// The keys of the running program: every key of accelerator table 128 whose command may
// run reaches the dispatcher with its id; the others show their command greyed. Ctrl+T
// twice gives the labels back, Esc stops a nesting run, the arrows step through the cut
// order, and Merge is reachable from the File menu.
#include <chrono>
#include <set>
#include <thread>
#include <sstream>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/testing/AcceleratorKeys.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::Marker;
using laymortest::ParseKey;
using laymortest::StartedProgramTest;

class CommandKeysProgramTest : public StartedProgramTest {
protected:
    // Three pieces placed on a 300 x 150 marker, the first selected; they may take any
    // turn and flip, so that the turning keys turn them.
    void BuildMarker()
    {
        laymor::MarkerState& m = Marker();
        m.MarkerLength = 300;
        m.MarkerWidth = 150;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 300, 0, 150, 0};
        laymortest::AddStyle("Shirt", 1, 1);
        for (int i = 0; i < 3; ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
            piece->quantity = 1;
            piece->rotationAllowance = 15;
            piece->flipAllowance = 1;
            laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 30.0 * i, 10), 0);
        }
        m.Items.items[0].flags |= laymor::ItemSelected;
        main->UpdateCommandUI();
    }
};

TEST_F(CommandKeysProgramTest, EveryKeyOfTheTableReachesItsCommand)
{
    // The dialogs the keys open are closed again; the questions answered No.
    int reached = 0, greyed = 0;
    for (const platform::AcceleratorKey& k : main->Accelerators()) {
        // The edit keys lie beyond the marker commands; Ctrl+Alt+X closes the program and
        // has its own test below.
        if (k.id > 5300 || k.id == 16)
            continue;
        SCOPED_TRACE(k.keys + " -> " + std::to_string(k.id));
        int vk = 0;
        unsigned flags = 0;
        ASSERT_TRUE(ParseKey(k.keys, &vk, &flags));
        laymor::NewMarker(1);
        BuildMarker();
        laymor::MarkerCommands().LastCommand = 0;
        const bool toolMode = laymor::BoardToolModeAvailable(k.id) >= 0;
        const bool available = toolMode
                                   ? laymor::BoardToolModeAvailable(k.id) > 0
                                   : laymor::MarkerCommandAvailable(k.id, laymor::GetSelectedPieceIndex());
        if (!available) {
            EXPECT_FALSE(main->QueryCommand(k.id).enabled);
            ++greyed;
            continue;
        }
        const bool opensDialog = k.id == 5132 || k.id == 43;
        if (opensDialog)
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        if (k.id == 21) {
            Marker().MarkerModified = 1;
            AnswerMessageBox(platform::IDNO);
        }
        ASSERT_TRUE(Key(vk, flags));
        // A tool mode goes to SetBoardToolMode, the other commands to the dispatcher.
        if (!toolMode) {
            EXPECT_EQ(laymor::MarkerCommands().LastCommand, k.id);
        }
        // A run the key started (Compact Arrangement) steps in the view's loop to its end.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Marker().NestingBusyState != 0 && std::chrono::steady_clock::now() < until)
            Pump();
        ASSERT_EQ(Marker().NestingBusyState, 0);
        ++reached;
    }
    EXPECT_GT(reached, 20);
    EXPECT_GT(greyed, 0);
}

TEST_F(CommandKeysProgramTest, CtrlTTwiceGivesTheLabelsBackAndTheCutOrderSteps)
{
    BuildMarker();
    const std::int32_t shown = Marker().MarkerDisplayFlags;
    ASSERT_NE(static_cast<std::uint32_t>(shown) & 0x870000f8u, 0u);
    ASSERT_TRUE(Key('T', platform::MK_CONTROL));
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags) & 0x870000f8u, 0u);
    ASSERT_TRUE(Key('T', platform::MK_CONTROL));
    EXPECT_EQ(Marker().MarkerDisplayFlags, shown);

    // PgDown steps from the selected item to the next.
    ASSERT_TRUE(Key(0x22));
    EXPECT_TRUE(Marker().Items.items[1].flags & laymor::ItemSelected);
    // Cut/Plot Order from the View menu, then Left steps back through the cut order.
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
    ASSERT_EQ(laymor::MarkerPaint().BoardToolMode, laymor::kCutPlotOrderToolMode);
    EXPECT_TRUE(main->QueryCommand(5177).checked);
    ASSERT_TRUE(Key(0x25));
    EXPECT_EQ(laymor::MarkerCommands().CutOrderCursor, 2);
    ASSERT_TRUE(Key('K'));
    EXPECT_EQ(laymor::MarkerCommands().CutOrderCursor, 0);
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
    EXPECT_EQ(laymor::MarkerPaint().BoardToolMode, 0);
}

TEST_F(CommandKeysProgramTest, MergeIsOnTheFileMenuAndCtrlAltXCloses)
{
    EXPECT_TRUE(main->QueryCommand(20).enabled);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "Merge Several Markers..."}));
    EXPECT_EQ(laymor::MarkerCommands().LastCommand, 20);
    // Ctrl+Alt+X: an unmodified marker closes the program.
    ASSERT_TRUE(Key('X', unsigned(platform::MK_CONTROL) | platform::MK_ALT));
    EXPECT_EQ(laymor::MarkerCommands().LastCommand, 16);
    // The close comes from the event loop once the key's command has returned.
    for (int i = 0; i < 200 && main->IsWindow(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Pump();
    }
    EXPECT_FALSE(main->IsWindow());
    main = nullptr;
}

}  // namespace
