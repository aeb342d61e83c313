/*
 * Turns clicks on the board into a held region and finally into a piece. The region is a path, a
 * sampled outline and a scratch piece in shared state, which have to be set, swapped and freed
 * together. Without a region a click picks one; with one held, the inside test and Shift decide
 * between making the piece, joining a cell and taking one out. Picking fills the same shared
 * slots, so a further pick first sets the held region aside, then restores or frees it. Re-seaming
 * is suspended before the first pick and resumed when that pick finds nothing or the region is
 * dropped.
 */
#include "patrona/edittools/BuildPieceTool.h"

#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceMake.h"
#include "patrona/edittools/BuildPiecePick.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/ui.h"

namespace {

constexpr int HoldingStatus = 60574;
constexpr unsigned ShiftFlag = 4;

// The region held before a further cell was picked.
struct CHeld {
    // Path and outline are kept here while the scratch piece waits in ToolSavedScratchPiece. There
    // is no destructor, so every way out of PickAndCombine has to call Free or Restore, and just
    // one of them.
    CContourPath* path = nullptr;
    CSampledOutline* outline = nullptr;

    void Free()
    {
        delete path;
        delete outline;
        path = nullptr;
        outline = nullptr;
        delete BuildPieceState().ToolSavedScratchPiece;
        BuildPieceState().ToolSavedScratchPiece = nullptr;
    }
    // The held region comes back; what the last pick found is dropped.
    void Restore()
    {
        delete ToolDispatchState().ToolPath;
        delete BuildPieceState().ToolPathOutline;
        delete ToolDispatchState().ToolScratchPiece;
        ToolDispatchState().ToolPath = path;
        BuildPieceState().ToolPathOutline = outline;
        ToolDispatchState().ToolScratchPiece = BuildPieceState().ToolSavedScratchPiece;
        // The scratch piece is back in its usual slot, so the saved pointer is cleared to leave it
        // a single owner.
        BuildPieceState().ToolSavedScratchPiece = nullptr;
    }
};

void FirstClick(int x, int y)
{
    SuspendAutoReseam();
    delete BuildPieceState().ToolSavedScratchPiece;
    BuildPieceState().ToolSavedScratchPiece = nullptr;
    PickRegionAt(x, y);
    InvalidateBoard();
    if (ToolDispatchState().ToolPath) {
        ToolModeState().ToolSubState = BuildPieceHolding;
        SetStatusPaneTextId(HoldingStatus);
    } else {
        // Nothing is held, so nothing holds re-seaming off.
        ResumeAutoReseam();
    }
}

void PickAndCombine(int x, int y, int remove)
{
    // The slots are emptied without deleting, because held now owns their contents. A ToolPath
    // that is still null after the pick then means that nothing was found.
    CHeld held{ToolDispatchState().ToolPath, BuildPieceState().ToolPathOutline};
    BuildPieceState().ToolSavedScratchPiece = ToolDispatchState().ToolScratchPiece;
    ToolDispatchState().ToolPath = nullptr;
    BuildPieceState().ToolPathOutline = nullptr;
    ToolDispatchState().ToolScratchPiece = nullptr;
    PickRegionAt(x, y);
    if (!ToolDispatchState().ToolPath) {
        held.Restore();
        return;
    }
    CContourPath* combined = CombineRegions(held.path, ToolDispatchState().ToolPath, held.outline,
                                            BuildPieceState().ToolPathOutline, remove);
    if (combined) {
        // The base line belongs to the earlier region's scratch piece, which Free deletes below,
        // so a clone goes to the current one first.
        if (const Cspecial_list* base = BuildPieceState().ToolSavedScratchPiece->FindBaseLine();
            base && ToolDispatchState().ToolScratchPiece) {
            std::unique_ptr<Cspecial_list> clone(base->Clone(0));
            ToolDispatchState().ToolScratchPiece->AddSpecial(clone.get(), 0, 0, 0, 0);
        }
        delete ToolDispatchState().ToolPath;
        ToolDispatchState().ToolPath = combined;
        delete BuildPieceState().ToolPathOutline;
        // The two old outlines each describe one area, so the next click needs one sampled from
        // the combined path.
        BuildPieceState().ToolPathOutline = new CSampledOutline(*combined, RegionSpacing(RegionPickRadius()));
        InvalidateBoard();
        held.Free();
    } else if (remove) {
        // A cell that cannot be taken out leaves the earlier region as it was.
        held.Restore();
    } else {
        // A cell that cannot be joined starts a new selection.
        InvalidateBoard();
        held.Free();
    }
}

}  // namespace

void BuildPieceClick(unsigned flags, int x, int y)
{
    if (!ToolDispatchState().ToolPath) {
        FirstClick(x, y);
        return;
    }
    // A region lacking one of its parts can be neither tested nor built, so it is dropped and the
    // click does nothing more.
    if (!BuildPieceState().ToolPathOutline || !ToolDispatchState().ToolScratchPiece) {
        DropBuildPieceRegion();
        return;
    }
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const int where = BuildPieceState().ToolPathOutline->TestPoint(wx, wy, RegionPickRadius());
    const int remove = (flags & ShiftFlag) ? 1 : 0;
    if (remove) {
        // Shift acts strictly inside only; a Shift-click outside or within the pick radius of the
        // edge does nothing.
        if (where == 1)
            PickAndCombine(x, y, 1);
        return;
    }
    // A plain click near the edge (2) counts as inside and makes the piece; only 0 goes on to join
    // a cell.
    if (where != 0) {
        BuildPieceFromRegion();
        return;
    }
    PickAndCombine(x, y, 0);
    if (ToolDispatchState().ToolPath)
        SetStatusPaneTextId(HoldingStatus);
}

void DropBuildPieceRegion()
{
    delete BuildPieceState().ToolPathOutline;
    BuildPieceState().ToolPathOutline = nullptr;
    delete BuildPieceState().ToolSavedScratchPiece;
    BuildPieceState().ToolSavedScratchPiece = nullptr;
    ClearToolPreview(0);
    ToolModeState().ToolSubState = 0;
    ResumeAutoReseam();
}

void InstallBuildPieceTool()
{
    ToolHandlers().click[ToolModeBuildPiece] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            BuildPieceClick(flags, x, y);
    };
    // The handler installed before is captured and still gets the gesture whenever this tool holds
    // no region.
    auto finish = ToolHandlers().finishClick;
    ToolHandlers().finishClick = [finish](unsigned flags, int x, int y, int kind) {
        if (ToolModeState().ToolMode == ToolModeBuildPiece &&
            ToolModeState().ToolSubState == BuildPieceHolding) {
            BuildPieceFromRegion();
            return 1;
        }
        return finish ? finish(flags, x, y, kind) : 0;
    };
    auto cancel = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [cancel] {
        // The earlier handler runs first, whatever the tool; dropping the region is added after
        // it.
        CallHook(cancel);
        if (ToolModeState().ToolMode == ToolModeBuildPiece)
            DropBuildPieceRegion();
    };
}
