// A marker maker finishes a marker in the running program: opens it; sets the order of its
// style from the style list (double-click, the order dialog: a bundle count multiplied, a
// piece renamed); defines the stripes of the fabric (the board shows them); prints the
// marker on several pages with its header (the PDF's pages counted, its text read, its
// pixels looked at); and plots it on a plotter whose page is shorter than the marker, with
// whole pieces: hp2xx renders every page, and no piece is split between two of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/dialogs/CheckSolutionDialog.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/PrintDialog.h"
#include "laymor/dialogs/StripesDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/PdfPages.h"
#include "plotter/dialogs/PlotOutputDlg.h"

using namespace laymor;

namespace {

class OrdersOutputScenarioTest : public laymortest::LaymorProgramTest {
protected:
    // Four pieces along a marker of 200 x 60, the last ending at 110.
    std::string Fixture()
    {
        MarkerLayout layout = laymortest::ShirtLayout("finish", 200, 60);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 1},
                         {"Back", laymortest::Rect(0, 0, 30, 20), 1},
                         {"Sleeve", laymortest::Rect(0, 0, 25, 15), 1},
                         {"Collar", laymortest::Rect(0, 0, 20, 8), 1}};
        layout.placements = {
            {0, 0, 5, 0, false}, {1, 25, 30, 0, false}, {2, 50, 5, 0, false}, {3, 90, 30, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        return SavedMarkerFile("finish");
    }
};

TEST_F(OrdersOutputScenarioTest, OrderStripesPrintAndPlotOfAFinishedMarker)
{
    const std::string path = Fixture();
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "Resolution", "100");
    laymortest::InstallOnePlotter(env.Home());
    std::filesystem::create_directories(env.Path("plots"));
    Start(path);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 4);

    // The order, from the style list: bundles multiplied by 3, the collar renamed.
    AnswerDialog([](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(IdcStyleList);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->GetCount(), 1);
        list->SetCurSel(0);
        list->NotifyParent(platform::LBN_DBLCLK);
        d.SendCommand(platform::IDCANCEL);
    });
    AnswerDialog([](platform::Dialog& d) {
        auto& order = dynamic_cast<COrderDialog&>(d);
        EXPECT_EQ(d.GetWindowText(), "Order for Marker making");
        ASSERT_EQ(order.PieceGrid().GetRowCount(), 4);
        EXPECT_EQ(order.PieceGrid().GetValueRowCol(4, 1), "Collar");
        order.PieceGrid().UserTypeInCell(4, 1, "Band collar");
        d.SetDlgItemText(IdcOrderMaterials, "Cotton");
        d.SetDlgItemText(IdcOrderFactor, "3");
        d.SendCommand(IdcOrderMultiply);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));
    EXPECT_EQ(m.Styles.styles[0].sizes[0].bundles, 3);
    EXPECT_STREQ(m.Styles.styles[0].materialName, "Cotton");
    EXPECT_STREQ(m.Pieces.handles[3]->name, "Band collar");

    // Check Current Solution: one complete bundle of the four pieces placed; its pieces
    // flash and are selected.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Check Solution");
        EXPECT_EQ(d.GetDlgItemText(IdcCheckComplete), "1");
        EXPECT_EQ(d.GetDlgItemText(IdcCheckOrdered), "3");
        EXPECT_EQ(d.GetDlgItemText(IdcCheckPerBundle), "4");
        EXPECT_EQ(d.GetDlgItemText(IdcCheckIncomplete), "0");
        EXPECT_FALSE(d.GetDlgItem(IdcCheckFlashIncomplete)->IsWindowEnabled());
        d.SendCommand(IdcCheckFlashComplete);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Marker", "Check Current Solution..."}));
    for (int i = 0; i < m.Items.count; ++i)
        EXPECT_TRUE(m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected) << i;

    // Stripes: plaids 7 cm apart, stripes 9 cm apart; with Stripe Adjust on, the board
    // shows them.
    platform::Window* board = ClassicLayer().BoardWindow;
    ASSERT_NE(board, nullptr);
    Pump();
    const std::optional<platform::Bitmap> plain = platform::qt::GrabWidget(*board);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Stripe definitions");
        d.SetDlgItemText(IdcStripeF, "7");
        d.SetDlgItemText(IdcStripeE, "9");
        d.SendCommand(IdcStripeE, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(IdcStripeA), "7");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Stripe Definition..."}));
    EXPECT_DOUBLE_EQ(m.Stripes.xStep, 7);
    EXPECT_DOUBLE_EQ(m.Stripes.yStep, 9);
    ASSERT_TRUE(Choose({"Options", "Stripe Adjust"}));
    EXPECT_EQ(m.StripeAdjust, 1);
    Pump();
    const std::optional<platform::Bitmap> striped = platform::qt::GrabWidget(*board);
    ASSERT_TRUE(plain && striped);
    int changed = 0;
    for (std::size_t i = 0; i < plain->pixels.size() && i < striped->pixels.size(); ++i)
        changed += (plain->pixels[i] & 0xFFFFFFu) != (striped->pixels[i] & 0xFFFFFFu);
    EXPECT_GT(changed, 200) << "the stripes are drawn on the board";

    // Print on several pages with the header and a note.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IdcPrintMarker), platform::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IdcPrintHeader), platform::BST_CHECKED);
        d.CheckDlgButton(IdcPrintSinglePage, platform::BST_UNCHECKED);
        d.CheckDlgButton(IdcPrintMultiplePages, platform::BST_CHECKED);
        d.SendCommand(IdcPrintMultiplePages);
        d.SetDlgItemText(IdcPrintNote, "Cutting room note");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    std::vector<std::string> pdfs;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".pdf")
            pdfs.push_back(e.path().string());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string info = laymortest::CommandOutput("pdfinfo '" + pdfs[0] + "' 2>/dev/null");
    std::smatch pagesMatch;
    ASSERT_TRUE(std::regex_search(info, pagesMatch, std::regex(R"(Pages:\s+(\d+))")));
    // A4 at 100 dpi: 827 x 1169 pixels; a page shows 60 cm of width, so about 42 cm of length.
    EXPECT_EQ(std::stoi(pagesMatch[1]), 3) << "110 cm of used marker on pages of about 42 cm";
    const std::string text = laymortest::CommandOutput("pdftotext '" + pdfs[0] + "' - 2>/dev/null");
    EXPECT_NE(text.find("Cutting room note"), std::string::npos) << text;
    if (platform::testing::HasPdfRenderer()) {
        const platform::testing::GreyPage page =
            platform::testing::RenderGrey(pdfs[0], 1, 50, env.Path("page1"));
        ASSERT_FALSE(page.Empty());
        int dark = 0;
        for (int y = page.height / 4; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                dark += page.Dark(x, y) ? 1 : 0;
        EXPECT_GT(dark, 100) << "the marker is drawn below the header";
    }

    // Plot: the block choice is not asked (no blocks); the plot dialog names the file and
    // keeps pieces whole.
    const std::string plot = PlotFromMenu("finish", {{CPlotOutputDlg::WholePiecesCheck, true}});
    ASSERT_TRUE(std::filesystem::exists(plot));
    const std::string hpgl = laymortest::ReadWholeFile(plot);
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    // Each page between "PG;" rendered alone at true scale: no page is wider than its 60 cm.
    const std::vector<double> widths = laymortest::Hp2xxPageWidths(plot, env.Path(""));
    // Pages: [0, 55] (the sleeve at 50..75 crosses 60) and [50, 110].
    ASSERT_EQ(widths.size(), 2u) << hpgl.substr(0, 200);
    EXPECT_NEAR(widths[0], 55, 0.5);
    EXPECT_NEAR(widths[1], 60, 0.5);
    for (double w : widths)
        EXPECT_LE(w, 60.5);
}

}  // namespace
