// The rule library in a spreadsheet workbook: the export's cells (read back by openpyxl),
// the import's reading of a worksheet, and the two commands round the trip.
#include <gtest/gtest.h>

#include <filesystem>

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/rulebar/RuleLibrarySheet.h"
#include "patrona/rulebar/tests/RuleBarFixture.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/Openpyxl.h"
#include "resources/tablix_res/tablix_res.h"

namespace {

using platform::SheetValue;
using Rows = std::vector<std::vector<SheetValue>>;

class RuleLibrarySheet : public RuleBarFixture {
protected:
    void SetUp() override
    {
        RuleBarFixture::SetUp();
        // Unit 2 leaves lengths as they are stored: a step of -2 is expected in the workbook as
        // '-2'. The base class sets up first, so these values are the ones in force during the
        // test.
        LengthUnits().linear = 2;
        LengthUnits().decimals = 2;
    }
    std::string File(const std::string& name) const { return env.Path(name); }
    // The export to a workbook (its dialog answered with the path).
    void Export(const std::string& path)
    {
        // The handler has to be queued before the command runs, because the dialog is modal and is
        // answered while RunCommand is still at work.
        platform::headless::PushDialogHandler([path](platform::Dialog& d) {
            d.SetDlgItemText(IDC_TABLIX_PATH, path);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(bar->RunCommand(rulebar::ExportSpreadsheet));
    }
    void Import(const std::string& workbook, const std::string& ruleFile, int sheet = 1)
    {
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            d.SetDlgItemText(CRuleSheetImportDlg::WorkbookEdit, workbook);
            d.SetDlgItemText(CRuleSheetImportDlg::RuleFileEdit, ruleFile);
            d.SetDlgItemText(CRuleSheetImportDlg::SheetNumberEdit, std::to_string(sheet));
            // OK is refused when a field does not pass its check, and the dialog then stays open.
            // Cancelling it in that case ends the modal loop and lets RunCommand return.
            d.SendCommand(platform::IDOK);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(bar->RunCommand(rulebar::ImportSpreadsheet));
    }
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& box : platform::headless::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    // Two rules on five sizes around base 2: A of one row, B of three named rows.
    void LoadTwoRules()
    {
        RuleDataSizes().RuleBaseIndex = 2;
        std::vector<std::unique_ptr<CGradeRule>> rules;
        rules.push_back(MakeRule("A", Row({-2, -1, 0, 1, 2.5})));
        Deltas three;
        // Row r runs from -(r + 1) at XS to r + 1 at XL, with zeros at the base: row 0 has -1 and
        // 1, row 2 has -3 and 3. The rows differ, so a row written twice or out of order would
        // show.
        for (int r = 0; r < 3; ++r)
            three.push_back({{-r - 1.0, 0.5}, {-0.5, 0.25}, {0, 0}, {r + 0.5, -0.25}, {r + 1.0, -0.75}});
        auto b = MakeRule("B", three);
        // Row 1 gets no name, which makes the export write its number instead, counted from 1:
        // '2'.
        b->SetRowName("front", 0);
        b->SetRowName("back", 2);
        rules.push_back(std::move(b));
        Load(FiveSizes(), 2, std::move(rules));
    }
};

TEST_F(RuleLibrarySheet, TheExportWritesTheHeaderTheMarkerAndEveryRuleRow)
{
    OPENPYXL_OR_SKIP();
    Design().BaseSizeIndex = 2;
    LoadTwoRules();
    Export(File("rules.xlsx"));
    // Twelve columns are read: two for the rule and row names, then dx and dy for each of the five
    // sizes. F1 ends in the workbook's path, which changes with the test folder, so it is reduced
    // to a yes or no. In the expected rows the base size has the number 0 while the other steps
    // are texts, and a rule's name stands on the first of its rows, with None below.
    EXPECT_EQ(platform::testing::Openpyxl(File("rules.xlsx"), R"(
ws = openpyxl.load_workbook(path).worksheets[0]
for r in range(1, 10):
    values = [ws.cell(r, c).value for c in range(1, 13)]
    if r == 1:
        values[5] = values[5].endswith('rules.xlsx')
    print(values)
print(ws['A1'].font.b, ws['A1'].font.i, ws['A1'].font.u, ws['A1'].font.sz, ws['F1'].font.sz)
print(ws['E4'].fill.fgColor.rgb, ws['F4'].fill.fgColor.rgb, ws['G5'].fill.fgColor.rgb, ws['E5'].fill.fill_type)
print(ws['A9'].border.bottom.style, ws['L6'].border.right.style, ws['C6'].border.left.style, ws['G6'].fill.fgColor.rgb)
)"),
              "['Rule library', None, None, None, None, True, None, None, None, None, None, None]\n"
              "['Sample size', 'M', None, None, None, None, None, None, None, None, None, None]\n"
              "['~E', None, None, None, 'Sizes', None, None, None, None, None, None, None]\n"
              "['Rule', 'Row', 'XS', None, 'S', None, 'M', None, 'L', None, 'XL', None]\n"
              "['name', 'Point', 'dx', 'dy', 'dx', 'dy', 'dx', 'dy', 'dx', 'dy', 'dx', 'dy']\n"
              "['A', None, '-2', '-20', '-1', '-10', 0, 0, '1', '10', '2.5', '25']\n"
              "['B', 'front', '-1', '0.5', '-0.5', '0.25', 0, 0, '0.5', '-0.25', '1', '-0.75']\n"
              "[None, '2', '-2', '0.5', '-0.5', '0.25', 0, 0, '1.5', '-0.25', '2', '-0.75']\n"
              "[None, 'back', '-3', '0.5', '-0.5', '0.25', 0, 0, '2.5', '-0.25', '3', '-0.75']\n"
              "True True single 16.0 16.0\n"
              "FFC0C0C0 FFC0C0C0 FFC0C0C0 None\n"
              "thick thick thick FFC0C0C0\n");
}

TEST_F(RuleLibrarySheet, AnExportedLibraryImportsBackWithItsRulesRowsAndBase)
{
    // On the design's own sizes, so that loading the imported library asks nothing.
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    ASSERT_GE(n, 2);
    RuleDataSizes().RuleBaseIndex = base;
    Deltas one(1), two(2);
    for (int k = 0; k < n; ++k) {
        // The steps are proportional to the distance from the base, so the base itself gets 0:
        // with base 1, size 0 of Waist has (-0.25, 1.5). Multiples of 0.25 fit in the two decimals
        // set up for the tests and are exact in a double, which the exact comparison at the end
        // relies on.
        one[0].push_back({0.25 * (k - base), -1.5 * (k - base)});
        two[0].push_back({1.0 * (k - base), 0});
        two[1].push_back({0, 0.5 * (k - base)});
    }
    std::vector<std::unique_ptr<CGradeRule>> rules;
    rules.push_back(MakeRule("Waist", one));
    rules.push_back(MakeRule("Hem", two));
    rules.back()->SetRowName("front", 0);
    std::vector<std::string> names = LoadOnDesignSizes(std::move(rules)).SizeNames();
    Export(File("trip.xlsx"));
    // With the library released, whatever the bar holds afterwards has to come from the import.
    // The cleared flag leaves no unsaved changes to ask about.
    bar->ReleaseLibrary();
    RuleLibraryBarState().RuleLibraryModified = 0;
    // Both names are given without an extension; the import reads trip.xlsx and writes trip.rul.
    // No rule file of that name exists yet, so the question about replacing it does not come up
    // and no box is expected.
    Import(File("trip"), File("trip"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    ASSERT_TRUE(std::filesystem::exists(File("trip.rul")));
    const CRuleLibrary* library = bar->Library();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CurrentRuleFilePath(), File("trip.rul"));
    EXPECT_EQ(library->SizeNames(), names);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, base);
    ASSERT_EQ(library->GetRuleCount(), 2);
    const CGradeRule& waist = *library->FindRule("Waist");
    const CGradeRule& hem = *library->FindRule("Hem");
    EXPECT_EQ(waist.GetRowCount(), 1);
    EXPECT_EQ(hem.GetRowCount(), 2);
    EXPECT_EQ(hem.GetStoredRowName(0), "front");
    EXPECT_EQ(hem.GetStoredRowName(1), "2");  // the number the export wrote for an unnamed row
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(Delta(waist, 0, k), (std::pair{0.25 * (k - base), -1.5 * (k - base)})) << k;
        EXPECT_EQ(Delta(hem, 1, k), (std::pair{0.0, 0.5 * (k - base)})) << k;
    }
    EXPECT_EQ(bar->GetLibraryLabel(), "trip");
}

// Worksheet rows as the connection gives them: the counts, then the rows.
Rows Sheet(std::vector<std::vector<SheetValue>> cells)
{
    // Short rows are filled up with empty values to the longest one, so the worksheet is a
    // rectangle. Four rows of which the longest has 7 cells give {7, 4} as the first row, width
    // before height.
    std::size_t width = 0;
    for (const auto& row : cells)
        width = std::max(width, row.size());
    for (auto& row : cells)
        row.resize(width);
    Rows rows{{double(width), double(cells.size())}};
    rows.insert(rows.end(), cells.begin(), cells.end());
    return rows;
}

TEST_F(RuleLibrarySheet, TheImportFindsTheTableItsSizesAndItsBase)
{
    const SheetValue e;
    const auto s = [](const char* v) { return SheetValue(std::string(v)); };
    // In the first case the marker stands in column B and the table moves with it: the rule's name
    // is in B, the row's in C, and the values start at D. The number 38.0 becomes the size name
    // "38". In the second case M and L both have a zero pair, and the label makes L the base,
    // index 2. In the third a row with an empty rule cell continues R2, so the last delta comes
    // from row b.
    struct Case {
        const char* what;
        Rows rows;
        int base;
        std::vector<std::string> sizes;
        int rules;
        std::pair<double, double> lastDelta;  // of the last rule's last row at the last size
    } cases[] = {
        {"zero pair, a number size, a one-row rule last",
         Sheet({{e, s("~E")}, {e, e, e, s("36"), e, 38.0}, {}, {e, s("R"), e, 0.0, 0.0, 1.5, s("2")}}),
         0,
         {"36", "38"},
         1,
         {3.81, 5.08}},
        {"the sample size label names the base",
         Sheet({{},
                {s("Sample size"), s("L")},
                {s("~E")},
                {e, e, s("S"), e, s("M"), e, s("L")},
                {},
                {s("R"), e, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0}}),
         2,
         {"S", "M", "L"},
         1,
         {0, 0}},
        {"two blocks, the second one of two rows",
         Sheet({{s("~E")},
                {e, e, s("S"), e, s("M")},
                {},
                {s("R1"), e, 0.0, 0.0, 1.0, 2.0},
                {s("R2"), s("a"), 0.0, 0.0, 1.0, 2.0},
                {e, s("b"), 0.0, 0.0, 3.0, 4.0}}),
         0,
         {"S", "M"},
         2,
         {7.62, 10.16}},
    };
    // Unit 3 makes the import multiply by 2.54 on the way to the stored length: 1.5 becomes 3.81
    // and 4 becomes 10.16. The products may be rounded in a double, hence the tolerance of 1e-9
    // below.
    LengthUnits().linear = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRuleSheetImport import;
        ASSERT_EQ(import.ReadSheet(c.rows, "~E"), 1);
        EXPECT_EQ(import.baseIndex, c.base);
        EXPECT_EQ(import.library.SizeNames(), c.sizes);
        ASSERT_EQ(import.library.GetRuleCount(), c.rules);
        const CGradeRule& last = *import.library.GetRule(c.rules - 1);
        const auto [x, y] = Delta(last, last.GetRowCount() - 1, static_cast<int>(c.sizes.size()) - 1);
        EXPECT_NEAR(x, c.lastDelta.first, 1e-9);
        EXPECT_NEAR(y, c.lastDelta.second, 1e-9);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RuleLibrarySheet, ASheetWithoutATableSaysWhatIsWrong)
{
    const SheetValue e;
    const auto s = [](const char* v) { return SheetValue(std::string(v)); };
    // A marker with just an empty row after it counts as no table. The last case has a complete
    // table but for one value of the wrong kind, true, which brings up a warning. What ReadSheet
    // returns is not looked at here, just the message.
    const struct {
        Rows rows;
        const char* message;
    } cases[] = {
        {Sheet({{s("no marker")}}), "No rule table was found in the worksheet."},
        {Sheet({{s("~E")}, {e}}), "No rule table was found in the worksheet."},
        {Sheet({{s("~E")}, {e, e, s("M"), e, s("M")}}), "Two sizes of the worksheet have the same name."},
        {Sheet({{s("~E")}, {e, e, s("S"), e, s("M")}}), "No rule was found in the worksheet."},
        {Sheet({{s("~E")}, {e, e, s("S"), e, s("M")}, {}, {s("R"), e, 0.0, 0.0, true, e}}),
         "A value of the worksheet is neither a number nor a length: it counts as 0."},
    };
    for (const auto& c : cases) {
        // Clears the boxes of the case before; without it the list would grow from case to case
        // and the comparison with a single message would fail.
        platform::headless::Reset();
        CRuleSheetImport import;
        import.ReadSheet(c.rows, "~E");
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    }
}

TEST_F(RuleLibrarySheet, TheImportDialogChecksItsFieldsAndKeepsThem)
{
    env.Write("book.xlsx", "x");
    env.Write("old.rul", "old");
    const struct {
        const char* what;
        std::string workbook, ruleFile, sheet;
        // The answer to the replace question; 0 where a field is refused first and the question
        // does not come.
        int answer;
        bool closed;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no workbook", File("missing"), File("new"), "1", 0, false, {"The workbook does not exist."}},
        {"sheet 0", File("book"), File("new"), "0", 0, false, {"The sheet number is from 1 to 100."}},
        {"sheet 101", File("book"), File("new"), "101", 0, false, {"The sheet number is from 1 to 100."}},
        {"rule file kept",
         File("book"),
         File("old"),
         "2",
         platform::IDCANCEL,
         false,
         {"The rule library file exists. Replace it?"}},
        {"rule file replaced",
         File("book.xlsx"),
         File("old.rul"),
         "100",
         platform::IDOK,
         true,
         {"The rule library file exists. Replace it?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::Reset();
        if (c.answer)
            platform::headless::PushMessageBoxAnswer(c.answer);
        bool closed = false;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            d.SetDlgItemText(CRuleSheetImportDlg::WorkbookEdit, c.workbook);
            d.SetDlgItemText(CRuleSheetImportDlg::RuleFileEdit, c.ruleFile);
            d.SetDlgItemText(CRuleSheetImportDlg::SheetNumberEdit, c.sheet);
            d.SendCommand(platform::IDOK);
            // Has to be read before the cancel below, which would end the dialog too and make a
            // refused OK look like an accepted one.
            closed = d.ModalEnded();
            if (!closed)
                d.SendCommand(platform::IDCANCEL);
        });
        CRuleSheetImportDlg dialog;
        dialog.DoModal();
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(Boxes(), c.boxes);
    }
    // Its replacement agreed, the old rule file stays until the import writes the new one.
    EXPECT_TRUE(std::filesystem::exists(File("old.rul")));
    // The last case is the one whose OK is accepted, so its fields are the ones expected here,
    // with 100 as the highest sheet number allowed.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "ExcellImport", "ExcellPath"),
              File("book.xlsx"));
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "ExcellImport", "RulLibPath"),
              File("old.rul"));
    EXPECT_EQ(platform::GetProfileInt(platform::kVelmoraIni, "ExcellImport", "ExcellSheetNumber", 0), 100);
}

TEST_F(RuleLibrarySheet, AWorkbookThatCannotBeReadLeavesTheLibraryAsItWas)
{
    LoadTwoRules();
    CRuleLibrary* before = bar->Library();
    env.Write("broken.xlsx", "not a workbook");
    Import(File("broken.xlsx"), File("new.rul"));
    EXPECT_EQ(bar->Library(), before);
    // The bar and the program's current library are checked apart, since a failed import must
    // leave both pointing to the old library.
    EXPECT_EQ(GetCurrentRuleLibrary(), before);
    EXPECT_FALSE(std::filesystem::exists(File("new.rul")));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "The workbook could not be opened.");
}

}  // namespace
