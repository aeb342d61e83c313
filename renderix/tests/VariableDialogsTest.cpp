// The expression editor, the working units and the file dialog with its preview, on the
// headless backend, and their templates measured on Qt off-screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/LabelFit.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "renderix/tests/EditDocumentTest.h"
#include "renderix/ui/DimGrid.h"
#include "renderix/ui/ExpressionDialog.h"
#include "renderix/ui/PleqFileDlg.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/ui/UnitsDialog.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

namespace headless = platform::headless;
using platform::Dialog;

// w and hip measure the square's bottom and top, w2 its right side; half = w/2.
class VariableDialogsTest : public EditDocumentTest {
protected:
    VariableDialogsTest() : EditDocumentTest("velmora-renderix-dialogs") {}
    void SetUp() override
    {
        StartWithSquare();
        Dim(OBJ_DIMX, 0, 1, "w");
        Dim(OBJ_DIMY, 1, 2, "w2");
        Dim(OBJ_DIMX, 3, 2, "hip", 3);
        doc.SetValues({{"w", 10}, {"w2", 10}, {"hip", 10}});
        ASSERT_NE(Vars()->AddDependancyVar(CGenString("half"), CGenString("w/2")), nullptr);
    }
    CVariableArray* Vars() { return doc.GetDimensionArray()->GetVariableArray(); }
    // Runs the editor for the variable with the handler; the result of the dialog.
    int RunEditor(CVariable* variable, std::function<void(Dialog&)> handler)
    {
        headless::PushDialogHandler(std::move(handler));
        platform::ResourceScope scope(LoadRenderixRes());
        CExpressionDialog dialog(nullptr, &doc, variable);
        const int result = dialog.DoModal();
        name = dialog.GetName();
        expression = dialog.GetExpression();
        return result;
    }
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& m : headless::MessageBoxes())
            out.push_back(m.text);
        return out;
    }

    // The next expression editor defines name as expression.
    static void AnswerEditor(const char* name, const char* expression)
    {
        headless::PushDialogHandler([name, expression](Dialog& d) {
            d.SetDlgItemText(IDC_EXPR_NAME, name);
            d.SetDlgItemText(IDC_EXPR_TEXT, expression);
            d.SendCommand(IDC_EXPR_ADD);
        });
    }

    std::string name, expression;
};

TEST_F(VariableDialogsTest, TheEditorAcceptsOnlyExpressionsThatParseAndDoNotLeadBackToTheirName)
{
    ASSERT_NE(Vars()->AddDependancyVar(CGenString("twice"), CGenString("w2*2")), nullptr);
    struct Case {
        const char* name;
        const char* expression;
        const char* message;  // null: none
        bool accepted;
    };
    const Case cases[] = {
        {"", "w/2", nullptr, false},
        {"quarter", "", nullptr, false},
        {"quarter", "(w+hip", "Illegal Expression", false},
        {"quarter", "+", "Illegal Expression", false},
        {"w2", "w2/2", "Expression contains the same variable", false},
        {"w2", "twice/2", "Expression contains the same variable", false},  // twice = w2*2
        {"quarter", "quarter+1", "Expression contains the same variable", false},
        {"quarter", "w*1000000", "Please enter a number between -9999999 and 9999999.", false},
        {"quarter", "w/4", nullptr, true},
        {"quarter", "twice-hip", nullptr, true},
    };
    for (const Case& c : cases) {
        headless::Reset();
        bool open = false;
        const int result = RunEditor(nullptr, [&](Dialog& d) {
            d.SetDlgItemText(IDC_EXPR_NAME, c.name);
            d.SetDlgItemText(IDC_EXPR_TEXT, c.expression);
            d.SendCommand(IDC_EXPR_TEXT, platform::EN_CHANGE);
            d.SendCommand(IDC_EXPR_ADD);
            open = !d.ModalEnded();
        });
        EXPECT_EQ(result == platform::IDOK, c.accepted) << c.name << " = " << c.expression;
        EXPECT_EQ(open, !c.accepted) << c.expression;
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name << " = " << c.expression;
        if (c.accepted) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(expression, c.expression);
        }
    }
    // Nothing the editor parsed on the way entered the document.
    EXPECT_EQ(doc.Var("quarter"), nullptr);
}

TEST_F(VariableDialogsTest, TheEditorOffersPlainVariablesAndShowsTheValueAsItIsTyped)
{
    std::vector<std::string> offered;
    std::string value, appended, start;
    RunEditor(doc.Var("w2"), [&](Dialog& d) {
        start = d.GetDlgItemText(IDC_EXPR_NAME);
        platform::Window* list = d.GetDlgItem(IDC_EXPR_VARIABLES);
        for (int i = 0; i < list->GetCount(); ++i)
            offered.push_back(list->GetItemText(i));
        d.SetDlgItemText(IDC_EXPR_NAME, "sum");
        d.SetDlgItemText(IDC_EXPR_TEXT, "w*3+hip");
        d.SendCommand(IDC_EXPR_TEXT, platform::EN_CHANGE);
        value = d.GetDlgItemText(IDC_EXPR_VALUE);
        // Two selected names double-clicked: both appended, nothing between them.
        d.SetDlgItemText(IDC_EXPR_TEXT, "");
        list->SetSel(0, true);
        list->SetSel(1, true);
        d.SendCommand(IDC_EXPR_VARIABLES, platform::LBN_DBLCLK);
        appended = d.GetDlgItemText(IDC_EXPR_TEXT);
        d.SendCommand(IDC_EXPR_PLUS);
        d.SendCommand(IDC_EXPR_DIVIDE);
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(start, "w2");
    // The edited variable and the expression variable half are not offered.
    EXPECT_EQ(offered, (std::vector<std::string>{"w", "hip"}));
    EXPECT_EQ(value, "40");
    EXPECT_EQ(appended, "whip");
    EXPECT_EQ(expression, "whip+/");
}

TEST_F(VariableDialogsTest, AnExpressionAddedFromTheGridBecomesAnExpressionRow)
{
    CDimGrid grid;
    grid.CreateEmptyGrid();
    grid.ResetGrid(&doc);
    const int rows = grid.GetRowCount();
    AnswerEditor("quarter", "hip/4");
    EXPECT_EQ(grid.AddExpression(), 1);
    ASSERT_EQ(grid.GetRowCount(), rows + 1);
    CVariable* quarter = doc.Var("quarter");
    ASSERT_NE(quarter, nullptr);
    EXPECT_TRUE(quarter->IsDependent());
    const int row = grid.GetVarRowIndex(quarter);
    EXPECT_EQ(grid.GetValueRowCol(row, CDimGrid::kNameCol), "quarter");
    EXPECT_EQ(grid.GetValueRowCol(row, CDimGrid::kValueCol), "2.5");
    EXPECT_EQ(grid.GetStyle(row, CDimGrid::kValueCol).interior, CDimGrid::kExpressionColour);
    // A cancelled editor adds nothing and still counts as done; so does an expression
    // over a name the document does not know, which leaves no trace.
    EXPECT_EQ(grid.AddExpression(), 1);
    EXPECT_EQ(grid.GetRowCount(), rows + 1);
    AnswerEditor("ease", "bust/8");
    EXPECT_EQ(grid.AddExpression(), 1);
    EXPECT_EQ(grid.GetRowCount(), rows + 1);
    EXPECT_EQ(doc.Var("ease"), nullptr);
    EXPECT_EQ(doc.Var("bust"), nullptr);
    // Enter takes the dialog's OK without its tests: a ring of definitions that slips
    // through is still refused by the document's variables, whose values stay settled.
    headless::PushDialogHandler([](Dialog& d) {
        d.SetDlgItemText(IDC_EXPR_NAME, "w");
        d.SetDlgItemText(IDC_EXPR_TEXT, "half*2");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(grid.AddExpression(), 1);
    EXPECT_FALSE(doc.Var("w")->IsDependent());
    for (int i = 0; i < 2; ++i) {
        doc.GetDimensionArray()->VariableValChanged();
        EXPECT_EQ(doc.Var("w")->GetValue(), 10);
        EXPECT_EQ(doc.Var("half")->GetValue(), 5);
    }
    // Without dimensions there is nothing to add an expression to.
    CFakeEditDocument bare;
    CDimGrid bareGrid;
    bareGrid.CreateEmptyGrid();
    bareGrid.ResetGrid(&bare);
    EXPECT_EQ(bareGrid.AddExpression(), 0);
    EXPECT_EQ(headless::PendingDialogHandlers(), 0);
    // The resource module in use before is back.
    EXPECT_EQ(platform::CurrentResourceModule(), nullptr);
}

// The shown tolerance list follows the unit and decimal inch; OK stores the shown list's
// index only; Cancel stores nothing.
TEST_F(VariableDialogsTest, TheUnitsDialogShowsAndStoresTheToleranceTheUnitAsks)
{
    struct Case {
        int unit, decimalInch;
        std::vector<int> clicks;  // radio buttons and the check box, in order
        bool ok;
        int unitAfter, decimalsAfter, fractionAfter;
        bool fractionsShown;
    };
    const Case cases[] = {
        {1, 0, {}, true, 1, 3, 2, false},
        {1, 0, {IDC_UNITS_INCHES}, true, 2, 1, 3, true},
        {1, 0, {IDC_UNITS_INCHES}, false, 1, 1, 2, true},
        {2, 0, {}, true, 2, 1, 3, true},
        {2, 0, {IDC_UNITS_DECIMAL_INCH}, true, 2, 3, 2, false},
        {2, 1, {IDC_UNITS_MILLIMETERS}, true, 0, 3, 2, false},
    };
    for (const Case& c : cases) {
        CUnitBlock block;
        block.m_unit = c.unit;
        block.m_decimalInches = c.decimalInch;
        block.m_decimals = 1;
        block.m_fractionExp = 2;
        bool fractions = false, checkEnabled = false;
        std::vector<std::string> fractionItems;
        headless::PushDialogHandler([&](Dialog& d) {
            for (int id : c.clicks) {
                if (id == IDC_UNITS_DECIMAL_INCH)
                    d.CheckDlgButton(id, !d.IsDlgButtonChecked(id));
                else
                    for (int r : {IDC_UNITS_MILLIMETERS, IDC_UNITS_CENTIMETERS, IDC_UNITS_INCHES})
                        d.CheckDlgButton(r, r == id);
                d.SendCommand(id);
            }
            platform::Window* dec = d.GetDlgItem(IDC_UNITS_DECIMAL_TOLERANCE);
            platform::Window* frac = d.GetDlgItem(IDC_UNITS_FRACTION_TOLERANCE);
            fractions = frac->IsWindowVisible();
            EXPECT_NE(dec->IsWindowVisible(), fractions);
            checkEnabled = d.GetDlgItem(IDC_UNITS_DECIMAL_INCH)->IsWindowEnabled();
            for (int i = 0; i < frac->GetCount(); ++i)
                fractionItems.push_back(frac->GetItemText(i));
            dec->SetCurSel(3);
            frac->SetCurSel(3);
            d.SendCommand(c.ok ? platform::IDOK : platform::IDCANCEL);
        });
        int result = 0;
        {
            CUnitsDialog dialog(nullptr, &block);
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, c.ok ? platform::IDOK : platform::IDCANCEL);
        EXPECT_EQ(fractions, c.fractionsShown) << c.unit << " " << c.clicks.size();
        EXPECT_EQ(checkEnabled, c.unitAfter == 2 || (!c.ok && c.fractionsShown));
        EXPECT_EQ(fractionItems,
                  (std::vector<std::string>{"1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"}));
        EXPECT_EQ(block.m_unit, c.unitAfter);
        EXPECT_EQ(block.m_decimals, c.decimalsAfter) << c.unit << " " << c.clicks.size();
        EXPECT_EQ(block.m_fractionExp, c.fractionAfter) << c.unit << " " << c.clicks.size();
        EXPECT_EQ(platform::CurrentResourceModule(), nullptr);
    }
}

// The preview below the file list: a .cus file's pieces on grey, a picture, or only the
// frame for a name that does not exist.
TEST_F(VariableDialogsTest, TheFileDialogPreviewsTheFileUnderTheCursor)
{
    platform::testing::InstallQtOffscreen();
    const std::filesystem::path folder = env.Home();
    const std::string style = (folder / "square.cus").string();
    {
        CGenFile f;
        ASSERT_TRUE(f.Open(style.c_str(), 0));
        doc.Store(f);
        f.Close();
    }
    platform::Bitmap red;
    red.width = red.height = 8;
    red.pixels.assign(64, 0xFFFF0000u);
    const std::string picture = (folder / "red.png").string();
    ASSERT_TRUE(platform::SaveImageFile(red, picture));
    headless::Install();

    struct Case {
        std::string path;
        bool pieces, picture;
    };
    // A style cut short after its first bytes reads as nothing.
    const std::string whole = env.Read("square.cus");
    env.Write("cut.cus", whole.substr(0, whole.size() / 3));
    const Case cases[] = {{style, true, false},
                          {picture, false, true},
                          {(folder / "none.cus").string(), false, false},
                          {env.Path("cut.cus"), false, false},
                          {style, true, false}};
    // The cursor moves over every file in one dialog, as a person moves it.
    struct Seen {
        platform::Color inner = 0, middle = 0, corner = 0;
        int outline = 0;  // pixels inside the frame neither grey nor the picture's nor the face's
        bool valid = false, hasPicture = false;
    };
    std::vector<Seen> seen;
    headless::PushDialogHandler([&](Dialog& d) {
        auto& fd = dynamic_cast<CPleqFileDlg&>(d);
        for (const Case& c : cases) {
            fd.UserSelect(c.path);
            Seen s;
            s.valid = PreviewDocumentIsValid(fd.PreviewDocument()) != 0;
            s.hasPicture = fd.HasPicture();
            const platform::Rect r = fd.PreviewRect();
            ASSERT_FALSE(r.IsEmpty());
            platform::qt::RasterDC dc(r.right + 4, r.bottom + 4);
            fd.OnPaint(dc);
            const platform::Bitmap b = dc.ReadPixels();
            const auto at = [&](int x, int y) {
                return b.pixels[static_cast<size_t>(y) * b.width + x] & 0xFFFFFF;
            };
            s.corner = at(r.left, r.top);
            s.inner = at(r.left + 6, r.top + 6);
            s.middle = at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            for (int y = r.top + 5; y < r.bottom - 5; ++y)
                for (int x = r.left + 5; x < r.right - 5; ++x)
                    s.outline += at(x, y) != 0x969696u && at(x, y) != 0xFF0000u && at(x, y) != s.inner;
            seen.push_back(s);
        }
        fd.UserCancel();
    });
    CPleqFileDlg dialog(true, "cus", "", platform::OFN_FILEMUSTEXIST, "Styles (*.cus)|*.cus|All|*.*||",
                        nullptr);
    EXPECT_TRUE(dialog.m_ofn.flags & platform::OFN_ENABLETEMPLATE);
    dialog.DoModal();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        const Seen& s = seen[i];
        EXPECT_EQ(s.valid, c.pieces) << c.path;
        EXPECT_EQ(s.hasPicture, c.picture) << c.path;
        EXPECT_EQ(s.corner, 0x323232u) << c.path;  // the sunken frame's dark edge
        // Grey under the pieces, the picture's own colour, or the dialog's face.
        EXPECT_EQ(s.inner == 0x969696u, c.pieces) << c.path;
        EXPECT_EQ(s.middle == 0xFF0000u, c.picture) << c.path;
        EXPECT_EQ(s.outline > 40, c.pieces) << c.path << " " << s.outline;  // the square's outline
    }
}

// On Qt off-screen the preview shows in the dialog as a person sees it.
TEST_F(VariableDialogsTest, ThePreviewShowsInTheFileDialogOnQt)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    const std::string style = env.Path("square.cus");
    {
        CGenFile f;
        ASSERT_TRUE(f.Open(style.c_str(), 0));
        doc.Store(f);
        f.Close();
    }
    int grey = 0;
    platform::qt::PushDialogAnswer([&](Dialog& d) {
        auto& fd = dynamic_cast<CPleqFileDlg&>(d);
        fd.UserSetFolder(env.Home());
        fd.UserSelect(style);
        for (int i = 0; i < 3; ++i)
            platform::PumpMessages();
        if (auto shot = platform::qt::GrabWindow(fd))
            for (uint32_t p : shot->pixels)
                grey += (p & 0xFFFFFF) == 0x969696u;
        fd.UserCancel();
    });
    CPleqFileDlg dialog(true, "cus", "", platform::OFN_FILEMUSTEXIST, "Styles (*.cus)|*.cus||", nullptr);
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    // Most of the 272 by 176 pixels inside the frame are the grey behind the pieces.
    EXPECT_GT(grey, 20000);
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    platform::qt::SetUnattended(false);
    headless::Install();
}

TEST_F(VariableDialogsTest, ADocumentWithoutExtentPaintsItsFrame)
{
    CFakeEditDocument empty;
    empty.AddPiece();
    CFileDlgPic preview(&empty);
    platform::RecordingDC dc(100, 100);
    preview.Paint(dc, {0, 0, 100, 100});
    bool grey = false;
    for (const auto& r : dc.Records())
        grey =
            grey || (r.op == platform::RecordingDC::Op::FillRect && r.color == platform::RGB(150, 150, 150));
    EXPECT_TRUE(grey);
}

// On Qt off-screen the value follows what a person types into the expression, and the
// units dialog shows the fraction list once inches are chosen.
TEST_F(VariableDialogsTest, APersonTypesAnExpressionAndChoosesInchesOnQt)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    {
        platform::ResourceScope scope(LoadRenderixRes());
        CExpressionDialog editor(nullptr, &doc, nullptr);
        ASSERT_TRUE(editor.Create(IDD_EXPRESSION_EDITOR, nullptr));
        for (int i = 0; i < 3; ++i)
            platform::PumpMessages();
        platform::Window* text = editor.GetDlgItem(IDC_EXPR_TEXT);
        for (int vk : {'H', 'I', 'P'})
            EXPECT_TRUE(platform::qt::PressKey(*text, vk));
        EXPECT_EQ(editor.GetDlgItemText(IDC_EXPR_TEXT), "hip");
        EXPECT_EQ(editor.GetDlgItemText(IDC_EXPR_VALUE), "10");
        editor.DestroyWindow();
    }
    CUnitBlock block;
    CUnitsDialog units(nullptr, &block);
    ASSERT_TRUE(units.Create(IDD_WORKING_UNITS, nullptr));
    for (int i = 0; i < 3; ++i)
        platform::PumpMessages();
    EXPECT_TRUE(units.GetDlgItem(IDC_UNITS_DECIMAL_TOLERANCE)->IsWindowVisible());
    units.CheckDlgButton(IDC_UNITS_CENTIMETERS, 0);
    units.CheckDlgButton(IDC_UNITS_INCHES, 1);
    units.SendCommand(IDC_UNITS_INCHES);
    EXPECT_TRUE(units.GetDlgItem(IDC_UNITS_FRACTION_TOLERANCE)->IsWindowVisible());
    EXPECT_FALSE(units.GetDlgItem(IDC_UNITS_DECIMAL_TOLERANCE)->IsWindowVisible());
    EXPECT_TRUE(units.GetDlgItem(IDC_UNITS_DECIMAL_INCH)->IsWindowEnabled());
    units.DestroyWindow();
    platform::qt::SetUnattended(false);
    headless::Install();
}

// Every template of renderix_res shows its labels whole in the window system's font.
TEST(RenderixDialogLabels, NoTemplateCutsALabel)
{
    platform::testing::TestEnv env("velmora-renderix-labels");
    platform::testing::InstallQtOffscreen();
    const platform::ResModule res = LoadRenderixRes();
    int dialogs = 0;
    for (const auto& [key, t] : res->Dialogs()) {
        ++dialogs;
        for (const std::string& cut : platform::testing::CutLabels(t))
            ADD_FAILURE() << "dialog " << key << " (" << t.caption << "): " << cut;
    }
    EXPECT_EQ(dialogs, 3);
    platform::headless::Install();
}

}  // namespace
