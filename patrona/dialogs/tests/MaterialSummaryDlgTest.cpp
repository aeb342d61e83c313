// The material summary: which pieces a material lists, the sums, the size choice, the
// side-by-side scrolling of the four lists and the command's enabling.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/dialogs/MaterialSummaryDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"

namespace {

// Builds small designs out of rectangles, whose areas and perimeters can be worked out by hand,
// and checks the material summary against them at three levels: the summing functions alone, the
// dialog, and the command that opens it. The dialog is modal, so a test first queues a handler
// with AnswerDialog and then opens the dialog; the handler clicks and checks from inside and has
// to end the dialog itself. The flag that AnswerDialog returns is read last, because checks in a
// handler that did not run would prove nothing.
class MaterialSummaryTest : public PieceModelFixture {
protected:
    // Creating the piece already adds it to the design: most callers drop the returned pointer and
    // the summaries still find the piece. The quantity is passed on unchanged, so 0 makes a piece
    // that the summary leaves out and -1 one that it counts once.
    static Celement* Rectangle(double w, double h, const char* name, const char* material, int quantity)
    {
        Celement* p = CreateRectanglePiece(w, h, 0);
        p->SetName(name);
        p->SetMaterial(material);
        p->SetQuantity(quantity);
        return p;
    }
    static std::vector<std::string> Items(platform::Dialog& d, int id)
    {
        std::vector<std::string> items;
        const platform::Window* w = d.GetDlgItem(id);
        for (int i = 0; i < w->GetCount(); ++i)
            items.push_back(w->GetItemText(i));
        return items;
    }
};

// Each material sums its own pieces (names matched without case); group copies are
// left out and a quantity of -1 counts one.
TEST_F(MaterialSummaryTest, TheSummarySumsThePiecesOfEachMaterial)
{
    Rectangle(10, 20, "Front", "Cotton", 2);
    Rectangle(5, 4, "Pocket", "cotton", -1);
    Rectangle(3, 3, "Copy", "Cotton", 0);
    Rectangle(8, 2, "Facing", "Cotton blend", 1);
    Rectangle(6, 6, "Lining", "", 1);
    // Cotton and cotton share one entry in the spelling of the first piece, and pieces without a
    // material form an entry of their own under the empty name.
    EXPECT_EQ(DesignMaterials(), (std::vector<std::string>{"Cotton", "Cotton blend", ""}));

    const CMaterialSummary cotton = SummariseMaterial("COTTON", 0);
    ASSERT_EQ(cotton.lines.size(), 2u);
    EXPECT_EQ(cotton.lines[0].name, "Front");
    EXPECT_EQ(cotton.lines[1].number, 2);
    EXPECT_EQ(cotton.lines[1].quantity, 1);
    EXPECT_EQ(cotton.quantity, 3);
    // The sums take a listed piece once whatever its quantity: Front has quantity 2 but adds 10 x
    // 20 = 200 a single time, and Pocket adds 5 x 4 = 20. The perimeters are 2 x (10 + 20) = 60
    // and 2 x (5 + 4) = 18.
    EXPECT_NEAR(cotton.area, 200 + 20, 1e-9);
    EXPECT_NEAR(cotton.perimeter, 60 + 18, 1e-9);
    // The totals of all materials together are the sums over all counted pieces.
    double area = 0.0, perimeter = 0.0;
    int quantity = 0;
    for (const std::string& m : DesignMaterials()) {
        const CMaterialSummary s = SummariseMaterial(m, 0);
        double lineArea = 0.0;
        for (const CMaterialSummaryLine& l : s.lines)
            lineArea += l.area;
        EXPECT_NEAR(lineArea, s.area, 1e-9);
        area += s.area;
        perimeter += s.perimeter;
        quantity += s.quantity;
    }
    // Facing adds 8 x 2 = 16 and Lining 6 x 6 = 36; the 3 x 3 copy would show up here as 9 too
    // much. The quantities are 2 + 1 + 1 + 1 = 5.
    EXPECT_NEAR(area, 200 + 20 + 16 + 36, 1e-9);
    EXPECT_NEAR(perimeter, 60 + 18 + 20 + 24, 1e-9);
    EXPECT_EQ(quantity, 5);
}

TEST_F(MaterialSummaryTest, TheDialogListsTheChosenMaterialInTheChosenSize)
{
    Sizes(2, 0);
    Celement* front = Rectangle(10, 20, "Front", "Cotton", 2);
    Rectangle(8, 2, "Facing", "Wool", 1);
    // The second size of the front is 2 wider.
    for (int i : {2, 3})
        front->GetPointAt(i)->SetGradeDX(1, 2.0);
    // The grading was written straight into the points, so the paths are invalidated before
    // anything measures the piece in its second size.
    front->InvalidatePaths();
    InstallCommandTable();
    platform::CommandUI ui;
    ASSERT_TRUE(CommandTable().UpdateState(MaterialSummaryCommand, ui));
    EXPECT_TRUE(ui.enabled);
    std::vector<std::string> messages;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return int(platform::IDOK);
    };

    auto ran = AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CMaterialSummaryDlg&>(d);
        EXPECT_EQ(Items(d, CMaterialSummaryDlg::MaterialCombo), (std::vector<std::string>{"Cotton", "Wool"}));
        EXPECT_TRUE(DlgEnabled(d, CMaterialSummaryDlg::OnlyThisMaterialCheck));
        EXPECT_FALSE(DlgEnabled(d, CMaterialSummaryDlg::BaseSizeButton));
        EXPECT_EQ(Items(d, CMaterialSummaryDlg::PieceList), (std::vector<std::string>{"(1) Front"}));
        EXPECT_EQ(Items(d, CMaterialSummaryDlg::QuantityList), (std::vector<std::string>{"     2"}));
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::AreaTotal), FormatLength(200, -1, 1));
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::PerimeterTotal), FormatLength(60));
        // The second size: 12 x 20.
        d.GetDlgItem(CMaterialSummaryDlg::SizeCombo)->SetCurSel(1);
        // Setting the selection from code sends no notification, so the message that a user's
        // choice would cause is sent by hand.
        d.OnCommand(CMaterialSummaryDlg::SizeCombo, platform::CBN_SELCHANGE);
        EXPECT_EQ(dlg.SizeIndex(), 1);
        EXPECT_TRUE(DlgEnabled(d, CMaterialSummaryDlg::BaseSizeButton));
        // Points 2 and 3 move by 2, which makes the width 10 + 2 = 12: the area is 12 x 20 = 240
        // and the perimeter 2 x (12 + 20) = 64.
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::AreaTotal), FormatLength(240, -1, 1));
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::PerimeterTotal), FormatLength(64));
        d.SendCommand(CMaterialSummaryDlg::BaseSizeButton);
        EXPECT_EQ(dlg.SizeIndex(), 0);
        EXPECT_FALSE(DlgEnabled(d, CMaterialSummaryDlg::BaseSizeButton));
        EXPECT_EQ(d.GetDlgItemText(CMaterialSummaryDlg::AreaTotal), FormatLength(200, -1, 1));
        // The other material, and the report's material only while asked for.
        d.GetDlgItem(CMaterialSummaryDlg::MaterialCombo)->SetCurSel(1);
        d.OnCommand(CMaterialSummaryDlg::MaterialCombo, platform::CBN_SELCHANGE);
        // Facing is the second piece of the design but is listed as (1): the numbers count within
        // the material.
        EXPECT_EQ(Items(d, CMaterialSummaryDlg::PieceList), (std::vector<std::string>{"(1) Facing"}));
        // Wool is already chosen in the combo, yet the report's material stays empty until the
        // check box is set.
        EXPECT_EQ(dlg.ReportMaterial(), "");
        d.CheckDlgButton(CMaterialSummaryDlg::OnlyThisMaterialCheck, platform::BST_CHECKED);
        EXPECT_EQ(dlg.ReportMaterial(), "Wool");
        // The report of the material, into the text file the user picks.
        const std::string file = env.Path("wool.txt");
        // Stands in for the file chooser: true means that a file was picked, and its path goes
        // back through the parameter.
        PieceCommandHooks().ChooseReportFile = [file](std::string& chosen) {
            chosen = file;
            return true;
        };
        d.CheckDlgButton(CMaterialSummaryDlg::ReportToFileCheck, platform::BST_CHECKED);
        d.SendCommand(CMaterialSummaryDlg::PrintButton);
        EXPECT_TRUE(messages.empty());
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Facing"), std::string::npos) << text;
        EXPECT_NE(text.find("Wool"), std::string::npos);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(CommandTable().Run(MaterialSummaryCommand));
    EXPECT_TRUE(*ran);
}

TEST_F(MaterialSummaryTest, OneMaterialDisablesTheMaterialOnlyReportAndTheListsScrollTogether)
{
    // Thirty rows leave enough below row 12 for it to become the top row of a list.
    for (int i = 0; i < 30; ++i)
        Rectangle(1 + i, 1, ("P" + std::to_string(i)).c_str(), "Denim", 1);
    auto ran = AnswerDialog([&](platform::Dialog& d) {
        EXPECT_FALSE(DlgEnabled(d, CMaterialSummaryDlg::OnlyThisMaterialCheck));
        EXPECT_EQ(d.GetDlgItem(CMaterialSummaryDlg::PerimeterList)->GetCount(), 30);
        // Only the area list is scrolled; the other three have to follow it, or the figures of a
        // piece would no longer stand on one line.
        d.GetDlgItem(CMaterialSummaryDlg::AreaList)->UserScrollList(12);
        for (int id : {CMaterialSummaryDlg::PieceList, CMaterialSummaryDlg::QuantityList,
                       CMaterialSummaryDlg::AreaList, CMaterialSummaryDlg::PerimeterList})
            EXPECT_EQ(d.GetDlgItem(id)->GetTopIndex(), 12) << id;
        d.SendCommand(platform::IDCANCEL);
    });
    CMaterialSummaryDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(*ran);
}

TEST_F(MaterialSummaryTest, TheCommandWaitsForAPieceBesideTheTemplate)
{
    InstallCommandTable();
    platform::CommandUI ui;
    // UpdateState returns true because the command is known; whether it may run is told only by
    // the enabled flag.
    ASSERT_TRUE(CommandTable().UpdateState(MaterialSummaryCommand, ui));
    EXPECT_FALSE(ui.enabled);
    Celement* templ = CreateRectanglePiece(2, 2, 0);
    // The design now holds a piece, but a template does not count, so the command stays disabled.
    templ->SetTemplate(1);
    ASSERT_TRUE(CommandTable().UpdateState(MaterialSummaryCommand, ui));
    EXPECT_FALSE(ui.enabled);
}

}  // namespace
