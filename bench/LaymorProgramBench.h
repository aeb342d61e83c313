#pragma once
// The marker program started and stopped in a benchmark (Qt's off-screen platform): the
// application object, its frame and the deferred start-up, and a stopwatch.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymorbench {

// A settings home of the bench's own (a folder named so in the temporary folder), made
// the program's settings home; its path.
inline std::string UseBenchHome(const char* name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    setenv("VELMORA_HOME", dir.c_str(), 1);
    return dir.string();
}

struct Program {
    laymor::CLaymorApp app;
    laymor::CMainFrame* frame = nullptr;
};

inline std::unique_ptr<Program> StartProgram(const std::string& commandLine)
{
    platform::ResetRegisteredState();
    auto p = std::make_unique<Program>();
    if (!p->app.InitInstance(commandLine))
        std::abort();
    p->frame = p->app.MainWnd();
    platform::PumpMessages();
    p->frame->View()->OnDeferredStartUp();
    p->frame->UpdateCommandUI();
    platform::PumpMessages();
    return p;
}

// Closes without asking about the marker.
inline void StopProgram(std::unique_ptr<Program> p)
{
    laymor::Marker().MarkerModified = 0;
    laymor::CloseClassicLayer(p->frame);
    p->frame->DestroyWindow();
    p->app.ExitInstance();
    p.reset();
    platform::ResetRegisteredState();
}

inline double Seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace laymorbench
