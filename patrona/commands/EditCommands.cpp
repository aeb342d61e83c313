#include "patrona/commands/EditCommands.h"

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/Walking.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/beep.h"
#include "platform/HookSlots.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

int& KeepRuleLinks()
{
    static int keep = 0;
    return keep;
}
VELMORA_STATE_STRUCT(Drawing, KeepRuleLinks);

namespace {

const char* const UndoLabel = "&Undo";
const char* const RedoLabel = "&Redo";
const char* const UndoShortcut = "Ctrl+Z";
const char* const RedoShortcut = "Ctrl+Y";

std::string MenuText(const char* label, int can, const std::string& stepName, const char* shortcut)
{
    std::string text = label;
    if (can)
        text += " " + stepName;
    return text + "\t" + shortcut;
}

bool HasCurrentPiece() { return GetCurrentPiece() != nullptr; }

bool Enabled(int command)
{
    const auto& hooks = EditCommandHooks();
    CUndoManager* undo = GetUndoManager();
    Celement* piece = GetCurrentPiece();
    switch (command) {
    case EditCmdUndo: return undo && undo->CanUndoUserStep();
    case EditCmdRedo: return undo && undo->CanRedo();
    case EditCmdUndoAlternate:
    case EditCmdRedoAlternate: return true;
    case EditCmdCut:
    case EditCmdCopy: return hooks.CopyPieces && HasCurrentPiece();
    case EditCmdPaste: return hooks.PastePieces && hooks.ClipboardHasPieces && hooks.ClipboardHasPieces();
    case EditCmdDeletePiece: return hooks.DeletePiece && piece && !piece->IsTemplate();
    default: return false;
    }
}

void Replay(bool undo)
{
    CUndoManager* manager = GetUndoManager();
    if (!manager)
        return;
    // Deltas written back by the replay keep their rule links.
    const int keep = KeepRuleLinks();
    if (undo)
        KeepRuleLinks() = 1;
    // A step a tool has under way is the one the Undo item names: giving it up takes its
    // changes back, and that is the whole of the Undo (the step before it stays). One that
    // has changed nothing yet (a point picked, not yet moved) is no step of the user's:
    // it is given up and Undo takes back the step before it.
    const bool toolStepOpen = manager->IsStepOpen() && !manager->IsOpenStepEmpty();
    if (ToolModeState().ToolSubState != 0)
        platform::Window::ReleaseCapture();
    CancelToolStep();
    if (undo && toolStepOpen && !manager->IsStepOpen()) {
        KeepRuleLinks() = keep;
        return;
    }
    const int replayed = undo ? manager->Undo() : manager->Redo();
    KeepRuleLinks() = keep;
    if (replayed < 0) {
        // Nothing was changed: the step stays where it was.
        CallHook(ModelHooks().AppMessageBox, 0,
                 std::string(undo ? "The last step cannot be undone: a saved piece could not be read back."
                                  : "The step cannot be redone: a saved piece could not be read back."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        return;
    }
    // The design differs from the one last saved (a step undone after a save is not in
    // the file): closing it must offer to save it.
    if (replayed > 0)
        Design().DocumentModified = 1;
    // The replayed pieces are new objects: nothing of the old list selection or the
    // equal-point and equal-segment references may point at what is gone.
    ClearListSelection();
    ValidateEqualPoints();
    UpdateEqualSegments(1);
    RestoreWalkPartners();
    // The replayed pieces are new: every view of them shows them afresh.
    NoteDesignChanged(kDesignPiecesChanged);
    NoteDesignChanged(kDesignBoardChanged);
}

}  // namespace

CEditCommandHooks& EditCommandHooks()
{
    static CEditCommandHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CEditCommandHooks, EditCommandHooks, CopyPieces, PastePieces, DeletePiece,
                   ClipboardHasPieces);

bool RunEditCommand(int command)
{
    switch (command) {
    case EditCmdUndo:
    case EditCmdRedo:
    case EditCmdCut:
    case EditCmdCopy:
    case EditCmdPaste:
    case EditCmdDeletePiece: break;
    case EditCmdUndoAlternate:
    case EditCmdRedoAlternate: {
        const bool undo = command == EditCmdUndoAlternate;
        if (Enabled(undo ? EditCmdUndo : EditCmdRedo))
            Replay(undo);
        else
            platform::Beep();
        return true;
    }
    default: return false;
    }
    // Accelerators and board keys reach a command whatever its menu item shows.
    if (!Enabled(command))
        return true;
    auto& hooks = EditCommandHooks();
    switch (command) {
    case EditCmdUndo: Replay(true); break;
    case EditCmdRedo: Replay(false); break;
    case EditCmdCut: hooks.CopyPieces(true); break;
    case EditCmdCopy: hooks.CopyPieces(false); break;
    case EditCmdPaste: hooks.PastePieces(); break;
    case EditCmdDeletePiece: hooks.DeletePiece(); break;
    default: break;
    }
    return true;
}

bool UpdateEditCommand(int command, int& enabled, std::string& text)
{
    text.clear();
    switch (command) {
    case EditCmdUndo:
    case EditCmdRedo: {
        CUndoManager* manager = GetUndoManager();
        const bool undo = command == EditCmdUndo;
        const int can = Enabled(command) ? 1 : 0;
        const std::string name =
            can ? (undo ? manager->GetUserUndoName() : manager->GetRedoName()) : std::string();
        text = MenuText(undo ? UndoLabel : RedoLabel, can, name, undo ? UndoShortcut : RedoShortcut);
        enabled = can;
        return true;
    }
    case EditCmdUndoAlternate:
    case EditCmdRedoAlternate:
    case EditCmdCut:
    case EditCmdCopy:
    case EditCmdPaste:
    case EditCmdDeletePiece: enabled = Enabled(command) ? 1 : 0; return true;
    default: return false;
    }
}

void ResetEditCommands() { EditCommandHooks() = CEditCommandHooks(); }
VELMORA_STATE_RESET(Drawing, ResetEditCommands);
