// The drape control with its own pieces in place: the default body fetched from the
// download server of drapix.ini when none is stored (and loaded from disk at the next
// start), the URL methods through the same download, "Properties" opening the simulation
// parameter page that stops a run before it writes, the about box and the view's cursors
// from the control's resources.
#include <sys/stat.h>

#include <filesystem>

#include "datrix/SimParams.h"
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/tests/DrapixViewFixture.h"
#include "drapix/view/Download.h"
#include "platform/cursor.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/CabTools.h"
#include "platform/testing/HttpServer.h"
#include "platform/testing/Oracle.h"
#include "resources/drapix_res/drapix_res.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::HttpRoute;
using platform::testing::Quoted;
using platform::testing::RunTool;

// The iterations per frame, the fourth of the parameters' whole numbers.
constexpr int kIterations = 4;

std::string Ini() { return platform::RegistryKeySettingsFile("LUM Velvex"); }

class ControlWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (RunTool("command -v gcab").status != 0)
            ORACLE_MISSING("gcab (Debian gcab) is not installed: no cabinet can be made");
        ASSERT_EQ(server.Start(), "");
        ASSERT_TRUE(platform::WriteProfileString(Ini(), drapix::kDownloadSection, drapix::kDownloadServerKey,
                                                 server.Address()));
        CSceneGraph scene;
        drapix_testing::MakeBody(scene, 16);
        bodyMeshes = scene.GetSize();
        ASSERT_EQ(scene.SaveDrapeFile(env.Path("body.pleq").c_str(), 0), 1);
        body = platform::testing::TestEnv::ReadFile(env.Path("body.pleq"));
        std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
        ASSERT_TRUE(drapix_testing::WriteDocument(*tube, env.Path("tube.cus")));
        style = platform::testing::TestEnv::ReadFile(env.Path("tube.cus"));
    }
    void TearDown() override
    {
        control.DestroyWindow();
        platform::RunUiThreadTasks();
    }

    // A cabinet made by gcab -c -z holding one file of the bytes under the name.
    std::string Cabinet(const std::string& name, const std::string& bytes)
    {
        const fs::path work = fs::path(env.Path("cab-work"));
        fs::create_directories(work);
        std::ofstream(work / name, std::ios::binary) << bytes;
        const auto run = RunTool("cd " + Quoted(work.string()) + " && gcab -c -z made.cab " + Quoted(name));
        EXPECT_EQ(run.status, 0) << run.output;
        std::string cab = platform::testing::TestEnv::ReadFile((work / "made.cab").string());
        fs::remove_all(work);
        return cab;
    }
    std::string StoredBody() const { return platform::GetProfileString(Ini(), "Avatar", "Path"); }
    std::string DefaultBodyFile() const
    {
        return (fs::path(platform::WindowsDirectory()) / "Drape" / "DefaultBody.pleq").string();
    }

    platform::testing::TestEnv env{"velmora-drapix-wiring"};
    platform::testing::ScopedEnvVar noProxy{"no_proxy", "127.0.0.1"};
    drapix_testing::Messages messages;
    platform::testing::HttpServer server;
    std::string body, style;
    int bodyMeshes = 0;
    CMyDrapixCtrl control;
};

TEST_F(ControlWiringTest, WithoutAStoredBodyTheViewFetchesTheDefaultBodyAndTheNextStartReadsItFromDisk)
{
    server.Route("/client/DefaultBody.cab", {200, Cabinet("DefaultBody.pleq", body)});
    ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    ASSERT_EQ(control.ActivateInParent(), 1);
    platform::RunUiThreadTasks();
    EXPECT_EQ(control.View()->Scene().GetSize(), bodyMeshes) << messages.Last();
    EXPECT_EQ(StoredBody(), DefaultBodyFile());
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(DefaultBodyFile()), body);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/client/DefaultBody.cab"});

    control.Kill();
    ASSERT_EQ(control.ActivateInParent(), 1);
    platform::RunUiThreadTasks();
    EXPECT_EQ(control.View()->Scene().GetSize(), bodyMeshes);
    EXPECT_EQ(server.Requests().size(), 1u) << "the second start asks the server nothing";
    EXPECT_TRUE(messages.texts.empty()) << messages.Last();
}

// A default body that cannot be had: the reason is shown, the scene stays empty, nothing
// is stored or written.
TEST_F(ControlWiringTest, ADefaultBodyThatCannotBeHadIsShownAndNothingIsKept)
{
    struct Case {
        const char* name;
        HttpRoute route;
        const char* shown;  // a part of the message
    } const cases[] = {
        {"not found", {404, "no such file"}, "404"},
        {"no cabinet", {200, "plain bytes"}, "cabinet"},
        {"no drape file", {200, ""}, "no drape file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRoute route = c.route;
        if (std::string(c.name) == "no drape file")
            route.body = Cabinet("DefaultBody.pleq", "not a drape file at all");
        server.Route("/client/DefaultBody.cab", route);
        messages.texts.clear();
        ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
        ASSERT_EQ(control.ActivateInParent(), 1);
        platform::RunUiThreadTasks();
        EXPECT_EQ(control.View()->Scene().GetSize(), 0);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.Last().find(c.shown), std::string::npos) << messages.Last();
        EXPECT_EQ(StoredBody(), "");
        EXPECT_FALSE(fs::exists(DefaultBodyFile()));
        control.DestroyWindow();
        platform::RunUiThreadTasks();
    }
}

// A drapix.ini marked read-only cannot keep the fetched body's path: one box says so, naming
// the settings file and why (the settings layer tells it no second time), and the body
// fetched is loaded all the same; a later start in the same run loads it from disk.
TEST_F(ControlWiringTest, ABodyPathTheSettingsCannotKeepIsShownInOneBoxAndTheBodyServesTheRun)
{
    server.Route("/client/DefaultBody.cab", {200, Cabinet("DefaultBody.pleq", body)});
    ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
    ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    ASSERT_EQ(control.ActivateInParent(), 1);
    platform::RunUiThreadTasks();
    platform::RunUiThreadTasks();
    const std::vector<std::string> shown{"The path of " + DefaultBodyFile() + " cannot be kept:\n" +
                                         platform::SettingsRefusedText(Ini())};
    EXPECT_EQ(messages.texts, shown);
    EXPECT_EQ(StoredBody(), "");
    EXPECT_EQ(control.View()->Scene().GetSize(), bodyMeshes);

    control.Kill();
    ASSERT_EQ(control.ActivateInParent(), 1);
    platform::RunUiThreadTasks();
    EXPECT_EQ(control.View()->Scene().GetSize(), bodyMeshes);
    EXPECT_EQ(server.Requests().size(), 1u) << "the body of this run is not fetched again";
    EXPECT_EQ(messages.texts, shown);
}

// Nobody set a download server: the view starts without a body and without a message at
// every start; nothing is asked, stored or written.
TEST_F(ControlWiringTest, WithoutADownloadServerTheViewStartsEmptyAndSaysNothing)
{
    ASSERT_TRUE(
        platform::WriteProfileString(Ini(), drapix::kDownloadSection, drapix::kDownloadServerKey, ""));
    ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    ASSERT_EQ(control.ActivateInParent(), 1);
    platform::RunUiThreadTasks();
    EXPECT_EQ(control.View()->Scene().GetSize(), 0);
    EXPECT_TRUE(messages.texts.empty()) << messages.Last();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(StoredBody(), "");
    EXPECT_FALSE(fs::exists(DefaultBodyFile()));
}

// LoadURL takes a style, LoadAvatarURL a body and LoadSceneURL a scene in place of the
// scene's meshes, without a warning that they are lost; an address the server does not have answers 0 with the reason shown.
TEST_F(ControlWiringTest, TheUrlMethodsLoadThroughTheDownload)
{
    platform::WriteProfileString(Ini(), "Avatar", "Path", env.Path("body.pleq"));
    server.Route("/styles/tube.cus", {200, style});
    server.Route("/bodies/Body.CAB", {200, Cabinet("body.pleq", body)});
    ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    ASSERT_EQ(control.ActivateInParent(), 1);
    platform::RunUiThreadTasks();
    CSceneGraph& scene = control.View()->Scene();
    ASSERT_EQ(scene.GetSize(), bodyMeshes);

    EXPECT_EQ(control.LoadURL(server.Url("/styles/tube.cus")), 1) << messages.Last();
    EXPECT_NE(scene.FindCloth(), nullptr);
    EXPECT_EQ(control.Clean(), 1);
    EXPECT_EQ(control.Invoke(DISPID_LOADAVATARURL, {server.Url("/bodies/Body.CAB")}).value, 1)
        << messages.Last();
    EXPECT_EQ(scene.GetSize(), bodyMeshes);
    EXPECT_EQ(control.LoadSceneURL(server.Url("/bodies/Body.CAB")), 1) << messages.Last();
    EXPECT_EQ(scene.GetSize(), bodyMeshes);
    EXPECT_TRUE(messages.texts.empty()) << messages.Last();

    for (auto method :
         {&CMyDrapixCtrl::LoadURL, &CMyDrapixCtrl::LoadAvatarURL, &CMyDrapixCtrl::LoadSceneURL}) {
        messages.texts.clear();
        EXPECT_EQ((control.*method)(server.Url("/missing.cab")), 0);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.Last().find("404"), std::string::npos) << messages.Last();
        EXPECT_EQ(scene.GetSize(), bodyMeshes);
    }
}

// "Properties" during a run: the page opens on the scene's values, and its OK stops the
// simulation before the typed value reaches the scene.
TEST_F(ControlWiringTest, PropertiesStopsTheRunBeforeThePageWritesTheScenesParameters)
{
    platform::WriteProfileString(Ini(), "Avatar", "Path", env.Path("body.pleq"));
    ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    ASSERT_EQ(control.ActivateInParent(), 1);
    CMeshViewX& view = *control.View();
    ASSERT_EQ(control.LoadCloth(env.Path("tube.cus")), 1) << messages.Last();
    ASSERT_EQ(control.Simulate(), 1);
    platform::RunUiThreadTasks();
    ASSERT_EQ(view.IsSimulating(), 1);
    view.Scene().simParams.SetInt(kIterations, 12);
    std::string shown;
    int simulatingWhenWritten = -1;
    view.Thread()->afterFrame = nullptr;
    platform::headless::PushDialogHandler([&](platform::Dialog& sheet) {
        auto& s = dynamic_cast<platform::PropertySheet&>(sheet);
        platform::Dialog* page = s.GetPage(0);
        shown = page->GetDlgItemText(IDC_ITERATIONS);
        page->SetDlgItemText(IDC_ITERATIONS, "20");
        simulatingWhenWritten = view.IsSimulating();
        sheet.OnCommand(platform::IDOK, platform::BN_CLICKED);
    });
    control.ShowProperties();
    EXPECT_EQ(shown, "12");
    EXPECT_EQ(simulatingWhenWritten, 1);
    EXPECT_EQ(view.IsSimulating(), 0);
    EXPECT_EQ(view.Thread()->IsRunning(), 0);
    EXPECT_EQ(view.Scene().simParams.GetInt(kIterations), 20);
}

TEST_F(ControlWiringTest, TheAboutBoxAndTheCursorsComeFromTheControlsResources)
{
    platform::WriteProfileString(Ini(), "Avatar", "Path", env.Path("body.pleq"));
    ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    std::string caption;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        d.EndDialog(platform::IDOK);
    });
    EXPECT_EQ(control.Invoke(DISPID_ABOUTBOX, {}).status, DrapixInvokeResult::Ok);
    EXPECT_EQ(caption, "About MyDrapix Control");

    ASSERT_EQ(control.ActivateInParent(), 1);
    CMeshViewX& view = *control.View();
    const platform::ResModule res = LoadDrapixRes();
    using platform::MouseEvent;
    struct Case {
        const char* name;
        MouseEvent::Kind kind;
        int cursor;
    } const cases[] = {
        {"left button turns", MouseEvent::LDown, IDCUR_ROTATE},
        {"right button zooms", MouseEvent::RDown, IDCUR_ZOOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.OnMouse(MouseEvent{c.kind, {40, 40}, 0});
        view.OnMouse(
            MouseEvent{c.kind == MouseEvent::LDown ? MouseEvent::LUp : MouseEvent::RUp, {40, 40}, 0});
        EXPECT_EQ(view.CursorId(), c.cursor);
        platform::Point hot;
        const platform::Bitmap* shown = platform::GetWindowCursorPicture(view, &hot);
        const platform::Bitmap* picture = res->FindIcon(c.cursor);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(shown->pixels, picture->pixels);
        EXPECT_EQ(hot, DrapixCursorHotSpot(c.cursor));
    }
}

}  // namespace
