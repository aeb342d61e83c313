/*
 * Drags an internal element of a piece to a new place, alone or with other selected elements, and
 * moves it, copies it or joins it to another contour. The first press runs Grab(), which picks the
 * nearest element, notes the modifier keys' effect and starts the drag outline; the next press
 * event runs Drop(), which snaps the point, asks for the displacement and changes the piece within
 * one undo step. Between the two, the picked element, its companions and the source piece are held
 * as borrowed pointers in shared tool state. EndTool() or the cancel handler has to drop them when
 * the drag is over.
 */
#include "patrona/edittools/MoveInternalTool.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/JoinContours.h"
#include "patrona/edittools/MovePieceTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

// One object shared by the press, move and cancel handlers, built on the first call.
CMoveInternalToolState& MoveInternalToolState()
{
    static CMoveInternalToolState state;
    return state;
}

namespace {

// Serves both as the ToolSubState value during a drag and as the step under which the mouse move
// handler is chained.
constexpr int Dragging = 33;
constexpr unsigned MoveStepName = 60007;
constexpr unsigned JoinStepName = 60559;
constexpr int MoveCaption = 58522;

Cpoint_type WorldOf(int x, int y)
{
    return {BoardViewState().ViewTransform.DeviceToWorldX(x),
            BoardViewState().ViewTransform.DeviceToWorldY(y)};
}
bool IsDimension(const Cspecial_list* s)
{
    return s->GetSpecialKind() == SpecialKindFixedDim || s->GetSpecialKind() == SpecialKindBlockDim;
}

// Ends a drag after a join, a drop or a refused displacement. The pointers are only forgotten,
// since the elements belong to their piece.
void EndTool()
{
    MoveInternalToolState().PickedElement = nullptr;
    MoveInternalToolState().CoMovedSpecials.clear();
    MoveInternalToolState().MoveGroupActive = 0;
    MoveInternalToolState().JoinMode = 0;
    ClearDragOutlines();
    RestoreToolMode();
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    MovePointState().PickedPiece = nullptr;
}

// The drag outline of a group member: buttons as a cross of two lines of the button's size.
CContourPath* MemberOutline(Cspecial_list& s)
{
    const int base = Design().BaseSizeIndex;
    if (s.GetSpecialKind() != SpecialKindButton)
        return s.CreateOutline(base);
    Cpoint_type c;
    s.GetPointPosition(c, base, 1);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    s.GetExtents(base, x0, y0, x1, y1);
    // Half the larger side of the button, so both arms are equally long. Extents of 4 by 2 give h
    // = 2, and each line reaches 2 to either side of the centre.
    const double h = std::max(x1 - x0, y1 - y0) / 2;
    const double xs[] = {c.x - h, c.x + h}, ys[] = {c.y, c.y};
    // The first line is added here and the second is returned for the caller to add, because one
    // call can return only one path.
    AddDragOutline(CContourPath::FromWorld(xs, ys, 0).release());
    const double xs2[] = {c.x, c.x}, ys2[] = {c.y - h, c.y + h};
    return CContourPath::FromWorld(xs2, ys2, 0).release();
}

void Grab(unsigned flags, int x, int y)
{
    const bool ctrl = flags & platform::MK_CONTROL, shift = flags & platform::MK_SHIFT, alt = AltHeld();
    // Ctrl takes the other selected elements along. With Alt held as well, only the picked element
    // is dragged.
    MoveInternalToolState().MoveGroupActive = ctrl && !alt;
    MovePieceState().DragOffset = {};
    const int under = PickPieceAt(x, y, 0);
    ClearToolPreview(0);
    if (under < 0 && !GetCurrentPiece()) {
        RestoreToolMode();
        return;
    }
    // Shift keeps the current piece, even when the press falls on another one.
    if (under >= 0 && !shift)
        ActivatePiece(under, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    MovePointState().PickedPiece = piece;
    if (!piece || piece->IsTemplate()) {
        MovePointState().PickedPiece = nullptr;
        RestoreToolMode();
        return;
    }
    const int base = Design().BaseSizeIndex;
    Cpoint_type w = WorldOf(x, y);
    MoveInternalToolState().PickedElement = nullptr;
    // Starts at the tolerance and shrinks with each closer element. The comparison is strict, so
    // of two equally near elements the earlier in the chain wins, and one exactly at the tolerance
    // is not picked.
    double best = SnapTolerance();
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() == SpecialKindBlockDim)
            continue;
        if (const double d = s->DistanceTo(w.x, w.y, base); d < best) {
            best = d;
            MoveInternalToolState().PickedElement = s;
        }
    }
    if (!MoveInternalToolState().PickedElement) {
        MovePointState().PickedPiece = nullptr;
        RestoreToolMode();
        return;
    }
    MoveInternalToolState().PickedSelection = MoveInternalToolState().PickedElement->GetSelection();
    int number = 0;
    Cpoint_type hit;
    MoveInternalToolState().PickedElement->HitTestPoint(hit, base, w, number);
    // From here on the hit position stands in for the raw cursor position, and Select() below
    // receives it.
    w = hit;
    MoveInternalToolState().CoMovedSpecials.clear();
    ClearDragOutlines();
    if (MoveInternalToolState().MoveGroupActive) {
        // Collects what was already selected, so this must run before the picked element's own
        // selection changes. Dimensions are left out of the group.
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s != MoveInternalToolState().PickedElement && s->GetSelection() != 0 && !IsDimension(s)) {
                MoveInternalToolState().CoMovedSpecials.push_back(s);
                if (PieceToolState().DragInternals)
                    AddDragOutline(MemberOutline(*s));
            }
        if (MoveInternalToolState().CoMovedSpecials.empty())
            MoveInternalToolState().MoveGroupActive = 0;
    } else {
        // A drag without the group clears the old selection. Select() follows further down, so the
        // picked element is selected again afterwards.
        Cspecial_list::DeselectAll(piece->GetFirstSpecial(), base);
    }
    DeselectPieceNotches(piece, true);
    DeselectAllContourPoints(1, piece);
    MoveInternalToolState().PickedElement->Select(1, &w);
    const int kind = MoveInternalToolState().PickedElement->GetSpecialKind();
    auto* contour = dynamic_cast<CspContour*>(MoveInternalToolState().PickedElement);
    const int selection = MoveInternalToolState().PickedElement->GetSelection();
    // The selection counts points from 1: on an open contour of 5 points only 1 or 5 is an end.
    // Alt on an inner point or on a closed contour gives an ordinary drag.
    MoveInternalToolState().JoinMode =
        alt && contour && !contour->IsClosed() && (selection == 1 || selection == contour->GetPointCount());
    // Drop() needs this value to find the anchor again, and Join() needs it to tell which end was
    // grabbed.
    MoveInternalToolState().PickedSelection = selection;
    PickResults().PickedSize = base;
    Cpoint_type anchor;
    MoveInternalToolState().PickedElement->GetAnchor(anchor, PickResults().PickedSize, 0);
    // Putting the cursor on the anchor makes the drag start without an offset between the mouse
    // and the element.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(anchor.x),
                          BoardViewState().ViewTransform.WorldToDeviceY(anchor.y));
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ToolDispatchState().ToolPath =
        MoveInternalToolState().PickedElement->CreateOutline(PickResults().PickedSize);
    // An element without an outline is still dragged. The move handler checks the path too and
    // then draws nothing.
    if (ToolDispatchState().ToolPath) {
        ToolDispatchState().ToolPath->SetLiveWindow(BoardViewState().BoardWindow);
        ToolDispatchState().ToolPath->SetDrawEnabled(BoardViewState().BoardWindow != nullptr);
    }
    MovePointState().RangeEndOffset = -1;
    // Turns the selection, which counts from 1, into an offset from 0: selection 3 gives 2, and 0
    // stays 0. Arcs and fixed dimensions use a set offset whatever part was hit.
    MovePointState().PickedPointOffset = kind == SpecialKindArc        ? 3
                                         : kind == SpecialKindFixedDim ? 1
                                                                       : std::max(0, selection - 1);
    if (kind == SpecialKindFixedDim)
        MoveInternalToolState().MoveGroupActive = 0;
    // Matches the rule in Drop(), where a dimension is moved even with Shift, and so is a base
    // line on its own piece.
    DragMovesOnly() = kind == SpecialKindBaseLine || IsDimension(MoveInternalToolState().PickedElement);
    ToolModeState().ToolSubState = Dragging;
    ShowBoardToolCursor(ToolModeMoveInternal);
}

// The piece label block follows a moved base line.
void MoveLabelBy(Celement& piece, double dx, double dy)
{
    const double* v = piece.GetExtraValues();
    // A first value of 0.001 or less leaves the block as it is. Otherwise only the two middle
    // values shift: {2, 10, 20, 0} moved by (3, -1) becomes {2, 13, 19, 0}.
    if (v[0] <= 0.001)
        return;
    const double moved[4] = {v[0], v[1] + dx, v[2] + dy, v[3]};
    piece.SetExtraValues(moved);
}

// A fixed dimension has its dimension line dragged and is not moved as a whole. For a base line
// the label block is shifted by the same displacement.
void MoveElement(Celement& piece, Cspecial_list& s, double dx, double dy)
{
    if (s.GetSpecialKind() == SpecialKindFixedDim) {
        static_cast<CspFixedDim&>(s).DragDimensionLine(dx, dy);
        return;
    }
    if (s.GetSpecialKind() == SpecialKindBaseLine)
        MoveLabelBy(piece, dx, dy);
    s.Move(dx, dy, -1, 0);
}

// A copy of the element added to the piece and moved; a base line replaces the piece's
// own and becomes its grain line.
Cspecial_list* CopyElement(Celement& piece, const Cspecial_list& s, double dx, double dy)
{
    // The clone is freed on return. The element that stays in the piece is the one AddSpecial()
    // answers, so all later changes go to `added`.
    std::unique_ptr<Cspecial_list> clone(s.Clone(0));
    if (!clone)
        return nullptr;
    const bool baseLine = s.GetSpecialKind() == SpecialKindBaseLine;
    // Drop() copies a base line only to a different piece, so the line deleted here is not the
    // source `s`.
    if (baseLine)
        if (Cspecial_list* old = piece.FindBaseLine())
            piece.DeleteSpecial(old, 0);
    Cspecial_list* added = piece.AddSpecial(clone.get(), 0, 0, 0, 0);
    if (!added)
        return nullptr;
    added->Move(dx, dy, -1, 0);
    if (baseLine) {
        // Read after the move, so that the grain line matches the place where the copy ends up.
        Cpoint_type a, b;
        added->GetPointPosition(a, 0, 1);
        added->GetPointPosition(b, 0, 2);
        piece.SetGrainLine({a.x, a.y, b.x, b.y});
    }
    return added;
}

void Join(Celement& piece, CspContour& moved, const Cpoint_type& d)
{
    const int base = Design().BaseSizeIndex;
    CspContour* target = nullptr;
    bool targetFirst = false;
    // Looks at both ends of each other open contour and keeps the nearest one strictly within the
    // tolerance of the drop point.
    double best = SnapTolerance();
    for (CspContour* c : InternalContoursOf(piece)) {
        if (c == &moved || c->IsClosed() || c->GetPointCount() < 1)
            continue;
        for (int end = 0; end < 2; ++end) {
            const Cpoint_type p = c->GetPointAtSize(end == 0 ? 0 : c->GetPointCount() - 1, base);
            if (const double dist = std::hypot(p.x - d.x, p.y - d.y); dist < best) {
                best = dist;
                target = c;
                targetFirst = end == 0;
            }
        }
    }
    const bool movedFirst = MoveInternalToolState().PickedSelection == 1;
    CJoinContoursDlg dlg;
    // The options are asked only when an end was found. Leaving here comes before BeginStep(), so
    // neither a miss nor a cancelled dialog makes an undo step.
    if (!target || dlg.DoModal() != 1)
        return;
    const int index = PieceIndexOf(&piece);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(JoinStepName, 1);
    undo->SavePiece(index, 0);
    // Worked out on each use instead of being stored, because the point count can change during
    // the join.
    auto endIndex = [](const CspContour& c, bool first) { return first ? 0 : c.GetPointCount() - 1; };
    const Cpoint_type m = moved.GetPointAtSize(endIndex(moved, movedFirst), base);
    const Cpoint_type t = target->GetPointAtSize(endIndex(*target, targetFirst), base);
    // Brings the grabbed end onto the target's end: from (2, 3) to (10, 5) the whole contour moves
    // by (8, 2). The steps below rely on both ends lying at `t`.
    moved.Move(t.x - m.x, t.y - m.y, -1, 0);
    moved.InvalidateCaches();
    if (dlg.align) {
        // Each end's direction seen from the joint: the neighbouring point.
        auto direction = [&](const CspContour& c, bool first) {
            const int n = c.GetPointCount();
            // The clamps make a contour of one point fall back on that point.
            const Cpoint_type q = c.GetPointAtSize(first ? std::min(1, n - 1) : std::max(0, n - 2), base);
            return std::atan2(q.y - t.y, q.x - t.x);
        };
        // After the turn the moved contour leaves the joint opposite to the target, so the two run
        // straight through it. With the target at 0 degrees and the moved one at 90, the turn is 0
        // - 90 + 180 = 90, which puts the moved one at 180.
        const double turn = direction(*target, targetFirst) - direction(moved, movedFirst) + std::numbers::pi;
        moved.Rotate(turn, t.x, t.y, -1, 0, 0, 0);
        moved.InvalidateCaches();
    }
    if (dlg.extraPoints) {
        // Asks for a point halfway between the joined end and its neighbour. A contour with fewer
        // than two points has no such neighbour and is skipped.
        auto addMiddle = [&](CspContour& c, bool first) {
            const int n = c.GetPointCount();
            if (n < 2)
                return;
            const Cpoint_type a = c.GetPointAtSize(first ? 0 : n - 1, base);
            const Cpoint_type b = c.GetPointAtSize(first ? 1 : n - 2, base);
            c.AddPointNear((a.x + b.x) / 2, (a.y + b.y) / 2, true, false, true);
        };
        addMiddle(*target, targetFirst);
        addMiddle(moved, movedFirst);
    }
    // The end index is taken afresh, since an extra point added above shifts the last index.
    if (dlg.smooth)
        moved.SetCurvePoint(endIndex(moved, movedFirst), true);
    // The target is the contour that is kept, and the type names which end of each one meets at
    // the joint.
    const int type = targetFirst ? (movedFirst ? JoinKeptFirstOtherFirst : JoinKeptFirstOtherLast)
                                 : (movedFirst ? JoinKeptLastOtherFirst : JoinKeptLastOtherLast);
    JoinInternalContours(target, &moved, &piece, type);
    Design().DocumentModified = 1;
    piece.Recalc(-1, 0, 0);
    piece.Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
    undo->EndStep();
}

void Drop(unsigned flags, int x, int y)
{
    ClearToolPreview(1);
    ClearDragOutlines();
    platform::Window::ReleaseCapture();
    const int base = Design().BaseSizeIndex;
    PickResults().PickedSize = base;
    Cpoint_type d = WorldOf(x, y);
    // The grid comes first, and the other snaps start from the point it gives.
    d = SnapPointToGrid(d.x, d.y);
    Celement* source = MovePointState().PickedPiece;
    // A join uses the grid point only. It skips the other snaps and the displacement question, and
    // runs only if the source piece is still in the array.
    if (MoveInternalToolState().JoinMode) {
        if (auto* contour = dynamic_cast<CspContour*>(MoveInternalToolState().PickedElement);
            contour && PieceIndexOf(source) >= 0)
            Join(*source, *contour, d);
        EndTool();
        return;
    }
    const int kept = MoveInternalToolState().PickedElement->GetSelection();
    // The anchor is read with the selection from the grab put back for a moment, so the
    // displacement is measured from the point where the drag began. The present selection returns
    // right after.
    MoveInternalToolState().PickedElement->SetSelection(MoveInternalToolState().PickedSelection);
    Cpoint_type a;
    MoveInternalToolState().PickedElement->GetAnchor(a, PickResults().PickedSize, 0);
    MoveInternalToolState().PickedElement->SetSelection(kept);
    const bool ctrl = flags & platform::MK_CONTROL, shift = flags & platform::MK_SHIFT;
    bool snapped = false;
    // Ctrl switches off this snap to piece points. The two contour snaps below depend on their
    // settings and on whether an earlier snap succeeded.
    if (!ctrl) {
        Cpoint_type position = d;
        int size = 0;
        if (SnapToPiecePoint(d.x, d.y, &position, 0xFF, &size, 2)) {
            d = position;
            snapped = true;
        }
    }
    if (!snapped && PieceSnapSettings().SnapToContoursIntersections)
        snapped = SnapToContourIntersections(d.x, d.y, SnapTolerance(), 0, -1, nullptr, 0, 1) != 0;
    if (!snapped && PieceSnapSettings().SnapToContoursLines) {
        int pieceIndex = -1, segment = -1;
        SnapToContourLines(d.x, d.y, SnapTolerance(), &pieceIndex, &segment, nullptr, 0, 0, 1);
    }
    CPieceArray* array = Design().PieceArray.get();
    // Runs whether or not a snap succeeded above. The first piece on the board that reports a hit
    // sets the point and ends the search.
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* other = array->GetAt(i);
        Cpoint_type position = d;
        int size = 0;
        if (other && other->IsOnBoard() && other->PickAt(d.x, d.y, &position, 0xFF, size, 2)) {
            d = position;
            break;
        }
    }
    // Drop point minus anchor: an anchor at (4, 4) and a drop at (10, 7) give (6, 3).
    double dx = d.x - a.x, dy = d.y - a.y;
    // What moves lies within the current piece's reach, wherever its copy goes.
    if (!AskMoveDisplacement(dx, dy, MoveCaption, AltHeld(), nullptr, GetCurrentPiece())) {
        EndTool();
        return;
    }
    // The piece under the drop receives a copy; elsewhere the current piece.
    const int under = PickPieceAt(x, y, 1);
    // The target becomes current only after the displacement is accepted, so a refusal leaves the
    // current piece as it was.
    if (under >= 0 && under != GetCurrentPieceIndex())
        ActivatePiece(under, 1, 0, 0);
    Celement* target = GetCurrentPiece();
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(MoveStepName, 1);
    undo->SavePiece(index, 0);
    const int kind = MoveInternalToolState().PickedElement->GetSpecialKind();
    // On the source piece, Shift turns the move into a copy, except for dimensions and a base
    // line. With Shift, a contour is doubled there while the base line just moves.
    const bool move = (target == source && !shift) || IsDimension(MoveInternalToolState().PickedElement) ||
                      (kind == SpecialKindBaseLine && target == source);
    if (move) {
        MoveElement(*target, *MoveInternalToolState().PickedElement, dx, dy);
        for (Cspecial_list* s : MoveInternalToolState().CoMovedSpecials)
            MoveElement(*target, *s, dx, dy);
    } else {
        Cspecial_list* added = CopyElement(*target, *MoveInternalToolState().PickedElement, dx, dy);
        // A base line in the group is not copied along, because CopyElement() would replace the
        // target's own.
        for (Cspecial_list* s : MoveInternalToolState().CoMovedSpecials)
            if (s->GetSpecialKind() != SpecialKindBaseLine && !IsDimension(s))
                CopyElement(*target, *s, dx, dy);
        // After a copy to another piece the source keeps its elements and loses only their
        // selection. It is looked up first to make sure that it is still in the array.
        if (target != source && PieceIndexOf(source) >= 0) {
            Cspecial_list::DeselectAll(source->GetFirstSpecial(), base);
            source->Recalc(-1, 1, 0);
        }
        MoveInternalToolState().PickedElement = added;
    }
    Design().DocumentModified = 1;
    target->Recalc(-1, 0, 0);
    target->Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    EndTool();
}

}  // namespace

// A press at step 0 grabs, and a call at any later step drops.
void MoveInternalTool(unsigned flags, int x, int y, int /*kind*/)
{
    if (ToolModeState().ToolSubState == 0) {
        Grab(flags, x, y);
        return;
    }
    // When the piece has left the array or nothing is held, the drag is given up as if Escape had
    // been pressed, and Drop() does not run.
    if (!MovePointState().PickedPiece || !MoveInternalToolState().PickedElement ||
        PieceIndexOf(MovePointState().PickedPiece) < 0) {
        ToolKeyDown(VkEscape);
        ToolModeState().ToolSubState = 0;
        ClearToolPreview(0);
        return;
    }
    Drop(flags, x, y);
}

void InstallMoveInternalTool()
{
    ToolHandlers().click[ToolModeMoveInternal] = [](unsigned flags, int x, int y, int) {
        MoveInternalTool(flags, x, y, 0);
    };
    ChainBoardMove(Dragging, [](unsigned, int x, int y) {
        // The tool mode is tested as well as the step, so another tool that uses the same step
        // number does not move this outline.
        if (ToolModeState().ToolMode == ToolModeMoveInternal && ToolDispatchState().ToolPath)
            ToolDispatchState().ToolPath->MoveSpan(x, y, MovePointState().PickedPointOffset, 0, -1, 1, -1, -1,
                                                   1);
    });
    // Clears only this tool's drag and leaves other modes alone. The group and join flags may
    // stay, because Grab() sets both anew before the next drag starts.
    ChainCancelStep([] {
        if (ToolModeState().ToolMode != ToolModeMoveInternal)
            return;
        MoveInternalToolState().PickedElement = nullptr;
        MoveInternalToolState().CoMovedSpecials.clear();
        ClearDragOutlines();
        MovePointState().PickedPiece = nullptr;
    });
}

// Replaces the state with a fresh one, which forgets the borrowed pointers without deleting any
// element. The move-only flag is kept outside that state and has to be cleared separately.
void ResetMoveInternalTool()
{
    MoveInternalToolState() = {};
    DragMovesOnly() = 0;
}
