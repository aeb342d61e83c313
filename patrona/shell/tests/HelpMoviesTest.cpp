// The help movies: the tools' keywords find their rows, the movie's path is formed from
// the folder setting, the player gets the path as one argument (a stand-in player records
// what it got), a missing movie asks for its folder and a missing player says so, and the
// list dialog plays the selected title.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/shell/HelpMovies.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/StandInPlayer.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

using platform::headless::MessageBoxes;

std::vector<int> Indices(const CHelpMovieList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

TEST(HelpMovieTable, KeywordsFindTheirRowsInTableOrderWithCase)
{
    const struct {
        const char* keyword;
        std::vector<int> rows;
    } cases[] = {
        {"Dart", {0, 1, 2, 3}}, {"Quorra", {35, 36}}, {"Add Notch", {37}}, {"Select", {26}},
        {"Draft", {30, 31}},    {"dart", {}},         {"DART", {}},        {"Build Piece", {}},
        {"Fold In", {}},        {"Zoom Real", {}},    {"Add Buttons", {}}, {"", {}},
    };
    CHelpMovieList list;
    list.Add(5);  // what an earlier tool found goes
    for (const auto& c : cases) {
        FindHelpMovies(list, c.keyword);
        EXPECT_EQ(Indices(list), c.rows) << c.keyword;
        EXPECT_EQ(list.HasMovies(), c.rows.empty() ? 0 : 1) << c.keyword;
    }
    // Every row is found by its own keyword, and by no other.
    std::set<int> found;
    for (int i = 0; i < HelpMovieCount; ++i) {
        FindHelpMovies(list, HelpMovieTable[i].keyword);
        for (int index : Indices(list)) {
            EXPECT_EQ(std::string(HelpMovieTable[index].keyword), HelpMovieTable[i].keyword);
            found.insert(index);
        }
    }
    EXPECT_EQ(int(found.size()), HelpMovieCount);
    EXPECT_EQ(HelpMovieTable[36].titleId, HelpMovieTable[35].titleId);
}

TEST(HelpMovieTable, OneSeparatorStandsBetweenFolderAndFile)
{
    const struct {
        const char* folder;
        const char* expected;  // as this system names it
    } cases[] = {
        {"C:\\Movies", "/Movies/Dart1.scm"},
        {"C:\\Movies\\", "/Movies/Dart1.scm"},
        {"/home/a/my movies", "/home/a/my movies/Dart1.scm"},
        {"/home/a/my movies/", "/home/a/my movies/Dart1.scm"},
        {"", "Dart1.scm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MapPath(HelpMoviePath(c.folder, "Dart1.scm")), c.expected) << c.folder;
    // However the path looks, the player gets it as one argument.
    const std::vector<std::string> argv = HelpMoviePlayerArguments("/a b/\"x\" y;z.scm");
    ASSERT_EQ(argv.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
              (std::vector<std::string>{"/S", "/C", "/a b/\"x\" y;z.scm"}));
    // A name that looks like an option reaches the player as a file's full path.
    EXPECT_EQ(HelpMoviePlayerArguments("-x.scm")[3], std::filesystem::current_path().string() + "/-x.scm");
}

class HelpMoviePlaying : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("");
        ASSERT_NE(main, nullptr);
        std::filesystem::create_directories(Movies());
    }
    std::string Movies() const { return env.Path("my movies"); }
    void AddMovie(const std::string& folder, const std::string& file) const
    {
        std::ofstream(folder + "/" + file) << "scm";
    }
    void SetMovieFolder(const std::string& folder) const
    {
        platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "ScreenCam Dir", folder);
    }
    std::string MovieFolder() const
    {
        return platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "ScreenCam Dir", "");
    }
};

TEST_F(HelpMoviePlaying, TheThirdDartMoviePlaysFromAFolderWithBlanksAsOneArgument)
{
    StandInPlayer player("scplayer.exe");
    AddMovie(Movies(), "Dart3.scm");
    SetMovieFolder(Movies());  // no separator at its end
    FindHelpMovies(HelpMovies(), "Dart");
    const size_t boxes = MessageBoxes().size();
    HelpMovies().PlayMovie(2);
    EXPECT_EQ(player.Arguments(), (std::vector<std::string>{"/S", "/C", Movies() + "/Dart3.scm"}));
    EXPECT_EQ(MessageBoxes().size(), boxes);
}

TEST_F(HelpMoviePlaying, PositionsOutsideTheListPlayNothing)
{
    StandInPlayer player("scplayer.exe");
    AddMovie(Movies(), "Dart1.scm");
    SetMovieFolder(Movies() + "/");
    FindHelpMovies(HelpMovies(), "Dart");
    const size_t boxes = MessageBoxes().size();
    HelpMovies().PlayMovie(-1);
    HelpMovies().PlayMovie(4);
    EXPECT_EQ(MessageBoxes().size(), boxes);
    // The next run the player records is the one of position 0 alone.
    HelpMovies().PlayMovie(0);
    EXPECT_EQ(player.Arguments(), (std::vector<std::string>{"/S", "/C", Movies() + "/Dart1.scm"}));
}

TEST_F(HelpMoviePlaying, AMissingMovieAsksForItsFolderAndRemembersTheOneChosen)
{
    StandInPlayer player("scplayer.exe");
    const std::string elsewhere = env.Path("elsewhere");
    std::filesystem::create_directories(elsewhere);
    AddMovie(elsewhere, "notch1.scm");
    SetMovieFolder(env.Path("gone"));
    FindHelpMovies(HelpMovies(), "Add Notch");

    // No: nothing starts and the setting stays.
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    const size_t boxes = MessageBoxes().size();
    HelpMovies().PlayMovie(0);
    ASSERT_EQ(MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(MessageBoxes().back().caption, "ScreenCam movie not found");
    EXPECT_EQ(MessageBoxes().back().owner, nullptr);
    EXPECT_EQ(MovieFolder(), env.Path("gone"));

    // Yes and a file chosen: it plays, and its folder is the setting from now on.
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    AnswerFileDialog(elsewhere + "/notch1.scm");
    HelpMovies().PlayMovie(0);
    EXPECT_EQ(player.Arguments(), (std::vector<std::string>{"/S", "/C", elsewhere + "/notch1.scm"}));
    EXPECT_EQ(MovieFolder(), elsewhere + "/");
    // The next time it is found at once.
    const size_t asked = MessageBoxes().size();
    HelpMovies().PlayMovie(0);
    EXPECT_EQ(player.Arguments(), (std::vector<std::string>{"/S", "/C", elsewhere + "/notch1.scm"}));
    EXPECT_EQ(MessageBoxes().size(), asked);
}

TEST_F(HelpMoviePlaying, AMissingPlayerIsReported)
{
    const platform::testing::ScopedEnvVar path("PATH", env.Path("no programs"));
    AddMovie(Movies(), "Select1.scm");
    SetMovieFolder(Movies());
    FindHelpMovies(HelpMovies(), "Select");
    const size_t boxes = MessageBoxes().size();
    HelpMovies().PlayMovie(0);
    ASSERT_EQ(MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(MessageBoxes().back().caption, "SCPlayer.exe not found");
    EXPECT_NE(MessageBoxes().back().type & platform::MB_ICONEXCLAMATION, 0u);
    EXPECT_NE(MessageBoxes().back().type & platform::MB_TASKMODAL, 0u);
}

TEST_F(HelpMoviePlaying, TheCommandIsEnabledExactlyWhileTheLastToolHasMovies)
{
    const struct {
        int tool;
        bool enabled;
    } cases[] = {{178, true}, {774, false}, {292, true}, {184, true}};  // Select, Zoom Real, Zoom In, Draft
    for (const auto& c : cases) {
        ASSERT_TRUE(RunToolCommand(c.tool));
        EXPECT_EQ(QueryShellCommand(HelpMoviesCommand).enabled, c.enabled) << c.tool;
    }
    EXPECT_EQ(Indices(HelpMovies()), (std::vector<int>{30, 31}));
}

class RecordingPlayer : public CHelpMoviePlayer {
public:
    void PlayMovie(int position) override { played.push_back(position); }
    std::vector<int> played;
};

TEST_F(HelpMoviePlaying, TheListShowsTheTitlesAndPlaysTheSelectionUntilOk)
{
    RecordingPlayer player;
    std::vector<std::string> shown;
    int firstSelected = -2;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(CHelpMovieListDlg::ListControl);
        for (int i = 0; i < list->GetCount(); ++i)
            shown.push_back(list->GetItemText(i));
        firstSelected = list->GetCurSel();
        d.OnCommand(CHelpMovieListDlg::PlayButton, platform::BN_CLICKED);
        list->SetCurSel(1);
        d.OnCommand(CHelpMovieListDlg::ListControl, platform::LBN_DBLCLK);
        list->SetCurSel(-1);
        d.OnCommand(CHelpMovieListDlg::PlayButton, platform::BN_CLICKED);
        d.SendCommand(platform::IDOK);
    });
    CHelpMovieListDlg dialog(nullptr, {"First", "First"}, player);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "First"}));
    EXPECT_EQ(firstSelected, 0);
    // The selection at no entry reaches the player as -1, which plays nothing.
    EXPECT_EQ(player.played, (std::vector<int>{0, 1, -1}));
}

TEST_F(HelpMoviePlaying, QuorraListsTwoMoviesUnderOneTitle)
{
    std::vector<std::string> shown;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(CHelpMovieListDlg::ListControl);
        for (int i = 0; i < list->GetCount(); ++i)
            shown.push_back(list->GetItemText(i));
        d.SendCommand(platform::IDOK);
    });
    FindHelpMovies(HelpMovies(), "Quorra");
    HelpMovies().ShowMovieList();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_FALSE(shown[0].empty());
    // An empty list shows nothing.
    FindHelpMovies(HelpMovies(), "Fold In");
    HelpMovies().ShowMovieList();
}

}  // namespace
