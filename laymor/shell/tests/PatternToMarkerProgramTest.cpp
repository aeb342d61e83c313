// A design saved by the pattern program becomes a marker as a person goes about it: File >
// Open Style files says that its styles are Patrona designs, the design's order is filled
// in (two of its three sizes, two bundles each, its material chosen from the list the
// design brought), and the style's line and the marker's pieces follow the order.
#include <string>

#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/testing/LaymorProgramTest.h"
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

}  // namespace
