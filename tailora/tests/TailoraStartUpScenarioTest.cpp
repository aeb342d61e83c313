// The made-to-measure program started as a person starts it: without a document and with
// the sample style, its menus and bars against its command table, the splash, the About
// box, the placement and bar layout kept across a restart, and start-up files that do not
// open.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>

#include "platform/frame.h"
#include "platform/image.h"
#include "platform/testing/ResourceCommandIds.h"
#include "platform/testing/ToolBarPictures.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DockBars.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

std::vector<std::string> TopLevelTexts(const std::vector<platform::MenuItem>& menu)
{
    std::vector<std::string> texts;
    for (const platform::MenuItem& m : menu)
        texts.push_back(m.text);
    return texts;
}

using StartUpScenarioTest = TailoraProgramTest;

TEST_F(StartUpScenarioTest, WithoutAnArgumentTheFrameShowsItsBarsAndNoDocument)
{
    Start();
    EXPECT_EQ(ActiveDoc(), nullptr);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_EQ(TopLevelTexts(main->GetMenu()), (std::vector<std::string>{"&File", "&View", "&Help"}));
    EXPECT_EQ(main->GetWindowText(), "Tailora");
    // The three tool bars with their buttons, each shown.
    ASSERT_EQ(main->ToolBars().size(), 3u);
    const std::vector<std::pair<int, std::string>> bars = {
        {59392, "Main"}, {59397, "Dimension"}, {59398, "3D"}};
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(main->ToolBars()[i].id, bars[i].first);
        EXPECT_EQ(main->ToolBars()[i].title, bars[i].second);
        EXPECT_TRUE(main->IsToolBarVisible(bars[i].first));
    }
    EXPECT_EQ(main->ToolBars()[0].buttons.size(), 21u);
    EXPECT_EQ(main->ToolBars()[1].buttons.size(), 13u);
    EXPECT_EQ(main->ToolBars()[2].buttons.size(), 8u);
    // The four docking bars at the right.
    for (int command : {32793, 32843, 32845, 32854}) {
        tailora::CTailoraBar* bar = main->Bar(command);
        ASSERT_NE(bar, nullptr) << command;
        EXPECT_EQ(bar->DockSide(), platform::DockingBar::Side::Right) << command;
    }
    // The status bar: the message pane, 61447 and 61448 (150 pixels); the first two halve
    // the rest.
    ASSERT_EQ(main->PaneCount(), 3);
    main->MoveWindow({0, 0, 750, 600}, true);
    Pump();
    EXPECT_EQ(main->GetPaneWidth(0), 300);
    EXPECT_EQ(main->GetPaneWidth(1), 300);
    EXPECT_EQ(main->GetPaneWidth(2), 150);
    // Commands that need a document are greyed.
    for (int id : {57603, 57604, 57643, 32772})
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
}

TEST_F(StartUpScenarioTest, TheSampleOpensIntoADocumentWindowWithTheThreeDMenu)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_TRUE(ActiveDoc()->IsValid());
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus");
    const std::vector<platform::MenuItem>& menu = main->GetMenu();
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[3].text, "3D");
    const std::vector<std::pair<int, std::string>> items = {
        {32875, "Load Avatar"}, {32878, "Clear Cloth"}, {32881, "Export VRML"}, {2222, "Zoom All"},
        {32856, "Wire Frame"},  {32857, "Smooth"},      {32858, "Springs"},     {32868, "Properties"}};
    ASSERT_EQ(menu[3].popup.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(menu[3].popup[i].id, items[i].first);
        EXPECT_EQ(menu[3].popup[i].text, items[i].second);
        // The drape bar holds its control: each of its commands and the style's own
        // simulation parameters are offered.
        EXPECT_TRUE(main->QueryCommand(items[i].first).enabled) << items[i].first;
    }
    // The pieces are drawn, fitted into the view.
    const platform::Bitmap view = GrabView();
    EXPECT_GT(DrawnPixels(view), 5000);
    EXPECT_TRUE(main->QueryCommand(32772).enabled);
    Shot("tailora-sample");
}

TEST_F(StartUpScenarioTest, EveryMenuItemAndButtonHasItsTextsAndEveryButtonItsPicture)
{
    Start();
    const platform::ResModule res = LoadTailoraRes();
    std::set<int> ids = platform::testing::ResourceCommandIds(
        res, {IdrTailoraMainMenu, IdrTailoraDocMenu, IdrTailoraPopups}, {IdrTailoraKeys});
    platform::testing::CollectMenuIds({tailora::Menu3D()}, ids);
    std::map<std::vector<uint32_t>, int> seen;
    for (const TailoraToolBarDef& bar : TailoraToolBars())
        for (int id : bar.buttons)
            if (id != 0) {
                ids.insert(id);
                const std::string* svg = res->FindSvgPicture(id);
                ASSERT_NE(svg, nullptr) << id;
                platform::testing::ExpectReadableToolBarPicture(*svg, id, &seen);
            }
    // A command with an update rule and no action is kept out of menus and bars.
    EXPECT_EQ(ids.count(32771), 0u);
    for (int id : ids) {
        if (id >= 57616 && id <= 57619)
            continue;  // the recent files carry their paths
        EXPECT_FALSE(platform::CommandPrompt(id).empty()) << id;
        EXPECT_FALSE(platform::CommandName(id).empty()) << id;
    }
}

TEST_F(StartUpScenarioTest, TheSplashStandsUntilAKeyAndThenTheFrameShows)
{
    Start("", false);
    tailora::CPictureSplashWnd* splash = tailora::StandingSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->HasPicture());  // no Splash.tif beside the test program
    EXPECT_FALSE(main->IsWindowVisible());
    KeyTo(*splash, 'A');
    EXPECT_EQ(tailora::StandingSplash(), nullptr);
    EXPECT_TRUE(main->IsWindowVisible());
}

TEST_F(StartUpScenarioTest, TheAboutBoxNamesBuildDateAndVersion)
{
    Start();
    std::map<int, std::string> texts;
    AnswerDialog([&](platform::Dialog& d) {
        for (int id : {1043, 1044, 1045})
            texts[id] = d.GetDlgItemText(id);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Help", "About Tailora..."}));
    EXPECT_EQ(texts[1043], "Build 8.40");
    EXPECT_EQ(texts[1044], "25-Jul-2001");
    EXPECT_EQ(texts[1045], "Ver 1.30");
}

TEST_F(StartUpScenarioTest, PlacementAndBarLayoutComeBackAfterARestart)
{
    Start();
    main->MoveWindow({30, 40, 930, 740}, true);
    ASSERT_TRUE(Choose({"View", "Bars", "3D Toolbar"}));
    ASSERT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
    EXPECT_FALSE(main->IsToolBarVisible(59398));
    EXPECT_FALSE(main->Bar(32854)->IsWindowVisible());
    Stop();
    EXPECT_FALSE(platform::GetProfileString(tailora::kTailoraIni, "Settings", "WindowPos", "").empty());
    Start();
    EXPECT_EQ(main->GetWindowRect().left, 30);
    EXPECT_EQ(main->GetWindowRect().top, 40);
    EXPECT_EQ(main->GetWindowRect().Width(), 900);
    EXPECT_FALSE(main->IsToolBarVisible(59398));
    EXPECT_TRUE(main->IsToolBarVisible(59397));
    EXPECT_FALSE(main->Bar(32854)->IsWindowVisible());
    EXPECT_TRUE(main->Bar(32793)->IsWindowVisible());
}

TEST_F(StartUpScenarioTest, ADamagedPlacementOrBarStateGivesTheDefaultWithoutAMessage)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1,2,3", "x"}, {"a,b,c,d,e,f,g,h,i,j", "Bars=7;;;"}, {"2,1,-1,-1,-1,-1,10,10,5,5", ""}};
    for (const auto& [pos, bars] : cases) {
        SCOPED_TRACE(pos);
        platform::WriteProfileString(tailora::kTailoraIni, "Settings", "WindowPos", pos);
        platform::WriteProfileString(tailora::kTailoraIni, "Settings", "CustBarState", bars);
        Start();
        EXPECT_TRUE(main->IsWindowVisible());
        EXPECT_GT(main->GetWindowRect().Width(), 100);
        EXPECT_TRUE(main->IsToolBarVisible(59392));
        Stop();
    }
}

TEST_F(StartUpScenarioTest, AStartFileThatDoesNotOpenIsToldAndTheProgramStartsWithout)
{
    env.Write("broken.cus", "not a style at all");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {env.Path("broken.cus"), "broken.cus"}, {env.Path("missing.cus"), "no such file"}};
    for (const auto& [path, told] : cases) {
        SCOPED_TRACE(path);
        AnswerMessageBox(platform::IDOK);
        Start(path);
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(told), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Tailora starts without it"),
                  std::string::npos);
        EXPECT_EQ(ActiveDoc(), nullptr);
        EXPECT_TRUE(main->IsWindowVisible());
        Stop();
    }
}

}  // namespace

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// The program itself, in a settings home of the test's own, its output and exit status;
// fileSize, when not 0, is the most any file of the program may grow to (a full disk).
ProgramRun RunProgram(const std::string& home, const std::string& arguments, std::uintmax_t fileSize = 0)
{
    ProgramRun r;
    const std::string limit = fileSize > 0 ? "prlimit --fsize=" + std::to_string(fileSize) + " " : "";
    const std::string command = "VELMORA_HOME='" + home + "' QT_QPA_PLATFORM=offscreen " + limit + "'" +
                                TAILORA_PROGRAM + "' " + arguments + " 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            r.out.append(buffer, n);
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

TEST(TailoraProgramRun, TheCommandLineAsTheProgramTakesIt)
{
    platform::testing::TestEnv env;
    const std::string sample = (platform::testing::SourceRoot() / "samples/styles/skirt.cus").string();
    const std::string png = env.Path("tailora.png");
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"--help", 0, "usage: tailora [FILE.cus]"},
        {"-Embedding", 2, "embedding is not offered"},
        {"--screenshot '" + png + "' '" + sample + "'", 0,
         "tailora: skirt.cus: 3 pieces, 15 dimensions over 3 variables, solved"},
        {"--screenshot '" + env.Path("x.png") + "' '" + env.Path("missing.cus") + "'", 2,
         "could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = RunProgram(env.Home(), c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    // The picture shows the frame with the style drawn.
    const auto picture = platform::LoadImageFile(png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(tailoratest::TailoraProgramTest::DrawnPixels(*picture), 20000);
    EXPECT_FALSE(std::filesystem::exists(env.Path("x.png")));

    // A picture the disk does not take whole, or whose folder is not there, says why; the
    // picture there stays as it was.
    const std::uintmax_t size = std::filesystem::file_size(png);
    const struct {
        std::string picture;
        std::uintmax_t fileSize;
        std::string said;
    } refused[] = {
        {png, size - 100, "the file would be larger than the file-size limit"},
        {env.Path("gone/tailora.png"), 0, "its folder " + env.Path("gone") + " does not exist"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.picture);
        env.Write("tailora.png", "the old picture");
        const ProgramRun r =
            RunProgram(env.Home(), "--screenshot '" + c.picture + "' '" + sample + "'", c.fileSize);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("tailora: the picture " + c.picture + " could not be written: " + c.said),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(env.Read("tailora.png"), "the old picture");
    }
    EXPECT_FALSE(std::filesystem::exists(env.Path("gone")));
}

}  // namespace
