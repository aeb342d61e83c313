// Style and size labels, the pieces' total quantities from their bundles, and the block
// fuse plot choice.
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

using laymortest::MarkerTest;

// The expected labels drop the folder and the extension, and add the size name after a colon when
// the size index is not -1.
TEST_F(MarkerTest, StyleSizeLabelNamesTheFileAndTheSize)
{
    const int a = laymortest::AddStyle("Shirt", 2);
    laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(a)].path, "/designs/Shirt 12.dsn");
    laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(a)].sizes[1].name, "M");
    const int b = laymortest::AddStyle("Pasted", 1);
    laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(b)].path, "***Clipboard/x");
    EXPECT_EQ(laymor::StyleSizeLabel(a, 1), "Shirt 12:M");
    EXPECT_EQ(laymor::StyleSizeLabel(a, -1), "Shirt 12");
    // The leading asterisks go, but the slash stays, so this path is not cut down to its last part
    // as the first one is. Style index 7 was not added and gives an empty label.
    EXPECT_EQ(laymor::StyleSizeLabel(b, -1), "Clipboard/x");
    EXPECT_EQ(laymor::StyleSizeLabel(7, 0), "");
}

TEST_F(MarkerTest, TotalQuantitiesFollowTheBundlesOfTheirSize)
{
    const int style = laymortest::AddStyle("Shirt", 1, 3);
    // The size has 3 bundles, so 2 per garment makes 2 * 3 = 6. A negative count is not simply
    // multiplied: -5 gives 4, not -15. With size -1 there are no bundles to follow and 3 stays 3.
    const struct {
        int perSet, size, total;
    } cases[] = {{2, 0, 6}, {-5, 0, 4}, {3, -1, 3}, {0, 0, 0}};
    std::vector<laymor::PieceRecord*> pieces;
    for (const auto& c : cases) {
        laymor::PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
        p->styleIndex = style;
        p->sizeIndex = c.size;
        p->quantityPerGarment = c.perSet;
        laymor::AppendPiece(p);
        pieces.push_back(p);
    }
    laymor::RecomputePieceQuantities(-1);
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i]->quantity, cases[i].total) << i;
    // Another style's pieces are left alone.
    pieces[0]->quantity = 99;
    // A recompute would put 6 back into this piece, so 99 survives only if the piece was skipped.
    laymor::RecomputePieceQuantities(style + 1);
    EXPECT_EQ(pieces[0]->quantity, 99);
}

class BlockFusePlotTest : public MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        LoadLaymorRes();
    }
    // Items 0..count-1, those in blocks flagged as blocks (selected when asked).
    static void Items(int count, std::vector<int> blocks, std::vector<int> selected = {})
    {
        for (int i = 0; i < count; ++i) {
            const int index =
                laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 5, 5)), 10.0 * i, 0);
            auto& item = laymor::Marker().Items.items[static_cast<size_t>(index)];
            if (std::find(blocks.begin(), blocks.end(), i) != blocks.end())
                item.flags |= laymor::ItemIsBlock;
            if (std::find(selected.begin(), selected.end(), i) != selected.end())
                item.flags |= laymor::ItemSelected;
        }
    }
    // Pushes the handler before DoModal, which plays it as the user, and returns DoModal's result.
    // The handler also checks that the dialog opens on the all nested choice.
    static int Run(int button, bool* selectedEnabled = nullptr)
    {
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            if (selectedEnabled != nullptr)
                *selectedEnabled = d.GetDlgItem(laymor::IdcPlotSelectedBlock)->IsWindowEnabled();
            EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcPlotAllNested), platform::BST_CHECKED);
            if (button == platform::IDCANCEL) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            // Checking a button from code does not clear the others in its group, so the default
            // is cleared first; otherwise two choices would be checked at OK.
            d.CheckDlgButton(laymor::IdcPlotAllNested, platform::BST_UNCHECKED);
            d.CheckDlgButton(button, platform::BST_CHECKED);
            d.SendCommand(button);
            d.SendCommand(platform::IDOK);
        });
        platform::ResourceScope scope(LoadLaymorRes());
        laymor::CBlockFusePlotDlg dialog(nullptr);
        return dialog.DoModal();
    }
};

TEST_F(BlockFusePlotTest, TheChoiceComesBackAsTheBlockPlotTakesIt)
{
    Items(9, {7});
    // A single block comes back as its index plus 2, here 7 + 2 = 9. Index 0 would give 2, which
    // keeps block results apart from 0 for Cancel and 1 for plotting without blocks.
    EXPECT_EQ(Run(laymor::IdcPlotAllBlocks), 9) << "the one block, index 7";
    EXPECT_EQ(Run(laymor::IdcPlotAllNested), -1);
    EXPECT_EQ(Run(laymor::IdcPlotWithBlockSpaces), -2);
    EXPECT_EQ(Run(laymor::IdcPlotWithoutBlocks), 1);
    EXPECT_EQ(Run(platform::IDCANCEL), 0);
}

TEST_F(BlockFusePlotTest, OneSelectedBlockOfSeveralCanBePlottedAlone)
{
    Items(5, {1, 3, 4}, {3});
    bool enabled = false;
    EXPECT_EQ(Run(laymor::IdcPlotSelectedBlock, &enabled), 5);
    EXPECT_TRUE(enabled);
    // With three blocks there is no one index to return, so the same button gives -3 here.
    EXPECT_EQ(Run(laymor::IdcPlotAllBlocks), -3);
    // Two selected: no single block to plot.
    laymor::Marker().Items.items[1].flags |= laymor::ItemSelected;
    // The flag still holds true from the first run, so false afterwards shows that the handler
    // really wrote it.
    Run(laymor::IdcPlotAllNested, &enabled);
    EXPECT_FALSE(enabled);
}

TEST_F(BlockFusePlotTest, WithoutBlocksNothingIsAsked)
{
    Items(3, {});
    laymor::CBlockFusePlotDlg dialog(nullptr);
    // No handler is pushed: DoModal must return by itself, with the same 1 that the choice without
    // blocks gives.
    EXPECT_EQ(dialog.DoModal(), 1);
}

}  // namespace
