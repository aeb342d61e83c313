// The marker program's application object and its own windows while they live (null
// otherwise): each sets its pointer when it is made and clears it when it goes. The
// program's reset makes the struct fresh, so that nothing of an earlier run is reached
// through it.
#pragma once

#include <functional>

namespace platform {
class Window;
}

namespace laymor {

class CLaymorApp;
class CMainFrame;

struct ProgramWindowsState {
    CLaymorApp* app = nullptr;
    CMainFrame* mainFrame = nullptr;
    // Called once the main frame's window has gone (a watcher; empty by default).
    std::function<void()> mainFrameDestroyed;
    // The splash of start-up while it stands.
    platform::Window* splash = nullptr;
};
ProgramWindowsState& ProgramWindows();

}  // namespace laymor
