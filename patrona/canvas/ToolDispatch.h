#pragma once
// The tool state every tool shares and the dispatcher that hands each press on the board
// to the tool of the current mode. The tools themselves live above the board (edittools
// and later folders) and register their handlers in ToolHandlers().

#include <functional>

#include "patrona/canvas/ToolState.h"
#include "platform/ToolRoutes.h"
#include "platform/types.h"

class CContourPath;
class Ccont;
class Celement;

// Virtual-key codes of the keys the board and the tools answer.
enum BoardKey : int {
    VkTab = 0x09,
    VkReturn = 0x0D,
    VkShift = 0x10,
    VkEscape = 0x1B,
    VkSpace = 0x20,
    VkPrior = 0x21,
    VkNext = 0x22,
    VkEnd = 0x23,
    VkHome = 0x24,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
    VkInsert = 0x2D,
    VkDelete = 0x2E,
    VkAdd = 0x6B,  // + and - on the keypad, then beside the digits
    VkSubtract = 0x6D,
    VkPlus = 0xBB,
    VkMinus = 0xBD,
    VkF2 = 0x71,
    VkF3 = 0x72,
    VkF4 = 0x73,
    VkF7 = 0x76,
    VkF9 = 0x78,
};

// Tool modes (the values of ToolMode) that the board itself knows by name.
enum ToolModeId : int {
    ToolModeSelect = 1,
    ToolModeZoomIn = 2,
    ToolModeMovePoint = 6,
    ToolModeDimension = 7,
    ToolModeAddPoint = 9,
    ToolModeMovePiece = 12,
    ToolModeDraft = 13,
    ToolModeRotateSegment = 21,
    ToolModePlaceTemplate = 39,
    ToolModeDragGuide = 40,
    ToolModeSelectInternalRect = 41,
    ToolModeBuildPiece = 44,
    ToolModeCount = 47,
};

// The four snap targets (points, notches, internal objects, free).
struct CSnapTargets {
    int points = 1, notches = 1, internals = 1, free = 1;
};

// What the dispatcher shares with the tools between events; ResetToolDispatch deletes
// the owned objects and makes it fresh as a whole.
struct CToolDispatchState {
    // The rubber-band path of the current tool (owned), null when none.
    CContourPath* ToolPath = nullptr;
    // Fixed points of ToolPath in the polyline steps; one floating point follows them.
    int ToolPathPointCount = 0;
    // The draft tool's piece that collects its points (owned), null when none.
    Celement* ToolScratchPiece = nullptr;
    // Set while the draft handler runs; a press arriving meanwhile is dropped.
    int DraftReentryGuard = 0;
    // Picking and snapping consider the current piece only.
    int CurrentPieceOnly = 0;
    // Where the last dispatched event ended (board client pixels), and that place in the
    // world once a press or release has set it (the coordinate window measures from it).
    platform::Point LastClickPoint;
    double LastClickWorld[2] = {0.0, 0.0};
    bool LastClickWorldKnown = false;
    // Where SetCursorToBoardPoint last put the mouse pointer (board client pixels).
    platform::Point BoardCursorPoint;
    // Where the mouse last moved over the board (client pixels).
    platform::Point BoardMousePoint;
    // The mode to return to after a temporary one.
    int RememberedToolMode = ToolModeSelect;
    // Set by the Move Point and shared tools when their open undo step must survive Escape.
    int ToolKeepUndoStep = 0;
    // The tool step that the last CancelToolStep ended (read by the tools' cancel handlers).
    int CancelledToolState = 0;
    // Set while a click at the nearest grid point goes to the tool.
    int GridClickFlag = 0;
    CSnapTargets SnapTargets;
};
CToolDispatchState& ToolDispatchState();
void SetSnapTargets(int points, int notches, int internals, int free);

// What the tools and later subsystems plug into the dispatcher.
struct CToolHandlers {
    // The press handler of each mode; finish is 1 for the right double click.
    platform::ToolRoutes<std::function<void(unsigned flags, int x, int y, int finish)>, ToolModeCount> click;
    // Offered every finish event first; non-zero when it used the event.
    std::function<int(unsigned flags, int x, int y, int kind)> finishClick;
    // Keys of the polyline steps (9, 23, 29); 1 when used.
    std::function<int(int vk)> polylineKey;
    // The status text of pane 1, by string id.
    std::function<void(int id)> statusText;
    // The main window's commands (8212 undo after an abandoned step, 178 select tool).
    std::function<void(int id)> mainCommand;
    // The Select command sends the draft tool's target choice back to "the piece under
    // the first click".
    std::function<void()> resetDraftTarget;
    // The tools' questions (message boxes captioned with the program's title) by string
    // id: IDYES 6, IDNO 7, IDCANCEL 2.
    std::function<int(int stringId)> question;
    // The selection made before the board's context menu opens on a piece: 1 when a
    // selection exists under the point.
    std::function<int(int x, int y)> contextSelect;
    // Told when a tool step is cancelled, to drop the tool's own state.
    std::function<void()> cancelStep;
    // F4: the main window's size display key.
    std::function<void()> sizesKey;
    // Escape while a notch angle is being picked on the board (mode 47).
    std::function<void()> cancelNotchPick;
};
CToolHandlers& ToolHandlers();

void ToolDispatch(unsigned flags, int x, int y, int finish);
// The board point where a press or a release ended, kept with its world place.
void RememberLastClick(int x, int y);
void SetToolMode(int mode);
void SetToolModeTemporary(int mode);
void RestoreToolMode();
void ResetToSelectTool();
void CancelToolStep();
void ClearToolPreview(int keepScreen);
int ToolKeyDown(int vk);
void SetCursorToBoardPoint(int x, int y);
// The piece under a board point, or -1.
int PickPieceAt(int x, int y, int excludeTemplate);
void SetStatusPaneTextId(int id);
// A tool's question by string id; `unanswered` while nobody can ask it.
int AskQuestion(int stringId, int unanswered);

// The tools' pick and snap distance: the world length of the diagonal of SnapPixels
// pixels at the board's zoom.
double ToolPickDistance();
// The straight segment of the contour (base positions) nearest to the point: the index of
// its first point, or -1 when there is none; its distance and the fraction along it.
int NearestChord(const Ccont& contour, double x, double y, double& distance, double& fraction);

// A tool that changes a piece in several steps holds automatic re-seaming off meanwhile:
// the first suspend keeps and clears AutoReseamFlags() (a second does nothing); resume
// puts the kept value back and returns it (0 when nothing was suspended).
void SuspendAutoReseam();
int ResumeAutoReseam();

// Back to the start: Select mode, no step, no live objects, no handlers.
void ResetToolDispatch();
