#pragma once
// The marker program started and stopped in a benchmark (Qt's off-screen platform): the
// application object, its frame and the deferred start-up, and a stopwatch.

#include <chrono>
#include <cstdlib>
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
