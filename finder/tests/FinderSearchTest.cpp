// The walk over folders, the rows it makes and the results list's bookkeeping.
#include <filesystem>
#include <gtest/gtest.h>

#include "finder/tests/FinderTestHost.h"

namespace {

// Searches a small real folder tree without running the finder window. The tree holds seven files
// in three folders: five match "*.dsn" and are accepted, one has another extension and one is
// refused by the host for its contents.
class FinderSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFinderDLL();
        std::filesystem::create_directories(env.Path("styles/sub/deeper"));
        env.Write("styles/a.dsn", "Front|F1|\nBack|B1|\n");
        env.Write("styles/B.DSN", "Sleeve|S1|long\n");
        env.Write("styles/notes.txt", "Front|F1|\n");
        env.Write("styles/rejected.dsn", "reject\n");
        env.Write("styles/empty.dsn", "");
        env.Write("styles/sub/c.dsn", "Collar|C1|\n");
        env.Write("styles/sub/deeper/d.dsn", "Cuff|K1|\n");
        // No window is run here, so the list is tied by hand to the stop flag, the host and the
        // sheet.
        Results().InitList(&host.m_pSheet->m_bStop, &host, host.m_pSheet.get());
    }
    CFinderResultList& Results() { return *host.m_pSheet->m_pResults; }
    // Paths are made relative to the searched root and sorted, because a folder's entries come in
    // no fixed order. The sort is byte-wise, which is why "B.DSN" stands before "a.dsn" in the
    // expected rows.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < Results().GetItemCount(); ++i)
            paths.push_back(
                std::filesystem::path(Results().Row(i).path).lexically_relative(env.Path("styles")));
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    void Search(const std::string& folder, const char* pattern, int subfolders, int pieceRows)
    {
        // Every text criterion but the pattern and the folder stays empty, so the rows depend on
        // the names, the subfolder choice and the host's answer.
        Results().SetCriteria("", pattern, folder.c_str(), "", "", "", "", "", subfolders, 0, 0, 2);
        Results().Search(&echo, pieceRows);
    }

    // Declared before the host, so it is built first and destroyed last.
    platform::testing::TestEnv env;
    CTestFinderHost host;
    platform::Window echo;
};

// Each case runs on the same list, so it also shows that a search starts the list afresh. In the
// second case a.dsn has two lines and B.DSN one, which makes three rows and the text "Rows found:
// 3".
TEST_F(FinderSearch, RowsFollowThePatternTheSubfolderChoiceAndTheRowMode)
{
    struct Case {
        const char* pattern;
        int subfolders, pieceRows;
        std::vector<std::string> rows;
    } cases[] = {
        // One row per file; the pattern ignores case; rejected files give no row.
        {"*.dsn", 0, 0, {"B.DSN", "a.dsn", "empty.dsn"}},
        // One row per piece: the empty file's host lists no piece, so it gives none.
        {"*.dsn", 0, 1, {"B.DSN", "a.dsn", "a.dsn"}},
        {"*.dsn", 1, 0, {"B.DSN", "a.dsn", "empty.dsn", "sub/c.dsn", "sub/deeper/d.dsn"}},
        // An empty pattern is every file.
        {"  ", 0, 0, {"B.DSN", "a.dsn", "empty.dsn", "notes.txt"}},
        {"?.dsn", 1, 1, {"B.DSN", "a.dsn", "a.dsn", "sub/c.dsn", "sub/deeper/d.dsn"}},
    };
    for (const Case& c : cases) {
        Search(env.Path("styles"), c.pattern, c.subfolders, c.pieceRows);
        EXPECT_EQ(Paths(), c.rows) << c.pattern << " " << c.subfolders << c.pieceRows;
        EXPECT_EQ(echo.GetWindowText(), "Rows found: " + std::to_string(c.rows.size()));
    }
}

// The rows are compared unsorted, so both walks must give the same order as well as the same
// paths. A root joined carelessly to its entries would show as "//".
TEST_F(FinderSearch, ARootWithOrWithoutATrailingSeparatorGivesTheSamePaths)
{
    Search(env.Path("styles"), "*.dsn", 1, 0);
    std::vector<std::string> plain;
    for (int i = 0; i < Results().GetItemCount(); ++i)
        plain.push_back(Results().Row(i).path);
    Search(env.Path("styles") + "/", "*.dsn", 1, 0);
    std::vector<std::string> trailing;
    for (int i = 0; i < Results().GetItemCount(); ++i)
        trailing.push_back(Results().Row(i).path);
    EXPECT_EQ(plain, trailing);
    for (const std::string& p : plain)
        EXPECT_EQ(p.find("//"), std::string::npos) << p;
}

TEST_F(FinderSearch, PieceRowsCarryThePieceTextsAndFileRowsOnlyTheFileTexts)
{
    Search(env.Path("styles"), "a.dsn", 0, 1);
    ASSERT_EQ(Results().GetItemCount(), 2);
    std::string path, t2, t3, t5, t6;
    // Row 1 is the second line of a.dsn, "Back|B1|". A null pointer skips a text the caller does
    // not want.
    Results().GetRowTexts(1, &path, nullptr, &t2, &t3, nullptr, &t5, &t6);
    EXPECT_EQ(t2, "Back");
    EXPECT_EQ(t3, "B1");
    EXPECT_EQ(t5, "style");
    EXPECT_EQ(t6, "cotton");
    EXPECT_EQ(Results().ColumnCaptions(),
              (std::vector<std::string>{"File", "Name", "Code", "Description", "Time", "Style", "Material"}));

    // The columns are defined again when the row mode changes.
    const int calls = host.columnCalls;
    // Going from piece rows to file rows makes the host define its columns once more, with the
    // three piece captions blank. The repeated search below keeps the mode, so the count stays at
    // one more than before.
    Search(env.Path("styles"), "a.dsn", 0, 0);
    EXPECT_EQ(host.columnCalls, calls + 1);
    ASSERT_EQ(Results().GetItemCount(), 1);
    // The host read "Front" for this file, but a file row does not take over the piece texts; the
    // style text is kept.
    EXPECT_EQ(Results().Row(0).text2, "");
    EXPECT_EQ(Results().Row(0).text5, "style");
    EXPECT_EQ(Results().ColumnCaptions(), (std::vector<std::string>{"File", "Time", "Style", "Material"}));
    Search(env.Path("styles"), "a.dsn", 0, 0);
    EXPECT_EQ(host.columnCalls, calls + 1);
}

// The flag is set before the search starts. Search itself does not clear it, so whoever starts a
// new search must do that first, or the walk ends before any file is read.
TEST_F(FinderSearch, TheStopFlagEndsTheWalkAndKeepsTheRowsFound)
{
    host.m_pSheet->m_bStop = 1;
    Search(env.Path("styles"), "*.dsn", 1, 0);
    EXPECT_EQ(Results().GetItemCount(), 0);
    EXPECT_TRUE(host.readFiles.empty());
    EXPECT_EQ(echo.GetWindowText(), "Rows found: 0");
}

TEST_F(FinderSearch, CriteriaReachTheFacadeTrimmedAndAMaterialOfZeroIsNone)
{
    // The texts stand in the order name, pattern, folder, code, description, style name, material
    // and style file. Blanks go from both ends, so " f* " becomes "f*", while the underscore in
    // "front_" stays.
    Results().SetCriteria("  front_ ", "*.dsn", env.Path("styles").c_str(), " f* ", "x ", " style ", "0",
                          "st.dsn", 0, 1, 1, 3);
    // The echo window is optional; null runs the search without showing a count.
    Results().Search(nullptr, 1);
    EXPECT_EQ(host.m_pFindName->m_text, "front_");
    EXPECT_EQ(host.m_pFindCode->m_text, "f*");
    EXPECT_EQ(host.m_pFindDescription->m_text, "x");
    EXPECT_EQ(host.m_pFindStyleName->m_text, "style");
    EXPECT_EQ(host.m_pFindMaterial->m_text, "");
    EXPECT_STREQ(host.m_szFindStyleFile, "st.dsn");
    EXPECT_EQ(host.m_bWholeWord, 1);
    EXPECT_EQ(host.m_bCaseSensitive, 1);
    EXPECT_EQ(host.m_bPieceRows, 1);
}

// Slots 0, 2, 3, 5 and 7 have captions and get columns 0 to 4 in turn. An empty slot gets 0 in the
// array, the same number as the first column, so a left-out column is told by the -1 in its member
// instead.
TEST_F(FinderSearch, ColumnsWithoutACaptionAreLeftOutAndTheRestNumberedOn)
{
    const std::string captions[8] = {"Path", "", "Name", "Code", "", "Time", "", "Material"};
    const std::string samples[8] = {"p", "", "n", "c", "", "t", "", "m"};
    int columns[8];
    Results().SetResultsColumns(captions, samples, columns);
    EXPECT_EQ(std::vector<int>(columns, columns + 8), (std::vector<int>{0, 0, 1, 2, 0, 3, 0, 4}));
    EXPECT_EQ(Results().m_nColText1, -1);
    EXPECT_EQ(Results().m_nColText2, 1);
    EXPECT_EQ(Results().m_nColText6, 4);
}

TEST_F(FinderSearch, SortingRemovingAndSelectingRows)
{
    const std::string captions[8] = {"Path", "", "Name", "", "", "Time", "", ""};
    const std::string samples[8] = {"p", "", "n", "", "", "t", "", ""};
    int columns[8];
    Results().SetResultsColumns(captions, samples, columns);
    // Set by hand, as no search runs here to choose the row mode.
    Results().m_bPieceRows = 1;
    // The rows go in as Zip, Back, Front with the times 100, 300 and 200, so the first sort has to
    // move them.
    Results().AddRow("/s/b.dsn", 100, "", "Zip", "", "", "", "");
    Results().AddRow("/s/A.dsn", 300, "", "Back", "", "", "", "");
    Results().AddRow("/s/a.dsn", 200, "", "Front", "", "", "", "");
    auto names = [&] {
        std::vector<std::string> n;
        for (int i = 0; i < Results().GetItemCount(); ++i)
            n.push_back(Results().Row(i).text2);
        return n;
    };
    Results().SortByColumn(Results().m_nColTime);
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Front", "Zip"}));  // newest first
    // Sorting by the same column a second time keeps the direction; it does not reverse the rows.
    Results().SortByColumn(Results().m_nColTime);
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Front", "Zip"}));
    Results().SortByColumn(Results().m_nColFile);
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Front", "Zip"}));  // byte-wise: "A" before "a"
    Results().SortByColumn(Results().m_nColText2);
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Front", "Zip"}));
    EXPECT_EQ(Results().SelectAll(), 3);
    EXPECT_EQ(Results().GetSelectedCount(), 3);
    // A path differing only in case removes the rows of both spellings.
    Results().RemoveFileRows("/S/A.DSN");
    EXPECT_EQ(names(), (std::vector<std::string>{"Zip"}));
    Results().DeleteAllItems();
    EXPECT_EQ(Results().GetItemCount(), 0);
}

// Focus and selection are separate states, and a double click needs both: exactly one row
// selected, and that row focused. Each step here lacks one of them except the second.
TEST_F(FinderSearch, ADoubleClickOpensTheOneSelectedRowWhenItHasTheFocus)
{
    Search(env.Path("styles"), "*.dsn", 0, 0);
    ASSERT_GE(Results().GetItemCount(), 2);
    Results().SetSelected(1, true);
    Results().OnDoubleClick();
    EXPECT_TRUE(host.opened.empty());  // the focus is elsewhere
    Results().SetFocusedRow(1);
    Results().OnDoubleClick();
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], Results().Row(1).path);
    Results().SetSelected(0, true);
    Results().OnDoubleClick();
    EXPECT_EQ(host.opened.size(), 1u);  // two rows selected
}

// Patterns cover the whole name: "?" stands for exactly one character, so "a?c.dsn" refuses
// "ac.dsn". "*.*" takes any name, even "README" without a dot.
TEST(FinderNames, FileNamePatternsIgnoreCase)
{
    struct Case {
        const char *pattern, *name;
        bool matches;
    } cases[] = {{"*.dsn", "a.DSN", true},     {"*.dsn", "a.dsp", false},
                 {"*.*", "README", true},      {"a?c.dsn", "abc.dsn", true},
                 {"a?c.dsn", "ac.dsn", false}, {"*front*", "BigFront.dsn", true}};
    for (const Case& c : cases)
        EXPECT_EQ(FileNameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace

namespace {

// The pump lets events run once a slice has passed, not at every entry: a walk over
// many entries runs without a wait per entry, and Stop, pressed meanwhile, is seen at the
// next entry.
TEST_F(FinderSearch, ThePumpRunsTheEventsOncePerSliceAndStopEndsTheWalkAtTheNextEntry)
{
    CFinderStopButton& pump = host.m_pSheet->m_btnStop;
    struct Case {
        // A slice of 0 lets events run at every call, while 3,600,000 ms is an hour, longer than
        // the walk, so the events run once.
        int sliceMs;
        // 0 marks the case with a lower bound in place of an exact count.
        long pumped;  // by the walk of the seven entries below the root
    } cases[] = {{0, 0}, {3'600'000, 1}};
    for (const Case& c : cases) {
        pump.m_nSliceMs = c.sliceMs;
        pump.m_nPumped = 0;
        Search(env.Path("styles"), "*.dsn", 1, 0);
        EXPECT_EQ(Results().GetItemCount(), 5);
        if (c.pumped) {
            EXPECT_EQ(pump.m_nPumped, c.pumped);
        } else {
            // Seven files, two subfolders and the root make ten.
            EXPECT_GE(pump.m_nPumped, 10);  // every folder, subfolder and file entry
        }
    }
    // Stop pressed while the host reads the first file (as a click the pump lets run).
    struct CStoppingHost : CTestFinderHost {
        int ReadFileInfo(const char* path) override
        {
            // Stop is pressed before the file is read, so the flag is already set while this file
            // is being handled; the walk looks at it again at the next entry.
            m_pSheet->OnCommand(CPropertySheetFind::kStopId, platform::BN_CLICKED);
            return CTestFinderHost::ReadFileInfo(path);
        }
    } stopping;
    CFinderResultList& results = *stopping.m_pSheet->m_pResults;
    // This host has a sheet, a list and a stop flag of its own, which the fixture's setup did not
    // connect.
    results.InitList(&stopping.m_pSheet->m_bStop, &stopping, stopping.m_pSheet.get());
    results.SetCriteria("", "*.dsn", env.Path("styles").c_str(), "", "", "", "", "", 1, 0, 0, 2);
    results.Search(&echo, 0);
    EXPECT_EQ(stopping.readFiles.size(), 1u);
    EXPECT_EQ(results.GetItemCount(), 1);
    EXPECT_EQ(echo.GetWindowText(), "Rows found: 1");
}

}  // namespace
