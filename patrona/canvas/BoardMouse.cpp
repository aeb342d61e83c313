/*
 * Follows the mouse over the board and turns its moves and releases into feedback for the current
 * tool step. A move is first pinned to the cursor locks, then goes to the rulers, the coordinate
 * window, the tool cursor and the rubber band. Feedback is chosen by ToolSubState: a hook
 * registered for that step wins, otherwise a point of ToolPath is dragged. The coordinate window
 * and ToolPath are held by raw pointers in shared state, so the code here deletes the old object
 * before it replaces or drops it.
 */
#include "patrona/canvas/BoardMouse.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/PieceFrame.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPath.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

CBoardMouseState& BoardMouseState()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    static CBoardMouseState state;
    return state;
}

namespace {

constexpr int GradeProportionallyMode = 38;

CBoardMouseHooks& Hooks()
{
    static CBoardMouseHooks hooks;
    return hooks;
}

// The tool steps without a move hook whose feedback drags point 1 of ToolPath, which after
// StartToolPathAtWorld is the second of its two points.
bool IsPointOneState(int state)
{
    switch (state) {
    case 1:
    case 4:
    case 5:
    case 10:
    case 11:
    case 13:
    case 14:
    case 20:
    case 21:
    case 25:
    case 27:
    case 36:
    case 43:
    case 45:
    case 50: return true;
    default: return false;
    }
}

// The current tool's feedback follows the cursor.
void MoveRubberBand(unsigned flags, int x, int y)
{
    // The range test must come before the indexing, since the hook table is read only for steps 0
    // to 63. A registered hook replaces the default path feedback entirely.
    if (ToolModeState().ToolSubState >= 0 && ToolModeState().ToolSubState < 64 &&
        Hooks().move[ToolModeState().ToolSubState]) {
        Hooks().move[ToolModeState().ToolSubState](flags, x, y);
        return;
    }
    if (!ToolDispatchState().ToolPath)
        return;
    if (ToolModeState().ToolSubState == 9 || ToolModeState().ToolSubState == 23) {
        // While the guard is set, a nested BoardMouseMove stops after the rulers, so moving the
        // point cannot start a second rubber band from inside the first. It must be cleared again
        // afterwards, or later moves would give no feedback.
        ToolDispatchState().DraftReentryGuard = 1;
        ToolDispatchState().ToolPath->MovePointDevice(x, y, ToolDispatchState().ToolPathPointCount, 0);
        ToolDispatchState().DraftReentryGuard = 0;
    } else if (IsPointOneState(ToolModeState().ToolSubState)) {
        ToolDispatchState().ToolPath->MovePointDevice(x, y, 1, 0);
    }
}

}  // namespace

CBoardMouseHooks& BoardMouseHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CBoardMouseHooks, BoardMouseHooks, move, release);

bool CCoordinateDlg::Open(platform::Window* parent)
{
    using platform::ControlKind;
    // Three rows of two fields, each with its label before it: where the cursor is, and how
    // far it is from the last click.
    struct Field {
        int id;
        const char* label;
        const char* tip;
    };
    static const Field fields[] = {
        {IdX, "X", "Where the cursor is, across the board"},
        {IdY, "Y", "Where the cursor is, up the board"},
        {IdDx, "dx", "How far the cursor is from the last click, across"},
        {IdDy, "dy", "How far the cursor is from the last click, up"},
        {IdDistance, "Dist.", "The straight distance from the last click to the cursor"},
        {IdAngle, "Angle", "The direction from the last click to the cursor, in degrees"},
    };
    platform::DialogTemplate t{"Coordinates", {0, 0, 250, 104}, {}, false};
    // Even indexes fall in the left column and odd ones in the right, two to a row. Field 3 (dy)
    // gets x = 128 and y = 38, so its edit box spans 166 to 246, inside the width of 250.
    for (int i = 0; i < 6; ++i) {
        const int x = 124 * (i % 2) + 4, y = 32 * (i / 2) + 6;
        t.controls.push_back({0, ControlKind::Static, fields[i].label, {x, y + 4, x + 36, y + 24}});
        t.controls.push_back({fields[i].id,
                              ControlKind::Edit,
                              "",
                              {x + 38, y, x + 118, y + 24},
                              platform::kStyleNone,
                              fields[i].tip});
    }
    if (!CreateIndirect(t, parent))
        return false;
    ShowWindow(platform::SW_SHOW);
    return true;
}

void CCoordinateDlg::ShowWorldPoint(double x, double y)
{
    if (!IsWindowVisible())
        return;
    SetDlgItemText(IdX, FormatLength(x));
    SetDlgItemText(IdY, FormatLength(y));
}

// A positive CoordinateSkipCount swallows that many moves: with 2, the next two calls only count
// down to 0 and the third shows the position again.
void CCoordinateDlg::ShowCursorPoint(int x, int y)
{
    if (IsWindowVisible() && BoardMouseState().CoordinateSkipCount < 1)
        ShowWorldPoint(BoardViewState().ViewTransform.DeviceToWorldX(x),
                       BoardViewState().ViewTransform.DeviceToWorldY(y));
    else
        --BoardMouseState().CoordinateSkipCount;
}

void CCoordinateDlg::ShowRelative(double dx, double dy)
{
    // atan2 gives -180 to 180 degrees, and negative results are turned by a full circle. With dx =
    // 0 and dy = -5 the -90 becomes 270. A zero distance is no error and shows 0.
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0.0)
        angle += 360.0;
    char text[32];
    std::snprintf(text, sizeof text, "  %.2f", angle);
    SetDlgItemText(IdDx, FormatLength(dx));
    SetDlgItemText(IdDy, FormatLength(dy));
    SetDlgItemText(IdDistance, FormatLength(std::hypot(dx, dy)));
    SetDlgItemText(IdAngle, text);
}

void CCoordinateDlg::ClearRelative()
{
    for (int id : {IdDx, IdDy, IdDistance, IdAngle})
        SetDlgItemText(id, "");
}

// The shared pointer is cleared before the object deletes itself, so later moves find no window.
// After the delete no member may be touched, so it has to stay the last step.
void CCoordinateDlg::OnCancel()
{
    DestroyWindow();
    if (BoardMouseState().CoordinateWindow == this) {
        BoardMouseState().CoordinateWindow = nullptr;
        delete this;
    }
}

// Closes and frees the window when there is one, otherwise opens a new one. The shared pointer is
// set only once Open has succeeded, so a dialog that failed to open is never reachable from the
// mouse code.
void ToggleCoordinateWindow(platform::Window* parent)
{
    if (BoardMouseState().CoordinateWindow) {
        BoardMouseState().CoordinateWindow->DestroyWindow();
        delete BoardMouseState().CoordinateWindow;
        BoardMouseState().CoordinateWindow = nullptr;
        return;
    }
    auto* dlg = new CCoordinateDlg();
    if (!dlg->Open(parent)) {
        delete dlg;
        return;
    }
    BoardMouseState().CoordinateWindow = dlg;
}

// Replaces the current tool path with one whose two points both lie at (x, y); MoveToolPathEnd and
// the rubber band then pull point 1 away from the start. ToolPath takes ownership through
// release(), hence the delete at the top. Without a board window the path is made with drawing
// off.
void StartToolPathAtWorld(double x, double y)
{
    delete ToolDispatchState().ToolPath;
    const double xs[2] = {x, x}, ys[2] = {y, y};
    CPathOptions options;
    options.liveWindow = BoardViewState().BoardWindow;
    options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    ToolDispatchState().ToolPath = CContourPath::FromWorld(xs, ys, 0, nullptr, nullptr, options).release();
}

void StartToolPathAt(int x, int y)
{
    StartToolPathAtWorld(BoardViewState().ViewTransform.DeviceToWorldX(x),
                         BoardViewState().ViewTransform.DeviceToWorldY(y));
}

void MoveToolPathEnd(int x, int y)
{
    if (ToolDispatchState().ToolPath)
        ToolDispatchState().ToolPath->MovePointDevice(x, y, 1, 1);
}

void BoardMouseMove(unsigned flags, int x, int y)
{
    // The locks work independently. A move to (120, 80) with deviceX = 100 becomes (100, 80), and
    // a horizontal lock then starts from that corrected x, so with both set the cursor stays on
    // their crossing.
    if (BoardState().CursorLock.vertical && x != BoardState().CursorLock.deviceX) {
        x = BoardState().CursorLock.deviceX;
        SetCursorToBoardPoint(x, y);
    }
    if (BoardState().CursorLock.horizontal && y != BoardState().CursorLock.deviceY) {
        y = BoardState().CursorLock.deviceY;
        SetCursorToBoardPoint(x, y);
    }
    ShowRulerCursors({x, y});
    if (ToolDispatchState().DraftReentryGuard)
        return;
    if (BoardMouseState().CoordinateWindow) {
        BoardMouseState().CoordinateWindow->ShowCursorPoint(x, y);
        // The distance is refreshed only while the board holds the capture. That is requested
        // further down, so a move that finds no capture yet leaves the relative fields as they
        // were.
        if (BoardViewState().BoardWindow && platform::Window::GetCapture() == BoardViewState().BoardWindow) {
            // From the last click's place in the world: the view may have zoomed or
            // scrolled since, and its pixel with it.
            const CToolDispatchState& d = ToolDispatchState();
            const CViewTransform& view = BoardViewState().ViewTransform;
            const double lastX =
                d.LastClickWorldKnown ? d.LastClickWorld[0] : view.DeviceToWorldX(d.LastClickPoint.x);
            const double lastY =
                d.LastClickWorldKnown ? d.LastClickWorld[1] : view.DeviceToWorldY(d.LastClickPoint.y);
            BoardMouseState().CoordinateWindow->ShowRelative(view.DeviceToWorldX(x) - lastX,
                                                             view.DeviceToWorldY(y) - lastY);
        }
    }
    // Capturing during a tool step keeps the moves coming when the cursor leaves the board. Step 0
    // and the grade-proportionally mode do not capture here.
    if (ToolModeState().ToolSubState != 0 && ToolModeState().ToolMode != GradeProportionallyMode &&
        BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ShowBoardToolCursor(ToolModeState().ToolMode, flags);
    ShowHandleCursorAt(x, y);
    MoveRubberBand(flags, x, y);
    if (GetDisplayModeFlags() & FullPieceDrawingBit)
        TrackHover(x, y, 0, nullptr);
}

void BoardMouseUp(unsigned flags, int x, int y)
{
    // The step's release hook runs before this point is remembered as the last click, so the order
    // matters to a hook that reads the previous one.
    if (ToolModeState().ToolSubState >= 0 && ToolModeState().ToolSubState < 64 &&
        Hooks().release[ToolModeState().ToolSubState])
        Hooks().release[ToolModeState().ToolSubState](flags, x, y);
    RememberLastClick(x, y);
}

// The window has to be destroyed and deleted before the state is overwritten, as that assignment
// drops the only shared pointer to it. The hooks live outside the state and are emptied
// separately.
void ResetBoardMouse()
{
    CBoardMouseState& state = BoardMouseState();
    if (state.CoordinateWindow) {
        state.CoordinateWindow->DestroyWindow();
        delete state.CoordinateWindow;
    }
    state = {};
    Hooks() = CBoardMouseHooks{};
}
VELMORA_STATE_RESET(Tools, ResetBoardMouse);
