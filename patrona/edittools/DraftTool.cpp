#include "patrona/edittools/DraftTool.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PlaceSegmentTool.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/InternalContour.h"
#include "misc/Point.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "platform/beep.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CDraftState& DraftState()
{
    static CDraftState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, DraftState);

namespace {

constexpr unsigned ShiftFlag = 4;
constexpr unsigned ControlFlag = 8;
constexpr int IdYes = 6, IdNo = 7;
constexpr unsigned NewPieceStep = 60066;
constexpr unsigned InternalContourStep = 60067;
constexpr int FinishQuestion = 58529;
constexpr int NewPiecePrompt = 28838;
constexpr int InternalContourPrompt = 28824;
constexpr int LengthAngleCaption = 28793;

// The draft-point connection window: connect or not, once or always; Cancel ends the
// draft. 1 connect, 2 do not, 3 cancel; remember set for the "always" answers.
int RunConnectionWindow(int& remember)
{
    enum : int { Connect = 1655, ConnectAlways = 1656, Separate = 4232, SeparateAlways = 1658 };
    using platform::ControlKind;
    const std::vector<CFormControl> controls = {
        FormLabel("Connect the draft points with the piece points under them?", {10, 10, 330, 28}),
        {Connect, ControlKind::DefButton, "Connect", {10, 40, 160, 66}},
        {ConnectAlways, ControlKind::Button, "Always connect", {170, 40, 330, 66}},
        {Separate, ControlKind::Button, "Do not connect", {10, 72, 160, 98}},
        {SeparateAlways, ControlKind::Button, "Never connect", {170, 72, 330, 98}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {170, 108, 330, 134}},
    };
    int answer = 3;
    remember = 0;
    CFormModel model;
    model.closes = [&](int id) {
        answer = id == Connect || id == ConnectAlways ? 1 : 2;
        remember = id == ConnectAlways || id == SeparateAlways ? 1 : 0;
        return true;
    };
    // Enter is the default button.
    model.ok = [&] {
        answer = 1;
        return true;
    };
    if (!RunFormWindow("Draft Points", controls, model)) {
        remember = 0;
        return 3;
    }
    return answer;
}

// The last set of the design's equal-point list (null when it is empty).
CEqualPointSet* LastEqualPointSet()
{
    CEqualPointSet* last = EqualPointSets();
    while (last && last->Next)
        last = last->Next;
    return last;
}

// The nearest contour point of the current piece strictly within the radius.
CContourPoint* NearestPiecePoint(double x, double y, double radius)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    CContourPoint* best = nullptr;
    double bestDistance = radius;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        const double d = std::hypot(p->GetX() - x, p->GetY() - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Appends one drafted point to the scratch piece: a grade point unless it is a curve
// point (the first point always is one), with the grading of the point it snapped to.
void AddScratchPoint(double x, double y, bool curve, bool first, const CPointPosition* picked)
{
    if (!ToolDispatchState().ToolScratchPiece)
        return;
    CContourPoint point(x, y, 0, 0);
    point.SetGradePoint(first || !curve ? 1 : 0);
    point.SetCurve(curve ? 1 : 0);
    point.SyncSizes();
    if (picked)
        CopyPointGrading(picked, &point);
    ToolDispatchState().ToolScratchPiece->AppendPointCopy(point, 0);
    DraftState().DraftConnectMarks.resize(size_t(ToolDispatchState().ToolScratchPiece->GetPointCount()), 0);
}

// Grade points of the piece's outline within the tolerance of the place.
int GradePointsAt(const Celement& piece, double x, double y)
{
    int n = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        n += p->IsGradePoint() && std::hypot(p->GetX() - x, p->GetY() - y) < Design().Tolerance;
    }
    return n;
}

// A draft point on a grade point of the current piece may join it: false when the user
// cancelled the whole draft.
bool OfferConnection()
{
    Celement* piece = GetCurrentPiece();
    if (DraftState().DraftNewPiece || !piece || !ToolDispatchState().ToolScratchPiece ||
        ToolDispatchState().ToolScratchPiece->GetPointCount() == 0)
        return true;
    const CContourPoint* last = ToolDispatchState().ToolScratchPiece->GetLastPoint();
    if (!last->IsGradePoint() || GradePointsAt(*piece, last->GetX(), last->GetY()) < 1)
        return true;
    const int answer = AskDraftPointConnection();
    if (answer == 3) {
        ToolKeyDown(VkEscape);
        return false;
    }
    if (answer == 1)
        DraftState().DraftConnectMarks.back() = 1;
    return true;
}

int Ask(int stringId) { return AskQuestion(stringId, IdYes); }

// Ends the draft without a trace: no piece, no path, no undo step.
void DiscardDraft()
{
    ToolModeState().ToolSubState = 0;
    ClearToolPreview(0);
    platform::Window::ReleaseCapture();
}

// Takes the floating point off the rubber band before a finish question.
void DropFloatingPoint()
{
    platform::Window::ReleaseCapture();
    ToolModeState().ToolSubState = 0;
    if (ToolDispatchState().ToolPath &&
        ToolDispatchState().ToolPathPointCount < ToolDispatchState().ToolPath->GetEndIndex() + 1)
        ToolDispatchState().ToolPath->RemovePoint(ToolDispatchState().ToolPathPointCount);
}

// Back to drafting after No: a floating point again at the click.
void ResumeDraft(int x, int y)
{
    ToolModeState().ToolSubState = 9;
    ToolDispatchState().ToolPath->AppendPoint(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                              BoardViewState().ViewTransform.DeviceToWorldY(y));
    SetCursorToBoardPoint(x, y);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
}

// Takes the floating point off and asks whether the draft ends; after No the draft has
// already gone back to drafting.
int AskFinish(int x, int y, int ask)
{
    DropFloatingPoint();
    --ToolDispatchState().ToolPathPointCount;
    const int answer = ask ? Ask(FinishQuestion) : IdYes;
    if (answer == IdNo) {
        ResumeDraft(x, y);
        ++ToolDispatchState().ToolPathPointCount;
    }
    return answer;
}

// Turns the outline clockwise (world y up) with its notches and attached objects; the
// start point of the draft stays the first point.
void MakeClockwise(Celement& piece)
{
    CContourPoint* start = piece.GetFirstPoint();
    if (piece.EnsureClockwise(0))
        piece.SetFirstPoint(start);
}

// The attribute code of a drafted contour: a plain internal line.
constexpr int DraftContourCode = 10001;
// The display bits of internal contours and of plain internal lines.
constexpr uint32_t ShowInternalContours = 0x40, ShowPlainInternalLines = 0x2000;

// Adds the drafted points, with their grading, as an internal contour of the piece; a
// closed one runs clockwise like the outline.
bool AddDraftedContour(Celement& piece, Celement& points, int closed)
{
    const int n = points.GetPointCount();
    if (n < 1)
        return false;
    std::vector<const CContourPoint*> source;
    for (int i = 0; i < n; ++i)
        source.push_back(points.GetPointAt(i));
    CspContour contour(source, closed != 0, nullptr, DraftContourCode, -1, "");
    contour.SetSizeCount(Design().SizeCount);
    if (closed && !contour.Contour().IsClockwise())
        contour.ReverseDirection();
    contour.GradeIntermediatePoints();
    // The new contour is the piece's selected element: the next tools work on it.
    Cspecial_list::DeselectAll(piece.GetFirstSpecial(), Design().BaseSizeIndex);
    Cspecial_list* added = piece.AddSpecial(&contour, 0, 0, 0, 0);
    if (!added)
        return false;
    added->Select(1, nullptr);
    Design().ShowModeInternal |= ShowInternalContours | ShowPlainInternalLines;
    return true;
}

// The placement sheet opens on a click unless the user switched it off; Alt opens it all
// the same.
bool PlacementSheetWanted() { return AltHeld() || !PlacementSwitches().SkipCoordinateDialog; }

// The placement sheet for the point clicked at (px, py), placed from the master point
// (mx, my); the point as the user left it. The live point shows as the board's cross
// while the sheet is open. False when the sheet was cancelled.
bool RunDraftSheet(double& px, double& py, double mx, double my, int mask, double firstX, double firstY,
                   double baseAngle, int hideAngles, CContourPath* throughContour)
{
    constexpr int PointCaption = 58533;
    const std::string caption = LoadResText(PointCaption, "Move points");
    AddPointMarker(px, py);
    Cpoint_type offset(px - mx, py - my);
    CMasterPlacementDlg sheet(caption.c_str(), BoardViewState().BoardWindow, 0, &offset, AltHeld() ? 1 : 0,
                              mask, nullptr, firstX, firstY, -mx, -my, baseAngle, FindNearestPath(px, py),
                              nullptr, nullptr, hideAngles, throughContour, px, py);
    const bool ok = sheet.DoModal() == platform::IDOK;
    ClearPointMarkers();
    if (ok) {
        px = mx + offset.x;
        py = my + offset.y;
    }
    return ok;
}

// The first point of a draft: absolute coordinates, or an offset from the point clicked.
bool PlaceFirstPoint(double& px, double& py, bool snapped)
{
    return RunDraftSheet(px, py, px, py, 1 | (snapped ? 8 : 0), 0.0, 0.0, 0.0, 1, nullptr);
}

// A further point, placed from the last fixed one; once the line has a segment also from its
// first point and in the frame of that segment. The mouse is the draft's again afterwards,
// also when the sheet was cancelled and the click dropped.
bool PlaceNextPoint(double& px, double& py, bool snapped)
{
    platform::Window::ReleaseCapture();
    const double mx = DraftState().DraftPreviousPoint[0], my = DraftState().DraftPreviousPoint[1];
    const int fixed = ToolDispatchState().ToolPathPointCount;
    double baseAngle = 0.0;
    if (fixed >= 2) {
        const CContourPath& path = *ToolDispatchState().ToolPath;
        baseAngle = std::atan2(path.GetY(fixed - 2) - my, path.GetX(fixed - 2) - mx);
    }
    const int mask = 3 | (snapped ? 8 : 0) | (fixed >= 2 ? 0x14 : 0);
    const bool ok =
        RunDraftSheet(px, py, mx, my, mask, DraftState().DraftStartPoint[0] - mx,
                      DraftState().DraftStartPoint[1] - my, baseAngle, 0, FindNearestPath(mx, my));
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    return ok;
}

// Where the line snap of a click landed, when the point may go into that contour: the piece,
// and the internal contour hit (null for the piece's outline).
struct LineHit {
    int piece = -1;
    CspContour* contour = nullptr;
};

// The point a click snapped onto a contour line made a point of that contour too, as the
// draft point setting says (asked, always or never), in an undo step of its own: exactly
// at (px, py), a grade point unless Shift is down. Nothing when the placement sheet took
// the point off the line. The new point's position (its grading goes to the draft point),
// or null.
CPointPosition* CreateSnappedPoint(const LineHit& hit, double px, double py, bool shift)
{
    constexpr int CreatePointQuestion = 60568;
    constexpr unsigned AddPointStep = 60050;
    CPieceArray* array = Design().PieceArray.get();
    Celement* piece = hit.piece >= 0 && array ? array->GetAt(hit.piece) : nullptr;
    if (!piece || DraftState().CreateSnappedPointMode == 2)
        return nullptr;
    CContourPath* path = hit.contour ? hit.contour->Contour().GetSizePath(Design().BaseSizeIndex)
                                     : piece->GetSizePath(Design().BaseSizeIndex);
    if (!path || path->NearestPoint(px, py) >= Design().Tolerance)
        return nullptr;
    if (DraftState().CreateSnappedPointMode == 0) {
        platform::Window::ReleaseCapture();
        const int answer =
            CallHook(ModelHooks().AppMessageBox, 0,
                     LoadResText(CreatePointQuestion, "Create the point in the contour too?"),
                     int(platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
        if (ToolModeState().ToolSubState == 9 && BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->SetCapture();
        if (answer != IdYes)
            return nullptr;
    }
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddPointStep, 1);
    undo->SavePiece(hit.piece, 0, nullptr);
    CPointPosition* made = nullptr;
    SuspendAutoReseam();
    if (hit.contour) {
        const int number = hit.contour->AddPointNear(px, py, false, true, false);
        if (number >= 1) {
            hit.contour->SetGradePoint(number - 1, !shift);
            made = hit.contour->GetPointAt(number - 1);
        }
    } else if (CContourPoint* point = AddPointAtCursor(px, py, false, piece, true, false, false)) {
        point->SetGradePoint(shift ? 0 : 1);
        made = point;
    }
    ResumeAutoReseam();
    if (!made) {
        undo->CancelStep();
        return nullptr;
    }
    if (AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    RebuildPieceGroup(hit.piece, 0);
    undo->EndStep();
    Design().DocumentModified = 1;
    return made;
}

}  // namespace

void CopyPointGrading(const CPointPosition* from, CPointPosition* to)
{
    if (!from || !to)
        return;
    const double baseX = to->GetX(), baseY = to->GetY();
    CGradedValueArray xs, ys;
    from->GetPositionsPerSize(xs, ys);
    to->SetPositionsPerSize(xs, ys);
    if (Design().SecondSizeSetEnabled) {
        from->GetPositionsPerSizeSecondSet(xs, ys);
        to->SetPositionsPerSizeSecondSet(xs, ys);
    }
    to->SetX(baseX);
    to->SetY(baseY);
}

int AskDraftPointConnection()
{
    if (DraftState().DraftPointConnectionMode == 1 || DraftState().DraftPointConnectionMode == 2)
        return DraftState().DraftPointConnectionMode;
    platform::Window::ReleaseCapture();
    int remember = 0;
    const int answer = RunConnectionWindow(remember);
    if (answer != 3 && remember) {
        DraftState().DraftPointConnectionMode = answer;
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DraftPointConnection",
                                     answer == 1 ? "Y" : "N");
    }
    return answer;
}

void DraftToolClick(unsigned flags, int x, int y)
{
    const double radius = ToolPickDistance();
    if (!ToolDispatchState().ToolPath)
        ToolModeState().ToolSubState = 0;
    // The grid point itself for a click sent at it (F7), not the pixel it rounds to.
    const Cpoint_type clicked = SnapPointToGrid(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                                BoardViewState().ViewTransform.DeviceToWorldY(y));
    double px = clicked.x, py = clicked.y;
    if (BoardState().CursorLock.vertical)
        px = BoardState().CursorLock.worldX;
    if (BoardState().CursorLock.horizontal)
        py = BoardState().CursorLock.worldY;
    int target = GetCurrentPieceIndex();
    if (ToolModeState().ToolSubState != 9 ||
        (DraftState().DraftNewPiece && ToolDispatchState().ToolScratchPiece)) {
        target = PickPieceAt(x, y, 1);
        if (target >= 0 && target != GetCurrentPieceIndex()) {
            if (ModelHooks().ActivatePiece)
                ModelHooks().ActivatePiece(target);
            else
                SetCurrentPieceIndex(target);
        }
    }
    CPointPosition* picked = nullptr;
    bool snapped = false;
    LineHit lineHit;
    if (GetCurrentPiece()) {
        if (!(flags & ControlFlag)) {
            if (CContourPoint* p = NearestPiecePoint(px, py, radius)) {
                px = p->GetX();
                py = p->GetY();
                picked = p;
                snapped = true;
            }
        }
        // Else onto a crossing of the contours, or onto a contour, as the snap settings
        // ask: a draft point clicked beside an edge lies on it. Ctrl leaves the click free.
        if (!snapped && !(flags & ControlFlag)) {
            snapped = PieceSnapSettings().SnapToContoursIntersections &&
                      SnapToContourIntersections(px, py, radius, 0, -1, nullptr, 0, 1);
            if (!snapped && PieceSnapSettings().SnapToContoursLines) {
                int piece = -1, segment = -1;
                Cspecial_list* element = nullptr;
                snapped = SnapToContourLines(px, py, radius, &piece, &segment, &element, 0, 0, 1) != 0;
                if (snapped && piece >= 0 && segment >= 0 && !PlacementSwitches().SkipNewObjectDialog) {
                    lineHit.piece = piece;
                    lineHit.contour = dynamic_cast<CspContour*>(element);
                }
            }
        }
        if (snapped) {
            x = BoardViewState().ViewTransform.WorldToDeviceX(px);
            y = BoardViewState().ViewTransform.WorldToDeviceY(py);
            SetCursorToBoardPoint(x, y);
        }
    }
    const bool shift = flags & ShiftFlag;

    if (ToolModeState().ToolSubState == 9) {
        if (ToolDispatchState().ToolScratchPiece && ToolDispatchState().ToolScratchPiece->IsTemplate()) {
            DiscardDraft();
            return;
        }
        if (DraftState().ExactClickPoint.pending) {
            DraftState().ExactClickPoint.pending = 0;
            px = DraftState().ExactClickPoint.x;
            py = DraftState().ExactClickPoint.y;
        }
        if (PlacementSheetWanted()) {
            if (!PlaceNextPoint(px, py, snapped))
                return;
            x = BoardViewState().ViewTransform.WorldToDeviceX(px);
            y = BoardViewState().ViewTransform.WorldToDeviceY(py);
            SetCursorToBoardPoint(x, y);
        }
        if (CPointPosition* made = CreateSnappedPoint(lineHit, px, py, shift))
            picked = made;
        const double d =
            std::hypot(px - DraftState().DraftStartPoint[0], py - DraftState().DraftStartPoint[1]);
        if (d > radius) {
            ToolDispatchState().ToolPath->MovePointWorld(px, py, ToolDispatchState().ToolPathPointCount, 0);
            ToolDispatchState().ToolPath->SetCurvePoint(ToolDispatchState().ToolPathPointCount,
                                                        shift ? 1 : 0);
            ToolDispatchState().ToolPath->AppendPoint(px, py);
            SetCursorToBoardPoint(x, y);
            ++ToolDispatchState().ToolPathPointCount;
            AddScratchPoint(px, py, shift, false, picked);
            if (!OfferConnection())
                return;
        } else if (DraftState().DraftNewPiece) {
            FinishDraftAsPiece(&ToolDispatchState().ToolScratchPiece, x, y, 1);
        } else {
            FinishDraftAsInternalContour(1, x, y, 1);
        }
        DraftState().DraftPreviousPoint[0] = px;
        DraftState().DraftPreviousPoint[1] = py;
        return;
    }

    platform::Window::ReleaseCapture();
    // A point handed over by a command (Point along outline) starts the line where it lies,
    // not on the pixel it was sent at.
    if (DraftState().ExactClickPoint.pending) {
        DraftState().ExactClickPoint.pending = 0;
        px = DraftState().ExactClickPoint.x;
        py = DraftState().ExactClickPoint.y;
        x = BoardViewState().ViewTransform.WorldToDeviceX(px);
        y = BoardViewState().ViewTransform.WorldToDeviceY(py);
    }
    if (PlacementSheetWanted()) {
        if (!PlaceFirstPoint(px, py, snapped)) {
            DiscardDraft();
            return;
        }
        x = BoardViewState().ViewTransform.WorldToDeviceX(px);
        y = BoardViewState().ViewTransform.WorldToDeviceY(py);
    }
    if (CPointPosition* made = CreateSnappedPoint(lineHit, px, py, shift))
        picked = made;
    SetCursorToBoardPoint(x, y);
    if (DraftState().DraftTargetMode == 1)
        target = -1;
    else if (DraftState().DraftTargetMode == 2)
        target = GetCurrentPieceIndex();
    Celement* current = GetCurrentPiece();
    delete ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolScratchPiece = CreateNewPiece(0);
    if (!ToolDispatchState().ToolScratchPiece || ToolDispatchState().ToolScratchPiece->IsTemplate()) {
        ToolDispatchState().ToolScratchPiece = nullptr;
        DiscardDraft();
        return;
    }
    if (target < 0 || !current || current->IsTemplate()) {
        DraftState().DraftNewPiece = 1;
        SetStatusPaneTextId(NewPiecePrompt);
    } else {
        DraftState().DraftNewPiece = 0;
        SetStatusPaneTextId(InternalContourPrompt);
    }
    DraftState().DraftConnectMarks.clear();
    AddScratchPoint(px, py, shift, true, picked);
    if (!OfferConnection())
        return;
    DraftState().DraftStartPoint[0] = px;
    DraftState().DraftStartPoint[1] = py;
    const double xs[2] = {px, px}, ys[2] = {py, py};
    const int curves[2] = {shift ? 1 : 0, 0};
    CPathOptions options;
    options.liveWindow = BoardViewState().BoardWindow;
    options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    ToolDispatchState().ToolPath = CContourPath::FromWorld(xs, ys, 0, curves, nullptr, options).release();
    ToolDispatchState().ToolPathPointCount = 1;
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolModeState().ToolSubState = 9;
    DraftState().DraftPreviousPoint[0] = px;
    DraftState().DraftPreviousPoint[1] = py;
}

void FinishDraftAsPiece(Celement** piece, int x, int y, int ask)
{
    if (!ToolDispatchState().ToolPath)
        return;
    const int answer = AskFinish(x, y, ask);
    if (answer == IdNo)
        return;
    Celement* made = piece ? *piece : nullptr;
    if (answer != IdYes || ToolDispatchState().ToolPathPointCount < 2 || !made || made->GetPointCount() < 2) {
        DiscardDraft();
        if (piece)
            *piece = nullptr;
        return;
    }
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(NewPieceStep, 1);
    *piece = nullptr;  // the design owns it from here
    made->SetClosed(1);
    MakeClockwise(*made);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    made->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    made->SetWorldBounds(x0, y0, x1, y1);
    GradeIntermediatePoints(*made, 1);
    made->UpdatePreviewPath();
    const int index = Design().PieceArray->AddPiece(made);
    made->SetOnBoard(1, 0);
    const bool other = GetCurrentPieceIndex() >= 0;
    if (ModelHooks().ActivatePiece)
        ModelHooks().ActivatePiece(index);
    else
        SetCurrentPieceIndex(index);
    if (other)
        InvalidateBoard();
    Design().DocumentModified = 1;
    DiscardDraft();
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    undo->EndStep();
}

void FinishDraftAsInternalContour(int closeOnStart, int x, int y, int ask)
{
    Celement* piece = GetCurrentPiece();
    if (!ToolDispatchState().ToolPath || !piece)
        return;
    const int answer = AskFinish(x, y, ask);
    if (answer == IdNo)
        return;
    if (answer != IdYes || ToolDispatchState().ToolPathPointCount < 1 ||
        !ToolDispatchState().ToolScratchPiece) {
        DiscardDraft();
        return;
    }
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(InternalContourStep, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    Celement& points = *ToolDispatchState().ToolScratchPiece;
    // The ends of an open contour are corners, and its last point a grade point.
    DraftState().DraftConnectMarks.resize(size_t(points.GetPointCount()), 0);
    if (!closeOnStart && points.GetPointCount() > 1) {
        CContourPoint* last = points.GetLastPoint();
        if (last->IsCurve()) {
            last->SetCurve(0);
            last->SetGradePoint(1);
            if (GradePointsAt(*piece, last->GetX(), last->GetY()) >= 1 && AskDraftPointConnection() == 1)
                DraftState().DraftConnectMarks.back() = 1;
        }
        points.GetFirstPoint()->SetCurve(0);
    }
    if (!closeOnStart && points.GetPointCount() > 0) {
        // Open ends on plain piece points may join them (which become grade points).
        const size_t lastIndex = size_t(points.GetPointCount() - 1);
        CContourPoint* atEnd[2] = {
            DraftState().DraftConnectMarks[0]
                ? nullptr
                : FindNonGradePointAt(piece, points.GetFirstPoint()->GetX(), points.GetFirstPoint()->GetY()),
            DraftState().DraftConnectMarks[lastIndex]
                ? nullptr
                : FindNonGradePointAt(piece, points.GetLastPoint()->GetX(), points.GetLastPoint()->GetY())};
        if ((atEnd[0] || atEnd[1]) && AskDraftPointConnection() == 1) {
            if (atEnd[0]) {
                DraftState().DraftConnectMarks[0] = 1;
                atEnd[0]->SetGradePoint(1);
            }
            if (atEnd[1]) {
                DraftState().DraftConnectMarks[lastIndex] = 1;
                atEnd[1]->SetGradePoint(1);
            }
        }
    }
    points.SetClosed(closeOnStart ? 1 : 0);
    piece->Recalc(-1, 0, 0);
    const bool added = AddDraftedContour(*piece, points, closeOnStart);
    if (!added) {
        // Nothing changed: no empty undo step is left behind.
        undo->CancelStep();
        DiscardDraft();
        return;
    }
    piece->Recalc(-1, 1, 0);
    // Marked draft points join the piece points under them.
    bool saved = false;
    for (int i = 0; i < points.GetPointCount(); ++i) {
        const CContourPoint* p = points.GetPointAt(i);
        if (!p->IsGradePoint() || !DraftState().DraftConnectMarks[size_t(i)])
            continue;
        if (!saved) {
            undo->SaveEqualPoints();
            saved = true;
        }
        CreateEqualPointSet(GetCurrentPieceIndex(), piece, p->GetX(), p->GetY(), LastEqualPointSet(), 0,
                            nullptr);
    }
    Design().DocumentModified = 1;
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    DiscardDraft();
}

CContourPoint* FindNonGradePointAt(Celement* piece, double x, double y)
{
    if (!piece)
        return nullptr;
    std::vector<Ccont*> contours{piece};
    for (Ccont* c : InternalContourContainers(*piece))
        contours.push_back(c);
    for (Ccont* c : contours) {
        for (int i = 0; c && i < c->GetPointCount(); ++i) {
            CContourPoint* p = c->GetPointAt(i);
            if (!p->IsGradePoint() && !p->IsMarked() &&
                std::hypot(p->GetX() - x, p->GetY() - y) < Design().Tolerance)
                return p;
        }
    }
    return nullptr;
}

namespace {

// F2: the next point aims from the last fixed point along a typed angle at the current
// piece's outline.
int AimAlongAngle()
{
    if (ToolModeState().ToolSubState == 29 || !ToolDispatchState().ToolPath)
        return 0;
    if (ToolModeState().ToolSubState == 9 && DraftState().DraftNewPiece)
        return 0;
    const int last = ToolDispatchState().ToolPathPointCount - 1;
    const double x0 = ToolDispatchState().ToolPath->GetX(last), y0 = ToolDispatchState().ToolPath->GetY(last);
    const double fx = ToolDispatchState().ToolPath->GetX(ToolDispatchState().ToolPathPointCount),
                 fy = ToolDispatchState().ToolPath->GetY(ToolDispatchState().ToolPathPointCount);
    double angle = std::atan2(fy - y0, fx - x0) * 180.0 / std::numbers::pi;
    const int backX = BoardViewState().ViewTransform.WorldToDeviceX(fx),
              backY = BoardViewState().ViewTransform.WorldToDeviceY(fy);
    platform::Window::ReleaseCapture();
    auto back = [&] {
        SetCursorToBoardPoint(backX, backY);
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->SetCapture();
    };
    CAngleChordDlg dialog(LoadResText(LengthAngleCaption, "Length and Angle"), angle, nullptr);
    if (dialog.DoModal() != platform::IDOK) {
        back();
        return 0;
    }
    angle = dialog.Angle();
    Celement* piece = GetCurrentPiece();
    CContourPath* outline = piece ? piece->GetSizePath(Design().BaseSizeIndex) : nullptr;
    if (!outline)
        return 0;
    const double a = angle * std::numbers::pi / 180.0;
    const double x1 = x0 + 100.0 * std::cos(a), y1 = y0 + 100.0 * std::sin(a);
    std::vector<Cpoint_type> points;
    outline->Flatten(points);
    if (outline->IsClosed() && !points.empty())
        points.push_back(points.front());
    // The first crossing along the aim (beyond its start).
    double best = 2.0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double ax = points[i].x, ay = points[i].y, bx = points[i + 1].x, by = points[i + 1].y;
        const double den = (x1 - x0) * (by - ay) - (y1 - y0) * (bx - ax);
        if (std::fabs(den) < 1e-12)
            continue;
        const double t = ((ax - x0) * (by - ay) - (ay - y0) * (bx - ax)) / den;
        const double u = ((ax - x0) * (y1 - y0) - (ay - y0) * (x1 - x0)) / den;
        if (t > 1e-9 && t <= 1.0 && u >= 0.0 && u <= 1.0 && t < best)
            best = t;
    }
    if (best > 1.0) {
        DraftState().ExactClickPoint.pending = 0;
        back();
        platform::Beep();
        return 0;
    }
    DraftState().ExactClickPoint = {1, x0 + best * (x1 - x0), y0 + best * (y1 - y0)};
    const int x = BoardViewState().ViewTransform.WorldToDeviceX(DraftState().ExactClickPoint.x),
              y = BoardViewState().ViewTransform.WorldToDeviceY(DraftState().ExactClickPoint.y);
    SetCursorToBoardPoint(x, y);
    ToolDispatch(0, x, y, 0);
    return 1;
}

}  // namespace

int PolylineToolKey(int vk)
{
    if (vk == VkF2)
        return AimAlongAngle();
    if (vk != VkDelete)
        return 0;
    if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPathPointCount > 1) {
        ToolDispatchState().ToolPath->RemovePoint(ToolDispatchState().ToolPathPointCount);
        --ToolDispatchState().ToolPathPointCount;
        SetCursorToBoardPoint(
            BoardViewState().ViewTransform.WorldToDeviceX(
                ToolDispatchState().ToolPath->GetX(ToolDispatchState().ToolPathPointCount)),
            BoardViewState().ViewTransform.WorldToDeviceY(
                ToolDispatchState().ToolPath->GetY(ToolDispatchState().ToolPathPointCount)));
        if (ToolDispatchState().ToolScratchPiece &&
            ToolDispatchState().ToolScratchPiece->GetPointCount() > 0) {
            ToolDispatchState().ToolScratchPiece->RemovePoint(
                ToolDispatchState().ToolScratchPiece->GetLastPoint(), 0, 0, 0);
            DraftState().DraftConnectMarks.resize(
                size_t(ToolDispatchState().ToolScratchPiece->GetPointCount()));
        }
        // The repaint draws the shortened band afresh.
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->Invalidate(false);
    }
    return 1;
}

int ToolFinishClick(unsigned flags, int x, int y, int kind)
{
    (void)flags;
    (void)kind;
    if (ToolModeState().ToolMode == ToolModeDraft && ToolModeState().ToolSubState == 9) {
        if (DraftState().DraftNewPiece)
            FinishDraftAsPiece(&ToolDispatchState().ToolScratchPiece, x, y, 0);
        else
            FinishDraftAsInternalContour(0, x, y, 0);
        return 1;
    }
    if (ToolModeState().ToolMode == ToolModePlaceSegment) {
        FinishPlaceSegment();
        return 1;
    }
    if (ToolModeState().ToolSubState != 0) {
        ToolKeyDown(VkEscape);
        return 1;
    }
    if (Celement* piece = GetCurrentPiece()) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece->GetWorldBounds(x0, y0, x1, y1);
        const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                     wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
        const bool inside = wx >= std::fmin(x0, x1) && wx <= std::fmax(x0, x1) && wy >= std::fmin(y0, y1) &&
                            wy <= std::fmax(y0, y1);
        if (inside || PickPieceAt(x, y, 0) >= 0) {
            SetToolModeTemporary(ToolModeRotateSegment);
            return 0;
        }
    }
    if (ToolModeState().ToolMode != ToolModeSelect) {
        if (ToolHandlers().mainCommand)
            ToolHandlers().mainCommand(178);
        RestoreToolMode();
    }
    return 0;
}

// "Y..." 1, "N..." 2, anything else 0 (ask).
int ReadYesNoSetting(const char* key, const char* missing)
{
    const std::string value =
        platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, missing, 15);
    const char c = value.empty() ? ' ' : value[0];
    return c == 'Y' || c == 'y' ? 1 : c == 'N' || c == 'n' ? 2 : 0;
}

void InstallDraftTool()
{
    DraftState().DraftPointConnectionMode = ReadYesNoSetting("DraftPointConnection", "N");
    DraftState().CreateSnappedPointMode = ReadYesNoSetting("CreateSnapedPointToo", "Q");
    CToolHandlers& handlers = ToolHandlers();
    handlers.click[ToolModeDraft] = [](unsigned flags, int x, int y, int) { DraftToolClick(flags, x, y); };
    handlers.finishClick = ToolFinishClick;
    handlers.polylineKey = PolylineToolKey;
    handlers.resetDraftTarget = [] { DraftState().DraftTargetMode = 0; };
}
