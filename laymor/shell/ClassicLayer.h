// The marker program's classic window layer under the framework shell: its start-up (the
// resource library, the application name and edition, GDI objects, cursors, the window
// classes, the marker tables), the windows of the view ("board", "parts", "spread_menu"),
// the view's messages it handles (create, size, colour change, the batch timer), the
// clearing and renewal of the marker and the shutdown.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "laymor/orders/BatchFile.h"
#include "laymor/shell/ClassicWindows.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace laymor {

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

// The batch state (the order program names a batch file in [Brunic] Batch).
using BatchHandOverState = BatchState;
BatchHandOverState& BatchHandOver();

int InitClassicLayer(platform::ResModule programModule, const void* previousInstance);
// What the view's window events ask of the layer: its creation (fonts, colours, the piece
// bar's measures, the batch timer, the start-up command), its new size (the windows laid
// out again), a timer of the layer and a change of the system colours.
void MarkerViewCreated(platform::Window* view);
void MarkerViewResized(platform::Window* view);
void MarkerViewTimer(int id);
void SystemColorsChanged();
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

// A modal dialog from a template of the resource library: the piece information balloon
// closes and the batch poll holds back while it is up. Returns the dialog's result.
int ShowClassicDialog(platform::Dialog& dialog);

void InvalidateMarkerWindow(platform::Window* window, const platform::Rect* rect, bool erase);
void UpdateMarkerWindow(platform::Window* window);
void SetResourceModule(platform::ResModule module);
void SetStatusProgress(int position);

// The name of the file the marker came from, or string 10050 "(Untitled)".
std::string GetMarkerFileTitle(const std::string& path);

// Language flags of a language code (three letters, any case).
int IsRightToLeftLanguage(const char* code);
int IsWideScriptLanguage(const char* code);

}  // namespace laymor
