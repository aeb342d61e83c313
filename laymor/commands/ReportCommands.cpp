#include "laymor/commands/ReportCommands.h"

#include "laymor/dialogs/AreaEvaluation.h"
#include "laymor/dialogs/PlacedPieceDialogs.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/UndoSnapshots.h"
#include "platform/CallHook.h"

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
    if (item < 0)
        return -1;
    platform::ResourceScope scope(DialogResources());
    CPlacedPieceDlg dialog(c.window, item);
    dialog.DoModal();
    CallDisplay(DisplayHooks().InvalidateBoard);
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
    CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 1, 1);
    return -1;
}

int CmdAreaEvaluation(const CommandCall& c)
{
    platform::ResourceScope scope(DialogResources());
    CAreaEvalDlg dialog(c.window);
    dialog.DoModal();
    return -1;
}

}  // namespace laymor
