// The marker program's command dispatcher: every menu command, accelerator and tool-bar
// button with an id from 0 to 5300 comes to DispatchMarkerCommand, which checks whether
// the command may run now (no nesting or batch running, not in cut/plot order mode,
// enough pieces), takes an undo snapshot before the commands that change the marker, runs
// the operation and refreshes the windows afterwards.
//
// One row per command id (MarkerCommandTable): its guard and its action. Commands whose
// operation the program does not have yet stand in UnlinkedMarkerCommands with their guard
// and the operation they wait for; they answer "not available" (greyed, nothing done).
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/CommandTable.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace laymor {

using MarkerCommandId = int;

// The commands' own ids beyond the table: the nesting loop's command.
inline constexpr MarkerCommandId kNestingLoopCommand = 303;

// When a command may run. Every bit names one condition; a row's guard is their sum.
enum CommandGuard : unsigned {
    GuardNone = 0,
    GuardIdle = 1u << 0,            // no batch runs and no nesting runs
    GuardNoNesting = 1u << 1,       // no nesting runs
    GuardNotCut = 1u << 2,          // not in cut/plot order mode (tool mode 57)
    GuardCut = 1u << 3,             // in cut/plot order mode
    GuardItems = 1u << 4,           // N >= 1
    GuardTwoItems = 1u << 5,        // N >= 2
    GuardRowPiece = 1u << 6,        // the bar row is one piece (row >= 0)
    GuardRowInRange = 1u << 7,      // 0 <= row < P
    GuardStripeAdjust = 1u << 8,    // Stripe Adjust is on
    GuardStripesDefined = 1u << 9,  // a plaid or stripe distance of 0.001 or more
    GuardPartWindow = 1u << 10,     // the piece information window exists
    GuardAllSizesWindow = 1u << 11,
    GuardNestingRuns = 1u << 12,
    GuardNoInfoWindows = 1u << 13,  // neither information window is visible
    GuardFabricOff = 1u << 14,      // no fabric view
    GuardBufferedShown = 1u << 15,  // ShowMode bit 0x2
    GuardOriginalShown = 1u << 16,  // ShowMode bit 0x1
    GuardMarkerDefined = 1u << 17,  // a marker width and length are set
    GuardPieces = 1u << 18,         // P >= 1
};

// What a command runs with: the window it came to, its id and the bar row (-1 none, -2
// several, else the PieceRecord index).
using CommandCall = platform::CommandCall;
using CommandAction = int (*)(const CommandCall& call);

// One row per command (its guard the CommandGuard bits); the rows have no update entries:
// MarkerCommandAvailable and MarkerCommandChecked give the menus' states.
const platform::CommandTable& MarkerCommandTable();
std::span<const platform::UnlinkedCommand> UnlinkedMarkerCommands();

// The command's guard against the marker's state now (the row as the dispatcher gets it).
// False also for an id the dispatcher does not know.
bool MarkerCommandAllowed(MarkerCommandId id, int row);
// Known, linked and allowed now: what the menus and bars show enabled.
bool MarkerCommandAvailable(MarkerCommandId id, int row);
// The check mark of the switch commands (toggles of the view and the options).
bool MarkerCommandChecked(MarkerCommandId id);

// Runs the command; -2 when the id is unknown, -1 when it was refused or is not linked,
// otherwise the command's own result (4 view commands, 5 option switches, 6 for 68 and
// 5202, 0 for 72 and 5164, the newly selected item when stepping through items).
int DispatchMarkerCommand(platform::Window* window, MarkerCommandId id, int code, int row);

// State of the commands themselves.
struct MarkerCommandState {
    // The squeeze switch (5184) that compaction (5213) reads.
    int SqueezeDialogSwitch = 0;
    // 5143 during a nesting run: the nesting driver skips to its next stage.
    int NestingSkipRequest = 0;
    // The cut/plot order's current item (tool mode 57).
    int CutOrderCursor = 0;
    // The tool mode saved when cut/plot order was entered.
    int SavedToolMode = 0;
    // A run of AutoNest Selected Pieces or ReNest has marked the world.
    int SelectionRunMark = 0;
    // When the current nesting run started (milliseconds of the day) and its time so far.
    int NestingStartTick = 0;
    int NestingElapsed = 0;
    // The last command the dispatcher ran (its guard held), 0 before the first.
    MarkerCommandId LastCommand = 0;
};
MarkerCommandState& MarkerCommands();

// What the commands ask of the program around them (its shell). An empty slot does
// nothing and answers 0.
struct MarkerCommandHooks {
    // The resource library the dialogs come from.
    std::function<platform::ResModule()> ResourceModule;
    // The program's windows: 0 board, 1 piece information, 2 all sizes information, 3 parts.
    std::function<platform::Window*(int which)> ProgramWindow;
    // A dialog of the resource library's templates run modally; the dialog's result.
    std::function<int(platform::Dialog& dialog)> ShowClassicDialog;
    std::function<void()> HideFloatingWindows;
    // A batch file runs; Stop Batch ends it (its file name cleared).
    std::function<int()> BatchRunning;
    std::function<void()> StopBatch;
    // The message file of the running batch (empty when none).
    std::function<std::string()> BatchMessagePath;
    // The view switches 57 (full length), 5204 (piece bar), 91 (size list), 5205 (spread):
    // toggles and lays the windows out; ViewPartShown tells the state.
    std::function<void(int id)> SwitchViewPart;
    std::function<int(int id)> ViewPartShown;
    // The file commands of the shell.
    std::function<int(platform::Window* owner)> NewMarker;     // 10
    std::function<int(platform::Window* owner)> OpenMarker;    // 11
    std::function<int(platform::Window* owner)> MergeMarkers;  // 20
    std::function<int(platform::Window* owner)> SaveMarker;    // 13, after the overlap question
    std::function<int(platform::Window* owner)> SaveMarkerAs;  // 14
    // The "Save current Nesting" dialog; automatic: the automatic saving of full markers.
    std::function<int(platform::Window* owner, int automatic)> SaveNestingDialog;
    // The automatic saving of full markers on (1) or off (0).
    std::function<void(int on)> SetAutoSaveFullMarkers;
    // Closes the program through its frame (Ctrl+Alt+X).
    std::function<void()> CloseProgram;
    // Starts the view's nesting loop (command 303), which runs the steps with the pump.
    std::function<void()> RunNestingLoop;
    // The frame's bars show the commands' new states.
    std::function<void()> RefreshBars;
    // The marker on the default printer in pages along its length (71).
    std::function<void()> PrintMarker;
    // Tells how many pieces a nesting left off in the marker's length, if any.
    std::function<void()> ReportPiecesLeftOff;
};
MarkerCommandHooks& CommandHooks();

}  // namespace laymor
