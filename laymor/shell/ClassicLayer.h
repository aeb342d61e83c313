// The marker program's classic window layer under the framework shell: its start-up (the
// resource library, the application name and edition, GDI objects, cursors, the window
// classes, the marker tables), the windows of the view ("board", "parts", "spread_menu"),
// the view's messages it handles (create, size, colour change, the batch timer), the
// clearing and renewal of the marker and the shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "laymor/orders/BatchFile.h"
#include "laymor/shell/ClassicWindows.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace laymor {

// Messages of the view that ClassicViewMessage looks at (the original's WM_ codes).
enum ClassicViewMessageCode : int {
    kViewCreate = 0x0001,
    kViewSize = 0x0005,
    kViewSysColorChange = 0x0015,
    kViewTimer = 0x0113,
};

inline constexpr int kBatchPollTimer = 1;
inline constexpr int kBatchPollMilliseconds = 6000;
// Command posted to the view once its window exists: it reads the marker settings.
inline constexpr int kStartUpCommand = 22222;
// The Stop command of the dispatcher.
inline constexpr int kStopCommand = 60;

// The cursors of the layer: five of the system and nine of the resource library.
enum ClassicCursor : int {
    CursorArrow,
    CursorWait,
    CursorIBeam,
    CursorSizeWestEast,
    CursorSizeNorthSouth,
    CursorZoom,
    CursorRun,
    CursorSim,
    CursorMeter,
    CursorDrag,
    CursorRotate,
    CursorRotateCentre,
    CursorSort,
    CursorLeftAdjust,
    kClassicCursorCount
};

struct ClassicTextMetricsValues {
    int aveCharWidth = 0;
    int lineHeight = 0;  // height plus external leading
};

struct ClassicLayerState {
    platform::ResModule ProgramModule = nullptr;
    platform::ResModule ResourceModule = nullptr;
    char AppName[64] = {};
    int RightToLeftLanguage = 0;
    int WideScriptLanguage = 0;
    int Win32s = 0;
    platform::Window* ClassicMainWindow = nullptr;
    platform::Window* BoardWindow = nullptr;
    platform::Window* PartsWindow = nullptr;
    platform::Window* SpreadWindow = nullptr;
    platform::Window* PartWindow = nullptr;
    platform::Window* AllSizesWindow = nullptr;
    platform::Window* AutoNestQueue = nullptr;
    int SpreadShown = 1;
    int ModalDialogActive = 0;
    int ClassicClosing = 0;
    // A solid one-pixel pen in the window-text colour, brushes in the window and the
    // application-workspace colours (the background of the four classes).
    bool gdiObjects = false;
    platform::Pen WindowTextPen;
    platform::Brush WindowBrush;
    platform::Brush WorkspaceBrush;
    bool cursorsLoaded = false;
    std::array<platform::Cursor, kClassicCursorCount> cursors{};
    bool classesRegistered = false;
    // The marker tables (items, styles, piece bar, two work blocks, scratch records):
    // allocated by the start-up, published when the windows exist, freed at shutdown.
    bool blocksAllocated = false;
    bool blocksLocked = false;
    int PieceBarSlotCount = 0;
    int PieceBarSlotSize = 0;
    int PieceBarSlotHeight = 0;
    int PieceBarHeight = 0;
    ClassicTextMetricsValues ClassicTextMetrics;
    bool batchTimerRunning = false;
    bool startUpCommandPosted = false;
    std::string CurrentFabricFile;
    std::string CurrentMarkerPath;
    // The children the layer owns.
    std::unique_ptr<ClassicWindow> board, parts, spread;
    // The piece information window (PartWindow) and, in the full edition, the all sizes
    // information window (AllSizesWindow), made hidden at start-up.
    std::unique_ptr<platform::Dialog> partDialog, allSizesDialog;
};

ClassicLayerState& ClassicLayer();

// What the layer asks of the parts of the program built beside and above it. An empty
// slot does nothing (a question or a save answers "no").
struct ClassicLayerHooks {
    // The marker settings of the program's section (every new marker, command 22222).
    std::function<void()> LoadMarkerSettings;
    // The view's start-up command 22222: settings, the frame maximised, a file opened.
    std::function<void(platform::Window* view)> RunStartUpCommand;
    // Sizes the board, parts and spread windows in the view (refresh: repaint them).
    std::function<void(platform::Window* view, int refresh)> LayoutMarkerWindows;
    std::function<void(int reset)> UpdateSpreadScroll;
    // The status line's file name and the window title (an empty path: "(Untitled)").
    std::function<void(const std::string& path)> SetMarkerFilePath;
    // The splash bitmap for a number of seconds; the main menu with the application name.
    std::function<void(int bitmapId, int seconds)> ShowSplash;
    std::function<void()> CleanMenu;
    // A marker command sent to the classic main window (the dispatcher).
    std::function<void(platform::Window* window, int command)> DispatchMarkerCommand;
    // Saves the marker (the classic Save); true when it was saved.
    std::function<bool(platform::Window* owner)> SaveMarker;
    // The batch interpreter on the batch file.
    std::function<void(const std::string& batchFile)> RunBatchFile;
    // Resets the stripe-matched nesting state.
    std::function<void()> ResetStripeNesting;
    // Closes the piece information balloon.
    std::function<void()> HideInfoBalloon;
    // The frame's zoom view window shows the board's invalid area and repaints with it.
    std::function<void(const platform::Rect* rect)> InvalidateZoomView;
    std::function<void()> UpdateZoomView;
    // The progress control of the status bar.
    std::function<void(int position)> SetStatusProgress;
    // The grid window classes of the plot library.
    std::function<void()> PlotGridsRegister;
    std::function<void()> PlotGridsUnregister;
};

ClassicLayerHooks& ClassicHooks();

// The batch state (the order program names a batch file in [Brunic] Batch).
using BatchHandOverState = BatchState;
BatchHandOverState& BatchHandOver();

int InitClassicLayer(platform::ResModule programModule, const void* previousInstance);
int ClassicViewMessage(platform::Window* view, int message, std::intptr_t wParam, std::intptr_t lParam);
int CreateMarkerWindows(platform::Window* view);
int CreateClassicChildWindows(platform::Window* view);
int CloseClassicLayer(platform::Window* frame);
void DestroyClassicCursors();

void ClearMarkerData();
void NewMarker(int newHistory);
// Stops a running nesting and clears MarkerModified (the caller asked first); 1.
int PrepareMarkerReplace();
// Before the marker is replaced: stops a running nesting; a modified marker with pieces
// asks string 10010 (Yes saves and goes on only when saved, No goes on, Cancel declines).
// 1 to go on (the marker then counts as unmodified), 0 declined.
int ConfirmDiscardMarker(platform::Window* owner);
void HideFloatingWindows();

// A classic modal dialog from a template of the resource library; the procedure hears
// the dialog's start (command 0) and every command. Returns the dialog's result.
using ClassicDialogProc = std::function<bool(platform::Dialog& dialog, int command)>;
int ShowClassicDialog(platform::Window* owner, ClassicDialogProc proc, const char* templateName);

void InvalidateMarkerWindow(platform::Window* window, const platform::Rect* rect, bool erase);
void UpdateMarkerWindow(platform::Window* window);
void SetResourceModule(platform::ResModule module);
void SetStatusProgress(int position);

// The name of the file the marker came from, or string 10050 "(Untitled)".
std::string GetMarkerFileTitle(const std::string& path);

// Language flags of a language code (three letters, any case).
int IsRightToLeftLanguage(const char* code);
int IsWideScriptLanguage(const char* code);

// Fills the slots the classic layer serves (the board's among them); the program's
// start-up calls it, tests that host the windows call it too.
void InstallClassicLayerHooks();

}  // namespace laymor
