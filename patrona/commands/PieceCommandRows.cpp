// The command table rows of the piece commands, and their hook table.

#include "patrona/commands/AxisCommands.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/ContourCommands.h"
#include "patrona/commands/ConversionCommands.h"
#include "patrona/commands/DimensionCommands.h"
#include "patrona/commands/EqualPointsCommands.h"
#include "patrona/commands/InternalsCopy.h"
#include "patrona/commands/MirrorPieceCommand.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/PieceUtilityCommands.h"
#include "patrona/commands/PropertiesCommand.h"
#include "patrona/commands/ScalePieces.h"
#include "patrona/commands/SeamCommands.h"
#include "patrona/dialogs/BasicShapeDlgs.h"
#include "patrona/commands/SegmentBufferCommands.h"
#include "patrona/dialogs/CornerRadiusDlg.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartScopeDlg.h"
#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/dialogs/EqualSegmentsWindow.h"
#include "patrona/dialogs/InternalsChangeDlg.h"
#include "patrona/dialogs/GlobalPieceDlg.h"
#include "patrona/dialogs/HoldPointDlg.h"
#include "patrona/dialogs/IntersectionPointsDlg.h"
#include "patrona/dialogs/LineEndDlg.h"
#include "patrona/dialogs/MaterialSummaryDlg.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/dialogs/PointPropertiesDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/dialogs/ScalePartDlg.h"
#include "patrona/dialogs/ToleranceDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

bool HasCurrentPiece() { return GetCurrentPiece() != nullptr; }
// Tests the array pointer first, since there may be no piece array at all. It asks for no current
// piece, so commands using it can be enabled while none is active.
bool HasPieces() { return Design().PieceArray && Design().PieceArray->GetSize() > 0; }

}  // namespace

// The table is built on the first call, so code that installs hooks during static initialisation
// of another source file still finds it constructed. The reference always leads to the same
// object, and assigning to a member installs that hook for all callers.
CPieceCommandHooks& PieceCommandHooks()
{
    static CPieceCommandHooks hooks;
    return hooks;
}
// The names repeat the struct's four members by hand; a hook added to the struct does not appear
// here by itself.
VELMORA_HOOK_TABLE(CPieceCommandHooks, PieceCommandHooks, MenuText, PutOnBoard, PrintPieceReport,
                   ChooseReportFile);
void ResetPieceCommandState()
{
    DestroyPieceDialog();
    DestroyEqualSegmentsWindow();
    // CornerRadius returns a reference to the remembered value, so this assignment clears the
    // value itself.
    CornerRadius() = 0.0;
    ResetPieceLabelHooks();
}
VELMORA_STATE_RESET(Shell, ResetPieceCommandState);

// Handlers and enabling rules are only stored here, not called, so the state they test is read
// when the table uses a row. AddRow handlers receive the command id and return a bool; AddAction
// takes functions without the id. The Add...Rows helpers put further rows into the same table.
void AddPieceCommandRows(platform::CommandTable& table)
{
    // One pair of handlers serves all three ids, and the id passed in tells the commands apart.
    for (int id : {AxisCmdAddBetween, AxisCmdDelete, AxisCmdShootAtAngle})
        table.AddRow(
            id, [](int command) { return RunAxisCommand(command); },
            [](int command, platform::CommandUI& ui) {
                // UpdateAxisCommand writes its answer to an int, so UpdateThroughInts supplies one
                // for it; the second int is not used by these rows.
                UpdateThroughInts(ui, [command](int& enabled, int&) { UpdateAxisCommand(command, enabled); });
            });
    for (int id : {SeamCmdRemoveInScope, SeamCmdReseam, SeamCmdSwapCutLine, SeamCmdSwapNegativeSide,
                   SeamCmdSwapPositiveSide, SeamCmdOffBoardDeletePartner, SeamCmdOffBoardPartnerReplaces,
                   SeamCmdOffBoardKeepBoth, SeamCmdCopyNotchesToCutLine})
        table.AddRow(
            id, [](int command) { return RunSeamCommand(command); },
            [](int command, platform::CommandUI& ui) {
                // The seam update also receives ui.text and can change the menu text along with
                // the enabled state. The lambda holds ui by reference and must not be kept after
                // this handler has returned.
                UpdateThroughInts(
                    ui, [command, &ui](int& enabled, int&) { UpdateSeamCommand(command, enabled, ui.text); });
            });
    // Properties and rotation need a current piece, while the three rows after them need only a
    // piece array that is not empty.
    table.AddAction(PiecePropertiesCommand, OnPieceProperties, HasCurrentPiece);
    table.AddAction(RotateCommand, OnRotateCommand, HasCurrentPiece);
    table.AddAction(ScaleCommand, OnScaleCommand, HasPieces);
    table.AddAction(ChangeInternalsCommand, OnChangeInternals, HasPieces);
    table.AddAction(NotchGradingCommand, OnNotchGrading, HasPieces);
    table.AddAction(ReducePointsCommand, OnReducePointsCommand, ReducePointsEnabled);
    table.AddAction(LineEndCommand, OnLineEndCommand, LineEndEnabled);
    table.AddAction(GlobalPieceCommand, OnGlobalPieceCommand, GlobalPieceEnabled);
    // The run function already takes the id and is passed as it is; the enabling rule gets the id
    // too, so the two commands can be enabled independently.
    for (int id : {MoveDartCommand, MoveDartScaledCommand})
        table.AddRow(id, RunMoveDartCommand, [](int command, platform::CommandUI& ui) {
            ui.enabled = MoveDartCommandEnabled(command);
        });
    for (int id : {DartOnRangeCommand, SpreadDartOnRangeCommand, DartRowOnRangeCommand})
        table.AddRow(id, RunDartRangeCommand, [](int command, platform::CommandUI& ui) {
            ui.enabled = DartRangeCommandEnabled(command);
        });
    // Copy and paste share one run function that tells them apart by id, but each has its own
    // enabling rule, hence two rows instead of a loop.
    table.AddRow(CopyDartCommand, RunDartClipboardCommand,
                 [](int, platform::CommandUI& ui) { ui.enabled = CopyDartCommandEnabled(); });
    table.AddRow(PasteDartCommand, RunDartClipboardCommand,
                 [](int, platform::CommandUI& ui) { ui.enabled = PasteDartCommandEnabled(); });
    // Both commands depend on the same rule, so the update handler ignores the id.
    for (int id : {DeleteDartsCommand, CloseDartsCommand})
        table.AddRow(id, RunSelectedDartsCommand,
                     [](int, platform::CommandUI& ui) { ui.enabled = SelectedDartsCommandEnabled(); });
    // The lambda supplies the argument, because an action is called without any.
    table.AddAction(
        PointPropertiesCommand, [] { RunPointPropertiesDialog(nullptr); }, HasCurrentPiece);
    AddPropertiesCommandRow(table);
    table.AddAction(EditDartCommandId, RunEditDartCommand, EditDartCommandEnabled);
    table.AddAction(RebuildDartsCommandId, RunRebuildDartsCommand, RebuildDartsCommandEnabled);
    table.AddAction(DartLegsCommandId, RunDartLegsCommand, UpdateDartLegsCommand);
    // Always enabled, even with no piece in the design.
    table.AddAction(
        ShowEqualPointsCommandId, [] { ShowEqualPointsDialog(); }, [] { return true; });
    // The check returns an int, and anything but 0 enables the command.
    table.AddAction(CreateEqualPointsCommandId, CreateEqualPointsCommand,
                    [] { return CanCreateEqualPoints() != 0; });
    table.AddAction(DeleteEqualPointsCommandId, DeleteEqualPointsCommand,
                    [] { return GetSelectedMarkedPosition(nullptr) != 0; });
    // The run function's int result is turned into the handler's bool: 0 and above count as true,
    // negative values as false. A plain test for non-zero would turn 0 into false and -1 into
    // true.
    for (int id : {BlockDimensionXCommandId, BlockDimensionYCommandId})
        table.AddRow(
            id, [](int command) { return RunBlockDimensionCommand(command) >= 0; },
            [](int, platform::CommandUI& ui) { ui.enabled = CanAddBlockDimension(); });
    // Follows the same convention, with a negative result reported as false.
    table.AddRow(
        GenerateSizesCommandId, [](int) { return RunGenerateSizesCommand() >= 0; },
        [](int, platform::CommandUI& ui) { ui.enabled = CanGenerateSizes(); });
    AddMirrorPieceRows(table);
    // These rows report true whatever the shape command did, and the empty update handler gives
    // them no enabling rule of their own.
    for (int id : {RectanglePieceCommand, PolygonPieceCommand, CirclePieceCommand, SectorPieceCommand})
        table.AddRow(id,
                     [](int command) {
                         RunBasicShapeCommand(command);
                         return true;
                     },
                     {});
    table.AddAction(MaterialSummaryCommand, OnMaterialSummaryCommand, MaterialSummaryEnabled);
    AddContourCommandRows(table);
    AddConversionCommandRows(table);
    table.AddAction(ShowEqualSegmentsCommandId, ShowEqualSegmentsWindow, [] { return true; });
    table.AddAction(
        EqualSegmentSettingsCommandId, [] { RunEqualSegmentSettingsWindow(); }, [] { return true; });
    // This action has a check mark besides its enabled state, so it passes a handler that fills
    // the CommandUI instead of a plain yes/no rule.
    table.AddAction(DrawEqualSegmentsCommandId, ToggleDrawEqualSegments, [](platform::CommandUI& ui) {
        ui.enabled = UpdateDrawEqualSegments();
        ui.checked = DrawEqualSegments() != 0;
    });
    table.AddAction(HoldPointCommandId, OnHoldPointCommand, HoldPointCommandEnabled);
    AddSegmentBufferCommandRows(table);
    AddInternalsCopyRows(table);
    AddPieceUtilityRows(table);
    AddIntersectionPointsRow(table);
}
