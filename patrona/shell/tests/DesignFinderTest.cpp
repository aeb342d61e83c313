// The design finder: what a design file's summary lists for the criteria, and the piece
// commands on found files, which ask before they replace a modified design and never
// leave a half-written file.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "finder/FinderSheet.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/shell/DesignFinder.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/testing/SaveFaults.h"
#include "platform/text.h"

namespace {

struct CPieceSpec {
    const char *name, *code, *note, *material;
};

class DesignFinderTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("");
        std::filesystem::create_directories(env.Path("found"));
    }
    // A design file written by the program's writer, then the design emptied again.
    std::string WriteDesign(const std::string& name, const std::string& style,
                            const std::vector<CPieceSpec>& pieces)
    {
        ClearDesign(1, 0, 0);
        double x = 0;
        for (const CPieceSpec& p : pieces) {
            Celement* piece = PieceBuilder().Box(x, 0, x + 10, 20).Name(p.name).OnBoard().Add();
            piece->SetCode(p.code);
            piece->SetAnnotation(p.note);
            piece->SetMaterial(p.material);
            x += 15;
        }
        DesignRecords().DesignName = style;
        const std::string path = env.Path("found/" + name);
        EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 1), 1);
        ClearDesign(1, 0, 0);
        Design().DocumentModified = 0;
        return path;
    }
    static std::vector<std::string> Names(const std::string& path, const CSummaryCriteria& c)
    {
        std::vector<CSummaryRow> rows;
        ReadSummaryRows(path, c, rows);
        std::vector<std::string> names;
        for (const CSummaryRow& r : rows)
            names.push_back(r.name);
        return names;
    }
    static std::vector<std::string> PieceNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            names.push_back(Design().PieceArray->GetAt(i)->GetName());
        return names;
    }
    static int SaveQuestions()
    {
        int n = 0;
        const std::string head = platform::ResText(MsgSaveChanges).substr(0, 10);
        for (const auto& box : platform::headless::MessageBoxes())
            n += box.text.rfind(head, 0) == 0;
        return n;
    }
    // A design with unsaved changes stands open.
    static void ModifiedDesign()
    {
        ClearDesign(1, 0, 0);
        PieceBuilder().Box(0, 0, 5, 5).Name("Unsaved").OnBoard().Current().Add();
        Design().DocumentModified = 1;
    }
    std::string Tops()
    {
        return WriteDesign(
            "tops.dsn", "Summer top",
            {{"Front Panel", "F1", "", "Cotton"}, {"Back", "B1", "", "Cotton"}, {"front", "F2", "", "Silk"}});
    }
};

TEST_F(DesignFinderTest, TheSummaryListsThePiecesThatMatchTheCriteria)
{
    const std::string tops = Tops();
    // The summary lists the pieces' names as tokens, blanks as underscores.
    struct Case {
        CSummaryCriteria criteria;
        std::vector<std::string> rows;
    } cases[] = {
        {{}, {"Front_Panel", "Back", "front"}},
        // Blanks compare as underscores, the texts in lower case.
        {{"front*", "", "", "", "", 0, 0}, {"Front_Panel", "front"}},
        {{"front_panel", "", "", "", "", 0, 1}, {"Front_Panel"}},
        {{"front", "", "", "", "", 0, 1}, {"front"}},
        {{"front", "", "", "", "", 1, 0}, {"front"}},
        {{"", "b1", "", "", "", 0, 0}, {"Back"}},
        {{"", "", "", "", "silk", 0, 0}, {"front"}},
        {{"", "", "", "summer*", "", 0, 1}, {"Front_Panel", "Back", "front"}},
        {{"", "", "", "winter", "", 0, 0}, {}},
        {{"*a*", "", "", "", "cotton", 0, 0}, {"Front_Panel", "Back"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(tops, c.criteria), c.rows) << c.criteria.name << "|" << c.criteria.code << "|"
                                                   << c.criteria.styleName << "|" << c.criteria.material;
    std::vector<CSummaryRow> rows;
    ASSERT_TRUE(ReadSummaryRows(tops, {}, rows));
    EXPECT_EQ(rows[0].styleName, "Summer top");
    EXPECT_EQ(rows[0].material, "Cotton");
    EXPECT_EQ(rows[0].code, "F1");
}

TEST_F(DesignFinderTest, OnlyTheSummaryIsReadAndItsLimitsHold)
{
    const std::string head = "\x0b\r\n@ Begin";
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(env.Path(name), std::ios::binary) << text;
        return env.Path(name);
    };
    // After the summary come bytes no design reader would take.
    const std::string garbage = write("garbage.dsn", head + std::string("\0", 1) +
                                                         "\r\n\r\n-F  Top\r\n"
                                                         "-P  \"Front\" \"F1\" \"\"\r\n@\r\n@ End\r\n" +
                                                         std::string(100, '\xff'));
    EXPECT_EQ(Names(garbage, {}), std::vector<std::string>{"Front"});
    EXPECT_NE(OpenDesignFile(garbage), DesignReadOk);
    ClearDesign(1, 0, 0);
    // Two equal piece lines in a row give one row.
    const std::string twice =
        write("twice.dsn", head + "\r\n-P  \"Cuff\" \"K\" \"\"\r\n-P  \"Cuff\" \"K\" \"\"\r\n@ End\r\n");
    EXPECT_EQ(Names(twice, {}), std::vector<std::string>{"Cuff"});
    // Without "@ Begin" in the second line nothing is listed.
    const std::string plain =
        write("plain.dsn", "\x0b\r\n-P  \"Cuff\" \"K\" \"\"\r\n@ Begin\r\n-P  \"Cuff\" \"K\" \"\"\r\n");
    EXPECT_TRUE(Names(plain, {}).empty());
    // A summary without its end is read for 32768 lines.
    std::string endless = head + "\r\n-P  \"Early\" \"\" \"\"\r\n";
    for (int i = 0; i < 33000; ++i)
        endless += "-E  x\r\n";
    endless += "-P  \"Late\" \"\" \"\"\r\n";
    for (int i = 0; i < 7000; ++i)
        endless += "-E  x\r\n";
    EXPECT_EQ(Names(write("endless.dsn", endless), {}), std::vector<std::string>{"Early"});
}

// The Report page's text export of a found design: its summary as the shared text report.
TEST_F(DesignFinderTest, TheTextExportOfAFoundDesignListsItsPieces)
{
    const std::string tops = Tops();
    const std::string target = env.Path("database.txt");
    CDesignFinderDlg finder;
    EXPECT_EQ(finder.FileOpen3(tops.c_str(), target.c_str(), 0), 1);
    EXPECT_EQ(finder.FileOpen3(tops.c_str(), target.c_str(), 1), 1);
    const std::string text = platform::testing::TestEnv::ReadFile(target);
    for (const char* name : {"Front_Panel", "Back", "Summer top", "Silk"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
    EXPECT_NE(text.find("Back", text.find("Back") + 1), std::string::npos);  // appended twice
}

// Each command that opens a found design in place of the open one asks first; Cancel
// keeps the design and the found file as they were and stops the finder's loop.
TEST_F(DesignFinderTest, ThePieceCommandsAskBeforeTheyReplaceAModifiedDesign)
{
    const std::string tops = Tops();
    const std::string before = platform::testing::TestEnv::ReadFile(tops);
    using Command = std::function<void(CDesignFinderDlg&)>;
    const Command commands[] = {
        [&](CDesignFinderDlg& f) { f.FileOpen1(tops.c_str()); },
        [&](CDesignFinderDlg& f) { f.PieceCopy(tops.c_str(), "Back", "B1", ""); },
        [&](CDesignFinderDlg& f) { f.PieceDelete(tops.c_str(), "", "Back", "B1", ""); },
        [&](CDesignFinderDlg& f) { f.PieceAdd(tops.c_str(), "", "Back", "B1", "", "", "", "", ""); },
        [&](CDesignFinderDlg& f) { f.PieceReplace(tops.c_str(), "", "Back", "B1", "", "", "", "", ""); },
    };
    for (const Command& command : commands) {
        ModifiedDesign();
        CDesignFinderDlg finder;
        const int asked = SaveQuestions();
        platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
        command(finder);
        EXPECT_EQ(SaveQuestions(), asked + 1);
        EXPECT_EQ(PieceNames(), std::vector<std::string>{"Unsaved"});
        EXPECT_EQ(Design().DocumentModified, 1);
        EXPECT_EQ(finder.m_pSheet->m_bStop, 1);
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(tops), before);
    }
}

// While the finder is open, the program's questions come up over its window.
TEST_F(DesignFinderTest, TheQuestionIsOwnedByTheFinderWhileItIsOpen)
{
    const std::string tops = Tops();
    ModifiedDesign();
    CDesignFinderDlg finder;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
        finder.FileOpen1(tops.c_str());
        ASSERT_FALSE(platform::headless::MessageBoxes().empty());
        EXPECT_EQ(platform::headless::MessageBoxes().back().owner, &d);
        d.SendCommand(platform::IDCANCEL);
    });
    finder.DoModal();
    finder.OnFinderClose();
    EXPECT_EQ(PieceNames(), std::vector<std::string>{"Unsaved"});
    CMainWindow::SetMessageBoxOwner(nullptr);
    AppMessageBox("after", platform::MB_OK);
    EXPECT_EQ(platform::headless::MessageBoxes().back().owner, ProgramWindows().MainWindow);
}

TEST_F(DesignFinderTest, DiscardingTheChangesLetsDeleteTakeThePieceOutOfTheFoundFile)
{
    const std::string tops = Tops();
    ModifiedDesign();
    CDesignFinderDlg finder;
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    EXPECT_EQ(finder.PieceDelete(tops.c_str(), "", "Back", "B1", ""), 1);
    EXPECT_EQ(Names(tops, {}), (std::vector<std::string>{"Front_Panel", "front"}));
    EXPECT_EQ(PieceNames(), (std::vector<std::string>{"Front Panel", "front"}));
    EXPECT_EQ(Design().DocumentModified, 0);

    // The found design is saved: the next command asks nothing.
    const int asked = SaveQuestions();
    EXPECT_EQ(finder.PieceCopy(tops.c_str(), "front", "F2", ""), 1);
    EXPECT_EQ(SaveQuestions(), asked);
    EXPECT_EQ(LastCopiedPiece().name, "front");
    const std::string other = WriteDesign("other.dsn", "Other", {{"Collar", "C1", "", ""}});
    EXPECT_EQ(finder.PieceAdd(other.c_str(), "", "Collar", "C1", "", tops.c_str(), "front", "F2", ""), 1);
    EXPECT_EQ(Names(other, {}), (std::vector<std::string>{"Collar", "front"}));
}

// A piece command tells the finder whether the found design was changed and saved: a
// piece that is not there, a file that is no design and a save that cannot finish are
// failures the finder names to the user.
TEST_F(DesignFinderTest, ThePieceCommandsSucceedOnlyWhenTheFoundDesignWasChangedAndSaved)
{
    struct Case {
        const char* what;
        std::function<int(CDesignFinderDlg&, const std::string&)> command;
        bool fullDisk;
        int result;
    } cases[] = {
        {"delete",
         [](CDesignFinderDlg& f, const std::string& p) {
             return f.PieceDelete(p.c_str(), "", "Back", "B1", "");
         },
         false, 1},
        {"delete a missing piece",
         [](CDesignFinderDlg& f, const std::string& p) {
             return f.PieceDelete(p.c_str(), "", "Yoke", "Y1", "");
         },
         false, 0},
        {"delete from no design",
         [](CDesignFinderDlg& f, const std::string& p) {
             return f.PieceDelete((p + ".missing").c_str(), "", "Back", "B1", "");
         },
         false, 0},
        {"delete on a full disk",
         [](CDesignFinderDlg& f, const std::string& p) {
             return f.PieceDelete(p.c_str(), "", "Back", "B1", "");
         },
         true, 0},
        {"replace a missing piece with nothing to paste",
         [](CDesignFinderDlg& f, const std::string& p) {
             return f.PieceReplace(p.c_str(), "", "Yoke", "Y1", "", "", "", "", "");
         },
         false, 0},
    };
    for (const Case& c : cases) {
        const std::string tops = Tops();
        const std::string before = platform::testing::TestEnv::ReadFile(tops);
        CDesignFinderDlg finder;
        int result = -1;
        if (c.fullDisk) {
            const platform::testing::FileSizeLimit full(before.size() / 2);
            result = c.command(finder, tops);
        } else {
            result = c.command(finder, tops);
        }
        EXPECT_EQ(result, c.result) << c.what;
        if (!result) {
            EXPECT_EQ(platform::testing::TestEnv::ReadFile(tops), before) << c.what;
        }
        ClearDesign(1, 0, 0);
        Design().DocumentModified = 0;
    }
}

// A save that cannot finish (the disk is full) leaves the found file as it was.
TEST_F(DesignFinderTest, AFailedSaveLeavesTheFoundFileWhole)
{
    const std::string tops = Tops();
    const std::string before = platform::testing::TestEnv::ReadFile(tops);
    CDesignFinderDlg finder;
    {
        const platform::testing::FileSizeLimit full(before.size() / 2);
        finder.PieceDelete(tops.c_str(), "", "Back", "B1", "");
    }
    // The piece went in the program; the file keeps it, and nothing else is left beside it.
    EXPECT_EQ(PieceNames(), (std::vector<std::string>{"Front Panel", "front"}));
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(tops), before);
    EXPECT_EQ(platform::testing::FolderEntries(env.Path("found")), std::vector<std::string>{"tops.dsn"});
}

// The piece page's style file: its pieces listed from its own piece index, each outline
// read at its base size; no outline for an index outside the file or without a file.
TEST_F(DesignFinderTest, AStyleFilesPiecesAreListedAndTheirOutlinesRead)
{
    const std::string path = Tops();
    CDesignFinderDlg finder;
    InterfacePoint* points = nullptr;
    int count = 0, closed = 0;
    EXPECT_EQ(finder.GetPieceContour(0, &points, count, closed), 0);
    ASSERT_EQ(finder.LoadStyleFile(path.c_str()), 1);
    EXPECT_EQ(*finder.m_pPieceNames, (std::vector<std::string>{"Front Panel", "Back", "front"}));
    EXPECT_EQ(*finder.m_pPieceCodes, (std::vector<std::string>{"F1", "B1", "F2"}));
    ASSERT_EQ(finder.GetPieceContour(1, &points, count, closed), 1);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(closed, 1);
    // The second box was laid from x = 15 to 25, 20 high.
    double minX = 1e9, maxX = -1e9, maxY = -1e9;
    for (int k = 0; k < count; ++k) {
        minX = std::min(minX, points[k].x);
        maxX = std::max(maxX, points[k].x);
        maxY = std::max(maxY, points[k].y);
    }
    finder.FreePieceContour(points);
    EXPECT_DOUBLE_EQ(minX, 15.0);
    EXPECT_DOUBLE_EQ(maxX, 25.0);
    EXPECT_DOUBLE_EQ(maxY, 20.0);
    EXPECT_EQ(finder.GetPieceContour(3, &points, count, closed), 0);
    EXPECT_EQ(finder.GetPieceContour(-1, &points, count, closed), 0);
    finder.FreeStyleFile();
    EXPECT_EQ(finder.GetPieceContour(0, &points, count, closed), 0);
    EXPECT_TRUE(finder.m_pPieceNames->empty());
}

}  // namespace
