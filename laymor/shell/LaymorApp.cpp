#include "laymor/shell/LaymorApp.h"

#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

#include "finder/FinderDlg.h"
#include "misc/ComboItemList.h"
#include "misc/EmailSupport.h"
#include "misc/MiscDLL.h"
#include "import/dialogs/ImportDll.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/canvas/InfoBalloon.h"
#include "laymor/commands/BatchCommands.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/commands/OutputCommands.h"
#include "laymor/dialogs/PrintDialog.h"
#include "laymor/orders/JobLog.h"
#include "laymor/orders/MeasureTally.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/placement/CompositeGeometry.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/Squeeze.h"
#include "laymor/dialogs/MarkerVersionDialogs.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/shell/QueueExchange.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/MarkerPreview.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerPicture.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/CadExport.h"
#include "laymor/shell/CadImport.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/NesterRun.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/MarkerViews.h"
#include "laymor/shell/NestingSaves.h"
#include "laymor/shell/NestingSetup.h"
#include "laymor/shell/PreferenceSheet.h"
#include "laymor/output/PrintPage.h"
#include "laymor/tools/PieceMoving.h"
#include "laymor/tools/ToolHooks.h"
#include "platform/profile.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/SplashWindow.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/commands/ReportCommands.h"
#include "laymor/dialogs/MarkerReport.h"
#include "laymor/dialogs/RelateToStripes.h"
#include "laymor/shell/FinderLaymor.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/shell/ZoomView.h"
#include "lumdialogs/LumDialogsDLL.h"
#include "misc/MiscDLL.h"
#include "laymor/shell/ProgramWindows.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "plotter/entry/PlotterEntry.h"
#include "resources/laymor_res/laymor_res.h"
#include "tablix/ExcelSupp.h"

namespace laymor {

namespace {

enum AppCommand : int {
    CmdFileNew = 57600,
    CmdFileOpen = 57601,
    CmdFileSave = 57603,
    CmdHistory = 5301,
    CmdWebHome = 5317,
    CmdWebSupport = 5318,
    CmdSendFile = 5321,
    CmdRecentFirst = 57616,
    CmdRecentLast = 57619,
    CmdMarkerReport = 5323,
    CmdKeyboardMap = 32827,
};

// The help file's context of the keyboard map.
constexpr int kKeyboardMapHelp = 70000;

constexpr int kCorruptedFile = 61204;
constexpr int kMarkerOpenFailure = 61411;
constexpr int kSaveCommand = 13;

constexpr int kMarkerOpenFailureWhy = 61570;
constexpr int kBatchOpenFailureWhy = 61573;

// The marker could not be opened: string 61570 with the path and the reason the read gave
// (61411 with the path where it gave none).
void ReportMarkerOpenFailure(const std::string& path)
{
    char text[2048];
    const std::string& why = LastMarkerReadProblem();
    if (why.empty())
        std::snprintf(text, sizeof text, platform::ResText(kMarkerOpenFailure).c_str(), path.c_str());
    else
        std::snprintf(text, sizeof text, platform::ResText(kMarkerOpenFailureWhy).c_str(), path.c_str(),
                      why.c_str());
    platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
}

bool IsBatchPath(const std::string& path)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return strcasecmp(ext.c_str(), ".btf") == 0;
}

}  // namespace

bool SaveMarkerAs(platform::Window* owner) { return SaveMarkerAsCommand(owner); }

bool SaveMarker(platform::Window* owner) { return SaveMarkerCommand(owner); }

CLaymorApp* LaymorApp() { return ProgramWindows().app; }

void UpdateMainTitle()
{
    if (CMainFrame* frame = MainFrame())
        frame->SetWindowText(MarkerWindowTitle());
}

namespace {

CLaymorView* View()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->View() : nullptr;
}

// The commands' dispatcher and the slots it asks of the program.
void InstallCommandHooks()
{
    // Batch runs, the CAD import and the settings dialogs of the program.
    BatchCommandHooks& batch = BatchCommandSlots();
    batch.BatchDialog = [](platform::Window* owner, int continueMode) {
        return BatchDialog(owner, continueMode);
    };
    batch.BatchMessages = [](platform::Window* owner) { return BatchMessagesCommand(owner); };
    batch.ImportCadFiles = [](platform::Window* owner) { return ImportCadFilesCommand(owner); };
    batch.ExportCadFile = [](platform::Window* owner) { return ExportMarkerCommand(owner); };
    batch.Rotate = [](platform::Window* owner) { return RotateDialog(owner); };
    batch.AutoNestSetup = [](platform::Window* owner) { return AutoNestSetupDialog(owner); };
    batch.Preferences = [](platform::Window* owner) { return PreferencesCommand(owner); };
    DisplayHooks().HideItemInfo = [] { ShowInfoBalloon(-1); };
    NestingHooks().PumpMessages = [] {
        if (CLaymorView* view = View();
            view != nullptr && view->PumpMessages() != 0 && Marker().NestingBusyState != 0)
            DispatchMarkerCommand(ClassicLayer().ClassicMainWindow, kStopCommand, 0, -1);
    };
    NestingHooks().LinearUnit = [] { return Units().LinearUnit; };
    NestingHooks().CountCompositeSets = [](PieceRecord* composite, int mirrored, double angle) {
        return CountCompositeSets(composite, composite->components, mirrored != 0, angle);
    };
    MatchSlots().AskTimeBudget = [] {
        // Every fifth opening (the first, the sixth, ...) shows the intro first when asked to.
        if (PavroDialog().openings % 5 == 0 &&
            platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "PavroIntro", 0) != 0)
            ShowSplash(383, 3, ClassicLayer().ResourceModule);
        CPavroTimeDlg dialog(ClassicLayer().ClassicMainWindow);
        return ShowClassicDialog(dialog) == platform::IDOK ? PavroDialogBudget() : 0;
    };
    SqueezeSlots().ShowMessage = [](const std::string& text) {
        platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK);
    };
    MarkerCommandHooks& c = CommandHooks();
    c.ResourceModule = [] { return ClassicLayer().ResourceModule; };
    c.ProgramWindow = [](int which) -> platform::Window* {
        const ClassicLayerState& s = ClassicLayer();
        return which == 0   ? s.BoardWindow
               : which == 1 ? s.PartWindow
               : which == 2 ? s.AllSizesWindow
                            : nullptr;
    };
    c.ShowClassicDialog = [](platform::Dialog& dialog) { return ShowClassicDialog(dialog); };
    c.HideFloatingWindows = [] { HideFloatingWindows(); };
    c.BatchRunning = [] { return BatchHandOver().BatchRunning; };
    c.BatchMessagePath = [] { return BatchHandOver().BatchMessagePath; };
    c.StopBatch = [] {
        BatchHandOver().BatchRunning = 0;
        BatchHandOver().BatchFilePath.clear();
    };
    c.SwitchViewPart = [](int id) { SwitchViewPart(id); };
    c.ViewPartShown = [](int id) { return ViewPartShown(id); };
    c.NewMarker = [](platform::Window*) { return NewMarkerDocument(); };
    c.OpenMarker = [](platform::Window*) {
        std::string path;
        return ChooseMarkerToOpen(&path) && !path.empty() && LaymorApp() != nullptr &&
               LaymorApp()->OpenMarkerOrBatch(path, nullptr);
    };
    c.MergeMarkers = [](platform::Window* owner) { return MergeMarkerCommand(owner); };
    c.SaveMarker = [](platform::Window* owner) { return SaveMarkerCommand(owner) ? 1 : 0; };
    c.SaveMarkerAs = [](platform::Window* owner) { return SaveMarkerAsCommand(owner) ? 1 : 0; };
    c.SaveNestingDialog = [](platform::Window* owner, int automatic) {
        return SaveNestingDialog(owner, automatic);
    };
    c.SetAutoSaveFullMarkers = [](int on) { MarkerSettings().AutoSaveFullMarkers = on; };
    c.CloseProgram = [] {
        if (CLaymorView* view = View())
            view->PostClose();
    };
    c.ReportPiecesLeftOff = [] { laymor::ReportPiecesLeftOff(); };
    c.RunNestingLoop = [] {
        if (CLaymorView* view = View())
            view->PostNestingLoop();
    };
    c.RefreshBars = [] {
        if (CMainFrame* frame = MainFrame())
            frame->UpdateCommandUI();
    };
    OutputHooks().CurrentMarkerPath = [] { return ClassicLayer().CurrentMarkerPath; };
    OutputHooks().MarkerStatus = [] {
        std::string status;
        MarkerStatusText(status, 0, nullptr);
        return status;
    };
    ReportCommandSlots().FindAndUpdate = [](platform::Window* owner) { RunMarkerFinder(owner); };
    DisplayHooks().RelatePieceToStripesDialog = [](int item) {
        const platform::ResourceScope texts(LoadLaymorRes());
        RelatePieceToStripesDialog(ClassicLayer().ClassicMainWindow, item);
    };
    // The Print dialog; the header's first line is the marker's status line.
    c.PrintMarker = [] {
        RunPrintDialog(ClassicLayer().BoardWindow, [] {
            std::string status;
            MarkerStatusText(status, 0, nullptr);
            return status;
        });
    };
}

}  // namespace

void InstallLaymorHookSlots()
{
    InstallBoardHooks();
    InstallBoardToolHooks();
    InstallNesterLinkSlots();
    RegisterMarkerWindowClasses();
    RegisterPieceBarClasses();
    InstallMarkerViewHooks();
    PreviewSlots().PreviewPictureBytes = [] { return MarkerPreviewPictureBytes(); };
    MarkerDisplayHooks& d = DisplayHooks();
    d.ShowPieceInBar = [](int record) { ShowPieceInBar(record); };
    // The materials of a style read join the user's list of material names, each once; a
    // piece without a material names none.
    StyleHooks().RecordMaterialNames = [](const std::vector<std::string>& materials) {
        CComboItemList list;
        list.Load(LIST_MATERIAL_NAME);
        for (const std::string& material : materials)
            if (!material.empty())
                list.AddNewComboItem(CComboItem(material, "SpecialMaterialName"));
        list.Store(LIST_MATERIAL_NAME);
    };
    DisplayHooks().ZoomMarkerBack = [](int reset, int now) { BoardZoomBack(reset, now); };
    DisplayHooks().PieceMatchesMaterials = [](const PieceRecord* piece) {
        return PieceMatchesMaterial(piece, MarkerFile().MarkerMaterialName) != 0;
    };
    // The job log's tally lines in the working units.
    JobLogSlots().TallyLines = [] { return JobLogTallyLines(GetLinearUnitFactor(), GetAreaUnitFactor()); };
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
    InstallCommandHooks();
    MarkerFileSlots().LoadColorSettings = [] { LoadColorSettings(); };
    VersionDialogSlots().NewMarker = [](int withHistory) { NewMarker(withHistory); };
    VersionDialogSlots().UpdateMainTitle = [] { UpdateMainTitle(); };
    // The order dialog's workbook import names its file and sheet in the queue's import dialog.
    OrderDialogSlots().AskImportWorkbook = [](platform::Window* owner, std::string& path, int& sheet) {
        CNestImpDlg dialog(owner);
        if (dialog.DoModal() != platform::IDOK)
            return false;
        path = dialog.Path();
        sheet = dialog.Sheet();
        return true;
    };
}

CLaymorApp::CLaymorApp()
{
    ProgramWindows().app = this;
    AddCommandRows();
}

CLaymorApp::~CLaymorApp()
{
    if (ProgramWindows().app == this)
        ProgramWindows().app = nullptr;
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
    m_internet = std::make_unique<CInternetSupportAPI>(m_frame.get());
    return true;
}

int CLaymorApp::ExitInstance()
{
    DestroyClassicCursors();
    return 0;
}

bool CLaymorApp::OpenMarkerOrBatch(const std::string& path, platform::Window* owner)
{
    if (IsBatchPath(path)) {
        std::string file = path;
        if (!CheckFileAccess(file, "btf", 0)) {
            // A batch that cannot be read is said, with why, as a marker would be.
            std::string why = "the file cannot be read";
            if (std::FILE* f = OpenMarkerInputFile(file.c_str(), why))
                std::fclose(f);
            char text[2048];
            std::snprintf(text, sizeof text, platform::ResText(kBatchOpenFailureWhy).c_str(), path.c_str(),
                          why.c_str());
            platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        if (ConfirmDiscardMarker(owner))
            StartBatchFile(file);
        return false;
    }
    if (!ConfirmDiscardMarker(owner))
        return false;
    // Every open reads the file again, also the marker already open.
    if (!OpenMarkerDocument(path)) {
        ReportMarkerOpenFailure(path);
        return false;
    }
    return true;
}

namespace {

// A recent marker of the File menu, opened as the framework opens its entries: a modified
// marker asked about first; one that cannot be read is reported and leaves the list.
void OpenRecentMarker(int entry)
{
    const std::vector<std::string>& files = RecentMarkers().Files();
    platform::Window* main = ClassicLayer().ClassicMainWindow;
    if (entry < 0 || entry >= int(files.size()) || Marker().NestingBusyState != 0 ||
        BatchHandOver().BatchRunning != 0 || !ConfirmDiscardMarker(main))
        return;
    const std::string path = files[size_t(entry)];
    const int opened = OpenMarkerFile(main, path, 1);
    SetNestingWorldStale(1);
    if (opened)
        return;
    RecentMarkers().Remove(path);
    ReportMarkerOpenFailure(path);
}

// Send File: the marker's file offered in a new mail (a message without one when the marker
// has no readable file); a modified marker is asked about first.
void SendMarkerFile()
{
    if (!ConfirmDiscardMarker(nullptr))
        return;
    CEmailSupportApi mail(nullptr);
    const std::string path = ClassicLayer().CurrentMarkerPath;
    if (!path.empty() && access(path.c_str(), R_OK) == 0)
        mail.NewMessage(GetMarkerFileTitle(path), path, 1);
    else
        mail.NewMessage(1);
}

}  // namespace

void CLaymorApp::AddCommandRows()
{
    const auto idle = [] { return Marker().NestingBusyState == 0 && BatchHandOver().BatchRunning == 0; };
    platform::CommandTable& t = m_commands;
    for (int id = CmdRecentFirst; id <= CmdRecentLast; ++id)
        t.AddRow(
            id,
            [](int cmd) {
                OpenRecentMarker(cmd - CmdRecentFirst);
                return true;
            },
            [idle](int cmd, platform::CommandUI& ui) {
                ui.text = RecentMarkers().MenuText(cmd - CmdRecentFirst, &ui.enabled);
                ui.enabled = ui.enabled && idle();
            });
    const auto whenIdle = [idle](int, platform::CommandUI& ui) { ui.enabled = idle(); };
    t.AddRow(
        CmdFileNew,
        [](int) {
            NewMarkerDocument();
            return true;
        },
        whenIdle);
    t.AddRow(
        CmdFileOpen,
        [this](int) {
            std::string path;
            if (!ChooseMarkerToOpen(&path) || path.empty())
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
        },
        whenIdle);
    t.AddAction(CmdWebHome, [this] {
        if (m_internet)
            m_internet->OnWebHome();
    });
    t.AddAction(CmdWebSupport, [this] {
        if (m_internet)
            m_internet->OnWebSupport();
    });
    t.AddAction(CmdSendFile, SendMarkerFile);
    t.AddAction(
        CmdFileSave,
        [] {
            DispatchMarkerCommand(ClassicLayer().ClassicMainWindow, kSaveCommand, 0, GetSelectedPieceIndex());
        },
        [idle](platform::CommandUI& ui) {
            // Nothing to save without pieces or placed items.
            ui.enabled = idle() && (Marker().Pieces.count > 0 || Marker().Items.count > 0);
        });
    t.AddRow(
        CmdHistory,
        [this](int) {
            // The marker's stored versions; opening one replaces the marker, so a modified
            // marker is asked about first.
            if (CVersionsData* history = MarkerReadWrite().History();
                history && ConfirmDiscardMarker(nullptr)) {
                CVersionsDlgLaymor dialog(history, m_frame.get());
                if (dialog.DoModal())
                    Marker().MarkerModified = 1;
                UpdateMainTitle();
                UpdateBoardView();
            }
            return true;
        },
        [idle](int, platform::CommandUI& ui) {
            ui.enabled = idle() && Marker().Pieces.count > 0 && MarkerReadWrite().History() != nullptr;
        });
    t.AddAction(
        CmdMarkerReport,
        [] {
            RunMarkerReport(ClassicLayer().ClassicMainWindow, ClassicLayer().CurrentMarkerPath,
                            LoadLaymorRes());
        },
        [idle](platform::CommandUI& ui) { ui.enabled = idle() && Marker().Items.count > 0; });
    t.AddAction(CmdKeyboardMap, [] { ShowLaymorHelp(kKeyboardMapHelp); });
}

bool CLaymorApp::OnAppCommand(int id) { return m_commands.Run(id); }

bool CLaymorApp::UpdateAppCommand(int id, platform::CommandUI& ui) { return m_commands.UpdateState(id, ui); }

}  // namespace laymor
