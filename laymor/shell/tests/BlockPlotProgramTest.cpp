// File > Plot of a marker with blocks fused by Ctrl+B and pieces no block holds: each answer
// of the Block Fuse Plot box plots the pieces it names, read back from the HP-GL file by
// their labels.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/keys.h"
#include "plotter/dialogs/PlotOutputDlg.h"

using namespace laymor;

namespace {

class BlockPlotProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The items fused into a rectangular block by Ctrl+B.
    void Fuse(std::initializer_list<int> items)
    {
        SelectOnlyItem(-1);
        for (int i : items)
            ItemAt(i)->flags |= ItemSelected;
        main->UpdateCommandUI();
        Pump();
        ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    }
    // File > Plot with the Block Fuse Plot box's button chosen, into plots/<name>: the
    // numbers of the pieces P1 ... P<count> whose labels the plot file holds.
    std::string Plot(int button, const std::string& name, int count)
    {
        AnswerDialog([button](platform::Dialog& d) {
            ASSERT_EQ(d.GetWindowText(), "Block Fuse Plot");
            d.CheckDlgButton(IdcPlotAllNested, platform::BST_UNCHECKED);
            d.CheckDlgButton(button, platform::BST_CHECKED);
            d.SendCommand(button);
            d.SendCommand(platform::IDOK);
        });
        const std::string plot =
            laymortest::ReadWholeFile(PlotFromMenu(name, {{CPlotOutputDlg::OnePageCheck, true}}));
        EXPECT_FALSE(plot.empty());
        std::string plotted;
        for (int n = 1; n <= count; ++n)
            if (plot.find("LBP" + std::to_string(n)) != std::string::npos)
                plotted += std::to_string(n);
        return plotted;
    }
};

TEST_F(BlockPlotProgramTest, EachBlockChoicePlotsThePiecesItNames)
{
    // P1 and P2 in one block, P3 and P4 in another, P5 in none.
    ASSERT_EQ(laymortest::BuildSpanMarker({{0, 20}, {25, 45}, {80, 100}, {105, 125}, {160, 190}}), 1);
    const std::string path = env.Path("blocks.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    Fuse({0, 1});
    Fuse({2, 3});
    ASSERT_EQ(Marker().Items.count, 7);
    SelectOnlyItem(-1);
    main->UpdateCommandUI();
    Pump();
    std::filesystem::create_directories(env.Path("plots"));
    const struct {
        int button;
        const char* name;
        const char* pieces;
    } cases[] = {{IdcPlotAllNested, "all", "12345"},
                 {IdcPlotWithoutBlocks, "without", "12345"},
                 {IdcPlotWithBlockSpaces, "spaces", "5"},
                 {IdcPlotAllBlocks, "blocks", "1234"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Plot(c.button, c.name, 5), c.pieces);
    }
}

// An optimum block of two pieces that lie apart (its outline far from its box), shot to the
// marker's end by Ctrl+F8 with its pieces: they still lie in it, so a plot of the block
// spaces leaves them out and a plot of the blocks' contents takes them (they were taken for
// pieces outside any block once the block had moved from where it was fused).
TEST_F(BlockPlotProgramTest, AMovedBlockStillHoldsItsPieces)
{
    ASSERT_EQ(laymortest::BuildSpanMarker({{0, 20}, {25, 45}, {80, 100}}), 1);
    const std::string path = env.Path("moved.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    SelectOnlyItem(-1);
    ItemAt(0)->flags |= ItemSelected;
    ItemAt(1)->flags |= ItemSelected;
    main->UpdateCommandUI();
    Pump();
    ASSERT_TRUE(Key('B', unsigned{platform::MK_CONTROL} | platform::MK_SHIFT | platform::MK_ALT));
    ASSERT_EQ(Marker().Items.count, 4);
    ASSERT_TRUE(ItemAt(3)->flags & ItemIsBlock);
    const double fusedAt = ItemAt(3)->minX;
    ASSERT_TRUE(Key(0x77, platform::MK_CONTROL));  // Ctrl+F8: the block and its pieces shot right
    ASSERT_GT(ItemAt(3)->minX, fusedAt + 50);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(FindEnclosingBlockItem(i), 3) << i;
    std::filesystem::create_directories(env.Path("plots"));
    const struct {
        int button;
        const char* name;
        const char* pieces;
    } cases[] = {{IdcPlotWithBlockSpaces, "spaces", "3"}, {IdcPlotAllBlocks, "blocks", "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Plot(c.button, c.name, 3), c.pieces);
    }
}

}  // namespace
