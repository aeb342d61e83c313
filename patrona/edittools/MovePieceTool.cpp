/*
 * Moves a whole piece with two presses: Grab picks the piece and a handle on it, and Drop turns
 * the second position into one displacement and applies it as an undo step. ReferencePoint is the
 * point whose target is computed, while DragOffset is its distance from the handle the user holds.
 * ToolSnapped, set at the grab, decides whether Drop works with the handle or directly with the
 * reference point. If a point or notch was grabbed and is dropped on another piece, the two are
 * also recorded as the sides of a walking pair.
 */
#include "patrona/edittools/MovePieceTool.h"

#include <cmath>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/edittools/Walking.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace {

constexpr int Dragging = 8;
constexpr unsigned MoveStepName = 60042;
constexpr int DragPrompt = 60212;
constexpr int MoveCaption = 28774;

// Gives -1 for a null argument as well as for a notch the point does not own; Grab uses this to
// tell whether the notch may be recorded with its owner.
int NotchIndexOf(const CContourPoint* point, const Cnotch* notch)
{
    if (!point || !notch)
        return -1;
    const CNotchArray& notches = point->GetNotches();
    for (int i = 0; i < notches.GetSize(); ++i)
        if (notches[i] == notch)
            return i;
    return -1;
}

void SetMoving(int piece, CContourPoint* point, Cnotch* notch)
{
    // Keeps the tool's index and the walking data in step. Passing -1 with null pointers clears
    // the moving side.
    MovePieceState().MovingIndex = piece;
    SetWalkMovingSide(piece, point, notch);
}

// From the handle h to the point at the size, in pixels and in world units.
void SetDragOffset(const CContourPoint& point, int size, const Cpoint_type& h)
{
    double px = 0, py = 0;
    point.GetXYAtSize(size, &px, &py);
    // The pixel part moves the rubber band with the mouse. The world part is added at a snapped
    // drop, where a value rounded to pixels would lose the exact position.
    MovePieceState().DragOffset.dx = BoardViewState().ViewTransform.WorldToDeviceX(px) -
                                     BoardViewState().ViewTransform.WorldToDeviceX(h.x);
    MovePieceState().DragOffset.dy = BoardViewState().ViewTransform.WorldToDeviceY(py) -
                                     BoardViewState().ViewTransform.WorldToDeviceY(h.y);
    MovePieceState().DragOffset.wx = px - h.x;
    MovePieceState().DragOffset.wy = py - h.y;
}

void EndTool()
{
    MovePieceState().ReferencePoint = nullptr;
    MovePointState().PickedPiece = nullptr;
    ClearDragOutlines();
    RestoreToolMode();
}

void Grab(unsigned flags, int x, int y)
{
    const int index = PickPieceAt(x, y, 0);
    // The offset starts at zero and stays so when an outline point is grabbed, because the handle
    // is then the reference point itself.
    MovePieceState().DragOffset = {};
    ClearToolPreview(0);
    if (index < 0) {
        RestoreToolMode();
        return;
    }
    ActivatePiece(index, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    CContourPoint* first = piece ? piece->GetFirstPoint() : nullptr;
    if (!first) {
        MovePointState().PickedPiece = nullptr;
        RestoreToolMode();
        return;
    }
    MovePointState().PickedPiece = piece;
    // The first point stands in as reference until a nearer point or notch is found below.
    MovePieceState().ReferencePoint = first;
    PickResults().PickedSize = Design().BaseSizeIndex;
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    // A new grab forgets the last pairing.
    if (MovePieceState().MovingIndex != -1)
        SetMoving(-1, nullptr, nullptr);
    MovePieceState().PartnerIndex = -1;
    MovePieceState().ToolSnapped = 0;

    Cpoint_type h(wx, wy);
    bool grabbedPoint = false;
    // Ctrl skips the search for a handle, so the piece is held at the bare press position.
    // Otherwise the order is outline point, notch, any piece point, intersection and line; only
    // the first two set a moving side for pairing.
    if (!(flags & platform::MK_CONTROL)) {
        int size = 0;
        double distance = 0;
        Cpoint_type position(wx, wy);
        if (CContourPoint* p = piece->FindPointNear(wx, wy, size, &position, distance, 0, SnapTolerance(), 0,
                                                    0, nullptr, 1)) {
            MovePieceState().ToolSnapped = 1;
            grabbedPoint = true;
            h = position;
            MovePieceState().ReferencePoint = p;
            SetMoving(index, p, nullptr);
        } else {
            CContourPoint* owner = nullptr;
            Cpoint_type end(wx, wy);
            if (Cnotch* notch = piece->FindNotchNear(wx, wy, &end, &owner, size, 0); notch && owner) {
                MovePieceState().ToolSnapped = 1;
                grabbedPoint = true;
                h = end;
                MovePieceState().ReferencePoint = owner;
                // The handle is the notch end but the reference is the point that owns it, so the
                // offset between them is needed here.
                SetDragOffset(*owner, size, h);
                SetMoving(index, owner, NotchIndexOf(owner, notch) >= 0 ? notch : nullptr);
            } else if (SnapToPiecePoint(wx, wy, &position, 0xFF, &size, 0)) {
                h = position;
                MovePieceState().ToolSnapped = 1;
            } else {
                double sx = wx, sy = wy;
                if (PieceSnapSettings().SnapToContoursIntersections &&
                    SnapToContourIntersections(sx, sy, SnapTolerance(), 0, -1, nullptr, 0, 1)) {
                    MovePieceState().ToolSnapped = 1;
                } else if (PieceSnapSettings().SnapToContoursLines) {
                    int pieceIndex = -1, segment = -1;
                    MovePieceState().ToolSnapped =
                        SnapToContourLines(sx, sy, SnapTolerance(), &pieceIndex, &segment, nullptr, 0, 0, 1);
                }
                if (MovePieceState().ToolSnapped)
                    h = Cpoint_type(sx, sy);
            }
        }
    }
    PickResults().PickedPoint = MovePieceState().ReferencePoint;
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(h.x),
                          BoardViewState().ViewTransform.WorldToDeviceY(h.y));
    // Covers a handle that is neither a point nor a notch of the piece, including a press that
    // snapped to nothing.
    if (!grabbedPoint) {
        SetDragOffset(*MovePieceState().ReferencePoint, PickResults().PickedSize, h);
    }
    ToolDispatchState().ToolPath = RubberBand(*piece, MovePieceState().ReferencePoint,
                                              MovePieceState().ReferencePoint, PickResults().PickedSize);
    if (PieceToolState().DragInternals)
        BuildPieceDragOutlines(*piece);
    ToolModeState().ToolSubState = Dragging;
    SetStatusPaneTextId(DragPrompt);
}

// The partner of the grabbed point among the other pieces on the board at D (the nearest
// hit; ties keep the earlier piece); D moves onto it.
void FindPartner(double& dx, double& dy)
{
    CPieceArray* array = Design().PieceArray.get();
    if (MovePieceState().PartnerIndex != -1)
        SetWalkPartnerSide(-1, nullptr, nullptr);
    MovePieceState().PartnerIndex = -1;
    // Distances are measured from the original position, since dx and dy are overwritten by each
    // better hit.
    const double x = dx, y = dy;
    double best = -1.0;
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* other = array->GetAt(i);
        // With no moving side there is nothing to pair, so the loop passes over each piece and dx
        // and dy stay as they were.
        if (!other || other == MovePointState().PickedPiece || !other->IsOnBoard() ||
            MovePieceState().MovingIndex == -1)
            continue;
        Cpoint_type position(x, y);
        int size = 0;
        if (!other->PickAt(x, y, &position, 0xFF, size, 0) || !PickResults().PickedPoint)
            continue;
        const double distance = std::hypot(position.x - x, position.y - y);
        // The -1 start lets the first hit through. With hits at distances 4, 2 and 2 in array
        // order, the second piece is kept.
        if (best > 0 && distance >= best)
            continue;
        best = distance;
        dx = position.x;
        dy = position.y;
        MovePieceState().PartnerIndex = i;
        // The picked point and notch are read at once, before PickAt is called for the next piece.
        SetWalkPartnerSide(i, PickResults().PickedPoint, PickResults().PickedNotch);
    }
    // A pairing has both sides or neither: without a partner the moving side is dropped too.
    // SnapDrop relies on this when it compares with PartnerIndex.
    if (MovePieceState().PartnerIndex == -1)
        SetMoving(-1, nullptr, nullptr);
}

// The last snap of the drop: a point of the other pieces (only the partner when paired),
// an intersection, a line.
void SnapDrop(double& x, double& y)
{
    CPieceArray* array = Design().PieceArray.get();
    // Takes the first hit in array order, not the nearest. For a paired piece the other pieces are
    // passed over, so the drop cannot be pulled away from its partner.
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* other = array->GetAt(i);
        if (!other || other == MovePointState().PickedPiece || !other->IsOnBoard() ||
            (MovePieceState().MovingIndex != -1 && i != MovePieceState().PartnerIndex))
            continue;
        Cpoint_type position(x, y);
        int size = 0;
        if (other->PickAt(x, y, &position, 0xFF, size, 0)) {
            x = position.x;
            y = position.y;
            return;
        }
    }
    if (PieceSnapSettings().SnapToContoursIntersections &&
        SnapToContourIntersections(x, y, SnapTolerance(), 0, -1, nullptr, 1, 1))
        return;
    if (PieceSnapSettings().SnapToContoursLines) {
        int pieceIndex = -1, segment = -1;
        SnapToContourLines(x, y, SnapTolerance(), &pieceIndex, &segment, nullptr, 0, 1, 1);
    }
}

void Drop(unsigned flags, int x, int y)
{
    ClearToolPreview(1);
    ClearDragOutlines();
    platform::Window::ReleaseCapture();
    Celement* piece = MovePointState().PickedPiece;
    const bool ctrl = (flags & platform::MK_CONTROL) != 0;
    // A snapped grab keeps the handle's position for the snaps below and adds the offset later. An
    // unsnapped one adds the pixel offset now, so that grid and snaps act on the reference point.
    const int devX = MovePieceState().ToolSnapped ? x : x + MovePieceState().DragOffset.dx,
              devY = MovePieceState().ToolSnapped ? y : y + MovePieceState().DragOffset.dy;
    double dx = BoardViewState().ViewTransform.DeviceToWorldX(devX),
           dy = BoardViewState().ViewTransform.DeviceToWorldY(devY);
    const Cpoint_type onGrid = SnapPointToGrid(dx, dy);
    dx = onGrid.x;
    dy = onGrid.y;
    if (!ctrl && MovePieceState().ToolSnapped)
        FindPartner(dx, dy);
    else
        SetMoving(-1, nullptr, nullptr);
    if (MovePieceState().MovingIndex != -1)
        ResetWalkedDistances();
    CContourPoint* first = piece->GetFirstPoint();
    // Remembered before any change, so the total shift can be measured at the end.
    const Cpoint_type f0(first->GetX(), first->GetY());
    if (!ctrl)
        SnapDrop(dx, dy);
    // With the handle grabbed at (100, 50) and the reference at (130, 90), the offset is (30, 40).
    // A drop at (200, 60) sends the reference to (230, 100), a displacement of (100, 10), the same
    // as the handle's.
    if (MovePieceState().ToolSnapped) {
        dx += MovePieceState().DragOffset.wx;
        dy += MovePieceState().DragOffset.wy;
    }
    double rx = 0, ry = 0;
    MovePieceState().ReferencePoint->GetXYAtSize(Design().BaseSizeIndex, &rx, &ry);
    const double exactX = dx - rx, exactY = dy - ry;
    double mx = exactX, my = exactY;
    bool edited = false;
    const bool ok = AskMoveDisplacement(mx, my, MoveCaption, AltHeld(), &edited, piece);
    // Values the user left alone are replaced by the exact ones, so a snapped piece meets its
    // target without a rounding gap.
    if (ok && !edited && MovePieceState().ToolSnapped) {
        mx = exactX;
        my = exactY;
    }
    // A refused dialog or a zero displacement opens no undo step and leaves the piece where it
    // was.
    if (ok && (mx != 0.0 || my != 0.0)) {
        CUndoManager* undo = GetUndoManager();
        undo->BeginStep(MoveStepName, 1);
        int index = PieceIndexOf(piece);
        if (index < 0)
            index = GetCurrentPieceIndex();
        // The snapshot holds no walk role: undoing the move also drops the pairing.
        int& role = WalkFieldsOf(*piece).role;
        // The role is zeroed only while the snapshot is taken and put back at once, so the live
        // piece keeps its pairing.
        const int kept = role;
        role = 0;
        undo->SavePiece(index, 0);
        role = kept;
        piece->Recalc(-1, 0, 0);
        piece->Move(mx, my, 1);
        Design().DocumentModified = 1;
        const bool nested = (GetDisplayModeFlags() & 3) == 3;
        if (!nested && IsSnapGridActive())
            SnapPieceToGrid(index);
        // Hidden members of the placement group follow by the same total shift.
        const Cpoint_type shift(piece->GetFirstPoint()->GetX() - f0.x, piece->GetFirstPoint()->GetY() - f0.y);
        MoveHiddenGroupMembers(*piece, shift, false);
        undo->EndStep();
        NoteDesignChanged(kDesignGradedNestChanged);
    }
    // Reached after a refused move as well, so the tool ends in the same way whether or not the
    // piece moved.
    piece->Recalc(-1, 1, 0);
    ToolModeState().ToolSubState = 0;
    EndTool();
    ClearToolPreview(0);
}

}  // namespace

CMovePieceState& MovePieceState()
{
    static CMovePieceState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, MovePieceState);

void MovePieceTool(unsigned flags, int x, int y, int /*kind*/)
{
    if (ToolModeState().ToolSubState == 0) {
        Grab(flags, x, y);
        return;
    }
    // The piece is held by pointer between the two presses and may have left the array since. The
    // drag is then cancelled through the Escape key handling, without touching the pointer's
    // target.
    if (!MovePointState().PickedPiece || PieceIndexOf(MovePointState().PickedPiece) < 0 ||
        !MovePieceState().ReferencePoint) {
        ToolKeyDown(VkEscape);
        ToolModeState().ToolSubState = 0;
        ClearToolPreview(0);
        return;
    }
    Drop(flags, x, y);
}

void InstallMovePieceTool()
{
    ToolHandlers().click[ToolModeMovePiece] = [](unsigned flags, int x, int y, int) {
        MovePieceTool(flags, x, y, 0);
    };
    // The reference point leads the rubber band, so the pixel offset is added to the mouse
    // position to keep the handle under the cursor. The mode check is needed because handlers for
    // a sub-state are chained.
    ChainBoardMove(Dragging, [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeMovePiece && ToolDispatchState().ToolPath)
            ToolDispatchState().ToolPath->MoveSpan(x + MovePieceState().DragOffset.dx,
                                                   y + MovePieceState().DragOffset.dy, 0, 0, -1, 1, -1, -1,
                                                   1);
    });
    // Drops the pointers held since the grab, so nothing from a cancelled drag is used later;
    // other tools' cancels pass through unchanged.
    ChainCancelStep([] {
        if (ToolModeState().ToolMode != ToolModeMovePiece)
            return;
        MovePieceState().ReferencePoint = nullptr;
        MovePointState().PickedPiece = nullptr;
        ClearDragOutlines();
    });
}
