#include "patrona/edittools/MoveProportionalTool.h"

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

int PieceRangePick = 0;

namespace {

constexpr unsigned MoveStepName = 60043;
constexpr int RunStartChosen = 45;
constexpr int WaitingForHandle = 24;
constexpr int Dragging = 6;
constexpr int FirstEndPrompt = 28796;
constexpr int PieceRunPrompt = 60205;
constexpr int RunPrompt = 60213;
constexpr int ToolPrompt = 28764;
constexpr uint32_t OutlineAllPoints = 0x800000;
constexpr uint32_t OutlinePointsShown = 0x800000 | 0x1000000;

// The number of points from `from` forward to `to`, both included.
int RunLength(const Celement& piece, const CContourPoint* from, const CContourPoint* to)
{
    const int steps = CountStepsTo(to, from, nullptr, piece);
    return steps < 0 ? 0 : steps + 1;
}

}  // namespace

bool IsPointInRun(const Celement& piece, const CContourPoint* point)
{
    const CContourPoint* a = piece.GetMarkedPointA();
    const CContourPoint* b = piece.GetMarkedPointB();
    if (!a || !b)
        return false;
    const int toPoint = CountStepsTo(point, a, nullptr, piece);
    const int toEnd = CountStepsTo(b, a, nullptr, piece);
    return toPoint >= 0 && toEnd >= 0 && toPoint <= toEnd;
}

namespace {

void FirstPress(unsigned flags, int x, int y)
{
    PickedContour = nullptr;
    const int picked = SelectAtPoint(0, 0, x, y, 1, 1, 1, 1, 1);
    Celement* piece = GetCurrentPiece();
    if (!picked || !piece || piece->IsTemplate() || !(Design().ShowModePiece & OutlinePointsShown)) {
        // Runs on internal contours are not taken by this tool.
        PickedContour = nullptr;
        platform::Window::ReleaseCapture();
        ClearToolPreview(0);
        return;
    }
    ToolState = RunStartChosen;
    SetStatusPaneTextId(FirstEndPrompt);
    PieceRangePick = 1;
    if (flags & platform::MK_SHIFT) {
        PickedPiece = piece;
        EndRangePick(flags, x, y, SnapTolerance());
    }
}

// The press on the handle: the anchors outside the run, widened to grade points while the
// plain points are hidden; the rubber band from anchor to anchor.
void HandlePress(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    PickedPiece = piece;
    double distance = 0;
    CContourPoint* h = piece->FindPointNear(ViewTransform.DeviceToWorldX(x), ViewTransform.DeviceToWorldY(y),
                                            PickedSizeIndex, nullptr, distance, 0, -1, 0, 0, nullptr, 0);
    if (!h || !IsPointInRun(*piece, h))
        return;
    CContourPoint* a = piece->GetMarkedPointA();
    CContourPoint* b = piece->GetMarkedPointB();
    CContourPoint *s = nullptr, *e = nullptr;
    if (a == b) {
        if (BoardWindow)
            BoardWindow->SetCapture();
        s = piece->PrevGradePoint(h);
        e = piece->NextGradePoint(h);
        if (!s || !e) {
            s = piece->GetPrevPoint(h);
            e = piece->GetNextPoint(h);
        }
    } else {
        s = piece->GetPrevPoint(a);
        e = piece->GetNextPoint(b);
    }
    if (!(Design().ShowModePiece & OutlineAllPoints)) {
        CContourPoint *ws = s, *we = e;
        while (ws != we && !ws->IsGradePoint())
            ws = piece->GetPrevPoint(ws);
        while (we != ws && !we->IsGradePoint())
            we = piece->GetNextPoint(we);
        if (ws != we) {
            s = ws;
            e = we;
        }
    }
    if (s == h)
        s = piece->GetPrevPoint(h);
    if (e == h)
        e = piece->GetNextPoint(h);
    SelectContourPointRange(s, e);
    PickedPoint = h;
    ClearToolPreview(1);
    ToolPath = RubberBand(*piece, s, e, PickedSizeIndex);
    RangeStartOffset = CountStepsTo(h, s, nullptr, *piece);
    RangeEndOffset = CountStepsTo(e, s, nullptr, *piece);
    ToolState = Dragging;
    FirstMoveHint = 1;
}

void Drop(unsigned flags, int x, int y)
{
    platform::Window::ReleaseCapture();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(MoveStepName, 1);
    CContourPoint* handle = PickedPoint;
    if (FinishRangeMove(x, y, flags)) {
        RebuildPieceGroup(GetCurrentPieceIndex(), handle ? handle->GetId() : 0);
        undo->EndStep();
        CallHook(PointSelectionHooks().RefreshGradedNest);
    } else {
        undo->CancelStep();
    }
    SetStatusPaneTextId(ToolPrompt);
    ClearToolPreview(0);
    ToolState = 0;
    PickedPiece = nullptr;
}

}  // namespace

void EndRangePick(unsigned flags, int x, int y, double /*tolerance*/)
{
    FinishSelectionDrag(x, y);
    Celement* piece = GetCurrentPiece();
    const CContourPoint* a = piece ? piece->GetMarkedPointA() : nullptr;
    const CContourPoint* b = piece ? piece->GetMarkedPointB() : nullptr;
    const int run = piece && a && b ? RunLength(*piece, a, b) : 0;
    if (run < 1 || piece->GetPointCount() - run < 2) {
        ToolState = 0;
        CallHook(ToolHandlers().beep);
        PickedContour = nullptr;
        return;
    }
    ToolState = WaitingForHandle;
    SetStatusPaneTextId(PieceRangePick ? PieceRunPrompt : RunPrompt);
    // A single point is its own handle: the same press goes on to the running tool.
    if (run == 1 && ToolMode >= 1 && ToolMode <= ToolModeCount && ToolHandlers().click[ToolMode])
        ToolHandlers().click[ToolMode](flags, x, y, 0);
}

void MoveProportionalTool(unsigned flags, int x, int y, int /*kind*/)
{
    switch (ToolState) {
    case 0: FirstPress(flags, x, y); break;
    case RunStartChosen: EndRangePick(flags, x, y, SnapTolerance()); break;
    case WaitingForHandle: HandlePress(x, y); break;
    case Dragging: Drop(flags, x, y); break;
    default: break;
    }
}

void InstallMoveProportionalTool()
{
    ToolHandlers().click[ToolModeMoveProportional] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            MoveProportionalTool(flags, x, y, 0);
    };
}

void ResetMoveProportionalTool() { PieceRangePick = 0; }
