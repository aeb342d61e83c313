// What Tailora's program benchmarks share: Qt off-screen with a settings home of their own,
// generated styles written as .cus files (bench/RenderixStyle.h, solved as they lie), the
// program started on one and closed, and the median and 95th percentile of timed steps.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RenderixStyle.h"
#include "datrix/GenFile.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/SplashWindow.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/shell/TailoraState.h"

namespace tailorabench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Qt off-screen and a settings home of the bench's own, once.
inline std::string Home()
{
    static const std::string home = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-tailora-bench";
        std::filesystem::create_directories(dir);
        setenv("VELMORA_HOME", dir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char arg0[] = "tailora_bench";
        static char* argv[] = {arg0, nullptr};
        platform::qt::Install(argc, argv);
        return dir.string();
    }();
    return home;
}

// A generated style written as a .cus file (once per size); empty when it does not solve.
inline std::string StyleFile(int pieces, int dims)
{
    const std::string path =
        Home() + "/style-" + std::to_string(pieces) + "-" + std::to_string(dims) + ".cus";
    if (std::filesystem::exists(path))
        return path;
    CDrawDocument doc;
    if (!benchstyle::Measured(doc, pieces, dims))
        return "";
    CGenFile out;
    if (!out.Open(path.c_str(), 0))
        return "";
    doc.Store(out);
    out.Close();
    return path;
}

struct Program {
    std::unique_ptr<tailora::CTailoraApp> app;
    tailora::CMainFrame* main = nullptr;
    // fitora: the style database's library to bind instead of the program folder's.
    explicit Program(const std::string& file, const std::string& fitora = "")
    {
        tailora::ResetTailoraState();
        if (!fitora.empty())
            tailora::SetFitoraLibrary(fitora);
        app = std::make_unique<tailora::CTailoraApp>();
        if (!app->InitInstance(file))
            std::abort();
        main = app->MainWnd();
        platform::PumpMessages();
        if (tailora::StandingSplash() != nullptr)
            platform::qt::PressKey(*tailora::StandingSplash(), 0x20);
        platform::PumpMessages();
    }
    ~Program()
    {
        if (main != nullptr && main->IsWindow()) {
            for (const auto& c : main->Children())
                c->Document().SetModifiedFlag(false);
            if (main->OnClose() && main->IsWindow())
                main->DestroyWindow();
        }
        app->ExitInstance();
        app.reset();
        tailora::ResetTailoraState();
    }
    // The main window as it shows (painted).
    void Painted() { benchmark::DoNotOptimize(platform::qt::GrabWindow(*main)); }
};

inline void Percentiles(benchmark::State& state, std::vector<double> ms, const char* name)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

}  // namespace tailorabench
