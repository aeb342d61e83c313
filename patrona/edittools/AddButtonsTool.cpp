/*
 * Turns two clicks on the board into a row of buttons on the current piece. The first click keeps
 * one end and starts a path that follows the mouse; the second finds the other end, asks for the
 * row's settings and appends the buttons inside one undo step. Between the clicks the progress
 * lives in the kept end, the tool sub-state and the tool path, and a click counts as the second
 * only while the last two both say so. Positions are worked out for each size separately, so the
 * row grades with its ends.
 */
#include "patrona/edittools/AddButtonsTool.h"

#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AddButtonsDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/TargetSnap.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace {

constexpr int EndsPickedStep = 4;
constexpr unsigned ControlKey = 8;
constexpr int ToolPrompt = 60571;
constexpr int SecondEndPrompt = 60572;
constexpr int OffsetPrompt = 60183;
constexpr int RowStepName = 60052;
constexpr int AllTargets = 0xFF;
// Ends closer than this make no row.
constexpr double MatchTolerance = 1.0 / 30.0;
constexpr uint32_t ButtonsShownBit = 0x20;

// The Add Buttons tool's state: the first end of the row.
struct CAddButtonsToolState {
    // Filled by the first click, emptied when the second uses it or when the tool is cancelled.
    CTargetPick firstEnd;
};
CAddButtonsToolState& AddButtonsToolState()
{
    static CAddButtonsToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, AddButtonsToolState);

// The display bit of a button's kind (its code's tens digit); 0 for a kind without one.
uint32_t KindShownBit(int code)
{
    // Code 137 has tens digit 3 and gives 0x10000; a code below 10, such as 5, has tens digit 0
    // and gives 0x2000.
    switch (code / 10 % 10) {
    case 0: return 0x2000;
    case 1: return 0x1000;
    case 2: return 0x8000;
    case 3: return 0x10000;
    case 9: return 0x40000;
    default: return 0;
    }
}

// The offset typed for a snapped end; false when the dialog was not confirmed.
bool AskEndOffset(Cpoint_type& point)
{
    // The marker shows which point the typed offset counts from. It is removed here only on
    // cancel; after OK the callers clear it.
    AddPointMarker(point.x, point.y);
    Cpoint_type offset(0.0, 0.0);
    const std::string prompt = LoadResText(OffsetPrompt, "Offset from the point");
    if (DoCoordinateDialog(offset, BoardViewState().BoardWindow, prompt.c_str(), AltHeld() ? 1 : 0) !=
        platform::IDOK) {
        ClearPointMarkers();
        return false;
    }
    // The point moves only after OK: (10, 4) with offset (2, -1) becomes (12, 3).
    point.x += offset.x;
    point.y += offset.y;
    return true;
}

void FirstClick(unsigned flags, int x, int y)
{
    ClearPointMarkers();
    CTargetPick pick = SnapToTargets(flags, x, y);
    // Leaves before anything is stored, so after a cancelled offset the next click is again a
    // first one.
    if (pick.snapped && !AskEndOffset(pick.point))
        return;
    AddButtonsToolState().firstEnd = pick;
    TargetSnapState().FirstToolPoint = pick.point;
    // The path starts from the final point, after snapping and offset, and not from the pixel
    // clicked; hence the way back to device units.
    StartToolPathAt(BoardViewState().ViewTransform.WorldToDeviceX(pick.point.x),
                    BoardViewState().ViewTransform.WorldToDeviceY(pick.point.y));
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolModeState().ToolSubState = EndsPickedStep;
    SetStatusPaneTextId(SecondEndPrompt);
}

void SecondClick(unsigned flags, int x, int y)
{
    platform::Window::ReleaseCapture();
    // The path goes before the dialogs open. Its null pointer also makes the next click a first
    // one.
    delete ToolDispatchState().ToolPath;
    ToolDispatchState().ToolPath = nullptr;
    AddButtonsBetween(x, y, (flags & ControlKey) != 0);
    ClearToolPreview(0);
    SetStatusPaneTextId(ToolPrompt);
    // Reached whatever the outcome, so a cancelled dialog means picking both ends again.
    ToolModeState().ToolSubState = 0;
}

// The position graded as the per-size tables give it (the base entry is the base x, y).
CPointPosition PositionOf(const std::vector<double>& xs, const std::vector<double>& ys)
{
    const CDesignContext& design = Design();
    CPointPosition p;
    p.SetSizeCount(design.SizeCount);
    p.SetX(xs[static_cast<size_t>(design.BaseSizeIndex)]);
    p.SetY(ys[static_cast<size_t>(design.BaseSizeIndex)]);
    for (int s = 0; s < design.SizeCount; ++s)
        if (s != design.BaseSizeIndex)
            p.SetXYAtSize(s, xs[static_cast<size_t>(s)], ys[static_cast<size_t>(s)]);
    return p;
}

}  // namespace

// With ends at 0 and 12 and three between, the step is 3: the buttons come at 9, 6 and 3, one
// beyond the first end at -3, one beyond the second at 15. With none between, the step is the
// whole distance. The order of the result is the order in which the buttons are appended.
std::vector<CPointPosition> ButtonRowPositions(const CPointPosition& first, const CPointPosition& second,
                                               const CButtonRowCounts& counts)
{
    const int n = Design().SizeCount;
    std::vector<double> ax(static_cast<size_t>(n)), ay(ax), bx(ax), by(ax), sx(ax), sy(ax);
    for (int s = 0; s < n; ++s) {
        const size_t i = static_cast<size_t>(s);
        first.GetXYAtSize(s, &ax[i], &ay[i]);
        second.GetXYAtSize(s, &bx[i], &by[i]);
        // The step differs by size: if the second end is at 16 in a larger size, three between are
        // 4 apart there and 3 apart in the size above.
        sx[i] = (bx[i] - ax[i]) / (counts.between + 1);
        sy[i] = (by[i] - ay[i]) / (counts.between + 1);
    }
    std::vector<CPointPosition> row;
    // from + j x step in every size.
    auto add = [&](const std::vector<double>& fx, const std::vector<double>& fy, double j) {
        std::vector<double> xs(static_cast<size_t>(n)), ys(xs);
        for (size_t i = 0; i < xs.size(); ++i) {
            xs[i] = fx[i] + j * sx[i];
            ys[i] = fy[i] + j * sy[i];
        }
        row.push_back(PositionOf(xs, ys));
    };
    if (counts.onFirst)
        add(ax, ay, 0);
    if (counts.onSecond)
        add(bx, by, 0);
    for (int j = 1; j <= counts.between; ++j)
        add(bx, by, -j);
    for (int j = 1; j <= counts.beyondFirst; ++j)
        add(ax, ay, -j);
    for (int j = 1; j <= counts.beyondSecond; ++j)
        add(bx, by, j);
    return row;
}

Cspecial_list* AddButtonAtPosition(Celement& piece, const CPointPosition& position, double size, int code,
                                   int layer, const std::string& name)
{
    CspButton button(&position, code, nullptr, size, layer, name);
    uint32_t& shown = Design().ShowModeInternal;
    // A kind without a bit of its own adds 0 and depends on the general button bit alone.
    const uint32_t bits = ButtonsShownBit | KindShownBit(code);
    const bool wasShown = (shown & bits) == bits;
    shown |= bits;
    // Pieces are recalculated only when a needed bit was off. In a row of one code this happens
    // for the first button at most.
    if (!wasShown) {
        if (CPieceArray* array = Design().PieceArray.get())
            array->RecalcAll(0);
        InvalidateBoard();
    }
    return piece.AddSpecial(&button, 0, 0, 0, 0);
}

void AddButtonsBetween(int x, int y, bool control)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    CTargetPick first = AddButtonsToolState().firstEnd;
    // Emptied at once, so no later exit leaves an old end behind for the next row.
    AddButtonsToolState().firstEnd = CTargetPick{};
    ForgetVanishedPicks(first);
    CTargetPick second;
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    second.point = SnapPointToGrid(wx, wy);
    // With Control held the end stays on the grid point and, not being snapped, asks for no
    // offset.
    if (!control) {
        // The pick writes to a copy, so a miss leaves the grid point as it was.
        Cpoint_type at = second.point;
        int size = -1;
        if (piece->PickAt(second.point.x, second.point.y, &at, AllTargets, size, 0)) {
            second.point = at;
            second.contourPoint = PickResults().PickedPoint;
            second.notch = PickResults().PickedNotch;
            second.size = size;
            second.snapped = true;
        }
        // Crossings and lines are tried only when the piece offered nothing; such an end is
        // snapped but names no contour point or notch.
        if (!second.snapped && SnapToCrossingsOrLines(second.point))
            second.snapped = true;
    }
    if (second.snapped && !AskEndOffset(second.point))
        return;
    ClearPointMarkers();
    // Measured after the offsets, since these may bring two distinct ends together: 0.03 apart
    // gives no row, 0.04 goes on to the dialog.
    if (std::hypot(second.point.x - first.point.x, second.point.y - first.point.y) < MatchTolerance)
        return;
    std::vector<double> ax, ay, bx, by;
    EndPositionsPerSize(first, true, ax, ay);
    EndPositionsPerSize(second, true, bx, by);
    CAddButtonsDlg dialog(first.point, second.point, ax, ay, bx, by, BoardViewState().BoardWindow);
    if (dialog.DoModal() != platform::IDOK)
        return;
    CButtonRowCounts counts;
    counts.between = dialog.countBetween;
    counts.beyondFirst = dialog.countBeyondFirst;
    counts.beyondSecond = dialog.countBeyondSecond;
    counts.onFirst = dialog.onFirst != 0;
    counts.onSecond = dialog.onSecond != 0;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    // The step opens only after the last way out, so a cancelled row leaves no empty undo entry.
    // The piece is saved before the first button is added, so the saved state is the one without
    // the row.
    undo->BeginStep(static_cast<unsigned>(RowStepName), 1);
    undo->SavePiece(index, 0);
    // The ends come back from the dialog, not from the clicks, so what it holds on OK decides the
    // row.
    for (const CPointPosition& position :
         ButtonRowPositions(dialog.firstPosition, dialog.secondPosition, counts))
        AddButtonAtPosition(*piece, position, dialog.size, dialog.code, dialog.layer, dialog.name);
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    piece->Recalc(-1, 1, 0);
    InvalidateBoard();
}

void AddButtonsTool(unsigned flags, int x, int y, int)
{
    if (ToolModeState().ToolSubState == EndsPickedStep && ToolDispatchState().ToolPath)
        SecondClick(flags, x, y);
    else
        FirstClick(flags, x, y);
}

void InstallAddButtonsTool()
{
    // Calls with the finish flag set are ignored; both ends come from ordinary clicks.
    ToolHandlers().click[ToolModeAddButtons] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            AddButtonsTool(flags, x, y, 0);
    };
    ChainCancelStep([] {
        // The step is chained with those of other tools, so it must do nothing while another mode
        // is active, or it would release that tool's capture and markers.
        if (ToolModeState().ToolMode != ToolModeAddButtons)
            return;
        platform::Window::ReleaseCapture();
        AddButtonsToolState().firstEnd = CTargetPick{};
        ClearPointMarkers();
    });
}
