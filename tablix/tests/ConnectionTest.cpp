// The connection: paths, opening to write and to read, appending a worksheet to an
// existing workbook, saving, showing and failures.
#include <filesystem>
#include <fstream>

#include "tablix/tests/TablixTestEnv.h"

namespace {

using Connection = TablixTest;

// Binary mode keeps the bytes as they are on disk, so the result can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Only the last part of the path decides: the dot in "/reports.d" does not count as an extension,
// and ".xlw" is kept although it is not the default. An empty path stays empty instead of turning
// into a bare ".xlsx".
TEST_F(Connection, APathWithoutExtensionGetsTheWorkbookExtension)
{
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"/reports/marker", "/reports/marker.xlsx"},
                 {"/reports/marker.xlw", "/reports/marker.xlw"},
                 {"C:\\reports\\marker", "C:\\reports\\marker.xlsx"},
                 {"/reports.d/marker", "/reports.d/marker.xlsx"},
                 {"", ""}};
    for (const auto& c : cases) {
        CExcelSupp x;
        x.SetExcellPath(c.given);
        EXPECT_EQ(x.GetExcellPath(), c.kept) << c.given;
    }
    EXPECT_EQ(CExcelSupp().GetDllName(), "Tablix");
}

TEST_F(Connection, ANewWorkbookIsWrittenWhereThePathSays)
{
    OPENPYXL_OR_SKIP();
    auto x = Open("report");
    x->PutValRowCol(0, 0, "Marker");
    x->PutValRowCol(0, 1, 12.75);
    EXPECT_EQ(x->SaveFile(), 1);
    EXPECT_EQ(Check("report.xlsx", "print(wb.sheetnames, ws['A1'].value, ws['B1'].value)"),
              "['Sheet1'] Marker 12.75\n");
}

// Three connections work on the same file in turn. Each append has to load what the earlier ones
// saved and write it out again, so a value, format, border or shape that is lost in either
// direction shows in the later checks.
TEST_F(Connection, AppendingAddsAWorksheetAndKeepsWhatTheWorkbookHeld)
{
    OPENPYXL_OR_SKIP();
    {
        auto first = Open("book.xlsx");
        first->PutValRowCol(1, 1, 2.5);
        first->SetCellsFormat(1, 1, 1);
        first->SetFont(1, 1, 1, 3, 0, 12, 1);
        first->SetTextBorder(0, 0, 2, 2, 4);
        // The argument is the last index, so 2 makes room for three points. The third repeats the
        // first, which closes the outline.
        first->CreatShapeArray(2);
        first->StoreCoords(10, 10);
        first->StoreCoords(60, 30);
        first->StoreCoords(10, 10);
        first->DrawShape("Front", 0);
        first->EndDraw();
        ASSERT_EQ(first->SaveFile(), 1);
    }
    CExcelSupp x;
    x.SetExcellPath(Path("book.xlsx"));
    x.SetApendFlag(1);
    ASSERT_EQ(x.OpenExcel(), 1);
    EXPECT_EQ(x.Impl().append, 1);
    EXPECT_EQ(x.Impl().format2, "0.00");
    EXPECT_EQ(x.Impl().format4, "0.0000");
    // This goes to A1 of the new Sheet2, as OpenExcel has made the appended worksheet the current
    // one. Sheet1 keeps its own A1.
    x.PutValRowCol(0, 0, "second");
    ASSERT_EQ(x.SaveFile(), 1);
    // The hidden TablixDrawing sheet stays single and last however often the workbook is saved,
    // and it takes no part in the numbering: the next worksheets are still Sheet2 and Sheet3.
    EXPECT_EQ(Check("book.xlsx", R"(
print(wb.sheetnames, wb['TablixDrawing'].sheet_state)
c = ws['B2']
print(c.value, c.number_format, c.font.b, c.font.u, c.font.sz, c.font.color.rgb, ws['A1'].border.top.style)
s = ws._charts[0].series[0]
print(len(ws._charts), s.tx.v, [p.v for p in s.xVal.numRef.numCache.pt], len(wb['Sheet2']._charts))
print(wb['Sheet2']['A1'].value)
)"),
              "['Sheet1', 'Sheet2', 'TablixDrawing'] hidden\n"
              "2.5 0.0000 True single 12.0 FFFF0000 thick\n"
              "1 Front [10.0, 60.0, 10.0] 0\n"
              "second\n");
    // A third connection appends once more: the drawing stays on the first sheet.
    CExcelSupp third;
    third.SetExcellPath(Path("book.xlsx"));
    third.SetApendFlag(1);
    ASSERT_EQ(third.OpenExcel(), 1);
    ASSERT_EQ(third.SaveFile(), 1);
    EXPECT_EQ(Check("book.xlsx", "print(wb.sheetnames, len(ws._charts), ws['B2'].value)"),
              "['Sheet1', 'Sheet2', 'Sheet3', 'TablixDrawing'] 1 2.5\n");
}

// With no file to append to, OpenExcel clears the append flag and goes on as for a new workbook,
// which therefore has one sheet and not an extra one.
TEST_F(Connection, AppendingToAMissingWorkbookMakesANewOne)
{
    CExcelSupp x;
    x.SetExcellPath(Path("new.xlsx"));
    x.SetApendFlag(1);
    ASSERT_EQ(x.OpenExcel(), 1);
    EXPECT_EQ(x.Impl().append, 0);
    x.PutValRowCol(0, 0, "only");
    ASSERT_EQ(x.SaveFile(), 1);
    auto book = platform::LoadXlsx(Path("new.xlsx"));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->sheets.size(), 1u);
    EXPECT_EQ(book->sheets[0].Find(0, 0)->value, platform::SheetValue(std::string("only")));
}

TEST_F(Connection, AWorkbookThatCannotBeReadIsNeitherAppendedToNorReplaced)
{
    env.Write("broken.xlsx", "not a workbook");
    // With append set, both OpenExcel and the import fail with a message; with it clear, only the
    // import is tried. That makes the three messages counted below: 2 + 1.
    for (int append : {1, 0}) {
        CExcelSupp x;
        x.SetExcellPath(Path("broken.xlsx"));
        x.SetApendFlag(append);
        if (append) {
            EXPECT_EQ(x.OpenExcel(), 0);
            EXPECT_EQ(x.Impl().opened, 0);
            EXPECT_EQ(x.SaveFile(), 0);
        }
        EXPECT_EQ(x.OpenExcelForImport(), 0);
    }
    // The failed open leaves the connection closed, so SaveFile returned 0 without touching the
    // file.
    EXPECT_EQ(Slurp(Path("broken.xlsx")), "not a workbook");
    const auto texts = MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    for (const std::string& t : texts)
        EXPECT_EQ(t.rfind("The workbook " + Path("broken.xlsx") + " cannot be opened: ", 0), 0u) << t;
}

// Cells are written in memory, so the missing folder comes to light only in SaveFile, which shows
// one message.
TEST_F(Connection, ASaveThatFailsSaysSoAndReturnsZero)
{
    auto x = Open("no/such/folder/book.xlsx");
    x->PutValRowCol(0, 0, "lost");
    EXPECT_EQ(x->SaveFile(), 0);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(
        MessageTexts()[0].rfind("The workbook " + Path("no/such/folder/book.xlsx") + " cannot be saved", 0),
        0u);
    CExcelSupp never;
    // Saving a connection that was never opened also returns 0, but silently: the count of
    // messages stays at 1.
    EXPECT_EQ(never.SaveFile(), 0);
    EXPECT_EQ(MessageTexts().size(), 1u);
}

// The desktop gets the workbook only when the visible flag is set, SetVisible has been called on
// an open connection and the file is on disk. The list named opened holds the paths handed over;
// it is not the opened flag in Impl().
TEST_F(Connection, AVisibleConnectionHandsTheSavedWorkbookToTheDesktop)
{
    CExcelSupp before;
    before.SetVisibleFlag(1);
    before.SetVisible();  // not opened: nothing to show
    EXPECT_TRUE(opened.empty());

    auto shown = Open("shown.xlsx");
    shown->SetVisibleFlag(1);
    shown->SetVisible();
    EXPECT_TRUE(opened.empty());  // nothing on disk yet
    // SetVisible came before the save and could only leave its request; SaveFile carries it out
    // once the file exists.
    ASSERT_EQ(shown->SaveFile(), 1);
    EXPECT_EQ(opened, std::vector<std::string>{Path("shown.xlsx")});

    auto hidden = Open("hidden.xlsx");
    ASSERT_EQ(hidden->SaveFile(), 1);
    // The file is on disk by now, but the visible flag was never set, so the list keeps its one
    // entry.
    hidden->SetVisible();
    EXPECT_EQ(opened.size(), 1u);
    hidden->CloseFile();
    EXPECT_EQ(hidden->Impl().opened, 0);
    hidden->PutValRowCol(0, 0, "after close");  // reaches no workbook
    EXPECT_EQ(hidden->SaveFile(), 0);
}

// Worksheets are numbered from 1. The workbook has two, so 3 lies past the end and 0 and -1 before
// the start; each of these three shows one message and leaves the connection closed.
TEST_F(Connection, ImportOpensTheNumberedWorksheetOnly)
{
    auto x = Open("two.xlsx");
    x->PutValRowCol(0, 0, "first");
    // PutValRowCol reaches only the current worksheet, so the second one is filled through the
    // workbook itself.
    x->Impl().workbook->AddSheet().At(0, 0)->value = std::string("second");
    ASSERT_EQ(x->SaveFile(), 1);
    const struct {
        int index, result;
    } cases[] = {{1, 1}, {2, 1}, {3, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        CExcelSupp in;
        in.SetImportDialogDetailes(Path("two.xlsx"), c.index, "Rules");
        EXPECT_EQ(in.OpenExcelForImport(), c.result) << c.index;
        EXPECT_EQ(in.Impl().opened, c.result) << c.index;
        EXPECT_EQ(in.GetDialogRulLibName(), "Rules");
        EXPECT_EQ(in.GetDialogFileName(), Path("two.xlsx"));
    }
    const auto texts = MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "The workbook has no worksheet of that number.");
}

}  // namespace

namespace {

TEST_F(Connection, TheInitialiserBindsTheResourcesAndMakesThemCurrent)
{
    // With the resources gone the library name is empty, as it is read from their strings.
    // InitTablixDLL has to register them and also make them current: ResText looks in the current
    // module, GetDllName needs them registered.
    platform::ResetResourcesForTests();
    EXPECT_EQ(CExcelSupp().GetDllName(), "");
    InitTablixDLL();
    EXPECT_EQ(platform::CurrentResourceModule(), TablixResources());
    EXPECT_EQ(platform::ResText(IDS_TABLIX_LIBRARY_NAME), "Tablix");
    EXPECT_EQ(CExcelSupp().GetDllName(), "Tablix");
}

}  // namespace
