// A design saved by the pattern program becomes a marker as a person goes about it: File >
// Open Style files says that its styles are Patrona designs, the design's order is filled
// in (two of its three sizes, two bundles each, its material chosen from the list the
// design brought), and the style's line and the marker's pieces follow the order.
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::COrderDialog;
using laymor::CSelectStyleFilesDlg;

class PatternToMarkerProgramTest : public laymortest::LaymorProgramTest {};

TEST_F(PatternToMarkerProgramTest, ADesignsOrderChoosesItsSizesBundlesAndMaterial)
{
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "shirt.dsn");
    std::string hint, orderHint, header, line;
    std::vector<std::string> offered;
    bool listFont = false;
    AnswerDialog([&](platform::Dialog& d) {
        hint = d.GetDlgItemText(laymor::IdcStyleHint);
        header = d.GetDlgItemText(laymor::IdcStyleListHeader);
        const auto& font = d.GetDlgItem(laymor::IdcStyleList)->GetFont();
        listFont = font && laymor::MarkerFonts().ListBoxFontHandle &&
                   *font == *laymor::MarkerFonts().ListBoxFontHandle;
        d.SetDlgItemText(laymor::IdcStylePath, design);
        d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
        AnswerDialog([&](platform::Dialog& o) {
            auto& order = dynamic_cast<COrderDialog&>(o);
            orderHint = o.GetDlgItemText(laymor::IdcOrderHint);
            platform::Window& sizes = *o.GetDlgItem(laymor::IdcOrderSizesGrid);
            ASSERT_EQ(order.SizesGrid().GetRowCount(), 3);
            // S left out, M and L two bundles each.
            for (const auto& [row, bundles] : {std::pair{1, "0"}, {2, "2"}, {3, "2"}})
                EXPECT_TRUE(platform::qt::TypeInCell(sizes, row, 2, bundles)) << row;
            platform::Window* combo = o.GetDlgItem(laymor::IdcOrderMaterialCombo);
            for (int i = 0; i < combo->GetCount(); ++i)
                offered.push_back(combo->GetItemText(i));
            combo->SetWindowText("Cotton");
            o.SendCommand(laymor::IdcOrderAddMaterial);
            EXPECT_EQ(o.GetDlgItemText(laymor::IdcOrderMaterials), "Cotton");
            o.SendCommand(platform::IDOK);
        });
        d.SendCommand(laymor::IdcStyleLoad);
        platform::Window* list = d.GetDlgItem(laymor::IdcStyleList);
        ASSERT_EQ(list->GetCount(), 1);
        line = list->GetItemText(0);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));

    EXPECT_NE(hint.find("Patrona"), std::string::npos) << hint;
    EXPECT_NE(hint.find(".dsn"), std::string::npos) << hint;
    EXPECT_NE(orderHint.find("0 leaves the size out"), std::string::npos) << orderHint;
    EXPECT_EQ(offered, std::vector<std::string>{"Cotton"}) << "the design's material is offered";
    // The style's line: its material under the header's Material, in the fixed-pitch font.
    EXPECT_TRUE(listFont);
    ASSERT_NE(header.find("Material"), std::string::npos);
    EXPECT_EQ(line.find("Cotton"), header.find("Material")) << line;

    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_STREQ(m.Styles.styles[0].materialName, "Cotton");
    int shown = 0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* p = m.Pieces.handles[static_cast<size_t>(i)];
        EXPECT_NE(p->sizeIndex, 0) << p->name << ": the left-out size stays off the marker";
        EXPECT_EQ(p->quantity, 2 * p->quantityPerGarment) << p->name;
        ++shown;
    }
    EXPECT_EQ(shown, 8) << "four pieces in two sizes";
    EXPECT_EQ(m.RemovedPieces.count, 4) << "the small size's pieces wait in the removed list";
}

// The pieces a design brings are cut as the pattern program draws them: each size's area
// and perimeter, read by Patrona's own dsn-dump, are those of the piece on the marker to
// what the flattening's 0.02 cm may take off a curve. The sleeve's cap runs through one
// point between its corners, where a curve's shape rests most on how its ends are taken.
TEST_F(PatternToMarkerProgramTest, TheDesignsCurvesReachTheMarkerAsThePatternProgramDrawsThem)
{
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "shirt.dsn");
    // "-E  Sleeve  M  1      0.1845  168.91": piece, size, area in square metres, perimeter in cm.
    std::map<std::string, std::pair<double, double>> drawn;
    std::istringstream dump(laymortest::CommandOutput("'" LAYMOR_DSN_DUMP "' '" + design + "'"));
    for (std::string line; std::getline(dump, line);) {
        std::istringstream fields(line);
        std::string tag, piece, size;
        int count = 0;
        double area = 0, perimeter = 0;
        if (fields >> tag >> piece >> size >> count >> area >> perimeter && tag == "-E")
            drawn[piece + " " + size] = {area * 10000, perimeter};
    }
    ASSERT_EQ(drawn.size(), 12u) << "four pieces in three sizes";
    ASSERT_TRUE(OpenStyleFile(design));

    const laymor::MarkerState& m = laymor::Marker();
    int compared = 0;
    auto compare = [&](const laymor::PieceRecord* p) {
        const std::string name = std::string(p->name) + " " + "SML"[p->sizeIndex];
        ASSERT_TRUE(drawn.count(name)) << name;
        double area = 0, perimeter = 0;
        std::uint32_t clockwise = 0;
        laymor::ComputeAreaAndPerimeter(p, &area, &perimeter, &clockwise);
        // The dump gives a whole square centimetre; a chord 0.02 cm inside a curve takes
        // at most its length times 0.02 off.
        EXPECT_NEAR(std::fabs(area), drawn[name].first, 1.0) << name;
        EXPECT_NEAR(perimeter, drawn[name].second, 0.02) << name;
        ++compared;
    };
    for (int i = 0; i < m.Pieces.count; ++i)
        compare(m.Pieces.handles[static_cast<size_t>(i)]);
    for (int i = 0; i < m.RemovedPieces.count; ++i)
        compare(m.RemovedPieces.handles[static_cast<size_t>(i)]);
    EXPECT_EQ(compared, 12);
}

}  // namespace
