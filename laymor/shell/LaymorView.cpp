#include "laymor/shell/LaymorView.h"

#include "laymor/dialogs/ColorsDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/MarkerDisplaySheet.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/dialogs/SettingsDialogs.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/tools/BoardGroups.h"
#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardRotation.h"
#include "laymor/tools/BoardTools.h"
#include "platform/clock.h"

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

// ---- Board tool commands, routed here until the command dispatcher takes them. -------
// Each id with the function it runs; BoardToolCommandAvailable holds their guards.
bool BoardToolCommandIdle()
{
    return Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0 &&
           CurrentToolMode() != ToolCutOrder;
}

bool RunBoardToolCommand(int id)
{
    if (SetBoardToolMode(id, nullptr, 0, BatchHandOver().BatchRunning)) {
        RefreshMenuChecks();
        return true;
    }
    constexpr double kQuarter = 1.5707963267948966;
    switch (id) {
    case 32: FixSelectedItems(-1); break;
    case 33: FixSelectedItems(1); break;
    case 34: FixSelectedItems(0); break;
    case 35: StripeAdjustGroup(); break;
    case 5118: AlignSelectedItems(-1); break;
    case 5119: AlignSelectedItems(1); break;
    case 5120: AlignSelectedItems(2); break;
    case 5121: AlignSelectedItems(3); break;
    case 5122: AlignSelectedItems(4); break;
    case 5123: AlignSelectedItems(-2); break;
    case 5124: AlignSelectedItems(-3); break;
    case 5149: AlignAndShootSelection(1); break;
    case 5150: AlignAndShootSelection(3); break;
    case 5151: AlignAndShootSelection(2); break;
    case 5152: AlignAndShootSelection(4); break;
    case 5177: ToggleCutPlotOrder(); break;
    case 5111:
    case 5112:
        PushUndoSnapshot(1);
        RotateSelectedItems(id == 5111 ? kQuarter : 2.0 * kQuarter, 1, 1, 0);
        break;
    default: return false;
    }
    Marker().MarkerModified = 1;
    CallDisplay(DisplayHooks().InvalidateBoard);
    RefreshMenuChecks();
    return true;
}

// -1 for ids that are not board tool commands.
int BoardToolCommandAvailable(int id)
{
    const MarkerState& m = Marker();
    switch (id) {
    case 310:
    case 5000:
    case 5002:
    case 5003:
    case 5113:
    case 5182:
    case 5008:
    case 5010:
    case 5012:
    case 5014:
    case 5016:
    case 5018:
    case 5022:
    case 5024: return m.NestingBusyState == 0 && BatchHandOver().BatchRunning == 0;
    case 5020: return m.NestingBusyState == 0 && BatchHandOver().BatchRunning == 0 && m.StripeAdjust == 0;
    case 4538:
    case 4539:
    case 4540:
    case 4543:
    case 4541:
    case 4544:
    case 5006:
    case 4542:
    case 5111:
    case 5112:
    case 32:
    case 33:
    case 5118:
    case 5119:
    case 5120:
    case 5121:
    case 5122:
    case 5123:
    case 5124: return BoardToolCommandIdle() && m.Items.count > 0;
    case 34: return BoardToolCommandIdle() && m.Items.count > 0;
    case 35: return BoardToolCommandIdle() && m.StripeAdjust != 0;
    case 5149:
    case 5150:
    case 5151:
    case 5152: return BoardToolCommandIdle() && m.Items.count > 0;
    case 5177: return m.NestingBusyState == 0 && BatchHandOver().BatchRunning == 0 && m.Items.count > 0;
    default: return -1;
    }
}
// The pressed tool buttons and the shoot setup shown checked.
bool BoardToolCommandChecked(int id)
{
    const BoardToolState& t = BoardTools();
    switch (id) {
    case 5002:
    case 5008:
    case 5010:
    case 5012:
    case 5014:
    case 5016:
    case 5024: return t.ToolButtonState[static_cast<std::size_t>(id - 5000)] != 0;
    case 5018: return t.ShootMode == ShootNormal;
    case 5177: return CurrentToolMode() == ToolCutOrder;
    case 5020: return t.ShootMode == ShootWithRotation;
    case 5022: return t.ShootMode == ShootIntoHole;
    default: return false;
    }
}
// ---- end of the board tool commands ----------------------------------------------------

}  // namespace

MenuFacts ShellMenuFacts()
{
    MenuFacts f;
    const ClassicLayerState& c = ClassicLayer();
    f.batchRunning = BatchHandOver().BatchRunning;
    f.sizeListShown = WindowLayout().SizeListShown;
    f.pieceBarShown = WindowLayout().PieceBarShown;
    f.spreadExists = c.SpreadWindow != nullptr;
    f.spreadShown = c.SpreadShown;
    f.autoSaveFullMarkers = MarkerSettings().AutoSaveFullMarkers;
    f.singlePieceGap = Marker().SinglePieceGapOn;
    f.exportNestInd = MarkerSettings().ExportNestInd;
    f.undoPosition = Undo().current;
    f.undoCount = Undo().size;
    f.batchMessageSet = !BatchHandOver().BatchMessagePath.empty();
    return f;
}

void RefreshMenuChecks() { UpdateMenuChecks(MainFrame(), ShellMenuFacts()); }

namespace {

bool RunShellDialogCommand(int id)
{
    if (RunBoardToolCommand(id))
        return true;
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

}  // namespace

bool IsMarkerCommandAvailable(int id)
{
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
    default: return BoardToolCommandAvailable(id) > 0;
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
        if (RunShellDialogCommand(id))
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
    if (BoardToolCommandAvailable(id) >= 0)
        ui.checked = BoardToolCommandChecked(id);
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
