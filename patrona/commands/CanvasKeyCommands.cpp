// The board's keys as main-window commands.

#include "patrona/commands/CanvasKeyCommands.h"

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/SeamCommands.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

void ToggleDisplayBit(unsigned bit)
{
    CDesignContext& d = Design();
    d.ShowModePiece ^= bit;
    if (CPieceArray* pieces = d.PieceArray.get())
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (Celement* p = pieces->GetAt(i); p && p->IsOnBoard())
                p->Recalc(-1, 1);
    if (BoardWindow)
        BoardWindow->Invalidate(true);
}

}  // namespace

int OnCanvasKeyCommand(int id)
{
    switch (id) {
    case CanvasCmdAxesFromPoints: return ToolKeyDown(VkF2);
    case CanvasCmdPieceLock: return ToolKeyDown(VkF3);
    case CanvasCmdEscape: return ToolKeyDown(VkEscape);
    case CanvasCmdDelete: return ToolKeyDown(VkDelete);
    case CanvasCmdShownSizes: return ToolKeyDown(VkF4);
    case CanvasCmdMovePieceAtCursor: return ToolKeyDown(VkSpace);
    case CanvasCmdGridClick: return ToolKeyDown(VkF7);
    case CanvasCmdSwapCutLine: {
        const int result = ToolKeyDown(VkEscape);
        RunSeamCommand(SeamCmdSwapCutLine);
        return result;
    }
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

void AddCanvasKeyCommandRows(CCommandTable& table)
{
    for (int id : {CanvasCmdAxesFromPoints, CanvasCmdPieceLock, CanvasCmdEscape, CanvasCmdDelete,
                   CanvasCmdShownSizes, CanvasCmdSwapCutLine, CanvasCmdReseam, CanvasCmdMovePieceAtCursor,
                   CanvasCmdGridClick, CanvasCmdSwapPositiveSide, CanvasCmdSwapNegativeSide,
                   CanvasCmdSegmentLengths, CanvasCmdInternalSegmentLengths, CanvasCmdCopyNotches})
        table.AddRow(
            id, [](int command) { return OnCanvasKeyCommand(command) != 0; },
            [](int command, CCommandUi& ui) {
                if (command == CanvasCmdSegmentLengths)
                    ui.checked = (Design().ShowModePiece & SegmentLengthsBit) != 0;
                else if (command == CanvasCmdInternalSegmentLengths)
                    ui.checked = (Design().ShowModePiece & InternalSegmentLengthsBit) != 0;
            });
}
