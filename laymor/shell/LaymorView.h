// The marker program's view: the window that fills the main frame's client area and holds
// the classic layer's board, piece bar and spread window. It passes its creation, size and
// timer to the classic layer, binds the board on its first update, runs the deferred
// start-up, and routes the marker commands (ids 0-5300) to the board's tool modes and then
// the command dispatcher.
#pragma once

#include <string>

#include "laymor/commands/ToolModes.h"
#include "platform/CommandTable.h"
#include "platform/frame.h"
#include "platform/ui.h"

namespace laymor {

// The view's own commands.
enum ViewCommand : int {
    CmdDeferredStartUp = 22222,
    CmdRunNesting = 303,
    CmdShowNestingResults = 5324,
};

class CLaymorView : public platform::Window {
public:
    CLaymorView();

    // Creates the view as the frame's child, tells the classic layer (which sets the batch
    // timer and asks for the deferred start-up), then binds the board (first update).
    bool CreateView(platform::Window* frame);

    // The deferred start-up: the marker settings, the frame maximised, the file the
    // command line named opened (or run as a batch).
    void OnDeferredStartUp();
    // The file the command line named, opened by the deferred start-up.
    std::string& StartUpFile() { return m_startUpFile; }

    // A command the frame did not handle; true when the view took it.
    bool OnFrameCommand(int id);
    // The board's popup and the classic layer send their commands to the view.
    bool OnCommand(int id, int code) override
    {
        (void)code;
        return OnFrameCommand(id);
    }
    void UpdateFrameCommand(int id, platform::CommandUI& ui);
    // Show Nesting Results (5324): no batch, no nesting, not in cut/plot order, and the
    // engine holds a current result.
    bool CanShowNestingResults() const;
    // The commands the view answers itself (the start-up, the nesting run, its results and
    // the nest queue); the others go to the board's tools and the marker commands.
    const platform::CommandTable& Commands() const { return m_commands; }

    // Keeps the program alive inside a long operation (nesting, compaction, a batch): the
    // pending events run, and the bars' and status bar's states are refreshed at most once
    // a second. The result counts the stop messages posted meanwhile and a request to quit;
    // callers stop on nonzero.
    int PumpMessages();
    // The stop message (1045): counted by the pump of a running operation; one posted while
    // no operation runs is ignored.
    void PostStopMessage();
    // A long operation runs while one of these lives. A quit asked for meanwhile stops the
    // operation; when the operation has ended the program closes.
    class LongOperation {
    public:
        explicit LongOperation(CLaymorView& view);
        ~LongOperation();
        LongOperation(const LongOperation&) = delete;
        LongOperation& operator=(const LongOperation&) = delete;

    private:
        CLaymorView& m_view;
    };
    bool InLongOperation() const { return m_operations > 0; }
    // The frame was asked to close while an operation runs: kept until it ends.
    void RequestQuit() { m_quitPending = true; }
    bool QuitPending() const { return m_quitPending; }

    // Command 303: the view's loop that runs the busy run's steps with the message pump
    // until it has ended; PostNestingLoop starts it from the event loop.
    void PostNestingLoop();
    // The run is over (or never comes): the views hear its command's changes.
    void ReleaseRunHold();
    // Ctrl+Alt+X: the frame closes from the event loop, as a posted close would.
    void PostClose();
    void RunNestingLoop();

    void OnSize(int cx, int cy) override;
    void OnTimer(int id) override;
    bool DestroyWindow() override;

private:
    void OnInitialUpdate();
    platform::CommandTable m_commands;
    bool m_startUpDone = false;
    int m_operations = 0;
    int m_pendingStops = 0;
    bool m_quitPending = false;
    int m_lastBarUpdate = -1;
    bool m_nestingLoop = false;
    // The command that posted the run holds the change channel until the run is over.
    bool m_runHeld = false;
    std::string m_startUpFile;
};

// The marker commands whose operations the program has and that may run now (the
// dispatcher's guards); the others stay greyed, with their texts and pictures.
bool IsMarkerCommandAvailable(int id);

// The main menu's check marks from the board's switches and the shell's windows.
MenuFacts ShellMenuFacts();
// Ids 0-5300 go to SetBoardToolMode first, then to the dispatcher: 1 a tool mode that can be
// chosen now, 0 one that cannot, -1 an id that is no tool mode.
int BoardToolModeAvailable(int id);
void RefreshMenuChecks();

}  // namespace laymor
