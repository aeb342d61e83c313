// The marker program's run. `laymor [file.dsp|file.btf]` opens the main window (with the
// marker, or runs the batch file); `laymor --screenshot out.png [file.dsp]` starts the same
// program, writes a picture of its main window once the marker is shown, prints the
// picture's path and a line about the marker, and ends. Nobody answers in that run, nor in
// any run off-screen: a message goes to stderr and the run ends with status 2 without a
// picture. `laymor --help` prints the usage; a command line it cannot take ends the run
// with status 2.
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "laymor/main/LaymorProgram.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "platform/StateReset.h"
#include "platform/commandline.h"
#include "platform/fileio.h"
#include "platform/qt/QtBackend.h"

namespace {

constexpr const char* kUsage =
    "usage: laymor [FILE.dsp | FILE.btf]\n"
    "       laymor --screenshot OUT.png [FILE.dsp]\n"
    "       laymor --help\n"
    "  FILE.dsp              the marker to open (FILE.btf: a batch file to run)\n"
    "  --screenshot OUT.png  start without a person, write a picture of the main window\n"
    "                        showing the marker to OUT.png, print its path and a line\n"
    "                        about the marker, and end; a message that comes up goes to\n"
    "                        stderr and ends the run with status 2, without a picture\n"
    "  --help                print this and end\n";

// "garments.dsp: 60 pieces placed on a marker 150.00 cm wide, 402.31 cm used, 84.23 % efficiency".
std::string MarkerSummary()
{
    const laymor::MarkerState& m = laymor::Marker();
    double used = 0.0, width = 0.0, area = 0.0, efficiency = 0.0, cut = 0.0;
    laymor::GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 0);
    std::string name = laymor::ClassicLayer().CurrentMarkerPath;
    name = name.empty() ? "(Untitled)" : std::filesystem::path(name).filename().string();
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: %d pieces placed on a marker %.2f cm wide, %.2f cm used, %.2f %% efficiency",
                  name.c_str(), m.Items.count, m.MarkerWidth, used, efficiency * 100.0);
    return text;
}

int WriteScreenshot(laymor::CMainFrame& frame, const std::string& png)
{
    frame.UpdateCommandUI();
    for (int i = 0; i < 5; ++i)
        platform::PumpMessages();
    if (!platform::qt::SaveWindowPngOrSay(frame, png, "laymor"))
        return 1;
    std::printf("%s\n%s\n", png.c_str(), MarkerSummary().c_str());
    return 0;
}

// A batch run without a person goes to its end: a nesting that a statement left running is
// waited for, then the run goes on after that statement (a person would choose Continue
// Batch). False when a statement failed.
bool RunBatchToItsEnd()
{
    laymor::BatchState& b = laymor::Batch();
    while (b.BatchWaitingForNesting != 0) {
        if (laymor::Marker().NestingBusyState != 0) {
            platform::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        b.BatchRunning = 1;
        b.BatchContinueMode = 1;
        laymor::RunBatchFile();
    }
    // The nesting the batch ended on runs to its end too.
    while (laymor::Marker().NestingBusyState != 0) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return b.BatchErrorSeen == 0;
}

}  // namespace

int LaymorMain(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (platform::CommandLineAsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const platform::ProgramCommandLine line = platform::ReadProgramCommandLine(argc, argv);
    platform::qt::Install(argc, argv);
    const bool unattended = line.wantsScreenshot || platform::qt::IsOffScreen();
    if (!line.error.empty()) {
        std::fprintf(stderr, "laymor: %s\n%s", line.error.c_str(), kUsage);
        return 2;
    }
    platform::qt::SetUnattended(unattended);
    platform::ResetRegisteredState();
    int status = 0;
    {
        laymor::CLaymorApp app;
        if (!app.InitInstance(line.file))
            return 1;
        laymor::CMainFrame* frame = app.MainWnd();
        // The deferred start-up runs from the event loop: settings, the frame maximised,
        // the file opened.
        for (int i = 0; i < 3; ++i)
            platform::PumpMessages();
        if (frame->View())
            frame->View()->OnDeferredStartUp();
        // A batch named at start-up that could not start was said in a message: the run ends.
        const std::string extension = std::filesystem::path(line.file).extension().string();
        const bool batchRan =
            !laymor::Batch().BatchFilePath.empty() || strcasecmp(extension.c_str(), ".btf") == 0;
        const bool batchFailed = unattended && batchRan && !RunBatchToItsEnd();
        if (!line.screenshot.empty()) {
            status = platform::qt::UnattendedPrompts() > 0 ? 2 : WriteScreenshot(*frame, line.screenshot);
            if (status == 0 && platform::qt::UnattendedPrompts() > 0)
                status = 2;
            if (status == 0 && batchFailed)
                status = 1;
            laymor::CloseClassicLayer(frame);
            frame->DestroyWindow();
        } else if (unattended && batchRan) {
            // Nobody closes the window of a batch run off-screen: the run ends with the batch.
            status = platform::qt::UnattendedPrompts() > 0 ? 2 : batchFailed ? 1 : 0;
            laymor::CloseClassicLayer(frame);
            frame->DestroyWindow();
        } else {
            laymor::MainFrameDestroyed() = [] { platform::qt::QuitEventLoop(0); };
            status = platform::qt::RunEventLoop();
        }
        app.ExitInstance();
    }
    platform::ResetRegisteredState();
    return status;
}
