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
    const CPieceArray* array = Design().PieceArray.get();
    return array && array->GetSize() > 0;
}

}  // namespace

void CCommandTable::AddRow(int id, Handler run, Updater update)
{
    for (CRow& row : rows)
        if (row.id == id) {
            row.run = std::move(run);
            row.update = std::move(update);
            return;
        }
    rows.push_back({id, std::move(run), std::move(update)});
}

const CCommandTable::CRow* CCommandTable::Find(int id) const
{
    for (const CRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool CCommandTable::Run(int id) const
{
    const CRow* row = Find(id);
    return row && row->run && row->run(id);
}

bool CCommandTable::UpdateState(int id, CCommandUi& ui) const
{
    const CRow* row = Find(id);
    if (!row)
        return false;
    ui = CCommandUi{};
    if (row->update)
        row->update(id, ui);
    return true;
}

bool CCommandTable::Has(int id) const { return Find(id) != nullptr; }

std::vector<int> CCommandTable::Ids() const
{
    std::vector<int> ids;
    for (const CRow& row : rows)
        ids.push_back(row.id);
    return ids;
}

CCommandTable& CommandTable()
{
    static CCommandTable table;
    return table;
}

void InstallCommandTable()
{
    CCommandTable& t = CommandTable();
    // The tool commands: each makes its tool current.
    for (int id : ToolCommandIds())
        t.AddRow(
            id, [](int command) { return RunToolCommand(command); },
            [](int command, CCommandUi& ui) { UpdateToolCommand(command, ui.enabled, ui.checked); });

    // The Edit menu: Undo and Redo name their step; the clipboard commands stay disabled
    // until the piece clipboard exchange is installed.
    for (int id : {EditCmdUndoAlternate, EditCmdRedoAlternate})
        t.AddRow(
            id, [](int command) { return RunEditCommand(command); }, nullptr);
    for (int id : {EditCmdUndo, EditCmdCut, EditCmdCopy, EditCmdPaste, EditCmdDeletePiece, EditCmdRedo})
        t.AddRow(
            id, [](int command) { return RunEditCommand(command); },
            [](int command, CCommandUi& ui) { UpdateEditCommand(command, ui.enabled, ui.text); });

    // Precise input: the point under the mouse on the board is the reference.
    for (int id : {606, 607, 608})
        t.AddRow(
            id,
            [](int command) {
                return RunPreciseInputCommand(command, ToolDispatchState().BoardMousePoint.x,
                                              ToolDispatchState().BoardMousePoint.y);
            },
            nullptr);

    // The paper layout of the pieces.
    t.AddRow(
        CmdPlot,
        [](int) {
            OnArrangeOnPaper();
            return true;
        },
        [](int, CCommandUi& ui) { ui.enabled = HasPieces(); });
    AddPieceCopyRows(t);

    t.AddRow(
        CmdZoomOut,
        [](int) {
            ZoomStep(0);
            return true;
        },
        nullptr);
    t.AddRow(
        CmdZoomIn,
        [](int) {
            ZoomStep(1);
            return true;
        },
        nullptr);
    t.AddRow(
        CmdZoomStepByShift,
        [](int) {
            ZoomStepByShift();
            return true;
        },
        nullptr);
    t.AddRow(
        CmdCanvasEscape,
        [](int) {
            ToolKeyDown(VkEscape);
            return true;
        },
        nullptr);
    // The lock of picking to the current piece, as F3 on the board.
    t.AddRow(
        CmdPieceLock,
        [](int) {
            if (ToolModeState().ToolSubState == 0)
                ToolKeyDown(VkF3);
            return true;
        },
        [](int, CCommandUi& ui) { ui.checked = ToolDispatchState().CurrentPieceOnly != 0; });
    t.AddRow(
        CmdCoordinateWindow,
        [](int) {
            ToggleCoordinateWindow(BoardViewState().BoardWindow ? BoardViewState().BoardWindow->GetParent()
                                                                : nullptr);
            return true;
        },
        [](int, CCommandUi& ui) { ui.checked = BoardMouseState().CoordinateWindow != nullptr; });
    AddPieceCommandRows(t);
    AddSelectionCommandRows(t);
    AddCanvasKeyCommandRows(t);
    AddDelegatedCommandRows(t);
    AddPieceToolCommandRows(t);
    // Points, notches, buttons and lines along the contour.
    t.AddRow(
        CmdPointAtDistance,
        [](int) {
            OnPointAtDistance();
            return true;
        },
        [](int, CCommandUi& ui) { ui.enabled = OnUpdatePointAtDistance(); });
    t.AddRow(
        CmdInsertAlongSegment,
        [](int) {
            OnInsertAlongSegment();
            return true;
        },
        [](int, CCommandUi& ui) { ui.enabled = OnUpdateInsertAlongSegment(); });
    // The view commands beside the tools (the real-size tool's row among them).
    for (int id : ViewCommandIds())
        t.AddRow(
            id, [](int command) { return RunViewCommand(command); },
            [](int command, CCommandUi& ui) { UpdateViewCommand(command, ui.enabled, ui.checked); });
    // Guides: shown or hidden (checked while shown), one through the selected range.
    t.AddRow(
        CmdToggleGuides,
        [](int) {
            ToggleGuides();
            return true;
        },
        [](int, CCommandUi& ui) { ui.checked = BoardGuides().IsVisible(); });
    t.AddRow(
        CmdGuideThroughRange,
        [](int) {
            BoardGuides().AddThroughRange();
            return true;
        },
        [](int, CCommandUi& ui) { ui.enabled = IsGuideThroughRangeEnabled(); });
    t.AddRow(
        CmdSnapGridDialog,
        [](int) {
            ShowSnapGridDialog();
            return true;
        },
        nullptr);
    t.AddRow(
        CmdGridPlacement, [](int) { return RunGridPlacementCommand() >= 0; },
        [](int, CCommandUi& ui) { ui.enabled = IsGridPlacementEnabled(); });
    t.AddRow(
        MergeDesignCommand,
        [](int) {
            OnMergeDesign();
            return true;
        },
        [](int, CCommandUi& ui) { ui.enabled = CanMergeDesign(); });
    for (int id : {717, 718, 719, 720, 446, 246})
        t.AddRow(
            id, [](int command) { return RunWalkCommand(command) != 0; },
            [](int command, CCommandUi& ui) { ui.enabled = IsWalkCommandEnabled(command); });
}

void ResetCommandTable() { CommandTable().Clear(); }
VELMORA_STATE_RESET(Tools, ResetCommandTable);
