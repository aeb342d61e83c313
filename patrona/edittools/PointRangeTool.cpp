#include "patrona/edittools/PointRangeTool.h"

#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

CPointRangeState& PointRangeState()
{
    static CPointRangeState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, PointRangeState);

namespace {

constexpr int UndoCommand = 8212;

struct CModeTexts {
    int mode;
    unsigned stepName;
    int started, idle;
};
constexpr CModeTexts ModeTexts[] = {
    {ToolModeAddSeam, 60057, 60214, 28780},  {ToolModeFullness, 60056, 60258, 28783},
    {ToolModeScissors, 60054, 60257, 60257}, {ToolModeAddPleat, 60055, 60259, 28798},
    {ToolModeAddAxis, 60034, 60413, 60323},  {ToolModeFoldIn, 60567, 60587, 60566},
};

const CModeTexts& Texts()
{
    for (const CModeTexts& t : ModeTexts)
        if (t.mode == ToolModeState().ToolMode)
            return t;
    return ModeTexts[0];
}

CPointRangeHooks& Hooks()
{
    static CPointRangeHooks hooks;
    return hooks;
}

bool IsRangeMode(int mode)
{
    for (const CModeTexts& t : ModeTexts)
        if (t.mode == mode)
            return true;
    return false;
}

CContourPoint* PointNear(Celement& piece, const Cpoint_type& w)
{
    int size = 0;
    double distance = 0;
    CContourPoint* p =
        piece.FindPointNear(w.x, w.y, size, nullptr, distance, 0, SnapTolerance(), 0, 0, nullptr, 0);
    if (p)
        PickResults().PickedSize = size;
    return p;
}

void SnapOntoOutlineCrossing(Cpoint_type& w)
{
    if (PieceSnapSettings().SnapToContoursIntersections)
        SnapToContourIntersections(w.x, w.y, SnapTolerance(), 1, GetCurrentPieceIndex(), nullptr, 0, 1);
}

// The relative point dialog on a range end of the current piece, along the outline only;
// the point may come back re-created further along.
int EditPosition(CContourPoint*& point) { return EditPointPosition(point, 1, 1, &point, 0, 0); }

// The piece goes into the open step just before the tool first changes it (a later call
// keeps the first copy): a first end picked on a point of the outline changes nothing, and
// a step that recorded nothing is passed by, Edit > Undo taking back the step before it.
void RecordRangePiece(const Celement& piece) { GetUndoManager()->SavePiece(PieceIndexOf(&piece), 0); }

void PutCursorOn(const CContourPoint& p)
{
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(p.GetX()),
                          BoardViewState().ViewTransform.WorldToDeviceY(p.GetY()));
}

void Succeed(Celement& piece)
{
    ResumeAutoReseam();
    if (AutoReseamOn()) {
        ReseamPiece(&piece, -1, 0);
        piece.Recalc(-1, 1, 0);
    }
    RebuildPieceGroup(PieceIndexOf(&piece), 0);
    GetUndoManager()->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
}

// A failed operation: the snapshot of the open step comes back through Undo, nothing of
// it left to redo.
void Fail(Celement& piece)
{
    RebuildPieceGroup(PieceIndexOf(&piece), 0);
    GetUndoManager()->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
    ResumeAutoReseam();
}

}  // namespace

void RemoveInsertedRangeEnds(Celement& piece)
{
    if (PointRangeState().EndInserted)
        RemoveInsertedPoint(piece, PointRangeState().EndPoint);
    if (MovePointState().PointInserted)
        RemoveInsertedPoint(piece, PointRangeState().StartPoint);
    PointRangeState().EndInserted = 0;
    MovePointState().PointInserted = 0;
}

namespace {

// Fold in runs along the shorter part of the outline between the two points.
bool OrderFoldRange(Celement& piece, CContourPoint* s, CContourPoint* p)
{
    SetStatusPaneTextId(60566);
    CContourPath path(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), Design().BaseSizeIndex);
    const double l1 = path.LengthBetween(s->GetIndex(), p->GetIndex());
    const double l2 = path.LengthBetween(p->GetIndex(), s->GetIndex());
    const bool neighbours = piece.GetNextPoint(s) == p || piece.GetNextPoint(p) == s;
    if ((l1 < 0.001 || l2 < 0.001) && neighbours)
        return false;
    piece.SetMarkedPointA(l2 < l1 ? p : s);
    piece.SetMarkedPointB(l2 < l1 ? s : p);
    DropEqualSegmentsAtPoint(s->GetId());
    DropEqualSegmentsAtPoint(p->GetId());
    return true;
}

// Fold in with a selected axis: folded along it at once.
bool OneClickFold()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return false;
    CContourPoint* anchor = nullptr;
    Caxe* axis = FindSelectedAxe(&anchor);
    if (!axis || !anchor)
        return false;
    CContourPoint* end = axis->GetEndPoint(*anchor, *piece);
    if (!end || end == anchor)
        return true;
    SuspendAutoReseam();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(60567, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    if (OrderFoldRange(*piece, anchor, end) && CallHook(Hooks().FoldIn, 0, *piece)) {
        ResumeAutoReseam();
        if (AutoReseamOn())
            ReseamPiece(piece, -1, 0);
        piece->Recalc(-1, 1, 0);
        RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        undo->EndStep();
        Design().DocumentModified = 1;
    } else {
        // Taken back with nothing of it left to redo: what Redo offered before, it offers still.
        RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        if (undo->IsStepOpen())
            undo->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
        else
            undo->CancelStep();
        ResumeAutoReseam();
    }
    NoteDesignChanged(kDesignGradedNestChanged);
    return true;
}

void StartRange(unsigned flags, int x, int y)
{
    const CModeTexts& texts = Texts();
    const bool ctrl = flags & platform::MK_CONTROL;
    const bool scissorsCtrl = ToolModeState().ToolMode == ToolModeScissors && ctrl;
    const int under = PickPieceAt(x, y, 1);
    if (under < 0)
        return;
    ActivatePiece(under, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    MovePointState().PickedPiece = piece;
    Cpoint_type w = LockedWorldPoint(x, y);
    CContourPoint* p = scissorsCtrl ? nullptr : PointNear(*piece, w);
    SuspendAutoReseam();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(texts.stepName, 1);
    MovePointState().PointInserted = 0;
    PointRangeState().EndInserted = 0;
    if (!p && !scissorsCtrl)
        SnapOntoOutlineCrossing(w);
    if (!p || ctrl) {
        RecordRangePiece(*piece);
        p = AddPointAtCursor(w.x, w.y, true, piece, false, false, true);
        if (!p) {
            undo->CancelStep();
            ResumeAutoReseam();
            return;
        }
        SetStatusPaneTextId(60261);
        SelectContourPointRange(p, p);
        if (!EditPosition(p)) {
            // Taking the point out again leaves the grading its insertion gave the
            // neighbouring points: the piece as the step saved it comes back instead.
            piece->RemovePoint(p, 1, 0, 0, 0);
            SetCursorToBoardPoint(x, y);
            MovePointState().PickedPiece = nullptr;
            Fail(*piece);
            return;
        }
        PutCursorOn(*p);
        Design().DocumentModified = 1;
        MovePointState().PointInserted = 1;
    }
    piece->SetMarkedPointA(p);
    SelectToolState().PreviousSelectedPoint = p;
    PointRangeState().StartPoint = p;
    ClearToolPreview(1);
    StartToolPathAtWorld(p->GetX(), p->GetY());
    MovePointState().RangeEndOffset = 1;
    // The board's move step drags the floating end of the rubber band.
    ToolDispatchState().ToolPathPointCount = MovePointState().RangeEndOffset;
    ToolModeState().ToolSubState = RangeEndStep;
    SetStatusPaneTextId(
        ToolModeState().ToolMode == ToolModeFoldIn && PointRangeState().ToolAltHeld ? 60588 : texts.started);
}

// The operation of the mode on the range from the start to P; the step closes.
void RunOperation(Celement& piece, CContourPoint* s, CContourPoint* p)
{
    switch (ToolModeState().ToolMode) {
    case ToolModeAddSeam:
        piece.SetMarkedPointA(s);
        piece.SetMarkedPointB(p);
        SetStatusPaneTextId(60215);
        if (EditSeamRange(&piece, s, p)) {
            ResumeAutoReseam();
            RebuildPieceGroup(PieceIndexOf(&piece), 0);
            GetUndoManager()->EndStep();
        } else {
            Fail(piece);
            SetStatusPaneTextId(60244);
        }
        return;
    case ToolModeFullness:
        piece.SetMarkedPointA(p);
        piece.SetMarkedPointB(s);
        SetStatusPaneTextId(60252);
        CallHook(Hooks().Fullness, 0, piece) ? Succeed(piece) : Fail(piece);
        return;
    case ToolModeScissors: FinishScissorsCut(piece, s, p); return;
    case ToolModeAddPleat:
        piece.SetMarkedPointA(s);
        piece.SetMarkedPointB(p);
        s->SetGradePoint(1);
        p->SetGradePoint(1);
        CallHook(Hooks().Pleat, 0, piece) ? Succeed(piece) : Fail(piece);
        return;
    case ToolModeAddAxis: {
        piece.SetMarkedPointA(p);
        piece.SetMarkedPointB(s);
        Caxe* axis = p != s ? CreateAxisBetween(p, s, piece) : nullptr;
        if (axis) {
            axis->SetKind(1);
            Design().DocumentModified = 1;
            Succeed(piece);
        } else {
            Fail(piece);
        }
        return;
    }
    case ToolModeFoldIn:
        if (OrderFoldRange(piece, s, p) && CallHook(Hooks().FoldIn, 0, piece)) {
            Succeed(piece);
            piece.Recalc(-1, 1, 0);
        } else {
            // The piece as the step saved it: taking the inserted ends out again would leave
            // the grading their insertion gave the neighbouring curve points.
            PointRangeState().EndInserted = 0;
            MovePointState().PointInserted = 0;
            Fail(piece);
        }
        return;
    default: break;
    }
}

void EndRange(unsigned flags, int x, int y)
{
    const bool ctrl = flags & platform::MK_CONTROL;
    Celement* piece = GetCurrentPiece();
    MovePointState().PickedPiece = piece;
    if (!piece || !ContourHasPoint(*piece, PointRangeState().StartPoint))
        return;
    Cpoint_type w = LockedWorldPoint(x, y);
    PointRangeState().EndInserted = 0;
    CContourPoint* p = ctrl ? nullptr : PointNear(*piece, w);
    if (!p) {
        CContourPath path(piece, piece->GetFirstPoint(), piece->GetFirstPoint(), Design().BaseSizeIndex);
        if (!ctrl)
            SnapOntoOutlineCrossing(w);
        const bool pending = DraftState().ExactClickPoint.pending != 0;
        if ((PieceSnapSettings().SnapToContoursLines || pending) &&
            path.NearestPoint(w.x, w.y) < SnapTolerance()) {
            if (pending)
                w = Cpoint_type(DraftState().ExactClickPoint.x, DraftState().ExactClickPoint.y);
            RecordRangePiece(*piece);
            p = AddPointAtCursor(w.x, w.y, true, piece, false, false, true);
            PointRangeState().EndInserted = p != nullptr;
        }
        DraftState().ExactClickPoint.pending = 0;
    }
    if (!p) {
        if (ToolModeState().ToolMode == ToolModeScissors)
            AddCutLinePoint(flags, x, y);
        return;
    }
    RecordRangePiece(*piece);
    SelectContourPointRange(p, p);
    SetStatusPaneTextId(60255);
    const bool twoPointModes =
        ToolModeState().ToolMode == ToolModeScissors || ToolModeState().ToolMode == ToolModeAddPleat ||
        ToolModeState().ToolMode == ToolModeFoldIn || ToolModeState().ToolMode == ToolModeFullness;
    if (twoPointModes && p == PointRangeState().StartPoint) {
        p = InsertPiecePoint(*piece, p, p->GetX(), p->GetY());
        PointRangeState().EndInserted = p != nullptr;
        if (!p)
            return;
    }
    PointRangeState().EndPoint = p;
    platform::Window::ReleaseCapture();
    const bool existingSeamOrAxis =
        (ToolModeState().ToolMode == ToolModeAddSeam || ToolModeState().ToolMode == ToolModeAddAxis) &&
        !PointRangeState().EndInserted;
    if (!existingSeamOrAxis && !EditPosition(p)) {
        if (PointRangeState().EndInserted)
            RemoveInsertedPoint(*piece, PointRangeState().EndPoint);
        PointRangeState().EndInserted = 0;
        SetCursorToBoardPoint(x, y);
        SetStatusPaneTextId(60251);
        return;
    }
    PointRangeState().EndPoint = p;
    SetStatusPaneTextId(60250);
    if (ToolDispatchState().ToolPath)
        ToolDispatchState().ToolPath->MovePointWorld(p->GetX(), p->GetY(), MovePointState().RangeEndOffset,
                                                     0);
    const int idle = Texts().idle;
    RunOperation(*piece, PointRangeState().StartPoint, p);
    SetStatusPaneTextId(idle);
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    MovePointState().PickedPiece = nullptr;
    PointRangeState().StartPoint = PointRangeState().EndPoint = nullptr;
}

}  // namespace

CPointRangeHooks& PointRangeHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CPointRangeHooks, PointRangeHooks, Pleat, Fullness, FoldIn);

void RemoveInsertedPoint(Celement& piece, CContourPoint*& point)
{
    if (point && ContourHasPoint(piece, point))
        piece.RemovePoint(point, 1, 0, 0, 0);
    point = nullptr;
}

void PointRangeTool(unsigned flags, int x, int y, int /*kind*/)
{
    const bool scissors = ToolModeState().ToolMode == ToolModeScissors;
    if (scissors) {
        if (PointRangeState().ToolBusy)
            return;
        PointRangeState().ToolBusy = 1;
    }
    if (!ToolDispatchState().ToolPath)
        ToolModeState().ToolSubState = 0;
    if (ToolModeState().ToolSubState == 0) {
        SelectAtClick(flags, x, y);
        PointRangeState().ToolAltHeld = AltHeld();
        if (ToolModeState().ToolMode == ToolModeFoldIn && OneClickFold()) {
            PointRangeState().ToolBusy = 0;
            return;
        }
    }
    Celement* piece = GetCurrentPiece();
    if (piece && !piece->IsTemplate()) {
        if (ToolModeState().ToolSubState == RangeEndStep)
            EndRange(flags, x, y);
        else
            StartRange(flags, x, y);
    }
    PointRangeState().ToolBusy = 0;
}

void InstallPointRangeTool()
{
    for (const CModeTexts& t : ModeTexts)
        ToolHandlers().click[t.mode] = [](unsigned flags, int x, int y, int) {
            PointRangeTool(flags, x, y, 0);
        };
    ChainCancelStep([] {
        if (!IsRangeMode(ToolModeState().ToolMode))
            return;
        ResumeAutoReseam();
        PointRangeState().ToolBusy = 0;
        MovePointState().PointInserted = 0;
        PointRangeState().EndInserted = 0;
        PointRangeState().StartPoint = PointRangeState().EndPoint = nullptr;
        MovePointState().PickedPiece = nullptr;
    });
}
