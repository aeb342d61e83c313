#include "laymor/shell/LaymorView.h"

#include "laymor/dialogs/ColorsDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/MarkerDisplaySheet.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/dialogs/SettingsDialogs.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/placement/CompactArrangement.h"
#include "platform/keys.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/MarkerPicture.h"
#include "laymor/output/PrintPage.h"
#include "laymor/tools/MeasureMarks.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/CallHook.h"
#include "laymor/shell/StatusLine.h"
#include "platform/clock.h"
#include "platform/profile.h"

#include <memory>

namespace laymor {

namespace {

// The deferred start-up waits for the event loop as a posted command did.
constexpr int kStartUpTimer = 22222;
// The quit kept during a long operation, carried out from the event loop once it ended.
constexpr int kPendingQuitTimer = 22223;
constexpr int kBarUpdatePeriodMs = 1000;

// The marker commands whose dialogs the shell has; the view opens them itself until the
// classic command dispatcher takes them.
enum ShellDialogCommand : int {
    CmdAbout = 17,
    CmdWorkingUnits = 99,
    CmdFonts = 5146,
    CmdSaveAs = 14,
    CmdColors = 58,
    CmdMarkerDefinitions = 43,
    CmdDisplaySheet = 5132,
    CmdOpenStyleFiles = 12,
};

// Repaints what shows lengths after the units changed: the open piece information windows.
void RefreshUnitWindows()
{
    for (platform::Window* w : {ClassicLayer().PartWindow, ClassicLayer().AllSizesWindow})
        if (w != nullptr && w->IsWindow() && w->IsWindowVisible())
            w->InvalidateRect(nullptr, true);
}

// ---- Placing, keyboard moves, the marker picture and the measure tool ---------------
// Routed from the view until the command dispatcher takes them: id, guard, operation.
constexpr int CmdCopyMarker = 5183;
constexpr int CmdPrint = 71;

// The marker on the default printer in pages along its length; in colour when the setting
// "PrintColor" is on (a PDF printer reports no number of colours).
void PrintMarkerCommand()
{
    std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (!printer)
        return;
    PrintJob().colorPrinting =
        platform::GetProfileInt(platform::kVelmoraIni, ClassicLayer().AppName, "PrintColor", 0) != 0;
    PrintMarkerDocument(*printer, 1, GetMarkerFileTitle(ClassicLayer().CurrentMarkerPath));
}

bool IsPlacingCommandAvailable(int id)
{
    const MarkerState& m = Marker();
    const bool idle = m.NestingBusyState == 0 && BatchHandOver().BatchRunning == 0;
    switch (id) {
    case CmdPlace:
    case CmdPlaceOneBundle: return idle && IsMarkerDefined() && m.Pieces.count > 0;
    case CmdNudgeLeft:
    case CmdNudgeDown:
    case CmdNudgeRight:
    case CmdNudgeUp: return idle && m.Items.count > 0;
    case CmdCopyMarker:
    case CmdMeasureTool: return IsMarkerDefined() != 0;
    case CmdPrint: return idle && IsMarkerDefined() && m.Items.count > 0;
    default: return id >= CmdPlaceFoldedLeft && id <= CmdPlaceFoldedRightDown && idle && m.Pieces.count > 0;
    }
}

bool RunPlacingCommand(int id)
{
    if (!IsPlacingCommandAvailable(id))
        return false;
    platform::CallHook(ClassicHooks().HideInfoBalloon);
    switch (id) {
    case CmdPlace: PlaceSelectedPieces(0, GetFoldKeyDirection(), 0); break;
    case CmdPlaceOneBundle: {
        // Every plain piece of the chosen piece's size joins the selection for the bundle,
        // and the choice is put back afterwards.
        const int row = GetSelectedPieceIndex();
        const int chosen = row < 0 ? row : SelectSizeSetInBar(row);
        PlaceSelectedPieces(1, 0, kPlaceBundle);
        if (row != chosen)
            SelectOnlyPiece(row, 1);
        break;
    }
    case CmdNudgeLeft:
    case CmdNudgeDown:
    case CmdNudgeRight:
    case CmdNudgeUp: NudgeSelectedItems(id); break;
    case CmdCopyMarker: CopyMarkerPicture(0); break;
    case CmdPrint: PrintMarkerCommand(); break;
    case CmdMeasureTool:
        EraseMeasureMarks();
        MarkerPaint().BoardToolMode = kMeasureToolMode;
        break;
    default: PlacePieceFromBar(GetSelectedPieceIndex(), 0, 1, FoldOfPlacingCommand(id)); break;
    }
    return true;
}
// ---- end of placing commands ---------------------------------------------------------

// Stripe matching, routed from here until the classic command dispatcher takes it:
// 54 Options, Stripe Adjust (no guard): toggles it; a defined marker with a stripe or
// plaid distance is repainted.
enum StripeCommand : int { CmdStripeAdjust = 54 };

bool IsStripeCommand(int id) { return id == CmdStripeAdjust; }

bool RunStripeCommand(int id)
{
    if (id != CmdStripeAdjust)
        return false;
    MarkerState& m = Marker();
    m.StripeAdjust = m.StripeAdjust ? 0 : 1;
    if (IsMarkerDefined() && (m.Stripes.xStep > 0.001 || m.Stripes.yStep > 0.001))
        if (platform::Window* board = ClassicLayer().BoardWindow)
            InvalidateMarkerWindow(board, nullptr, true);
    return true;
}

void CheckStripeCommand(int id, platform::CommandUI& ui)
{
    if (id == CmdStripeAdjust)
        ui.checked = Marker().StripeAdjust != 0;
}

bool RunShellDialogCommand(int id)
{
    platform::Window* owner = ClassicLayer().BoardWindow;
    switch (id) {
    case CmdAbout: {
        CAboutDialog about(ClassicLayer().AppName, owner, ClassicLayer().ResourceModule);
        about.DoModal();
        return true;
    }
    case CmdWorkingUnits:
        ShowClassicDialog(owner, WorkingUnitsDlgProc, "WORKING_UNITS");
        RefreshUnitWindows();
        return true;
    case CmdFonts: ShowClassicDialog(owner, FontsDlgProc, "FONTS"); return true;
    case CmdSaveAs: SaveMarkerAs(owner); return true;
    case CmdMarkerDefinitions: {
        CMarkerDefinitionDlg definitions(owner, ClassicLayer().ResourceModule,
                                         BatchHandOver().BatchRunning != 0);
        definitions.DoModal();
        UpdateBoardView();
        return true;
    }
    case CmdDisplaySheet: {
        platform::ResourceScope scope(ClassicLayer().ResourceModule);
        CMarkerDisplaySheet sheet(nullptr);
        sheet.DoModal();
        return true;
    }
    case CmdOpenStyleFiles: {
        if (Marker().NestingBusyState != 0)
            return true;
        platform::ResourceScope scope(ClassicLayer().ResourceModule);
        CSelectStyleFilesDlg styles(owner, Marker().GarmentEdition != 0, ClassicLayer().AppName);
        styles.DoModal();
        CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 1, 1);
        UpdateBoardView();
        return true;
    }
    case CmdColors: {
        platform::ResourceScope scope(ClassicLayer().ResourceModule);
        CColorsDialog colors(owner);
        colors.DoModal();
        return true;
    }
    default: return RunPlacingCommand(id) || RunStripeCommand(id);
    }
}

// The placing moves' commands: the shots of the keys, the single-piece gap switch and the
// compact arrangement with its stepping loop and stop. One table for the dispatcher.
enum PlacingMoveCommand : int {
    CmdStop = 60,
    CmdShootDownLeft = 5101,  // -135 degrees
    CmdShootUpLeft = 5102,    // +135
    CmdShootLeft = 5103,
    CmdShootDown = 5104,
    CmdShootDownRight = 5105,  // -45
    CmdShootRight = 5106,
    CmdShootUp = 5107,
    CmdShootUpRight = 5108,  // +45
    CmdAlignShootLeft = 5149,
    CmdAlignShootUp = 5150,
    CmdAlignShootRight = 5151,
    CmdAlignShootDown = 5152,
    CmdCompactArrangement = 5213,
    CmdSinglePieceGap = 5220,
};

bool PlacingMoveAvailable(int id, bool* known)
{
    const MarkerState& m = Marker();
    *known = true;
    switch (id) {
    case CmdShootDownLeft:
    case CmdShootUpLeft:
    case CmdShootDownRight:
    case CmdShootUpRight:
    case CmdShootLeft:
    case CmdShootDown:
    case CmdShootRight:
    case CmdShootUp:
    case CmdAlignShootLeft:
    case CmdAlignShootUp:
    case CmdAlignShootRight:
    case CmdAlignShootDown: return m.Items.count > 0 && m.NestingBusyState == 0;
    case CmdCompactArrangement: return m.Items.count > 0 && m.NestingBusyState == 0;
    case CmdSinglePieceGap: return true;
    case CmdStop: return m.NestingBusyState == 3;
    default: *known = false; return false;
    }
}

// The stepping loop of a long operation (command 303): steps with the events pumped
// between them until the busy state is cleared; Escape stops as the stop command does.
void RunCompactArrangementLoop()
{
    CLaymorView* view = MainFrame() != nullptr ? MainFrame()->View() : nullptr;
    static bool running = false;
    if (running)
        return;
    running = true;
    std::unique_ptr<CLaymorView::LongOperation> operation;
    if (view != nullptr)
        operation = std::make_unique<CLaymorView::LongOperation>(*view);
    platform::EscapeKeyPressed();
    while (Marker().NestingBusyState != 0) {
        if (!StepCompactArrangement())
            break;
        // The status line shows how far the run is.
        StatusLine().StatusProgress = GetCompactArrangementProgress();
        CallDisplay(DisplayHooks().UpdateStatusLine);
        const int stops = view != nullptr ? view->PumpMessages() : 0;
        if ((stops > 0 || platform::EscapeKeyPressed()) && Marker().NestingBusyState != 0) {
            Marker().NestingBusyState = 0;
            StepCompactArrangement();
        }
    }
    running = false;
    StatusLine().StatusProgress = -1;
    CallDisplay(DisplayHooks().UpdateStatusLine);
    UpdateBoardView();
}

bool RunPlacingMoveCommand(int id)
{
    MarkerState& m = Marker();
    switch (id) {
    case CmdShootDownLeft: ShootSelectionDiagonalCommand(1, 0); return true;
    case CmdShootUpLeft: ShootSelectionDiagonalCommand(1, 1); return true;
    case CmdShootDownRight: ShootSelectionDiagonalCommand(0, 0); return true;
    case CmdShootUpRight: ShootSelectionDiagonalCommand(0, 1); return true;
    case CmdShootLeft:
    case CmdAlignShootLeft: ShootSelectionCommand(1); return true;
    case CmdShootDown:
    case CmdAlignShootDown: ShootSelectionCommand(4); return true;
    case CmdShootRight:
    case CmdAlignShootRight: ShootSelectionCommand(2); return true;
    case CmdShootUp:
    case CmdAlignShootUp: ShootSelectionCommand(3); return true;
    case CmdSinglePieceGap:
        m.SinglePieceGapOn = m.SinglePieceGapOn ? 0 : 1;
        if (CMainFrame* frame = MainFrame())
            frame->UpdateCommandUI();
        return true;
    case CmdCompactArrangement: {
        LockAllPieces();
        for (int i = 0; i < m.Items.count; ++i)
            ItemAt(i)->flags &= ~ItemSelected;
        m.MarkerModified = 1;
        m.NestingBusyState = 3;
        StartCompactArrangement(1, 1);
        if (m.NestingBusyState == 0) {
            UnlockAllPieces();
            return true;
        }
        RunCompactArrangementLoop();
        return true;
    }
    case CmdStop:
        m.NestingBusyState = 0;
        StepCompactArrangement();
        return true;
    default: return false;
    }
}

}  // namespace

bool IsMarkerCommandAvailable(int id)
{
    bool known = false;
    const bool move = PlacingMoveAvailable(id, &known);
    if (known)
        return move;
    if (IsStripeCommand(id))
        return true;
    switch (id) {
    case 57600:  // File New
    case 57601:  // File Open
    case CmdAbout:
    case CmdWorkingUnits:
    case CmdFonts:
    case CmdColors:
    case CmdDisplaySheet: return true;
    case CmdOpenStyleFiles:
    case CmdMarkerDefinitions: return Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0;
    case CmdSaveAs: return Marker().Pieces.count > 0 || Marker().Items.count > 0;
    default: return IsPlacingCommandAvailable(id);
    }
}

bool CLaymorView::CreateView(platform::Window* frame)
{
    if (!CreateWindowFrom(platform::DialogTemplate{"view", {0, 0, 0, 0}, {}, false}, frame))
        return false;
    ShowWindow(platform::SW_SHOW);
    ClassicViewMessage(this, kViewCreate, 0, 0);
    OnInitialUpdate();
    return true;
}

void CLaymorView::OnInitialUpdate()
{
    // The first update binds the board to the view and creates the classic windows.
    if (ClassicLayer().BoardWindow == nullptr)
        CreateMarkerWindows(this);
}

void CLaymorView::OnSize(int cx, int cy)
{
    platform::Window::OnSize(cx, cy);
    ClassicViewMessage(this, kViewSize, 0, 0);
}

void CLaymorView::PostStopMessage()
{
    if (InLongOperation())
        ++m_pendingStops;
}

int CLaymorView::PumpMessages()
{
    platform::PumpMessages();
    int stops = m_pendingStops;
    m_pendingStops = 0;
    // A quit is counted by every pump until the operation has ended, so that no caller
    // goes on past it.
    if (m_quitPending)
        ++stops;
    const int now = platform::MillisecondsOfDay();
    if (m_lastBarUpdate < 0 || now < m_lastBarUpdate || now - m_lastBarUpdate >= kBarUpdatePeriodMs) {
        m_lastBarUpdate = now;
        if (CMainFrame* frame = MainFrame())
            frame->UpdateCommandUI();
    }
    return stops;
}

CLaymorView::LongOperation::LongOperation(CLaymorView& view) : m_view(view) { ++m_view.m_operations; }

CLaymorView::LongOperation::~LongOperation()
{
    if (--m_view.m_operations == 0) {
        m_view.m_pendingStops = 0;
        m_view.m_lastBarUpdate = -1;
        if (m_view.m_quitPending && m_view.IsWindow())
            m_view.SetTimer(kPendingQuitTimer, 0);
    }
}

void CLaymorView::OnTimer(int id)
{
    if (id == kPendingQuitTimer) {
        KillTimer(kPendingQuitTimer);
        m_quitPending = false;
        if (CMainFrame* frame = MainFrame())
            frame->OnClose();
        return;
    }
    if (id == kStartUpTimer) {
        KillTimer(kStartUpTimer);
        OnDeferredStartUp();
        return;
    }
    ClassicViewMessage(this, kViewTimer, id, 0);
}

void CLaymorView::OnDeferredStartUp()
{
    if (m_startUpDone)
        return;
    m_startUpDone = true;
    if (ClassicHooks().LoadMarkerSettings)
        ClassicHooks().LoadMarkerSettings();
    if (CMainFrame* frame = MainFrame()) {
        frame->ShowWindow(platform::SW_MAXIMIZE);
        frame->UpdateCommandUI();
    }
    if (!m_startUpFile.empty() && LaymorApp())
        LaymorApp()->OpenMarkerOrBatch(m_startUpFile, nullptr);
}

bool CLaymorView::OnFrameCommand(int id)
{
    if (id == CmdDeferredStartUp) {
        OnDeferredStartUp();
        return true;
    }
    if (LaymorApp() && LaymorApp()->OnAppCommand(id))
        return true;
    if (id >= 0 && id <= 5300 && IsMarkerCommandAvailable(id)) {
        if (RunShellDialogCommand(id) || RunPlacingMoveCommand(id))
            return true;
        if (ClassicHooks().DispatchMarkerCommand)
            ClassicHooks().DispatchMarkerCommand(ClassicLayer().ClassicMainWindow, id);
        return true;
    }
    return false;
}

void CLaymorView::UpdateFrameCommand(int id, platform::CommandUI& ui)
{
    if (LaymorApp() && LaymorApp()->UpdateAppCommand(id, ui))
        return;
    ui.enabled = IsMarkerCommandAvailable(id);
    if (id == CmdSinglePieceGap)
        ui.checked = Marker().SinglePieceGapOn != 0;
    CheckStripeCommand(id, ui);
}

bool CLaymorView::DestroyWindow()
{
    KillTimer(kStartUpTimer);
    KillTimer(kPendingQuitTimer);
    return platform::Window::DestroyWindow();
}

// The classic layer asks for the start-up command once the view exists.
void PostDeferredStartUp(platform::Window* view)
{
    if (view != nullptr)
        view->SetTimer(kStartUpTimer, 0);
}

}  // namespace laymor
