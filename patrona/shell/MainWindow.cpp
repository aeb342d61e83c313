#include "patrona/output/OutputHooks.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/shell/MainWindow.h"

#include <cstdlib>
#include <optional>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/InternalsCopy.h"
#include "patrona/dialogs/BubbleInfoDlg.h"
#include "patrona/dialogs/NotchDefaultsDlg.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/dialogs/PdRuleDlg.h"
#include "patrona/dialogs/MeasureValuesDlg.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/CutTool.h"
#include "patrona/edittools/ParallelContour.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/DigitizerSettingsDlg.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/shell/ColoursDlg.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/shell/DesignVersions.h"
#include "patrona/shell/DockBars.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/dialogs/LineEndDlg.h"
#include "patrona/dialogs/ToolWindows.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "patrona/shell/FontsDlg.h"
#include "patrona/shell/PreferencesDlg.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/shell/SnapSettingsDlg.h"
#include "patrona/shell/TemplateBars.h"
#include "patrona/shell/PieceStepping.h"
#include "patrona/shell/ViewToggles.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/dialogs/ScalePercentDlg.h"
#include "patrona/edittools/TemplatePlacementTool.h"
#include "patrona/canvas/ToolCommands.h"
#include "platform/framelayout.h"
#include "platform/HookSlots.h"
#include "platform/help.h"
#include "platform/profile.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/piece/Element.h"
#include "platform/StateReset.h"
#include "lumdialogs/ToolBarSheet.h"
#include "resources/patrona_res/patrona_res.h"

CMainWindowSettings& MainWindowSettings()
{
    static CMainWindowSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Shell, MainWindowSettings);

namespace {

// What the main window keeps of the design it shows and of its settings, fresh again on
// the program's reset.
struct CMainWindowState {
    std::string designPath;
    std::string backupPath;
    int readOnly = 0;
    platform::Window* messageBoxOwner = nullptr;
};
CMainWindowState& MainWindowState()
{
    static CMainWindowState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, MainWindowState);

std::string ResOr(int id, const char* fallback)
{
    auto s = platform::LoadResString(id);
    return s && !s->empty() ? *s : std::string(fallback);
}

// Where the bars' arrangement is kept between runs.
constexpr const char* LayoutSection = "Custom80";
constexpr const char* LayoutKey = "Layout";

bool YesFlag(const std::string& v) { return !v.empty() && (v[0] == 'Y' || v[0] == 'y'); }

// A whole number at the start of a setting, when there is one.
bool LeadingNumber(const std::string& v, int& out)
{
    const char* s = v.c_str();
    char* end = nullptr;
    const long n = std::strtol(s, &end, 10);
    if (end == s)
        return false;
    out = int(n);
    return true;
}

struct ToolBarRow {
    int id;
    int title;
    std::vector<int> buttons;
    platform::DockingBar::Side side;
    bool visible;
};

// The tool bars in the order they are defined: the visible ones docked at the top first.
const std::vector<ToolBarRow>& ToolBarTable()
{
    using S = platform::DockingBar::Side;
    static const std::vector<ToolBarRow> rows = {
        {59414, 61418, {178, 0, 8202, 8203, 8204, 0, 8208, 8686, 8242, 0, 8211, 57669}, S::Top, true},
        {59405,
         61411,
         {292, 254, 255, 774, 693, 0, 8212, 8249, 0, 8213, 8214, 8215, 0, 201, 711, 712, 710},
         S::Top,
         true},
        {59415,
         61419,
         {16396, 195, 0, 197, 202, 211, 184, 242, 262, 737, 0, 564, 699, 16397, 773},
         S::Top,
         true},
        {59412,
         61417,
         {194, 180, 210, 0, 109, 115, 8296, 175, 0, 199, 1718, 696, 0, 209, 467, 0, 8225, 8226},
         S::Top,
         true},
        {59404,
         61413,
         {191, 0, 198, 196, 190, 0, 205, 112, 206, 208, 214, 0, 204, 207, 736, 179, 578},
         S::Top,
         true},
        {59398,
         61412,
         {223, 0, 227, 224, 228, 225, 226, 650, 775, 0, 229, 230, 248, 231, 232, 249, 0, 592, 603, 0, 222},
         S::Left,
         false},
        {59403, 61414, {256, 257, 258, 311}, S::Left, false},
        {59409, 61410, {266, 267, 268, 270}, S::Bottom, false},
        {59411, 61416, {8227, 8228, 134, 122, 8229}, S::Bottom, false},
        {59413, 61415, {658, 684, 687, 688, 680, 591}, S::Bottom, false},
    };
    return rows;
}

// View > Customise tool bars: a box per bar, and each bar's buttons a group under its title.
void CustomiseToolBars(CMainWindow& frame)
{
    ToolBarSheetSetup setup{platform::ResText(IdsCustomiseToolBars),
                            {},
                            std::string(kCustomiseToolBarsPage),
                            "Tool bars",
                            {},
                            IddCustomiseCommands,
                            platform::ResText(IdsCustomiseCommands)};
    for (const ToolBarRow& row : ToolBarTable()) {
        const ToolBarSheetBar bar{row.id, platform::ResText(row.title)};
        setup.bars.push_back(bar);
        setup.groups.push_back({ToolBarSheetTitle(frame, bar), row.buttons});
    }
    RunToolBarSheet(&frame, std::move(setup));
}

// A piece's bounds hold what is drawn with it on the board: internal elements, darts,
// notches, rule numbers, its label and point labels (the board is a screen even between
// its paints).
void WidenBoundsForDisplay(Celement& piece, double box[4])
{
    piece.SetWorldBounds(box[0], box[1], box[2], box[3]);
    // The label's place is worked out only where it counts: for a piece without its base
    // line that would lay one across every size for nothing.
    std::optional<CPieceLabelFrame> frame;
    if (LabelFrameWidensBounds(piece)) {
        const CPieceLabelBox label = GetPieceLabelBox(piece);
        frame =
            CPieceLabelFrame{label.centreX, label.centreY, label.angle, label.halfAlong, label.halfAcross};
    }
    ComputeDisplayBounds(piece, &BoardViewState().ViewTransform, BoardMapping(), 1,
                         ProgramWindows().PatternApp ? ProgramWindows().PatternApp->MeasureTextHeight : 0.5,
                         frame ? &*frame : nullptr);
    piece.GetWorldBounds(box[0], box[1], box[2], box[3]);
}

}  // namespace

std::string AppTitle() { return ResOr(28719, "Patrona"); }
std::string UntitledName() { return ResOr(28718, "Untitled"); }
std::string& BackupPath() { return MainWindowState().backupPath; }
std::string& DesignPath() { return MainWindowState().designPath; }
int& ReadOnlyDesign() { return MainWindowState().readOnly; }

std::string MainTitleFor(const std::string& path)
{
    std::string file = UntitledName();
    if (!path.empty()) {
        const size_t cut = path.find_last_of("/\\");
        file = cut == std::string::npos ? path : path.substr(cut + 1);
    }
    std::string title = AppTitle() + " - " + file;
    if (MainWindowState().readOnly)
        title += " [" + ResOr(57520, "Read-only") + "]";
    title += StoredVersionTitle();
    return title;
}

int AppMessageBox(const std::string& text, unsigned type)
{
    return platform::MessageBox(MainWindowState().messageBoxOwner ? MainWindowState().messageBoxOwner
                                                                  : ProgramWindows().MainWindow,
                                text, AppTitle(), type);
}

platform::Window* CMainWindow::SetMessageBoxOwner(platform::Window* owner)
{
    platform::Window* previous = MainWindowState().messageBoxOwner;
    MainWindowState().messageBoxOwner = owner;
    return previous;
}

CMainWindow::CMainWindow() = default;

CMainWindow::~CMainWindow()
{
    if (IsWindow())
        DestroyWindow();
    if (ProgramWindows().MainWindow == this)
        ProgramWindows().MainWindow = nullptr;
}

bool CMainWindow::CreateMainWindow()
{
    ProgramWindows().MainWindow = this;
    const platform::Size screen = platform::ScreenSize();
    const int w = std::max(640, std::min(1280, screen.cx)), h = std::max(480, std::min(860, screen.cy));
    if (!CreateFrame(AppTitle(), {0, 0, w, h}))
        return false;
    ShowWindow(platform::SW_HIDE);
    if (const auto* menu = platform::FindMenuResource(MainMenuResource))
        SetMenu(*menu);
    // Four panes: 1 takes 11/20 of the width, 2 and 3 start empty.
    SetStatusPanes({w / 5, w * 11 / 20, 0, 0});
    SetPaneText(1, ResOr(28762, "Ready"));
    SetPaneText(2, platform::ResText(28803));
    SetPaneText(3, platform::ResText(61394));
    // No piece framed yet: a blank seam side, as the board's frames tell it.
    ShowSeamSidePane(0);
    // A command's prompt shows where the tools' prompts do.
    SetMessagePane(1);
    RegisterWindowCommands();
    DefineToolBars();
    ReadWindowSettings();
    // F1 anywhere in the program (its dialogs included) opens the help for the control
    // that had the key.
    platform::SetApplicationHelpHandler([](const platform::HelpInfo& info) {
        // The page is named by the window the request came from: a dialog's title.
        const platform::Window* top = info.window;
        while (top && top->GetParent())
            top = top->GetParent();
        ShowHelp(info.ctrlId,
                 top && top != ProgramWindows().MainWindow ? top->GetWindowText() : std::string());
        return true;
    });
    return true;
}

void CMainWindow::RegisterWindowCommands()
{
    RegisterViewToggleCommands();
    RegisterShellCommand(
        SnapSettingsCommand, [this] { ShowSnapSettingsDialog(this); }, [](platform::CommandUI&) {});
    RegisterSettingsCommands();
    RegisterShellCommand(
        567, [this] { ToggleRulers(); },
        [](platform::CommandUI& ui) {
            ui.checked = RulerWindows().VerticalRuler && RulerWindows().VerticalRuler->IsWindowVisible();
        });
    RegisterDockBarCommands();
    RegisterShellCommand(CustomiseToolBarsCommand, [this] { CustomiseToolBars(*this); });
    RegisterTemplateCommands(this);
    RegisterPieceSteppingCommands();
    // An internal contour parallel to the selected run of the outline (or to the selected
    // internal contour).
    RegisterShellCommand(
        ParallelContourCommandId, [] { RunParallelContourCommand(); },
        [](platform::CommandUI& ui) { ui.enabled = IsParallelContourCommandEnabled(); });
    // The run replaced by its parallel: the piece is cut along the new contour.
    RegisterShellCommand(
        ParallelCutCommandId, [] { RunParallelCutCommand(SplitPieceAlongContour); },
        [](platform::CommandUI& ui) { ui.enabled = IsParallelCutCommandEnabled(); });
    // The selected section of the current piece set to a length per size (the dimension
    // result's section selection leads here).
    RegisterShellCommand(
        LengthCommandId, [] { RunLengthCommand(); },
        [](platform::CommandUI& ui) {
            const Celement* piece = GetCurrentPiece();
            ui.enabled = piece && piece->GetMarkedPointA() && piece->GetMarkedPointB() &&
                         piece->GetMarkedPointA() != piece->GetMarkedPointB();
        });
}

void CMainWindow::RegisterSettingsCommands()
{
    RegisterSettingsDialogCommands(this);
    RegisterPreferencesCommand(this);
    RegisterFontsCommand(this);
    RegisterShellCommand(ColoursCommand, [this] {
        CColoursDlg dlg(this);
        if (dlg.DoModal() == platform::IDOK && m_board)
            m_board->Invalidate(true);
    });
    RegisterShellCommand(BubbleInfoCommand, [this] { RunBubbleInfoDialog(this); });
    RegisterShellCommand(NotchDefaultsCommand, [this] { RunNotchDefaultsDialog(this); });
    RegisterShellCommand(DigitizerSettingsCommand, [this] { OpenDigitizerSettings(this); });
    // The pieces traced in one run of the digitizing dialog are one undo step.
    RegisterShellCommand(DigitizeCommand, [this] {
        CUndoManager* undo = GetUndoManager();
        const int before = Design().PieceArray->GetSize();
        std::string name = ResOr(DigitizeCommand, "\nDigitize pieces");
        name = name.substr(name.find('\n') + 1);
        undo->BeginStep(name, 1);
        RunDigitizeDialog(this);
        const int after = Design().PieceArray->GetSize();
        if (after == before) {
            undo->CancelStep();
            return;
        }
        for (int i = before; i < after; ++i)
            undo->SavePiece(i, 2);
        undo->EndStep();
        RefreshPiecesBar();
        InvalidateBoard();
        UpdateCommandUI();
    });
    // Seams rebuilt after every edit, and notches brought along (only while seams are not
    // rebuilt anyway); both kept in the settings at once.
    RegisterShellCommand(
        AutoReseamCommand,
        [] {
            AutoReseamFlags() ^= AutoReseamRebuild;
            SaveAutoReseamFlags();
        },
        [](platform::CommandUI& ui) { ui.checked = (AutoReseamFlags() & AutoReseamRebuild) != 0; });
    RegisterShellCommand(
        AutoUpdateNotchesCommand,
        [] {
            AutoReseamFlags() ^= AutoReseamNotches;
            SaveAutoReseamFlags();
        },
        [](platform::CommandUI& ui) {
            ui.enabled = (AutoReseamFlags() & AutoReseamRebuild) == 0;
            ui.checked = (AutoReseamFlags() & AutoReseamNotches) != 0;
        });
    // The moving tools' grading variant needs two sizes; with fewer it goes off as soon as
    // its item shows.
    RegisterShellCommand(
        MoveGradingCommand,
        [] {
            int& mode = MovePointState().GradeEditMode;
            mode = mode ? 0 : 1;
        },
        [](platform::CommandUI& ui) {
            if (Design().SizeCount < 2)
                MovePointState().GradeEditMode = 0;
            ui.enabled = Design().SizeCount >= 2;
            ui.checked = MovePointState().GradeEditMode != 0;
        });
    // Curve points drawn as smooth curves, or every point as a corner: every contour's
    // paths are built again, so lengths, extents, hit tests and the drawing follow the
    // mode, and the board and the pieces bar are drawn over.
    RegisterShellCommand(
        SmoothCurvesCommand,
        [this] {
            CDesignContext& d = Design();
            d.CurveMode = d.CurveMode == 1 ? 0 : 1;
            if (d.PieceArray)
                d.PieceArray->InvalidateAllPaths();
            InvalidateBoard();
        },
        [](platform::CommandUI& ui) { ui.checked = Design().CurveMode == 1; });
    // Checked while the drawing tools open their coordinate dialog.
    RegisterShellCommand(
        CoordinateDialogCommand,
        [] { PlacementSwitches().SkipCoordinateDialog = PlacementSwitches().SkipCoordinateDialog ? 0 : 1; },
        [](platform::CommandUI& ui) { ui.checked = PlacementSwitches().SkipCoordinateDialog == 0; });
    // Checked while the drawing tools open the dialog of the object they have just made.
    RegisterShellCommand(
        NewObjectDialogCommand,
        [] { PlacementSwitches().SkipNewObjectDialog = PlacementSwitches().SkipNewObjectDialog ? 0 : 1; },
        [](platform::CommandUI& ui) { ui.checked = PlacementSwitches().SkipNewObjectDialog == 0; });
}

void CMainWindow::ToggleRulers()
{
    if (!m_rulers[1])
        return;
    const bool show = !m_rulers[1]->IsWindowVisible();
    for (auto& ruler : m_rulers)
        ruler->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
    MainWindowSettings().RulersShown = show ? 1 : 0;
    LayoutClientArea();
    platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "RulersWindow", show ? "YES" : "NO");
}

void CMainWindow::DefineToolBars()
{
    for (const ToolBarRow& row : ToolBarTable()) {
        ToolBar bar;
        bar.id = row.id;
        bar.title = platform::ResText(row.title);
        bar.buttons = row.buttons;
        // Every button stays: one whose command is not there yet shows disabled.
        bar.side = row.side;
        bar.visible = row.visible;
        AddToolBar(std::move(bar));
    }
}

void CMainWindow::ReadWindowSettings()
{
    using platform::GetProfileString;
    using platform::kVelmoraIni;
    const std::string app = AppTitle();
    const std::string autoSave = GetProfileString(kVelmoraIni, app, "AutoSave", "5");
    if (!LeadingNumber(autoSave, MainWindowSettings().AutoSaveInterval)) {
        MainWindowSettings().AutoSaveInterval = 5;
        platform::WriteProfileString(kVelmoraIni, app, "AutoSave", " 5");
    }
    int snap = 5;
    if (!LeadingNumber(GetProfileString(kVelmoraIni, app, "SnapPixels", "5"), snap) || snap < 1 || snap > 100)
        snap = 5;
    MainWindowSettings().SnapPixelsValue = snap;
    PieceSnapSettings().SnapToContoursLines =
        YesFlag(GetProfileString(kVelmoraIni, app, "SnapToContoursLines", "YES")) ? 1 : 0;
    PieceSnapSettings().SnapToContoursIntersections =
        YesFlag(GetProfileString(kVelmoraIni, app, "SnapToContoursIntersections", "YES")) ? 1 : 0;
    MainWindowSettings().RulersShown =
        YesFlag(GetProfileString(kVelmoraIni, app, "RulersWindow", "YES")) ? 1 : 0;
    ReadViewToggleSettings();
    MainWindowState().backupPath = GetProfileString(kVelmoraIni, app, "PathBackup", "", 259);
    if (ShellServiceHooks().ReadDisplaySettings)
        ShellServiceHooks().ReadDisplaySettings();
    ReadPieceToolSettings(app);
    // The codes new internal lines, buttons and circles start with.
    LoadInternalLineMode();
    LoadInternalButtonMode();
    LoadInternalCircleMode();
    // Edits re-seam their piece while AutoReseam is on (its default).
    LoadAutoReseamFlags();
}

void CMainWindow::InstallWindowHooks()
{
    InstallBoardHooks();
    InstallOutputHooks();
    InstallEditTools();
    // A long print tells its progress in the status bar's first pane.
    BoardHooks().GetProgressText = [this] { return GetPaneText(1); };
    BoardHooks().SetProgressText = [this](const std::string& text) { SetPaneText(1, text); };
    BoardHooks().Command = [](int id) { DispatchShellCommand(id); };
    BoardHooks().ContextMenu = [this](int kind, int x, int y) {
        // Kind 0: a piece under the point; 1: a tool step under way; 2: the bare board. The
        // tool-step menu is empty: a right click must not interrupt the right double
        // click that finishes a step.
        std::vector<platform::MenuItem> menu;
        const int position = kind == 0 ? 3 : kind == 1 ? 1 : 0;
        const auto items = GetContextMenu(position, menu, false);
        if (items.empty())
            return;
        if (const int id = platform::TrackPopupMenu(items, *m_board, {x, y}))
            DispatchShellCommand(id);
    };
    ToolHandlers().mainCommand = [](int id) { DispatchShellCommand(id); };
    ToolHandlers().statusText = [](int id) { SetStatusPaneTextId(1, id); };
    ToolHandlers().sizesKey = [] { ToggleShownSizes(); };
    ToolHandlers().question = [](int id) {
        return AppMessageBox(platform::ResText(id), platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    };
    // The status bar shows the panes the tools and commands told.
    static int statusPanes = 0;
    platform::Changes().Resubscribe(statusPanes, [](const std::vector<platform::Change>& changes) {
        CMainWindow* main = ProgramWindows().MainWindow;
        if (!main)
            return;
        for (const platform::Change& c : changes) {
            if (c.kind != kStatusPaneChanged)
                continue;
            if (const std::optional<int> width = ToldStatusPaneWidth(c.id))
                main->SetPaneWidth(c.id, *width);
            if (const std::optional<std::string> text = ToldStatusPaneText(c.id))
                main->SetPaneText(c.id, *text);
        }
    });
    ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
        GetUndoManager()->SavePiece(index, kind, piece);
    };
    ModelHooks().AppMessageBox = [](const std::string& text, int flags) {
        return AppMessageBox(text, unsigned(flags));
    };
    // Inside an open step (a copy added to a group) the placement joins that step.
    ModelHooks().PlacePieceOnBoard = [](int index) {
        Cparts::PlacePieceOnBoard(index, GetUndoManager()->IsStepOpen() ? 0 : 1);
    };
    // The pieces list and the pieces bar follow the design's notices.
    static int piecesViews = 0;
    platform::Changes().Resubscribe(piecesViews, [](const std::vector<platform::Change>& changes) {
        const auto told = [&changes](int kind, int id) { return platform::Told(changes, kind, id); };
        const bool pieces = told(kDesignPiecesChanged, 0);
        if (pieces && ProgramWindows().PieceListBar)
            ProgramWindows().PieceListBar->Refresh();

        const bool choose = told(kDesignPiecesBarChanged, 1);
        if (pieces || choose || told(kDesignPiecesBarChanged, 0))
            RefreshPiecesBar();
        if (choose) {
            const int current = GetCurrentPieceIndex();
            if (ProgramWindows().PieceListBar && current >= 0)
                ProgramWindows().PieceListBar->SelectPiece(GetGroupOrdinal(current));
        }
        for (const platform::Change& c : changes)
            if (c.kind == kDesignPiecesBarCellChanged && PiecesBarWindows().PiecesBar)
                PiecesBarWindows().PiecesBar->InvalidateCell(c.id, 0);
    });
    // The piece commands reach the same bars and board.
    PieceCommandHooks().PutOnBoard = [](int index) { CallHook(ModelHooks().PlacePieceOnBoard, index); };
    PieceCommandHooks().MenuText = [this](int id) { return FindMenuItemText(id); };
    ModelHooks().FirstShownPiecesBarCell = [] { return PiecesBarLayout().FirstVisibleCell; };
    DesignStateHooks().SetBoardWindow = [](double window[4]) {
        BoardViewState().ViewTransform.SetWorldWindow(window[0], window[1], window[2], window[3], 1);
        BoardViewState().ViewTransform.GetWorldWindow(window[0], window[1], window[2], window[3]);
        for (int i = 0; i < 4; ++i)
            BoardViewState().BoardWorldWindow[i] = window[i];
        InvalidateBoard();
    };
    AllDataImportHooks().ClearPointMarkers = [] { ClearPointMarkers(); };
    InstallCoordinateDialogs();
    InstallTextDialog();
    InstallFixedRuleDialog();
    InstallMeasureValuesDialog();
    ModelHooks().WidenBoundsByInternals = [](Celement& piece, int, double box[4]) {
        WidenBoundsForDisplay(piece, box);
    };
    ModelHooks().PickMarginPixels = [] { return MainWindowSettings().SnapPixelsValue; };
    ModelHooks().LoadResString = [](int id) { return platform::ResText(id); };
    // A merge's closing refresh, and the report of a merge that added no piece.
    // A size edit closes the line end window, whose size list it has made stale.
    SizeTableHooks().SizeWindowOpen = [] { return ToolWindows().LineEndDialog != nullptr; };
    SizeTableHooks().DiscardCopiedInternals = ClearInternalsBuffer;
    SizeTableHooks().SendMainWindowCommand = [](int id) {
        if (id == CloseLineEndCommand)
            CloseLineEndDialog();
        else
            DispatchShellCommand(id);
    };
    SizeMatchHooks().ReportEmptyMerge = [] {
        ReportEmptyOpen(Design().PieceArray ? Design().PieceArray->GetSize() : 0);
    };
}

int CMainWindow::CreateSubWindows()
{
    if (!CreateDockBars(*this))
        return 0;
    m_pieceList = std::make_unique<CPat_list>();
    if (!m_pieceList->Create(this))
        return 0;
    ProgramWindows().PieceListBar = m_pieceList.get();
    const platform::Size c = ClientSize();
    m_board = std::make_unique<CBoard>();
    if (!m_board->Create({0, PiecesBarLayout().ThumbnailCellSize, std::max(c.cx, 40),
                          std::max(c.cy, PiecesBarLayout().ThumbnailCellSize + 40)},
                         this))
        return 0;
    InstallWindowHooks();
    m_pieces = std::make_unique<Cparts>();
    if (!m_pieces->Create(this, {0, 0, std::max(c.cx, 1), PiecesBarLayout().ThumbnailCellSize}))
        return 0;
    PiecesBarWindows().PiecesBar = m_pieces.get();
    m_lastPiece = std::make_unique<CLastPieceFrame>();
    if (!m_lastPiece->Create(
            this, {0, 0, PiecesBarLayout().ThumbnailCellSize, PiecesBarLayout().ThumbnailCellSize}))
        return 0;
    PiecesBarWindows().LastPieceFrame = m_lastPiece.get();
    m_lastPiece->ShowWindow(platform::SW_HIDE);
    m_rulers[0] = std::make_unique<CHorzRulerView>(this);
    m_rulers[1] = std::make_unique<CVertRulerView>(this);
    m_rulers[2] = std::make_unique<CRulerCornerView>(this);
    for (auto& ruler : m_rulers) {
        if (!ruler->Create())
            return 0;
        ruler->ShowWindow(MainWindowSettings().RulersShown ? platform::SW_SHOW : platform::SW_HIDE);
    }
    RulerWindows().HorizontalRuler = m_rulers[0].get();
    RulerWindows().VerticalRuler = m_rulers[1].get();
    RulerWindows().RulerCorner = m_rulers[2].get();
    // The context menu of pieces goes into the main menu as its fourth pop-up.
    std::vector<platform::MenuItem> context;
    auto piece = GetContextMenu(3, context, false);
    if (!context.empty() && context.size() > 3) {
        platform::MenuItem popup{0, MenuTitleBeforeTab(context[3].text), piece};
        if (!popup.popup.empty()) {
            std::vector<platform::MenuItem> menu = GetMenu();
            menu.insert(menu.begin() + std::min<size_t>(3, menu.size()), std::move(popup));
            RemoveSurplusSeparators(menu);
            SetMenu(std::move(menu));
        }
    }
    SetPaneWidth(3, 0);
    LayoutClientArea();
    return 1;
}

void CMainWindow::LoadTemplateBars()
{
    auto bars = std::make_unique<CMainToolBarManager>();
    const std::string folder = platform::GetProfileString(platform::kVelmoraIni, "ExtPath", "TPL", "");
    if (!bars->LoadTemplateLibrary(folder))
        return;  // no template bars and no placement tool
    bars->CreateTemplateBars(*this);
    CTemplateRegistry* registry = bars->Registry();
    m_placementTool = std::make_unique<CTemplatePlacementTool>(
        registry,
        [this](CContourPath* outline, double& x, double& y) { return AskScalePercent(outline, x, y, this); });
    TemplatePlacementState().TemplatePlacementTool = m_placementTool.get();
    RegisterTemplateButtons(m_placementTool.get(), registry->GetSize());
    ToolCommandHooks().ReleaseTemplateButton = [] {
        if (TemplatePlacementState().TemplatePlacementTool)
            TemplatePlacementState().TemplatePlacementTool->ReleaseButton();
    };
    // Each bar can be shown and hidden from View > Tool bars.
    std::vector<platform::MenuItem> menu = GetMenu();
    for (platform::MenuItem& top : menu)
        for (platform::MenuItem& item : top.popup)
            if (item.text == "&Tool bars")
                for (const auto& bar : ToolBars())
                    if (std::find(bars->BarIds().begin(), bars->BarIds().end(), bar.id) !=
                        bars->BarIds().end())
                        item.popup.push_back(platform::MenuItem{bar.id, bar.title, {}});
    SetMenu(std::move(menu));
    m_templateBars = std::move(bars);
    RestoreTemplateBars(LoadTemplateBarsState(), *this);
}

int CMainWindow::LoadLayout()
{
    LoadTemplateBars();
    // The bars where the user left them; at the first start (or after a damaged entry)
    // they keep their default places.
    const std::string saved = platform::GetProfileString(platform::kVelmoraIni, LayoutSection, LayoutKey, "");
    if (!saved.empty())
        platform::RestoreFrameLayout(*this, saved);
    return 1;
}

void CMainWindow::SaveLayout()
{
    if (m_templateBars)
        SaveTemplateBarsLayout(*this, m_templateBars->BarIds());
    platform::WriteProfileString(platform::kVelmoraIni, LayoutSection, LayoutKey,
                                 platform::SaveFrameLayout(*this));
}

void CMainWindow::LayoutClientArea()
{
    if (ProgramWindows().MainWindow != this || !IsWindow())
        return;
    const platform::Size c = ClientSize();
    platform::Rect r{0, 0, c.cx, c.cy};
    const bool lastShown = m_lastPiece && m_lastPiece->IsWindowVisible();
    if (m_pieces) {
        const int width = std::max(1, r.Width() - (lastShown ? PiecesBarLayout().ThumbnailCellSize : 0));
        const bool fits = GetGroupCount() * PiecesBarLayout().ThumbnailCellSize <= width;
        const int height =
            fits ? PiecesBarLayout().ThumbnailCellSize : PiecesBarLayout().PiecesBarScrollHeight;
        m_pieces->MoveWindow({r.left, r.top, r.left + width, r.top + height}, true);
        if (lastShown)
            m_lastPiece->MoveWindow({r.left + width, r.top, r.right, r.top + height}, true);
        if (m_pieces->IsWindowVisible() || lastShown)
            r.top += height;
    }
    if (m_rulers[0] && m_rulers[0]->IsWindowVisible()) {
        const int t = RulerThickness();
        m_rulers[1]->MoveWindow({r.left, r.top + t, r.left + t, r.bottom}, true);
        m_rulers[0]->MoveWindow({r.left + t, r.top, r.right, r.top + t}, true);
        m_rulers[2]->MoveWindow({r.left, r.top, r.left + t, r.top + t}, true);
        for (auto& ruler : m_rulers)
            ruler->Invalidate(true);
        r.left += t;
        r.top += t;
    }
    if (m_board)
        m_board->MoveWindow({r.left, r.top, std::max(r.left + 1, r.right), std::max(r.top + 1, r.bottom)},
                            true);
}

void CMainWindow::OnClientSize(int cx, int cy)
{
    LayoutClientArea();
    SetPaneWidth(1, cx * 11 / 20);
    (void)cy;
}

void CMainWindow::UpdateMainTitle(const std::string& path)
{
    MainWindowState().designPath = path;
    SetWindowText(MainTitleFor(path));
}

void CMainWindow::OnPaint(platform::DC& dc) { (void)dc; }

bool CMainWindow::OnCommand(int id, int code)
{
    if (Window::OnCommand(id, code))
        return true;
    const bool ran = DispatchShellCommand(id);
    UpdateDockBars();
    return ran;
}

void CMainWindow::OnUpdateCommand(int id, platform::CommandUI& ui) { ui = QueryShellCommand(id); }

bool CMainWindow::OnClose()
{
    if (!QuerySaveModified())
        return false;
    // The rule library bar may refuse: its library has unsaved changes and Cancel was chosen.
    if (!RuleLibraryQueryClose())
        return false;
    CloseHeldDesignFile();
    DestroyWindow();
    return true;
}

bool CMainWindow::DestroyWindow()
{
    if (!IsWindow())
        return false;
    SaveLayout();
    // The modeless coordinate window goes with the main window.
    if (BoardMouseState().CoordinateWindow)
        ToggleCoordinateWindow(nullptr);
    DestroyDockBars();
    ProgramWindows().PieceListBar = nullptr;
    PiecesBarWindows().PiecesBar = nullptr;
    PiecesBarWindows().LastPieceFrame = nullptr;
    if (m_pieceList)
        m_pieceList->DestroyWindow();
    if (m_pieces)
        m_pieces->DestroyWindow();
    if (m_lastPiece)
        m_lastPiece->DestroyWindow();
    for (auto& ruler : m_rulers)
        if (ruler)
            ruler->DestroyWindow();
    if (m_board)
        m_board->DestroyWindow();
    m_pieceList.reset();
    m_pieces.reset();
    m_lastPiece.reset();
    m_board.reset();
    m_placementTool.reset();
    m_templateBars.reset();
    for (auto& ruler : m_rulers)
        ruler.reset();
    platform::SetApplicationHelpHandler(nullptr);
    const bool destroyed = FrameWindow::DestroyWindow();
    if (ProgramWindows().MainWindow == this)
        ProgramWindows().MainWindow = nullptr;
    if (destroyed && MainWindowDestroyed())
        MainWindowDestroyed()();
    return destroyed;
}

std::function<void()>& MainWindowDestroyed()
{
    static std::function<void()> destroyed;
    return destroyed;
}
VELMORA_HOOK_FUNCTION(MainWindowDestroyed);

void ResetMainWindowState() { platform::SetApplicationHelpHandler(nullptr); }
VELMORA_STATE_RESET(Shell, ResetMainWindowState);
