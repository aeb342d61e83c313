// A grader starts the program from one folder with a design of another: Save as, Open,
// the rule library's file boxes and those of the import and of the plotter setup (opened
// by their own libraries) start in the design's folder and show it in "Look in"; the
// recent-file list names the design once however its path was written.
#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "plotter/dialogs/PlotterListDlg.h"

namespace {

namespace fs = std::filesystem;

class ProgramScenarioFileFolders : public ProgramScreenTest {
protected:
    void SetUp() override
    {
        ProgramScreenTest::SetUp();
        m_kept = fs::current_path();
        fs::create_directories(env.Path("start"));
        fs::create_directories(env.Path("styles"));
        fs::copy_file(SourceRoot() / "samples" / "designs" / "sample.dsn", env.Path("styles/coat.dsn"));
        fs::current_path(env.Path("start"));
    }
    void TearDown() override
    {
        ProgramScreenTest::TearDown();
        fs::current_path(m_kept);
    }
    // The next file dialog: where it starts and what "Look in" shows, then cancelled.
    void NoteFolders(std::string& model, std::string& shown)
    {
        AnswerDialog([&model, &shown](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            model = fd.GetFolderPath();
            shown = platform::qt::ShownFileDialogFolder(fd);
            fd.UserCancel();
        });
    }
    static std::string Canonical(const std::string& p) { return fs::weakly_canonical(p).string(); }

    fs::path m_kept;
};

TEST_F(ProgramScenarioFileFolders, FileBoxesStartInTheDesignsFolder)
{
    // Named relative to the folder the program was started from.
    Start("../styles/coat.dsn");
    const std::string styles = Canonical(env.Path("styles"));
    const std::vector<std::vector<std::string>> commands = {
        {"File", "Save as..."},
        {"File", "Open..."},
        {"Grading", "Rule &library", "&Open rule library..."},
    };
    for (const auto& command : commands) {
        std::string model, shown;
        NoteFolders(model, shown);
        Choose(command);
        EXPECT_EQ(Canonical(model), styles) << command.back();
        EXPECT_EQ(shown.empty() ? shown : Canonical(shown), styles) << command.back() << " Look in";
    }
}

// The import's Browse and the plotter setup's Browse: their boxes belong to the import and
// plotter libraries, which link the file box of their own.
TEST_F(ProgramScenarioFileFolders, TheImportAndPlotterSetupBoxesStartInTheDesignsFolder)
{
    Start("../styles/coat.dsn");
    const std::string styles = Canonical(env.Path("styles"));
    const struct {
        std::vector<std::string> command;
        int browse;
    } boxes[] = {
        {{"File", "Import..."}, CImportDlg::BrowseButton},
        {{"File", "Plotter setup..."}, CPlotterListDlg::BrowseButton},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.command.back());
        const int browse = box.browse;
        AnswerDialog([browse](platform::Dialog& d) {
            d.SendCommand(browse);
            d.SendCommand(platform::IDCANCEL);
        });
        std::string model, shown;
        NoteFolders(model, shown);
        ASSERT_TRUE(Choose(box.command));
        EXPECT_EQ(Canonical(model), styles);
        EXPECT_EQ(shown.empty() ? shown : Canonical(shown), styles) << "Look in";
    }
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
}

TEST_F(ProgramScenarioFileFolders, TheRecentListNamesADesignOnce)
{
    Start("../styles/coat.dsn");
    ASSERT_TRUE(Open(env.Path("styles/coat.dsn")));
    ASSERT_TRUE(Open(env.Path("start/../styles/./coat.dsn")));
    ASSERT_EQ(RecentFiles().size(), 1u);
    EXPECT_EQ(RecentFiles()[0], fs::path(env.Path("styles/coat.dsn")).lexically_normal().string());
}

// A design whose name holds an ampersand reads in the File menu's recent list as it is
// named, and choosing that entry opens it again.
TEST_F(ProgramScenarioFileFolders, TheRecentListShowsANameWithAnAmpersandAsItIs)
{
    const std::string path = env.Path("styles/R&D coat.dsn");
    fs::copy_file(env.Path("styles/coat.dsn"), path);
    Start(path);
    ASSERT_TRUE(NewEmptyDesign());
    const std::vector<std::string> items = platform::qt::ShownMenuItems(*main, {"File"});
    const std::string entry = "1 " + path;
    EXPECT_NE(std::find(items.begin(), items.end(), entry), items.end()) << "no entry reads " << entry;
    ASSERT_TRUE(Choose({"File", entry}));
    EXPECT_EQ(main->GetWindowText(), "Patrona - R&D coat.dsn");
    EXPECT_GT(Design().PieceArray->GetCount(1), 0);
}

// A recent design whose file has gone: choosing its entry says the file does not exist,
// keeps the open design, and the entry leaves the list (in the settings file too).
TEST_F(ProgramScenarioFileFolders, ARecentEntryWhoseFileIsGoneLeavesTheList)
{
    const std::string gone = fs::path(env.Path("styles/gone.dsn")).lexically_normal().string();
    const std::string coat = fs::path(env.Path("styles/coat.dsn")).lexically_normal().string();
    fs::copy_file(env.Path("styles/coat.dsn"), gone);
    Start(gone);
    ASSERT_TRUE(Open(coat));
    ASSERT_EQ(RecentFiles().size(), 2u);
    ASSERT_EQ(RecentFiles()[1], gone);
    fs::remove(gone);

    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "2 " + gone}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("does not exist"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(main->GetWindowText(), "Patrona - coat.dsn");
    ASSERT_EQ(RecentFiles().size(), 1u);
    EXPECT_EQ(RecentFiles()[0], coat);
    LoadRecentFiles();
    EXPECT_EQ(RecentFiles().size(), 1u) << "the settings file lists it no more";
}

}  // namespace
