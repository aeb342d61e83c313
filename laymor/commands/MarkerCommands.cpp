#include "laymor/commands/MarkerCommands.h"
#include "laymor/commands/PieceEditingCommands.h"
#include "laymor/commands/NestingCommands.h"
#include "laymor/commands/OutputCommands.h"
#include "laymor/commands/ReportCommands.h"
#include "laymor/commands/ToolModes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/commands/BatchCommands.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/canvas/InfoBalloon.h"
#include "laymor/commands/InternalsCommands.h"
#include "laymor/dialogs/ColorsDialog.h"
#include "laymor/dialogs/MarkerArrayDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/MarkerDisplaySheet.h"
#include "laymor/dialogs/SettingsDialogs.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/BundleOrientation.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Composites.h"
#include "laymor/marker/Flipping.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerDuplication.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/MirroredPieces.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceJoining.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/SizeSubstitution.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/commands/NestingCommands.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/NesterLink.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/MarkerPicture.h"
#include "laymor/output/StripesAndFabric.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/tools/BoardGroups.h"
#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardRotation.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/clock.h"
#include "platform/heldkeys.h"
#include "platform/keys.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "plotter/dialogs/PlotterListDlg.h"

namespace laymor {

namespace {

constexpr double kStripeTolerance = 0.001;
constexpr int kCutOrderMode = kCutPlotOrderToolMode;
constexpr std::uint32_t kLabelBits = 0x870000f8u;
constexpr int kBatchNestingCanceled = 10230;
constexpr int kIntersectionsBeforeSave = 10338;
constexpr int kAppNameString = 10051;

MarkerState& M() { return Marker(); }
int ItemCount() { return Marker().Items.count; }
int BatchRuns() { return platform::CallHook(CommandHooks().BatchRunning, 0); }
bool InCutOrder() { return MarkerPaint().BoardToolMode == kCutOrderMode; }
bool StripesDefined(double least)
{
    const StripeValues& s = Marker().Stripes;
    return s.xStep >= least || s.yStep >= least;
}
std::uint32_t ShowMode() { return static_cast<std::uint32_t>(Marker().MarkerDisplayFlags); }
void SetShowMode(std::uint32_t flags) { Marker().MarkerDisplayFlags = static_cast<std::int32_t>(flags); }
platform::Window* ProgramWindow(int which)
{
    return platform::CallHook(CommandHooks().ProgramWindow, static_cast<platform::Window*>(nullptr), which);
}
std::string AppName() { return platform::ResText(kAppNameString); }
bool ShiftHeld() { return (platform::HeldKeyModifiers() & platform::MK_SHIFT) != 0; }

void Snapshot() { PushUndoSnapshot(1); }
// A command that saves the marker before it acts and may then change no placed piece
// (refused, its dialog cancelled, nothing to act on): run so that it leaves no step then.
template <class Run>
auto RunAsStepOrNone(Run&& run)
{
    const unsigned serial = NextUndoSerial();
    const auto result = run();
    DropStepIfUnchanged(NextUndoSerial() != serial);
    return result;
}
template <int (*Command)(const CommandCall&)>
int StepOrNone(const CommandCall& c)
{
    return RunAsStepOrNone([&c] { return Command(c); });
}
void Stale() { SetNestingWorldStale(1); }
void Hide() { platform::CallHook(CommandHooks().HideFloatingWindows); }
void Refresh(int bar, int spread, int list) { NoteMarkerWindowsStale(bar, spread, list); }
void Status()
{
    NoteMarkerChanged(kMarkerStatusChanged);
    UpdateUsedLengthLine(0.0);
}
void Repaint() { NoteBoardChanged(); }
int Dialog(platform::Dialog& dialog)
{
    return platform::CallHook(CommandHooks().ShowClassicDialog, -1, dialog);
}
platform::ResModule Resources()
{
    return platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{});
}

// Re-reads an information window's piece and shows it on top.
void ReinitWindow(platform::Window* window, bool show)
{
    if (window == nullptr)
        return;
    if (auto* dialog = dynamic_cast<platform::Dialog*>(window))
        dialog->OnInitDialog();
    if (show)
        window->ShowWindow(platform::SW_SHOW);
}
void ReinitVisibleInfoWindows()
{
    for (int which : {1, 2}) {
        platform::Window* w = ProgramWindow(which);
        if (w != nullptr && w->IsWindowVisible())
            ReinitWindow(w, false);
    }
}

// ---------------------------------------------------------------- file commands

int CmdNewMarker(const CommandCall& c)
{
    platform::CallHook(CommandHooks().NewMarker, 0, c.window);
    return -1;
}
int CmdOpenMarker(const CommandCall& c)
{
    Hide();
    platform::CallHook(CommandHooks().OpenMarker, 0, c.window);
    return -1;
}
int CmdOpenStyleFiles(const CommandCall& c)
{
    Hide();
    {
        platform::ResourceScope scope(Resources());
        CSelectStyleFilesDlg styles(c.window, Marker().GarmentEdition != 0, AppName());
        styles.DoModal();
    }
    Refresh(1, 1, 1);
    UpdateBoardView();
    Repaint();
    Stale();
    return -1;
}
int CmdSave(const CommandCall& c)
{
    if (DetectIntersections(0, 0, 1) != 0 &&
        platform::ShowMessage(platform::ResText(kIntersectionsBeforeSave), AppName(),
                              platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDCANCEL)
        return -1;
    if (Marker().NestingBusyState == 0)
        platform::CallHook(CommandHooks().SaveMarker, 0, c.window);
    return -1;
}
int CmdSaveAs(const CommandCall& c)
{
    platform::CallHook(CommandHooks().SaveMarkerAs, 0, c.window);
    return -1;
}
int CmdCloseProgram(const CommandCall&)
{
    BoardTools().AnchorItem = -1;
    platform::CallHook(CommandHooks().CloseProgram);
    return -1;
}
int CmdSaveCurrentNesting(const CommandCall& c)
{
    platform::CallHook(CommandHooks().SaveNestingDialog, 0, c.window, 0);
    return -1;
}
int CmdMerge(const CommandCall& c)
{
    Hide();
    platform::CallHook(CommandHooks().MergeMarkers, 0, c.window);
    return -1;
}
int CmdAutoSaveOfMarkers(const CommandCall& c)
{
    platform::CallHook(CommandHooks().SaveNestingDialog, 0, c.window, 1);
    return 6;
}
int CmdPlotterSetup(const CommandCall& c)
{
    int number = platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "NumDefPlotter", -1);
    PlttrSetup(&number, c.window);
    return 0;
}

// ---------------------------------------------------------------- piece commands

int CmdInfoWindow(const CommandCall& c)
{
    ReinitWindow(ProgramWindow(c.id == 22 ? 1 : 2), true);
    return -1;
}
int CmdDeletePieces(const CommandCall& c)
{
    MarkerState& m = M();
    if (c.row == -2) {
        UnlockAllPieces();
        int answer = -1;
        bool removed = false;
        for (int i = 0; i < m.Pieces.count;) {
            PieceRecord* piece = PieceAt(i);
            if (piece == nullptr || !piece->selected || piece->componentCount > 0) {
                ++i;
                continue;
            }
            const int before = m.Pieces.count;
            answer = DeletePieceRecord(i, 0, answer, 1);
            if (answer == platform::IDCANCEL)
                break;
            if (m.Pieces.count < before) {
                removed = true;
                i = 0;
            } else {
                ++i;
            }
        }
        if (removed) {
            Refresh(-1, -1, 1);
            Status();
        }
    } else if (c.row >= 0) {
        DeletePieceRecord(c.row, 1, -1, 1);
    }
    Stale();
    BoardTools().AnchorItem = -1;
    return -1;
}
int CmdFoldPermissions(const CommandCall& c)
{
    const PieceRecord* piece = PieceAt(c.row);
    const int bit = c.id == 5166 ? 2 : c.id == 5167 ? 1 : 0;
    if (bit == 0)
        SetFoldAllowanceAllSizes(c.row, 0);
    else if ((piece->foldAllowance & bit) == 0 || IsComposite(piece))
        SetFoldAllowanceAllSizes(c.row, bit);
    ReinitVisibleInfoWindows();
    return -1;
}

// ---------------------------------------------------------------- marker commands

int CmdMarkerDefinitions(const CommandCall& c)
{
    CMarkerDefinitionDlg definitions(c.window, Resources(), BatchRuns() != 0);
    definitions.DoModal();
    UpdateBoardView();
    return -1;
}
int CmdClearMarker(const CommandCall&)
{
    ClearMarker(1);
    return -1;
}
int CmdRemovePieces(const CommandCall&)
{
    RemoveSelectedItems();
    return -1;
}
int CmdDetectIntersections(const CommandCall&)
{
    DetectIntersections(0, 1, 1);
    return -1;
}
int CmdUndo(const CommandCall&)
{
    UndoMarkerAction();
    platform::CallHook(CommandHooks().RefreshBars);
    return -1;
}
int CmdRedo(const CommandCall&)
{
    RedoMarkerAction();
    platform::CallHook(CommandHooks().RefreshBars);
    return -1;
}

// ---------------------------------------------------------------- grouping commands

int CmdKeep(const CommandCall&)
{
    // Keeping the group of every size substitutes the sizes in turn and puts the placed
    // pieces back: the steps the substitutions saved on the way hold other sizes, and an
    // Undo to one of them would put those sizes on the marker.
    const unsigned serial = NextUndoSerial();
    KeepGroup(ShiftHeld() ? 1 : 0);
    DropSnapshotsSince(serial);
    Stale();
    return -1;
}
int CmdUngroup(const CommandCall&)
{
    // One step: the records taken out stay with the undo stack until the step is dropped.
    bool any = false;
    for (int i = 0; i < M().Pieces.count && !any; ++i)
        any = PieceAt(i) != nullptr && PieceAt(i)->selected && HasEntries(PieceAt(i)->components);
    if (!any)
        return -1;
    Hide();
    const int saved = BeginRemovingStep();
    std::vector<std::pair<PieceRecord*, int>> out;
    TakeOutSelectedComposites(out);
    EndRemovingStep(saved, std::move(out));
    Stale();
    return -1;
}
int CmdFix(const CommandCall& c)
{
    // The marker is changed only when an item joined or left a group: fixing nothing (no
    // piece selected, or the selection fixed already) leaves nothing to save, and no step.
    Snapshot();
    const MarkerState& m = M();
    std::vector<std::int32_t> before;
    before.reserve(static_cast<std::size_t>(m.Items.count));
    for (int i = 0; i < m.Items.count; ++i)
        before.push_back(m.Items.items[static_cast<std::size_t>(i)].foldCode);
    FixItemsOnMarker(c.id == 32 ? -1 : c.id == 33 ? 1 : 0);
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].foldCode != before[static_cast<std::size_t>(i)]) {
            M().MarkerModified = 1;
            break;
        }
    Repaint();
    return -1;
}
// The board's moves of the selection: stripe groups, alignment, align-and-shoot, quarter
// and half turns; each leaves the marker changed and the board repainted.
int BoardMoveDone()
{
    M().MarkerModified = 1;
    Repaint();
    platform::CallHook(CommandHooks().RefreshBars);
    return -1;
}
int CmdStripeGroup(const CommandCall&)
{
    StripeAdjustGroup();
    return BoardMoveDone();
}
// The alignment marks the marker when it moved a piece: none selected, or each already in
// line, leaves it as it was.
int CmdAlign(const CommandCall& c)
{
    constexpr int kModes[] = {-1, 1, 2, 3, 4, -2, -3};  // 5118 ... 5124
    AlignSelectedItems(kModes[c.id - 5118]);
    Repaint();
    platform::CallHook(CommandHooks().RefreshBars);
    return -1;
}
int CmdAlignAndShoot(const CommandCall& c)
{
    constexpr int kDirections[] = {1, 3, 2, 4};  // 5149 ... 5152
    AlignAndShootSelection(kDirections[c.id - 5149]);
    return BoardMoveDone();
}
// The shots of the keys: straight to a side or diagonally; the single-piece gap switch;
// Compact Arrangement, stepped by the view's loop (command 303) until it ends or Esc.
int CmdShootKey(const CommandCall& c)
{
    switch (c.id) {
    case 5101: ShootSelectionDiagonalCommand(1, 0); break;
    case 5102: ShootSelectionDiagonalCommand(1, 1); break;
    case 5105: ShootSelectionDiagonalCommand(0, 0); break;
    case 5108: ShootSelectionDiagonalCommand(0, 1); break;
    case 5103: ShootSelectionCommand(1); break;
    case 5104: ShootSelectionCommand(4); break;
    case 5106: ShootSelectionCommand(2); break;
    case 5107: ShootSelectionCommand(3); break;
    default: return -1;
    }
    return -1;
}
int CmdSinglePieceGap(const CommandCall&)
{
    M().SinglePieceGapOn = M().SinglePieceGapOn ? 0 : 1;
    platform::CallHook(CommandHooks().RefreshBars);
    return 5;
}
int CmdCompactArrangement(const CommandCall& c)
{
    if (SqueezeInsteadOfCompact(c))
        return -1;
    // The squeeze keeps its own copy; the arrangement is undone as one step too.
    Snapshot();
    MarkerState& m = M();
    LockAllPieces();
    for (int i = 0; i < m.Items.count; ++i)
        m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
    m.MarkerModified = 1;
    m.NestingBusyState = 3;
    StartCompactArrangement(1, 1);
    if (m.NestingBusyState == 0) {
        UnlockAllPieces();
        return -1;
    }
    platform::CallHook(CommandHooks().RunNestingLoop);
    return -1;
}
int CmdTurn(const CommandCall& c)
{
    PushUndoSnapshot(1);
    TurnSelection(c.id == 5111 ? M_PI / 2 : M_PI, 1, 0);
    return BoardMoveDone();
}

// ---------------------------------------------------------------- view and options

int CmdDisplaySheet(const CommandCall&)
{
    platform::ResourceScope scope(Resources());
    CMarkerDisplaySheet sheet(nullptr);
    sheet.DoModal();
    Repaint();
    return 4;
}
int CmdCutPlotOrder(const CommandCall&)
{
    MarkerPaintState& paint = MarkerPaint();
    MarkerCommandState& s = MarkerCommands();
    MarkerState& m = M();
    if (paint.BoardToolMode == kCutOrderMode) {
        paint.BoardToolMode = s.SavedToolMode == kCutOrderMode ? 0 : s.SavedToolMode;
    } else {
        RemoveItemsOutsideWindow();
        if (m.Items.count < 1)
            return -1;
        s.SavedToolMode = paint.BoardToolMode;
        paint.BoardToolMode = kCutOrderMode;
    }
    s.CutOrderCursor = 0;
    for (int i = 0; i < m.Items.count; ++i)
        m.Items.items[static_cast<std::size_t>(i)].flags &= ~ItemSelected;
    UpdateItemBundleNumbers();
    if (paint.BoardToolMode == kCutOrderMode) {
        SelectOnlyItem(s.CutOrderCursor);
        ScrollToShowItem(s.CutOrderCursor);
    }
    Repaint();
    return -1;
}
int CmdStripeLines(const CommandCall&)
{
    StripeDisplay().StripeMarksOnly = !StripeDisplay().StripeMarksOnly;
    if (IsMarkerDefined() && StripesDefined(kStripeTolerance))
        Repaint();
    return 4;
}
int CmdViewPart(const CommandCall& c)
{
    platform::CallHook(CommandHooks().SwitchViewPart, c.id);
    return 4;
}
int CmdStripeAdjust(const CommandCall&)
{
    M().StripeAdjust = !M().StripeAdjust;
    if (IsMarkerDefined() && StripesDefined(kStripeTolerance))
        Repaint();
    return 5;
}
int CmdLimitRotation(const CommandCall&)
{
    M().LimitRotation = !M().LimitRotation;
    return 5;
}
int CmdRoundAfterRotation(const CommandCall&)
{
    MarkerFile().RoundAfterRotation = !MarkerFile().RoundAfterRotation;
    return 5;
}
int CmdColors(const CommandCall& c)
{
    platform::ResourceScope scope(Resources());
    CColorsDialog colors(c.window);
    colors.DoModal();
    Repaint();
    return -1;
}
int CmdFonts(const CommandCall& c)
{
    CFontsDlg dialog(c.window);
    Dialog(dialog);
    return -1;
}
int CmdWorkingUnits(const CommandCall& c)
{
    CWorkingUnitsDlg dialog(c.window);
    Dialog(dialog);
    ReinitVisibleInfoWindows();
    for (int which : {1, 2})
        if (platform::Window* w = ProgramWindow(which); w != nullptr && w->IsWindowVisible())
            w->InvalidateRect(nullptr, true);
    Status();
    return -1;
}

// ---------------------------------------------------------------- nesting commands

int StartNesting(const CommandCall& c, bool saved);

int CmdStartAutoNesting(const CommandCall& c)
{
    // The outside nester is looked for before the marker is cleared for it: without it the
    // placed pieces stay where they are.
    if (OutsideNesterChosen() && !NesterProgramFound()) {
        SayNesterNotFound();
        return -1;
    }
    const unsigned serial = NextUndoSerial();
    ClearMarker(1);
    if (ItemCount() > 0)
        return -1;
    MarkerCommands().NestingElapsed = 0;
    // Clearing and nesting are one step: Undo gives back the marker before it was cleared.
    return StartNesting(c, NextUndoSerial() != serial);
}

int CmdStartNesting(const CommandCall& c) { return StartNesting(c, false); }

// `saved`: the command saved the marker before it changed it for the run.
int StartNesting(const CommandCall& c, bool saved)
{
    MarkerState& m = M();
    MarkerCommandState& s = MarkerCommands();
    EngineNestingState& e = EngineNesting();
    if (!m.StripeAdjust && MarkerFile().NestingMethod != NestExtended)
        BumpLines().NormalizeLines();
    e.StopRequested = 0;
    const bool selectionRun = c.id == 5203 || c.id == 5214;
    if (selectionRun) {
        platform::CallHook(CommandHooks().SetAutoSaveFullMarkers, 0);
        Stale();
        s.SelectionRunMark = 1;
    } else if (s.SelectionRunMark) {
        Stale();
        s.SelectionRunMark = 0;
    }
    if (!saved)
        Snapshot();
    s.NestingStartTick = platform::MillisecondsOfDay();
    Hide();
    RemoveItemsOutsideWindow();
    LockAllPieces();
    e.SelectedPiecesRequested = c.id == 5203 ? 1 : 0;
    e.ReNestMode = c.id == 5214 ? 1 : 0;
    m.NestingBusyState = 1;
    m.MarkerModified = 1;
    if (!StartChosenNesting(c.id, selectionRun ? 1 : 0))
        return -1;
    platform::CallHook(CommandHooks().RunNestingLoop);
    return -1;
}

int CmdStop(const CommandCall&)
{
    MarkerState& m = M();
    MarkerCommandState& s = MarkerCommands();
    const int state = m.NestingBusyState;
    // An outside nester is told through its record; its run ends when it answers.
    if (CNester* nester = RunningNester())
        nester->RequestStop();
    if (state == 0)
        return -1;
    EngineNesting().StopRequested = 1;
    m.NestingBusyState = 0;
    UnlockAllPieces();
    if (state == 3)
        StepCompactArrangement();  // the last step puts the table back in piece and bundle order
    if (state != 3)
        s.NestingElapsed += platform::MillisecondsOfDay() - s.NestingStartTick;
    if (state != 3 && state != 5) {
        // A batch's nesting stopped by hand says so in the batch's message file.
        const std::string messages = platform::CallHook(CommandHooks().BatchMessagePath, std::string());
        const std::string line = platform::ResText(kBatchNestingCanceled);
        // A batch waits for this nesting (its NEST went on after the statement).
        BatchState& batch = Batch();
        const bool waiting = batch.BatchWaitingForNesting != 0 || BatchRuns() != 0 || batch.nestingEndsRun;
        batch.BatchWaitingForNesting = 0;
        if (waiting && !messages.empty() && !line.empty())
            if (std::FILE* f = std::fopen(messages.c_str(), "a")) {
                std::fprintf(f, "%s\n", line.c_str());
                std::fclose(f);
            }
        if (platform::Window* parts = ProgramWindow(3))
            parts->InvalidateRect(nullptr, true);
        UpdateUsedLengthLine(0.0);
        UpdateItemBundleNumbers();
    }
    Repaint();
    Status();
    return -1;
}

int CmdSkipStage(const CommandCall&)
{
    MarkerCommands().NestingSkipRequest = 1;
    return -1;
}

int CmdStopBatch(const CommandCall& c)
{
    platform::CallHook(CommandHooks().StopBatch);
    // The batch's outside nester runs with the program idle: it is told through its record.
    if (CNester* nester = RunningNester())
        nester->RequestStop();
    if (M().NestingBusyState != 0) {
        EngineNesting().StopRequested = 1;
        CmdStop(c);
    }
    Refresh(0, -1, 1);
    Stale();
    return -1;
}

// ---------------------------------------------------------------- help and other commands

int CmdAbout(const CommandCall& c)
{
    CAboutDialog about(AppName(), c.window, Resources());
    about.DoModal();
    return -1;
}
int CmdSqueezeSwitch(const CommandCall&)
{
    MarkerCommands().SqueezeDialogSwitch = !MarkerCommands().SqueezeDialogSwitch;
    return -1;
}
int ToggleShowBits(std::uint32_t bits)
{
    SetShowMode(ShowMode() ^ bits);
    Repaint();
    return -1;
}
int CmdBundleColours(const CommandCall&)
{
    SetShowMode(ShowMode() ^ 0x40000000u);
    if (ItemCount() > 0)
        Repaint();
    return -1;
}
int CmdLabels(const CommandCall&)
{
    const char* section = kMarkerSettingsSection;
    std::uint32_t mode = ShowMode();
    if (mode & kLabelBits) {
        platform::WriteProfileStruct(platform::kVelmoraIni, section, "ShowModeCurrent", &mode, sizeof mode);
        mode &= ~kLabelBits;
    } else {
        std::uint32_t stored = 0;
        if (platform::GetProfileStruct(platform::kVelmoraIni, section, "ShowModeCurrent", &stored,
                                       sizeof stored))
            mode |= stored & kLabelBits;
        else
            mode |= Marker().GarmentEdition ? 0x3000060u : 0x20u;
    }
    SetShowMode(mode);
    Repaint();
    return -1;
}
int CmdBundleCode(const CommandCall&) { return ToggleShowBits(0x80u); }
int CmdBaseLine(const CommandCall&) { return ToggleShowBits(0x1000u); }
int CmdFillColour(const CommandCall&) { return ToggleShowBits(0x4u); }
int CmdOriginal(const CommandCall&) { return ToggleShowBits(0x1u); }
int CmdBuffered(const CommandCall&) { return ToggleShowBits(0x2u); }
int CmdInternals(const CommandCall&)
{
    if (ShowMode() & 0xe200u)
        SetShowMode(ShowMode() & ~0xe200u);
    else
        SetShowMode(ShowMode() | (Marker().GarmentEdition ? 0xe200u : 0x2200u));
    Repaint();
    return -1;
}
int CmdTexts(const CommandCall&) { return ToggleShowBits(0x10000u); }
int CmdNumbers(const CommandCall&) { return ToggleShowBits(0x400u); }
int CmdFlipItems(const CommandCall& c)
{
    Snapshot();
    FlipSelection(c.id == 5109 ? 1 : 0, 1, 0);
    return -1;
}

// The one selected item, or -1 when none or several are.
int OnlySelectedItem()
{
    const MarkerState& m = M();
    int found = -1;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected) {
            if (found >= 0)
                return -1;
            found = i;
        }
    return found;
}
int FirstSelectedItem()
{
    const MarkerState& m = M();
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected)
            return i;
    return -1;
}

// Steps to the next (+1), previous (-1), first (0 with first) or last item.
int StepItem(int step, bool toEnd)
{
    MarkerCommandState& s = MarkerCommands();
    const int n = ItemCount();
    const bool cut = InCutOrder();
    const int current = cut ? s.CutOrderCursor : OnlySelectedItem();
    if (n < 1 || (!toEnd && (current < 0 || current >= n)))
        return -1;
    int next = 0;
    if (toEnd)
        next = step > 0 ? n - 1 : 0;
    else
        next = (current + (step > 0 ? 1 : n - 1)) % n;
    if (cut)
        s.CutOrderCursor = next;
    SelectOnlyItem(next);
    // The board zoomed in on a part of the marker follows the step to the new item.
    ScrollToShowItem(next);
    Repaint();
    return next;
}
int CmdItemStep(const CommandCall& c)
{
    switch (c.id) {
    case 5126: return StepItem(-1, false);
    case 5127: return StepItem(1, false);
    case 5128: return StepItem(-1, true);
    case 5129: return StepItem(1, true);
    default: return -1;
    }
}
int CmdCutOrderStep(const CommandCall& c) { return StepItem(c.id == 5141 ? 1 : -1, false); }
int CmdArrowKey(const CommandCall& c)
{
    if (InCutOrder() && ItemCount() > 0)
        return StepItem(c.id == 5137 || c.id == 5138 ? -1 : 1, false);
    NudgeSelectedItems(c.id);
    return -1;
}

// Placing from the piece bar: the largest selected piece first, a bundle of the chosen size,
// or the chosen piece folded.
int CmdPlace(const CommandCall&)
{
    PlaceSelectedPieces(0, GetFoldKeyDirection(), 0);
    return -1;
}
int CmdPlaceOneBundle(const CommandCall&)
{
    // Every plain piece of the chosen piece's size joins the selection for the bundle, and
    // the choice is put back afterwards.
    const int row = GetSelectedPieceIndex();
    const int chosen = row < 0 ? row : SelectSizeForPlacing(row);
    if (StripesAskForMatching())
        PlaceSelectedByMatching(true, 1, true);
    else
        PlaceSelectedPieces(1, 0, kPlaceBundle);
    if (row != chosen)
        SelectOnlyPiece(row, 1);
    return -1;
}
int CmdPlaceFolded(const CommandCall& c)
{
    PlacePieceFromBar(GetSelectedPieceIndex(), 0, 1, FoldOfPlacingCommand(c.id));
    return -1;
}
int CmdCopyMarker(const CommandCall&)
{
    CopyMarkerPicture(0);
    return -1;
}
int CmdPrint(const CommandCall&)
{
    platform::CallHook(CommandHooks().PrintMarker);
    return -1;
}

void Flash(int index)
{
    if (const PlacedItem* item = ItemAt(index))
        CallDisplay(DisplayHooks().FlashRect, item->boardRect, 4);
}
int CmdAnchorToggle(const CommandCall&)
{
    int& anchor = BoardTools().AnchorItem;
    const int first = FirstSelectedItem();
    if (first < 0 || first == anchor) {
        anchor = -1;
        return -1;
    }
    Flash(first);
    anchor = first;
    return -1;
}
int CmdAnchorMarker(const CommandCall&)
{
    BoardTools().AnchorItem = -2;
    return -1;
}
int CmdStopMark(const CommandCall&)
{
    const int only = OnlySelectedItem();
    PlacedItem* item = ItemAt(only);
    const MarkerState& m = M();
    if (item == nullptr || item->minX < -kStripeTolerance || item->minY < -kStripeTolerance ||
        item->maxX > m.MarkerLength + kStripeTolerance || item->maxY > m.MarkerWidth + kStripeTolerance)
        return -1;
    Snapshot();
    item->flags ^= ItemStopBeforeMarked;
    if (item->flags & ItemStopBeforeMarked)
        Flash(only);
    Repaint();
    return -1;
}

// ---------------------------------------------------------------- marker tools
// Grouping, bundles and sizes, tilt, duplicates and arrays, mirrored, hole and joined
// pieces: what each runs and when it can run (their menus grey by the same test).

bool ToolsIdle() { return M().NestingBusyState == 0 && BatchRuns() == 0; }
bool HasItems() { return ToolsIdle() && M().Items.count > 0; }
bool HasSelectedItem()
{
    for (int i = 0; i < M().Items.count; ++i)
        if (M().Items.items[static_cast<std::size_t>(i)].flags & ItemSelected)
            return true;
    return false;
}
bool HasSelection() { return HasItems() && HasSelectedItem(); }
bool HasPieceInBar() { return ToolsIdle() && GetSelectedPieceIndex() >= 0; }
bool CanTilt() { return HasItems() && M().TiltStep >= 0.001; }

void RunBlockFuse(int kind, bool fuse)
{
    // A folded piece keeps its fold edge and joins no block: a selection of folded pieces
    // alone makes none.
    bool onlyFolded = true;
    for (int i = 0; i < M().Items.count && onlyFolded; ++i) {
        const PlacedItem& item = M().Items.items[static_cast<std::size_t>(i)];
        onlyFolded = !(item.flags & ItemSelected) || item.piece == nullptr || item.foldCode >= 1;
    }
    if (onlyFolded) {
        platform::ShowMessage(kFoldedPiecesMakeNoBlock, kMarkerSettingsSection,
                              platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    const bool pushed = PushUndoSnapshot(0) != 0;
    const unsigned serial = NextUndoSerial();
    const int firstNew = M().Pieces.count;
    const int blockSizes = BlockStyleSizes();
    const int done = BlockFuseSelection(kind, fuse ? 1 : 0);
    // Fusing every size substitutes the sizes in turn, each substitution saving the marker
    // on the way: the fuse is one step, and one Undo takes it back.
    if (pushed)
        DropSnapshotsSince(serial);
    // Refused (a block in the selection, the question about the sizes cancelled): no step.
    if (!done)
        DropStepIfUnchanged(pushed ? 1 : 0);
    if (done) {
        // The block and group records belong to this step: its undo takes them out again.
        if (pushed)
            NoteStepPieces(firstNew, blockSizes);
        DetectIntersections(0, 0, 0);
        NoteMarkerWindowsStale(1, 0, 0);
        SetNestingWorldStale(1);
    }
}

// A marker tool's row: it runs only while its test holds (its menu item greys by the same
// test), and the marker is modified after it.
platform::CommandRow MarkerTool(MarkerCommandId id, unsigned guard, void (*run)(const CommandCall& call),
                                bool (*enabled)())
{
    return {id, guard,
            [run, enabled](const CommandCall& c) {
                if (!enabled())
                    return -1;
                run(c);
                M().MarkerModified = 1;
                UpdateBoardView();
                return -1;
            },
            [enabled](const CommandCall&, platform::CommandUI& ui) { ui.enabled = enabled(); }};
}

bool GuardHolds(unsigned guard, int row);

// clang-format off

const platform::CommandTable& Rows()
{
    static const platform::CommandTable table{
    {
    // File
    {10, GuardNone, CmdNewMarker, {}},
    {11, GuardNoNesting, CmdOpenMarker, {}},
    {12, GuardNoNesting, CmdOpenStyleFiles, {}},
    {13, GuardNone, CmdSave, {}},
    {14, GuardNone, CmdSaveAs, {}},
    {16, GuardNone, CmdCloseProgram, {}},
    {19, GuardNone, CmdSaveCurrentNesting, {}},
    {20, GuardNoNesting, CmdMerge, {}},
    {68, GuardNone, CmdAutoSaveOfMarkers, {}},
    {5164, GuardNone, CmdPlotterSetup, {}},
    {71, GuardIdle | GuardPieces, CmdPrint, {}},
    // Piece
    {22, GuardPartWindow, CmdInfoWindow, {}},
    {80, GuardAllSizesWindow, CmdInfoWindow, {}},
    {85, GuardNone, CmdDeletePieces, {}},
    {5166, GuardRowInRange, CmdFoldPermissions, {}},
    {5167, GuardRowInRange, CmdFoldPermissions, {}},
    {5168, GuardRowInRange, CmdFoldPermissions, {}},
    {5231, GuardIdle | GuardMarkerDefined | GuardPieces, StepOrNone<CmdPlace>, {}},
    {5232, GuardIdle | GuardMarkerDefined | GuardPieces, StepOrNone<CmdPlaceOneBundle>, {}},
    {5234, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5235, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5236, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5237, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5238, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5239, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5240, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    {5241, GuardIdle | GuardPieces, StepOrNone<CmdPlaceFolded>, {}},
    // Marker
    {43, GuardNone, CmdMarkerDefinitions, {}},
    {21, GuardNone, CmdClearMarker, {}},
    {26, GuardNotCut, StepOrNone<CmdRemovePieces>, {}},
    {5211, GuardNone, CmdDetectIntersections, {}},
    {5183, GuardMarkerDefined, CmdCopyMarker, {}},
    {5144, GuardIdle, CmdUndo, {}},
    {5218, GuardIdle, CmdRedo, {}},
    // Grouping
    {30, GuardNone, CmdKeep, {}},
    {31, GuardNone, CmdUngroup, {}},
    {32, GuardNone, StepOrNone<CmdFix>, {}},
    {33, GuardNone, StepOrNone<CmdFix>, {}},
    {34, GuardNone, StepOrNone<CmdFix>, {}},
    {35, GuardStripeAdjust, StepOrNone<CmdStripeGroup>, {}},
    // View
    {5132, GuardNone, CmdDisplaySheet, {}},
    {5177, GuardNone, CmdCutPlotOrder, {}},
    {5125, GuardNone, CmdStripeLines, {}},
    {57, GuardNone, CmdViewPart, {}},
    {5204, GuardNone, CmdViewPart, {}},
    {91, GuardNone, CmdViewPart, {}},
    {5205, GuardNone, CmdViewPart, {}},
    // Options
    {54, GuardNone, CmdStripeAdjust, {}},
    {55, GuardNone, CmdLimitRotation, {}},
    {56, GuardNone, CmdRoundAfterRotation, {}},
    {58, GuardNone, CmdColors, {}},
    {5146, GuardNone, CmdFonts, {}},
    {99, GuardNone, CmdWorkingUnits, {}},
    // Nesting
    {63, GuardMarkerDefined, CmdStartAutoNesting, {}},
    {62, GuardMarkerDefined, CmdStartNesting, {}},
    {5203, GuardMarkerDefined, CmdStartNesting, {}},
    {5214, GuardMarkerDefined, CmdStartNesting, {}},
    {60, GuardNone, CmdStop, {}},
    {5143, GuardNestingRuns, CmdSkipStage, {}},
    {5169, GuardNone, CmdStopBatch, {}},
    // Help and other commands
    {17, GuardNone, CmdAbout, {}},
    {5184, GuardNone, CmdSqueezeSwitch, {}},
    {50, GuardNone, CmdBundleColours, {}},
    {59, GuardNone, CmdLabels, {}},
    {88, GuardNone, CmdBundleCode, {}},
    {90, GuardNone, CmdBaseLine, {}},
    {93, GuardFabricOff, CmdFillColour, {}},
    {5173, GuardFabricOff, CmdFillColour, {}},
    {94, GuardBufferedShown, CmdOriginal, {}},
    {95, GuardOriginalShown, CmdBuffered, {}},
    {5133, GuardNone, CmdInternals, {}},
    {5134, GuardNone, CmdTexts, {}},
    {5135, GuardNone, CmdNumbers, {}},
    {5109, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdFlipItems>, {}},
    {5110, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdFlipItems>, {}},
    {5126, GuardIdle | GuardTwoItems, CmdItemStep, {}},
    {5127, GuardIdle | GuardTwoItems, CmdItemStep, {}},
    {5128, GuardIdle | GuardTwoItems, CmdItemStep, {}},
    {5129, GuardIdle | GuardTwoItems, CmdItemStep, {}},
    {5137, GuardIdle | GuardNoInfoWindows, CmdArrowKey, {}},
    {5138, GuardIdle | GuardNoInfoWindows, CmdArrowKey, {}},
    {5139, GuardIdle | GuardNoInfoWindows, CmdArrowKey, {}},
    {5140, GuardIdle | GuardNoInfoWindows, CmdArrowKey, {}},
    {5141, GuardIdle | GuardCut | GuardItems, CmdCutOrderStep, {}},
    {5142, GuardIdle | GuardCut | GuardItems, CmdCutOrderStep, {}},
    {5153, GuardNotCut | GuardItems, CmdAnchorToggle, {}},
    {5154, GuardNotCut, CmdAnchorMarker, {}},
    {5163, GuardIdle | GuardItems, CmdStopMark, {}},
    MarkerTool(36, GuardIdle, [](const CommandCall&) { RunBlockFuse(BlockRectangle, ShiftHeld()); }, HasSelection),
    MarkerTool(37, GuardIdle, [](const CommandCall&) { RunBlockFuse(BlockThrifty, false); }, HasSelection),
    MarkerTool(38, GuardIdle, [](const CommandCall&) { RunBlockFuse(BlockUnion, false); }, HasSelection),
    MarkerTool(39, GuardIdle | GuardNotCut, [](const CommandCall&) { SelectWholeBundle(); }, HasSelection),
    MarkerTool(40, GuardIdle | GuardNotCut, [](const CommandCall&) {
         const int pushed = PushUndoSnapshot(0);
         UnifyBundleOrientation(1, 1);
         DropStepIfUnchanged(pushed);
     }, HasSelection),
    MarkerTool(5215, GuardIdle | GuardNotCut, [](const CommandCall&) {
         const int pushed = PushUndoSnapshot(0);
         UnifyBundleOrientation(1, 0);
         DropStepIfUnchanged(pushed);
     }, HasItems),
    MarkerTool(5216, GuardNone, [](const CommandCall&) { TiltSelection(1); }, CanTilt),
    MarkerTool(5217, GuardNone, [](const CommandCall&) { TiltSelection(0); }, CanTilt),
    MarkerTool(5250, GuardNone, [](const CommandCall&) { SyncItemSelection(); }, HasItems),
    MarkerTool(5252, GuardNone, [](const CommandCall&) { RunAsStepOrNone([] { return SubstituteSize(1, -1, 0); }); }, [] { return ToolsIdle() && QuerySubstituteSize(1) >= 0; }),
    MarkerTool(5253, GuardNone, [](const CommandCall&) { RunAsStepOrNone([] { return SubstituteSize(0, -1, 0); }); }, [] { return ToolsIdle() && QuerySubstituteSize(0) >= 0; }),
    MarkerTool(5254, GuardNone, [](const CommandCall&) { RunAsStepOrNone([] { return SubstituteSize(-1, -1, 0); }); }, [] { return ToolsIdle() && QuerySubstituteSize(0) >= 0; }),
    MarkerTool(61, GuardNone, [](const CommandCall&) {
         const int pushed = PushUndoSnapshot(0);
         DuplicateMarker();
         UpdateItemBundleNumbers();
         DropStepIfUnchanged(pushed);
     }, HasItems),
    MarkerTool(83, GuardNone, [](const CommandCall&) {
         const int pushed = PushUndoSnapshot(0);
         DuplicateSelection(!ShiftHeld());
         DropStepIfUnchanged(pushed);
     }, HasSelection),
    MarkerTool(5136, GuardNone, [](const CommandCall& c) {
         const int pushed = PushUndoSnapshot(0);
         CMarkerArrayDlg dialog(c.window);
         Dialog(dialog);
         DropStepIfUnchanged(pushed);
         NoteMarkerWindowsStale(1, 1, 1);
     }, HasSelection),
    MarkerTool(86, GuardRowPiece, [](const CommandCall&) { FlipPieceInBar(1); }, HasPieceInBar),
    MarkerTool(87, GuardRowPiece, [](const CommandCall&) { FlipPieceInBar(0); }, HasPieceInBar),
    MarkerTool(5160, GuardNone, [](const CommandCall&) { MakeHolePiece(GetSelectedPieceIndex()); }, HasPieceInBar),
    MarkerTool(5219, GuardNone, [](const CommandCall&) { JoinSelectedPieces(); }, [] { return ToolsIdle() && GetSelectedPieceIndex() == -2; }),
    {5118, GuardIdle | GuardNotCut, StepOrNone<CmdAlign>, {}},
    {5119, GuardIdle | GuardNotCut | GuardTwoItems, StepOrNone<CmdAlign>, {}},
    {5120, GuardIdle | GuardNotCut | GuardTwoItems, StepOrNone<CmdAlign>, {}},
    {5121, GuardIdle | GuardNotCut | GuardTwoItems, StepOrNone<CmdAlign>, {}},
    {5122, GuardIdle | GuardNotCut | GuardTwoItems, StepOrNone<CmdAlign>, {}},
    {5123, GuardIdle | GuardNotCut | GuardTwoItems, StepOrNone<CmdAlign>, {}},
    {5124, GuardIdle | GuardNotCut | GuardTwoItems, StepOrNone<CmdAlign>, {}},
    {5149, GuardNotCut | GuardItems, StepOrNone<CmdAlignAndShoot>, {}},
    {5150, GuardNotCut | GuardItems, StepOrNone<CmdAlignAndShoot>, {}},
    {5151, GuardNotCut | GuardItems, StepOrNone<CmdAlignAndShoot>, {}},
    {5152, GuardNotCut | GuardItems, StepOrNone<CmdAlignAndShoot>, {}},
    {5111, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdTurn>, {}},
    {5101, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5102, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5103, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5104, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5105, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5106, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5107, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5108, GuardNoNesting | GuardNotCut | GuardItems, StepOrNone<CmdShootKey>, {}},
    {5220, GuardNone, CmdSinglePieceGap, {}},
    {5213, GuardIdle | GuardItems, CmdCompactArrangement, {}},
    {5112, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdTurn>, {}},
    // Piece editing and information
    {23, GuardNone, CmdGlobalInfo, {}},
    {24, GuardNone, CmdEditPiece, {}},
    {5251, GuardNone, CmdBumpCutLines, {}},
    {5174, GuardNone, CmdGlobalChangeInternals, {}},
    // Engine nesting: Place All in rows
    {5233, GuardIdle | GuardMarkerDefined | GuardPieces, CmdPlaceAllInRows, {}},
    // Batch runs, CAD import, rotation, nesting set-up and preferences (BatchCommands.cpp)
    {5170, GuardIdle | GuardNotCut, CmdStartBatch, {}},
    {5171, GuardIdle | GuardNotCut, CmdContinueBatch, {}},
    {5172, GuardIdle, CmdBatchMessageList, {}},
    {18, GuardIdle, CmdImportCad, {}},
    {15, GuardIdle, CmdExportCad, {}},
    {82, GuardNone, StepOrNone<CmdRotate>, {}},
    {5202, GuardNone, CmdAutoNestSetup, {}},
    {92, GuardNone, CmdPreferences, {}},
    // Own nestings: nesting into boxes
    {5222, GuardIdle, StepOrNone<CmdNestIntoBoxes>, {}},
    // Piece internals: the Internals dialog, internal texts, holes and internal contours
    {5176, GuardRowPiece, CmdEditPieceInternals, {}},
    {5175, GuardRowPiece, CmdEditHolesAndContours, {}},
    {5291, GuardRowPiece, CmdEditPieceTexts, {}},
    // Orders, plotting, printing and reports
    {5159, GuardIdle | GuardMarkerDefined | GuardItems, CmdPlotMarker, {}},
    {5155, GuardIdle | GuardPieces, CmdOrder, {}},
    {44, GuardNone, CmdStripes, {}},
    {5158, GuardNone, CmdFabric, {}},
    {72, GuardNone, CmdPrinterSetup, {}},
    {5147, GuardNone, CmdSolutionReports, {}},
    {84, GuardNone, CmdCheckSolution, {}},
    // Placed piece, replacing pieces and the order's estimates
    {5209, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdPlacedPiece>, {}},
    {5210, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdReplacePieces>, {}},
    {48, GuardIdle | GuardMarkerDefined, CmdAreaEvaluation, {}},
    {5179, GuardIdle | GuardItems, CmdCutOrderOptimization, {}},
    {5178, GuardIdle | GuardItems, CmdPieceCutOrder, {}},
    {5206, GuardIdle, CmdFindAndUpdate, {}},
    {5148, GuardIdle | GuardNotCut, CmdRectangularPieces, {}},
    {5162, GuardStripeAdjust | GuardStripesDefined, CmdRelateToStripes, {}},
    {5145, GuardIdle | GuardNotCut | GuardItems, StepOrNone<CmdSubstitute>, {}},
    },
    [](unsigned guard, const CommandCall& call) { return GuardHolds(guard, call.row); }};
    return table;
}

// The commands whose operations are still to come, with the operation each waits for:
// none at present.
constexpr std::array<platform::UnlinkedCommand, 0> kUnlinked{};
// clang-format on

const platform::UnlinkedCommand* FindUnlinked(MarkerCommandId id)
{
    for (const platform::UnlinkedCommand& r : kUnlinked)
        if (r.id == id)
            return &r;
    return nullptr;
}

bool GuardHolds(unsigned guard, int row)
{
    const MarkerState& m = M();
    const bool nesting = m.NestingBusyState != 0;
    const auto visible = [](platform::Window* w) { return w != nullptr && w->IsWindowVisible(); };
    if ((guard & GuardIdle) && (nesting || BatchRuns() != 0))
        return false;
    if ((guard & GuardNoNesting) && nesting)
        return false;
    if ((guard & GuardNestingRuns) && !nesting)
        return false;
    if ((guard & GuardNotCut) && InCutOrder())
        return false;
    if ((guard & GuardCut) && !InCutOrder())
        return false;
    if ((guard & GuardItems) && m.Items.count < 1)
        return false;
    if ((guard & GuardTwoItems) && m.Items.count < 2)
        return false;
    if ((guard & GuardRowPiece) && row < 0)
        return false;
    if ((guard & GuardRowInRange) && (row < 0 || row >= m.Pieces.count))
        return false;
    if ((guard & GuardMarkerDefined) && !IsMarkerDefined())
        return false;
    if ((guard & GuardPieces) && m.Pieces.count < 1)
        return false;
    if ((guard & GuardStripeAdjust) && !m.StripeAdjust)
        return false;
    if ((guard & GuardStripesDefined) && !StripesDefined(kStripeTolerance))
        return false;
    if ((guard & GuardPartWindow) && ProgramWindow(1) == nullptr)
        return false;
    if ((guard & GuardAllSizesWindow) && ProgramWindow(2) == nullptr)
        return false;
    if ((guard & GuardNoInfoWindows) && (visible(ProgramWindow(1)) || visible(ProgramWindow(2))))
        return false;
    if ((guard & GuardFabricOff) && MarkerPaint().FabricViewMode != FabricViewDisable)
        return false;
    if ((guard & GuardBufferedShown) && !(ShowMode() & 0x2u))
        return false;
    if ((guard & GuardOriginalShown) && !(ShowMode() & 0x1u))
        return false;
    return true;
}

}  // namespace

const platform::CommandTable& MarkerCommandTable() { return Rows(); }
std::span<const platform::UnlinkedCommand> UnlinkedMarkerCommands() { return kUnlinked; }

bool MarkerCommandAllowed(MarkerCommandId id, int row)
{
    if (Rows().Has(id))
        return Rows().GuardHolds(CommandCall{nullptr, id, row});
    if (const platform::UnlinkedCommand* u = FindUnlinked(id))
        return GuardHolds(u->guard, row);
    return false;
}

bool MarkerCommandAvailable(MarkerCommandId id, int row)
{
    if (!Rows().GuardHolds(CommandCall{nullptr, id, row}))
        return false;
    if (const platform::CommandRow* r = Rows().Find(id); r->update) {
        platform::CommandUI ui;
        r->update(CommandCall{nullptr, id, row}, ui);
        return ui.enabled;
    }
    // Commands that change or replace the marker wait while a long run or a batch goes on;
    // Stop, the skip, Stop Batch and the view switches stay.
    const bool busy = Marker().NestingBusyState != 0 || BatchRuns() != 0;
    switch (id) {
    case 60: return Marker().NestingBusyState != 0;
    case 5169: return BatchRuns() != 0 || Marker().NestingBusyState != 0;
    case 5125: return StripeLinesApply();
    case 5143:
    case 5132:
    case 57:
    case 5204:
    case 91:
    case 5205:
    case 17:
    case 5184: return true;
    case 13:
    case 14:
    case 19: return !busy && (Marker().Pieces.count > 0 || Marker().Items.count > 0);
    case 85: return !busy && row != -1;
    case 5233: return !busy && PlaceAllAvailable();
    // Undo and Redo are offered only where the undo position leaves a step to take.
    case 5144: return !busy && CanUndoMarkerAction();
    case 5218: return !busy && CanRedoMarkerAction();
    default: return !busy;
    }
}

bool MarkerCommandChecked(MarkerCommandId id)
{
    switch (id) {
    case 5125: return !StripeDisplay().StripeMarksOnly;
    case 57:
    case 5204:
    case 91:
    case 5205: return platform::CallHook(CommandHooks().ViewPartShown, 0, id) != 0;
    case 54: return Marker().StripeAdjust != 0;
    case 55: return Marker().LimitRotation != 0;
    case 56: return MarkerFile().RoundAfterRotation != 0;
    case 5177: return InCutOrder();
    case 5184: return MarkerCommands().SqueezeDialogSwitch != 0;
    case 5220: return M().SinglePieceGapOn != 0;
    default: return false;
    }
}

int DispatchMarkerCommand(platform::Window* window, MarkerCommandId id, int code, int row)
{
    (void)code;
    ShowInfoBalloon(-1);
    const CommandCall call{window, id, row};
    if (!Rows().Has(id))
        return FindUnlinked(id) != nullptr ? -1 : -2;
    if (!Rows().GuardHolds(call))
        return -1;
    MarkerCommands().LastCommand = id;
    return Rows().Run(call, -1, -2);
}

MarkerCommandState& MarkerCommands()
{
    static MarkerCommandState state;
    return state;
}

MarkerCommandHooks& CommandHooks()
{
    static MarkerCommandHooks hooks;
    return hooks;
}

namespace {
void ResetMarkerCommands() { MarkerCommands() = MarkerCommandState{}; }
}  // namespace
VELMORA_STATE_RESET(Tools, ResetMarkerCommands);

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::MarkerCommandHooks, MarkerCommandSlots, laymor::CommandHooks, ResourceModule,
                      ProgramWindow, ShowClassicDialog, HideFloatingWindows, BatchRunning, StopBatch,
                      BatchMessagePath, SwitchViewPart, ViewPartShown, NewMarker, OpenMarker, MergeMarkers,
                      SaveMarker, SaveMarkerAs, SaveNestingDialog, SetAutoSaveFullMarkers, CloseProgram,
                      RunNestingLoop, RefreshBars, PrintMarker, ReportPiecesLeftOff);
