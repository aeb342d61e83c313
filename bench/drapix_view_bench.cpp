// Speed of the drape view on EGL (llvmpipe here), 800 x 600: the plain and the refined
// (8-pass) redraw of a 10,000-vertex cloth on the 20,000-face generated body, the copy
// of the cloth's finished frame a paint takes during a run (goal <= 1 ms), and how long
// a task posted to the user-interface thread waits while a run goes on and the view
// paints every frame (goal: handled within 50 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "drapix/cloth/DrapeThread.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/uithread.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    std::string folder;
    std::unique_ptr<CMeshViewX> view;
    Setup()
    {
        folder = (std::filesystem::temp_directory_path() / "drapix_view_bench").string();
        std::filesystem::create_directories(folder);
        ::setenv("VELMORA_HOME", folder.c_str(), 1);
        platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return 1; });
        const std::string body = folder + "/body.pleq", cloth = folder + "/cloth.pleq";
        {
            CSceneGraph scene;
            drapix_testing::MakeBody(scene, 80);
            scene.SaveDrapeFile(body.c_str(), 0);
            drapix_testing::MakeSheet(scene, CVector3d(-50.0f, 0.0f, 30.0f), 100, 1.0f, 150.0f);
            scene.SaveDrapeFile(cloth.c_str(), 1);
        }
        CMeshViewX::StoreBodyPath(body);
        view = std::make_unique<CMeshViewX>();
        view->CreateView(nullptr, platform::Rect{0, 0, 800, 600}, 1);
        view->AddCloth(cloth.c_str());
        view->ZoomAll();
    }
    void Paint()
    {
        platform::RecordingDC dc;
        view->ClearPicture();
        view->OnPaint(dc);
    }
};

Setup& Shared()
{
    static Setup s;
    return s;
}

void BM_PlainRedraw(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.Paint();
    state.counters["cloth_vertices"] =
        s.view->Scene().FindCloth() ? s.view->Scene().FindCloth()->vertices.GetSize() : 0;
}
BENCHMARK(BM_PlainRedraw)->Unit(benchmark::kMillisecond);

void BM_RefinedRedraw(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.view->RefinedRedraw();
}
BENCHMARK(BM_RefinedRedraw)->Unit(benchmark::kMillisecond);

// As a paint takes it: the published frame into the buffer the frame before last was in,
// swapped with the positions drawn; the bytes copied are counted (all the cloth's
// vertices). With `fresh` each frame is just published (outside the timing), as each paint
// during a run finds a new one: its bytes are not yet in this copy's cache lines.
void FrameCopies(benchmark::State& state, bool fresh)
{
    Setup& s = Shared();
    CCloth3d* cloth = s.view->Scene().FindCloth();
    cloth->Frames().Publish(cloth->vertices);
    std::vector<float> positions, copy;
    cloth->Frames().CopyFrame(positions);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            cloth->Frames().Publish(cloth->vertices);
            state.ResumeTiming();
        }
        cloth->Frames().CopyFrame(copy);
        positions.swap(copy);
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(positions.size() / 3);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(positions.size() * sizeof(float)));
}

void BM_FrameCopy(benchmark::State& state) { FrameCopies(state, false); }
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_FrameCopyOfANewFrame(benchmark::State& state) { FrameCopies(state, true); }
BENCHMARK(BM_FrameCopyOfANewFrame)->Unit(benchmark::kMicrosecond);

// A task posted every 5 ms from another thread while a run goes on; the user-interface
// thread handles its queue and paints, as its event loop would.
void BM_PostedTaskLatencyDuringARun(benchmark::State& state)
{
    Setup& s = Shared();
    CMeshViewX& v = *s.view;
    double worst = 0.0, total = 0.0;
    int handled = 0;
    for (auto _ : state) {
        v.Reset();
        v.Simulate();
        platform::RunUiThreadTasks();
        std::atomic<bool> stop{false};
        std::thread poster([&] {
            while (!stop.load()) {
                const auto sent = Clock::now();
                platform::PostToUiThread([&, sent] {
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                    worst = std::max(worst, ms);
                    total += ms;
                    ++handled;
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        while (v.IsSimulating()) {
            platform::RunUiThreadTasks();
            s.Paint();
        }
        stop = true;
        poster.join();
        platform::RunUiThreadTasks();
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = handled ? total / handled : 0.0;
    state.counters["tasks"] = handled;
}
BENCHMARK(BM_PostedTaskLatencyDuringARun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
