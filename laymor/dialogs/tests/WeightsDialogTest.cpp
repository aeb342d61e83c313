// Weights: each style size's expected area at the estimated efficiency and its weight; Apply
// refuses a missing weight, and without an efficiency says there is nothing to weigh.
#include "laymor/dialogs/WeightsDialog.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

class WeightsDialogTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        LoadLaymorRes();
        laymor::Marker().FabricLayers = 1;
        style = laymortest::AddStyle("Shirt", 2);
        laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].path, "/d/Shirt.dsn");
        laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].sizes[0].name, "S");
        laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].sizes[1].name, "M");
        // Size S: one piece of 1.25 m²; size M: two copies of a piece of 0.5 m² and a block.
        Add(0, laymortest::Rect(0, 0, 125, 100), 1);
        Add(1, laymortest::Rect(0, 0, 100, 50), 2);
        laymor::PieceRecord* block = Add(1, laymortest::Rect(0, 0, 300, 300), 1);
        block->isBlock = 1;
    }
    laymor::PieceRecord* Add(int size, const std::vector<InterfacePoint>& outline, int quantity)
    {
        laymor::PieceRecord* p = laymortest::MakePiece(outline);
        p->styleIndex = style;
        p->sizeIndex = size;
        p->quantity = quantity;
        laymor::AppendPiece(p);
        return p;
    }
    // The dialog's lines after the answer ran.
    std::vector<std::string> Run(double efficiency, std::function<void(platform::Dialog&)> answer)
    {
        std::vector<std::string> lines;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            answer(d);
            platform::Window* list = d.GetDlgItem(laymor::IdcWeightList);
            for (int i = 0; i < list->GetCount(); ++i)
                lines.push_back(list->GetItemText(i));
            d.SendCommand(platform::IDCANCEL);
        });
        platform::ResourceScope scope(LoadLaymorRes());
        laymor::CWeightsDlg dialog(nullptr, efficiency);
        dialog.DoModal();
        return lines;
    }
    int style = -1;
};

TEST_F(WeightsDialogTest, AreasAtTheEfficiencyAndTheirWeights)
{
    // Areas in m² (the area unit), at half efficiency: S 2.5, M 2.0 (the block left out).
    const std::vector<std::string> lines = Run(0.5, [](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Weights");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcWeightValue), "0.0");
        d.SetDlgItemText(laymor::IdcWeightValue, "0.35");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Shirt:S                2.5000    0.8750");
    EXPECT_EQ(lines[1], "Shirt:M                2.0000    0.7000");
    EXPECT_DOUBLE_EQ(laymor::Weights().WeightPerAreaUnit, 0.35);
}

TEST_F(WeightsDialogTest, AMissingWeightOrEfficiencyIsSaid)
{
    Run(0.5, [](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcWeightValue, "0");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, "Must give weight");
    const std::vector<std::string> lines = Run(0.0, [](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcWeightValue, "2");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 2u);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, "No pieces on Marker");
}

}  // namespace
