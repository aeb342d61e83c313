// The circle tool: centre, rubber circle, point on the circle, the circle dialog.

#include "patrona/edittools/CircleTool.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CircleDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The bit tested in the flags of a click; FirstClick takes it as a request to edit.
constexpr unsigned ShiftKey = 4;
constexpr int IdleStatus = 28779;
constexpr int RadiusStatus = 60224;
constexpr int DialogStatus = 60245;
constexpr unsigned AddCircleStep = 60081;
constexpr unsigned EditCircleStep = 60074;
constexpr int CentreWord = 58397;
constexpr uint32_t CirclesShown = 0x10;

// The circle tool's state: the centre and the current rim point of the rubber circle.
struct CCircleToolState {
    // World coordinates, so a change of the view transform between two draws moves the circle's
    // pixels. Every change of g_current while the circle is on screen needs a toggle before and a
    // toggle after it.
    Cpoint_type g_centre{0.0, 0.0}, g_current{0.0, 0.0};
};
CCircleToolState& CircleToolState()
{
    static CCircleToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, CircleToolState);

// The board's rubber circle drawn once more (drawn twice it is gone).
void ToggleRubberCircle()
{
    if (!BoardViewState().BoardWindow)
        return;
    if (std::unique_ptr<platform::DC> dc = BoardViewState().BoardWindow->GetDC())
        DrawCircleRubberBand(*dc);
}

// Called by CreateCircle only after the radius test, so a second click that makes no circle does
// not get this far.
void ClearSelections(Celement& piece)
{
    ReplacePieceNotches(piece, 0, 0);
    UnselectAttachedObjects(&piece, 0);
    DeselectAllContourPoints(1, &piece);
    Cspecial_list::DeselectAll(piece.GetFirstSpecial(), Design().BaseSizeIndex);
}

// Grid first, then the piece's points (not with Ctrl), crossings and lines.
bool SnapCirclePoint(unsigned flags, Cpoint_type& p)
{
    // The grid position is written to p before the piece is tried, so p changes even when the
    // result is false. The result reports only whether the piece snap caught something.
    p = SnapPointToGrid(p.x, p.y);
    return SnapClickPoint(flags, p.x, p.y) != 0;
}

Cpoint_type WorldOf(int x, int y)
{
    return Cpoint_type(BoardViewState().ViewTransform.DeviceToWorldX(x),
                       BoardViewState().ViewTransform.DeviceToWorldY(y));
}

// The step is set to CircleCentreStep at the very end, so every early return leaves the tool
// waiting for a first click.
void FirstClick(unsigned flags, int x, int y)
{
    const int index = PickPieceAt(x, y, 1);
    if (index < 0)
        return;
    ActivatePiece(index, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    Cpoint_type p = WorldOf(x, y);
    if (flags & ShiftKey) {
        // The search uses the unsnapped click. The 0 passed to EditCircle lets it open an undo
        // step of its own, since none is open here.
        auto* circle = dynamic_cast<CspCircle*>(
            FindNearestSpecial(piece->GetFirstSpecial(), SpecialKindCircle, p, nullptr, nullptr));
        if (circle && !EditCircle(piece, circle, 0))
            ClearPointMarkers();
        return;
    }
    ClearPointMarkers();
    // Only a centre caught by the piece is offered an offset: a snapped (10, 5) with an offset of
    // (2, -1) gives the centre (12, 4). Cancel leaves before the rubber circle and the mouse
    // capture start, so only the marker has to go.
    if (SnapCirclePoint(flags, p)) {
        AddPointMarker(p.x, p.y);
        const std::string prompt = PositionPrompt(CentreWord, "Circle centre");
        Cpoint_type offset(0.0, 0.0);
        if (DoCoordinateDialog(offset, BoardViewState().BoardWindow, prompt.c_str(), AltHeld() ? 1 : 0) !=
            platform::IDOK) {
            ClearPointMarkers();
            return;
        }
        p.x += offset.x;
        p.y += offset.y;
    } else {
        AddPointMarker(p.x, p.y);
    }
    // Pending painting is done before the XOR circle is drawn, because a repaint over that circle
    // could make the next toggle draw it instead of erasing it.
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->UpdateWindow();
    // The cursor is put on the final centre, which snapping and offset may have moved away from
    // the click, so the rubber circle grows from radius 0 under the mouse.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(p.x),
                          BoardViewState().ViewTransform.WorldToDeviceY(p.y));
    BeginCircleRubberBand(p);
    ToolModeState().ToolSubState = CircleCentreStep;
    SetStatusPaneTextId(RadiusStatus);
}

void SecondClick(unsigned flags, int x, int y)
{
    platform::Window::ReleaseCapture();
    CUndoManager* undo = GetUndoManager();
    const int index = GetCurrentPieceIndex();
    // The step is opened and the piece saved before CreateCircle appends anything, so the saved
    // state is the piece without the circle.
    undo->BeginStep(AddCircleStep, 1);
    undo->SavePiece(index, 0);
    CspCircle* circle = CreateCircle(x, y, InternalModes().InternalCircleMode, flags);
    Celement* piece = GetCurrentPiece();
    // The dialog runs inside the open step, so the new circle, its settings and its copies are
    // undone together.
    if (circle && piece && NewObjectDialogWanted()) {
        SetStatusPaneTextId(DialogStatus);
        // EditCircle returned 0 before writing any dialog value, so deleting the one circle takes
        // everything back. Invalidate needs the circle and therefore comes before DeleteSpecial;
        // the pointer is not used afterwards.
        if (!EditCircle(piece, circle, 1)) {
            piece->Recalc(-1, 0, 0);
            circle->Invalidate();
            piece->DeleteSpecial(circle, 0);
            piece->Recalc(-1, 1, 0);
            ToolModeState().ToolSubState = 0;
            ClearPointMarkers();
            undo->CancelStep();
            SetStatusPaneTextId(IdleStatus);
            return;
        }
    }
    if (circle && piece) {
        // IsShown is evaluated before the call changes the display mode, so it tells whether the
        // circle was visible under the old settings. A circle for which IsType9 holds passes 0x10
        // | 0x40000 = 0x40010.
        SwitchOnElementDisplay(circle->IsShown(), CirclesShown | ElementKindDisplayBit(*circle));
        SetStatusPaneTextId(IdleStatus);
        // The selection is emptied again here because the dialog may have added copies; then the
        // new circle alone is selected.
        Cspecial_list::DeselectAll(piece->GetFirstSpecial(), Design().BaseSizeIndex);
        ReplacePieceNotches(*piece, 0, 0);
        UnselectAttachedObjects(piece, 0);
        circle->Select(1, nullptr);
        circle->Invalidate();
        RebuildPieceGroup(index, 0);
        Design().DocumentModified = 1;
    }
    ToolModeState().ToolSubState = 0;
    ClearPointMarkers();
    // A click that made no circle leaves no step behind.
    if (circle)
        undo->EndStep();
    else
        undo->CancelStep();
}

}  // namespace

// The first matching test decides, so at most one bit comes back.
unsigned ElementKindDisplayBit(const Cspecial_list& element)
{
    if (element.IsType0())
        return 0x2000;
    if (element.IsType1())
        return 0x1000;
    if (element.IsType9())
        return 0x40000;
    if (element.IsType8())
        return 0x20000;
    if (element.IsType2())
        return 0x8000;
    if (element.IsType3())
        return 0x10000;
    return 0;
}

// Bits are only added, so no display that is already on goes off. They are set before RecalcAll,
// which therefore runs under the new mode.
void SwitchOnElementDisplay(bool shownBefore, unsigned bits)
{
    Design().ShowModeInternal |= bits;
    if (shownBefore)
        return;
    if (CPieceArray* array = Design().PieceArray.get())
        array->RecalcAll(0);
    InvalidateBoard();
}

void BeginCircleRubberBand(const Cpoint_type& centre)
{
    // Both points start equal, so the first toggle draws the same circle that the first mouse move
    // erases. The capture keeps moves coming when the mouse leaves the window.
    CircleToolState().g_centre = centre;
    CircleToolState().g_current = centre;
    ToggleRubberCircle();
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
}

void DrawCircleRubberBand(platform::DC& dc)
{
    // XOR with colour 12 ^ colour 0 turns colour 0 into colour 12, and a second pass turns it
    // back. The null brush leaves the inside of the circle alone.
    platform::PenScope penScope(&dc,
                                {platform::PS_SOLID, 1, CColorTable::GetColor(12) ^ CColorTable::GetColor(0)},
                                {platform::BS_NULL});
    penScope.SetROP2(platform::R2_XORPEN);
    const int cx = BoardViewState().ViewTransform.WorldToDeviceX(CircleToolState().g_centre.x),
              cy = BoardViewState().ViewTransform.WorldToDeviceY(CircleToolState().g_centre.y);
    const int px = BoardViewState().ViewTransform.WorldToDeviceX(CircleToolState().g_current.x),
              py = BoardViewState().ViewTransform.WorldToDeviceY(CircleToolState().g_current.y);
    // The radius is measured in device pixels: a centre at (100, 100) and a rim point at (130,
    // 140) give 50, hence the box from (50, 50) to (150, 150).
    const int half = int(std::hypot(double(px - cx), double(py - cy)));
    dc.Ellipse({cx - half, cy - half, cx + half, cy + half});
}

CspCircle* CreateCircle(int x, int y, int code, unsigned flags)
{
    // Erases the circle left by the last mouse move. It comes before the first return, so a
    // refused click leaves no rubber circle either, and before g_current could change.
    ToggleRubberCircle();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;
    Cpoint_type p = WorldOf(x, y);
    // The result is ignored: a rim point that catches nothing on the piece keeps its grid
    // position.
    SnapCirclePoint(flags, p);
    const double radius = std::hypot(p.x - CircleToolState().g_centre.x, p.y - CircleToolState().g_centre.y);
    if (CompareWithTolerance(radius, 0.0) == 0)
        return nullptr;
    ClearSelections(*piece);
    // Every size gets the same centre, so the new circle does not move between sizes. At least one
    // entry is made even when the size count is 0.
    const int sizes = std::max(1, Design().SizeCount);
    std::vector<double> xs(static_cast<size_t>(sizes), CircleToolState().g_centre.x),
        ys(static_cast<size_t>(sizes), CircleToolState().g_centre.y);
    // This local circle ends with the function, so callers must work with the element AddSpecial
    // returned.
    CspCircle circle(xs.data(), ys.data(), radius, sizes, nullptr, code, "", -1, "");
    auto* added = dynamic_cast<CspCircle*>(piece->AddSpecial(&circle, 0, 0, 0, 0));
    piece->Recalc(-1, 1, 0);
    return added;
}

// Up to the OK only the selection changes; SecondClick relies on this when it drops a cancelled
// circle.
int EditCircle(Celement* piece, CspCircle* circle, int insideStep)
{
    if (!piece || !circle)
        return 0;
    Cspecial_list::DeselectAll(piece->GetFirstSpecial(), Design().BaseSizeIndex);
    circle->Select(1, nullptr);
    CircleParams params;
    params.radius = circle->GetRadius();
    params.code = circle->GetCode();
    params.layer = circle->GetLayer();
    params.name = circle->GetName().substr(0, 128);
    Cpoint_type anchor;
    params.centre = circle->GetAnchor(anchor, PickResults().PickedSize, 0);
    CCircleDlg dialog(&params, BoardViewState().BoardWindow, piece->IsTemplate());
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    CPieceArray* array = Design().PieceArray.get();
    const int index = array ? array->IndexOf(piece) : -1;
    // A step is opened only for a piece found in the design's array, and only when the caller has
    // none open.
    const bool ownStep = index >= 0 && !insideStep;
    CUndoManager* undo = GetUndoManager();
    if (ownStep) {
        undo->BeginStep(EditCircleStep, 1);
        undo->SavePiece(index, 0);
    }
    const std::string name = platform::Trim(params.name, platform::kLineBlanks);
    // Compared before the setters below overwrite the old values. A radius of 0 or less means that
    // the present one stays, and a row of copies counts as a change by itself.
    const bool changed = params.code != circle->GetCode() || name != circle->GetName() ||
                         (params.radius > 0.0 && params.radius != circle->GetRadius()) ||
                         params.layer != circle->GetLayer() || params.count > 1;
    piece->Recalc(-1, 0, 0);
    RememberInternalCircleMode(params.code);
    circle->SetAttributeCode(params.code);
    circle->SetName(name);
    if (params.radius > 0.0)
        circle->SetRadius(params.radius);
    circle->SetLayer(params.layer);
    // The count includes the original: 4 with an offset of (5, 0) adds copies at 5, 10 and 15. The
    // clones are taken after the setters and so carry the new values. Each clone is freed at the
    // end of its pass, so AddSpecial must not keep the pointer.
    for (int i = 1; i < params.count; ++i) {
        std::unique_ptr<Cspecial_list> copy(circle->Clone(0));
        if (!copy)
            break;
        copy->Move(i * params.offset.x, i * params.offset.y, -1, 0);
        piece->AddSpecial(copy.get(), 0, 0, 0, 0);
    }
    piece->Recalc(-1, 1, 0);
    if (ownStep) {
        RebuildPieceGroup(index, 0);
        // Confirmed unchanged: no step is left behind.
        if (changed)
            undo->EndStep();
        else
            undo->CancelStep();
    }
    if (changed)
        Design().DocumentModified = 1;
    InvalidateBoard();
    // Also returned when nothing was changed, so SecondClick keeps a circle whose dialog was
    // simply confirmed.
    return 1;
}

void CircleTool(unsigned flags, int x, int y, int)
{
    if (ToolModeState().ToolSubState == CircleCentreStep)
        SecondClick(flags, x, y);
    else
        FirstClick(flags, x, y);
}

void InstallCircleTool()
{
    ToolHandlers().click[ToolModeAddCircle] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            CircleTool(flags, x, y, 0);
    };
    ChainBoardMove(CircleCentreStep, [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode != ToolModeAddCircle)
            return;
        // The old circle must be erased with the old rim point, so g_current changes between the
        // two toggles. The rim follows the unsnapped mouse; snapping comes with the second click.
        ToggleRubberCircle();
        CircleToolState().g_current = WorldOf(x, y);
        ToggleRubberCircle();
    });
    // Only in the centre step is a rubber circle on screen; in any other state the toggle would
    // draw one. No undo step needs closing, as it is opened by the second click.
    ChainCancelStep([] {
        if (ToolModeState().ToolMode != ToolModeAddCircle ||
            ToolDispatchState().CancelledToolState != CircleCentreStep)
            return;
        ToggleRubberCircle();
        platform::Window::ReleaseCapture();
        SetStatusPaneTextId(IdleStatus);
    });
}
