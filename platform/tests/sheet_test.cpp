// Workbooks saved as .xlsx and read back: by openpyxl (an independent reader) and by our
// own reader, plus A1 names and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_errors.h"
#include "platform/testing/Openpyxl.h"
#include "platform/testing/TempFolder.h"

namespace {

using platform::SheetValue;
using platform::Workbook;
using platform::Worksheet;
using platform::testing::Openpyxl;

// Binary mode keeps the bytes as they are on disk, which the comparisons before and after a failed
// save need. A file that cannot be opened reads as empty.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A sheet with one of everything the model holds.
Workbook Sample()
{
    Workbook book;
    Worksheet& ws = book.AddSheet("Rules");
    // Rows and columns count from 0, row first: At(0, 1) is B1 and At(1, 1) is B2.
    ws.At(0, 0)->value = std::string("Size");
    ws.At(0, 1)->value = 12.5;
    ws.At(1, 1)->value = true;
    ws.At(1, 1)->format.indent = 2;
    ws.At(1, 1)->format.horizontal = platform::SheetHAlign::Left;
    // Column 27 is AB, since 25 is Z and 26 is AA, so this is cell AB3. It carries nearly all the
    // formats, and the openpyxl test looks it up by that name.
    platform::SheetCell& f = *ws.At(2, 27);
    f.value = 0.125;
    f.format.numberFormat = "0.0000";
    f.format.bold = f.format.italic = f.format.underline = true;
    f.format.fontSize = 14;
    // Colours are red, green, blue from the high byte down. openpyxl shows them with an opaque
    // alpha in front, here FFFF0000.
    f.format.fontColour = 0xFF0000;
    f.format.fill = 0xC0C0C0;
    // A border is a weight and a colour: weight 4 comes out as "thick" in openpyxl and weight 2 as
    // "thin", the latter in blue.
    f.format.left = f.format.top = {4, 0};
    f.format.right = f.format.bottom = {2, 0x0000FF};
    f.format.horizontal = platform::SheetHAlign::Centre;
    f.format.vertical = platform::SheetVAlign::Centre;
    ws.SetRowHeight(2, 45);
    ws.SetColWidth(27, 20);
    // The last point repeats the first and so closes the triangle. The four points become four
    // rows of chart data in the saved file.
    ws.shapes.push_back({{{10, 20}, {110, 20}, {110, 70}, {10, 20}}, 0x00FF00, "Front"});
    // Added without a name, this sheet is saved as "Sheet2". The value sits in D5, row 4 and
    // column 3 from 0.
    book.AddSheet().At(4, 3)->value = std::string("second");
    return book;
}

TEST(Sheet, ColumnLettersAndCellNamesFollowTheA1Naming)
{
    const struct {
        int row, col;
        // Column letters count in base 26 without a zero: 26 one-letter and 26 * 26 = 676
        // two-letter names fill columns 0 to 701, so 702 is the first with three letters, AAA. The
        // last entry is the outermost cell of a sheet, column 16384 and row 1048576 counted from
        // 1.
        const char* name;
    } cases[] = {{0, 0, "A1"},    {9, 27, "AB10"},  {0, 25, "Z1"},
                 {0, 26, "AA1"},  {0, 51, "AZ1"},   {0, 52, "BA1"},
                 {0, 255, "IV1"}, {0, 702, "AAA1"}, {1048575, 16383, "XFD1048576"}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::CellName(c.row, c.col), c.name);
        // Starts from -1, which no valid name gives, so a parse that reports success without
        // setting row or column is caught, even for A1.
        int row = -1, col = -1;
        ASSERT_TRUE(platform::ParseCellName(c.name, row, col)) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(col, c.col) << c.name;
    }
    int row = 0, col = 0;
    // Among these are a name without a row, one without a column, row 0, the first column past
    // XFD, the first row past the last, letters after the row, a doubled $ and four column
    // letters.
    for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1B", "$$A1", "ABCD1"})
        EXPECT_FALSE(platform::ParseCellName(bad, row, col)) << bad;
}

TEST(Sheet, OpenpyxlReadsTheValuesFormatsBordersSizesAndDrawing)
{
    OPENPYXL_OR_SKIP();
    platform::testing::TempFolder dir;
    const std::string path = dir.File("book.xlsx");
    std::string error;
    ASSERT_TRUE(platform::SaveXlsx(Sample(), path, &error)) << error;
    // The script runs on the saved file and its printed lines come back as one string, so a single
    // comparison covers them all.
    const std::string out = Openpyxl(path, R"(
wb = openpyxl.load_workbook(path)
print(wb.sheetnames, [wb[n].sheet_state for n in wb.sheetnames])
ws = wb['Rules']
print(ws['A1'].value, ws['B1'].value, ws['B2'].value)
c = ws['AB3']
print(c.value, c.number_format, c.font.b, c.font.i, c.font.u, c.font.sz, c.font.color.rgb)
print(c.fill.fill_type, c.fill.fgColor.rgb)
print(c.border.left.style, c.border.top.style, c.border.right.style, c.border.right.color.rgb)
print(c.alignment.horizontal, c.alignment.vertical, ws['B2'].alignment.horizontal, ws['B2'].alignment.indent)
print(ws.row_dimensions[3].height, ws.column_dimensions['AB'].width)
ch = ws._charts[0]
s = ch.series[0]
print(len(ws._charts), ch.tagname, len(ch.series), s.tx.v, s.spPr.ln.solidFill.srgbClr)
print(s.xVal.numRef.f, [p.v for p in s.xVal.numRef.numCache.pt], [p.v for p in s.yVal.numRef.numCache.pt])
print(wb['Sheet2']['D5'].value)
)");
    // The shape is stored as a scatter chart whose points lie in a third, hidden sheet, A3 to A6
    // for the four x values. The width of 20 characters is written as 20.7109375, which is 20 +
    // 182/256: 5 pixels of padding over a 7 pixel digit, cut down to 1/256.
    EXPECT_EQ(out, "['Rules', 'Sheet2', 'TablixDrawing'] ['visible', 'visible', 'hidden']\n"
                   "Size 12.5 True\n"
                   "0.125 0.0000 True True single 14.0 FFFF0000\n"
                   "solid FFC0C0C0\n"
                   "thick thick thin FF0000FF\n"
                   "center center left 2.0\n"
                   "45.0 20.7109375\n"
                   "1 scatterChart 1 Front 00FF00\n"
                   "'TablixDrawing'!$A$3:$A$6 [10.0, 110.0, 110.0, 10.0] [20.0, 20.0, 70.0, 20.0]\n"
                   "second\n");
}

TEST(Sheet, OurReaderGivesBackWhatWasSaved)
{
    platform::testing::TempFolder dir;
    const std::string path = dir.File("book.xlsx");
    const Workbook saved = Sample();
    ASSERT_TRUE(platform::SaveXlsx(saved, path));
    std::string error;
    auto read = platform::LoadXlsx(path, &error);
    ASSERT_TRUE(read) << error;
    // The file holds three sheets, but the hidden one with the drawing's points is not handed out
    // as a sheet. It comes back as the shapes of the sheet it belongs to, compared below.
    ASSERT_EQ(read->sheets.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Worksheet& a = saved.sheets[i];
        const Worksheet& b = read->sheets[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.shapes, b.shapes);
        EXPECT_EQ(a.RowHeights(), b.RowHeights());
        EXPECT_EQ(a.ColWidths(), b.ColWidths());
        // With equal counts, finding every saved cell in the read sheet proves that the read sheet
        // has no extra cells either.
        ASSERT_EQ(a.Cells().size(), b.Cells().size());
        for (const auto& [at, cell] : a.Cells()) {
            // Cells are keyed by row and column, and Find gives null for a cell that is not there,
            // hence the ASSERT before it is used.
            const platform::SheetCell* back = b.Find(at.first, at.second);
            ASSERT_TRUE(back) << platform::CellName(at.first, at.second);
            EXPECT_EQ(back->value, cell.value) << platform::CellName(at.first, at.second);
            EXPECT_TRUE(back->format == cell.format) << platform::CellName(at.first, at.second);
        }
    }
    // The range is first row, first column, last row, last column: A1 to AB3.
    EXPECT_EQ(read->sheets[0].UsedRange(), (platform::SheetRange{0, 0, 2, 27}));
}

TEST(Sheet, OurReaderReadsWhatOpenpyxlWrites)
{
    OPENPYXL_OR_SKIP();
    platform::testing::TempFolder dir;
    const std::string path = dir.File("foreign.xlsx");
    // The script prints nothing of its own, so any text that comes back stops the test before the
    // file is read.
    ASSERT_EQ(Openpyxl(path, R"(
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
ws['B3'] = 'text'
ws['D2'] = 2.5
ws['C4'] = False
ws['E5'] = '#N/A'
ws['F6'] = '=1+1'
ws['B3'].font = openpyxl.styles.Font(bold=True, size=9)
wb.create_sheet('Hidden').sheet_state = 'hidden'
wb.save(path)
)"),
              "");
    std::string error;
    auto book = platform::LoadXlsx(path, &error);
    ASSERT_TRUE(book) << error;
    ASSERT_EQ(book->sheets.size(), 2u);
    const Worksheet& ws = book->sheets[0];
    // A sheet hidden by its author is kept and marked, unlike the hidden sheet our own writer adds
    // for drawings.
    EXPECT_TRUE(book->sheets[1].hidden);
    EXPECT_EQ(ws.Find(2, 1)->value, SheetValue(std::string("text")));
    EXPECT_TRUE(ws.Find(2, 1)->format.bold);
    EXPECT_EQ(ws.Find(2, 1)->format.fontSize, 9);
    EXPECT_EQ(ws.Find(1, 3)->value, SheetValue(2.5));
    EXPECT_EQ(ws.Find(3, 2)->value, SheetValue(false));
    // openpyxl stores this text as an error cell, and it must come back as a SheetError: an equal
    // text would be another kind of value and fail here.
    EXPECT_EQ(ws.Find(4, 4)->value, SheetValue(platform::SheetError{"#N/A"}));
    // A formula never calculated holds no value, and the model keeps no formulas: the
    // used range ends before it.
    EXPECT_EQ(ws.Find(5, 5)->value, SheetValue(std::monostate{}));
    // Row 1 comes from D2, column 1 from B3, and the last row and column from E5, so the range is
    // B2 to E5 although the cell F6 can still be found.
    EXPECT_EQ(ws.UsedRange(), (platform::SheetRange{1, 1, 4, 4}));
}

// What the model does not keep is named, each kind once a worksheet with its first place;
// a workbook of ours, its drawing included, holds nothing of the kind.
TEST(Sheet, WhatTheModelDoesNotKeepIsNamed)
{
    OPENPYXL_OR_SKIP();
    platform::testing::TempFolder dir;
    const std::string path = dir.File("foreign.xlsx");
    // Two formulas, B3 and B4, show that a kind is named once, with its first place. The hasattr
    // branch is there because defined_names is a list with append in some openpyxl releases and a
    // mapping in others.
    ASSERT_EQ(Openpyxl(path, R"(
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Costs'
ws['A1'] = 'Fabric'
ws['B1'] = 2
ws['B3'] = '=B1*2'
ws['B4'] = '=B1*3'
ws.merge_cells('A5:C5')
ws['A6'].hyperlink = 'https://example.com'
ws['A7'].comment = Comment('per metre', 'me')
dv = DataValidation(type='whole')
ws.add_data_validation(dv)
dv.add('D1:D4')
ws.conditional_formatting.add('E1:E4', CellIsRule(operator='greaterThan', formula=['1']))
t = wb.create_sheet('Table')
t.append(['Size', 'Waist'])
t.append(['S', 70])
t.add_table(Table(displayName='Sizes', ref='A1:B2'))
chart = BarChart()
chart.add_data(Reference(t, min_col=2, min_row=1, max_row=2))
t.add_chart(chart, 'D2')
wb.create_chartsheet('Plot').add_chart(BarChart())
rate = DefinedName('Rate', attr_text='Costs!$B$1')
if hasattr(wb.defined_names, 'append'):
    wb.defined_names.append(rate)
else:
    wb.defined_names['Rate'] = rate
wb.save(path)
)"),
              "");
    std::string error;
    auto book = platform::LoadXlsx(path, &error);
    ASSERT_TRUE(book) << error;
    // The comparison fixes the order as well: what the cells and their sheet hold comes first, the
    // defined names last. Comments, tables and charts are named with their sheet alone, without a
    // cell.
    EXPECT_EQ(book->unkept,
              (std::vector<std::string>{"formulas (Costs!B3)", "merged cells (Costs!A5:C5)",
                                        "conditional formats (Costs!E1:E4)", "data validation (Costs!D1:D4)",
                                        "hyperlinks (Costs!A6)", "comments or controls (Costs)",
                                        "tables (Table)", "chart sheets (Plot)", "charts or pictures (Table)",
                                        "defined names (Rate)"}));

    // openpyxl keeps no results of its formulas.
    EXPECT_EQ(book->sheets[0].uncalculated, "B3");

    const std::string ours = dir.File("ours.xlsx");
    ASSERT_TRUE(platform::SaveXlsx(Sample(), ours));
    auto back = platform::LoadXlsx(ours);
    ASSERT_TRUE(back);
    // Our own drawing is a chart and a hidden sheet in the file, yet it must not be reported as a
    // chart that gets lost.
    EXPECT_EQ(back->unkept, std::vector<std::string>{});
    EXPECT_EQ(back->sheets[0].uncalculated, "");
}

// A formula is uncalculated without its result: no value, or an empty one that is not the
// empty text a spreadsheet program keeps for a formula giving "".
TEST(Sheet, AFormulaIsUncalculatedOnlyWithoutItsResult)
{
    OPENPYXL_OR_SKIP();
    platform::testing::TempFolder dir;
    const std::string good = dir.File("good.xlsx");
    // This workbook lends the container and its other parts; the cases below replace only the XML
    // of its first sheet.
    ASSERT_TRUE(platform::SaveXlsx(Sample(), good));
    // The second entry is the cell expected to be named. When both formulas lack a result the
    // first one is, A1. In the last case A1 has its result 2, while A2 only refers to the shared
    // formula and has no value, so A2 is named. That case closes row 1 and opens row 2 itself; the
    // wrapper below closes whichever row is open last.
    const struct {
        const char* cells;
        const char* uncalculated;
    } cases[] = {
        {"<c r='A1'><f>1+1</f><v>2</v></c><c r='B1' t='str'><f>LEFT(A1,0)</f><v></v></c>", ""},
        {"<c r='A1'><f>1+1</f><v>2</v></c><c r='B1'><f>2+2</f><v></v></c>", "B1"},
        {"<c r='A1'><f>1+1</f></c><c r='B1'><f>2+2</f></c>", "A1"},
        {"<c r='A1'><f t='shared' ref='A1:A2' si='0'>1+1</f><v>2</v></c></row><row r='2'><c r='A2'><f "
         "t='shared' si='0'/></c>",
         "A2"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("formula.xlsx");
        // The XML is pasted between double quotes in the Python script, so its attributes must use
        // single quotes or the string would end early.
        const std::string xml =
            std::string("<worksheet><sheetData><row r='1'>") + c.cells + "</row></sheetData></worksheet>";
        // Copies the good workbook part by part into formula.xlsx, which is written anew in each
        // round, and swaps in the case's sheet.
        ASSERT_EQ(
            Openpyxl(path,
                     R"(
import zipfile
src = zipfile.ZipFile(path.replace('formula.xlsx', 'good.xlsx'))
with zipfile.ZipFile(path, 'w') as out:
    for item in src.infolist():
        out.writestr(item, ")" +
                         xml +
                         R"(" if item.filename == 'xl/worksheets/sheet1.xml' else src.read(item.filename))
)"),
            "")
            << c.cells;
        std::string error;
        auto book = platform::LoadXlsx(path, &error);
        ASSERT_TRUE(book) << error;
        EXPECT_EQ(book->sheets[0].uncalculated, c.uncalculated) << c.cells;
    }
}

// Error values stay errors through a save and a read: openpyxl sees error cells, our reader
// gives the errors back, never the 0 a writer caches for a formula.
TEST(Sheet, ErrorCellsStayErrorsThroughSaveAndRead)
{
    platform::testing::TempFolder dir;
    const std::string path = dir.File("errors.xlsx");
    Workbook book;
    Worksheet& ws = book.AddSheet("Data");
    ws.At(0, 0)->value = platform::SheetError{"#N/A"};
    ws.At(1, 0)->value = 1.5;
    ws.At(2, 1)->value = platform::SheetError{"#DIV/0!"};
    ws.At(2, 1)->format.bold = true;
    // Infinity has no form as a number in a cell, so it is saved as the error #NUM! and comes back
    // as a SheetError, not as a double.
    ws.At(3, 0)->value = std::numeric_limits<double>::infinity();  // no number a cell holds
    std::string error;
    ASSERT_TRUE(platform::SaveXlsx(book, path, &error)) << error;
    auto read = platform::LoadXlsx(path, &error);
    ASSERT_TRUE(read) << error;
    const Worksheet& back = read->sheets.at(0);
    EXPECT_EQ(back.Find(0, 0)->value, SheetValue(platform::SheetError{"#N/A"}));
    EXPECT_EQ(back.Find(1, 0)->value, SheetValue(1.5));
    EXPECT_EQ(back.Find(2, 1)->value, SheetValue(platform::SheetError{"#DIV/0!"}));
    // An error cell keeps its format like any other cell.
    EXPECT_TRUE(back.Find(2, 1)->format.bold);
    EXPECT_EQ(back.Find(3, 0)->value, SheetValue(platform::SheetError{"#NUM!"}));
    // A workbook saved before, its error as a formula with a cached 0, reads as the error too.
    EXPECT_EQ(platform::ErrorFormulasAsErrorCells(R"(<c r="A1" s="2"><f>#N/A</f><v>0</v></c>)"),
              R"(<c r="A1" s="2" t="e"><v>#N/A</v></c>)");

    // Placed here because the checks above need no openpyxl, so they still run where it is not
    // installed.
    OPENPYXL_OR_SKIP();
    // The data type tells an error cell, "e", from a text that merely looks like one; A2 is the
    // plain number for comparison.
    EXPECT_EQ(Openpyxl(path, R"(
ws = openpyxl.load_workbook(path)['Data']
for name in ('A1', 'B3', 'A4', 'A2'):
    print(name, ws[name].data_type, ws[name].value)
)"),
              "A1 e #N/A\nB3 e #DIV/0!\nA4 e #NUM!\nA2 n 1.5\n");
    // A foreign workbook's error cell, read, saved and read again.
    const std::string foreign = dir.File("foreign.xlsx");
    ASSERT_EQ(Openpyxl(foreign, R"(
wb = openpyxl.Workbook()
wb.active['A1'] = '#N/A'
wb.save(path)
)"),
              "");
    auto first = platform::LoadXlsx(foreign, &error);
    ASSERT_TRUE(first) << error;
    // Saves over the very file it was read from, so the loaded workbook must not depend on that
    // file any more.
    ASSERT_TRUE(platform::SaveXlsx(*first, foreign, &error)) << error;
    auto again = platform::LoadXlsx(foreign, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->sheets.at(0).Find(0, 0)->value, SheetValue(platform::SheetError{"#N/A"}));
}

TEST(Sheet, AFailedSaveLeavesTheOldWorkbookAsItWas)
{
    platform::testing::TempFolder dir;
    const std::string path = dir.File("book.xlsx");
    ASSERT_TRUE(platform::SaveXlsx(Sample(), path));
    const std::string before = Slurp(path);
    Workbook bad = Sample();
    // Each entry breaks one rule on an otherwise valid workbook. "RULES" clashes with "Rules"
    // because sheet names are compared without regard to case, the drawing sheet's name is
    // reserved for the writer, and 40000 characters exceed the 32767 a cell can hold.
    const struct {
        const char* what;
        std::function<void(Workbook&)> spoil;
    } cases[] = {
        {"a bad name", [](Workbook& b) { b.sheets[0].name = "a/b"; }},
        {"two names alike", [](Workbook& b) { b.sheets[1].name = "RULES"; }},
        {"the drawing sheet's name", [](Workbook& b) { b.sheets[1].name = platform::kDrawingDataSheet; }},
        {"a text too long", [](Workbook& b) { b.sheets[0].At(0, 0)->value = std::string(40000, 'x'); }},
        {"no sheet", [](Workbook& b) { b.sheets.clear(); }},
    };
    for (const auto& c : cases) {
        // Starts from a new sample in every round, so a refusal comes from this case's change and
        // not from an earlier one.
        Workbook book = Sample();
        c.spoil(book);
        std::string error;
        EXPECT_FALSE(platform::SaveXlsx(book, path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The file must match byte for byte: a save that wrote in place and then failed would
        // already have damaged it.
        EXPECT_EQ(Slurp(path), before) << c.what;
    }
    // Missing folders are not created; the save fails instead. The error argument may be left out.
    EXPECT_FALSE(platform::SaveXlsx(Sample(), dir.File("no/such/folder/book.xlsx")));
    // Only book.xlsx may be in the folder: neither a half-written temporary file of a failed save
    // nor a new folder may stay behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(Sheet, DamagedWorkbooksAreRefusedWithAReason)
{
    platform::testing::TempFolder dir;
    const std::string good = dir.File("good.xlsx");
    ASSERT_TRUE(platform::SaveXlsx(Sample(), good));
    const std::string bytes = Slurp(good);
    // A zip container keeps its directory at the end of the file, so even the loss of the last 30
    // bytes makes it unreadable though the sheet data before it is whole.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"text", "Size;12\n"},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"cut short", bytes.substr(0, bytes.size() - 30)},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("bad.xlsx");
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before LoadXlsx opens it. Opening it also empties the file of the round before.
        std::ofstream(path, std::ios::binary) << c.content;
        std::string error;
        EXPECT_FALSE(platform::LoadXlsx(path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(platform::LoadXlsx(dir.File("missing.xlsx"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(Sheet, DamagedPartsInsideTheContainerAreRefused)
{
    OPENPYXL_OR_SKIP();
    platform::testing::TempFolder dir;
    const std::string good = dir.File("good.xlsx");
    ASSERT_TRUE(platform::SaveXlsx(Sample(), good));
    // Each case rewrites one part of the container.
    const struct {
        const char* what;
        const char* part;
        // Null leaves the part out of the new container altogether, as in the last case.
        const char* xml;
    } cases[] = {
        {"broken XML", "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r='1'>"},
        {"a cell name beyond the sheet", "xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r='1'><c r='XFE1'><v>1</v></c></row></sheetData></worksheet>"},
        {"a row beyond the sheet", "xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r='1048577'/></sheetData></worksheet>"},
        {"a shared string not there", "xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r='1'><c r='A1' t='s'><v>99999</v></c></row></sheetData></worksheet>"},
        {"a style not there", "xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r='1'><c r='A1' s='999'><v>1</v></c></row></sheetData></worksheet>"},
        {"a number that is none", "xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r='1'><c r='A1'><v>1,5</v></c></row></sheetData></worksheet>"},
        {"an entity", "xl/sharedStrings.xml",
         "<!DOCTYPE sst [<!ENTITY a 'aaaa'>]><sst><si><t>&a;</t></si></sst>"},
        {"no workbook part", "xl/workbook.xml", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("bad.xlsx");
        // Builds the Python assignment of part and xml: None for a null pointer, otherwise a
        // string in double quotes, which is why the XML above uses single quotes only.
        const std::string script = std::string(R"(
import zipfile
part, xml = )") + "'" + c.part + "', " +
                                   (c.xml ? "\"" + std::string(c.xml) + "\"" : "None") + R"(
src = zipfile.ZipFile(sys.argv[2] if len(sys.argv) > 2 else path.replace('bad.xlsx', 'good.xlsx'))
with zipfile.ZipFile(path, 'w') as out:
    for item in src.infolist():
        if item.filename == part:
            if xml is not None:
                out.writestr(item, xml)
        else:
            out.writestr(item, src.read(item.filename))
)";
        // Makes sure the damaged copy was written; otherwise the refusal below could come from a
        // missing file.
        ASSERT_EQ(Openpyxl(path, script), "") << c.what;
        std::string error;
        EXPECT_FALSE(platform::LoadXlsx(path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
