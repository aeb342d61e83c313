/*
 * Turns three presses into a fixed dimension between two contour points of one piece.
 * MeasurementTool() runs the steps through ToolSubState: the first two presses store picks as
 * indices, and the third hands them to CreateMeasuredDimension(). Between the second and third
 * press, mouse moves rebuild a live dimension that is drawn in exclusive-or, so it has to be drawn
 * off before it is deleted. The picks and the live dimension sit in one shared state object, and
 * the live dimension is also lent to the board's preview slot.
 */
#include "patrona/edittools/MeasurementTool.h"

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/DimensionCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/gdi.h"
#include "platform/ui.h"

// The single state object is built on the first call and lives until the program ends, so callers
// may keep the reference.
CMeasurementToolState& MeasurementToolState()
{
    static CMeasurementToolState state;
    return state;
}

namespace {

constexpr int DimensionStep = 60079;
constexpr int StatusFirstPicked = 60233;
constexpr int StatusSecondPicked = 60234;
constexpr int StatusCreating = 60235;
constexpr int StatusCreated = 60236;

// Answers null for a missing array and for an index out of range, which includes the -1 of an
// empty pick.
Celement* PieceAt(int index)
{
    const CPieceArray* array = Design().PieceArray.get();
    return array && index >= 0 && index < array->GetSize() ? array->GetAt(index) : nullptr;
}

// Looks the pick up again on each call. If the piece has lost points since the press, a point
// index at or past the new count gives null instead of a wrong address.
CContourPoint* PointOf(const CMeasurePick& pick)
{
    Celement* piece = PieceAt(pick.piece);
    return piece && pick.point >= 0 && pick.point < piece->GetPointCount() ? piece->GetPointAt(pick.point)
                                                                           : nullptr;
}

// Leaves `out` as it was when the pick no longer resolves, so the result has to be checked before
// the position is used.
bool BasePosition(const CMeasurePick& pick, CPdPoint& out)
{
    const CContourPoint* point = PointOf(pick);
    if (!point)
        return false;
    point->GetXYAtSize(Design().BaseSizeIndex, &out.x, &out.y);
    return true;
}

CPdPoint WorldOf(int x, int y)
{
    return {BoardViewState().ViewTransform.DeviceToWorldX(x),
            BoardViewState().ViewTransform.DeviceToWorldY(y)};
}

// The live dimension drawn once more on the board in exclusive-or: the first draw shows
// it, the second takes it off. The board's paints draw it as well while it lives.
void DrawPreviewXor()
{
    if (!MeasurementToolState().ToolPreviewDimension || !BoardViewState().BoardWindow)
        return;
    std::unique_ptr<platform::DC> dc = BoardViewState().BoardWindow->GetDC();
    if (!dc)
        return;
    platform::PenScope penScope(dc.get());
    // Exclusive-or restores the pixels only when the second draw matches the first. The piece, the
    // base size and the zero offsets must therefore stay the same for both draws.
    penScope.SetROP2(platform::R2_XORPEN);
    DrawSpecialKindOutput(*MeasurementToolState().ToolPreviewDimension,
                          PieceAt(MeasurementToolState().MeasureToolFirstPoint.piece), *dc,
                          Design().BaseSizeIndex, 0, 0);
}

// With `erase` the dimension is first drawn off the board, which has to come before the delete
// because the drawing reads the object. Without it the object is only freed and the pixels stay
// until the next paint.
void DeletePreview(bool erase)
{
    if (!MeasurementToolState().ToolPreviewDimension)
        return;
    if (erase)
        DrawPreviewXor();
    // The slot is emptied only when it still holds this dimension, so a preview that something
    // else put there is kept. Left alone, it would point at freed memory.
    if (ToolPreviewSlots().ToolPreviewSpecial == MeasurementToolState().ToolPreviewDimension)
        ToolPreviewSlots().ToolPreviewSpecial = nullptr;
    delete MeasurementToolState().ToolPreviewDimension;
    MeasurementToolState().ToolPreviewDimension = nullptr;
}

// The previous live dimension taken off and a new one built for the device point.
void ShowPreviewAt(int x, int y, int mode)
{
    DeletePreview(true);
    Celement* piece = PieceAt(MeasurementToolState().MeasureToolFirstPoint.piece);
    const CContourPoint* a = PointOf(MeasurementToolState().MeasureToolFirstPoint);
    const CContourPoint* b = PointOf(MeasurementToolState().MeasureToolSecondPoint);
    CPdPoint pa, pb;
    // If a pick no longer resolves, the old preview is already gone and no new one is made. Later
    // mouse moves then do nothing, since MoveDimensionPreview() needs a live dimension.
    if (!piece || !a || !b || !BasePosition(MeasurementToolState().MeasureToolFirstPoint, pa) ||
        !BasePosition(MeasurementToolState().MeasureToolSecondPoint, pb))
        return;
    const CDimensionPlacement place = ComputeDimensionPlacement(pa, pb, WorldOf(x, y), mode);
    MeasurementToolState().ToolPreviewDimension =
        NewFixedDimension(piece, place.kind, "", a, b, place.offset, false, false).release();
    // The slot only borrows the pointer. The state owns the object that release() gave up, and
    // DeletePreview() frees it.
    ToolPreviewSlots().ToolPreviewSpecial = MeasurementToolState().ToolPreviewDimension;
    DrawPreviewXor();
}

void StartDimensionPreview(int x, int y, int mode)
{
    ShowPreviewAt(x, y, mode);
    if (Celement* piece = PieceAt(MeasurementToolState().MeasureToolFirstPoint.piece))
        piece->Recalc(-1, 0, 1);
}

void InvalidateBoard()
{
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate();
}

// A press while waiting for the first point.
void PickFirstPoint(int x, int y)
{
    int size = 0;
    CContourPoint* point = PickPointAt(x, y, size, 1, 0, nullptr);
    // Read after the pick, because a press can make another piece current. Templates cannot be
    // measured.
    const Celement* piece = GetCurrentPiece();
    if (!point || !piece || piece->IsTemplate())
        return;
    MeasurementToolState().MeasureToolFirstPoint = {GetCurrentPieceIndex(), point->GetIndex()};
    // Drops the second pick of an earlier dimension, so only points picked in this round can be
    // used.
    MeasurementToolState().MeasureToolSecondPoint = {};
    SetStatusPaneTextId(StatusFirstPicked);
    StartToolPathAt(x, y);
    ToolModeState().ToolSubState = MeasureFirstPicked;
}

// A press while waiting for the second point: one on another piece is refused.
void PickSecondPoint(int x, int y)
{
    if (!GetCurrentPiece())
        return;
    // The first point's piece; a press that made another piece current gives it back.
    const int index = MeasurementToolState().MeasureToolFirstPoint.piece;
    int size = 0;
    CContourPoint* point = PickPointAt(x, y, size, 1, 0, nullptr);
    // The step stays at MeasureFirstPicked here and also when no point was hit, so the user can
    // simply press again for the second point.
    if (GetCurrentPieceIndex() != index) {
        if (Celement* other = GetCurrentPiece())
            other->Recalc(-1, 0, 0);
        SetCurrentPieceIndex(index);
        return;
    }
    if (!point)
        return;
    MeasurementToolState().MeasureToolSecondPoint = {index, point->GetIndex()};
    // The rubber line goes before the live dimension is drawn for the first time.
    ClearToolPreview(0);
    SetStatusPaneTextId(StatusSecondPicked);
    StartDimensionPreview(x, y, ToolModeState().ToolMode);
    ToolModeState().ToolSubState = MeasureSecondPicked;
}

}  // namespace

// Modes 27 and 28 measure the offset from `a` along one axis, and `b` counts only for 29 and 30.
// In mode 27 with a.y = 10, a cursor at y = 25 gives kind 1 and offset 15, and one at y = 4 gives
// -6. Other modes give kind 0 and offset 0.
CDimensionPlacement ComputeDimensionPlacement(const CPdPoint& a, const CPdPoint& b, const CPdPoint& p,
                                              int mode)
{
    switch (mode) {
    case 27: return {1, p.y - a.y};
    case 28: return {2, p.x - a.x};
    case 29: return {3, SignedDistanceFromLine(p, a, b)};
    case 30: return {4, SignedDistanceFromLine(p, a, b)};
    default: return {};
    }
}

void MeasurementTool(unsigned, int x, int y)
{
    switch (ToolModeState().ToolSubState) {
    case 0: PickFirstPoint(x, y); break;
    case MeasureFirstPicked: PickSecondPoint(x, y); break;
    case MeasureSecondPicked:
        ClearToolPreview(0);
        platform::Window::ReleaseCapture();
        // The step returns to 0 before the dialog can open, so the tool waits for a new first
        // point however the dialog ends. The picks themselves stay, because
        // CreateMeasuredDimension() still reads them.
        ToolModeState().ToolSubState = 0;
        SetStatusPaneTextId(StatusCreating);
        CreateMeasuredDimension(x, y, ToolModeState().ToolMode);
        SetStatusPaneTextId(StatusCreated);
        break;
    default: break;
    }
}

void MoveDimensionPreview(int x, int y, int mode)
{
    if (MeasurementToolState().ToolPreviewDimension)
        ShowPreviewAt(x, y, mode);
}

int CreateMeasuredDimension(int x, int y, int mode)
{
    const int index = MeasurementToolState().MeasureToolFirstPoint.piece;
    Celement* piece = PieceAt(index);
    const CContourPoint* a = PointOf(MeasurementToolState().MeasureToolFirstPoint);
    const CContourPoint* b = PointOf(MeasurementToolState().MeasureToolSecondPoint);
    CFixedRuleValues values;
    // The picked piece must still be the current one and both points must still exist. Otherwise
    // the live dimension is removed and no undo step is opened.
    if (!piece || !a || !b || index != GetCurrentPieceIndex() ||
        !BasePosition(MeasurementToolState().MeasureToolFirstPoint, values.first) ||
        !BasePosition(MeasurementToolState().MeasureToolSecondPoint, values.second)) {
        DeletePreview(true);
        return 0;
    }
    // Uses the same calculation as the preview, so the dimension lands where the live one was
    // shown for this point.
    const CDimensionPlacement place =
        ComputeDimensionPlacement(values.first, values.second, WorldOf(x, y), mode);
    const int base = Design().BaseSizeIndex;
    values.kind = place.kind;
    values.contourLength = GetContourDistance(*piece, base, a, b);
    // Without an installed dialog hook this counts as not confirmed, and nothing is added.
    const bool confirmed = ParamRuleHooks().EditFixedRule && ParamRuleHooks().EditFixedRule(values);
    // The live dimension stays on the board while the dialog is open and goes before the piece is
    // changed.
    DeletePreview(true);
    if (!confirmed) {
        // Nothing changed: no step, and what Redo could bring back is kept.
        InvalidateBoard();
        return 0;
    }
    // The dialog leaves the piece alone, so the step opens once the dimension is certain.
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(DimensionStep), 1);
    // Saved before the dimension is added, so that undo returns to the piece without it.
    undo->SavePiece(index, 0, nullptr);
    piece->Recalc(-1, 0, 0);
    if (Cspecial_list* added = AddFixedDimension(piece, values.kind, values.formula, a, b, place.offset,
                                                 values.noValue, values.bracket))
        added->SetName(values.name);
    Design().DocumentModified = 1;
    if (RecalcPieceDimensions(index, 0)) {
        RebuildPieceGroup(index, 0);
        undo->EndStep();
        piece->Recalc(-1, 1, 0);
        return 1;
    }
    // The dimension stays, in its own step: the user undoes it or changes its rule.
    undo->EndStep();
    ShowDimensionSolveFailed();
    piece->Recalc(-1, 1, 0);
    InvalidateBoard();
    return 0;
}

void InstallMeasurementTools()
{
    // Modes 27 to 30 share one handler, which reads the mode from ToolModeState(). Calls with
    // `finish` set are ignored.
    for (int mode = ToolModeMeasureFirst; mode <= ToolModeMeasureLast; ++mode)
        ToolHandlers().click[mode] = [](unsigned flags, int x, int y, int finish) {
            if (!finish)
                MeasurementTool(flags, x, y);
        };
    // The handler installed earlier is kept and called for other tools, since the slot is chosen
    // by step number and not by tool mode.
    auto move = BoardMouseHooks().move[MeasureSecondPicked];
    BoardMouseHooks().move[MeasureSecondPicked] = [move](unsigned flags, int x, int y) {
        if (ToolModeState().ToolMode >= ToolModeMeasureFirst &&
            ToolModeState().ToolMode <= ToolModeMeasureLast)
            MoveDimensionPreview(x, y, ToolModeState().ToolMode);
        else if (move)
            move(flags, x, y);
    };
    // The dispatcher's cancel takes the live dimension away with the rubber line.
    auto cancel = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [cancel] {
        if (MeasurementToolState().ToolPreviewDimension) {
            DeletePreview(true);
            InvalidateBoard();
        }
        if (cancel)
            cancel();
    };
}

// The live dimension must be freed before the state is overwritten, because the state holds it by
// a plain pointer and it would otherwise leak. Nothing is drawn here.
void ResetMeasurementTools()
{
    DeletePreview(false);
    MeasurementToolState() = {};
}
