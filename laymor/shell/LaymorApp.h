// The marker program's application: the start-up in its order (the companion libraries,
// laymor_res, the version history, the classic layer, the main frame with its view, the
// command line), the open-a-file operation every opener shares (".btf" runs a batch, any
// other path opens a marker), the application's commands, and the exit.
#pragma once

#include <memory>
#include <string>

#include "platform/CommandTable.h"
#include "platform/frame.h"

class CInternetSupportAPI;

namespace laymor {

class CMainFrame;

class CLaymorApp {
public:
    CLaymorApp();
    ~CLaymorApp();

    // The start-up; false when it ended (the classic layer's message was shown, or the
    // frame could not be made). commandLine: the file to open, if any.
    bool InitInstance(const std::string& commandLine);
    int ExitInstance();

    // Opens a marker file, or runs a ".btf" path (any case) as a batch file. False when no
    // marker was opened (a batch ran, the user declined, or the file did not read).
    bool OpenMarkerOrBatch(const std::string& path, platform::Window* owner);

    // The application's commands (New, Open, History, Send File, ...); true when handled.
    bool OnAppCommand(int id);
    // Their menu and button states; true when the id is the application's.
    bool UpdateAppCommand(int id, platform::CommandUI& ui);
    const platform::CommandTable& Commands() const { return m_commands; }

    CMainFrame* MainWnd() const { return m_frame.get(); }

private:
    void AddCommandRows();
    platform::CommandTable m_commands;
    std::unique_ptr<CMainFrame> m_frame;
    // The program's web pages (Help, Velmora on Line).
    std::unique_ptr<CInternetSupportAPI> m_internet;
};

// The program's application object while it runs.
CLaymorApp* LaymorApp();

// Fills every hook slot the program serves (the board's, the classic layer's, the
// program's own); the start-up calls it, and tests that host the windows.
void InstallLaymorHookSlots();

// The classic Save: the marker written to its path, an untitled marker through Save As
// (the file dialog, ".dsp" added to a name without extension). False when the user
// cancelled or the file could not be written (string 10336 shown; the old file stays).
bool SaveMarker(platform::Window* owner);
bool SaveMarkerAs(platform::Window* owner);

// The main frame's title: the marker file's name (or "(Untitled)") and the program's name.
void UpdateMainTitle();

// The view's start-up command, run from the event loop.
void PostDeferredStartUp(platform::Window* view);

}  // namespace laymor
