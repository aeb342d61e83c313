#include "patrona/canvas/ToolDispatch.h"

#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/HookSlots.h"
#include "platform/cursor.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CToolDispatchState& ToolDispatchState()
{
    static CToolDispatchState state;
    return state;
}

namespace {

constexpr int SelectStatusText = 28762;
constexpr int UndoCommand = 8212;
constexpr int DraftButton = 28;
constexpr int DraftStatusText = 28839;
constexpr int ToolModeTool36 = 36;
constexpr int ToolModeNotchPick = 47;
constexpr int SelectedPointsCommand = 154;

// The automatic re-seam flags kept while a tool holds them off.
struct CReseamHold {
    int savedFlags = 0;
    bool suspended = false;
};
CReseamHold& ReseamHold()
{
    static CReseamHold hold;
    return hold;
}

bool HasSelectedPoints(const Celement* piece)
{
    for (int i = 0; piece && i < piece->GetPointCount(); ++i)
        if (piece->GetPointAt(i)->IsSelected())
            return true;
    return false;
}

CToolHandlers& Handlers()
{
    static CToolHandlers handlers;
    return handlers;
}

// Modes whose presses count without a current piece.
bool WorksWithoutPiece(int mode)
{
    return mode == ToolModeDraft || mode == ToolModeZoomIn || mode == ToolModeSelectInternalRect ||
           mode == ToolModePlaceTemplate;
}

}  // namespace

CToolHandlers& ToolHandlers() { return Handlers(); }
VELMORA_HOOK_TABLE(CToolHandlers, ToolHandlers, click, finishClick, polylineKey, statusText, mainCommand,
                   resetDraftTarget, question, contextSelect, cancelStep, sizesKey, cancelNotchPick);

void SetSnapTargets(int points, int notches, int internals, int free)
{
    ToolDispatchState().SnapTargets = {points, notches, internals, free};
}

void SetStatusPaneTextId(int id)
{
    if (Handlers().statusText)
        Handlers().statusText(id);
    else
        SetStatusPaneTextId(1, id);
}

int AskQuestion(int stringId, int unanswered)
{
    platform::Window::ReleaseCapture();
    return Handlers().question ? Handlers().question(stringId) : unanswered;
}

void SetCursorToBoardPoint(int x, int y)
{
    ToolDispatchState().BoardCursorPoint = {x, y};
    if (BoardViewState().BoardWindow)
        platform::SetCursorPosition(*BoardViewState().BoardWindow, {x, y});
}

double ToolPickDistance()
{
    const int pixels = CallHook(ModelHooks().PickMarginPixels, 5);
    return std::hypot(BoardViewState().ViewTransform.DeviceToWorldX(pixels) -
                          BoardViewState().ViewTransform.DeviceToWorldX(0),
                      BoardViewState().ViewTransform.DeviceToWorldY(pixels) -
                          BoardViewState().ViewTransform.DeviceToWorldY(0));
}

int NearestChord(const Ccont& contour, double x, double y, double& distance, double& fraction)
{
    const int n = contour.GetPointCount();
    const int segments = contour.IsClosed() ? n : n - 1;
    int best = -1;
    distance = 1e300;
    for (int i = 0; n >= 2 && i < segments; ++i) {
        const CContourPoint* a = contour.GetPointAt(i);
        const CContourPoint* b = contour.GetPointAt((i + 1) % n);
        const double dx = b->GetX() - a->GetX(), dy = b->GetY() - a->GetY();
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0.0 ? ((x - a->GetX()) * dx + (y - a->GetY()) * dy) / len2 : 0.0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        const double d = std::hypot(a->GetX() + t * dx - x, a->GetY() + t * dy - y);
        if (d < distance) {
            distance = d;
            fraction = t;
            best = i;
        }
    }
    return best;
}

int PickPieceAt(int x, int y, int excludeTemplate)
{
    return FindPieceAtWorldPoint(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                 BoardViewState().ViewTransform.DeviceToWorldY(y), excludeTemplate);
}

void ToolDispatch(unsigned flags, int x, int y, int finish)
{
    if (!GetCurrentPiece() && !WorksWithoutPiece(ToolModeState().ToolMode))
        return;
    // A press that is not part of a drag starts the relative readout afresh.
    if (BoardMouseState().CoordinateWindow && platform::Window::GetCapture() != BoardViewState().BoardWindow)
        BoardMouseState().CoordinateWindow->ClearRelative();
    if (finish && Handlers().finishClick && Handlers().finishClick(flags, x, y, 1))
        return;
    const int mode = ToolModeState().ToolMode;
    if (mode == ToolModeDraft) {
        // The draft handler pumps messages in its sheets: a press meanwhile is dropped.
        if (!ToolDispatchState().DraftReentryGuard && Handlers().click.Find(mode)) {
            ToolDispatchState().DraftReentryGuard = 1;
            Handlers().click.Route(mode, flags, x, y, finish);
            ToolDispatchState().DraftReentryGuard = 0;
        }
    } else if (mode >= 1) {
        Handlers().click.Route(mode, flags, x, y, finish);
    }
    RememberLastClick(x, y);
    SetSnapTargets(1, 1, 1, 1);
}

void RememberLastClick(int x, int y)
{
    CToolDispatchState& state = ToolDispatchState();
    state.LastClickPoint = {x, y};
    state.LastClickWorld[0] = BoardViewState().ViewTransform.DeviceToWorldX(x);
    state.LastClickWorld[1] = BoardViewState().ViewTransform.DeviceToWorldY(y);
    state.LastClickWorldKnown = true;
}

void SetToolMode(int mode)
{
    ToolModeState().ToolMode = mode;
    ToolDispatchState().RememberedToolMode = mode;
    ToolModeState().ToolSubState = 0;
}

void SetToolModeTemporary(int mode)
{
    ToolModeState().ToolMode = mode;
    ToolModeState().ToolSubState = 0;
}

void RestoreToolMode()
{
    ToolModeState().ToolMode = ToolDispatchState().RememberedToolMode;
    SetCursorToBoardPoint(ToolDispatchState().BoardCursorPoint.x, ToolDispatchState().BoardCursorPoint.y);
    delete ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = nullptr;
}

void ClearToolPreview(int keepScreen)
{
    double box[4] = {0, 0, 0, 0};
    bool area = false;
    if (ToolDispatchState().ToolPath) {
        if (!keepScreen) {
            ToolDispatchState().ToolPath->GetBounds(box[0], box[1], box[2], box[3]);
            area = true;
        }
        delete ToolDispatchState().ToolPath;
        ToolDispatchState().ToolPath = nullptr;
    }
    ToolDispatchState().ToolPathPointCount = 0;
    if (ToolButtonState().ActiveToolButton == DraftButton)
        SetStatusPaneTextId(DraftStatusText);
    delete ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = nullptr;
    if (area && BoardViewState().BoardWindow) {
        int l = BoardViewState().ViewTransform.WorldToDeviceX(box[0]),
            r = BoardViewState().ViewTransform.WorldToDeviceX(box[2]);
        int t = BoardViewState().ViewTransform.WorldToDeviceY(box[3]),
            b = BoardViewState().ViewTransform.WorldToDeviceY(box[1]);
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        const platform::Rect rect{l - 7, t - 7, r + 7, b + 7};
        BoardViewState().BoardWindow->InvalidateRect(&rect, false);
    }
}

void CancelToolStep()
{
    const int step = ToolModeState().ToolSubState;
    ToolDispatchState().CancelledToolState = step;
    BoardState().CursorLock.vertical = 0;
    BoardState().CursorLock.horizontal = 0;
    // The crosses the step put on the board go with it.
    ClearPointMarkersAndRepaint();
    ClearToolPreview(0);
    // The tool's own prompt comes back.
    struct ModePrompt {
        int mode, status;
    };
    static constexpr ModePrompt Prompts[] = {{18, 28781}, {43, 60571}, {44, 60573}, {36, 60323}, {20, 28783},
                                             {42, 60566}, {45, 61397}, {23, 28789}, {24, 28798}, {17, 28780},
                                             {37, 60344}, {21, 28784}, {22, 28787}, {10, 28764}, {38, 60373}};
    for (const ModePrompt& p : Prompts)
        if (p.mode == ToolModeState().ToolMode)
            SetStatusPaneTextId(p.status);
    ToolModeState().ToolSubState = 0;
    if (ToolModeState().ToolMode == ToolModeGradeProportionally)
        ResetGradeProportionallyTool();
    if (step == 2 && (ToolModeState().ToolMode == ToolModeZoomIn ||
                      ToolModeState().ToolMode == ToolModeSelectInternalRect)) {
        EraseRubberRect();
        platform::Window::ReleaseCapture();
    }
    const int keepStep = ToolDispatchState().ToolKeepUndoStep;
    CallHook(Handlers().cancelStep);
    CUndoManager* undo = GetUndoManager();
    // A point drag or a dimension that changed nothing yet leaves no step behind.
    if (((ToolModeState().ToolMode == ToolModeMovePoint && step == 3) ||
         (ToolModeState().ToolMode == ToolModeDimension && step == 11)) &&
        !keepStep) {
        if (undo && undo->IsStepOpen())
            undo->CancelStep();
        ResumeAutoReseam();
        return;
    }
    // One that recorded nothing yet (a range's first end picked on the outline) is no step.
    if (undo && undo->IsStepOpen() && undo->IsOpenStepEmpty() && !keepStep) {
        undo->CancelStep();
        ResumeAutoReseam();
        return;
    }
    // An abandoned step that already changed the piece is closed and taken back at once,
    // nothing of it left to redo.
    if (GetCurrentPiece() && undo && undo->IsStepOpen()) {
        RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        undo->TakeBackStep([] { CallHook(Handlers().mainCommand, UndoCommand); });
    }
    ResumeAutoReseam();
}

void SuspendAutoReseam()
{
    if (ReseamHold().suspended)
        return;
    ReseamHold().savedFlags = AutoReseamFlags();
    AutoReseamFlags() = 0;
    ReseamHold().suspended = true;
}

int ResumeAutoReseam()
{
    if (!ReseamHold().suspended)
        return 0;
    AutoReseamFlags() = ReseamHold().savedFlags;
    ReseamHold().suspended = false;
    return ReseamHold().savedFlags;
}

void ResetToSelectTool()
{
    BoardState().CursorLock.vertical = 0;
    BoardState().CursorLock.horizontal = 0;
    if (ToolModeState().ToolSubState != 0)
        CancelToolStep();
    SetActiveToolButton(0);
    SetSnapTargets(1, 1, 1, 1);
    SetToolMode(ToolModeSelect);
    SetStatusPaneTextId(SelectStatusText);
}

int ToolKeyDown(int vk)
{
    if (vk == VkEscape && ToolModeState().ToolMode == ToolModeNotchPick) {
        CallHook(Handlers().cancelNotchPick);
        return 1;
    }
    if (vk == VkEscape) {
        CancelToolStep();
        platform::Window::ReleaseCapture();
        RestoreToolMode();
        if (Celement* piece = GetCurrentPiece())
            piece->Recalc(-1, 1, 0);
        return 1;
    }
    if (vk == VkF2 && ToolModeState().ToolMode == ToolModeTool36) {
        const Celement* piece = GetCurrentPiece();
        if (piece && !piece->IsTemplate() && HasSelectedPoints(piece)) {
            platform::Window::ReleaseCapture();
            CallHook(Handlers().mainCommand, SelectedPointsCommand);
            return 1;
        }
    }
    if (vk == VkF4) {
        CallHook(Handlers().sizesKey);
        return 1;
    }
    if (vk == VkSpace) {
        // The piece under the mouse starts moving; the tool comes back afterwards.
        if (ToolModeState().ToolSubState != 0 || !BoardViewState().BoardWindow ||
            !BoardViewState().BoardWindow->GetClientRect().Contains(ToolDispatchState().BoardMousePoint))
            return 0;
        CancelToolStep();
        SetToolModeTemporary(ToolModeMovePiece);
        ToolDispatch(0, ToolDispatchState().BoardMousePoint.x, ToolDispatchState().BoardMousePoint.y, 0);
        return 1;
    }
    if (ToolModeState().ToolSubState == 0 && vk == VkF3) {
        ToolDispatchState().CurrentPieceOnly = GetCurrentPiece() ? !ToolDispatchState().CurrentPieceOnly : 0;
        ShowPieceLockPane(ToolDispatchState().CurrentPieceOnly != 0);
        return 1;
    }
    if (vk == VkF7)
        return ClickAtNearestGridPoint();
    if ((ToolModeState().ToolSubState == 9 || ToolModeState().ToolSubState == 23 ||
         ToolModeState().ToolSubState == 29) &&
        Handlers().polylineKey)
        return Handlers().polylineKey(vk);
    return 0;
}

Cpoint_type SnapPointToDrawingGrid(double x, double y)
{
    if (IsDrawingGridActive())
        SnapToGridNode(x, y);
    return Cpoint_type(x, y);
}

Cpoint_type SnapPointToGrid(double x, double y)
{
    return ToolDispatchState().GridClickFlag ? SnapPointToDrawingGrid(x, y) : Cpoint_type(x, y);
}

int ClickAtNearestGridPoint()
{
    if (!IsDrawingGridActive())
        return 0;
    const Cpoint_type at = SnapPointToDrawingGrid(
        BoardViewState().ViewTransform.DeviceToWorldX(ToolDispatchState().BoardMousePoint.x),
        BoardViewState().ViewTransform.DeviceToWorldY(ToolDispatchState().BoardMousePoint.y));
    const int x = BoardViewState().ViewTransform.WorldToDeviceX(at.x),
              y = BoardViewState().ViewTransform.WorldToDeviceY(at.y);
    SetCursorToBoardPoint(x, y);
    // The tool is called directly rather than through a synthetic event.
    ToolDispatchState().GridClickFlag = 1;
    ToolDispatchState().BoardMousePoint = {x, y};
    BoardMouseMove(0, x, y);
    ToolDispatch(0, x, y, 0);
    ToolDispatchState().GridClickFlag = 0;
    return 1;
}

void ResetToolDispatch()
{
    CToolDispatchState& state = ToolDispatchState();
    delete state.ToolPath;
    delete state.ToolScratchPiece;
    state = {};
    ReseamHold() = CReseamHold();
    Handlers() = CToolHandlers{};
}
VELMORA_STATE_RESET(Tools, ResetToolDispatch);
