/*
 * Holds the state and helpers that the piece-moving tools share. Drag outlines are built per
 * internal element, owned by one list and shown through the board's preview list, so both lists
 * have to change together. The displacement dialog borrows the drawing tools' skip switch for the
 * length of one call and puts it back. Board handlers are chained by wrapping the handler already
 * installed, and nothing here unwraps them again.
 */
#include "patrona/edittools/PieceToolSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"

CPieceToolState& PieceToolState()
{
    static CPieceToolState state;
    return state;
}

void MoveHiddenGroupMembers(const Celement& piece, const Cpoint_type& shift, bool rebuildGroups)
{
    // Group 0 means the piece belongs to no group, and the loop below then never runs.
    const int group = const_cast<Celement&>(piece).GetPlacement().groupId;
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; group != 0 && array && i < array->GetSize(); ++i) {
        Celement* member = array->GetAt(i);
        if (!member || member == &piece || member->IsOnBoard() || member->GetPlacement().groupId != group)
            continue;
        // Saved before the move, so that the undo record holds the old place.
        GetUndoManager()->SavePiece(i, 0);
        member->Move(shift.x, shift.y, 0);
        if (rebuildGroups)
            RebuildPieceGroup(i, 0);
    }
}

bool AskMoveDisplacement(double& dx, double& dy, int captionId, bool forced, bool* edited,
                         const Celement* moved)
{
    if (edited)
        *edited = false;
    // The dialog works with SkipCoordinateDialog, so the moving tools' own value is lent to it for
    // the call and the drawing tools' value is kept here.
    const int saved = PlacementSwitches().SkipCoordinateDialog;
    PlacementSwitches().SkipCoordinateDialog = PieceToolState().SkipMoveDialog;
    bool ok = true;
    // forced opens the dialog even when it is switched off. Without a dialog hook the displacement
    // stands as given and the result is true.
    if ((forced || !PlacementSwitches().SkipCoordinateDialog) && MovePointHooks().CoordinateDialog) {
        // The dialog edits copies, so a cancel leaves dx and dy untouched.
        double ax = dx, ay = dy;
        Cpoint_type reach(0.0, 0.0);
        if (moved)
            GrowPieceReach(*moved, reach.x, reach.y);
        ok = MovePointHooks().CoordinateDialog(ax, ay, captionId, moved ? &reach : nullptr) == 1;
        if (ok) {
            // The dialog shows rounded values: only a real change counts as an edit.
            const double tolerance = std::max(Design().Tolerance, 1e-6);
            // With a tolerance of 0.01, 12.3456 coming back as 12.35 differs by 0.0044 and the
            // exact value is kept; 12.40 differs by 0.0544 and is taken over.
            if (std::fabs(ax - dx) > tolerance || std::fabs(ay - dy) > tolerance) {
                if (edited)
                    *edited = true;
                dx = ax;
                dy = ay;
            }
        }
    }
    // Read back before the restore below; the other way round SkipMoveDialog would take the
    // drawing tools' value. A cancelled dialog can change the switch too.
    PieceToolState().SkipMoveDialog = PlacementSwitches().SkipCoordinateDialog;
    PlacementSwitches().SkipCoordinateDialog = saved;
    return ok;
}

void AddDragOutline(CContourPath* path)
{
    // Null is ignored, so callers may pass on the result of CreateOutline unchecked.
    if (!path)
        return;
    path->SetLiveWindow(BoardViewState().BoardWindow);
    path->SetDrawEnabled(BoardViewState().BoardWindow != nullptr);
    PieceToolState().DragOutlineList.push_back(path);
    ToolPreviewPaths().push_back(path);
}

void BuildPieceDragOutlines(Celement& piece)
{
    // Without this a second build would add its outlines to those of the first.
    ClearDragOutlines();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        AddDragOutline(s->CreateOutline(Design().BaseSizeIndex));
}

void ClearDragOutlines()
{
    for (CContourPath* path : PieceToolState().DragOutlineList) {
        // Taken out of the preview list before it is deleted, or the board would be left with a
        // dangling pointer.
        std::erase(ToolPreviewPaths(), path);
        delete path;
    }
    PieceToolState().DragOutlineList.clear();
}

namespace {

// A handler put in front of the one a board step had.
void Chain(std::function<void(unsigned, int, int)>& slot, std::function<void(unsigned, int, int)> handler)
{
    // Copied by value because the slot is overwritten next; a reference would make the new handler
    // call itself. The earlier handler runs first: installing A and then B runs A, B, and
    // installing A twice runs it twice.
    auto before = slot;
    slot = [before, handler](unsigned flags, int x, int y) {
        if (before)
            before(flags, x, y);
        handler(flags, x, y);
    };
}

}  // namespace

void ChainBoardMove(int step, std::function<void(unsigned, int, int)> handler)
{
    Chain(BoardMouseHooks().move[step], std::move(handler));
}

void ChainBoardRelease(int step, std::function<void(unsigned, int, int)> handler)
{
    Chain(BoardMouseHooks().release[step], std::move(handler));
}

void ChainCancelStep(std::function<void()> handler)
{
    auto before = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [before, handler] {
        if (before)
            before();
        handler();
    };
}

void ReadPieceToolSettings(const std::string& section)
{
    PieceToolState().DragInternals =
        platform::GetProfileInt(platform::kVelmoraIni, section, "DragInternals", 0) != 0;
}

Cpoint_type InternalAnchor(Cspecial_list& element)
{
    Cpoint_type anchor;
    auto* contour = dynamic_cast<CspContour*>(&element);
    // A contour without points falls through to GetAnchor, which also avoids a division by zero.
    if (contour && contour->GetPointCount() > 0) {
        const int n = contour->GetPointCount();
        for (int i = 0; i < n; ++i) {
            // For corners (0,0), (10,0), (10,10) and (0,10), each adds a quarter of its
            // coordinates and the sum is (5,5).
            const Cpoint_type p = contour->GetPointAtSize(i, Design().BaseSizeIndex);
            anchor.x += p.x / n;
            anchor.y += p.y / n;
        }
        return anchor;
    }
    element.GetAnchor(anchor, Design().BaseSizeIndex, 0);
    return anchor;
}

Cpoint_type LockedWorldPoint(int x, int y)
{
    Cpoint_type w(BoardViewState().ViewTransform.DeviceToWorldX(x),
                  BoardViewState().ViewTransform.DeviceToWorldY(y));
    // A vertical lock fixes x and a horizontal one fixes y; with both, the mouse position no
    // longer matters.
    if (BoardState().CursorLock.vertical)
        w.x = BoardState().CursorLock.worldX;
    if (BoardState().CursorLock.horizontal)
        w.y = BoardState().CursorLock.worldY;
    return w;
}

int PieceIndexOf(const Celement* piece)
{
    CPieceArray* array = Design().PieceArray.get();
    return array && piece ? array->IndexOfExact(piece) : -1;
}

void ResetPieceToolSupport()
{
    // Must come before the state is replaced, which would drop the only owning pointers while the
    // preview list still held them.
    ClearDragOutlines();
    ResumeAutoReseam();
    PieceToolState() = {};
}
