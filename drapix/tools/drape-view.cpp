// drape-view: drapes a style on a body without windows, through the drape control as a
// host drives it. The body is read from a VRML or drape file (the generated test body
// without --body), the style's pieces are made into a cloth, the control's simulation
// runs it, and the scene is exported, saved and painted into a picture as asked.
//
//   drape-view [--body FILE.wrl|.pleq] [--cloth FILE.cus] [--simulate RUNS]
//              [--export OUT.wrl] [--save OUT.pleq] [--screenshot OUT.png]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/fileio.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/uithread.h"

namespace {

struct Options {
    std::string body, cloth, exportPath, savePath, screenshot;
    int runs = 0;
};

int Usage(const char* why)
{
    std::fprintf(
        stderr,
        "drape-view: %s\nusage: drape-view [--body FILE.wrl|.pleq] [--cloth FILE.cus] [--simulate RUNS]\n"
        "                  [--export OUT.wrl] [--save OUT.pleq] [--screenshot OUT.png]\n",
        why);
    return 2;
}

bool EndsWith(const std::string& s, const char* end)
{
    const size_t n = std::strlen(end);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != end[i])
            return false;
    return true;
}

int Fail(const std::string& text)
{
    std::fprintf(stderr, "drape-view: %s\n", text.c_str());
    return 1;
}

constexpr int kWidth = 640, kHeight = 800;

// The generated body as a drape file of its own, for the control to read.
bool WriteGeneratedBody(const std::string& path)
{
    CSceneGraph scene;
    drapix_testing::MakeBody(scene);
    return scene.SaveDrapeFile(path.c_str(), 0) == 1;
}

// The control's queue handled until its run has ended.
void UntilSimulationEnds(CMeshViewX& view)
{
    platform::RunUiThreadTasks();
    while (view.IsSimulating()) {
        if (!platform::RunUiThreadTasks())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::RunUiThreadTasks();
}

// The view's picture as its window paints it.
int Screenshot(CMeshViewX& view, const std::string& path)
{
    if (!view.HasGl())
        return Fail("no GL context for the picture");
    view.Invalidate();
    platform::RecordingDC dc;
    view.OnPaint(dc);
    if (view.LastFrame().IsNull())
        return Fail("the picture could not be drawn");
    if (!platform::SaveImageFile(view.LastFrame(), path))
        return Fail("cannot write the picture " + path);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return Usage(("a value must follow " + a).c_str());
        const std::string v = argv[++i];
        if (a == "--body")
            o.body = v;
        else if (a == "--cloth")
            o.cloth = v;
        else if (a == "--export")
            o.exportPath = v;
        else if (a == "--save")
            o.savePath = v;
        else if (a == "--screenshot")
            o.screenshot = v;
        else if (a == "--simulate") {
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end || n < 0 || n > 1000)
                return Usage("--simulate takes a number of runs from 0 to 1000");
            o.runs = int(n);
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }
    platform::headless::Install();
    // The library's message boxes become lines on the error stream.
    platform::SetMessageSink([](const std::string& text, const std::string&, unsigned) {
        std::fprintf(stderr, "drape-view: %s\n", text.c_str());
        return 1;
    });

    std::string body = o.body;
    if (!body.empty() && !EndsWith(body, ".wrl") && !EndsWith(body, ".pleq"))
        return Usage("the body is a .wrl or a .pleq file");

    CMyDrapixCtrl control;
    // The body comes from the command line: no default body is fetched.
    control.fetchDefaultBody = nullptr;
    control.fetchDefaultScene = nullptr;
    if (!control.CreateControl(nullptr, platform::Rect{0, 0, kWidth, kHeight}, 1) ||
        !control.ActivateNoBtns())
        return Fail("the drape control cannot be made");
    CMeshViewX& view = *control.View();
    platform::RunUiThreadTasks();

    std::string generated;
    if (body.empty()) {
        generated = (std::filesystem::path(platform::TempDirectory()) /
                     ("drape-view-body-" + std::to_string(::getpid()) + ".pleq"))
                        .string();
        if (!WriteGeneratedBody(generated))
            return Fail("cannot write the generated body to " + generated);
        body = generated;
    }
    const int read = control.LoadVrml(body, 0, 1.0);
    if (!generated.empty())
        std::filesystem::remove(generated);
    if (!read)
        return Fail("cannot read the body " + o.body);

    if (!o.cloth.empty() && !control.LoadCloth(o.cloth))
        return Fail("cannot make a cloth of " + o.cloth);

    if (o.runs > 0) {
        if (!view.IsClothLoaded())
            return Fail("--simulate needs a cloth (--cloth or a scene that has one)");
        const int before = view.FrameNotices();
        for (int run = 1; run <= o.runs; ++run) {
            if (!control.Simulate())
                return Fail("the simulation cannot start");
            UntilSimulationEnds(view);
        }
        std::fprintf(stdout, "%d runs, %d frame messages\n", o.runs, view.FrameNotices() - before);
    }

    if (!o.exportPath.empty() && !control.ExportVRML(o.exportPath))
        return Fail("cannot export " + o.exportPath);
    if (!o.savePath.empty() && !view.SaveScene(o.savePath.c_str()))
        return Fail("cannot save " + o.savePath);
    if (!o.screenshot.empty())
        return Screenshot(view, o.screenshot);
    return 0;
}
