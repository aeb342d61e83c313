/*
 * Places a buffered segment as an internal contour between two clicked points. Each click is
 * snapped first and may put a new point into the contour it landed on; then the first click picks
 * the piece and starts a rubber line, and the second pastes the segment and leaves the tool.
 * ToolSubState tells the two clicks apart, while DraftStartPoint and ToolPath carry the start from
 * one to the other. The click handler has to be installed before the tool mode answers clicks.
 */
#include "patrona/edittools/PlaceSegmentTool.h"
#include "patrona/commands/MasterPlacement.h"

#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

constexpr unsigned ShiftFlag = 4;
constexpr unsigned ControlFlag = 8;
// The value of ToolSubState between the first and the second click.
constexpr int LineStep = 9;
constexpr int IdYes = 6;
constexpr int CreatePointQuestion = 60568;
constexpr unsigned AddPointStep = 60050;
constexpr unsigned PlaceStep = 60067;

// Where the line snap of a click landed: a piece's outline (element null) or one of its
// internal elements, at a segment.
struct LineHit {
    // Both indices stay at -1 unless the line snap succeeds, which is how the click handler knows
    // that there is a line to put a point on.
    int piece = -1;
    int segment = -1;
    Cspecial_list* element = nullptr;
};

// The click's point snapped (point, crossing, line; nothing with Ctrl or without a current
// piece); the cursor follows a snap.
Cpoint_type SnapClick(unsigned flags, int& x, int& y, LineHit& hit)
{
    Cpoint_type p = SnapPointToGrid(BoardViewState().ViewTransform.DeviceToWorldX(x),
                                    BoardViewState().ViewTransform.DeviceToWorldY(y));
    Celement* piece = GetCurrentPiece();
    if (!piece || (flags & ControlFlag))
        return p;
    const double radius = ToolPickDistance();
    Cpoint_type at = p;
    int size = 0;
    // Cleared so that a position picked by an earlier click cannot stand for this one.
    PickResults().PickedPosition = nullptr;
    // Points win over crossings, and crossings over lines. Only the line snap fills hit, so a
    // click on an existing point never leads to creating another there.
    bool snapped = piece->PickAt(p.x, p.y, &at, 0xFF, size, 0) != 0;
    if (!snapped && PieceSnapSettings().SnapToContoursIntersections) {
        at = p;
        snapped = SnapToContourIntersections(at.x, at.y, radius, 0, -1, nullptr, 0, 1) != 0;
    }
    if (!snapped && PieceSnapSettings().SnapToContoursLines) {
        // Each try starts again from the unsnapped point, since a failed one may have changed it.
        at = p;
        LineHit line;
        snapped =
            SnapToContourLines(at.x, at.y, radius, &line.piece, &line.segment, &line.element, 0, 0, 1) != 0;
        if (snapped)
            hit = line;
    }
    if (!snapped)
        return p;
    // x and y belong to the caller, so the piece lookup and cursor placement that follow use the
    // snapped pixel.
    x = BoardViewState().ViewTransform.WorldToDeviceX(at.x);
    y = BoardViewState().ViewTransform.WorldToDeviceY(at.y);
    SetCursorToBoardPoint(x, y);
    return at;
}

bool AskCreatePoint()
{
    // The mouse capture is given up so that the message box can be clicked, and taken back below
    // whatever the answer.
    platform::Window::ReleaseCapture();
    const int answer = CallHook(ModelHooks().AppMessageBox, 0,
                                LoadResText(CreatePointQuestion, "Create the point on the line?"),
                                int(platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    return answer == IdYes;
}

// The point the line snap landed on goes into the contour it hit, in its own undo step:
// onto the segment (a curve point on a curved one), a grade point unless Shift is down.
void CreateSnappedPoint(const LineHit& hit, const Cpoint_type& p, bool shift)
{
    CPieceArray* array = Design().PieceArray.get();
    Celement* piece = array ? array->GetAt(hit.piece) : nullptr;
    auto* contour = dynamic_cast<CspContour*>(hit.element);
    // A null element means the outline. An element that is not a contour cannot take a point, so
    // this leaves before asking or opening an undo step.
    if (!piece || (hit.element && !contour))
        return;
    // Mode 0 asks first; mode 2 is already filtered out by the click handler, and the rest insert
    // without a question.
    if (DraftState().CreateSnappedPointMode == 0 && !AskCreatePoint())
        return;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(AddPointStep, 1);
    undo->SavePiece(hit.piece, 0, nullptr);
    CPointPosition* made = nullptr;
    // Held off so that seams are not rebuilt around a half-made point. The resume comes before the
    // test for failure, so a failed insertion cannot leave re-seaming suspended.
    SuspendAutoReseam();
    if (contour) {
        // The result counts from 1: a return of 3 means the point at index 2, and anything below 1
        // means none was added.
        const int number = contour->AddPointNear(p.x, p.y, true, true, false);
        if (number >= 1) {
            contour->SetGradePoint(number - 1, !shift);
            made = contour->GetPointAt(number - 1);
        }
    } else if (CContourPoint* point = AddPointAtCursor(p.x, p.y, true, piece, false, false, false)) {
        point->SetGradePoint(shift ? 0 : 1);
        made = point;
    }
    ResumeAutoReseam();
    if (!made) {
        undo->CancelStep();
        return;
    }
    if (AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    PickResults().PickedPosition = made;
    RebuildPieceGroup(hit.piece, 0);
    undo->EndStep();
    Design().DocumentModified = 1;
}

void LeaveToSelect()
{
    SetToolMode(ToolModeSelect);
    ToolButtonState().ActiveToolButton = 0;
    ClearToolPreview(0);
    platform::Window::ReleaseCapture();
}

void StartLine(const Cpoint_type& p, int x, int y)
{
    const int under = PickPieceAt(x, y, 0);
    CPieceArray* array = Design().PieceArray.get();
    Celement* piece = under >= 0 && array ? array->GetAt(under) : nullptr;
    // A first click off any piece, or on a template, ends the tool instead of waiting for another
    // click.
    if (!piece || piece->IsTemplate()) {
        LeaveToSelect();
        return;
    }
    ActivatePiece(under, 1, 0, 0);
    DraftState().DraftStartPoint[0] = DraftState().DraftPreviousPoint[0] = p.x;
    DraftState().DraftStartPoint[1] = DraftState().DraftPreviousPoint[1] = p.y;
    // Both ends start on the clicked point; end 1 is the one that PlaceAt moves later.
    const double xs[2] = {p.x, p.x}, ys[2] = {p.y, p.y};
    const int curves[2] = {0, 0};
    CPathOptions options;
    options.liveWindow = BoardViewState().BoardWindow;
    options.drawEnabled = BoardViewState().BoardWindow != nullptr;
    ClearToolPreview(0);
    // release() hands the path over as a raw pointer, so the smart pointer no longer frees it.
    ToolDispatchState().ToolPath = CContourPath::FromWorld(xs, ys, 0, curves, nullptr, options).release();
    ToolDispatchState().ToolPathPointCount = 1;
    SetCursorToBoardPoint(x, y);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    // From here on the next click goes to PlaceAt.
    ToolModeState().ToolSubState = LineStep;
}

void PlaceAt(const Cpoint_type& p, int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    ToolDispatchState().ToolPath->MovePointWorld(p.x, p.y, 1, 0);
    SetCursorToBoardPoint(x, y);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PlaceStep, 1);
    // The piece is saved before the paste so that the step can restore it; when no contour comes
    // back the step is cancelled and the document is not marked modified.
    undo->SavePiece(GetCurrentPieceIndex(), 0, nullptr);
    if (CspContour* added = PasteSegmentAsInternalContour(*piece, DraftState().DraftStartPoint[0],
                                                          DraftState().DraftStartPoint[1], p.x, p.y)) {
        // Comes before the new contour is selected, or it would clear that selection as well.
        DeselectWholePiece(*piece);
        added->Select(1, nullptr);
        InvalidateBoard();
        RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        undo->EndStep();
        Design().DocumentModified = 1;
    } else {
        undo->CancelStep();
    }
    FinishPlaceSegment();
}

}  // namespace

void PlaceSegmentToolClick(unsigned flags, int x, int y)
{
    // PlaceAt uses ToolPath without a check, so when the rubber line is gone the click has to
    // count as a first one.
    if (!ToolDispatchState().ToolPath)
        ToolModeState().ToolSubState = 0;
    LineHit hit;
    const Cpoint_type p = SnapClick(flags, x, y, hit);
    // Applies to both clicks. The point's undo step is closed before the placing step opens, so
    // undo takes back the contour first and the points separately.
    if (hit.piece >= 0 && hit.segment >= 0 && !PlacementSwitches().SkipNewObjectDialog &&
        DraftState().CreateSnappedPointMode != 2)
        CreateSnappedPoint(hit, p, (flags & ShiftFlag) != 0);
    if (ToolModeState().ToolSubState != LineStep) {
        StartLine(p, x, y);
        return;
    }
    // With a pick distance of 5 and a start at (0,0), a click at (3,4) lies exactly 5 away and is
    // ignored, so the line stays open; (6,8) lies 10 away and is placed.
    if (std::hypot(p.x - DraftState().DraftStartPoint[0], p.y - DraftState().DraftStartPoint[1]) <=
        ToolPickDistance())
        return;
    DraftState().DraftPreviousPoint[0] = p.x;
    DraftState().DraftPreviousPoint[1] = p.y;
    PlaceAt(p, x, y);
}

void FinishPlaceSegment()
{
    ClearToolPreview(0);
    // Tested before it is reset: with a line under way the former tool mode comes back, otherwise
    // the select tool takes over.
    if (ToolModeState().ToolSubState != 0) {
        RestoreToolMode();
        ToolModeState().ToolSubState = 0;
    } else {
        SetToolMode(ToolModeSelect);
        ToolButtonState().ActiveToolButton = 0;
    }
    platform::Window::ReleaseCapture();
}

void InstallPlaceSegmentTool()
{
    ToolHandlers().click[ToolModePlaceSegment] = [](unsigned flags, int x, int y, int finish) {
        // Calls with finish set are ignored; only plain clicks drive the tool.
        if (!finish)
            PlaceSegmentToolClick(flags, x, y);
    };
}
