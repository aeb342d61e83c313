// The text tool's board side: label and text frames dragged live, the label's placement
// step and the arrow keys that resize the frame.

#include "patrona/canvas/Board.h"
#include "patrona/edittools/TextTool.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "patrona/canvas/BoardKeys.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/LabelPlacementDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

// Built on the first call and alive until the program ends, so the reference stays valid between
// calls.
CTextFrameState& TextFrameState()
{
    static CTextFrameState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, TextFrameState);

namespace {

constexpr int AddTextMode = 3;
constexpr int PlacingStep = 33;
constexpr unsigned ShiftKey = 4;
constexpr unsigned CtrlKey = 8;
constexpr unsigned LabelStepName = 60578;
constexpr int InchUnit = 3;

// The pick works in device pixels, so the world point is converted back first. False when no piece
// lies there; otherwise the picked piece becomes the current one, which Press then reads.
bool ActivatePieceAt(double x, double y)
{
    const int index = PickPieceAt(BoardViewState().ViewTransform.WorldToDeviceX(x),
                                  BoardViewState().ViewTransform.WorldToDeviceY(y), 0);
    if (index < 0)
        return false;
    ActivatePiece(index, 1, 0, 0);
    return GetCurrentPiece() != nullptr;
}

// Strictly inside the box, seen along its angle.
bool InsideLabelBox(const CPieceLabelBox& box, double x, double y)
{
    // Turning the offset from the centre by minus the box angle lines the box up with the axes, so
    // the half sizes compare directly. For a box at 90 degrees and a point 3 above its centre, c
    // is 0 and s is -1, which gives 3 along and 0 across.
    const double c = std::cos(-box.angle), s = std::sin(-box.angle);
    const double dx = x - box.centreX, dy = y - box.centreY;
    return std::fabs(dx * c - dy * s) < box.halfAlong && std::fabs(dx * s + dy * c) < box.halfAcross;
}

// The frame becomes ToolPath, drawn live; the cursor goes to the grab point.
void StartFrameDrag(const std::array<Cpoint_type, 4>& corners, const Cpoint_type& grab)
{
    // ToolPath is an owning plain pointer, so the previous path is freed before release() hands
    // over the new one.
    delete ToolDispatchState().ToolPath;
    const double xs[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
    const double ys[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
    CPathOptions options;
    // Without a board window the path is still built, only with drawing off.
    options.liveWindow = BoardViewState().BoardWindow;
    options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    ToolDispatchState().ToolPath = CContourPath::FromWorld(xs, ys, 1, nullptr, nullptr, options).release();
    if (BoardViewState().BoardWindow)
        ToolDispatchState().ToolPath->DrawWholeLive();
    const int gx = BoardViewState().ViewTransform.WorldToDeviceX(grab.x),
              gy = BoardViewState().ViewTransform.WorldToDeviceY(grab.y);
    SetCursorToBoardPoint(gx, gy);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    TextFrameState().drag.startX = grab.x;
    TextFrameState().drag.startY = grab.y;
    // The offset from the grab point to the first corner is kept in device pixels. With the grab
    // at 100 and the corner at 80 it is -20, and FollowCursor then puts the corner at 110 when the
    // cursor reaches 130.
    TextFrameState().drag.cornerDx = BoardViewState().ViewTransform.WorldToDeviceX(corners[0].x) - gx;
    TextFrameState().drag.cornerDy = BoardViewState().ViewTransform.WorldToDeviceY(corners[0].y) - gy;
    // This step number routes the mouse moves, the release and the arrow keys to the frame.
    ToolModeState().ToolSubState = PlacingStep;
}

void EndFrameDrag()
{
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    TextFrameState().drag = CFrameDrag{};
}

// The piece is saved before a placement is stored on it, so the step holds its earlier state. The
// caller has to see that EndStep follows.
void BeginLabelStep()
{
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(LabelStepName, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
}

// The label dialog for the current piece at the point; `stepOpen` when the release already
// opened the step (it holds the default placement stored then, kept on Cancel).
void LabelPlacementStep(double x, double y, unsigned flags, bool stepOpen)
{
    CUndoManager* undo = GetUndoManager();
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate() || !SnapTextToolPoint(x, y, flags)) {
        // A step opened by the release has to be closed on this way out too, as after a cancelled
        // dialog.
        if (stepOpen)
            undo->EndStep();
        return;
    }
    AddPointMarker(x, y);
    CLabelPlacementDlg dialog(*piece, x, y, TextFrameState().LabelScale, BoardViewState().BoardWindow);
    if (dialog.DoModal() != platform::IDOK) {
        if (stepOpen)
            undo->EndStep();
        return;
    }
    // Opened only after OK, so cancelling the dialog of a Shift press leaves no undo step behind.
    if (!stepOpen)
        BeginLabelStep();
    Design().DocumentModified = 1;
    // The order is height, centre x, centre y, angle. Release reads the centre from entries 1 and
    // 2, and TextToolArrowKey the height from entry 0.
    const double placement[4] = {dialog.Height, dialog.CentreX, dialog.CentreY, dialog.Angle};
    StoreLabelPlacement(*piece, placement);
    piece->Recalc(-1);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    InvalidateBoard();
}

void Press(double x, double y, unsigned flags)
{
    if (!ActivatePieceAt(x, y))
        return;
    Celement* piece = GetCurrentPiece();
    if (flags & ShiftKey) {
        // A text under the point only keeps the point where it is.
        LabelPlacementStep(x, y, FindTextAt(x, y) ? flags | CtrlKey : flags, false);
        return;
    }
    const CPieceLabelBox box = GetPieceLabelBox(*piece);
    // The label block is tried before the texts, so it wins where the two overlap. A block without
    // length cannot be grabbed.
    if (box.halfAlong > 0.0 && InsideLabelBox(box, x, y)) {
        // The frame is held by its centre wherever in the block the press fell: the cursor jumps
        // there, and Release measures the shift from there.
        const Cpoint_type centre(box.centreX, box.centreY);
        StartFrameDrag(LabelFrame(centre, box.angle, box.halfAlong, box.halfAcross), centre);
        TextFrameState().drag.label = true;
        TextFrameState().LabelScale = 1.0;
        return;
    }
    if (TextToolPress(x, y, flags)) {
        ToolModeState().ToolSubState = PlacingStep;
        const CTextToolState& text = TextToolState();
        StartFrameDrag(text.frame, Cpoint_type(text.startX, text.startY));
        // A text frame hangs on the cursor by its first corner, so the offset just measured is
        // dropped.
        TextFrameState().drag.cornerDx = TextFrameState().drag.cornerDy = 0;
    }
}

void Release(double x, double y, unsigned flags)
{
    platform::Window::ReleaseCapture();
    if (!TextFrameState().drag.label) {
        // Leaving the placing step first keeps TextToolArrowKey from taking keys while
        // TextToolRelease runs.
        if (TextToolState().dragging)
            ToolModeState().ToolSubState = 0;
        TextToolRelease(x, y, flags);
        EndFrameDrag();
        return;
    }
    // Only the shift of the drag counts, and it is added to the stored centre. A grab at x 10
    // released at x 14 moves a centre stored at 10.2 to 14.2.
    const double dx = x - TextFrameState().drag.startX, dy = y - TextFrameState().drag.startY;
    Cpoint_type at(TextFrameState().drag.startX, TextFrameState().drag.startY);
    bool stepOpen = false;
    if (Celement* piece = GetCurrentPiece()) {
        double placement[4];
        // A piece still on its default placement gets that placement stored first, inside a step
        // opened just before, so the stored centre can be read below. If no placement can be
        // worked out, the grab point serves as the centre.
        if (!HasStoredLabelPlacement(*piece) && PieceLabelPlacement(*piece, placement)) {
            BeginLabelStep();
            StoreLabelPlacement(*piece, placement);
            stepOpen = true;
        }
        if (HasStoredLabelPlacement(*piece))
            at = Cpoint_type(piece->GetExtraValues()[1], piece->GetExtraValues()[2]);
    }
    // Shift is added so that the label step gets the same flag as from a Shift press, its other
    // way in.
    LabelPlacementStep(at.x + dx, at.y + dy, flags | ShiftKey, stepOpen);
    EndFrameDrag();
}

// The frame follows the cursor by its first corner.
void FollowCursor(int x, int y)
{
    // The move handler is registered for a step number, not for this tool, so the mode and a
    // four-corner path are checked before the frame is touched.
    if (ToolModeState().ToolMode != AddTextMode || !ToolDispatchState().ToolPath ||
        ToolDispatchState().ToolPath->GetCount() != 4)
        return;
    // The shift is measured from where the first corner is now to where the cursor wants it, so
    // rounding to pixels does not add up over many moves. All corners take the same shift, which
    // keeps size and angle.
    const double sx = BoardViewState().ViewTransform.DeviceToWorldX(x + TextFrameState().drag.cornerDx) -
                      ToolDispatchState().ToolPath->GetX(0);
    const double sy = BoardViewState().ViewTransform.DeviceToWorldY(y + TextFrameState().drag.cornerDy) -
                      ToolDispatchState().ToolPath->GetY(0);
    std::array<Cpoint_type, 4> corners;
    for (int i = 0; i < 4; ++i)
        corners[i] = Cpoint_type(ToolDispatchState().ToolPath->GetX(i) + sx,
                                 ToolDispatchState().ToolPath->GetY(i) + sy);
    ReplaceToolFrame(corners);
}

}  // namespace

void ReplaceToolFrame(const std::array<Cpoint_type, 4>& corners)
{
    if (!ToolDispatchState().ToolPath || ToolDispatchState().ToolPath->GetCount() != 4)
        return;
    // The first draw has to come before the corners change, since it goes over the outline at its
    // old place; the second shows the new one. UpdateDeviceCoords stands between them so that the
    // second draw uses the new positions.
    const bool live = ToolDispatchState().ToolPath->GetLiveWindow() != nullptr;
    if (live)
        ToolDispatchState().ToolPath->DrawWholeLive();
    for (int i = 0; i < 4; ++i)
        ToolDispatchState().ToolPath->SetXY(corners[i].x, corners[i].y, i);
    ToolDispatchState().ToolPath->UpdateDeviceCoords();
    if (live)
        ToolDispatchState().ToolPath->DrawWholeLive();
}

// Press and release share this entry. The placing step together with a ToolPath means a frame is
// held, so the point ends the drag; otherwise it starts something new.
void TextToolClick(double x, double y, unsigned flags)
{
    if (ToolModeState().ToolSubState == PlacingStep && ToolDispatchState().ToolPath)
        Release(x, y, flags);
    else
        Press(x, y, flags);
    if (!ToolDispatchState().ToolPath)
        RefreshGradeDialogBar();
    // Markers set by the label step or the snapping hook last no longer than the click that set
    // them.
    ClearPointMarkers();
}

int TextToolArrowKey(int vk)
{
    // With no frame held the key is reported as unused, so the handler installed earlier gets it.
    if (ToolModeState().ToolMode != AddTextMode || ToolModeState().ToolSubState != PlacingStep ||
        !ToolDispatchState().ToolPath || ToolDispatchState().ToolPath->GetCount() != 4)
        return 0;
    double step = 0.0;
    switch (vk) {
    case VkLeft: step = -0.1; break;
    case VkRight: step = 0.1; break;
    case VkDown: step = -0.5; break;
    case VkUp: step = 0.5; break;
    default: return 0;
    }
    // The inch steps are 2.54 / 16 = 0.15875 and 2.54 / 4 = 0.635 cm. The limit of 0.2 tells the
    // small step from the large one, and copysign keeps the direction.
    const bool inch = LengthUnits().linear == InchUnit;
    if (inch)
        step = std::fabs(step) < 0.2 ? std::copysign(0.15875, step) : std::copysign(0.635, step);
    // Without a height there is nothing to scale by.
    double placement[4];
    const Celement* piece = GetCurrentPiece();
    const double size =
        piece && PieceLabelPlacement(*piece, placement) ? TextFrameState().LabelScale * placement[0] : 0.0;
    // The key still counts as used, so it does not reach another handler during the drag.
    if (size <= 0.001)
        return 1;
    // The new height has a floor, and the factor is relative to the present height. From 1.0 cm,
    // Down gives 0.5 and a factor of 0.5; a second Down would reach 0, so the floor of 0.2 gives a
    // factor of 0.4, and LabelScale ends at 0.2.
    const double factor = std::max(size + step, inch ? 0.15875 : 0.2) / size;
    TextFrameState().LabelScale *= factor;
    // Corners 0 and 2 are opposite, so their midpoint is the centre at any angle of the frame.
    const double cx = (ToolDispatchState().ToolPath->GetX(0) + ToolDispatchState().ToolPath->GetX(2)) / 2.0;
    const double cy = (ToolDispatchState().ToolPath->GetY(0) + ToolDispatchState().ToolPath->GetY(2)) / 2.0;
    std::array<Cpoint_type, 4> corners;
    for (int i = 0; i < 4; ++i)
        corners[i] = Cpoint_type(cx + (ToolDispatchState().ToolPath->GetX(i) - cx) * factor,
                                 cy + (ToolDispatchState().ToolPath->GetY(i) - cy) * factor);
    ReplaceToolFrame(corners);
    // A label is held by its centre, so its corner offset has to be measured again for the new
    // size, or the next move would push the centre off the cursor. A text keeps its offset of 0.
    if (TextFrameState().drag.label) {
        TextFrameState().drag.cornerDx = BoardViewState().ViewTransform.WorldToDeviceX(corners[0].x) -
                                         BoardViewState().ViewTransform.WorldToDeviceX(cx);
        TextFrameState().drag.cornerDy = BoardViewState().ViewTransform.WorldToDeviceY(corners[0].y) -
                                         BoardViewState().ViewTransform.WorldToDeviceY(cy);
    }
    return 1;
}

void InstallTextTool()
{
    ToolHandlers().click[AddTextMode] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            TextToolClick(BoardViewState().ViewTransform.DeviceToWorldX(x),
                          BoardViewState().ViewTransform.DeviceToWorldY(y), flags);
    };
    ChainBoardMove(PlacingStep, [](unsigned, int x, int y) { FollowCursor(x, y); });
    ChainBoardRelease(PlacingStep, [](unsigned flags, int x, int y) {
        if (ToolModeState().ToolMode == AddTextMode && ToolDispatchState().ToolPath)
            TextToolClick(BoardViewState().ViewTransform.DeviceToWorldX(x),
                          BoardViewState().ViewTransform.DeviceToWorldY(y), flags);
    });
    ChainCancelStep([] {
        // The step that was under way is read from CancelledToolState, so cancelling another tool
        // or step leaves the text state alone.
        if (ToolModeState().ToolMode != AddTextMode || ToolDispatchState().CancelledToolState != PlacingStep)
            return;
        platform::Window::ReleaseCapture();
        ResetTextToolState();
        TextFrameState().drag = CFrameDrag{};
    });
    // The earlier handler is copied before its slot is overwritten, and is asked for each key the
    // text tool does not use. It may be empty.
    auto before = BoardKeyHooks().ToolKey;
    BoardKeyHooks().ToolKey = [before](int vk, unsigned flags) {
        if (TextToolArrowKey(vk))
            return 1;
        return before ? before(vk, flags) : 0;
    };
    CTextCommandHooks& hooks = TextCommandHooks();
    hooks.ActivatePieceAt = ActivatePieceAt;
    hooks.SnapToPiece = [](double& x, double& y) {
        if (!SnapClickPoint(0, x, y))
            return false;
        AddPointMarker(x, y);
        return true;
    };
}
