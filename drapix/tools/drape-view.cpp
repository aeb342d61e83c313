// drape-view: drapes a style on a body without windows. The body is read from a VRML or
// drape file (the generated test body without --body), the style's pieces are made
// into a cloth, the simulation thread runs it, and the scene is exported, saved and
// drawn into a picture as asked.
//
//   drape-view [--body FILE.wrl|.pleq] [--cloth FILE.cus] [--simulate RUNS]
//              [--export OUT.wrl] [--save OUT.pleq] [--screenshot OUT.png]

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "datrix/ImageFile.h"
#include "drapix/cloth/DrapeThread.h"
#include "drapix/cloth/PieceConverter.h"
#include "drapix/scene/RenderGl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/Snapshot.h"
#include "platform/fileio.h"
#include "platform/glcontext/glcontext.h"
#include "platform/image.h"
#include "platform/messagebox.h"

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

// The simulation's messages, as a window's queue would hold them.
class Inbox {
public:
    void Post(int message)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (message == WM_DRAPE_DONE)
            ++done;
        else
            ++frames;
        arrived.notify_all();
    }
    void WaitDone(int count)
    {
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait(hold, [&] { return done >= count; });
    }
    int Frames()
    {
        std::lock_guard<std::mutex> hold(lock);
        return frames;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    int done = 0, frames = 0;
};

int Screenshot(CSceneGraph& scene, const std::string& path)
{
    constexpr int kWidth = 640, kHeight = 800;
    std::string why;
    std::unique_ptr<platform::GlContext> gl =
        platform::CreateGlContext(platform::Size{kWidth, kHeight}, &why);
    if (!gl || !gl->MakeCurrent())
        return Fail("no GL context for the picture: " + why);
    UseGlRendering();
    CVector3d min, max;
    scene.GetBodyBounds(min, max);
    const CVector3d& t = scene.transform.translation;
    const float cx = (min.x + max.x) / 2 + t.x, cy = (min.y + max.y) / 2 + t.y,
                cz = (min.z + max.z) / 2 + t.z;
    const float extent = std::max({max.x - min.x, max.y - min.y, max.z - min.z, 10.0f});
    const double eye = extent * 1.45 + 20.0;
    SnapshotCamera camera;
    camera.zNear = eye / 4;
    camera.zFar = eye * 4;
    camera.place = [&] { gluLookAt(cx, cy, cz + eye, cx, cy, cz, 0, 1, 0); };
    camera.background[0] = camera.background[1] = camera.background[2] = 1.0f;
    CImageFile image;
    const int drawn = RenderSnapshot(scene, camera, kWidth, kHeight, image);
    SetRender3d(nullptr);
    if (!drawn)
        return Fail("the picture could not be drawn");
    // The picture's rows run bottom first.
    platform::Bitmap shot;
    shot.width = kWidth;
    shot.height = kHeight;
    shot.pixels.resize(size_t(kWidth) * kHeight);
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = rgb + (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 3;
            shot.pixels[size_t(y) * kWidth + size_t(x)] =
                0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    if (!platform::SaveImageFile(shot, path))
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
    // The library's message boxes become lines on the error stream.
    platform::SetMessageSink([](const std::string& text, const std::string&, unsigned) {
        std::fprintf(stderr, "drape-view: %s\n", text.c_str());
        return 1;
    });

    CSceneGraph scene;
    if (o.body.empty()) {
        drapix_testing::MakeBody(scene);
    } else if (EndsWith(o.body, ".wrl")) {
        CVrmlReader reader;
        if (!reader.Load(o.body.c_str(), &scene, 0, 1.0))
            return Fail("cannot read the body " + o.body +
                        (reader.GetFailure().empty() ? "" : ": " + reader.GetFailure()));
    } else if (EndsWith(o.body, ".pleq")) {
        if (!scene.LoadDrapeFile(o.body.c_str(), 0))
            return Fail("cannot read the body " + o.body);
    } else {
        return Usage("the body is a .wrl or a .pleq file");
    }

    if (!o.cloth.empty()) {
        auto* cloth = new CCloth3d;
        cloth->scene = &scene;
        scene.AddObject(cloth);
        CPieceConverter converter(nullptr);
        const int made = converter.ConvertFile(cloth, o.cloth.c_str());
        for (const std::string& r : converter.GetReport())
            std::fprintf(stderr, "drape-view: %s\n", r.c_str());
        if (!made || cloth->vertices.IsEmpty())
            return Fail("cannot make a cloth of " + o.cloth);
    }

    if (o.runs > 0) {
        if (!scene.FindCloth())
            return Fail("--simulate needs a cloth (--cloth or a scene that has one)");
        Inbox inbox;
        CDrapeThread thread(&scene, [&](int m) { inbox.Post(m); });
        for (int run = 1; run <= o.runs; ++run) {
            thread.Go();
            inbox.WaitDone(run);
        }
        thread.Stop();
        thread.Quit();
        CCloth3d* cloth = scene.FindCloth();
        if (cloth->solver && !cloth->GetFailure().empty())
            return Fail("the simulation stopped: " + cloth->GetFailure());
        std::fprintf(stdout, "%d runs, %d frame messages\n", o.runs, inbox.Frames());
        // The run's end shows the pieces again.
        scene.displayFlags &= ~1;
    }

    if (!o.exportPath.empty() && !scene.ExportVrml(o.exportPath.c_str()))
        return Fail("cannot export " + o.exportPath);
    if (!o.savePath.empty() && !scene.SaveDrapeFile(o.savePath.c_str(), 0))
        return Fail("cannot save " + o.savePath);
    if (!o.screenshot.empty())
        return Screenshot(scene, o.screenshot);
    return 0;
}
