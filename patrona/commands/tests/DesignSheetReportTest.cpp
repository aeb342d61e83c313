// The design report's workbook: the date, unit, summary, size-total and piece-table
// cells (read back by our reader and by openpyxl), the material groups, the piece blocks,
// and a workbook that cannot be written: nothing saved over a good file, nothing mailed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "lumdialogs/LumUnits.h"
#include "patrona/commands/DesignSheetReport.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/FeatureStats.h"
#include "patrona/output/PieceReport.h"
#include "patrona/output/ReportFigures.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/clipboard.h"
#include "platform/metafile.h"
#include "platform/sheet/workbook.h"
#include "platform/testing/Openpyxl.h"
#include "platform/testing/SaveFaults.h"
#include "patrona/piece/ModelHooks.h"

namespace {

using platform::SheetValue;

class DesignSheetReportTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(SamplePath());
        ASSERT_GE(ReportPieces().size(), 2u);
        // The rows below are laid out without the style name's row (one test has it).
        DesignRecords().DesignName.clear();
        PieceReportState().ReportClock = [] {
            std::tm t{};
            t.tm_mday = 15, t.tm_mon = 11, t.tm_year = 126, t.tm_hour = 12;
            return std::mktime(&t);
        };
    }
    std::optional<platform::Workbook> Write(const CReportSettings& s)
    {
        CPatternSheetReport report;
        EXPECT_EQ(report.WriteAndSave(s), 1);
        groups = report.groups;
        return platform::LoadXlsx(s.sheetPath);
    }
    static SheetValue Cell(const platform::Workbook& book, int row, int col)
    {
        const platform::SheetCell* cell = book.sheets[0].Find(row, col);
        return cell ? cell->value : SheetValue{};
    }
    static SheetValue Text(const std::string& text) { return SheetValue(text); }
    static double Number(const platform::Workbook& book, int row, int col)
    {
        const SheetValue v = Cell(book, row, col);
        const double* d = std::get_if<double>(&v);
        return d ? *d : -1e300;
    }
    CReportSettings Settings(const std::string& name)
    {
        CReportSettings s;
        s.sheetPath = env.Path(name);
        return s;
    }
    std::vector<CMaterialGroup> groups;
};

TEST_F(DesignSheetReportTest, AStyleNameTakesTheSecondRowAndMovesTheSummaryDown)
{
    DesignRecords().DesignName = "Sample top";
    auto book = Write(Settings("style.xlsx"));
    ASSERT_TRUE(book);
    EXPECT_EQ(Cell(*book, 1, 0), Text("Style name"));
    EXPECT_EQ(Cell(*book, 1, 2), Text("Sample top"));
    EXPECT_EQ(Cell(*book, 3, 0), SheetValue{});
    EXPECT_EQ(Cell(*book, 4, 0), Text("Model"));
    EXPECT_EQ(Number(*book, 5, 1), Design().SizeCount);
}

TEST_F(DesignSheetReportTest, TheSummaryTotalsAndPieceTableAreWritten)
{
    const CReportSettings s = Settings("report.xlsx");
    auto book = Write(s);
    ASSERT_TRUE(book);
    const std::vector<Celement*> pieces = ReportPieces();
    const CDesignContext& d = Design();
    std::string squareName;
    getSquareUnitString(6, squareName);
    // Date and units, G2:I4.
    EXPECT_EQ(Cell(*book, 1, 6), Text("Date:"));
    EXPECT_EQ(Cell(*book, 1, 8), Text("15.12.26"));
    EXPECT_EQ(Cell(*book, 2, 8), Text("cm"));
    EXPECT_EQ(Cell(*book, 3, 8), Text(squareName));
    // The design and the summary from row 4.
    EXPECT_EQ(Cell(*book, 0, 0), Text("Design file"));
    EXPECT_EQ(Cell(*book, 0, 2), Text(HeldDesignPath()));
    EXPECT_EQ(Cell(*book, 3, 0), Text("Model"));
    EXPECT_EQ(Number(*book, 4, 1), d.SizeCount);
    EXPECT_EQ(Number(*book, 5, 1), double(pieces.size()));
    // Size totals: caption, header, then one row per size.
    EXPECT_EQ(Cell(*book, 7, 0), Text("Totals by size"));
    EXPECT_EQ(Cell(*book, 8, 1), Text("Total area"));
    // Every piece as often as it is cut (the sample's sleeve twice).
    for (int q = 0; q < d.SizeCount; ++q) {
        double area = 0, length = 0;
        for (Celement* p : pieces)
            area += p->GetArea(q) * CutQuantity(*p), length += PieceOutlineLength(*p, q) * CutQuantity(*p);
        EXPECT_EQ(Cell(*book, 9 + q, 0), Text(d.SizeTable[q].GetName()));
        EXPECT_NEAR(Number(*book, 9 + q, 1), area / 10000, 1e-9) << q;
        EXPECT_NEAR(Number(*book, 9 + q, 2), length, 1e-9) << q;
    }
    // The piece table after one blank row.
    const int head = 9 + d.SizeCount + 1;
    EXPECT_EQ(Cell(*book, head, 0), Text("Pieces of the design"));
    EXPECT_EQ(Cell(*book, head + 1, 0), Text("Piece"));
    for (size_t i = 0; i < pieces.size(); ++i) {
        Celement& p = *pieces[i];
        const int r = head + 2 + int(i);
        if (p.GetQuantity() == 0)
            continue;
        // The area from the smallest to the largest size, as the sheet shows it.
        double smallest = 1e300, largest = -1e300;
        for (int q = 0; q < d.SizeCount; ++q)
            smallest = std::min(smallest, p.GetArea(q)), largest = std::max(largest, p.GetArea(q));
        char range[64];
        std::snprintf(range, sizeof range, "%.4f-%.4f", smallest / 10000, largest / 10000);
        EXPECT_EQ(Cell(*book, r, 0), Text(p.GetName())) << i;
        EXPECT_EQ(Number(*book, r, 1), std::abs(p.GetQuantity() == -1 ? 0 : p.GetQuantity())) << i;
        EXPECT_EQ(Cell(*book, r, 2), Text(range)) << i;
    }
    if (platform::testing::OpenpyxlAvailable()) {
        const std::string row = std::to_string(10);
        EXPECT_EQ(platform::testing::Openpyxl(s.sheetPath, R"(
ws = openpyxl.load_workbook(path).worksheets[0]
print(ws['I2'].value, ws['A4'].value, ws['B10'].number_format, ws['C10'].number_format, ws['G2'].border.top.style)
)"),
                  "15.12.26 Model 0.0000 0.00 thick\n");
    }
}

// Inches give lengths in inches and areas in square feet.
TEST_F(DesignSheetReportTest, InchesGiveInchesAndSquareFeet)
{
    LengthUnits().linear = 3;
    auto book = Write(Settings("inch.xlsx"));
    ASSERT_TRUE(book);
    std::string inch, feet;
    getLinearUnitString(3, inch, true);
    getSquareUnitString(4, feet);
    EXPECT_EQ(Cell(*book, 2, 8), Text(inch));
    EXPECT_EQ(Cell(*book, 3, 8), Text(feet));
    double area = 0, length = 0;
    for (Celement* p : ReportPieces())
        area += p->GetArea(0) * CutQuantity(*p), length += PieceOutlineLength(*p, 0) * CutQuantity(*p);
    EXPECT_NEAR(Number(*book, 9, 1), area / 929.0304, 1e-9);
    EXPECT_NEAR(Number(*book, 9, 2), length / 2.54, 1e-9);
}

// Materials split at commas into groups; one material alone keeps the plain table.
TEST_F(DesignSheetReportTest, MaterialsMakeGroupsWhenThereAreTwoOrMore)
{
    const std::vector<Celement*> pieces = ReportPieces();
    const struct {
        const char* first;
        const char* others;
        std::vector<std::string> groups;
        bool materialTotals;
    } cases[] = {
        {"Cotton, Lining", "Lining", {"Cotton", "Lining"}, true},
        {"Wool", "Wool", {"Wool"}, false},
        {"", " Silk ", {"", "Silk"}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        pieces[0]->SetMaterial(c.first);
        for (size_t i = 1; i < pieces.size(); ++i)
            pieces[i]->SetMaterial(c.others);
        CReportSettings s = Settings("groups" + std::to_string(++n) + ".xlsx");
        s.materialSort = 1;
        auto book = Write(s);
        ASSERT_TRUE(book);
        std::vector<std::string> names;
        for (const CMaterialGroup& g : groups)
            names.push_back(g.name);
        EXPECT_EQ(names, c.groups) << c.first;
        const int afterTotals = 9 + Design().SizeCount;
        // Two blank rows then the material totals, or one blank row then the piece table.
        EXPECT_EQ(Cell(*book, afterTotals + (c.materialTotals ? 2 : 1), 0),
                  Text(c.materialTotals ? "Material" : "Pieces of the design"))
            << c.first;
        if (c.materialTotals) {
            EXPECT_EQ(Cell(*book, afterTotals + 5, 0), Text(c.groups[1]));
            EXPECT_EQ(groups.back().pieces.size(), pieces.size() - (std::string(c.first) == "" ? 1 : 0));
        }
    }
}

// A piece of quantity 0 leaves its row of the plain table empty; the piece blocks follow.
TEST_F(DesignSheetReportTest, QuantityZeroLeavesItsRowEmptyAndBlocksFollow)
{
    const std::vector<Celement*> pieces = ReportPieces();
    pieces[0]->SetQuantity(0);
    pieces[1]->SetQuantity(-3);
    CReportSettings s = Settings("blocks.xlsx");
    s.writePieceBlocks = 1;
    auto book = Write(s);
    ASSERT_TRUE(book);
    const int head = 9 + Design().SizeCount + 1;
    EXPECT_EQ(Cell(*book, head + 2, 0), SheetValue{});
    EXPECT_EQ(Number(*book, head + 3, 1), 3);
    const int caption = head + 2 + int(pieces.size()) + 1;
    EXPECT_EQ(Cell(*book, caption, 0), Text("The pieces one by one"));
    // The first block starts below the caption: name, number, then the size table.
    EXPECT_EQ(Cell(*book, caption + 1, 1), Text(pieces[0]->GetName()));
    EXPECT_EQ(Number(*book, caption + 1, 7), 1);
    EXPECT_EQ(Cell(*book, caption + 8, 0), Text("Size"));
    EXPECT_EQ(Cell(*book, caption + 9, 0), SheetValue{});  // quantity 0: no size rows
    // The second block, found by its number: its size rows hold the size names and areas.
    int second = -1;
    for (int r = caption + 9; r < caption + 400 && second < 0; ++r)
        if (Cell(*book, r, 6) == Text("Piece number") && Number(*book, r, 7) == 2)
            second = r;
    ASSERT_GT(second, 0);
    EXPECT_EQ(Number(*book, second, 7), 2);
    EXPECT_EQ(Cell(*book, second + 8, 0), Text(Design().SizeTable[0].GetName()));
    EXPECT_NEAR(Number(*book, second + 8, 1), pieces[1]->GetArea(0) / 10000, 1e-9);
    // Each block draws its outline: closed, fitting 180 by 100 points and filling one side.
    const platform::Worksheet& ws = book->sheets[0];
    ASSERT_EQ(ws.shapes.size(), pieces.size());
    for (const platform::SheetShape& shape : ws.shapes) {
        ASSERT_GE(shape.points.size(), 4u);
        EXPECT_EQ(shape.points.front(), shape.points.back());
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const auto& [x, y] : shape.points)
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        EXPECT_LE(x1 - x0, 180.01);
        EXPECT_LE(y1 - y0, 100.01);
        EXPECT_TRUE(std::abs(x1 - x0 - 180) < 0.01 || std::abs(y1 - y0 - 100) < 0.01);
    }
}

// A workbook that cannot be written ends the run with a message: the good file stays as
// it was and nothing goes to the mail; a written one is mailed.
TEST_F(DesignSheetReportTest, AWorkbookThatCannotBeWrittenIsNeitherSavedNorMailed)
{
    const std::string good = env.Path("good.xlsx");
    std::ofstream(good) << "not a workbook";
    const struct {
        std::string path;
        int append;
        bool written;
    } cases[] = {
        {good, 1, false},  // appended to a file that is no workbook
        {env.Path("fine.xlsx"), 0, true},
    };
    for (const auto& c : cases) {
        const size_t shown = platform::headless::MessageBoxes().size();
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, c.path);
            d.CheckDlgButton(CReportSettingsDlg::AppendCheck,
                             c.append ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.CheckDlgButton(CReportSettingsDlg::MailSheetCheck, platform::BST_CHECKED);
            d.CheckDlgButton(CReportSettingsDlg::VisibleCheck, platform::BST_UNCHECKED);
            d.SendCommand(platform::IDOK);
        });
        std::vector<std::vector<std::string>> mailed;
        CPatternSheetReport report;
        EXPECT_EQ(report.Run([&](const std::vector<std::string>& f) { mailed.push_back(f); }),
                  c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(mailed, (std::vector<std::vector<std::string>>{{c.path}}));
            EXPECT_TRUE(platform::LoadXlsx(c.path));
        } else {
            EXPECT_TRUE(mailed.empty());
            EXPECT_EQ(platform::headless::MessageBoxes().size(), shown + 1);
            std::ifstream in(good);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a workbook");
        }
    }
    // A save that fails: the target's folder is a file.
    CReportSettings s = Settings("plain.txt/report.xlsx");
    std::ofstream(env.Path("plain.txt")) << "x";
    const size_t shown = platform::headless::MessageBoxes().size();
    CPatternSheetReport report;
    EXPECT_EQ(report.WriteAndSave(s), 0);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), shown + 1);
}

}  // namespace

namespace {

// The notch table comes with every block of a notched piece; the internal feature tables
// only on request, with the class totals of each piece.
TEST_F(DesignSheetReportTest, NotchAndFeatureTablesFollowEachPiece)
{
    int notched = 0, totalled = 0;
    double firstTotal = 0;
    for (Celement* piece : ReportPieces()) {
        PieceFeatureStats stats;
        InitFeatureStats(stats);
        CollectFeatureStats(stats, *piece);
        notched += stats.notchCount[0] != 0 ? 1 : 0;
        const double total = stats.total1 + stats.total8 + stats.total0 + stats.total4;
        if (total > Design().Tolerance && ++totalled == 1)
            firstTotal = stats.total1 > Design().Tolerance ? stats.total1 : -1;
        FreeFeatureStats(stats);
    }
    ASSERT_GT(notched, 0) << "the sample has no notched piece";
    ASSERT_GT(totalled, 0) << "the sample has no internal features";
    for (int internals : {0, 1}) {
        CReportSettings s = Settings("features" + std::to_string(internals) + ".xlsx");
        s.writePieceBlocks = 1;
        s.writeInternals = internals;
        auto book = Write(s);
        ASSERT_TRUE(book);
        int notchHeads = 0, totalHeads = 0;
        double shownTotal = 0;
        for (const auto& [key, cell] : book->sheets[0].Cells()) {
            if (key.second != 0)
                continue;
            if (cell.value == Text(LoadResText(58441, "")))
                ++notchHeads;
            if (cell.value == Text(LoadResText(60433, "")) && ++totalHeads == 1) {
                const platform::SheetCell* next = book->sheets[0].Find(key.first + 1, 1);
                if (next && std::get_if<double>(&next->value))
                    shownTotal = std::get<double>(next->value);
            }
        }
        EXPECT_EQ(notchHeads, notched) << internals;
        EXPECT_EQ(totalHeads, internals ? totalled : 0);
        if (internals && firstTotal > 0) {
            EXPECT_DOUBLE_EQ(shownTotal, firstTotal);
        }
    }
}

}  // namespace

namespace {

// Rows of the notch and line tables: a kind's classes one row each under its caption, and
// the groups of a line class from the class's own row with their counts only above 1; the
// contours table gives its areas in the sheet's unit of areas.
TEST_F(DesignSheetReportTest, NotchClassesAndLineGroupsTakeOneRowEach)
{
    PieceFeatureStats s;
    InitFeatureStats(s);
    s.notchCount[0] = s.notchCount[1] = 2;
    s.notchCount1[1] = s.notchCount0[1] = 1;
    s.notchLength1[1] = 0.5, s.notchLength0[1] = 0.7;
    AddToGroupList(&s.notchGroups1[1], 0.5, 0, 0.001);
    AddToGroupList(&s.notchGroups0[1], 0.7, 0, 0.001);
    s.lineCount = s.lineCount1 = 3;
    s.lineLength1 = 21;
    for (double length : {9.0, 5.0, 7.0})
        AddToGroupList(&s.lineGroups1, length, 0, 0.001);
    // Two cut-outs of 8 square centimetres each, 12 cm round; areas in square metres.
    s.contourCount = s.contourCount1 = 2;
    s.contourLength1 = 24;
    AddToGroupList(&s.contourGroups1, 8, 12, 0.001);
    AddToGroupList(&s.contourGroups1, 8, 12, 0.001);
    CPatternSheetReport report;
    report.areaDivisor = 10000;
    const std::string path = env.Path("tables.xlsx");
    report.sheet.SetExcellPath(path);
    report.sheet.SetVisibleFlag(0);
    ASSERT_EQ(report.sheet.OpenExcel(), 1);
    report.WriteFeatureTablesAt(10, s, true);
    ASSERT_EQ(report.sheet.SaveFile(), 1);
    FreeFeatureStats(s);
    auto book = platform::LoadXlsx(path);
    ASSERT_TRUE(book);
    const SheetValue none{};
    const struct {
        int row, col;
        SheetValue value;
    } cells[] = {
        {10, 0, Text("Notches")},
        {11, 0, Text(LoadResText(58432, ""))},
        {11, 1, Text(LoadResText(58427, ""))},
        {11, 3, SheetValue(0.5)},
        {12, 0, none},
        {12, 1, Text(LoadResText(58428, ""))},
        {12, 4, SheetValue(0.7)},
        // the lines table on the next row
        {13, 0, Text(LoadResText(58443, ""))},
        {14, 0, Text(LoadResText(58427, ""))},
        {14, 1, SheetValue(3.0)},
        {14, 2, SheetValue(21.0)},
        {14, 3, SheetValue(5.0)},
        {15, 1, none},
        {15, 3, SheetValue(7.0)},
        {16, 1, none},
        {16, 3, SheetValue(9.0)},
        // the contours table below: the area of the two in square metres
        {19, 0, Text(LoadResText(58438, ""))},
        {20, 1, SheetValue(2.0)},
        {20, 2, SheetValue(0.0016)},
        {20, 3, SheetValue(24.0)},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Cell(*book, c.row, c.col), c.value) << c.row << "," << c.col;
}

}  // namespace

namespace {

// With the picture asked for, the run makes it between the workbook and the save, names it
// in the workbook and mails it when it is in its file; without a picture path it goes on
// the clipboard and is neither written nor mailed; an empty board is reported and the
// workbook is saved and mailed all the same.
TEST_F(DesignSheetReportTest, ThePictureIsMadeNamedAndMailedWhenThereArePiecesOnTheBoard)
{
    struct Case {
        const char* name;
        bool onBoard;
        const char* picture;  // empty: none named
        bool inFile, onClipboard;
    };
    const Case cases[] = {
        {"pieces on the board", true, "on.emf", true, false},
        {"no picture path", true, "", false, true},
        {"an empty board", false, "off.emf", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Celement* piece : ReportPieces())
            piece->SetOnBoard(c.onBoard ? 1 : 0);
        platform::SetClipboardText("before");
        const std::string sheetPath = env.Path(std::string(c.name) + ".xlsx");
        const std::string picture = *c.picture ? env.Path(c.picture) : std::string();
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, sheetPath);
            d.SetDlgItemText(CReportSettingsDlg::PicturePathEdit, picture);
            d.CheckDlgButton(CReportSettingsDlg::CreatePictureCheck, platform::BST_CHECKED);
            d.CheckDlgButton(CReportSettingsDlg::MailPictureCheck, platform::BST_CHECKED);
            d.CheckDlgButton(CReportSettingsDlg::MailSheetCheck, platform::BST_CHECKED);
            d.CheckDlgButton(CReportSettingsDlg::MailDesignCheck, platform::BST_UNCHECKED);
            d.CheckDlgButton(CReportSettingsDlg::VisibleCheck, platform::BST_UNCHECKED);
            d.SendCommand(platform::IDOK);
        });
        const auto before = platform::testing::FolderEntries(env.Path(""));
        const size_t shown = platform::headless::MessageBoxes().size();
        std::vector<std::vector<std::string>> mailed;
        CPatternSheetReport report;
        EXPECT_EQ(report.Run([&](const std::vector<std::string>& f) { mailed.push_back(f); }), 1);
        EXPECT_EQ(report.pictureMade, c.inFile || c.onClipboard ? 1 : 0);
        EXPECT_EQ(!picture.empty() && std::filesystem::exists(picture), c.inFile);
        EXPECT_EQ(platform::ClipboardHasFormat(platform::kClipboardMetafileFormat), c.onClipboard);
        EXPECT_EQ(platform::ClipboardHasText(), !c.onClipboard);
        std::vector<std::string> expected = {sheetPath};
        if (c.inFile)
            expected.push_back(picture);
        EXPECT_EQ(mailed, std::vector<std::vector<std::string>>{expected});
        if (c.onBoard) {
            EXPECT_EQ(platform::headless::MessageBoxes().size(), shown);
        } else {
            ASSERT_EQ(platform::headless::MessageBoxes().size(), shown + 1);
            EXPECT_EQ(platform::headless::MessageBoxes().back().text,
                      "There are no pieces on the board: no picture is made.");
        }
        // The workbook is the one new file beside the picture's.
        auto after = platform::testing::FolderEntries(env.Path(""));
        std::erase(after, std::filesystem::path(sheetPath).filename().string());
        if (c.inFile)
            std::erase(after, std::filesystem::path(picture).filename().string());
        EXPECT_EQ(after, before);
        auto book = platform::LoadXlsx(sheetPath);
        ASSERT_TRUE(book);
        // A named picture is named below the piece table, made or not.
        int named = 0;
        for (const auto& [at, cell] : book->sheets[0].Cells())
            if (cell.value == Text("Picture") && at.second == 0) {
                EXPECT_EQ(Cell(*book, at.first, 2), Text(picture));
                ++named;
            }
        EXPECT_EQ(named, picture.empty() ? 0 : 1);
    }
}

}  // namespace
