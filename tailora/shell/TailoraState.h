// The program's windows and start-up values while it runs: one record, put back to its
// first state with the rest of the registered state.
#pragma once

#include <functional>

namespace tailora {

class CTailoraApp;
class CMainFrame;
class CPictureSplashWnd;

struct TailoraProgramState {
    CTailoraApp* app = nullptr;
    CMainFrame* mainFrame = nullptr;
    // The splash: whether start-up asks for it, the one standing, the frame it tells.
    bool splashEnabled = false;
    CPictureSplashWnd* splash = nullptr;
    CMainFrame* splashFrame = nullptr;
    // Called once the main frame has been destroyed (the event loop ends there).
    std::function<void()> mainFrameDestroyed;
};
TailoraProgramState& ProgramState();

// Every registered piece of state back to its first value (between runs and tests).
void ResetTailoraState();

// The settings file of the program, in the settings folder.
inline constexpr const char* kTailoraIni = "tailora.ini";

}  // namespace tailora
