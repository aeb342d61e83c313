// The made-to-measure program's run. `tailora [file.cus]` opens the main window (with the
// style in a document window); `tailora --screenshot out.png [file.cus]` starts the same
// program, writes a picture of its main window once the style is shown, prints the
// picture's path and a line about the style, and ends. Nobody answers in that run, nor in
// any run off-screen: a message goes to stderr and the run ends with status 2 without a
// picture. `tailora --help` prints the usage; a command line it cannot take (the embedding
// switch among them) ends the run with status 2.
#include <cstdio>
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/commandline.h"
#include "platform/fileio.h"
#include "platform/qt/QtBackend.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/main/TailoraProgram.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/SplashWindow.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/shell/TailoraState.h"

namespace {

constexpr const char* kUsage =
    "usage: tailora [FILE.cus]\n"
    "       tailora --screenshot OUT.png [FILE.cus]\n"
    "       tailora --help\n"
    "  FILE.cus              the style to open (a file of any extension is tried as one)\n"
    "  --screenshot OUT.png  start without a person, write a picture of the main window\n"
    "                        showing the style to OUT.png, print its path and a line\n"
    "                        about the style, and end; a message that comes up goes to\n"
    "                        stderr and ends the run with status 2, without a picture\n"
    "  --help                print this and end\n"
    "Embedding in other programs' documents is not offered: -Embedding and -Automation\n"
    "are refused.\n";

// The switches of an embedded or automation start, which this program does not serve.
bool AsksForEmbedding(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        while (*a == '-' || *a == '/')
            ++a;
        if (strcasecmp(a, "Embedding") == 0 || strcasecmp(a, "Automation") == 0)
            return true;
    }
    return false;
}

// "skirt.cus: 3 pieces, 20 dimensions over 3 variables, solved".
std::string StyleSummary(tailora::CMainFrame& frame)
{
    tailora::CTailoraDoc* doc = frame.GetActiveDoc();
    if (doc == nullptr)
        return "no style open";
    const std::string name = doc->PathName().empty()
                                 ? std::string("(Untitled)")
                                 : std::filesystem::path(doc->PathName()).filename().string();
    return name + ": " + tailora::DocumentSummary(*doc);
}

int WriteScreenshot(tailora::CMainFrame& frame, const std::string& png)
{
    frame.UpdateCommandUI();
    for (int i = 0; i < 5; ++i)
        platform::PumpMessages();
    if (!platform::qt::SaveWindowPngOrSay(frame, png, "tailora"))
        return 1;
    std::printf("%s\ntailora: %s\n", png.c_str(), StyleSummary(frame).c_str());
    return 0;
}

}  // namespace

int TailoraMain(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (platform::CommandLineAsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (AsksForEmbedding(argc, argv)) {
        std::fprintf(stderr, "tailora: embedding is not offered\n%s", kUsage);
        return 2;
    }
    const platform::ProgramCommandLine line = platform::ReadProgramCommandLine(argc, argv);
    platform::qt::Install(argc, argv);
    const bool unattended = line.wantsScreenshot || platform::qt::IsOffScreen();
    if (!line.error.empty()) {
        std::fprintf(stderr, "tailora: %s\n%s", line.error.c_str(), kUsage);
        return 2;
    }
    platform::qt::SetUnattended(unattended);
    tailora::ResetTailoraState();
    int status = 0;
    {
        tailora::CTailoraApp app;
        if (!app.InitInstance(line.file))
            return 1;
        tailora::CMainFrame* frame = app.MainWnd();
        if (unattended)
            tailora::HideSplash();
        if (!line.screenshot.empty()) {
            status = platform::qt::UnattendedPrompts() > 0 ? 2 : WriteScreenshot(*frame, line.screenshot);
            if (status == 0 && platform::qt::UnattendedPrompts() > 0)
                status = 2;
            frame->DestroyWindow();
        } else {
            tailora::ProgramState().mainFrameDestroyed = [] { platform::qt::QuitEventLoop(0); };
            status = platform::qt::RunEventLoop();
        }
        app.ExitInstance();
    }
    tailora::ResetTailoraState();
    return status;
}
