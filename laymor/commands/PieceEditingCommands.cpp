/*
 * Opens the piece editing and information dialogs with the shell's resource module in force. In
 * each command the ResourceScope is declared ahead of the dialog, so it is destroyed after it and
 * the templates stay reachable for the dialog's whole life.
 */
#include "laymor/commands/PieceEditingCommands.h"

#include "laymor/dialogs/GlobalChangeDialog.h"

#include "laymor/dialogs/BumpLinesDialog.h"
#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/dialogs/PatternEditor.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/CallHook.h"

namespace laymor {

namespace {

platform::ResModule Resources()
{
    // An empty module is the fallback when the shell has set no hook.
    return platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{});
}

}  // namespace

int CmdEditPiece(const CommandCall& c)
{
    platform::ResourceScope scope(Resources());
    EditPatternCommand(c.window);
    return -1;
}

int CmdGlobalInfo(const CommandCall& c)
{
    platform::ResourceScope scope(Resources());
    CGlobalInfoDlg dialog(c.window);
    dialog.DoModal();
    // Marked stale however the dialog was closed, since its result is not looked at.
    SetNestingWorldStale(1);
    return -1;
}

int CmdGlobalChangeInternals(const CommandCall& c)
{
    platform::ResourceScope scope(Resources());
    // The dialog gets the change as a callback and applies it piece by piece through
    // ChangeInternalsOfPiece.
    CGlobalChangeDialog dialog(c.window, [](PieceRecord* piece, const GlobalChangeCodes& codes) {
        return ChangeInternalsOfPiece(piece, codes);
    });
    dialog.DoModal();
    return -1;
}

int CmdBumpCutLines(const CommandCall& c)
{
    (void)c;
    platform::ResourceScope scope(Resources());
    cBumpLinesDialog dialog(nullptr);
    dialog.DoModal();
    return -1;
}

}  // namespace laymor
