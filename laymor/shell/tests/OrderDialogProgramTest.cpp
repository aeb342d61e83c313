// The order of a style in the running program: asked for as a design is loaded in Open
// Style files and again by a double click on its line, typed into the grids' cells as a
// person types (quantities, bundles, turns from the cells' lists), and carried into the
// pieces, Piece Information and the saved marker.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::COrderDialog;

class OrderDialogProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        design = CopyOfSource("samples/designs/sample.dsn", "shirt.DSN");
    }
    // Open Style files with the design loaded; the order it opens is answered.
    bool LoadDesign(std::function<void(COrderDialog&)> order, bool confirm = true)
    {
        AnswerDialog([this, order, confirm](platform::Dialog& d) {
            d.SetDlgItemText(laymor::IdcStylePath, design);
            d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
            AnswerDialog([order](platform::Dialog& o) { order(dynamic_cast<COrderDialog&>(o)); });
            d.SendCommand(laymor::IdcStyleLoad);
            lines = d.GetDlgItem(laymor::IdcStyleList)->GetCount();
            d.SendCommand(confirm ? platform::IDOK : platform::IDCANCEL);
        });
        return Choose({"File", "Open Style files..."});
    }
    // The style's line double-clicked in Open Style files; the order answered, then OK.
    bool ReopenOrder(std::function<void(COrderDialog&)> order)
    {
        AnswerDialog([order](platform::Dialog& d) {
            AnswerDialog([order](platform::Dialog& o) { order(dynamic_cast<COrderDialog&>(o)); });
            platform::Window* list = d.GetDlgItem(laymor::IdcStyleList);
            list->SetCurSel(0);
            list->NotifyParent(platform::LBN_DBLCLK);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Open Style files..."});
    }
    static platform::Window& Grid(COrderDialog& d, int id) { return *d.GetDlgItem(id); }
    // A tab clicked with the mouse.
    static void ClickTab(COrderDialog& d, int tab)
    {
        EXPECT_TRUE(platform::qt::ClickTab(*d.GetDlgItem(laymor::IdcOrderTabStrip), tab));
        Pump();
    }
    // The records of a pattern piece by name.
    static std::vector<laymor::PieceRecord*> PiecesNamed(const char* name)
    {
        std::vector<laymor::PieceRecord*> found;
        const laymor::MarkerState& m = laymor::Marker();
        for (int i = 0; i < m.Pieces.count; ++i)
            if (std::string(m.Pieces.handles[static_cast<std::size_t>(i)]->name) == name)
                found.push_back(m.Pieces.handles[static_cast<std::size_t>(i)]);
        return found;
    }
    // A fresh marker's order of the design (material Cotton) given a value OK refuses by
    // `type`, the refusal answered, then one that fits and OK again. False when the order did
    // not stay open at the first OK; the refusal's text in `told`.
    bool RefusedThenTaken(const std::function<void(COrderDialog&, const std::string&)>& type,
                          const std::string& refused, const std::string& fits, std::string& told)
    {
        laymor::NewMarker(1);
        bool open = false;
        EXPECT_TRUE(LoadDesign([&](COrderDialog& d) {
            d.SetDlgItemText(laymor::IdcOrderMaterials, "Cotton");
            type(d, refused);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            open = !d.ModalEnded();
            if (!open)
                return;
            told = platform::qt::AnsweredMessageBoxText();
            type(d, fits);
            d.SendCommand(platform::IDOK);
        }));
        return open;
    }
    std::string design;
    int lines = 0;
};

// Rows of the sample design's piece grid: Front, Back, Sleeve, Collar; columns 4 quantity
// and 8 rotation; the sizes grid's column 2 the bundles of S, M, L.
TEST_F(OrderDialogProgramTest, QuantitiesBundlesAndTurnsTypedInTheGridsReachThePiecesAndTheMarkerFile)
{
    ASSERT_TRUE(LoadDesign([](COrderDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Order for Marker making");
        ASSERT_EQ(d.PieceGrid().GetRowCount(), 4);
        EXPECT_EQ(d.PieceGrid().GetValueRowCol(1, 1), "Front");
        EXPECT_EQ(d.SizesGrid().GetValueRowCol(2, 2), "1") << "a new style cuts one bundle a size";
        // Two tabs, the sizes shown first; a click on the other shows the pieces.
        platform::Window& tabs = *d.GetDlgItem(laymor::IdcOrderTabStrip);
        ASSERT_EQ(tabs.GetCount(), 2);
        EXPECT_EQ(tabs.GetItemText(0), "Sizes Info");
        EXPECT_EQ(tabs.GetItemText(1), "Pieces Info");
        EXPECT_EQ(tabs.GetCurSel(), 0);
        EXPECT_TRUE(Grid(d, laymor::IdcOrderSizesGrid).IsWindowVisible());
        EXPECT_FALSE(Grid(d, laymor::IdcOrderPieceGrid).IsWindowVisible());
        EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderSizesGrid), 2, 2, "2"));
        EXPECT_FALSE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderPieceGrid), 1, 4, "2"));
        ClickTab(d, 1);
        EXPECT_EQ(d.ShownTab(), 1);
        EXPECT_EQ(tabs.GetCurSel(), 1);
        EXPECT_FALSE(Grid(d, laymor::IdcOrderSizesGrid).IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcOrderMultiply)->IsWindowVisible());
        EXPECT_TRUE(Grid(d, laymor::IdcOrderPieceGrid).IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcOrderPreview)->IsWindowVisible());
        EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderPieceGrid), 1, 4, "2"));
        EXPECT_TRUE(platform::qt::ChooseInCell(Grid(d, laymor::IdcOrderPieceGrid), 1, 8, "2-Way"));
        EXPECT_TRUE(platform::qt::ChooseInCell(Grid(d, laymor::IdcOrderPieceGrid), 2, 8, "4-Way"));
        d.SetDlgItemText(laymor::IdcOrderMaterials, "Cotton");
        d.SendCommand(platform::IDOK);
    }));
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizes[1].bundles, 2);
    EXPECT_STREQ(m.Styles.styles[0].materialName, "Cotton");
    ASSERT_EQ(PiecesNamed("Front").size(), 3u);
    for (const laymor::PieceRecord* p : PiecesNamed("Front")) {
        EXPECT_EQ(p->quantityPerGarment, 2);
        EXPECT_EQ(p->rotationAllowance, 2);
        EXPECT_EQ(p->quantity, p->sizeIndex == 1 ? 4 : 2) << "the bundles of its size times 2";
    }
    for (const laymor::PieceRecord* p : PiecesNamed("Back"))
        EXPECT_EQ(p->rotationAllowance, 3);

    // Reopened, the order shows what was typed.
    ASSERT_TRUE(ReopenOrder([](COrderDialog& d) {
        EXPECT_EQ(d.SizesGrid().GetValueRowCol(2, 2), "2");
        EXPECT_EQ(d.PieceGrid().GetValueRowCol(1, 4), "2");
        EXPECT_EQ(d.PieceGrid().GetValueRowCol(1, 8), "2-Way");
        EXPECT_EQ(d.PieceGrid().GetValueRowCol(2, 8), "4-Way");
        EXPECT_EQ(d.PieceGrid().GetValueRowCol(3, 8), "1-Way");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcOrderMaterials), "Cotton");
        d.SendCommand(platform::IDOK);
    }));

    // Piece Information of a front (pressed in the piece bar, then Ctrl+I): 2-Way.
    platform::Window* info = PieceInformation(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetDlgItemText(laymor::IdcInfoName), "Front");
    EXPECT_EQ(info->IsDlgButtonChecked(laymor::IdcInfoTwoWay), platform::BST_CHECKED);
    EXPECT_EQ(info->IsDlgButtonChecked(laymor::IdcInfoOneWay), platform::BST_UNCHECKED);
    info->SendCommand(platform::IDCANCEL);

    // Saved and opened again: the order is in the marker file.
    const std::string path = env.Path("order.dsp");
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_EQ(m.Pieces.count, 0);
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizes[1].bundles, 2);
    ASSERT_EQ(PiecesNamed("Front").size(), 3u);
    for (const laymor::PieceRecord* p : PiecesNamed("Front")) {
        EXPECT_EQ(p->quantityPerGarment, 2);
        EXPECT_EQ(p->rotationAllowance, 2);
    }
    for (const laymor::PieceRecord* p : PiecesNamed("Back"))
        EXPECT_EQ(p->rotationAllowance, 3);
}

// The order's pages sit under a row of tabs, each tab with its picture: in the grabbed
// dialog the tab row holds the blue lines of the sizes' table and the fill of the pieces'
// outline, each within its own tab, and nothing of them shows below the row.
TEST_F(OrderDialogProgramTest, TheOrdersTabsShowTheirPictures)
{
    ASSERT_TRUE(LoadDesign(
        [](COrderDialog& d) {
            platform::Window& tabs = *d.GetDlgItem(laymor::IdcOrderTabStrip);
            const platform::Bitmap shown = GrabOf(d);
            ASSERT_FALSE(shown.IsNull());
            // The strip in the dialog's client area, which the picture shows.
            const platform::Rect strip = tabs.GetWindowRect();
            const auto near = [](std::uint32_t px, int r, int g, int b) {
                return std::abs(int((px >> 16) & 0xFF) - r) < 24 &&
                       std::abs(int((px >> 8) & 0xFF) - g) < 24 && std::abs(int(px & 0xFF) - b) < 24;
            };
            // Per colour: the leftmost and rightmost column where it shows inside the strip, and
            // whether it shows under it.
            int blue[2] = {1 << 30, -1}, beige[2] = {1 << 30, -1};
            bool below = false;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x) {
                    const std::uint32_t px = shown.pixels[static_cast<std::size_t>(y * shown.width + x)];
                    const int sx = x - strip.left, sy = y - strip.top;
                    const bool inStrip = sx >= 0 && sy >= 0 && sx < strip.Width() && sy < strip.Height();
                    for (auto [range, r, g, b] :
                         {std::tuple{blue, 30, 107, 214}, std::tuple{beige, 243, 223, 184}})
                        if (near(px, r, g, b)) {
                            if (inStrip) {
                                range[0] = std::min(range[0], sx);
                                range[1] = std::max(range[1], sx);
                            } else if (sy >= strip.Height() && sy < strip.Height() + 40) {
                                below = true;
                            }
                        }
                }
            EXPECT_GE(blue[1], 0) << "the sizes tab's picture";
            EXPECT_GE(beige[1], 0) << "the pieces tab's picture";
            EXPECT_LT(blue[1], beige[0]) << "the sizes tab comes first";
            EXPECT_FALSE(below);
            d.SendCommand(platform::IDCANCEL);
        },
        false));
}

TEST_F(OrderDialogProgramTest, ANewStyleWhoseOrderIsCancelledLeavesNoPiecesAndNoLine)
{
    ASSERT_TRUE(LoadDesign([](COrderDialog& d) { d.SendCommand(platform::IDCANCEL); }, false));
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(laymor::Marker().Styles.count, 0);
    EXPECT_EQ(laymor::Marker().Pieces.count, 0);
}

// A text longer than the style or piece keeps is refused by OK, naming its length, and the
// order stays open (the material list "Lining,Interlining,Fusible,Cotton" was cut to
// "...,Cott", and every Cotton piece of the design was left out of the marker). Each case
// types the long text, answers the refusal, types the text that fits and confirms.
TEST_F(OrderDialogProgramTest, OkRefusesATextLongerThanTheOrderKeepsAndStaysOpen)
{
    const std::string longName(40, 'n');
    const struct {
        const char* what;
        std::function<void(COrderDialog&, const std::string&)> type;
        std::string tooLong, fits, told;
    } cases[] = {
        {"material list",
         [](COrderDialog& d, const std::string& t) { d.SetDlgItemText(laymor::IdcOrderMaterials, t); },
         "Lining,Interlining,Fusible,Cotton", "Lining,Cotton", "The material list has 33 characters"},
        {"style name",
         [](COrderDialog& d, const std::string& t) { d.SetDlgItemText(laymor::IdcOrderStyleName, t); },
         longName, "Shirt", "The style name has 40 characters"},
        {"size name",
         [](COrderDialog& d, const std::string& t) {
             EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderSizesGrid), 2, 1, t));
         },
         "Regular Long 42A", "M", "The size name of row 2 has 16 characters"},
        {"piece code",
         [](COrderDialog& d, const std::string& t) {
             ClickTab(d, 1);
             EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderPieceGrid), 2, 2, t));
         },
         longName, "B1", "The piece code of row 2 has 40 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string told;
        EXPECT_TRUE(RefusedThenTaken(c.type, c.tooLong, c.fits, told)) << "the order stays open";
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(laymor::Marker().Pieces.count, 12) << "every piece of the three sizes";
    }
    const laymor::StyleEntry& style = laymor::Marker().Styles.styles[0];
    EXPECT_STREQ(style.sizes[1].name, "M");
    EXPECT_EQ(PiecesNamed("Back").size(), 3u);
    for (const laymor::PieceRecord* p : PiecesNamed("Back"))
        EXPECT_STREQ(p->code, "B1");
}

// A count typed past what the records hold (3000000000 sets wrapped round to -1294967296,
// then taken as 1294967296) is refused by OK, naming the cell, and the order stays open;
// Multiply refuses a factor that would take a row's sets past it and changes no row. Each
// case types the count, answers the refusal, types one that fits and confirms.
TEST_F(OrderDialogProgramTest, CountsPastWhatTheOrderHoldsAreRefused)
{
    const auto sizes = [](int col) {
        return [col](COrderDialog& d, const std::string& t) {
            EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderSizesGrid), 2, col, t));
        };
    };
    const struct {
        const char* what;
        std::function<void(COrderDialog&, const std::string&)> type;
        std::string tooMany, fits, told;
    } cases[] = {
        {"sets", sizes(2), "3000000000", "2",
         "The count of sets of row 2, 3000000000, is past the largest count an order keeps (2147483647"},
        {"turned sets", sizes(3), "99999999999999999999", "1",
         "The count of turned sets of row 2, 99999999999999999999, is past"},
        {"quantity",
         [](COrderDialog& d, const std::string& t) {
             ClickTab(d, 1);
             EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderPieceGrid), 2, 4, t));
         },
         "-3000000000", "1", "The quantity of row 2, -3000000000, is past"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string told;
        EXPECT_TRUE(RefusedThenTaken(c.type, c.tooMany, c.fits, told)) << "the order stays open";
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        const laymor::StyleEntry& style = laymor::Marker().Styles.styles[0];
        EXPECT_EQ(style.sizes[1].bundles, c.what == std::string("sets") ? 2 : 1);
        EXPECT_EQ(style.sizes[1].rotatedBundles, c.what == std::string("turned sets") ? 1 : 0);
    }

    laymor::NewMarker(1);
    std::string told, first, second;
    ASSERT_TRUE(LoadDesign([&](COrderDialog& d) {
        d.SetDlgItemText(laymor::IdcOrderMaterials, "Cotton");
        EXPECT_TRUE(platform::qt::TypeInCell(Grid(d, laymor::IdcOrderSizesGrid), 2, 2, "2"));
        d.SetDlgItemText(laymor::IdcOrderFactor, "2000000000");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(laymor::IdcOrderMultiply);
        told = platform::qt::AnsweredMessageBoxText();
        first = d.SizesGrid().GetValueRowCol(1, 2);
        second = d.SizesGrid().GetValueRowCol(2, 2);
        d.SendCommand(platform::IDOK);
    }));
    EXPECT_NE(told.find("Multiplied by 2000000000, the sets of row 2 (2) would be more than the 2147483647"),
              std::string::npos)
        << told;
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "2");
    EXPECT_EQ(laymor::Marker().Styles.styles[0].sizes[1].bundles, 2);
}

}  // namespace
