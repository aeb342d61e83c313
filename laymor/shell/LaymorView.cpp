#include "laymor/shell/LaymorView.h"

#include <vector>

#include "laymor/dialogs/ColorsDialog.h"
#include "laymor/dialogs/MarkerArrayDialog.h"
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
#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/BundleOrientation.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/MarkerDuplication.h"
#include "laymor/marker/MirroredPieces.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceJoining.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/SizeSubstitution.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/clock.h"
#include "platform/keys.h"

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

// The marker tools' commands (grouping, bundles and sizes, tilt, duplicates and arrays,
// mirrored, hole and joined pieces): id, what it runs and when it is enabled. The view
// routes them itself until the classic command dispatcher takes them.
struct MarkerToolCommand {
    int id;
    void (*run)();
    bool (*enabled)();
};

bool ToolsIdle() { return Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0; }
bool HasItems() { return ToolsIdle() && Marker().Items.count > 0; }
bool ShiftHeld() { return (platform::HeldKeyModifiers() & platform::MK_SHIFT) != 0; }
bool HasSelectedItem()
{
    for (int i = 0; i < Marker().Items.count; ++i)
        if (ItemAt(i)->flags & ItemSelected)
            return true;
    return false;
}
bool HasPieceInBar() { return ToolsIdle() && GetSelectedPieceIndex() >= 0; }

void RunBlockFuse(int kind, bool fuse)
{
    PushUndoSnapshot(0);
    if (BlockFuseSelection(kind, fuse ? 1 : 0)) {
        DetectIntersections(0, 0, 0);
        CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 0, 0);
        SetNestingWorldStale(1);
    }
}

void PlaceOneBundle()
{
    const int index = GetSelectedPieceIndex();
    if (index < 0)
        return;
    SelectSizeForPlacing(index);
    // The marked pieces first: placing one selects it alone in the bar.
    std::vector<const PieceRecord*> marked;
    for (int k = 0; k < Marker().Pieces.count; ++k)
        if (PieceAt(k)->selected)
            marked.push_back(PieceAt(k));
    for (const PieceRecord* piece : marked)
        if (const int k = FindPieceIndex(piece); k >= 0)
            PlacePieceOnMarker(k, 0, 1, 0, 1, 1);
}

const MarkerToolCommand kMarkerToolCommands[] = {
    {36, [] { RunBlockFuse(BlockRectangle, ShiftHeld()); }, [] { return HasItems() && HasSelectedItem(); }},
    {37, [] { RunBlockFuse(BlockThrifty, false); }, [] { return HasItems() && HasSelectedItem(); }},
    {38, [] { RunBlockFuse(BlockUnion, false); }, [] { return HasItems() && HasSelectedItem(); }},
    {39, [] { SelectWholeBundle(); }, [] { return HasItems() && HasSelectedItem(); }},
    {40,
     [] {
         PushUndoSnapshot(0);
         UnifyBundleOrientation(1, 1);
     },
     [] { return HasItems() && HasSelectedItem(); }},
    {5215,
     [] {
         PushUndoSnapshot(0);
         UnifyBundleOrientation(1, 0);
     },
     HasItems},
    {5216, [] { TiltSelectedItem(1); }, [] { return HasItems() && Marker().TiltStep >= 0.001; }},
    {5217, [] { TiltSelectedItem(0); }, [] { return HasItems() && Marker().TiltStep >= 0.001; }},
    {5250, [] { SyncItemSelection(); }, HasItems},
    {5232, PlaceOneBundle, HasPieceInBar},
    {5252, [] { SubstituteSize(1, -1, 0); }, [] { return ToolsIdle() && QuerySubstituteSize(1) >= 0; }},
    {5253, [] { SubstituteSize(0, -1, 0); }, [] { return ToolsIdle() && QuerySubstituteSize(0) >= 0; }},
    {5254, [] { SubstituteSize(-1, -1, 0); }, [] { return ToolsIdle() && QuerySubstituteSize(0) >= 0; }},
    {61,
     [] {
         PushUndoSnapshot(0);
         DuplicateMarker();
         UpdateItemBundleNumbers();
     },
     HasItems},
    {83,
     [] {
         PushUndoSnapshot(0);
         DuplicateSelection(!ShiftHeld());
     },
     [] { return HasItems() && HasSelectedItem(); }},
    {5136,
     [] {
         PushUndoSnapshot(0);
         ShowClassicDialog(ClassicLayer().BoardWindow, MarkerArrayDlgProc, "MARKER_ARRAY");
         CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 1, 1);
     },
     [] { return HasItems() && HasSelectedItem(); }},
    {86, [] { FlipPieceInBar(1); }, HasPieceInBar},
    {87, [] { FlipPieceInBar(0); }, HasPieceInBar},
    {5160, [] { MakeHolePiece(GetSelectedPieceIndex()); }, HasPieceInBar},
    {5219, [] { JoinSelectedPieces(); }, [] { return ToolsIdle() && GetSelectedPieceIndex() == -2; }},
};

const MarkerToolCommand* FindMarkerToolCommand(int id)
{
    for (const MarkerToolCommand& c : kMarkerToolCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool RunMarkerToolCommand(int id)
{
    const MarkerToolCommand* c = FindMarkerToolCommand(id);
    if (c == nullptr)
        return false;
    if (c->enabled()) {
        c->run();
        UpdateBoardView();
    }
    return true;
}

bool RunShellDialogCommand(int id)
{
    if (RunMarkerToolCommand(id))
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
    default: {
        const MarkerToolCommand* tool = FindMarkerToolCommand(id);
        return tool != nullptr && tool->enabled();
    }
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
