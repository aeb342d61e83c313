// File > Plot of a marker with two blocks fused by Ctrl+B and a piece no block holds: each
// answer of the Block Fuse Plot box plots the pieces it names, read back from the HP-GL
// file by their labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "laymor/dialogs/OrderQuantities.h"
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
        AnswerDialog([&](platform::Dialog& d) {
            ASSERT_EQ(d.GetWindowText(), "Block Fuse Plot");
            d.CheckDlgButton(IdcPlotAllNested, platform::BST_UNCHECKED);
            d.CheckDlgButton(c.button, platform::BST_CHECKED);
            d.SendCommand(c.button);
            d.SendCommand(platform::IDOK);
        });
        AnswerDialog([&](platform::Dialog& d) {
            ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
            d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Path("plots") + "/" + c.name);
            d.CheckDlgButton(CPlotOutputDlg::ManagerCheck, platform::BST_UNCHECKED);
            d.SendCommand(CPlotOutputDlg::ManagerCheck);
            d.CheckDlgButton(CPlotOutputDlg::OnePageCheck, platform::BST_CHECKED);
            d.SendCommand(CPlotOutputDlg::OnePageCheck);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Plot..."}));
        std::string upper = c.name;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const std::string plot = laymortest::ReadWholeFile(env.Path("plots") + "/" + upper + ".HPG");
        ASSERT_FALSE(plot.empty());
        std::string plotted;
        for (const char n : {'1', '2', '3', '4', '5'})
            if (plot.find(std::string("LBP") + n) != std::string::npos)
                plotted += n;
        EXPECT_EQ(plotted, c.pieces);
    }
}

}  // namespace
