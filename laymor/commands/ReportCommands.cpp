/*
 * Runs the dialogs that inspect, replace or reorder placed pieces. Commands that need a piece look
 * it up first and leave with -1 when there is none; those that change pieces through a dialog then
 * take an undo snapshot, run it and tell the board or windows. The cut order commands share
 * CutOrderCursor, which one sets from its dialog and the other moves along with the piece.
 */
#include "laymor/commands/ReportCommands.h"

#include "laymor/dialogs/AreaEvaluation.h"
#include "laymor/dialogs/CutOrderDialogs.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/dialogs/PlacedPieceDialogs.h"
#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/dialogs/SubstituteDialog.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/tools/BoardMoves.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

#include <algorithm>

namespace laymor {

namespace {

platform::ResModule DialogResources()
{
    return platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{});
}

}  // namespace

int CmdPlacedPiece(const CommandCall& c)
{
    const int item = PlacedPieceForDialog();
    // Leaving here, ahead of the snapshot, keeps the undo history free of a step that changed
    // nothing.
    if (item < 0)
        return -1;
    // The piece's changes are one step (the dialog moves it as its fields are set).
    PushUndoSnapshot(1);
    platform::ResourceScope scope(DialogResources());
    CPlacedPieceDlg dialog(c.window, item);
    dialog.DoModal();
    NoteBoardChanged();
    return -1;
}

int CmdReplacePieces(const CommandCall& c)
{
    int left = -1, right = -1;
    if (!ReplacePiecePair(&left, &right))
        return -1;
    PushUndoSnapshot(1);
    {
        platform::ResourceScope scope(DialogResources());
        CReplacePiecesDlg dialog(c.window, left, right);
        dialog.DoModal();
    }
    NoteMarkerWindowsStale(1, 1, 1);
    return -1;
}

int CmdAreaEvaluation(const CommandCall& c)
{
    platform::ResourceScope scope(DialogResources());
    CAreaEvalDlg dialog(c.window);
    dialog.DoModal();
    return -1;
}

int CmdCutOrderOptimization(const CommandCall& c)
{
    platform::ResourceScope scope(DialogResources());
    CCutOrderDlg dialog(c.window);
    // The cursor moves only after OK and with a start of 0 or more; otherwise it keeps its place.
    if (dialog.DoModal() == platform::IDOK && dialog.m_from >= 0)
        MarkerCommands().CutOrderCursor = dialog.m_from;
    NoteBoardChanged();
    return -1;
}

int CmdPieceCutOrder(const CommandCall& c)
{
    MarkerCommandState& s = MarkerCommands();
    const bool inOrder = MarkerPaint().BoardToolMode == kCutPlotOrderToolMode;
    // Outside the cut/plot order the target is -2, which names no item; the later test for a
    // target of 0 or more therefore never reorders in that case.
    const int target = inOrder ? s.CutOrderCursor : -2;
    // Starts equal to the target, so a dialog that leaves it alone causes no move.
    int position = target;
    if (!EditPieceCutChain(c.window, target, nullptr, &position))
        return -1;
    // In the cut/plot order the piece moves to the place the user gave it, the pieces
    // between it and that place shifting by one.
    if (inOrder && position != target && target >= 0 && position >= 0 && position < Marker().Items.count) {
        std::vector<PlacedItem>& items = Marker().Items.items;
        // Only the range between the two places is rotated, so items outside it keep their index.
        // With A B C D E, moving item 3 to 1 gives A D B C E, and moving item 1 to 3 gives A C D B
        // E.
        if (position < target)
            std::rotate(items.begin() + position, items.begin() + target, items.begin() + target + 1);
        else
            std::rotate(items.begin() + target, items.begin() + target + 1, items.begin() + position + 1);
        // The cursor follows the moved piece, so the next order command still works on the same
        // one.
        s.CutOrderCursor = position;
        // The board zoomed in on a part of the marker follows the piece to its new place in
        // the order, as the order's steps do.
        ScrollToShowItem(position);
    }
    NoteBoardChanged();
    return -1;
}

int CmdSubstitute(const CommandCall& c)
{
    // Taken before the dialog opens, because pieces may already change while it is up.
    PushUndoSnapshot(1);
    platform::ResourceScope scope(DialogResources());
    CSubstituteDlg dialog(c.window);
    dialog.DoModal();
    NoteMarkerWindowsStale(1, 1, 1);
    return -1;
}

int CmdRectangularPieces(const CommandCall& c)
{
    platform::ResourceScope scope(DialogResources());
    CRectangularPiecesDlg dialog(c.window);
    dialog.DoModal();
    return -1;
}

int CmdRelateToStripes(const CommandCall&)
{
    RelatePieceToStripes();
    NoteBoardChanged();
    return -1;
}

int CmdFindAndUpdate(const CommandCall& c)
{
    // While the slot is empty the command does nothing and still returns -1.
    platform::CallHook(ReportCommandSlots().FindAndUpdate, c.window);
    return -1;
}

ReportCommandHooks& ReportCommandSlots()
{
    static ReportCommandHooks hooks;
    return hooks;
}

namespace {
// Assigning a fresh table empties the slots in place, so references handed out earlier stay valid
// but lose their hooks.
void ResetReportCommandSlots() { ReportCommandSlots() = ReportCommandHooks{}; }
}  // namespace
VELMORA_STATE_RESET(Hooks, ResetReportCommandSlots);

}  // namespace laymor

// Stands outside the namespace, which is why its names are fully qualified.
VELMORA_HOOK_TABLE_AS(laymor::ReportCommandHooks, ReportSlotsTable, laymor::ReportCommandSlots,
                      FindAndUpdate);
