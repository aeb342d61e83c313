#include "laymor/canvas/BoardTransform.h"
#include "laymor/tools/PieceMoving.h"
#include "laymor/tools/ToolHooks.h"
#include "laymor/shell/LaymorApp.h"

#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "finder/FinderDlg.h"
#include "import/dialogs/ImportDll.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/dialogs/MarkerVersionDialogs.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/SplashWindow.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/shell/ZoomView.h"
#include "lumdialogs/LumDialogsDLL.h"
#include "misc/MiscDLL.h"
#include "platform/StateReset.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "plotter/entry/PlotterEntry.h"
#include "resources/laymor_res/laymor_res.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

CLaymorApp* g_app = nullptr;

void ForgetApp() { g_app = nullptr; }
VELMORA_STATE_RESET(Shell, ForgetApp);

enum AppCommand : int {
    CmdFileNew = 57600,
    CmdFileOpen = 57601,
    CmdFileSave = 57603,
    CmdHistory = 5301,
};

constexpr int kCorruptedFile = 61204;
constexpr int kMarkerOpenFailure = 61411;
constexpr int kSaveMarkerTitle = 10130;
constexpr int kSaveMarkerFailure = 10336;

bool IsBatchPath(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return strcasecmp(ext.c_str(), ".btf") == 0;
}

bool Readable(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The marker the user chooses, or empty when the dialog was cancelled.
std::string ChooseMarkerToOpen(platform::Window* owner)
{
    const std::string filter = platform::ResText(10127) + "|*.dsp;*.DSP||";
    platform::FileDialog dialog(true, "dsp", "", platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY,
                                filter.c_str(), owner);
    dialog.m_ofn.title = platform::ResText(10126);
    return dialog.DoModal() == platform::IDOK ? dialog.GetPathName() : std::string();
}

// The path the user chooses to save the marker to, or empty when the dialog was cancelled.
std::string ChooseMarkerToSave(platform::Window* owner)
{
    const std::string filter = platform::ResText(10127) + "|*.dsp;*.DSP||";
    const std::string& current = ClassicLayer().CurrentMarkerPath;
    platform::FileDialog dialog(false, "dsp", current.c_str(),
                                platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY, filter.c_str(),
                                owner);
    dialog.m_ofn.title = platform::ResText(kSaveMarkerTitle);
    if (dialog.DoModal() != platform::IDOK)
        return {};
    std::string path = dialog.GetPathName();
    if (!path.empty() && std::filesystem::path(path).extension().empty())
        path += ".dsp";
    return path;
}

bool WriteMarkerTo(const std::string& path)
{
    if (!SaveMarkerFile(path.c_str())) {
        platform::ShowMessage(platform::ResText(kSaveMarkerFailure) + "\n" + path, ClassicLayer().AppName,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    Marker().MarkerModified = 0;
    ClassicLayer().CurrentMarkerPath = path;
    if (ClassicHooks().SetMarkerFilePath)
        ClassicHooks().SetMarkerFilePath(path);
    UpdateMainTitle();
    return true;
}

}  // namespace

bool SaveMarkerAs(platform::Window* owner)
{
    const std::string path = ChooseMarkerToSave(owner);
    return !path.empty() && WriteMarkerTo(path);
}

bool SaveMarker(platform::Window* owner)
{
    const std::string& path = ClassicLayer().CurrentMarkerPath;
    if (path.empty())
        return SaveMarkerAs(owner);
    return WriteMarkerTo(path);
}

CLaymorApp* LaymorApp() { return g_app; }

void UpdateMainTitle()
{
    if (CMainFrame* frame = MainFrame())
        frame->SetWindowText(MarkerWindowTitle());
}

void InstallLaymorHookSlots()
{
    InstallClassicLayerHooks();
    RegisterMarkerWindowClasses();
    RegisterPieceBarClasses();
    ClassicLayerHooks& h = ClassicHooks();
    InstallZoomViewHooks();
    h.LoadMarkerSettings = [] { LoadMarkerSettings(); };
    h.LayoutMarkerWindows = [](platform::Window* view, int recompute) {
        LayoutMarkerWindows(view, recompute);
    };
    h.UpdateSpreadScroll = [](int rearrange) { UpdateSpreadScroll(rearrange); };
    DisplayHooks().RefreshSpreadWindow = [] { UpdateSpreadScroll(1); };
    h.SetMarkerFilePath = [](const std::string& path) { SetMarkerFilePath(path); };
    DisplayHooks().UpdateStatusLine = [] { UpdateStatusLine(nullptr); };
    MarkerDisplayHooks& d = DisplayHooks();
    d.RefreshMarkerWindows = [](int bar, int spread, int list) { RefreshMarkerWindows(bar, spread, list); };
    d.RepaintPieceBarEntry = [](int record) { RepaintPieceBarEntry(record); };
    d.PieceBarOnPieceRemoved = [](int removed) { PieceBarOnPieceRemoved(removed); };
    d.PieceBarOnStyleRemoved = [](int style) { PieceBarOnStyleRemoved(style); };
    d.UpdatePieceBarScrollRange = [] { UpdatePartsScroll(); };
    d.PieceBarAddPiece = [](int record) { PieceBarAddPiece(record); };
    d.PieceBarRemovePiece = [](int record) { PieceBarRemovePiece(record); };
    d.ShowPieceInBar = [](int record) { ShowPieceInBar(record); };
    StyleHooks().PieceBarAddPiece = [](int record) { PieceBarAddPiece(record); };
    DisplayHooks().ZoomMarkerBack = [](int reset, int now) { BoardZoomBack(reset, now); };
    h.RunStartUpCommand = [](platform::Window* view) { PostDeferredStartUp(view); };
    DisplayHooks().PieceMatchesMaterials = [](const PieceRecord* piece) {
        return PieceMatchesMaterial(piece, MarkerFile().MarkerMaterialName) != 0;
    };
    h.SaveMarker = [](platform::Window* owner) { return SaveMarker(owner); };
    DisplayHooks().PrintingInProgress = [] { return BoardTransform().printJobActive; };
    ToolHooks& tools = BoardToolHooks();
    tools.BatchRunning = [] { return BatchHandOver().BatchRunning != 0; };
    tools.ManualStep = [] { return MarkerSettings().ShiftManualStep; };
    tools.PieceWindowsVisible = [] {
        for (platform::Window* w : {ClassicLayer().PartWindow, ClassicLayer().AllSizesWindow})
            if (w != nullptr && w->IsWindow() && w->IsWindowVisible())
                return true;
        return false;
    };
    tools.RefreshPieceBarEntry = [](int record, int recount, int composites) {
        RefreshPieceBarEntry(record, recount, composites);
    };
    tools.UpdatePartsWindow = [] { UpdateMarkerWindow(ClassicLayer().PartsWindow); };
    h.ShowSplash = [](int bitmapId, int seconds) {
        ShowSplash(bitmapId, seconds, ClassicLayer().ResourceModule);
    };
    MarkerFileSlots().LoadColorSettings = [] { LoadColorSettings(); };
    VersionDialogSlots().NewMarker = [](int withHistory) { NewMarker(withHistory); };
    VersionDialogSlots().UpdateMainTitle = [] { UpdateMainTitle(); };
    h.CleanMenu = [] {
        if (CMainFrame* frame = MainFrame()) {
            std::vector<platform::MenuItem> menu = frame->GetMenu();
            CleanMenu(menu, ClassicLayer().AppName);
            frame->SetMenu(std::move(menu));
        }
    };
}

CLaymorApp::CLaymorApp() { g_app = this; }

CLaymorApp::~CLaymorApp()
{
    if (g_app == this)
        g_app = nullptr;
}

bool CLaymorApp::InitInstance(const std::string& commandLine)
{
    // The companion libraries, then the program's resources.
    InitLUMDlgsDLL();
    InitMiscDLL();
    InitFinderDLL();
    InitPlotDLL();
    InitImportDLL();
    InitTablixDLL();
    const platform::ResModule res = LoadLaymorRes();
    InstallLaymorHookSlots();
    // The version history of the marker, kept by the marker's reader and writer.
    if (MarkerReadWrite().History() == nullptr)
        MarkerReadWrite().CreateVersionsData();
    if (!InitClassicLayer(res, nullptr))
        return false;
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->CreateMainFrame())
        return false;
    // The command line names a file: the deferred start-up opens it from the event loop.
    std::string file = commandLine;
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
        file = file.substr(1, file.size() - 2);
    if (m_frame->View())
        m_frame->View()->StartUpFile() = file;
    return true;
}

int CLaymorApp::ExitInstance()
{
    DestroyClassicCursors();
    return 0;
}

bool CLaymorApp::OpenMarkerOrBatch(const std::string& path, platform::Window* owner)
{
    if (IsBatchPath(path) && Readable(path) && ConfirmDiscardMarker(owner)) {
        BatchHandOverState& b = BatchHandOver();
        b.BatchFilePath = path;
        b.BatchRunning = 1;
        if (ClassicHooks().RunBatchFile)
            ClassicHooks().RunBatchFile(path);
        return false;
    }
    if (!ConfirmDiscardMarker(owner))
        return false;
    PrepareMarkerReplace();
    NewMarker(1);
    // Every open reads the file again, also the marker already open.
    if (!ReadMarkerFile(path.c_str(), 0)) {
        NewMarker(1);
        char text[1024];
        std::snprintf(text, sizeof text, platform::ResText(kMarkerOpenFailure).c_str(), path.c_str());
        platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    SetMarkerFilePath(path);
    RebuildPieceBar();
    // A loaded marker lays the windows out anew, the spread's share computed afresh.
    if (ClassicHooks().LayoutMarkerWindows)
        ClassicHooks().LayoutMarkerWindows(ClassicLayer().ClassicMainWindow, 1);
    // Pieces beyond the marker's end (a marker saved by another program) make it longer.
    if (IsMarkerDefined())
        FitItemsToMarker(1, 0);
    BoardZoomBack(1, 0);
    UpdateStatusLine(nullptr);
    UpdateMainTitle();
    if (CMainFrame* frame = MainFrame())
        frame->UpdateCommandUI();
    return true;
}

bool CLaymorApp::OnAppCommand(int id)
{
    switch (id) {
    case CmdFileNew:
        if (ConfirmDiscardMarker(m_frame.get())) {
            PrepareMarkerReplace();
            NewMarker(1);
            ClassicLayer().CurrentMarkerPath.clear();
            UpdateMainTitle();
            UpdateBoardView();
        }
        return true;
    case CmdFileOpen: {
        const std::string path = ChooseMarkerToOpen(m_frame.get());
        if (path.empty())
            return true;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) {
            platform::ShowMessage(platform::ResText(kCorruptedFile) + path, ClassicLayer().AppName,
                                  platform::MB_OK | platform::MB_ICONWARNING);
            return true;
        }
        // An empty file is ignored.
        if (size > 0)
            OpenMarkerOrBatch(path, nullptr);
        return true;
    }
    case CmdFileSave: SaveMarker(m_frame.get()); return true;
    case CmdHistory:
        // The marker's stored versions; opening one replaces the marker, so a modified
        // marker is asked about first.
        if (CVersionsData* history = MarkerReadWrite().History(); history && ConfirmDiscardMarker(nullptr)) {
            CVersionsDlgLaymor dialog(history, m_frame.get());
            if (dialog.DoModal())
                Marker().MarkerModified = 1;
            UpdateMainTitle();
            UpdateBoardView();
        }
        return true;
    default: return false;
    }
}

bool CLaymorApp::UpdateAppCommand(int id, platform::CommandUI& ui)
{
    switch (id) {
    case CmdFileNew:
    case CmdFileOpen:
        ui.enabled = Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0;
        return true;
    case CmdHistory:
        ui.enabled = Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0 &&
                     Marker().Pieces.count > 0 && MarkerReadWrite().History() != nullptr;
        return true;
    case CmdFileSave:
        // Nothing to save without pieces or placed items.
        ui.enabled = Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0 &&
                     (Marker().Pieces.count > 0 || Marker().Items.count > 0);
        return true;
    default: return false;
    }
}

}  // namespace laymor
