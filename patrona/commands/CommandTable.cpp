/*
 * Builds the one table that maps command ids to a function that runs the command and, where
 * needed, one that sets the state of its menu item. InstallCommandTable fills it, partly with rows
 * written out here and partly by letting other modules add their own. Most rows share one handler
 * for a group of ids, so the handler receives the id and chooses the action itself. Updaters that
 * work on plain ints are joined to the menu state by UpdateThroughInts. ResetCommandTable empties
 * the table, after which it has to be installed again before a command can be found.
 */
#include "patrona/commands/CommandTable.h"
#include "patrona/edittools/EditTools.h"

#include <algorithm>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewCommands.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/CanvasKeyCommands.h"
#include "patrona/commands/DelegatedCommands.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/commands/MergeDesign.h"
#include "patrona/commands/PaperLayout.h"
#include "patrona/commands/PieceCopies.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/commands/SelectionCommands.h"
#include "patrona/dialogs/GridPlacementDlg.h"
#include "patrona/dialogs/SnapGridDlg.h"
#include "patrona/edittools/Walking.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

namespace {

// Ids used directly by the rows below; the groups take theirs from the headers of their modules.
// Some actions have two ids: 260 and 700 send the same F3 and Escape to the tool as 127 and 128 in
// the canvas key commands.
enum : int {
    CmdPlot = 594,
    CmdZoomStepByShift = 254,
    CmdPieceLock = 260,
    CmdZoomOut = 641,
    CmdZoomIn = 642,
    CmdCanvasEscape = 700,
    CmdCoordinateWindow = 8248,
    CmdPointAtDistance = 123,
    CmdInsertAlongSegment = 604,
    CmdToggleGuides = 8693,
    CmdGuideThroughRange = 735,
    CmdSnapGridDialog = 8685,
    CmdGridPlacement = 8234,
};

bool HasPieces()
{
    // The design may have no piece array at all, which counts the same as an empty one and
    // disables the paper layout.
    const CPieceArray* array = Design().PieceArray.get();
    return array && array->GetSize() > 0;
}

}  // namespace

platform::CommandTable& CommandTable()
{
    // Created on the first call and kept from then on, so a reference to it stays valid through
    // ResetCommandTable, which removes the rows but not the table.
    static platform::CommandTable table;
    return table;
}

void InstallCommandTable()
{
    // Rows are added to whatever the table holds; nothing is cleared here. Handlers read the
    // design, board and tool state when they run, so installing needs no open piece.
    platform::CommandTable& t = CommandTable();
    // The tool commands: each makes its tool current.
    for (int id : ToolCommandIds())
        t.AddRow(
            id, [](int command) { return RunToolCommand(command); },
            [](int command, platform::CommandUI& ui) {
                // The inner function takes the id by value and is called before UpdateThroughInts
                // returns.
                UpdateThroughInts(ui, [command](int& enabled, int& checked) {
                    UpdateToolCommand(command, enabled, checked);
                });
            });

    // The Edit menu: Undo and Redo name their step; the clipboard commands stay disabled
    // until the piece clipboard exchange is installed.
    for (int id : {EditCmdUndoAlternate, EditCmdRedoAlternate})
        t.AddRow(
            id, [](int command) { return RunEditCommand(command); }, nullptr);
    for (int id : {EditCmdUndo, EditCmdCut, EditCmdCopy, EditCmdPaste, EditCmdDeletePiece, EditCmdRedo})
        t.AddRow(
            id, [](int command) { return RunEditCommand(command); },
            [](int command, platform::CommandUI& ui) {
                // The step name is written straight into the menu state, while enabled travels
                // through the int. The unnamed second int is not touched, so the check mark keeps
                // its value.
                UpdateThroughInts(
                    ui, [command, &ui](int& enabled, int&) { UpdateEditCommand(command, enabled, ui.text); });
            });

    // Precise input: the point under the mouse on the board is the reference.
    for (int id : {606, 607, 608})
        t.AddRow(
            id,
            [](int command) {
                // The mouse point is read when the command runs, not when the row is installed, so
                // it is the latest position on the board.
                return RunPreciseInputCommand(command, ToolDispatchState().BoardMousePoint.x,
                                              ToolDispatchState().BoardMousePoint.y);
            },
            nullptr);

    // The paper layout of the pieces.
    t.AddAction(CmdPlot, OnArrangeOnPaper, HasPieces);
    AddPieceCopyRows(t);

    t.AddAction(CmdZoomOut, [] { ZoomStep(0); });
    t.AddAction(CmdZoomIn, [] { ZoomStep(1); });
    t.AddAction(CmdZoomStepByShift, ZoomStepByShift);
    t.AddAction(CmdCanvasEscape, [] { ToolKeyDown(VkEscape); });
    // The lock of picking to the current piece, as F3 on the board.
    t.AddAction(
        CmdPieceLock,
        [] {
            // The lock changes only while the tool is at step 0; in the middle of a step the
            // command does nothing. Command 127 sends the same key without this test.
            if (ToolModeState().ToolSubState == 0)
                ToolKeyDown(VkF3);
        },
        [](platform::CommandUI& ui) { ui.checked = ToolDispatchState().CurrentPieceOnly != 0; });
    t.AddAction(
        CmdCoordinateWindow,
        [] {
            // The window is opened under the parent of the board window, or under none while there
            // is no board.
            ToggleCoordinateWindow(BoardViewState().BoardWindow ? BoardViewState().BoardWindow->GetParent()
                                                                : nullptr);
        },
        [](platform::CommandUI& ui) { ui.checked = BoardMouseState().CoordinateWindow != nullptr; });
    AddPieceCommandRows(t);
    AddSelectionCommandRows(t);
    AddCanvasKeyCommandRows(t);
    AddDelegatedCommandRows(t);
    AddPieceToolCommandRows(t);
    // Points, notches, buttons and lines along the contour.
    t.AddAction(CmdPointAtDistance, OnPointAtDistance, OnUpdatePointAtDistance);
    t.AddAction(CmdInsertAlongSegment, OnInsertAlongSegment, OnUpdateInsertAlongSegment);
    // The view commands beside the tools (the real-size tool's row among them).
    for (int id : ViewCommandIds())
        t.AddRow(
            id, [](int command) { return RunViewCommand(command); },
            [](int command, platform::CommandUI& ui) {
                // As with the tools, the view module sets plain ints, and a value it leaves alone
                // keeps what the menu item had.
                UpdateThroughInts(ui, [command](int& enabled, int& checked) {
                    UpdateViewCommand(command, enabled, checked);
                });
            });
    // Guides: shown or hidden (checked while shown), one through the selected range.
    t.AddAction(CmdToggleGuides, ToggleGuides,
                [](platform::CommandUI& ui) { ui.checked = BoardGuides().IsVisible(); });
    t.AddAction(
        CmdGuideThroughRange, [] { BoardGuides().AddThroughRange(); }, IsGuideThroughRangeEnabled);
    t.AddAction(CmdSnapGridDialog, ShowSnapGridDialog);
    t.AddRow(
        CmdGridPlacement, [](int) { return RunGridPlacementCommand() >= 0; },
        [](int, platform::CommandUI& ui) { ui.enabled = IsGridPlacementEnabled(); });
    t.AddAction(MergeDesignCommand, OnMergeDesign, CanMergeDesign);
    for (int id : {717, 718, 719, 720, 446, 246})
        t.AddRow(
            id, [](int command) { return RunWalkCommand(command) != 0; },
            [](int command, platform::CommandUI& ui) { ui.enabled = IsWalkCommandEnabled(command); });
}

void ResetCommandTable() { CommandTable().Clear(); }

void UpdateThroughInts(platform::CommandUI& ui, const std::function<void(int& enabled, int& checked)>& update)
{
    // The ints start with the item's present state, so an updater that sets only one of them
    // leaves the other as it was. They are copied back after the call, which means that the
    // updater must not set enabled or checked on the item directly: the copy would overwrite it.
    // Any value other than 0 becomes true, so a checked value of 2 ends as 1.
    int enabled = ui.enabled;
    int checked = ui.checked;
    update(enabled, checked);
    ui.enabled = enabled != 0;
    ui.checked = checked != 0;
}
// Registers the clearing with the state reset under Tools.
VELMORA_STATE_RESET(Tools, ResetCommandTable);
