// The board's keys as main-window commands.

#include "patrona/commands/CanvasKeyCommands.h"

#include <algorithm>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/SeamCommands.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/PlaceSegmentTool.h"
#include "patrona/edittools/TracePiecesTool.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

// The bit is flipped for the whole design, so every piece on the board is recalculated, not just
// the current one; empty slots and pieces off the board are skipped.
void ToggleDisplayBit(unsigned bit)
{
    CDesignContext& d = Design();
    d.ShowModePiece ^= bit;
    if (CPieceArray* pieces = d.PieceArray.get())
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (Celement* p = pieces->GetAt(i); p && p->IsOnBoard())
                p->Recalc(-1, 1);
    InvalidateBoard();
}

// The world point of the selection that command 467 finishes at (see SelectionDevicePoint).
Cpoint_type SelectionWorldPoint(Celement& piece)
{
    const int base = Design().BaseSizeIndex;
    // A marked contour point wins over everything else, and the searches below run only without
    // one.
    if (const CContourPoint* point = piece.GetMarkedPointA())
        return BasePosition(*point);
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* point = piece.GetPointAt(i);
        if (!point)
            continue;
        // Notches go before darts on the same point only. The outline order comes first, so a
        // selected dart on point 2 is taken before a selected notch on point 5.
        for (const Cnotch* notch : point->GetNotches())
            if (notch && notch->Selected)
                return {notch->FirstSetShape.BaseX.GetAt(base), notch->FirstSetShape.BaseY.GetAt(base)};
        for (CAttachedObject* object = point->GetFirstAttached(); object; object = object->GetNextAttached())
            if (object->IsDart() && object->IsSelected())
                if (const auto* dart = dynamic_cast<const Cmatper*>(object)) {
                    double x = 0.0, y = 0.0;
                    dart->GetPosition(x, y, base, 0);
                    return {x, y};
                }
    }
    if (Cspecial_list* element = Cspecial_list::FirstSelected(piece.GetFirstSpecial())) {
        Cpoint_type anchor;
        return element->GetAnchor(anchor, base, 0);
    }
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const Cpoint_type p = BasePosition(*piece.GetPointAt(i));
        // The first point seeds the box; starting from 0 would stretch it to the origin. An
        // outline from x 20 to 30 would then be centred at 15 instead of 25.
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // This is the middle of the bounding box, not the mean of the points: (0, 0), (10, 0), (10, 4)
    // and (10, 2) give (5, 2), where the mean would be (7.5, 1.5). An outline without points gives
    // (0, 0).
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// The board's own key handling for a key, as if pressed with no modifier.
int SendBoardKey(int vk)
{
    // The result says that the key was handed over, whatever the board did with it; only a missing
    // board window gives 0.
    if (!BoardViewState().BoardWindow)
        return 0;
    BoardViewState().BoardWindow->OnKey({vk, true, 0, {}});
    return 1;
}

}  // namespace

bool SelectionDevicePoint(platform::Point& at)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // The world point is turned into board pixels with the current view, so the result holds only
    // until the view is scrolled or zoomed. On a false return the output is left untouched.
    const Cpoint_type world = SelectionWorldPoint(*piece);
    at = {BoardViewState().ViewTransform.WorldToDeviceX(world.x),
          BoardViewState().ViewTransform.WorldToDeviceY(world.y)};
    return true;
}

bool CanFinishTool()
{
    // Each multi-step tool can be finished only in its own listed steps, and any other tool
    // answers false. A tool that gains a finishing step has to be added here, as both the enabling
    // and the running of command 715 ask this function.
    switch (ToolModeState().ToolMode) {
    case ToolModeDraft: return ToolModeState().ToolSubState == 9;
    case ToolModeTracePieces: return ToolModeState().ToolSubState == 29;
    case ToolModeBuildPiece: return ToolModeState().ToolSubState == 44;
    case ToolModePlaceSegment: return ToolModeState().ToolSubState == 0 || ToolModeState().ToolSubState == 1;
    default: return false;
    }
}

bool CanFinishGradedNest()
{
    // The state pointer is tested before it is read, and a nest whose current value is still 0
    // cannot be finished.
    const GradedNestState* nest = GetGradedNestState();
    return ToolModeState().ToolMode == ToolModeGradedNest && nest && nest->current > 0;
}

int OnCanvasKeyCommand(int id)
{
    switch (id) {
    case CanvasCmdFinishAtMenuPoint:
        // The menu point is known only to CBoard, hence the cast; it also gives null when there is
        // no board window, and the command then returns 0.
        if (auto* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow); board && GetCurrentPiece()) {
            const platform::Point at = board->ContextMenuPoint();
            ToolDispatch(0, at.x, at.y, 1);
            return 1;
        }
        return 0;
    case CanvasCmdFinishAtSelection: {
        platform::Point at;
        if (!SelectionDevicePoint(at))
            return 0;
        // All finishing commands end in this same call and differ only in the point they pass.
        ToolDispatch(0, at.x, at.y, 1);
        return 1;
    }
    case CanvasCmdFinishTool:
    case CanvasCmdFinishGradedNest:
        // The check that enables the menu item is repeated here, so a command that arrives while
        // its tool is not ready returns 0 and sends nothing to the tool.
        if (!(id == CanvasCmdFinishTool ? CanFinishTool() : CanFinishGradedNest()))
            return 0;
        ToolDispatch(0, 0, 0, 1);
        return 1;
    case CanvasCmdBoardDelete: return SendBoardKey(VkDelete);
    case CanvasCmdBoardEnter: return SendBoardKey(VkReturn);
    // The tool keys pass on what ToolKeyDown returns, so the command counts as handled only when
    // the key was.
    case CanvasCmdAxesFromPoints: return ToolKeyDown(VkF2);
    case CanvasCmdPieceLock: return ToolKeyDown(VkF3);
    case CanvasCmdEscape: return ToolKeyDown(VkEscape);
    case CanvasCmdDelete: return ToolKeyDown(VkDelete);
    case CanvasCmdShownSizes: return ToolKeyDown(VkF4);
    case CanvasCmdMovePieceAtCursor: return ToolKeyDown(VkSpace);
    case CanvasCmdGridClick: return ToolKeyDown(VkF7);
    case CanvasCmdSwapCutLine: {
        // Escape goes to the tool before the pieces are swapped. The returned value is that of
        // Escape and says nothing about the swap.
        const int result = ToolKeyDown(VkEscape);
        RunSeamCommand(SeamCmdSwapCutLine);
        return result;
    }
    // The seam commands report 1 in any case; their own outcome is not passed on.
    case CanvasCmdReseam: RunSeamCommand(SeamCmdReseam); return 1;
    case CanvasCmdCopyNotches: RunSeamCommand(SeamCmdCopyNotchesToCutLine); return 1;
    // The side swaps cancel the tool step first (the seam commands do).
    case CanvasCmdSwapPositiveSide: RunSeamCommand(SeamCmdSwapPositiveSide); return 1;
    case CanvasCmdSwapNegativeSide: RunSeamCommand(SeamCmdSwapNegativeSide); return 1;
    case CanvasCmdSegmentLengths: ToggleDisplayBit(SegmentLengthsBit); return 1;
    case CanvasCmdInternalSegmentLengths: ToggleDisplayBit(InternalSegmentLengthsBit); return 1;
    default: return 0;
    }
}

void AddCanvasKeyCommandRows(platform::CommandTable& table)
{
    for (int id : {CanvasCmdAxesFromPoints, CanvasCmdPieceLock, CanvasCmdEscape, CanvasCmdDelete,
                   CanvasCmdShownSizes, CanvasCmdSwapCutLine, CanvasCmdReseam, CanvasCmdMovePieceAtCursor,
                   CanvasCmdGridClick, CanvasCmdSwapPositiveSide, CanvasCmdSwapNegativeSide,
                   CanvasCmdSegmentLengths, CanvasCmdInternalSegmentLengths, CanvasCmdCopyNotches})
        table.AddRow(
            id, [](int command) { return OnCanvasKeyCommand(command) != 0; },
            [](int command, platform::CommandUI& ui) {
                // Only the two display toggles have a state to show, read back from the bit that
                // ToggleDisplayBit flips. The other rows of this group leave the item as it came,
                // including whether it is enabled.
                if (command == CanvasCmdSegmentLengths)
                    ui.checked = (Design().ShowModePiece & SegmentLengthsBit) != 0;
                else if (command == CanvasCmdInternalSegmentLengths)
                    ui.checked = (Design().ShowModePiece & InternalSegmentLengthsBit) != 0;
            });
    // The finishing double click and the board's Delete and Enter.
    for (int id : {CanvasCmdFinishAtMenuPoint, CanvasCmdFinishAtSelection, CanvasCmdFinishTool,
                   CanvasCmdFinishGradedNest, CanvasCmdBoardDelete, CanvasCmdBoardEnter})
        table.AddRow(
            id, [](int command) { return OnCanvasKeyCommand(command) != 0; },
            [](int command, platform::CommandUI& ui) {
                // The enabling follows the conditions under which OnCanvasKeyCommand would act.
                // The board's Delete and Enter match no branch, so their state is not changed
                // here.
                if (command == CanvasCmdFinishAtMenuPoint || command == CanvasCmdFinishAtSelection)
                    ui.enabled = GetCurrentPiece() != nullptr;
                else if (command == CanvasCmdFinishTool)
                    ui.enabled = CanFinishTool();
                else if (command == CanvasCmdFinishGradedNest)
                    ui.enabled = CanFinishGradedNest();
            });
}
