#include "laymor/shell/LaymorView.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/shell/MarkerViews.h"

#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/MultipleNesting.h"
#include "laymor/shell/NesterRun.h"
#include "laymor/shell/NestingSaves.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/tools/MeasureMarks.h"
#include <utility>

#include "platform/changes.h"
#include "platform/clock.h"
#include "platform/keys.h"

namespace laymor {

namespace {

// The deferred start-up waits for the event loop as a posted command did.
constexpr int kStartUpTimer = kStartUpCommand;
// The quit kept during a long operation, carried out from the event loop once it ended.
constexpr int kPendingQuitTimer = 22223;
constexpr int kBarUpdatePeriodMs = 1000;
constexpr int kExportCommand = 15;  // File > Export to CAD/CAM files...

// The pressed tool buttons and the shoot setup shown checked.
bool BoardToolModeChecked(int id)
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
    case 5020: return t.ShootMode == ShootWithRotation;
    case 5022: return t.ShootMode == ShootIntoHole;
    default: return false;
    }
}

bool RunBoardToolMode(int id)
{
    if (BoardToolModeAvailable(id) <= 0)
        return false;
    EraseMeasureMarks();  // a tool change takes the measuring marks off the board
    // The popup's adjust, flip and turn commands work in place while Ctrl is held.
    const unsigned keys = (platform::HeldKeyModifiers() & platform::MK_CONTROL) ? kKeyCtrl : 0u;
    if (!SetBoardToolMode(id, nullptr, keys, BatchHandOver().BatchRunning))
        return false;
    RefreshMenuChecks();
    return true;
}

}  // namespace

// ---- Board tool modes: ids 0-5300 go to SetBoardToolMode first, then to the dispatcher.
int BoardToolModeAvailable(int id)
{
    const MarkerState& m = Marker();
    const bool free = m.NestingBusyState == 0 && BatchHandOver().BatchRunning == 0;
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
    case 5024: return free;
    case 5020: return free && m.StripeAdjust == 0;
    case 4538:
    case 4539:
    case 4540:
    case 4541:
    case 4542:
    case 4543:
    case 4544:
    case 5006: return free && CurrentToolMode() != ToolCutOrder && m.Items.count > 0;
    default: return -1;
    }
}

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

bool IsMarkerCommandAvailable(int id)
{
    if (const int mode = BoardToolModeAvailable(id); mode >= 0)
        return mode > 0;
    if (id == 57600 || id == 57601)
        return true;
    return id >= 0 && id <= 5300 && MarkerCommandAvailable(id, GetSelectedPieceIndex());
}

CLaymorView::CLaymorView()
{
    platform::CommandTable& t = m_commands;
    t.AddAction(CmdDeferredStartUp, [this] { OnDeferredStartUp(); });
    t.AddAction(CmdRunNesting, [this] { RunNestingLoop(); });
    t.AddAction(
        CmdShowNestingResults,
        [this] {
            if (CanShowNestingResults())
                RunNestResultsDialog(nullptr);
        },
        [this](platform::CommandUI& ui) { ui.enabled = CanShowNestingResults(); });
    t.AddRow(
        CmdNestQueue,
        [](int id) {
            if (MenuItemEnabled(id, ShellMenuFacts()) != 0)
                ToggleNestQueue();
            return true;
        },
        [](int id, platform::CommandUI& ui) {
            ui.enabled = MenuItemEnabled(id, ShellMenuFacts()) != 0;
            ui.checked = NestQueueShown();
        });
}

bool CLaymorView::CreateView(platform::Window* frame)
{
    if (!CreateWindowFrom(platform::DialogTemplate{"view", {0, 0, 0, 0}, {}, false}, frame))
        return false;
    ShowWindow(platform::SW_SHOW);
    MarkerViewCreated(this);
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
    MarkerViewResized(this);
}

void CLaymorView::PostStopMessage()
{
    if (InLongOperation())
        ++m_pendingStops;
}

int CLaymorView::PumpMessages()
{
    // Held work shows what it has done so far; its pass comes when it is over.
    ShowHeldMarkerChanges();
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

// The views hear a long operation's changes once, when it is over, not at each pump.
CLaymorView::LongOperation::LongOperation(CLaymorView& view) : m_view(view)
{
    ++m_view.m_operations;
    platform::Changes().Hold();
}

CLaymorView::LongOperation::~LongOperation()
{
    platform::Changes().Release();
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
    if (id == CmdRunNesting) {
        KillTimer(CmdRunNesting);
        RunNestingLoop();
        ReleaseRunHold();
        return;
    }
    MarkerViewTimer(id);
}

void CLaymorView::OnDeferredStartUp()
{
    if (m_startUpDone)
        return;
    m_startUpDone = true;
    LoadMarkerSettings();
    if (CMainFrame* frame = MainFrame()) {
        frame->ShowWindow(platform::SW_MAXIMIZE);
        frame->UpdateCommandUI();
    }
    if (!m_startUpFile.empty() && LaymorApp())
        LaymorApp()->OpenMarkerOrBatch(m_startUpFile, nullptr);
}

bool CLaymorView::CanShowNestingResults() const
{
    return BatchHandOver().BatchRunning == 0 && Marker().NestingBusyState == 0 &&
           MarkerPaint().BoardToolMode != kCutPlotOrderToolMode && HasStoredNestResults();
}

bool CLaymorView::OnFrameCommand(int id)
{
    const platform::HeldChanges held;
    if (LaymorApp() && LaymorApp()->OnAppCommand(id))
        return true;
    if (m_commands.Run(id))
        return true;
    if (BoardToolModeAvailable(id) >= 0) {
        RunBoardToolMode(id);
        return true;
    }
    if (id >= 0 && id <= 5300) {
        // Stop reaches a run in progress even when its menu state is not refreshed yet.
        if (id == kStopCommand)
            EngineNesting().StopRequested = 1;
        if (id == kStopCommand || IsMarkerCommandAvailable(id))
            DispatchMarkerCommand(ClassicLayer().ClassicMainWindow, id, 0, GetSelectedPieceIndex());
        return true;
    }
    return false;
}

void CLaymorView::PostNestingLoop()
{
    if (!IsWindow())
        return;
    SetTimer(CmdRunNesting, 0);
    if (!std::exchange(m_runHeld, true))
        platform::Changes().Hold();
}

void CLaymorView::ReleaseRunHold()
{
    if (std::exchange(m_runHeld, false))
        platform::Changes().Release();
}

void CLaymorView::PostClose()
{
    if (IsWindow())
        SetTimer(kPendingQuitTimer, 0);
}

void CLaymorView::RunNestingLoop()
{
    if (m_nestingLoop)
        return;
    m_nestingLoop = true;
    if (OutsideNesterChosen() && Marker().NestingBusyState == 1) {
        // External methods hand the job to the outside nester.
        LongOperation op(*this);
        RunOutsideNester();
        m_nestingLoop = false;
        return;
    }
    {
        LongOperation op(*this);
        platform::EscapeKeyPressed();  // an Escape pressed before the run does not stop it
        while (Marker().NestingBusyState != 0) {
            NestingStep();
            const bool stop = PumpMessages() != 0 || platform::EscapeKeyPressed();
            if (stop && Marker().NestingBusyState != 0)
                DispatchMarkerCommand(ClassicLayer().ClassicMainWindow, kStopCommand, 0, -1);
        }
        NestingStep();
    }
    m_nestingLoop = false;
    // A run that placed, moved or took off no piece (nothing to nest, no better place found,
    // stopped at once) leaves no step that Undo would take to no effect.
    DropRunStepIfUnchanged();
    // The nesting a batch ended on is over: the batch's message file ends.
    EndBatchAfterItsNesting();
    // The views waited for the run's end.
    if (MarkerViewsStale())
        RefreshMarkerViews();
    if (CMainFrame* frame = MainFrame())
        frame->UpdateCommandUI();
}

void CLaymorView::UpdateFrameCommand(int id, platform::CommandUI& ui)
{
    if (LaymorApp() && LaymorApp()->UpdateAppCommand(id, ui))
        return;
    if (m_commands.UpdateState(id, ui))
        return;
    if (const int mode = BoardToolModeAvailable(id); mode >= 0) {
        ui.enabled = mode > 0;
        ui.checked = BoardToolModeChecked(id);
        return;
    }
    ui.enabled = IsMarkerCommandAvailable(id);
    ui.checked = id >= 0 && id <= 5300 && MarkerCommandChecked(id);
    // Export wants a piece on the marker unless the settings allow exporting none.
    if (id == kExportCommand)
        ui.enabled = ui.enabled && MenuItemEnabled(id, ShellMenuFacts()) != 0;
}

bool CLaymorView::DestroyWindow()
{
    KillTimer(kStartUpTimer);
    KillTimer(kPendingQuitTimer);
    KillTimer(CmdRunNesting);
    ReleaseRunHold();
    return platform::Window::DestroyWindow();
}

// The classic layer asks for the start-up command once the view exists.
void PostDeferredStartUp(platform::Window* view)
{
    if (view != nullptr)
        view->SetTimer(kStartUpTimer, 0);
}

}  // namespace laymor
