// The drape host in the running made-to-measure program (Qt's off-screen platform, the
// drape library's control on EGL): from the drape command (32775) on samples/styles/
// skirt.cus to the first simulated frame over the generated 20,000-face body; the host's
// share of a frame during a run (its routing of the frame, the drape commands' update);
// and, in placing mode, a piece moved by the select tool to the control's refreshed cloth
// (Update). The control's own frame time is drapix_cloth_bench's. Goals: the host adds at
// most 1 ms a frame, and Update after a piece move takes at most 20 ms for the skirt.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "datrix/ElementArray.h"
#include "drapix/cloth/DrapeThread.h"
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/SourceTree.h"
#include "platform/uithread.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/drape/MyDrapix.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/SplashWindow.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/tools/ToolView.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Program {
    tailora::CTailoraApp app;
    tailora::CMainFrame* frame = nullptr;
    CMeshViewX* drapeView = nullptr;
    std::atomic<int> frames{0};

    Program()
    {
        const std::filesystem::path home = std::filesystem::temp_directory_path() / "tailora_drape_bench";
        std::filesystem::create_directories(home);
        setenv("VELMORA_HOME", home.c_str(), 1);
        platform::testing::InstallQtOffscreen();
        platform::qt::SetUnattended(true);
        platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return 1; });
        platform::ResetRegisteredState();
        const std::string body = (home / "body.pleq").string(), style = (home / "skirt.cus").string();
        {
            CSceneGraph scene;
            drapix_testing::MakeBody(scene, 80);
            scene.SaveDrapeFile(body.c_str(), 0);
        }
        CMeshViewX::StoreBodyPath(body);
        std::filesystem::copy_file(platform::testing::SourceFolder("samples/styles") / "skirt.cus", style,
                                   std::filesystem::copy_options::overwrite_existing);
        if (!app.InitInstance(style))
            std::abort();
        frame = app.MainWnd();
        tailora::HideSplash();
        Pump();
        tailora::CMyDrapix* drape = tailora::GetDrape();
        if (drape == nullptr)
            std::abort();
        drapeView = dynamic_cast<CMyDrapixCtrl&>(drape->Control().ControlWindow()).View();
        drapeView->Thread()->afterFrame = [this](int) { frames.fetch_add(1); };
    }
    ~Program()
    {
        for (const auto& c : frame->Children())
            c->Document().SetModifiedFlag(false);
        if (frame->OnClose() && frame->IsWindow())
            frame->DestroyWindow();
        app.ExitInstance();
        platform::ResetRegisteredState();
    }
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            platform::PumpMessages();
        platform::qt::RunIdleUpdates();
    }
    // The run stopped and the queue emptied.
    void EndRun()
    {
        drapeView->StopSimulation();
        for (int i = 0; i < 200 && drapeView->IsSimulating(); ++i)
            Pump();
        Pump();
    }
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(frame->ActiveView()); }
};

Program& Shared()
{
    static Program p;
    return p;
}

// 32775 to the first frame the simulation thread finished.
void BM_DrapeToFirstFrame(benchmark::State& state)
{
    Program& p = Shared();
    for (auto _ : state) {
        const int before = p.frames.load();
        const auto start = Clock::now();
        p.frame->OnCommand(32775, 0);
        while (p.frames.load() == before) {
            platform::PumpMessages();
            std::this_thread::yield();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        p.EndRun();
        state.ResumeTiming();
    }
    const CCloth3d* cloth = p.drapeView->Scene().FindCloth();
    state.counters["cloth_vertices"] = cloth ? cloth->vertices.GetSize() : 0;
}
BENCHMARK(BM_DrapeToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// What the program does on its own each frame of a run: the frame's message reaches the
// view through the queue and the frame's idle update asks every command, the drape
// commands among them, whether it is offered. The control's painting is left out
// (drapix_view_bench times it): the view paints only on the frame message.
void BM_HostShareOfAFrame(benchmark::State& state)
{
    Program& p = Shared();
    for (auto _ : state) {
        platform::PostToUiThread([] {});
        platform::RunUiThreadTasks();
        p.frame->UpdateCommandUI();
    }
    state.counters["goal_ms"] = 1.0;
}
BENCHMARK(BM_HostShareOfAFrame)->Unit(benchmark::kMillisecond);

// In placing mode: the first piece dragged 20 pixels by the select tool and back, each
// release ending in the control's Update (the placed cloth refreshed from the style).
void BM_UpdateAfterAPieceMove(benchmark::State& state)
{
    Program& p = Shared();
    if (!p.View().Locate3D())
        p.frame->OnCommand(32865, 0);
    tailora::CToolView& view = p.View();
    CAppData& data = view.GetDocument()->m_data;
    CDblRect box = data.GetElementArray()->GetAt(0)->GetMinMax();
    CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
    const platform::Point from = view.WorldDC().IConv(&middle);
    double updateMs = 0;
    int n = 0, dx = 20;
    for (auto _ : state) {
        const platform::Point to{from.x + dx, from.y};
        platform::qt::SendMouse(view, platform::MouseEvent::LDown,
                                dx > 0 ? from : platform::Point{from.x + 20, from.y}, platform::MK_LBUTTON);
        platform::qt::SendMouse(view, platform::MouseEvent::Move, {from.x + 10, from.y},
                                platform::MK_LBUTTON);
        platform::qt::SendMouse(view, platform::MouseEvent::Move, dx > 0 ? to : from, platform::MK_LBUTTON);
        platform::qt::SendMouse(view, platform::MouseEvent::LUp, dx > 0 ? to : from, 0);
        dx = -dx;
        state.PauseTiming();
        const auto start = Clock::now();
        tailora::GetDrape()->Update();
        updateMs += Ms(Clock::now() - start);
        ++n;
        state.ResumeTiming();
    }
    state.counters["update_ms"] = n ? updateMs / n : 0;
    state.counters["placing"] = p.drapeView->IsLocateMode();
    state.counters["moved_mm"] = data.GetElementArray()->GetAt(0)->GetMinMax().xmin - box.xmin;
    state.counters["goal_ms"] = 20.0;
    p.frame->OnCommand(32865, 0);
}
BENCHMARK(BM_UpdateAfterAPieceMove)->Unit(benchmark::kMillisecond);

}  // namespace
