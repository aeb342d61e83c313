// The pattern program's run. `patrona [file.dsn]` opens the main window (with the design);
// `patrona --screenshot out.png [file.dsn]` starts the same program, writes a picture
// of its main window once the design is shown, prints the picture's path and a line
// about the design, and ends. Nobody answers in that run, nor in any run off-screen: a
// message (a file that does not open, a damaged design) goes to stderr, and the run ends
// with status 2 without a picture. `patrona --help` prints the usage and ends; a command
// line it cannot take is said on stderr (and in a message box when a person sees the
// screen) and ends the run with status 2.
#include <cstdio>
#include <string>

#include "patrona/main/PatronaProgram.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/shell/PiecesBar.h"
#include "platform/commandline.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/qt/QtBackend.h"

namespace {

constexpr const char* kUsage =
    "usage: patrona [FILE.dsn]\n"
    "       patrona --screenshot OUT.png [FILE.dsn]\n"
    "       patrona --help\n"
    "  FILE.dsn              the design to open\n"
    "  --screenshot OUT.png  start without a person, write a picture of the main window\n"
    "                        showing the design to OUT.png, print its path and a line\n"
    "                        about the design, and end; a message that comes up goes to\n"
    "                        stderr and ends the run with status 2, without a picture\n"
    "  --help                print this and end\n";

std::string DesignSummary()
{
    const CDesignContext& d = Design();
    const int pieces = d.PieceArray ? d.PieceArray->GetCount(1) : 0;
    std::string sizes;
    for (int i = 0; i < d.SizeCount; ++i)
        sizes += std::string(i ? ", " : "") + d.SizeTable[i].GetName();
    std::string name = DesignPath().empty() ? UntitledName() : DesignPath();
    if (const size_t cut = name.find_last_of("/\\"); cut != std::string::npos)
        name = name.substr(cut + 1);
    return name + ": " + std::to_string(pieces) + " pieces, " + std::to_string(d.SizeCount) + " sizes (" +
           sizes + ")";
}

// The picture of the main window; the design and its modified flag stay as they are
// whatever happens here.
int WriteScreenshot(CMainWindow& main, const std::string& png)
{
    // As a person would: each piece of the bar clicked onto the board.
    bool anyOnBoard = false;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        anyOnBoard |= Design().PieceArray->GetAt(i)->IsOnBoard() != 0;
    const int modified = Design().DocumentModified;
    if (!anyOnBoard) {
        // One placement batch: each piece's box is worked out once, not again for every
        // piece placed after it; the picture is no edit, so nothing is kept for undo.
        const CPlacementBatch placing(CPlacementBatch::NotRecorded);
        for (int cell = 0; cell < GetGroupCount(); ++cell)
            Cparts::PlacePieceOnBoard(GetGroupHeadByOrdinal(cell), 1);
    }
    Design().DocumentModified = modified;
    main.UpdateCommandUI();
    for (int i = 0; i < 5; ++i)
        platform::PumpMessages();
    if (!platform::qt::SaveWindowPngOrSay(main, png, "patrona"))
        return 1;
    std::printf("%s\n%s\n", png.c_str(), DesignSummary().c_str());
    return 0;
}

}  // namespace

bool StartPatrona(CPatternApp& app, const std::string& commandLine, const std::string& programPath)
{
    if (!app.InitInstance(commandLine, programPath))
        return false;
    MainWindowDestroyed() = [] { platform::qt::QuitEventLoop(0); };
    return true;
}

int PatronaMain(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    // Before any window: the usage needs no screen.
    if (platform::CommandLineAsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const platform::ProgramCommandLine line = platform::ReadProgramCommandLine(argc, argv);
    const std::string& screenshot = line.screenshot;
    platform::qt::Install(argc, argv);
    const bool unattended = line.wantsScreenshot || platform::qt::IsOffScreen();
    if (!line.error.empty()) {
        std::fprintf(stderr, "patrona: %s\n%s", line.error.c_str(), kUsage);
        if (!unattended)
            platform::MessageBox(nullptr, "patrona: " + line.error, "Patrona",
                                 platform::MB_OK | platform::MB_ICONSTOP);
        return 2;
    }
    platform::qt::SetUnattended(unattended);
    ResetPatronaState();
    int status = 0;
    {
        CPatternApp app;
        app.ShowStartupWindows = screenshot.empty();
        if (!StartPatrona(app, line.file, argv[0]))
            return 1;
        if (!app.MainWnd()->IsWindow()) {
            // Closed while it started: nothing is left for the event loop to wait on.
            status = 0;
        } else if (!screenshot.empty()) {
            status = platform::qt::UnattendedPrompts() > 0 ? 2 : WriteScreenshot(*app.MainWnd(), screenshot);
            if (status == 0 && platform::qt::UnattendedPrompts() > 0)
                status = 2;
            app.MainWnd()->DestroyWindow();
        } else {
            status = platform::qt::RunEventLoop();
        }
        app.ExitInstance();
    }
    // The design's memory goes back to the system with the process; the rest of the
    // program's state is reset as ever.
    LeaveDesignToExit();
    ResetPatronaState();
    return status;
}
