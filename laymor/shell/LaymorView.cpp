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
#include "laymor/shell/StatusLine.h"
#include "platform/clock.h"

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
    default: return false;
    }
}

// The placing moves' commands: the shots of the keys, the single-piece gap switch and the
// compact arrangement with its stepping loop and stop. One table for the dispatcher.
enum PlacingCommand : int {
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

bool PlacingCommandAvailable(int id, bool* known)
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

bool RunPlacingCommand(int id)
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
    const bool placing = PlacingCommandAvailable(id, &known);
    if (known)
        return placing;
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
    default: return false;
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
        if (RunShellDialogCommand(id) || RunPlacingCommand(id))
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
