// The outside nester from the program.
#include "laymor/shell/NesterRun.h"

#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/NesterLink.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

namespace laymor {

namespace {

CNester* g_running = nullptr;

}  // namespace

void InstallNesterLinkSlots()
{
    NesterLinkHooks& h = NesterSlots();
    // No top-level window of another program can be looked up by its class here: the
    // nester is taken to have no window open.
    h.FindNesterWindow = [](const std::string&) { return false; };
    h.PumpMessages = [] {
        if (CMainFrame* frame = MainFrame())
            if (CLaymorView* view = frame->View())
                return view->PumpMessages();
        return 0;
    };
    h.UpdateStatusLine = [] { UpdateStatusLine(nullptr); };
    h.ShowMessage = [](const std::string& text, bool error) {
        platform::ShowMessage(text, ClassicLayer().AppName,
                              platform::MB_OK | (error ? platform::MB_ICONERROR : platform::MB_ICONWARNING));
    };
    h.FinishRun = [] {
        UpdateUsedLengthLine(0.0);
        UpdateItemBundleNumbers(0, 0);
    };
}

bool OutsideNesterChosen()
{
    const int method = MarkerFile().NestingMethod;
    return method == NestExternal || method == NestExternalQuick;
}

int RunOutsideNester()
{
    CNester nester;
    g_running = &nester;
    const int efficiency = platform::GetProfileInt(platform::kVelmoraIni, "Nester", "Efficiency", 90);
    const int time = platform::GetProfileInt(platform::kVelmoraIni, "Nester", "Time", 10);
    const int result = nester.Run(MarkerFile().NestingMethod == NestExternalQuick ? 1 : 0, efficiency, time);
    g_running = nullptr;
    return result;
}

int OutsideNesterProgress()
{
    if (g_running == nullptr)
        return -1;
    int percent = 0, stop = 0;
    g_running->GetProgress(percent, stop);
    return percent;
}

}  // namespace laymor
