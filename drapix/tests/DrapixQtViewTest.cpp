// The drape control's view on Qt: on an X display (this binary run again under xvfb-run)
// it draws through Qt's OpenGL into its own framebuffer object and its widget shows the
// body, lit; without a display the core's off-screen context serves the same view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/DrapeDocuments.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/glcontext/glcontext.h"
#include "platform/image.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Xvfb.h"
#include "platform/uithread.h"

namespace {

// The child run's order: the picture's path.
constexpr const char* kOnXPicture = "DRAPIX_QT_ON_X_PICTURE";
constexpr uint32_t kBackground = 0xF3E9D9;

struct Judged {
    double drawn = 0;  // share of the picture that is not the ground
    double dark = 1;   // share of the drawn pixels that are near black
};

Judged Judge(const platform::Bitmap& b)
{
    size_t drawn = 0, dark = 0;
    for (uint32_t p : b.pixels) {
        if ((p & 0xFFFFFF) == kBackground)
            continue;
        ++drawn;
        dark += std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 0x30;
    }
    Judged j;
    if (!b.pixels.empty())
        j.drawn = double(drawn) / double(b.pixels.size());
    if (drawn)
        j.dark = double(dark) / double(drawn);
    return j;
}

// The control on Qt over the generated body, its view shown; what its widget shows.
struct QtControl {
    platform::testing::TestEnv env;
    CMyDrapixCtrl control;
    QtControl()
    {
        platform::testing::InstallQtOffscreen();
        platform::qt::InstallGlContexts(platform::CreateOffScreenGlContext);
        CSceneGraph scene;
        drapix_testing::MakeBody(scene, 24);
        EXPECT_EQ(scene.SaveDrapeFile(env.Path("body.pleq").c_str(), 0), 1);
        CMeshViewX::StoreBodyPath(env.Path("body.pleq"));
        EXPECT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 240, 300}, 1));
        EXPECT_EQ(control.ActivateInParent(), 1);
        control.ShowWindow(platform::SW_SHOW);
        for (int i = 0; i < 3; ++i)
            platform::PumpMessages();
    }
    ~QtControl()
    {
        control.DestroyWindow();
        platform::RunUiThreadTasks();
        platform::SetGlContextFactory({});
    }
    std::optional<platform::Bitmap> Shown()
    {
        control.View()->Invalidate();
        return platform::qt::GrabWidget(*control.View());
    }
};

// Run by the test below under xvfb-run: Qt's OpenGL is there, and the view draws
// through it.
TEST(DrapixQtView, OnAnXDisplayTheViewDrawsThroughQtsOpenGl)
{
    const char* picture = std::getenv(kOnXPicture);
    if (!picture)
        GTEST_SKIP() << "run by DrapixOnX under xvfb-run";
    QtControl f;
    CMeshViewX& view = *f.control.View();
    ASSERT_EQ(view.HasGl(), 1);
    EXPECT_NE(view.Context()->Framebuffer(), 0u)
        << "the context is Qt's, drawing into its framebuffer object";
    std::printf("renderer %s, OpenGL %s\n", view.Context()->Renderer().c_str(),
                view.Context()->Version().c_str());
    std::optional<platform::Bitmap> shown = f.Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 240);
    EXPECT_EQ(shown->height, 300);
    EXPECT_GT(view.Paints(), 0);
    ASSERT_TRUE(platform::SaveImageFile(*shown, picture));
}

TEST(DrapixOnX, TheControlsViewOnAnXDisplayShowsTheBodyLit)
{
    if (std::getenv(kOnXPicture))
        GTEST_SKIP() << "the child run";
    if (platform::RunAndWait({"sh", "-c", "command -v xvfb-run > /dev/null"}) != 0)
        ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): the view is not run on X");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Qt's X platform, and its off-screen one, which has OpenGL on the display too.
    for (const char* qpa : {"xcb", "offscreen"}) {
        SCOPED_TRACE(qpa);
        platform::testing::TestEnv env;
        const std::string png = env.Path("view_on_x.png");
        const int status = platform::RunAndWait(platform::testing::UnderXvfb(
            {"env", std::string(kOnXPicture) + "=" + png, "VELMORA_HOME=" + env.Path(""),
             std::string("QT_QPA_PLATFORM=") + qpa, self, "--gtest_filter=DrapixQtView.OnAnXDisplay*"}));
        ASSERT_EQ(status, 0);
        std::optional<platform::Bitmap> shown = platform::LoadImageFile(png);
        ASSERT_TRUE(shown);
        const Judged j = Judge(*shown);
        EXPECT_GT(j.drawn, 0.05);
        EXPECT_LT(j.drawn, 0.9);
        EXPECT_LT(j.dark, 0.1);
    }
}

// Here, with or without a display: the control's view has a context (Qt's, or the core's
// off-screen one where Qt has none) and its widget shows the body lit.
TEST(DrapixQtView, TheViewOnQtHasAContextEitherWay)
{
    if (std::getenv(kOnXPicture))
        GTEST_SKIP() << "the child run";
    QtControl f;
    CMeshViewX& view = *f.control.View();
    ASSERT_EQ(view.HasGl(), 1);
    std::optional<platform::Bitmap> shown = f.Shown();
    ASSERT_TRUE(shown);
    const Judged j = Judge(*shown);
    EXPECT_GT(j.drawn, 0.05);
    EXPECT_LT(j.dark, 0.1);
}

}  // namespace
