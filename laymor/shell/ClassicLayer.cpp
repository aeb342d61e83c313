/*
 * Sets up the marker's windows, replaces or clears the marker they show, and takes it all down
 * again. InitClassicLayer has to run first: the child windows need its window classes, and the
 * dialogs need the resource module and edition it sets. CreateMarkerWindows builds the windows in
 * the view, while MarkerViewCreated loads fonts and settings, sizes the piece bar and starts the
 * batch timer. Replacing a marker runs from ConfirmDiscardMarker, which may save, to
 * ClearMarkerData, which frees the records. The steps share the single ClassicLayerState, whose
 * flags tell CloseClassicLayer what is left to undo.
 */
#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/output/MarkerPicture.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerViews.h"
#include "laymor/shell/MultipleNesting.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <strings.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/InfoBalloon.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/AllSizesDialog.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/SplashWindow.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/shell/ZoomView.h"
#include "laymor/tools/BoardTools.h"
#include "lumdialogs/LumUnits.h"
#include "plotter/entry/PlotterEntry.h"
#include "platform/windowclass.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymor {

// The state is built on the first call and the same object is returned from then on, so a
// reference taken from it stays valid through ResetClassicLayer, which assigns to it in place.
ClassicLayerState& ClassicLayer()
{
    static ClassicLayerState state;
    return state;
}

BatchHandOverState& BatchHandOver() { return Batch(); }

namespace {

// The system metrics the piece bar is laid out by.
constexpr int kIconSize = 32;
constexpr int kScrollBarHeight = 17;
// Upper bound of PieceBarSlotCount, however wide the screen is.
constexpr int kMaxPieceBarSlots = 32;

// The caption is AppName, so this suits only messages shown after InitClassicLayer has loaded that
// name; the message about the missing resource library goes to the platform directly.
void ShowLayerMessage(const std::string& text, unsigned type)
{
    platform::ShowMessage(text, ClassicLayer().AppName, type);
}

// The colours are read once, here. A change of the system colours shows only after the objects are
// made again, as SystemColorsChanged does.
void CreateGdiObjects()
{
    ClassicLayerState& s = ClassicLayer();
    s.WindowTextPen = platform::Pen{platform::PS_SOLID, 1, platform::GetSysColor(platform::COLOR_WINDOWTEXT)};
    s.WindowBrush = platform::Brush{platform::BS_SOLID, platform::GetSysColor(platform::COLOR_WINDOW)};
    // The application workspace: the button face stands for it here.
    s.WorkspaceBrush = platform::Brush{platform::BS_SOLID, platform::GetSysColor(platform::COLOR_BTNFACE)};
    s.gdiObjects = true;
}

void DeleteGdiObjects()
{
    ClassicLayerState& s = ClassicLayer();
    s.WindowTextPen = {};
    s.WindowBrush = {};
    s.WorkspaceBrush = {};
    s.gdiObjects = false;
}

void LoadCursors()
{
    using platform::Cursor;
    ClassicLayerState& s = ClassicLayer();
    // A cursor is known by its position in this list. Shapes that occur more than once, such as
    // Cross, fill positions of their own; dropping one would shift all that follow.
    s.cursors = {Cursor::Arrow,        Cursor::Wait,          Cursor::IBeam,   Cursor::SizeHorizontal,
                 Cursor::SizeVertical, Cursor::Cross,         Cursor::Wait,    Cursor::Cross,
                 Cursor::Cross,        Cursor::ClosedHand,    Cursor::SizeAll, Cursor::Cross,
                 Cursor::UpArrow,      Cursor::SizeHorizontal};
    s.cursorsLoaded = true;
}

// Stops at the first class that fails and leaves the earlier ones registered. A later call passes
// over those, because a class already found by name is skipped.
bool RegisterClasses()
{
    using platform::Cursor;
    // The board sets its cursor on every move; the others show the arrow.
    const struct {
        const char* name;
        bool arrow;
    } classes[] = {{"board", false}, {"parts", true}, {"part", true}, {"spread_menu", true}};
    for (const auto& c : classes) {
        if (platform::FindWindowClass(c.name) != nullptr)
            continue;  // the window's own code registered it already
        platform::WindowClass cls;
        cls.name = c.name;
        if (c.arrow)
            cls.cursor = Cursor::Arrow;
        if (!platform::RegisterWindowClass(std::move(cls)))
            return false;
    }
    return true;
}

// The marker's tables: the placed items, styles and scratch records come with the marker
// state; the piece bar and the two work blocks belong to their own code.
bool AllocateBlocks()
{
    // Asking for the marker state here turns a failed allocation into a false result, which
    // InitClassicLayer can report instead of letting the exception out.
    try {
        Marker();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Only the flags are cleared; the marker's records are freed by ClearMarkerData. With
// blocksAllocated false, CloseClassicLayer returns 0 at once, so a second close does nothing.
void FreeBlocks()
{
    ClassicLayerState& s = ClassicLayer();
    s.blocksLocked = false;
    s.blocksAllocated = false;
}

void SetLanguageFlags()
{
    ClassicLayerState& s = ClassicLayer();
    // Only the first three characters count. When the string is missing the code is empty, matches
    // no language, and both flags become 0.
    const std::string code =
        platform::LoadResString(s.ResourceModule, IDS_LANGUAGE_CODE).value_or("").substr(0, 3);
    s.RightToLeftLanguage = IsRightToLeftLanguage(code.c_str());
    s.WideScriptLanguage = IsWideScriptLanguage(code.c_str());
    GridLook().withoutBold = s.WideScriptLanguage != 0;
}

}  // namespace

// The comparison ignores case, so "heb" counts as well as "HEB"; null gives 0.
int IsRightToLeftLanguage(const char* code)
{
    return code != nullptr && (strcasecmp(code, "HEB") == 0 || strcasecmp(code, "ARB") == 0);
}

// Both right-to-left codes are in this list too, so a language flagged there is also flagged here
// and loses the bold grid text.
int IsWideScriptLanguage(const char* code)
{
    if (code == nullptr)
        return 0;
    // The last two are the resource library's codes of its Greek and Vietnamese editions.
    static constexpr const char* kCodes[] = {"HEB", "ARB", "TUR", "RUS", "THA", "CHI",
                                             "CHN", "JAP", "KOR", "GRK", "VNM"};
    for (const char* c : kCodes)
        if (strcasecmp(code, c) == 0)
            return 1;
    return 0;
}

void SetResourceModule(platform::ResModule module) { platform::SetCurrentResourceModule(module); }

// Gives 1 when the layer is ready and 0 after telling the user why not. The resource module comes
// first because the program name and the later message texts are read from it.
int InitClassicLayer(platform::ResModule programModule, const void* previousInstance)
{
    ClassicLayerState& s = ClassicLayer();
    s.ProgramModule = programModule;
    s.ResourceModule = platform::GetModuleHandle("laymor_res.dll");
    if (s.ResourceModule == nullptr) {
        platform::ShowMessage("Laymor-res.dll not found", "", platform::MB_OK);
        return 0;
    }
    SetResourceModule(s.ResourceModule);
    SetField(s.AppName,
             platform::LoadResString(s.ResourceModule, IDS_APP_NAME).value_or(kMarkerSettingsSection));
    // The edition follows from the program name, so the name must be loaded before this.
    // CreateClassicChildWindows later makes the all-sizes dialog only for the garment edition.
    Marker().GarmentEdition = EditionForSectionName(s.AppName);
    CreateGdiObjects();
    // A previous instance counts as having registered the classes, so registration is skipped and
    // taken as done.
    bool ok = previousInstance != nullptr || RegisterClasses();
    s.classesRegistered = ok;
    if (ok) {
        ok = AllocateBlocks();
        s.blocksAllocated = ok;
    }
    // The drawing objects already exist when either step fails, so they are given back before the
    // message is shown.
    if (!ok) {
        FreeBlocks();
        DeleteGdiObjects();
        ShowLayerMessage(platform::ResText(IDS_NO_GLOBAL_MEMORY), platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    LoadCursors();
    SetLanguageFlags();
    PlotGridsRegister();
    return 1;
}

// A negative result means the board (-1) or the piece bar (-2) is missing and the layer cannot
// run. Otherwise the result adds up what is missing: 16 the spread menu, 2 the all-sizes dialog, 1
// the part dialog. Without spread menu and part dialog it is 16 + 1 = 17, and CreateMarkerWindows
// still carries on.
int CreateClassicChildWindows(platform::Window* view)
{
    ClassicLayerState& s = ClassicLayer();
    s.board = CreateClassicWindow("board", view, kClassicClipSiblings | kClassicVScroll | kClassicHScroll);
    if (s.board == nullptr)
        return -1;
    // BoardWindow and Board().board are plain pointers to the window that s.board owns. Whoever
    // resets the owner must clear both, or they dangle.
    s.BoardWindow = s.board.get();
    Board().board = s.board.get();
    s.parts = CreateClassicWindow("parts", view, kClassicHScroll);
    if (s.parts == nullptr)
        return -2;
    s.PartsWindow = s.parts.get();
    int result = 0;
    s.spread = CreateClassicWindow("spread_menu", view, kClassicVScroll | kClassicHScroll);
    s.SpreadWindow = s.spread.get();
    if (s.spread == nullptr) {
        s.SpreadShown = 0;
        result += 16;
    }
    // The AutoNest queue comes with its dialog; until then the program runs without it.
    {
        // The dialogs are created while the resource module is the current one; the scope ends
        // with this block.
        platform::ResourceScope scope(s.ResourceModule);
        if (Marker().GarmentEdition) {
            // The dialog is kept only if its window could be created. Otherwise it is destroyed at
            // the end of the block, AllSizesWindow stays null and the result gets its 2.
            auto sizes = std::make_unique<CAllSizesDialog>();
            if (sizes->CreateHidden(view))
                s.allSizesDialog = std::move(sizes);
        }
        auto part = std::make_unique<CPartDialog>();
        if (part->CreateHidden(view))
            s.partDialog = std::move(part);
    }
    s.AllSizesWindow = s.allSizesDialog.get();
    if (Marker().GarmentEdition && s.AllSizesWindow == nullptr)
        result += 2;
    s.PartWindow = s.partDialog.get();
    if (s.PartWindow == nullptr)
        result += 1;
    s.AutoNestQueue = nullptr;
    return result;
}

int CreateMarkerWindows(platform::Window* view)
{
    ClassicLayerState& s = ClassicLayer();
    s.ClassicMainWindow = view;
    ShowSplash(10500, 3, s.ResourceModule);
    const int children = CreateClassicChildWindows(view);
    // With -2 the board already exists, so it is destroyed here and each plain pointer to it is
    // cleared along with it.
    if (children < 0) {
        s.board.reset();
        s.parts.reset();
        s.BoardWindow = s.PartsWindow = nullptr;
        Board().board = nullptr;
        FreeBlocks();
        DeleteGdiObjects();
        ShowLayerMessage(platform::ResText(IDS_NO_GLOBAL_MEMORY), platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    s.CurrentMarkerPath.clear();
    SetMarkerFilePath(std::string());
    if (CMainFrame* frame = MainFrame()) {
        // GetMenu hands over a list that is changed here and then set again; the frame's menu
        // changes only with SetMenu.
        std::vector<platform::MenuItem> menu = frame->GetMenu();
        CleanMenu(menu, s.AppName);
        frame->SetMenu(std::move(menu));
    }
    s.blocksLocked = true;
    UpdateBoardView();
    UpdateSpreadScroll(1);
    s.BoardWindow->ShowWindow(platform::SW_SHOW);
    UpdateMarkerWindow(s.BoardWindow);
    s.PartsWindow->ShowWindow(platform::SW_SHOW);
    s.PartsWindow->UpdateWindow();
    return 1;
}

void MarkerViewCreated(platform::Window* view)
{
    if (view == nullptr)
        return;
    ClassicLayerState& s = ClassicLayer();
    s.Win32s = IsWin32sExist();
    // The source keeps the view pointer and asks for a device context at each measurement. It must
    // be dropped before the view goes, which CloseClassicLayer does by setting an empty source.
    SetFontMeasureSource([view] { return view->GetDC(); });
    LoadMarkerFonts(0);
    LoadColorSettings();
    LoadOutlineNotchSettings();
    LoadBumpLineSettings();
    s.CurrentFabricFile.clear();

    // The general font is selected before measuring, so fonts must be loaded by now. Without a
    // device context the text metrics keep their earlier values.
    std::unique_ptr<platform::DC> dc = view->GetDC();
    if (dc != nullptr) {
        if (MarkerFonts().GeneralFontHandle)
            dc->SelectFont(*MarkerFonts().GeneralFontHandle);
        const platform::TextMetrics tm = dc->GetTextMetrics();
        s.ClassicTextMetrics.aveCharWidth = tm.aveCharWidth;
        s.ClassicTextMetrics.lineHeight = tm.height + tm.externalLeading;
    }
    // With 32-pixel icons a slot is 32 * 5 / 2 = 80 wide and 64 high, and the bar with its scroll
    // bar is 64 + 17 = 81 high.
    s.PieceBarSlotSize = kIconSize * 5 / 2;
    s.PieceBarSlotHeight = 2 * kIconSize;
    s.PieceBarHeight = s.PieceBarSlotHeight + kScrollBarHeight;
    // The extra slot covers a remainder at the right edge. A screen 1920 wide gives 1920 / 80 + 1
    // = 25 slots; from 2480 on the limit of 32 holds.
    s.PieceBarSlotCount = std::min(platform::ScreenSize().cx / s.PieceBarSlotSize + 1, kMaxPieceBarSlots);

    view->SetTimer(kBatchPollTimer, kBatchPollMilliseconds);
    s.batchTimerRunning = true;
    // Noted so that CloseClassicLayer removes the pending start-up timer together with the batch
    // timer.
    s.startUpCommandPosted = true;
    PostDeferredStartUp(view);
}

namespace {

bool HasExtension(const std::string& path, const char* extension)
{
    // The extension comes with its dot, which the comparison skips. "job.BTF" matches "btf"; a
    // name ending in a bare dot has no extension and never matches.
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext.size() > 1 && strcasecmp(ext.c_str() + 1, extension) == 0;
}

// A file that exists as a regular file with the extension; writable asks for writing.
bool FileAccessible(const std::string& path, const char* extension, bool writable)
{
    if (path.empty() || !HasExtension(path, extension))
        return false;
    std::error_code ec;
    if (!writable)
        return std::filesystem::is_regular_file(path, ec);
    // An existing file must be regular and carry the owner's write bit. A file not there yet
    // passes if its folder exists, and a path without a folder passes as it is. The error code
    // keeps file system errors from throwing.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status))
        return std::filesystem::is_regular_file(status) &&
               (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, ec);
}

// Looks for a batch file handed over through the profile's Batch entry and starts it once the user
// agrees to give up the current marker. Each early return before the question leaves the entry
// alone, so a later tick tries again.
void OnBatchTimer()
{
    BatchHandOverState& b = BatchHandOver();
    const MarkerState& m = Marker();
    const ClassicLayerState& s = ClassicLayer();
    // A batch would replace the marker, so it waits while nesting, printing, a modal dialog,
    // another batch, an open question or a mouse drag is going on.
    if (m.NestingBusyState != 0 || BoardTransform().printJobActive || s.ModalDialogActive || b.BatchRunning ||
        b.asking || platform::Window::GetCapture() != nullptr)
        return;
    if (s.BoardWindow != nullptr && platform::GetWindowCursor(*s.BoardWindow) == platform::Cursor::Wait)
        return;
    const std::string path = platform::GetProfileString(platform::kVelmoraIni, "Brunic", "Batch", "", 255);
    // A declined path is not asked about again at every tick. It is forgotten once a tick finds a
    // different entry, or none, so the same file can be offered again later.
    if (path != b.declinedPath)
        b.declinedPath.clear();
    if (!FileAccessible(path, "btf", false) || path == b.declinedPath)
        return;
    // Ticks that arrive while the question is open return at the b.asking test instead of opening
    // a second one.
    b.asking = true;
    const int agreed = ConfirmDiscardMarker(s.ClassicMainWindow);
    b.asking = false;
    if (!agreed) {
        b.declinedPath = path;
        return;
    }
    b.BatchLog = 1;
    b.BatchFilePath = path;
    // The entry is removed before the batch starts, so the same hand-over is not taken up again
    // when the batch has ended.
    platform::DeleteProfileKey(platform::kVelmoraIni, "Brunic", "Batch");
    if (!FileAccessible(b.BatchMessagePath, "msg", true))
        b.BatchMessagePath.clear();
    // Set before the start, so that ticks during StartBatchFile already find a batch running.
    b.BatchRunning = 1;
    StartBatchFile(b.BatchFilePath);
}

}  // namespace

void MarkerViewResized(platform::Window* view)
{
    if (view == nullptr)
        return;
    LayoutMarkerWindows(view, 1);
    view->UpdateWindow();
}

void MarkerViewTimer(int id)
{
    if (id == kBatchPollTimer)
        OnBatchTimer();
    else if (id == kMarkerViewsTimer)
        RefreshMarkerViews();
}

void SystemColorsChanged()
{
    DeleteGdiObjects();
    CreateGdiObjects();
}

namespace {

void StopNesting()
{
    ClassicLayerState& s = ClassicLayer();
    if (s.ClassicMainWindow != nullptr)
        s.ClassicMainWindow->UpdateWindow();
    // The stop goes through the same command dispatch as other marker commands, with the selected
    // piece passed along.
    DispatchMarkerCommand(s.ClassicMainWindow, kStopCommand, 0, GetSelectedPieceIndex());
}

}  // namespace

// Gives up the changes without asking: with the modified flag cleared, ConfirmDiscardMarker no
// longer offers to save. The pieces themselves stay until ClearMarkerData. The result is always 1.
int PrepareMarkerReplace()
{
    if (Marker().NestingBusyState != 0)
        StopNesting();
    Marker().MarkerModified = 0;
    return 1;
}

// Spaces and tabs around the name are cut, so "jobs/ a.mrk " gives "a.mrk". An empty path, or a
// name of blanks only, gives the text for an untitled marker.
std::string GetMarkerFileTitle(const std::string& path)
{
    std::string name = std::filesystem::path(path).filename().string();
    const auto first = name.find_first_not_of(" \t");
    const auto last = name.find_last_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    return name.empty() ? platform::ResText(IDS_UNTITLED) : name;
}

// Gives 1 when the marker may be replaced and 0 when the user cancels or the save fails; after a 0
// the modified flag is still set. An unmodified marker, or one without pieces, is given up without
// a question.
int ConfirmDiscardMarker(platform::Window* owner)
{
    (void)owner;
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0)
        StopNesting();
    if (m.MarkerModified && m.Pieces.count > 0) {
        std::string question = platform::ResText(IDS_SAVE_CHANGES);
        const std::string title = GetMarkerFileTitle(ClassicLayer().CurrentMarkerPath);
        // The title is put in by plain replacement, not by formatting, so a percent sign in a file
        // name does no harm. A text without the placeholder is shown unchanged.
        const std::size_t at = question.find("%s");
        if (at != std::string::npos)
            question.replace(at, 2, title);
        const int answer = platform::ShowMessage(question, ClassicLayer().AppName,
                                                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (answer == platform::IDCANCEL)
            return 0;
        if (answer == platform::IDYES) {
            if (!SaveMarker(owner))
                return 0;
        }
    }
    return PrepareMarkerReplace();
}

// Frees everything the marker holds without asking or saving, so callers confirm first. Nesting is
// stopped before the records go, and the piece locks are released before the pieces are freed.
void ClearMarkerData()
{
    MarkerState& m = Marker();
    if (m.NestingBusyState != 0)
        StopNesting();
    else
        ResetMatchNesting();
    UnlockAllPieces();
    BumpLines().RemoveAllLines();
    ClearUndoStack();
    for (int i = m.RemovedPieces.count - 1; i >= 0; --i)
        FreePieceRecord(m.RemovedPieces.handles[static_cast<std::size_t>(i)], 1);
    for (int i = m.Pieces.count - 1; i >= 0; --i)
        FreePieceRecord(m.Pieces.handles[static_cast<std::size_t>(i)], 1);
    for (int i = m.Items.count - 1; i >= 0; --i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // The cut chain is freed before the item is overwritten; the assignment would lose the
        // pointer to it.
        FreeCutChain(&item.cutChain);
        item = PlacedItem{};
    }
    // The counts drop to zero only now, because the loops above take their range from them.
    m.RemovedPieces.count = 0;
    m.Pieces.count = 0;
    m.Items.count = 0;
    BoardTools().AnchorItem = -1;  // it named an item of the marker gone
}

// With newHistory 0 the version history is left as it is and only the marker's contents and
// settings start afresh.
void NewMarker(int newHistory)
{
    ClearMarkerData();
    // A new marker starts a new version history (its storage a temporary file of its own).
    if (newHistory)
        MarkerReadWrite().CreateVersionsData();
    LoadMarkerSettings();
    NoteMarkerWindowsStale(1, 1, 1);
    if (ClassicLayer().BoardWindow != nullptr)
        InvalidateMarkerWindow(ClassicLayer().BoardWindow, nullptr, true);
    UpdateBoardView();
}

void HideFloatingWindows()
{
    ClassicLayerState& s = ClassicLayer();
    if (s.PartWindow != nullptr)
        s.PartWindow->ShowWindow(platform::SW_HIDE);
    if (s.AllSizesWindow != nullptr)
        s.AllSizesWindow->ShowWindow(platform::SW_HIDE);
    // The queue window stays visible while a batch or the nest queue is running.
    if (s.AutoNestQueue != nullptr && s.AutoNestQueue->IsWindowVisible() && !BatchHandOver().BatchRunning &&
        !NestQueueRunning())
        s.AutoNestQueue->ShowWindow(platform::SW_HIDE);
}

// Gives the dialog's own result. While it is open ModalDialogActive keeps the batch timer from
// starting anything, and the dialog's resources come from the resource module.
int ShowClassicDialog(platform::Dialog& dialog)
{
    ClassicLayerState& s = ClassicLayer();
    s.ModalDialogActive = 1;
    ShowInfoBalloon(-1);
    int result = -1;
    {
        platform::ResourceScope scope(s.ResourceModule);
        result = dialog.DoModal();
    }
    s.ModalDialogActive = 0;
    return result;
}

void InvalidateMarkerWindow(platform::Window* window, const platform::Rect* rect, bool erase)
{
    if (window == nullptr)
        return;
    window->InvalidateRect(rect, erase);
    // The zoom view and the marker views show the board as well, so a change to it is passed on to
    // them. Invalidating the board window directly would leave them out of date.
    if (window == ClassicLayer().BoardWindow) {
        InvalidateZoomViewArea(rect);
        NoteMarkerChanged(kMarkerBoardChanged);
    }
}

// The zoom view is brought up to date even when no window is given.
void UpdateMarkerWindow(platform::Window* window)
{
    UpdateZoomViewBoard();
    if (window != nullptr)
        window->UpdateWindow();
}

void SetStatusProgress(int position)
{
    if (CMainFrame* frame = MainFrame())
        frame->SetStatusProgress(position);
}

// Gives 0 when the layer was never set up or is already closed. The marker is cleared while its
// windows still exist, and the timers are stopped before the dialogs go.
int CloseClassicLayer(platform::Window* frame)
{
    (void)frame;
    ClassicLayerState& s = ClassicLayer();
    if (!s.blocksAllocated)
        return 0;
    s.ClassicClosing = 1;
    Board().holdTransform = true;
    if (platform::Window::GetCapture() != nullptr)
        platform::Window::ReleaseCapture();
    ClearMarkerData();
    // A marker picture the clipboard never took is let go.
    CopyMarkerPicture(1);
    if (s.ClassicMainWindow != nullptr && s.batchTimerRunning)
        s.ClassicMainWindow->KillTimer(kBatchPollTimer);
    // A start-up command not yet run has no layer left to run on.
    if (s.ClassicMainWindow != nullptr && s.startUpCommandPosted)
        s.ClassicMainWindow->KillTimer(kStartUpCommand);
    s.batchTimerRunning = false;
    DeleteMarkerFonts();
    SetFontMeasureSource({});
    // The plain pointers are cleared before their dialogs are destroyed, so code that runs during
    // the destruction finds null, which HideFloatingWindows tests for.
    s.PartWindow = nullptr;
    s.AllSizesWindow = nullptr;
    for (std::unique_ptr<platform::Dialog>* dialog : {&s.partDialog, &s.allSizesDialog}) {
        if (*dialog != nullptr && (*dialog)->IsWindow())
            (*dialog)->DestroyWindow();
        dialog->reset();
    }
    PlotGridsUnregister();
    FreeBlocks();
    return 1;
}

// CloseClassicLayer leaves the drawing objects and the cursor flag alone; this is the step that
// lets them go.
void DestroyClassicCursors()
{
    DeleteGdiObjects();
    ClassicLayer().cursorsLoaded = false;
}

namespace {

// The windows go before the state that names them.
void ResetClassicLayer()
{
    ClassicLayerState& s = ClassicLayer();
    // Board().board is cleared only if it names this layer's window, and before the assignment
    // below destroys that window.
    if (Board().board != nullptr && (Board().board == s.board.get()))
        Board().board = nullptr;
    s = ClassicLayerState{};
}

}  // namespace

VELMORA_STATE_RESET(Shell, ResetClassicLayer);

}  // namespace laymor
